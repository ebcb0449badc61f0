// The director's files: the director block of a replay (".CAMS": "ZRLP" header, then "RPDR",
// "WYPT" and "RCAM" chunks) and the profile's plain waypoint file, with the initial camera a
// waypoint load adds. Every size and count of a block is checked against the bytes that hold it
// before anything of the block is used.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"
#include "Core/runtime/memory.h"
#include "Game/replay/director.h"
#include "Game/replay/director_local.h"
#include "Game/replay/pad_streams.h"

using namespace director;

namespace {

// Blocks and chunks begin with the same 12 bytes: a four-letter id, a size that includes these 12
// bytes, and a version.
constexpr size_t kHeaderBytes = 12;
constexpr uint32_t kBlockVersion = 1;
constexpr const char* kWaypointFile = "Scripts\\Waypoint.tmp";
// A director block holds the replay length, the waypoints and at most a camera at each: with chunk
// headers, well under this for the longest replay (kMaxWaypoints).
constexpr size_t kMaxDirectorBlockBytes = 64 + kMaxWaypoints * (kWaypointBytes + kDirectorCameraBytes + 16);

// Compares four raw bytes without a terminator, so the pointer must have four readable bytes
// behind it.
bool IdIs(const uint8_t* id, const char* name) { return std::memcmp(id, name, 4) == 0; }

// Both the id and the data point into the block's own bytes, so a chunk must not outlive the block
// it came from.
struct Chunk {
    const uint8_t* id;
    uint32_t version;
    std::span<const uint8_t> data;   // after the chunk's 12-byte header
};

// The chunks of a block whose header was accepted; false with `why` when a size or count does not
// fit the bytes that hold it.
bool SplitChunks(std::span<const uint8_t> block, uint32_t size, std::vector<Chunk>& chunks, std::string& why) {
    char text[160];
    // The size the block claims must cover its own header and must not exceed the bytes really
    // there. Everything after this check may trust size as the end of the walk.
    if (size < kHeaderBytes || size > block.size()) {
        std::snprintf(text, sizeof text, "the block says %u bytes, %zu are there", size, block.size());
        why = text;
        return false;
    }
    size_t consumed = kHeaderBytes;
    while (consumed < size) {
        if (size - consumed < kHeaderBytes) {
            std::snprintf(text, sizeof text, "a chunk header at byte %zu is cut short", consumed);
            why = text;
            return false;
        }
        ByteReader r(block.subspan(consumed, kHeaderBytes));
        const uint8_t* id = block.data() + consumed;
        r.skip(4);
        const int32_t chunk_size = r.s32le();
        const uint32_t version = r.u32le();
        // Chunks found before such an end mark are kept, and bytes after it are ignored.
        if (chunk_size <= 0) break;   // a chunk size of 0 or less ends the block
        // The size counts the chunk's own header, so less than 12 is impossible. The lower limit
        // also guarantees that the walk moves forward.
        if (size_t(chunk_size) < kHeaderBytes || size_t(chunk_size) > size - consumed) {
            std::snprintf(text, sizeof text, "the chunk at byte %zu says %d bytes, %zu are left", consumed, chunk_size,
                          size - consumed);
            why = text;
            return false;
        }
        const std::span<const uint8_t> data = block.subspan(consumed + kHeaderBytes, size_t(chunk_size) - kHeaderBytes);
        // The counts of the chunks this reader reads must fit their chunk.
        size_t record = 0;
        const char* name = nullptr;
        if (IdIs(id, "RPDR") && version == 1) {
            ByteReader d(data);
            const int32_t length = d.s32le();
            if (!d.ok() || length < 0) {
                why = d.ok() ? "the replay length is negative" : "the replay length chunk is cut short";
                return false;
            }
        } else if (IdIs(id, "WYPT") && version == 1) {
            record = kWaypointBytes, name = "waypoint";
        } else if (IdIs(id, "RCAM") && version == 2) {
            record = kDirectorCameraBytes, name = "camera";
        } else if (IdIs(id, "RCAM") && version == 1) {
            record = kOldDirectorCameraBytes, name = "camera";
        }
        if (record) {
            ByteReader d(data);
            const int32_t n = d.s32le();
            // The product is taken in 64 bits so that a huge count cannot wrap round to a small
            // number. The four bytes of the count are already read and not part of what remains.
            // Spare bytes after the last record are accepted.
            if (!d.ok() || n < 0 || uint64_t(n) * record > d.remaining()) {
                std::snprintf(text, sizeof text, "%s count %d does not fit its chunk of %d bytes", name, d.ok() ? n : -1,
                              chunk_size);
                why = text;
                return false;
            }
        }
        chunks.push_back({id, version, data});
        consumed += size_t(chunk_size);
    }
    return true;
}

void ReadWaypointChunk(std::span<const uint8_t> data) {
    ByteReader r(data);
    // SplitChunks has already checked that this many records fit, so the reads below are not
    // tested one by one. A count of 0 leaves the present waypoints alone.
    const int32_t n = r.s32le();
    if (n <= 0) return;
    // Frees what an earlier waypoint chunk of the same block may have loaded, so that the last one
    // with records wins. If the allocation then fails, the director has no waypoints.
    DestroyWaypoints();
    auto* waypoints = static_cast<WAYPOINT*>(DebugMalloc(sizeof(WAYPOINT) * size_t(n)));
    if (!waypoints) return;
    for (int32_t i = 0; i < n; ++i) {
        waypoints[i].x = r.s32le();
        waypoints[i].z = r.s32le();
        waypoints[i].frame = r.s32le();
    }
    // The director gets the array only once it is filled.
    Director.waypoints = waypoints;
    Director.waypoint_count = n;
}

// A camera's car that is no car record watches the player's car instead.
void ClampTargetCar(DIRECTOR_CAMERA& c, int32_t number) {
    // -1 is let through because TargetCarOf turns it into the player's car. The upper limit is the
    // last valid index, so 65 passes and 66 is replaced.
    if (c.target_car >= -1 && c.target_car <= kLastCarRecord) return;
    LogFailure("Director file: camera %d watches car %d, which is no car record; it watches the player's car", number,
               c.target_car);
    c.target_car = 0;
}

void ReadCameraChunk(std::span<const uint8_t> data, uint32_t version) {
    ByteReader r(data);
    const int32_t n = r.s32le();
    if (n <= 0) return;
    auto** list = static_cast<DIRECTOR_CAMERA**>(DebugMalloc(sizeof(DIRECTOR_CAMERA*) * size_t(n)));
    if (!list) return;
    std::memset(static_cast<void*>(list), 0, sizeof(DIRECTOR_CAMERA*) * size_t(n));
    const size_t record = version == 2 ? kDirectorCameraBytes : kOldDirectorCameraBytes;
    for (int32_t i = 0; i < n; ++i) {
        auto* camera = static_cast<DIRECTOR_CAMERA*>(DebugMalloc(sizeof(DIRECTOR_CAMERA)));
        // Frees the cameras made so far and the list itself; the director's own list has not been
        // touched yet.
        if (!camera) {
            for (int32_t k = 0; k < i; ++k) DebugFree(list[k]);
            DebugFree(list);
            return;
        }
        const std::span<const uint8_t> bytes = r.rest().subspan(0, record);
        r.skip(record);
        DIRECTOR_CAMERA c{};
        if (version == 2) {
            ReadDirectorCamera(bytes, c);
        } else {
            // The old record is read field by field. Seven 4-byte values make 28 bytes, and the
            // skip of 16 leads to the position at byte 44. The old layout's position also serves
            // as the holding position, and fields not read here stay zero.
            ByteReader old(bytes);
            c.type = old.s32le();
            old.skip(4);
            c.distance = old.s32le();
            c.max_distance = old.s32le();
            c.target_car = old.s32le();
            c.start_frame = old.s32le();
            c.angle = old.s32le();
            old.skip(44 - 28);
            for (int k = 0; k < 4; ++k) c.position[k] = c.holding_position[k] = old.s32le();
        }
        ClampTargetCar(c, i);
        // The index is the camera's place in the list, whatever the file says, because
        // DeleteCamera is called with it.
        c.index = i;
        *camera = c;
        list[i] = camera;
    }
    // The old cameras go only after the new list is complete, so a failed allocation above does
    // not lose them.
    DestroyCameras();
    Director.camera_list = list;
    Director.camera_count = n;
}

}  // namespace

namespace director {
void RemoveProfileFile(const char* name) {
    const char* folder = ProfileFolder();
    if (!folder || !folder[0]) {
        InternalRemove(name, 0);
        return;
    }
    const std::string path = std::string(folder) + "\\" + name;
    InternalRemove(path.c_str(), 0);
}
}  // namespace director

void ReadDirectorBlock(std::span<const uint8_t> block) {
    ByteReader r(block);
    // Stays zeroed if the block is too short, a case that the reader's state reports once the
    // three header fields have been read.
    uint8_t magic[4] = {};
    r.bytes(magic, 4);
    const uint32_t size = r.u32le();
    const uint32_t version = r.u32le();
    if (!r.ok()) {
        LogFailure("Director file refused: the block header is cut short (%zu bytes)", block.size());
        return;
    }
    // A block with another id or version is passed over in silence, and the cameras and waypoints
    // already loaded stay.
    if (!IdIs(magic, "ZRLP") || version != kBlockVersion) return;
    // Cleared before the chunks are checked, so a block refused below leaves the director without
    // cameras and waypoints and not with those of an earlier replay.
    DestroyCameras();
    DestroyWaypoints();
    std::vector<Chunk> chunks;
    std::string why;
    if (!SplitChunks(block, size, chunks, why)) {
        LogFailure("Director file refused: %s", why.c_str());
        return;
    }
    // Runs only when the whole block has passed, so a bad chunk near the end keeps the earlier
    // ones from being applied too.
    for (const Chunk& c : chunks) {
        if (IdIs(c.id, "RPDR")) {
            if (c.version == 1)
                Director.replay_length = ByteReader(c.data).s32le();
            else if (gDebugLogKeyDirector)
                LogTextF("ReadDirectorData: Incompatible director data chunk found.");
        } else if (IdIs(c.id, "WYPT")) {
            if (c.version == 1)
                ReadWaypointChunk(c.data);
            else if (gDebugLogKeyDirector)
                LogTextF("ReadDirectorData: Incompatible waypoint data chunk found.");
        } else if (IdIs(c.id, "RCAM")) {
            if (c.version == 1 || c.version == 2)
                ReadCameraChunk(c.data, c.version);
            else if (gDebugLogKeyDirector)
                LogTextF("ReadDirectorData: Incompatible replay camera data chunk found.");
        } else if (gDebugLogKeyDirector) {
            LogTextF("ReadDirectorData: Error, unknown chunk ID.  Skipping");
        }
    }
}

void ReadDirectorData(FILE* file) {
    if (!file) return;
    // The block may sit in the middle of a larger file, so its start is remembered and later seeks
    // count from there.
    const long start = std::ftell(file);
    uint8_t header[kHeaderBytes];
    const size_t got = start < 0 ? 0 : std::fread(header, 1, sizeof header, file);
    if (got != sizeof header) {
        // Too few bytes for a header; ReadDirectorBlock is called all the same, because it reports
        // the short header.
        ReadDirectorBlock(std::span<const uint8_t>(header, got));
        return;
    }
    ByteReader r(header, sizeof header);
    r.skip(4);
    const uint32_t size = r.u32le();
    const uint32_t version = r.u32le();
    if (!IdIs(header, "ZRLP") || version != kBlockVersion) {
        // A block that is not understood is jumped over by its stated size, so the caller can go
        // on reading behind it.
        std::fseek(file, start + long(size), SEEK_SET);
        return;
    }
    // Tested before the buffer is allocated, so that a damaged size field cannot ask for a huge
    // amount of memory.
    if (size > kMaxDirectorBlockBytes) {
        LogFailure("Director file refused: the block says %u bytes, more than a director block holds (at most %zu)",
                   unsigned(size), kMaxDirectorBlockBytes);
        return;
    }
    // The block is read whole, but never more than the file holds.
    const long length = FileSize(file);
    const uint64_t available = length > start ? uint64_t(length - start) : 0;
    // The smaller of the stated size and what the file has left, but at least the 12 header bytes
    // already read. With 5000 stated and 3000 left, the buffer holds 3000, and SplitChunks then
    // refuses the block because 5000 does not fit.
    std::vector<uint8_t> block(std::max(sizeof header, size_t(uint64_t(size) < available ? size : available)));
    std::memcpy(block.data(), header, sizeof header);
    if (block.size() > sizeof header) {
        const size_t rest = block.size() - sizeof header;
        // After a short read only the header is kept. The stated size is then larger than the
        // block, so SplitChunks refuses it and no half-filled bytes are used.
        if (std::fread(block.data() + sizeof header, 1, rest, file) != rest) block.resize(sizeof header);
    }
    ReadDirectorBlock(block);
    // Leaves the file just behind the block, wherever the reads stopped.
    std::fseek(file, start + long(size), SEEK_SET);
}

// A result of 1 means that the file was opened and read, not that its block was accepted; refusals
// are only logged. A non-zero in_app_dir opens the path through InternalFOpen with its low byte,
// and zero opens it as a profile file.
int LoadDirector(const char* path, int in_app_dir) {
    FILE* f = nullptr;
    if (path) f = in_app_dir ? InternalFOpen(path, in_app_dir & 0xFF, "rb") : static_cast<FILE*>(OpenProfileFile(path, "rb"));
    if (!f) {
        if (gDebugLogKeyDirector) LogTextF("LoadDirector: Unable to open director file, please make sure it exists.");
        return 0;
    }
    ReadDirectorData(f);
    std::fclose(f);
    return 1;
}

int LoadWaypoints() {
    FILE* f = static_cast<FILE*>(OpenProfileFile(kWaypointFile, "rb"));
    if (!f) {
        if (gDebugLogKeyDirector) LogTextF("LoadWaypoints: Unable to open waypoint file.");
        return 0;
    }
    const long length = FileSize(f), at = std::ftell(f);
    if (length < 0) {
        // A folder or a device opens like a file but holds no waypoints to read.
        LogFailure("Waypoint file refused: it is not a file");
        std::fclose(f);
        return 0;
    }
    // Counts from the current position to the end, and gives 0 if the position is unknown or
    // already at the end.
    const long bytes = length > at && at >= 0 ? length - at : 0;
    if (uint64_t(bytes) > kMaxWaypoints * kWaypointBytes) {
        LogFailure("Waypoint file refused: %ld bytes, more than the %zu waypoints of a replay", bytes, kMaxWaypoints);
        std::fclose(f);
        return 0;
    }
    // The old cameras and waypoints are kept until the file has passed its checks, so a refused
    // file changes nothing.
    DestroyCameras();
    DestroyWaypoints();
    // Whole records only; leftover bytes at the end that do not fill a record are ignored.
    const long n = bytes / long(kWaypointBytes);
    if (n > 0) {
        const size_t want = size_t(n) * kWaypointBytes;
        // The raw bytes and the waypoints are separate buffers, because the file's little-endian
        // values are converted one by one and not copied straight into the structs. The second is
        // requested only if the first was granted.
        auto* raw = static_cast<uint8_t*>(n <= INT32_MAX ? DebugMalloc(want) : nullptr);
        auto* waypoints = static_cast<WAYPOINT*>(raw ? DebugMalloc(sizeof(WAYPOINT) * size_t(n)) : nullptr);
        if (!waypoints) {
            DebugFree(raw);
            if (gDebugLogKeyDirector) LogTextF("LoadWaypoints: Unable to allocate space for waypoint data.");
            std::fclose(f);
            return 0;
        }
        if (std::fread(raw, 1, want, f) != want) {
            // The file ended before the length it reported: nothing of it is used.
            LogFailure("Waypoint file refused: %zu bytes could not be read", want);
            DebugFree(raw);
            DebugFree(waypoints);
            std::fclose(f);
            // The unusable file is removed as well, so it will not be tried again at the next
            // load. It is closed first.
            DeleteWaypoints();
            return 0;
        }
        ByteReader r(raw, want);
        for (long i = 0; i < n; ++i) {
            waypoints[i].x = r.s32le();
            waypoints[i].z = r.s32le();
            waypoints[i].frame = r.s32le();
        }
        DebugFree(raw);
        Director.waypoints = waypoints;
        Director.waypoint_count = int32_t(n);
    }
    std::fclose(f);
    // Also reached with an empty file, so a successful load always asks for a first camera. The
    // waypoint file is used once and then deleted.
    CreateInitialCamera();
    DeleteWaypoints();
    return 1;
}

void DeleteWaypoints() {
    RemoveProfileFile(kWaypointFile);
    ResetRecordedWaypoints();
}

DIRECTOR_CAMERA* CreateInitialCamera() {
    // Zeroing makes this a chase camera (type 0) on the player's car (0) starting at tick 0. The
    // distance, angle and height offset are the defaults MakeChaseCamera gives an in-car camera,
    // so both must be changed together.
    DIRECTOR_CAMERA c{};
    c.distance = c.max_distance = 1280;
    c.angle = 2048;
    c.offset[1] = -256;
    return AddDirectorCamera(&c, 2);
}

void DumpCamera(const DIRECTOR_CAMERA* c) {
    // Prints only with the director's debug log switched on; a null camera is ignored.
    if (!c || !gDebugLogKeyDirector) return;
    LogTextF("CameraDump....");
    LogTextF("Camera type is %d(%s)", c->type, CameraType(c->type));
    LogTextF("Camera position is x = %d, y = %d, z = %d", c->position[0], c->position[1], c->position[2]);
    LogTextF("Holding camera position is x = %d, y = %d, z = %d", c->holding_position[0], c->holding_position[1],
             c->holding_position[2]);
    LogTextF("Camera angle is %d, %d, %d", c->holding_angle[0], c->holding_angle[1], c->holding_angle[2]);
    LogTextF("Camera distance is %d", c->distance);
    LogTextF("Cameras maximum distance is %d", c->max_distance);
    LogTextF("End of Camera dump\n");
}

void DumpWaypoints() {
    if (!gDebugLogKeyDirector || !Director.waypoints || Director.waypoint_count <= 0) return;
    LogTextF("The game contains %d replay waypoints.", Director.waypoint_count);
    for (int i = 0; i < Director.waypoint_count; ++i) {
        const WAYPOINT& w = Director.waypoints[i];
        LogTextF("Waypoint number %d, dump information:", i);
        LogTextF("Frame index: %d", w.frame);
        LogTextF("X position: %d\nZ position: %d", w.x, w.z);
    }
}
