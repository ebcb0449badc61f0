// The director's files: director blocks ("ZRLP" with "RPDR", "WYPT" and "RCAM" chunks) built here
// byte by byte as the format describes them, read from memory and from files; the waypoint file of
// the profile; the initial camera; damaged blocks refused whole with a log line, after which a
// replay still plays with the default camera.
#include <climits>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"
#include "Game/replay/director_test_support.h"
#include "Game/replay/pad_streams.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& b, int32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(uint8_t(uint32_t(v) >> (8 * k)));
}
void PutId(Bytes& b, const char* id) { b.insert(b.end(), id, id + 4); }

// A chunk: id, size (its 12-byte header included, unless given), version, data.
Bytes Chunk(const char* id, uint32_t version, const Bytes& data, int32_t size = INT32_MIN) {
    Bytes b;
    PutId(b, id);
    Put32(b, size == INT32_MIN ? int32_t(12 + data.size()) : size);
    Put32(b, int32_t(version));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}
// A block of chunks with its header (size of the whole block, unless given).
Bytes Block(const std::vector<Bytes>& chunks, int64_t size = -1, const char* magic = "ZRLP", uint32_t version = 1) {
    Bytes body;
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    PutId(b, magic);
    Put32(b, size < 0 ? int32_t(12 + body.size()) : int32_t(size));
    Put32(b, int32_t(version));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}
Bytes Rpdr(int32_t length) {
    Bytes d;
    Put32(d, length);
    return Chunk("RPDR", 1, d);
}
// `count` waypoints (x = 100 k, z = -50 k, tick 2 + 150 k); the count written may differ.
Bytes Wypt(int count, int32_t written_count) {
    Bytes d;
    Put32(d, written_count);
    for (int k = 0; k < count; ++k) {
        Put32(d, 100 * k);
        Put32(d, -50 * k);
        Put32(d, 2 + 150 * k);
    }
    return Chunk("WYPT", 1, d);
}
Bytes Rcam(const std::vector<DIRECTOR_CAMERA>& cameras, int32_t written_count, uint32_t version = 2) {
    Bytes d;
    Put32(d, written_count);
    for (const DIRECTOR_CAMERA& c : cameras) {
        uint8_t record[kDirectorCameraBytes];
        WriteDirectorCamera(c, record);
        d.insert(d.end(), record, record + sizeof record);
    }
    return Chunk("RCAM", version, d);
}
// Old 60-byte camera records: type, (unused), distance, max distance, target car, start, angle,
// (unused 28..43), position x, y, z and spare.
Bytes OldRcam(int count, int32_t written_count) {
    Bytes d;
    Put32(d, written_count);
    for (int k = 0; k < count; ++k) {
        for (int32_t v : {17, 999, 800 + k, 900 + k, 0, 100 * k + 2, 2048, 1, 2, 3, 4})
            Put32(d, v);
        for (int32_t v : {1000 * k, -500, 2000 * k, 7}) Put32(d, v);
    }
    return Chunk("RCAM", 1, d);
}

class DirectorFiles : public DirectorTest {
protected:
    std::string Log() { return ReadTextFile(root_.documents("debug.log")); }
    void SaveFile(const char* name, int in_app_dir, const Bytes& b) {
        ASSERT_EQ(FileSave(name, in_app_dir, b.data(), b.size()), 1) << name;
    }
};

TEST_F(DirectorFiles, ABlockReadsItsLengthWaypointsAndCameras) {
    DIRECTOR_CAMERA a = Camera(17, 2), b = Camera(0, 300);
    a.target_car = 3;
    a.holding_position[0] = 1234;
    ReadDirectorBlock(Block({Rpdr(2500), Wypt(3, 3), Rcam({a, b}, 2)}));
    EXPECT_EQ(Director.replay_length, 2500);
    ASSERT_EQ(Director.waypoint_count, 3);
    EXPECT_EQ(Director.waypoints[2].x, 200);
    EXPECT_EQ(Director.waypoints[2].z, -100);
    EXPECT_EQ(Director.waypoints[2].frame, 302);
    ASSERT_EQ(Director.camera_count, 2);
    EXPECT_EQ(Director.camera_list[0]->type, 17);
    EXPECT_EQ(Director.camera_list[0]->target_car, 3);
    EXPECT_EQ(Director.camera_list[0]->holding_position[0], 1234);
    EXPECT_EQ(Director.camera_list[1]->start_frame, 300);
    EXPECT_EQ(Director.camera_list[1]->index, 1);
}

TEST_F(DirectorFiles, AnEmptyBlockEmptiesBothLists) {
    SetWaypoints(4);
    AddCameras({2, 300});
    Director.replay_length = 77;
    ReadDirectorBlock(Block({}));   // size 12: no chunk
    EXPECT_EQ(Director.waypoint_count, 0);
    EXPECT_EQ(Director.waypoints, nullptr);
    EXPECT_EQ(Director.camera_count, 0);
    EXPECT_EQ(Director.replay_length, 77);
    // Counts of 0 leave no waypoints and no cameras either.
    SetWaypoints(4);
    AddCameras({2});
    ReadDirectorBlock(Block({Wypt(0, 0), Rcam({}, 0)}));
    EXPECT_EQ(Director.waypoint_count, 0);
    EXPECT_EQ(Director.camera_count, 0);
}

TEST_F(DirectorFiles, ABlockOfAnotherMagicOrVersionChangesNothing) {
    SetWaypoints(4);
    AddCameras({2});
    ReadDirectorBlock(Block({Rpdr(5)}, -1, "ZRLQ"));
    ReadDirectorBlock(Block({Rpdr(5)}, -1, "ZRLP", 2));
    EXPECT_EQ(Director.waypoint_count, 4);
    EXPECT_EQ(Director.camera_count, 1);
    EXPECT_EQ(Director.replay_length, 3000);
}

TEST_F(DirectorFiles, ChunksOfUnknownVersionsAndIdsAreLoggedAndSkipped) {
    gDebugLogKeyDirector = 1;
    const Bytes rcam3 = Chunk("RCAM", 3, Bytes(20, 0xEE));
    ReadDirectorBlock(Block({rcam3, Chunk("RPDR", 2, Bytes(4, 1)), Chunk("WYPT", 7, Bytes(4, 0)),
                             Chunk("XTRA", 1, Bytes(3, 0)), Rpdr(640)}));
    gDebugLogKeyDirector = 0;
    EXPECT_EQ(Director.replay_length, 640);   // the chunk after them is still read
    EXPECT_EQ(Director.camera_count, 0);
    const std::string log = Log();
    for (const char* line : {"ReadDirectorData: Incompatible replay camera data chunk found.",
                             "ReadDirectorData: Incompatible director data chunk found.",
                             "ReadDirectorData: Incompatible waypoint data chunk found.",
                             "ReadDirectorData: Error, unknown chunk ID.  Skipping"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(DirectorFiles, AChunkSizeOfZeroOrLessEndsTheBlock) {
    const Bytes stop = Chunk("RPDR", 1, Bytes{9, 0, 0, 0}, 0);
    Bytes block = Block({Rpdr(100), stop, Rpdr(200)});
    ReadDirectorBlock(block);
    EXPECT_EQ(Director.replay_length, 100);
    const Bytes negative = Chunk("RPDR", 1, Bytes{9, 0, 0, 0}, -16);
    ReadDirectorBlock(Block({Rpdr(300), negative, Rpdr(400)}));
    EXPECT_EQ(Director.replay_length, 300);
}

TEST_F(DirectorFiles, OldCameraRecordsAreConverted) {
    ReadDirectorBlock(Block({OldRcam(3, 3)}));
    ASSERT_EQ(Director.camera_count, 3);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const DIRECTOR_CAMERA& c = *Director.camera_list[k];
        EXPECT_EQ(c.index, k);
        EXPECT_EQ(c.type, 17);
        EXPECT_EQ(c.distance, 800 + k);
        EXPECT_EQ(c.max_distance, 900 + k);
        EXPECT_EQ(c.start_frame, 100 * k + 2);
        EXPECT_EQ(c.angle, 2048);
        EXPECT_EQ(c.yangle, 0);   // offsets 28 to 43 are not used
        EXPECT_EQ(c.position[0], 1000 * k);
        EXPECT_EQ(c.position[1], -500);
        EXPECT_EQ(c.position[3], 7);
        for (int w = 0; w < 4; ++w) EXPECT_EQ(c.holding_position[w], c.position[w]);
        EXPECT_EQ(c.offset[1], 0);
    }
}

TEST_F(DirectorFiles, TheFileIsLeftJustAfterTheBlock) {
    Bytes two = Block({Rpdr(111)});
    const Bytes foreign = Block({Rpdr(222)}, -1, "JUNK");
    const Bytes second = Block({Rpdr(333)});
    two.insert(two.end(), foreign.begin(), foreign.end());
    two.insert(two.end(), second.begin(), second.end());
    SaveFile("ReplayData\\User\\Two.CAMS", 0, two);
    FILE* f = InternalFOpen("ReplayData\\User\\Two.CAMS", 0, "rb");
    ASSERT_NE(f, nullptr);
    ReadDirectorData(f);
    EXPECT_EQ(Director.replay_length, 111);
    EXPECT_EQ(std::ftell(f), 28);
    ReadDirectorData(f);   // another magic: skipped by the size it gives
    EXPECT_EQ(Director.replay_length, 111);
    EXPECT_EQ(std::ftell(f), 56);
    ReadDirectorData(f);
    EXPECT_EQ(Director.replay_length, 333);
    std::fclose(f);
}

TEST_F(DirectorFiles, TheDirectorFileOpensInTheInstallDirectoryOrTheProfile) {
    std::filesystem::create_directories(root_.install("replaydata/user"));
    SaveFile("ReplayData\\User\\DEMO7.CAMS", 1, Block({Rpdr(10)}));
    EXPECT_EQ(LoadDirector("ReplayData\\User\\DEMO7.CAMS", 1), 1);
    EXPECT_EQ(Director.replay_length, 10);
    SaveFile("ReplayData\\User\\Mine.CAMS", 0, Block({Rpdr(20)}));
    EXPECT_EQ(LoadDirector("ReplayData\\User\\Mine.CAMS", 0), 1);
    EXPECT_EQ(Director.replay_length, 20);
    gDebugLogKeyDirector = 1;
    EXPECT_EQ(LoadDirector("ReplayData\\User\\Missing.CAMS", 0), 0);
    EXPECT_EQ(LoadDirector(nullptr, 0), 0);
    gDebugLogKeyDirector = 0;
    EXPECT_NE(Log().find("LoadDirector: Unable to open director file, please make sure it exists."), std::string::npos);
    // A file of another magic opened: 1, nothing read.
    SaveFile("ReplayData\\User\\Junk.CAMS", 0, Bytes(40, 0x41));
    EXPECT_EQ(LoadDirector("ReplayData\\User\\Junk.CAMS", 0), 1);
    EXPECT_EQ(Director.replay_length, 20);
}

// A waypoint file of 125 bytes holds 10 waypoints (the last 5 bytes are not read); loading it adds
// the initial camera at tick 2 and removes the file.
TEST_F(DirectorFiles, TheWaypointFileIsReadWithTheInitialCameraAndRemoved) {
    Bytes file;
    for (int k = 0; k < 10; ++k) {
        Put32(file, 10 * k);
        Put32(file, 20 * k);
        Put32(file, 2 + 150 * k);
    }
    file.insert(file.end(), {1, 2, 3, 4, 5});
    ASSERT_EQ(file.size(), 125u);
    SaveFile("Scripts\\Waypoint.tmp", 0, file);
    AddCameras({50, 60});
    iNumWaypoints = 5;
    bWaypointsStarted = 1;
    EXPECT_EQ(LoadWaypoints(), 1);
    ASSERT_EQ(Director.waypoint_count, 10);
    EXPECT_EQ(Director.waypoints[9].x, 90);
    EXPECT_EQ(Director.waypoints[9].z, 180);
    EXPECT_EQ(Director.waypoints[9].frame, 1352);
    ASSERT_EQ(Director.camera_count, 1);
    const DIRECTOR_CAMERA& c = *Director.camera_list[0];
    EXPECT_EQ(c.start_frame, 2);
    EXPECT_EQ(c.type, 0);
    EXPECT_EQ(c.distance, 1280);
    EXPECT_EQ(c.max_distance, 1280);
    EXPECT_EQ(c.angle, 2048);
    EXPECT_EQ(c.offset[1], -256);
    EXPECT_EQ(c.target_car, 0);
    EXPECT_FALSE(FileExists(root_.documents("scripts_waypoint.tmp")));
    EXPECT_EQ(iNumWaypoints, 0);   // the recorder's counters are cleared with the file
    EXPECT_EQ(bWaypointsStarted, 0);
    // Without the file: 0, and the cameras stay as they were.
    EXPECT_EQ(LoadWaypoints(), 0);
    EXPECT_EQ(Director.camera_count, 1);
    EXPECT_EQ(Director.waypoint_count, 10);
}

TEST_F(DirectorFiles, TheWaypointFileIsThatOfTheCurrentProfile) {
    director_test::ProfileFolder = "USERS\\BEA";
    // The profile's files are opened by the replays' profile hook; here that hook is not installed,
    // so the file is the user-data folder's, and removing goes by the profile's path.
    ASSERT_EQ(FileSave("USERS\\BEA\\Scripts\\Waypoint.tmp", 0, "abc", 3), 1);
    DeleteWaypoints();
    EXPECT_FALSE(FileExists(root_.documents("users_bea_scripts_waypoint.tmp")));
}

struct DamagedCase {
    const char* name;
    Bytes block;
    const char* why;   // part of the logged reason
};

// Every size and count is checked against the bytes that hold it: a block where one does not fit
// is refused whole with a log line, both lists are left empty and the replay plays on with the
// default camera behind the player's car.
TEST_F(DirectorFiles, DamagedDirectorFilesAreRefusedAndTheReplayKeepsTheDefaultCamera) {
    const DIRECTOR_CAMERA cam = Camera(17, 2);
    Bytes header_only = Block({});
    header_only.resize(8);
    Bytes too_long = Block({Rpdr(50)}, 500);
    Bytes cut_chunk = Block({Rpdr(50)});
    cut_chunk.resize(cut_chunk.size() - 2);
    Bytes short_chunk_header = Block({});
    short_chunk_header.insert(short_chunk_header.end(), {'R', 'P', 'D', 'R', 16, 0, 0, 0});
    short_chunk_header[4] = uint8_t(short_chunk_header.size());
    const DamagedCase cases[] = {
        {"the header is cut short", header_only, "header is cut short"},
        {"the block is longer than the file", too_long, "the block says 500 bytes"},
        {"a block size of 0xFFFFFFFF", Block({Rpdr(50)}, 0xFFFFFFFFll),
         "the block says 4294967295 bytes, more than a director block holds"},
        {"the block is shorter than its header", Block({}, 8), "the block says 8 bytes"},
        {"the last chunk is cut short", cut_chunk, "the block says 28 bytes, 26 are there"},
        {"a chunk header runs past the block", short_chunk_header, "chunk header at byte 12 is cut short"},
        {"a chunk shorter than its header", Block({Chunk("RPDR", 1, Bytes(4, 0), 5)}), "says 5 bytes"},
        {"a chunk runs past the block", Block({Chunk("WYPT", 1, Bytes(16, 0), 400)}), "says 400 bytes"},
        {"a negative waypoint count", Block({Wypt(1, -1)}), "waypoint count -1"},
        {"more waypoints than the chunk holds", Block({Wypt(2, 3)}), "waypoint count 3 does not fit"},
        {"a huge waypoint count", Block({Wypt(1, 0x7FFFFFFF)}), "waypoint count 2147483647"},
        {"more cameras than the chunk holds", Block({Rcam({cam}, 2)}), "camera count 2 does not fit"},
        {"a negative camera count", Block({Rcam({cam}, -5)}), "camera count -5"},
        {"more old cameras than the chunk holds", Block({OldRcam(2, 3)}), "camera count 3 does not fit"},
        {"a replay length chunk without its value", Block({Chunk("RPDR", 1, Bytes{})}), "cut short"},
        {"a negative replay length", Block({Rpdr(-10)}), "replay length is negative"},
        {"good chunks before a bad one", Block({Rpdr(90), Wypt(3, 3), Rcam({cam}, 1), Wypt(1, 9)}), "count 9"},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetDirector();
        Director.replay_length = 3000;
        SaveFile("ReplayData\\User\\$TEMP$.CAMS", 0, c.block);
        const size_t log_before = Log().size();
        EXPECT_EQ(LoadDirector("ReplayData\\User\\$TEMP$.CAMS", 0), 1);   // it opened
        const std::string log = Log().substr(log_before);
        EXPECT_NE(log.find("Director file refused"), std::string::npos) << log;
        EXPECT_NE(log.find(c.why), std::string::npos) << log;
        EXPECT_EQ(Director.camera_count, 0);
        EXPECT_EQ(Director.waypoint_count, 0);
        EXPECT_EQ(Director.replay_length, 3000);   // nothing of the block was used

        // The replay viewed after a game plays on: the default chase camera from the first tick.
        PlacePlayer(DrivingCity().start.x, DrivingCity().start.z, 0);
        SetDirectorMode(11, 0, 0);
        for (int t = 0; t < 5; ++t) TickAt(t);
        EXPECT_EQ(Director.mode, 11);
        ASSERT_EQ(Director.camera_count, 1);
        EXPECT_EQ(Director.camera_list[0]->start_frame, 0);
        EXPECT_EQ(Director.camera_list[0]->type, 0);
        EXPECT_EQ(Director.camera_list[0]->target_car, 0);
        EXPECT_EQ(Director.camera_list[0]->max_distance, 1280);
        EXPECT_EQ(cameraview, 0);
    }
}

TEST_F(DirectorFiles, ACameraOnACarThatIsNoCarRecordWatchesThePlayersCar) {
    struct Case {
        int32_t target;
        int32_t want;
        bool logged;
    };
    for (const Case& c : {Case{65, 65, false}, Case{-1, -1, false}, Case{66, 0, true}, Case{-2, 0, true},
                          Case{INT32_MAX, 0, true}}) {
        SCOPED_TRACE(c.target);
        DIRECTOR_CAMERA cam = Camera(0, 2);
        cam.target_car = c.target;
        const size_t log_before = Log().size();
        ReadDirectorBlock(Block({Rcam({cam}, 1)}));
        ASSERT_EQ(Director.camera_count, 1);   // the camera is kept
        EXPECT_EQ(Director.camera_list[0]->target_car, c.want);
        EXPECT_EQ(Log().substr(log_before).find("which is no car record") != std::string::npos, c.logged);
    }
}

TEST_F(DirectorFiles, ADamagedWaypointFileIsRefusedAndRemoved) {
    // A folder where the file should be cannot be read as one.
    std::filesystem::create_directories(root_.documents("scripts_waypoint.tmp"));
    AddCameras({2});
    const size_t log_before = Log().size();
    EXPECT_EQ(LoadWaypoints(), 0);
    EXPECT_EQ(Director.waypoint_count, 0);
    EXPECT_EQ(Director.camera_count, 1);   // as it was
    EXPECT_NE(Log().substr(log_before).find("Waypoint file refused: it is not a file"), std::string::npos) << Log();
    std::filesystem::remove_all(root_.documents("scripts_waypoint.tmp"));
    // An empty file holds no waypoints: the initial camera alone.
    SaveFile("Scripts\\Waypoint.tmp", 0, Bytes{});
    EXPECT_EQ(LoadWaypoints(), 1);
    EXPECT_EQ(Director.waypoint_count, 0);
    EXPECT_EQ(Director.camera_count, 1);
}

// A waypoint file larger than a replay's waypoints (one every 150 ticks of a day) is refused before it
// is read, the lists left as they were; the largest is read whole.
TEST_F(DirectorFiles, AWaypointFileLargerThanAReplaysWaypointsIsRefusedUnread) {
    const std::string path = root_.documents("scripts_waypoint.tmp");
    struct Case {
        uintmax_t bytes;
        bool read;
    };
    const Case cases[] = {{uintmax_t(1) << 30, false}, {(kMaxWaypoints + 1) * kWaypointBytes, false},
                          {kMaxWaypoints * kWaypointBytes, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        ResetDirector();
        AddCameras({2, 300});
        { std::ofstream(path, std::ios::binary); }
        std::filesystem::resize_file(path, c.bytes);   // sparse: zeros
        ASSERT_EQ(Director.camera_count, 2);
        const size_t log_before = Log().size();
        EXPECT_EQ(LoadWaypoints(), c.read ? 1 : 0);
        const std::string log = Log().substr(log_before);
        if (c.read) {
            EXPECT_EQ(size_t(Director.waypoint_count), kMaxWaypoints);
        } else {
            EXPECT_NE(log.find("Waypoint file refused: " + std::to_string(c.bytes) + " bytes, more than the"),
                      std::string::npos)
                << log;
            EXPECT_EQ(Director.camera_count, 2);   // as they were
            EXPECT_EQ(Director.waypoint_count, 0);
        }
        std::filesystem::remove(path);
    }
}

TEST_F(DirectorFiles, TheDumpsWriteTheirLines) {
    gDebugLogKeyDirector = 1;
    DIRECTOR_CAMERA c = Camera(16, 2);
    c.position[0] = 5;
    c.holding_angle[0] = 9;
    DumpCamera(&c);
    SetWaypoints(2, 100, 200, 10);
    DumpWaypoints();
    gDebugLogKeyDirector = 0;
    const std::string log = Log();
    for (const char* line : {"CameraDump....", "Camera type is 16(Static camera)", "Camera position is x = 5, y = 0, z = 0",
                             "Camera angle is 9, 0, 0", "Camera distance is 1280", "Cameras maximum distance is 1280",
                             "End of Camera dump", "The game contains 2 replay waypoints.",
                             "Waypoint number 1, dump information:", "Frame index: 152", "X position: 100\nZ position: 210"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

}  // namespace
