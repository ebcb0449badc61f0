/*
 * Converts a replay's settings to and from a 136-byte file and prepares the game to record or play
 * controller input. SaveReplayConfig collects the settings from the game's globals; InitReplay
 * reads them back, checks them, spreads them over the same globals and builds the stream's path.
 * OpenPlayerPadStream then loads the first window of that stream into row 0, so it relies on a
 * successful InitReplay. For recording, InitPadRecording sets up the single write window, taking a
 * chase's path from InitReplayFiles.
 */
#include "Game/replay/replay_setup.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/shared/car_data.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/score_record.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_script.h"
#include "Game/replay/chase.h"
#include "Game/replay/demos.h"
#include "Game/replay/director.h"
#include "Game/replay/pad_streams.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/traffic.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/world/pedestrians.h"
#include "Game/world/weather.h"

REPLAY_INFO ReplayInfo{};
char ReplayName[64] = "";
int32_t ReplayNameIsInAppDir = 0;
char PlayerPadName[64] = "";
int32_t PlayerPadNameIsInAppDir = 0;
char PlayerCamName[64] = "";
int32_t PlayerCamNameIsInAppDir = 0;
int32_t AllowReplayEditing = 0;
int32_t ChasePlayerReplay = 0;
uint8_t NoPlayerControl = 0;
int32_t start_frame = 0;
int32_t NumGhostPads = 0, BestPadCount = 0;
char MissionLeaderName[64] = "", MissionPlayerName[64] = "", MissionPadName[64] = "", MissionPingName[64] = "";
char rcamname[64] = "", rkeyname[64] = "", rposname[64] = "";

uint8_t ReplayMode = 0;
int32_t DoingReplay = 0;
char ReplayConfigName[64] = "";
int32_t RecordingCar = 0;
int32_t gBuildKeyFrames = 0;
int gMissionSetting = 0;

namespace {

struct ReplaySetupState {
    _CAR_DATA best_lap_ghost_start{};
} s;
constexpr int32_t kTrainingGame = 10;

// The end position's bytes live in the spare bytes between the byte fields (least significant first).
constexpr int kEndPositionBytes[3][4] = {{21, 22, 23, 97}, {98, 99, 101, 102}, {103, 105, 106, 107}};

// Builds a game path "format" with one name; false (logged) when it would not fit 64 bytes.
bool FormatName(char (&out)[64], const char* format, const char* a, const char* b = nullptr) {
    // The returned length excludes the final NUL, so 63 characters is the longest path accepted.
    // In the .PADS path of the User folder the fixed text takes 21, which leaves 42 for the name.
    // A longer path is emptied, since a cut one could name another file.
    const int n = b ? std::snprintf(out, sizeof out, format, a, b) : std::snprintf(out, sizeof out, format, a);
    if (n >= 0 && size_t(n) < sizeof out) return true;
    LogTextF("Replay file name too long for \"%s\" (%s)", format, a);
    out[0] = 0;
    return false;
}

FILE* OpenIn(const char* name, int in_app_dir, const char* mode) {
    return in_app_dir ? InternalFOpen(name, 1, mode) : static_cast<FILE*>(OpenProfileFile(name, mode));
}

bool ReadWholeSmall(FILE* f, uint8_t* out, size_t n) {
    // The extra fgetc must meet the end of the file, so n + 1 bytes fail just as n - 1 do. The
    // file is closed either way, and the caller must not close it again.
    const bool ok = std::fread(out, 1, n, f) == n && std::fgetc(f) == EOF;
    std::fclose(f);
    return ok;
}

// The settings a game may run with; a file outside them is refused whole.
bool SettingsInRange(const REPLAY_INFO& i) {
    bool ok = true;
    auto need = [&](bool good, const char* what, int32_t value) {
        if (!good) LogTextF("Replay settings %s: %s %d out of range", ReplayName, what, value);
        ok = ok && good;
    };
    // For type 0 this is a level number, otherwise a GameMode value, so only type 0 has an upper
    // limit. The type itself is not tested here; the switch in InitReplay refuses all but 0, 1 and
    // 2.
    need(i.type == 0 ? i.game >= 0 && i.game <= kReplayMaxLevel : i.game >= 0, "game", i.game);
    need(i.player_car_model >= 0 && i.player_car_model <= kReplayMaxCarModel, "car model", i.player_car_model);
    need(i.frames >= 0, "frames", i.frames);
    need(i.max_pedestrians >= 0 && i.max_pedestrians <= 128, "max pedestrians", i.max_pedestrians);
    need(i.traffic_density <= 64, "traffic density", i.traffic_density);
    need(i.difficulty <= 2, "difficulty", i.difficulty);
    need(i.chase_override >= 0 && i.chase_override <= 255, "chase variant", i.chase_override);
    return ok;
}

}  // namespace


void WriteReplayInfo(const REPLAY_INFO& i, uint8_t out[kReplayInfoBytes]) {
    // The order of these writes is the file format and must match ReadReplayInfo. The sizes add up
    // to 16 + 5 + 15 + 4 + 4 + 24 + 28 + 12 + 28 = 136 bytes.
    ByteWriter w;
    w.s32le(i.type);
    w.s32le(i.game);
    w.s32le(i.chase_override);
    w.s32le(i.player_car_model);
    for (uint8_t b : {i.night, i.rain, i.snow, i.lightning, i.fog}) w.u8(b);
    w.zeros(3 + 12);   // end position bytes (placed below), reserved
    w.s32le(i.frames);
    for (uint8_t b : {i.interview, i.game_type, i.chase_replay, i.has_start_state}) w.u8(b);
    for (int32_t v : {i.start_x, i.start_y, i.start_z, i.start_word14, i.start_word15, i.max_pedestrians}) w.s32le(v);
    for (int32_t v : i.start_words) w.s32le(v);
    // These bytes land at 96, 100 and 104; the three zeros after each are room for end position
    // bytes.
    for (uint8_t b : {i.traffic_density, i.difficulty, i.autobrake}) {
        w.u8(b);
        w.zeros(3);
    }
    for (int32_t v : i.cheat_flags) w.s32le(v);
    std::vector<uint8_t> bytes = w.take();
    // Done last because the writer only appends, while these bytes lie at scattered offsets. An
    // end_position[1] of 0x12345678 puts 0x78 at byte 98, 0x56 at 99, 0x34 at 101 and 0x12 at 102.
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 4; ++k) bytes[size_t(kEndPositionBytes[axis][k])] = uint8_t(uint32_t(i.end_position[axis]) >> (8 * k));
    std::memcpy(out, bytes.data(), kReplayInfoBytes);
}

// The caller's record is assigned only after the size and the reader's state were checked, so a
// refused file leaves it unchanged.
bool ReadReplayInfo(std::span<const uint8_t> in, REPLAY_INFO& out) {
    if (in.size() != kReplayInfoBytes) return LogFailure("Replay settings: %zu bytes, not 136", in.size());
    ByteReader r(in);
    REPLAY_INFO i{};
    i.type = r.s32le();
    i.game = r.s32le();
    i.chase_override = r.s32le();
    i.player_car_model = r.s32le();
    i.night = r.u8();
    i.rain = r.u8();
    i.snow = r.u8();
    i.lightning = r.u8();
    i.fog = r.u8();
    r.skip(15);
    i.frames = r.s32le();
    i.interview = r.u8();
    i.game_type = r.u8();
    i.chase_replay = r.u8();
    i.has_start_state = r.u8();
    for (int32_t* v : {&i.start_x, &i.start_y, &i.start_z, &i.start_word14, &i.start_word15, &i.max_pedestrians})
        *v = r.s32le();
    for (int32_t& v : i.start_words) v = r.s32le();
    for (uint8_t* b : {&i.traffic_density, &i.difficulty, &i.autobrake}) {
        *b = r.u8();
        r.skip(3);
    }
    for (int32_t& v : i.cheat_flags) v = r.s32le();
    for (int axis = 0; axis < 3; ++axis) {
        uint32_t v = 0;
        // Fetched by offset from the input, independent of the reader's place. The bytes FE FF FF
        // FF gather to 0xFFFFFFFE, which the cast below turns into -2.
        for (int k = 0; k < 4; ++k) v |= uint32_t(in[size_t(kEndPositionBytes[axis][k])]) << (8 * k);
        i.end_position[axis] = int32_t(v);
    }
    if (!r.ok()) return LogFailure("Replay settings: truncated");
    out = i;
    return true;
}

// Works from live globals, so it must run while they still describe the game just played and once
// num_replay_frames holds its length.
void SaveReplayConfig() {
    REPLAY_INFO i{};
    for (int axis = 0; axis < 3; ++axis) i.end_position[axis] = int32_t(ReplayCarEndPosition[axis]);
    for (int k = 0; k < 7; ++k) i.cheat_flags[k] = gCheatFlags[k];
    i.game_type = uint8_t(global_score.type);
    i.interview = uint8_t(gDoInterview);
    // Without carried-over player data the flag and the start fields stay zero, and InitReplay
    // later loads those zeros into MStart.
    if (Reuse_player_data) {
        i.has_start_state = 1;
        i.start_x = MStart.position[0];
        i.start_y = MStart.position[1];
        i.start_z = MStart.position[2];
        for (int k = 0; k < 6; ++k) i.start_words[k] = MStart.zone_damage[k];
        // Words 0 to 5 hold the damage zones and word 6 the total; InitReplay unpacks them the
        // same way, so both sides must change together.
        i.start_words[6] = MStart.total_damage;
        i.start_word14 = MStart.felony;
        i.start_word15 = MStart.heading;
    }
    i.rain = uint8_t(gDoRain);
    i.frames = num_replay_frames;
    i.chase_replay = gMissionReplaying ? 1 : 0;
    i.traffic_density = uint8_t(gTrafficDensity);
    i.max_pedestrians = max_pedestrians;
    i.difficulty = uint8_t(gDifficulty);
    i.autobrake = uint8_t(gAutobrake);
    i.player_car_model = car_data[0].model;
    i.night = uint8_t(gNight);
    i.snow = uint8_t(gDoSnow);
    i.lightning = uint8_t(gDoLightning);
    i.fog = do_fogging;
    // With GameMode 0 the file is type 0 and carries the level. Otherwise it carries the mode, and
    // type 2 instead of 1 marks a chase, the only case that stores chase_override.
    if (GameMode != 0) {
        i.game = GameMode;
        i.type = gMissionReplaying ? 2 : 1;
        if (gMissionReplaying) i.chase_override = gChaseOverride;
    } else {
        i.type = 0;
        i.game = GameLevel;
    }
    ReplayInfo = i;
    uint8_t bytes[kReplayInfoBytes];
    WriteReplayInfo(i, bytes);
    if (FILE* f = static_cast<FILE*>(OpenProfileFile("ReplayData\\User\\$TEMP$.CFG", "wb"))) {
        const bool ok = std::fwrite(bytes, 1, sizeof bytes, f) == sizeof bytes;
        // fclose stands first so that the file is closed even after a short write; buffered bytes
        // may also fail to reach the disk only at that point.
        if (std::fclose(f) != 0 || !ok) LogTextF("Replay settings file could not be written");
    } else {
        LogTextF("Replay settings file could not be created");
    }
}

int InitReplay(const char* name, int in_app_dir) {
    AllowReplayEditing = 0;
    ChasePlayerReplay = 0;
    if (!name) return 0;
    CopyPadName(ReplayName, name);
    ReplayNameIsInAppDir = in_app_dir;
    char path[64];
    bool demo_folder = false;
    // The User folder is tried first, so settings there hide a file of the same name in the Demo
    // folder.
    FILE* f = FormatName(path, "ReplayData\\User\\%s.CFG", name) ? OpenIn(path, in_app_dir, "rb") : nullptr;
    if (!f && FormatName(path, "ReplayData\\Demo\\%s.CFG", name)) {
        f = OpenIn(path, in_app_dir, "rb");
        demo_folder = f != nullptr;
    }
    if (!f) {
        LogTextF("InitReplay: no settings for %s", name);
        return 0;
    }
    uint8_t bytes[kReplayInfoBytes];
    REPLAY_INFO i{};
    // The checks stop at the first failure: exact size, decoding, then ranges. The game settings
    // assigned below stay untouched until all three have passed.
    if (!ReadWholeSmall(f, bytes, sizeof bytes) || !ReadReplayInfo(bytes, i) || !SettingsInRange(i)) {
        LogTextF("InitReplay: settings of %s refused", name);
        return 0;
    }
    ReplayInfo = i;
    ChasePlayerReplay = i.chase_replay;
    if (demo_folder) AllowReplayEditing = 1;
    for (int axis = 0; axis < 3; ++axis) ReplayCarEndPosition[axis] = float(i.end_position[axis]);
    if (global_score.type != kTrainingGame) global_score.type = i.game_type;
    gNight = i.night;
    gDoRain = i.rain;
    gDoSnow = i.snow;
    gDoLightning = i.lightning;
    do_fogging = i.fog;
    gTrafficDensity = i.traffic_density;
    for (int k = 0; k < 7; ++k) gCheatFlags[k] = i.cheat_flags[k];
    Reuse_player_data = i.has_start_state;
    num_replay_frames = i.frames;
    gDifficulty = i.difficulty;
    gAutobrake = i.autobrake;
    max_pedestrians = i.max_pedestrians;
    MStart.position[0] = i.start_x;
    MStart.position[1] = i.start_y;
    MStart.position[2] = i.start_z;
    for (int k = 0; k < 6; ++k) MStart.zone_damage[k] = i.start_words[k];
    MStart.total_damage = i.start_words[6];
    MStart.felony = i.start_word14;
    MStart.heading = i.start_word15;
    gDoLightFlare = gNight ? 1 : 0;

    // The player's stream: in the install directory by name, else in the profile's user folder.
    if (!FormatName(PlayerPadName, "ReplayData\\User\\%s.PADS", name) ||
        !FormatName(PlayerCamName, "ReplayData\\User\\%s.CAMS", name))
        return 0;
    PlayerPadNameIsInAppDir = PlayerCamNameIsInAppDir = in_app_dir;
    // The game's length from its settings, until the director file's "RPDR" or the stream's count
    // gives it: the director picks its first mode before the stream is opened, and a director file
    // without its length (or refused as damaged) must not end the replay before it starts.
    Director.replay_length = i.frames;
    const bool director = LoadWaypoints() || LoadDirector(PlayerCamName, in_app_dir);
    if (!director) {
        LogTextF("InitReplay: no director data for %s", name);
        return 0;
    }
    // Set before the switch, because the type 0 case chooses the level by it.
    gDoInterview = i.interview;
    switch (i.type) {
        case 1:
            GameMode = i.game;
            ReplayMode = 2;
            break;
        case 2:
            GameMode = i.game;
            ReplayMode = 3;
            gMissionReplaying = 1;
            // The narrowing loses nothing, as SettingsInRange held the value to 0 to 255.
            if (ChasePlayerReplay) gChaseOverride = uint8_t(i.chase_override);
            break;
        case 0:
            ReplayMode = 2;
            if (!gbGameDemo) GameMode = 0;
            if (gDoInterview) {
                GameLevel = 4;
                if (gbGameDemo) {
                    GameMode = 0;
                    giDemoScript = 0;
                    giTryItScript = 201;
                    giNextScript = -1;
                }
            } else {
                GameLevel = i.game;
            }
            break;
        default:
            LogTextF("InitReplay: %s has type %d", name, i.type);
            return 0;
    }
    return 1;
}

void InitReplayCars() {
    if (gMissionReplaying) return;   // the chase loader opens the streams of a chase
    OpenPlayerPadStream();
}

void OpenPlayerPadStream() {
    PAD_STATE& d = PadStateRead[0];
    // Dropping the old stream first means that an early return below leaves row 0 without one,
    // which GetRecordedPad answers with kNeutralPad.
    FreePadState(d);
    FILE* f = OpenIn(PlayerPadName, PlayerPadNameIsInAppDir, "rb");
    if (!f) {
        LogTextF("InitReplayCars: no stream %s", PlayerPadName);
        return;
    }
    const long length = FileSize(f);
    uint8_t block[kPadBlockBytes] = {};
    long from = 0, want = 0;
    bool ok = length >= long(kPadBlockBytes);
    // With gbGameDemo set the count block is a header and records start at byte 8; otherwise it is
    // a trailer and they start at 0. The header is read without a seek, so FileSize has to leave
    // the file at its start.
    if (gbGameDemo) {
        ok = ok && std::fread(block, 1, sizeof block, f) == sizeof block;
        from = long(kPadBlockBytes);
        want = length - from;
    } else {
        ok = ok && std::fseek(f, length - long(kPadBlockBytes), SEEK_SET) == 0 &&
             std::fread(block, 1, sizeof block, f) == sizeof block;
        want = length - long(kPadBlockBytes);
    }
    if (!ok) {
        // A stream too short to hold its count block has no records.
        LogTextF("InitReplayCars: %s is %ld bytes, no stream", PlayerPadName, length);
        std::fclose(f);
        return;
    }
    if (want > kPadWindowBytes) want = kPadWindowBytes;
    ByteReader r(block, sizeof block);
    const int32_t ticks = r.s32le();
    const uint32_t records = r.u32le();
    if (gbGameDemo) NumReplayPads = ticks;
    d.buffer = new (std::nothrow) uint8_t[kPadWindowBytes];
    if (!d.buffer) {
        std::fclose(f);
        return;
    }
    size_t got = 0;
    if (std::fseek(f, from, SEEK_SET) == 0) got = std::fread(d.buffer, 1, size_t(want), f);
    std::fclose(f);
    d.buffer_len = int32_t(got);
    d.file_pos = int32_t(from + long(got));
    // A 1000-byte demo is read up to 8 + 992 = 1000 and sets the flag. A stream of that size with
    // a trailer stops at 992 and leaves it 0, because the count block still lies past the window.
    d.end_of_file = from + long(got) >= length ? 1 : 0;
    CopyPadName(d.name, PlayerPadName);
    ClearPadRow(0);
    // Bit 31 is the analogue flag and the rest is the count: 0x800003E8 means 1000 records with
    // analogue values.
    FinalReplayRec[0] = int32_t(records & 0x7FFFFFFF);
    if (records & 0x80000000u) ReplayAnalogue = 1;
    // Replaces the length InitReplay took from the settings; 1000 records give 996. A demo is left
    // out because one of its records can stand for several ticks; its tick count went to
    // NumReplayPads above.
    if (!gbGameDemo) Director.replay_length = FinalReplayRec[0] - 4;
    JoyAnalogueX = JoyAnalogueY = 0;
    for (int32_t& z : car_data[0].zone_damage) z = 0;
    car_data[0].total_damage = 0;
    PingBufferPos = 0;
}

int InitPadRecording(int arg) {
    // Without player control the argument comes back unchanged and nothing is allocated. Otherwise
    // 0 means no memory and 1 that recording is on.
    if (NoPlayerControl) return arg;
    FreePadState(PadStateRecord);
    PadStateRecord.buffer = new (std::nothrow) uint8_t[kPadWindowBytes];
    if (!PadStateRecord.buffer) return 0;
    PadStateRecord.buffer_len = kPadWindowBytes;
    CopyPadName(PadStateRecord.name, gMissionRecording && MissionPadName[0] ? MissionPadName
                                                                              : "ReplayData\\User\\$TEMP$.PADS");
    if (!gMissionRecording) {
        // Opening with "wb" empties what the last game left. RecordCurrentPadUpdateBuffer appends,
        // so old bytes would otherwise stay in front of the new recording. A failure is only
        // logged, and recording still starts.
        if (FILE* f = static_cast<FILE*>(OpenProfileFile(PadStateRecord.name, "wb")))
            std::fclose(f);
        else
            LogTextF("InitPadRecording: %s cannot be created", PadStateRecord.name);
    } else {
        StartChaseRecording();
    }
    InitRecordingVariables();
    return 1;
}

void InitPadRecording() { InitPadRecording(0); }

void InitRecordingVariables() {
    for (int row = 0; row < kPadRows; ++row) PadSameCount[row] = LastJoyAnalogueX[row] = LastJoyAnalogueY[row] = 0;
    start_frame = game_frame + 1;
    // Only a chase recording restarts this count; in other games a value that OpenPlayerPadStream
    // took from a demo's header survives.
    if (gMissionRecording) NumReplayPads = 0;
    ResetRecordedWaypoints();
    JoyAnalogueX = JoyAnalogueY = 0;
    controller_bits = 32;
    RecordingPads = 1;
    PadRecNumRec = 0;
    PingBufferPos = 0;
    PadStateRecord.buffer_pos = 0;
}

void InitReplayFiles(int level) {
    // MissionName must be set before the call. A path that does not fit is left empty, and
    // InitPadRecording tests MissionPadName for that before using it.
    FormatName(MissionLeaderName, "ReplayData\\Chase\\%s.LEADER", MissionName);
    FormatName(MissionPlayerName, "ReplayData\\Chase\\%s.PLAYER", MissionName);
    FormatName(MissionPadName, "ReplayData\\Chase\\%s.PADS", MissionName);
    FormatName(MissionPingName, "ReplayData\\Chase\\%s.PINGS", MissionName);
    // These need no length check: the longest, KeyFrame with an 11-character number, takes 31
    // characters.
    std::snprintf(rcamname, sizeof rcamname, "ReplayData\\RepCams.%d", level);
    std::snprintf(rkeyname, sizeof rkeyname, "ReplayData\\KeyFrame.%d", level);
    std::snprintf(rposname, sizeof rposname, "ReplayData\\StartPos.%d", level);
}

// Run after InitReplay, this would wipe ReplayInfo and AllowReplayEditing again. It also frees the
// write window, so a recording has to be closed through DeInitPadPlayRec first to keep its last
// records.
void InitReplayGlobals() {
    AllowReplayEditing = 0;
    NoPlayerControl = 0;
    FreePadState(PadStateRecord);
    for (int row = 0; row < kPadRows; ++row) {
        FreePadState(PadStateRead[row]);
        ClearPadRow(row);
    }
    PadRecNumRec = 0;
    NumGhostPads = BestPadCount = 0;
    ClearReplayCameras();
    FreePingBuffer();
    ReplayInfo = REPLAY_INFO{};
    s.best_lap_ghost_start = _CAR_DATA{};
    controller_bits = 32;
    RecordingPads = 0;
    ReplayingPads = 0;
    RecordingCar = 0;
    ReplayAnalogue = 0;   // set by a stream's trailer; it must not steer the next game's replay
}
