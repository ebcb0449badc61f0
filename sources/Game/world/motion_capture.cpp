#include "Game/world/motion_capture.h"

#include <cstring>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/memory.h"
#include "Game/world/level_models.h"

// The cheat switches (the menus own them); word 6 swaps the walk for the jump clip.

uint8_t* MC_Data[kMotionClips] = {};
int32_t mcd_frames[kMotionClips] = {};
const char* const mcd_fnames[kMotionClips + 1] = {"WALK.MCD", "RUN.MCD", "DIVE.MCD", "SITTING.MCD",
                                                  "SITTING1.MCD"};
int32_t num_objects = 0;
float bone_lengths[kMaxBones][4] = {};
HIERARCHY_NODE hierarchy_tree[kHierarchyNodes] = {};
QUATERNION lerp_quaternions[kMaxBones] = {};
int32_t ped1base = -1, ped2base = -1, ped3base = -1, ped4base = -1;
int32_t ped1head = -1, ped2head = -1, ped3head = -1, ped4head = -1;
int32_t model_base = -1;
VECTOR ped_trans = {};
int32_t bad_guy_num = 0;
int32_t pedestrian_data_ok = 0;

namespace {

constexpr size_t kHeaderBytes = 12;
constexpr size_t kBoneOffsetBytes = 12;
constexpr size_t kHierarchyBytes = kHierarchyNodes * sizeof(HIERARCHY_NODE);

int32_t S32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
float F32(const uint8_t* p) {
    const uint32_t bits = uint32_t(S32(p));
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The nodes reachable from the root name bones below `bones` and nodes inside the table, with at
// most six children each, and no node is reached twice (so the walk of the tree ends).
bool HierarchyIsSound(const HIERARCHY_NODE* nodes, int bones, const char* path) {
    bool seen[kHierarchyNodes] = {};
    int stack[kHierarchyNodes];
    int depth = 0;
    stack[depth++] = 0;
    seen[0] = true;
    while (depth > 0) {
        const HIERARCHY_NODE& n = nodes[stack[--depth]];
        if (n.bone >= bones) return LogFailure("%s: hierarchy names bone %d of %d", path, n.bone, bones);
        if (n.children == kHierarchyLeaf) continue;
        if (n.children > 6) return LogFailure("%s: hierarchy node with %d children", path, n.children);
        for (int c = 0; c < n.children; ++c) {
            const int k = n.child[c];
            if (k >= kHierarchyNodes) return LogFailure("%s: hierarchy child %d out of range", path, k);
            if (seen[k]) return LogFailure("%s: hierarchy node %d reached twice", path, k);
            seen[k] = true;
            stack[depth++] = k;
        }
    }
    return true;
}

}  // namespace

int LoadMCDFile(const char* path, uint8_t* buffer, int trim_front, int trim_back) {
    if (gDebugLogKeyMotion) LogTextF("Attempting to load file: %s", path);
    FILE* file = InternalFOpen(path, 1, "rb");
    if (!file) return LogFailure("%s: cannot be opened", path);
    // Only the bytes the header asks for are read (at most a clip buffer's worth of frames and the
    // skeleton), whatever the size of the file.
    struct Closer {
        FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{file};
    const long size = FileSize(file);
    if (size < 0) return LogFailure("%s: cannot be read", path);
    if (size_t(size) < kHeaderBytes) return LogFailure("%s: %ld bytes, shorter than its header", path, size);
    uint8_t header[kHeaderBytes];
    if (KolvexFRead(header, kHeaderBytes, 1, file) != 1) return LogFailure("%s: cannot be read", path);

    const int32_t skeleton = S32(&header[0]);
    const int32_t bones = S32(&header[4]);
    const int32_t frames = S32(&header[8]);
    if (bones < 1 || bones > kMaxBones) return LogFailure("%s: %d bones (1 to %d)", path, bones, kMaxBones);
    const int64_t front = trim_front > 0 ? trim_front : 0;
    const int64_t back = trim_back > 0 ? trim_back : 0;
    // A clip without frames still brings its bone count and skeleton; it stores no frame.
    const int32_t in_file = frames > 0 ? frames : 0;
    const size_t kept = in_file > front + back ? size_t(in_file - front - back) : 0;
    if (kept * MotionFrameBytes(bones) > kMotionClipBytes)
        return LogFailure("%s: %zu frames of %d bones exceed the clip buffer", path, kept, bones);
    const size_t skeleton_bytes = skeleton ? bones * kBoneOffsetBytes + kHierarchyBytes : 0;
    const size_t file_frame = 12 + 16 * size_t(bones);
    const size_t body = skeleton_bytes + size_t(in_file) * file_frame;
    if (size_t(size) < kHeaderBytes + body)
        return LogFailure("%s: %ld bytes, too short for %d frames of %d bones", path, size, in_file, bones);
    std::vector<uint8_t> bytes(body);
    if (body > 0 && KolvexFRead(bytes.data(), body, 1, file) != 1) return LogFailure("%s: cannot be read", path);

    const uint8_t* p = bytes.data();
    if (skeleton) {
        HIERARCHY_NODE nodes[kHierarchyNodes];
        std::memcpy(nodes, p + bones * kBoneOffsetBytes, kHierarchyBytes);
        if (!HierarchyIsSound(nodes, bones, path)) return 0;
        for (int b = 0; b < bones; ++b) {
            for (int a = 0; a < 3; ++a) bone_lengths[b][a] = F32(p + b * kBoneOffsetBytes + 4 * a);
            bone_lengths[b][3] = 1.0f;
        }
        bone_lengths[0][0] = bone_lengths[0][1] = bone_lengths[0][2] = 0.0f;
        std::memcpy(hierarchy_tree, nodes, kHierarchyBytes);
        p += skeleton_bytes;
    }
    num_objects = bones;
    if (kept == 0) return LogFailure("%s: no frames to store", path);

    // The forward step is taken from the previous frame of the file, kept or not.
    float previous_z = 0.0f;
    uint8_t* out = buffer;
    for (int32_t f = 0; f < in_file; ++f, p += file_frame) {
        const float z = F32(p + 8);
        const float step = f == 0 ? 0.0f : z - previous_z;
        previous_z = z;
        if (f < front || f >= in_file - back) continue;
        const float root[4] = {0.0f, F32(p + 4), step, 1.0f};
        std::memcpy(out, root, sizeof root);
        out += sizeof root;
        for (int b = 0; b < bones; ++b) {
            const uint8_t* q = p + 12 + 16 * b;
            const QUATERNION rotation{F32(q), F32(q + 4), F32(q + 8), 1.0f, F32(q + 12)};
            std::memcpy(out, &rotation, sizeof rotation);
            out += sizeof rotation;
        }
    }
    return int(kept);
}

int InitMotionCaptureData() {
    if (gDebugLogKeyMotion) LogText("Attempting to initialise motion capture data...");
    pedestrian_data_ok = 1;
    const bool city = GameLevel > 1;
    ped1base = FindModelWithName("PED1BASE");
    ped2base = FindModelWithName("PED2BASE");
    ped3base = FindModelWithName("PED3BASE");
    ped4base = FindModelWithName(city ? "PED4BASE" : "PED1BASE");
    ped1head = FindModelWithName("PED1HEAD");
    ped2head = FindModelWithName("PED2HEAD");
    ped3head = FindModelWithName("PED3HEAD");
    ped4head = FindModelWithName(city ? "PED4HEAD" : "PED1HEAD");
    if (ped1base == -1 || ped2base == -1 || ped1head == -1 || ped2head == -1) {
        pedestrian_data_ok = 0;
        LogFailure("Motion capture: the level lacks%s%s%s%s; pedestrians are off", ped1base == -1 ? " PED1BASE" : "",
                   ped2base == -1 ? " PED2BASE" : "", ped1head == -1 ? " PED1HEAD" : "",
                   ped2head == -1 ? " PED2HEAD" : "");
        if (gDebugLogKeyMotion) LogText("Could not find required models.  Pedestrians have been disabled.");
        return 0;
    }
    // The cut-scene figures' bodies are not needed for pedestrians: without them the figures walk
    // unseen.
    if (ped3base == -1 || ped4base == -1)
        LogFailure("Cut-scene figures: the level lacks%s%s; they are not drawn", ped3base == -1 ? " PED3BASE" : "",
                   ped4base == -1 ? (city ? " PED4BASE" : " PED1BASE") : "");
    ped1head -= ped1base;
    ped2head -= ped2base;
    ped3head -= ped3base;
    ped4head -= ped4base;

    for (uint8_t*& clip : MC_Data) clip = nullptr;
    int32_t clip_bones = 0;
    for (int k = 0; k < kMotionClips; ++k) {
        MC_Data[k] = static_cast<uint8_t*>(DebugMalloc(kMotionClipBytes));
        const char* name = (k == kClipWalk && gCheatFlags[6]) ? "PELTJUMP.MCD" : mcd_fnames[k];
        if (!MC_Data[k]) {
            pedestrian_data_ok = 0;
            return 0;
        }
        // The skeleton in force, put back when this clip is refused for its bone count.
        float lengths[kMaxBones][4];
        HIERARCHY_NODE tree[kHierarchyNodes];
        std::memcpy(lengths, bone_lengths, sizeof lengths);
        std::memcpy(tree, hierarchy_tree, sizeof tree);
        mcd_frames[k] = LoadMCDFile(name, MC_Data[k], 0, 0);
        // Every clip's frames are walked with the one bone count and skeleton: a clip that differs
        // is refused whole, and the clips loaded before it keep theirs.
        if (k > 0 && num_objects != clip_bones) {
            if (mcd_frames[k] != 0)
                LogFailure("%s: %d bones where the clips before it have %d", name, num_objects, clip_bones);
            num_objects = clip_bones;
            std::memcpy(bone_lengths, lengths, sizeof lengths);
            std::memcpy(hierarchy_tree, tree, sizeof tree);
            mcd_frames[k] = 0;
        }
        if (mcd_frames[k] == 0) {
            pedestrian_data_ok = 0;
            if (gDebugLogKeyMotion) LogText("Unable to Load file!  Pedestrians have been disabled.");
            return 0;
        }
        clip_bones = num_objects;
        if (gDebugLogKeyMotion) LogText("File loaded successfully.");
    }
    // The skeleton in force may come from an earlier game's clips (these may carry none): its bone
    // numbers must index the frames of these.
    if (!HierarchyIsSound(hierarchy_tree, num_objects, "Motion capture skeleton")) {
        pedestrian_data_ok = 0;
        return LogFailure("Motion capture: the skeleton does not fit clips of %d bones; pedestrians are off",
                          num_objects);
    }
    if (gDebugLogKeyMotion) LogText("Motion capture has been initialised.");
    return 1;
}

void LerpObjects(const uint8_t* frame_a, const uint8_t* frame_b, float t) {
    for (int b = 0; b < num_objects; ++b) {
        QUATERNION qa, qb;
        std::memcpy(&qa, frame_a + 16 + 20 * b, sizeof qa);
        std::memcpy(&qb, frame_b + 16 + 20 * b, sizeof qb);
        QUATERNION& r = lerp_quaternions[b];
        r.x = qa.x + t * (qb.x - qa.x);
        r.y = qa.y + t * (qb.y - qa.y);
        r.z = qa.z + t * (qb.z - qa.z);
        r.w = qa.w + t * (qb.w - qa.w);
    }
}

void FreeMotionCaptureData() {
    for (uint8_t*& clip : MC_Data) {
        if (clip) DebugFree(clip);
        clip = nullptr;
    }
}
