#include "Game/world/motion_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/runtime/log.h"
#include "Game/world/city_test_files.h"
#include "Game/world/level_file.h"
#include "Game/world/level_models.h"
#include "fixtures/mcd_writer.h"
#include "fixtures/model_writer.h"

extern int32_t gCheatFlags[7];

namespace {

std::vector<uint8_t> Triangle() { return StoredTriangleModel(10, 10, 10); }

// Two bones, three frames: root z 5, 15, 25 (steps 0, 10, 10), node 0 bone 0 with leaf node 1
// (bone 1).
McdClip TwoBoneClip() {
    McdClip c;
    c.bones = 2;
    c.offsets = {{7, 8, 9}, {1, -40, 2}};
    McdNode root;
    root.bone = 0;
    root.children = 1;
    root.child[0] = 1;
    McdNode leaf;
    leaf.bone = 1;
    c.nodes = {root, leaf};
    for (int f = 0; f < 3; ++f) {
        McdFrame fr;
        fr.root[0] = 99.0f;
        fr.root[1] = -900.0f - f;
        fr.root[2] = 5.0f + 10.0f * f;
        fr.rotations = {{0.1f * f, 0.2f, 0.3f, 0.9f}, {0.0f, 0.5f, 0.0f, -0.5f}};
        c.frame_records.push_back(fr);
    }
    return c;
}

float FloatAt(const uint8_t* record, size_t index) {
    float f;
    std::memcpy(&f, record + 4 * index, sizeof f);
    return f;
}

class MotionCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        SelectFirstCity();
        gCheatFlags[6] = 0;
        num_objects = 0;
        std::memset(bone_lengths, 0, sizeof bone_lengths);
        std::memset(hierarchy_tree, 0, sizeof hierarchy_tree);
        buffer_.assign(kMotionClipBytes, 0xAB);
    }
    void TearDown() override {
        FreeMotionCaptureData();
        KillFakeModelMem();
        gCheatFlags[6] = 0;
    }

    int Load(const McdClip& clip, const std::string& name = "walk.mcd") {
        EXPECT_TRUE(WriteFixtureFile(root_.path(), name, McdBytes(clip)));
        return LoadMCDFile(name.c_str(), buffer_.data(), 0, 0);
    }
    void LoadLevel(const std::vector<std::string>& names) {
        std::vector<std::vector<uint8_t>> models(names.size(), Triangle());
        LevelFileWriter w = LevelWithMapOnly();
        w.Add(kLumpModels, ModelsLump(models));
        w.Add(kLumpModelNames, ModelNamesLump(names));
        ASSERT_TRUE(WriteLevelBytes(root_, w.Build()));
        ASSERT_EQ(ReadLevelFile(), 1);
    }
    void WriteClips(int bones_of_run = 2) {
        McdClip run = TwoBoneClip();
        if (bones_of_run != 2) run = SampleMcdClip(bones_of_run, 4, 5.0f);
        ASSERT_TRUE(WriteFixtureFile(root_.path(), "walk.mcd", McdBytes(TwoBoneClip())));
        ASSERT_TRUE(WriteFixtureFile(root_.path(), "run.mcd", McdBytes(run)));
        ASSERT_TRUE(WriteFixtureFile(root_.path(), "dive.mcd", McdBytes(TwoBoneClip())));
        McdClip sitting = TwoBoneClip();
        sitting.frame_records.pop_back();
        ASSERT_TRUE(WriteFixtureFile(root_.path(), "sitting.mcd", McdBytes(sitting)));
    }

    TempDataRoot root_;
    std::vector<uint8_t> buffer_;
};

TEST_F(MotionCaptureTest, AClipIsStoredAsRootStepsAndRotations) {
    ASSERT_EQ(Load(TwoBoneClip()), 3);
    EXPECT_EQ(num_objects, 2);
    // Entry 0 is forced to the origin; the others keep the file's offsets.
    EXPECT_EQ(bone_lengths[0][0], 0.0f);
    EXPECT_EQ(bone_lengths[0][1], 0.0f);
    EXPECT_EQ(bone_lengths[0][2], 0.0f);
    EXPECT_EQ(bone_lengths[0][3], 1.0f);
    EXPECT_EQ(bone_lengths[1][0], 1.0f);
    EXPECT_EQ(bone_lengths[1][1], -40.0f);
    EXPECT_EQ(bone_lengths[1][2], 2.0f);
    EXPECT_EQ(bone_lengths[1][3], 1.0f);
    EXPECT_EQ(hierarchy_tree[0].bone, 0);
    EXPECT_EQ(hierarchy_tree[0].children, 1);
    EXPECT_EQ(hierarchy_tree[0].child[0], 1);
    EXPECT_EQ(hierarchy_tree[1].bone, 1);
    EXPECT_EQ(hierarchy_tree[1].children, 255);

    // Records of 16 + 2 x 20 = 56 bytes: root {0, y, step, 1}, then x, y, z, 1.0, w per bone.
    const uint8_t* f0 = buffer_.data();
    const uint8_t* f2 = buffer_.data() + 2 * 56;
    const float want0[] = {0, -900, 0, 1, 0, 0.2f, 0.3f, 1, 0.9f, 0, 0.5f, 0, 1, -0.5f};
    const float want2[] = {0, -902, 10, 1, 0.2f, 0.2f, 0.3f, 1, 0.9f, 0, 0.5f, 0, 1, -0.5f};
    for (size_t k = 0; k < 14; ++k) {
        EXPECT_EQ(FloatAt(f0, k), want0[k]) << k;
        EXPECT_EQ(FloatAt(f2, k), want2[k]) << k;
    }
    EXPECT_EQ(buffer_[3 * 56], 0xAB);   // nothing written past the last record
}

TEST_F(MotionCaptureTest, AClipWithoutSkeletonKeepsTheOneReadBefore) {
    ASSERT_EQ(Load(TwoBoneClip()), 3);
    McdClip bare = TwoBoneClip();
    bare.skeleton = false;
    bare.bones = 1;
    for (McdFrame& f : bare.frame_records) f.rotations.pop_back();
    ASSERT_EQ(Load(bare, "run.mcd"), 3);
    EXPECT_EQ(num_objects, 1);
    EXPECT_EQ(bone_lengths[1][1], -40.0f);
    EXPECT_EQ(hierarchy_tree[0].child[0], 1);
}

TEST_F(MotionCaptureTest, MissingOrEmptyClipsStoreNothing) {
    EXPECT_EQ(LoadMCDFile("walk.mcd", buffer_.data(), 0, 0), 0);
    McdClip empty = TwoBoneClip();
    empty.frame_records.clear();
    EXPECT_EQ(Load(empty), 0);
    EXPECT_EQ(buffer_[0], 0xAB);
}

// A clip without frames is read as far as its header and skeleton: the bone count and the
// skeleton are taken, no frame is stored.
TEST_F(MotionCaptureTest, AClipWithoutFramesStillBringsItsBonesAndSkeleton) {
    McdClip empty = TwoBoneClip();
    empty.frame_records.clear();
    num_objects = 7;
    EXPECT_EQ(Load(empty), 0);
    EXPECT_EQ(num_objects, 2);
    EXPECT_EQ(bone_lengths[1][1], -40.0f);
    EXPECT_EQ(hierarchy_tree[0].child[0], 1);
    EXPECT_EQ(hierarchy_tree[1].children, 255);
    EXPECT_EQ(buffer_[0], 0xAB);
}

// A later clip without frames switches pedestrians off and leaves the bone count of the clips
// already loaded in force.
TEST_F(MotionCaptureTest, AnEmptyLaterClipKeepsTheLoadedClipsBoneCount) {
    LoadLevel({"PED1BASE", "PED1HEAD", "PED2BASE", "PED2HEAD"});
    WriteClips();
    McdClip empty = SampleMcdClip(3, 1, 5.0f);
    empty.frame_records.clear();
    ASSERT_TRUE(WriteFixtureFile(root_.path(), "dive.mcd", McdBytes(empty)));
    EXPECT_EQ(InitMotionCaptureData(), 0);
    EXPECT_EQ(pedestrian_data_ok, 0);
    EXPECT_EQ(mcd_frames[kClipRun], 3);
    EXPECT_EQ(num_objects, 2);
}

// Bytes past the frames the header names are never read: a clip file grown (sparsely) to 64 GiB
// loads its three frames like the clip alone.
TEST_F(MotionCaptureTest, BytesPastTheFramesAreNotRead) {
    ASSERT_TRUE(WriteFixtureFile(root_.path(), "walk.mcd", McdBytes(TwoBoneClip())));
    std::error_code error;
    std::filesystem::resize_file(root_.install("walk.mcd"), uintmax_t(1) << 36, error);
    if (error) GTEST_SKIP() << "no sparse file here: " << error.message();
    EXPECT_EQ(LoadMCDFile("walk.mcd", buffer_.data(), 0, 0), 3);
    EXPECT_EQ(FloatAt(buffer_.data() + 2 * 56, 2), 10.0f);   // frame 2's step, 25 - 15
    std::filesystem::remove(root_.install("walk.mcd"));
}

TEST_F(MotionCaptureTest, TheBufferBoundsFramesTimesFrameSize) {
    // One bone: 36-byte records, 22,936 / 36 = 637 frames fit.
    McdClip c = SampleMcdClip(1, 637, 1.0f);
    EXPECT_EQ(Load(c), 637);
    c = SampleMcdClip(1, 638, 1.0f);
    EXPECT_EQ(Load(c), 0);
}

// A damage done to the clip before it is encoded, or to the encoded bytes.
struct Damage {
    const char* what;
    void (*clip)(McdClip&);
    void (*bytes)(std::vector<uint8_t>&);
};

TEST_F(MotionCaptureTest, DamagedClipsAreRefusedWithALogLineAndChangeNothing) {
    const Damage damages[] = {
        {"cut in a frame", nullptr, [](std::vector<uint8_t>& b) { b.resize(b.size() - 5); }},
        {"cut in the header", nullptr, [](std::vector<uint8_t>& b) { b.resize(10); }},
        {"cut in the skeleton", nullptr, [](std::vector<uint8_t>& b) { b.resize(12 + 24 + 100); }},
        {"frame count beyond the data", [](McdClip& c) { c.frames = 4; }, nullptr},
        {"no bones", [](McdClip& c) { c.bones = 0; }, nullptr},
        {"negative bones", [](McdClip& c) { c.bones = -3; }, nullptr},
        {"33 bones", [](McdClip& c) { c.bones = 33; }, nullptr},
        {"frames beyond the buffer", [](McdClip& c) { c.frames = 410; }, nullptr},
        {"node names bone 2", [](McdClip& c) { c.nodes[1].bone = 2; }, nullptr},
        {"child index 48", [](McdClip& c) { c.nodes[0].child[0] = 48; }, nullptr},
        {"seven children", [](McdClip& c) { c.nodes[0].children = 7; }, nullptr},
        {"child is the root", [](McdClip& c) { c.nodes[0].child[0] = 0; }, nullptr},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        num_objects = 5;
        bone_lengths[1][1] = 123.0f;
        hierarchy_tree[0].children = 77;
        McdClip clip = TwoBoneClip();
        if (d.clip) d.clip(clip);
        std::vector<uint8_t> bytes = McdBytes(clip);
        if (d.bytes) d.bytes(bytes);
        ASSERT_TRUE(WriteFixtureFile(root_.path(), "dive.mcd", bytes));
        buffer_.assign(kMotionClipBytes, 0xAB);
        EXPECT_EQ(LoadMCDFile("DIVE.MCD", buffer_.data(), 0, 0), 0);
        EXPECT_EQ(num_objects, 5);
        EXPECT_EQ(bone_lengths[1][1], 123.0f);
        EXPECT_EQ(hierarchy_tree[0].children, 77);
        EXPECT_EQ(buffer_[0], 0xAB);
    }
    const std::string log = DebugLogText(root_);
    size_t lines = 0;
    for (size_t at = log.find("DIVE.MCD: "); at != std::string::npos; at = log.find("DIVE.MCD: ", at + 1)) ++lines;
    EXPECT_EQ(lines, std::size(damages));
}

TEST_F(MotionCaptureTest, LerpBlendsEachComponent) {
    ASSERT_EQ(Load(TwoBoneClip()), 3);
    lerp_quaternions[0].pad = 42.0f;
    LerpObjects(buffer_.data(), buffer_.data() + 2 * 56, 0.25f);
    EXPECT_FLOAT_EQ(lerp_quaternions[0].x, 0.05f);   // 0 + 0.25 x 0.2
    EXPECT_FLOAT_EQ(lerp_quaternions[0].y, 0.2f);
    EXPECT_FLOAT_EQ(lerp_quaternions[0].w, 0.9f);
    EXPECT_EQ(lerp_quaternions[0].pad, 42.0f);       // not written
    EXPECT_FLOAT_EQ(lerp_quaternions[1].w, -0.5f);
}

TEST_F(MotionCaptureTest, AGameStartFindsTheBodiesAndLoadsTheFourClips) {
    LoadLevel({"BOX", "PED1BASE", "P1B1", "PED1HEAD", "PED2BASE", "P2B1", "P2B2", "PED2HEAD"});
    WriteClips();
    ASSERT_EQ(InitMotionCaptureData(), 1);
    EXPECT_EQ(pedestrian_data_ok, 1);
    EXPECT_EQ(ped1base, 1);
    EXPECT_EQ(ped2base, 4);
    EXPECT_EQ(ped1head, 2);   // 3 - 1
    EXPECT_EQ(ped2head, 3);   // 7 - 4
    EXPECT_EQ(ped4base, 1);   // level 0: the first body
    EXPECT_EQ(mcd_frames[kClipWalk], 3);
    EXPECT_EQ(mcd_frames[kClipSitting], 2);
    for (uint8_t* clip : MC_Data) EXPECT_NE(clip, nullptr);
    FreeMotionCaptureData();
    for (uint8_t* clip : MC_Data) EXPECT_EQ(clip, nullptr);
}

// Above level 1 the fourth body and head are their own models; each head is counted from its body.
TEST_F(MotionCaptureTest, LaterCitiesHaveAFourthBodyOfTheirOwn) {
    LoadLevel({"PED1BASE", "PED1HEAD", "PED2BASE", "PED2HEAD", "PED3BASE", "X", "PED3HEAD", "PED4BASE", "X",
               "X", "PED4HEAD"});
    WriteClips();
    GameLevel = 2;
    EXPECT_EQ(InitMotionCaptureData(), 1);
    GameLevel = 0;
    EXPECT_EQ(ped1base, 0);
    EXPECT_EQ(ped1head, 1);
    EXPECT_EQ(ped2base, 2);
    EXPECT_EQ(ped2head, 1);
    EXPECT_EQ(ped3base, 4);
    EXPECT_EQ(ped3head, 2);
    EXPECT_EQ(ped4base, 7);
    EXPECT_EQ(ped4head, 3);

    // Level 1 still dresses the fourth figure in the first body.
    FreeMotionCaptureData();
    GameLevel = 1;
    EXPECT_EQ(InitMotionCaptureData(), 1);
    GameLevel = 0;
    EXPECT_EQ(ped4base, 0);
    EXPECT_EQ(ped4head, 1);
}

// The game start's messages go to the log under the motion switch, and only with it on.
TEST_F(MotionCaptureTest, TheGameStartLogsUnderTheMotionSwitch) {
    const auto count = [](const std::string& log, const std::string& text) {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    };
    LoadLevel({"PED1BASE", "PED1HEAD", "PED2BASE", "PED2HEAD"});
    WriteClips();
    gDebugLogKeyMotion = 0;
    ASSERT_EQ(InitMotionCaptureData(), 1);
    EXPECT_EQ(count(DebugLogText(root_), "motion capture"), 0u);
    FreeMotionCaptureData();

    gDebugLogKeyMotion = 1;
    ASSERT_EQ(InitMotionCaptureData(), 1);
    std::string log = DebugLogText(root_);
    EXPECT_EQ(count(log, "Attempting to initialise motion capture data..."), 1u);
    EXPECT_EQ(count(log, "Attempting to load file: WALK.MCD"), 1u);
    EXPECT_EQ(count(log, "Attempting to load file: SITTING.MCD"), 1u);
    EXPECT_EQ(count(log, "File loaded successfully."), 4u);
    EXPECT_EQ(count(log, "Motion capture has been initialised."), 1u);
    FreeMotionCaptureData();

    // A missing clip: the clips before it load, then the start gives up.
    ASSERT_EQ(std::remove(root_.install("run.mcd").c_str()), 0);
    ASSERT_EQ(InitMotionCaptureData(), 0);
    log = DebugLogText(root_);
    EXPECT_EQ(count(log, "Unable to Load file!  Pedestrians have been disabled."), 1u);
    EXPECT_EQ(count(log, "File loaded successfully."), 5u);
    EXPECT_EQ(count(log, "Motion capture has been initialised."), 1u);
    FreeMotionCaptureData();

    // A missing head model.
    KillFakeModelMem();
    LoadLevel({"PED1BASE", "PED1HEAD", "PED2BASE"});
    ASSERT_EQ(InitMotionCaptureData(), 0);
    EXPECT_EQ(count(DebugLogText(root_), "Could not find required models.  Pedestrians have been disabled."), 1u);
    gDebugLogKeyMotion = 0;
}

// Clips without a skeleton keep the one read before, which must fit their bone count: a skeleton
// naming bone 1 does not fit one-bone clips.
TEST_F(MotionCaptureTest, ASkeletonKeptFromEarlierClipsMustFitTheBoneCount) {
    LoadLevel({"PED1BASE", "PED1HEAD", "PED2BASE", "PED2HEAD"});
    WriteClips();
    ASSERT_EQ(InitMotionCaptureData(), 1);   // two bones; node 1 names bone 1
    FreeMotionCaptureData();
    McdClip bare = TwoBoneClip();
    bare.skeleton = false;
    bare.bones = 1;
    for (McdFrame& f : bare.frame_records) f.rotations.pop_back();
    for (const char* name : {"walk.mcd", "run.mcd", "dive.mcd", "sitting.mcd"})
        ASSERT_TRUE(WriteFixtureFile(root_.path(), name, McdBytes(bare)));
    EXPECT_EQ(InitMotionCaptureData(), 0);
    EXPECT_EQ(pedestrian_data_ok, 0);
    // With a fitting skeleton (a single leaf of bone 0) the same clips load.
    std::memset(hierarchy_tree, 0, sizeof hierarchy_tree);
    hierarchy_tree[0].children = kHierarchyLeaf;
    FreeMotionCaptureData();
    EXPECT_EQ(InitMotionCaptureData(), 1);
}

// Without the third body the pedestrians still start, and the log names the missing body.
TEST_F(MotionCaptureTest, AMissingCutSceneBodyIsLoggedButPedestriansStart) {
    gDebugLogKeyMotion = 0;
    LoadLevel({"PED1BASE", "PED1HEAD", "PED2BASE", "PED2HEAD"});
    WriteClips();
    EXPECT_EQ(InitMotionCaptureData(), 1);
    EXPECT_EQ(pedestrian_data_ok, 1);
    EXPECT_EQ(ped3base, -1);
    EXPECT_NE(DebugLogText(root_).find("PED3BASE"), std::string::npos);
}

TEST_F(MotionCaptureTest, TheJumpCheatReplacesTheWalk) {
    LoadLevel({"PED1BASE", "PED1HEAD", "PED2BASE", "PED2HEAD"});
    WriteClips();
    McdClip jump = TwoBoneClip();
    jump.frame_records.resize(1);
    ASSERT_TRUE(WriteFixtureFile(root_.path(), "peltjump.mcd", McdBytes(jump)));
    gCheatFlags[6] = 1;
    ASSERT_EQ(InitMotionCaptureData(), 1);
    EXPECT_EQ(mcd_frames[kClipWalk], 1);
}

TEST_F(MotionCaptureTest, PedestriansStayOffWithoutTheirModelsOrClips) {
    LoadLevel({"PED1BASE", "PED1HEAD", "PED2BASE"});
    WriteClips();
    EXPECT_EQ(InitMotionCaptureData(), 0);
    EXPECT_EQ(pedestrian_data_ok, 0);

    LoadLevel({"PED1BASE", "PED1HEAD", "PED2BASE", "PED2HEAD"});
    WriteClips();
    ASSERT_EQ(std::remove(root_.install("dive.mcd").c_str()), 0);
    EXPECT_EQ(InitMotionCaptureData(), 0);
    EXPECT_EQ(pedestrian_data_ok, 0);
    EXPECT_EQ(mcd_frames[kClipRun], 3);   // the clips before stay
}

TEST_F(MotionCaptureTest, AClipWithAnotherBoneCountIsRefused) {
    LoadLevel({"PED1BASE", "PED1HEAD", "PED2BASE", "PED2HEAD"});
    WriteClips(3);
    EXPECT_EQ(InitMotionCaptureData(), 0);
    EXPECT_EQ(pedestrian_data_ok, 0);
    EXPECT_EQ(num_objects, 2);   // the walk clip's count stays in force
    EXPECT_NE(DebugLogText(root_).find("RUN.MCD: 3 bones"), std::string::npos);
    // The refused clip's skeleton (a root with two leaves, bones 1 and 2, the second 80 down) is
    // not taken: the walk's stays, a root with one leaf of bone 1 hanging 40 down.
    EXPECT_EQ(hierarchy_tree[0].children, 1);
    EXPECT_EQ(hierarchy_tree[1].bone, 1);
    EXPECT_EQ(hierarchy_tree[2].bone, 0);
    EXPECT_EQ(hierarchy_tree[2].children, 0);
    EXPECT_EQ(bone_lengths[1][0], 1.0f);
    EXPECT_EQ(bone_lengths[1][2], 2.0f);
    EXPECT_EQ(bone_lengths[2][1], 0.0f);
}

// An empty later clip with another bone count and its own skeleton is refused as a whole too.
TEST_F(MotionCaptureTest, AnEmptyLaterClipLeavesTheSkeletonInForce) {
    LoadLevel({"PED1BASE", "PED1HEAD", "PED2BASE", "PED2HEAD"});
    WriteClips();
    McdClip empty = SampleMcdClip(4, 1, 5.0f);
    empty.frame_records.clear();
    ASSERT_TRUE(WriteFixtureFile(root_.path(), "dive.mcd", McdBytes(empty)));
    EXPECT_EQ(InitMotionCaptureData(), 0);
    EXPECT_EQ(num_objects, 2);
    EXPECT_EQ(hierarchy_tree[0].children, 1);
    EXPECT_EQ(bone_lengths[3][1], 0.0f);
}

// Pedestrians switched off at the game start leave a line naming what is missing, whether or
// not the motion switch is on.
TEST_F(MotionCaptureTest, AFailedStartNamesWhatIsMissing) {
    gDebugLogKeyMotion = 0;
    LoadLevel({"PED1BASE", "PED2BASE"});
    WriteClips();
    EXPECT_EQ(InitMotionCaptureData(), 0);
    std::string log = DebugLogText(root_);
    EXPECT_NE(log.find("PED1HEAD"), std::string::npos) << log;
    EXPECT_NE(log.find("PED2HEAD"), std::string::npos) << log;

    KillFakeModelMem();
    LoadLevel({"PED1BASE", "PED1HEAD", "PED2BASE", "PED2HEAD"});
    ASSERT_EQ(std::remove(root_.install("dive.mcd").c_str()), 0);
    EXPECT_EQ(InitMotionCaptureData(), 0);
    EXPECT_NE(DebugLogText(root_).find("DIVE.MCD"), std::string::npos);
    FreeMotionCaptureData();

    WriteClips();
    McdClip empty = TwoBoneClip();
    empty.frame_records.clear();
    ASSERT_TRUE(WriteFixtureFile(root_.path(), "sitting.mcd", McdBytes(empty)));
    EXPECT_EQ(InitMotionCaptureData(), 0);
    EXPECT_NE(DebugLogText(root_).find("SITTING.MCD"), std::string::npos);
}

TEST_F(MotionCaptureTest, TheSampleDataSetsClipsAreAccepted) {
    ASSERT_TRUE(WriteSampleMcdClips(root_.path()));
    const struct {
        const char* name;
        int frames;
    } clips[] = {{"WALK.MCD", 32}, {"RUN.MCD", 24}, {"DIVE.MCD", 20}, {"SITTING.MCD", 16}, {"PELTJUMP.MCD", 24}};
    for (const auto& c : clips) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadMCDFile(c.name, buffer_.data(), 0, 0), c.frames);
        EXPECT_EQ(num_objects, 6);
    }
}

}  // namespace
