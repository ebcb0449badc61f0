// The wiring of the game: after the program's start-up every hook record of every layer is
// installed and no slot of any of them is empty; an installer reports each slot it is handed empty.
// The start-up runs in a copy of this test program in a directory of its own (the program's data
// root is the directory of its executable), which runs the child test below and quits from its
// front end's first tick.
#include "Game/shell/game_wiring.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/shared/car_data.h"
#include "Game/hud/touch_state.h"
#include "Game/replay/camera_control.h"
#include "Game/replay/pad_streams.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/startup.h"
#include "Game/vehicles/car_pad.h"
#include "flash_ui/swf/glyph_provider.h"
#include "platform/hook_records.h"
#include "saves/profiles.h"
#include "support/temp_root.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kChildVariable = "GAME_WIRING_STARTUP_CHILD";

// Every hook record of the game, by the layer whose module keeps it (bottom to top). A record
// added to the game must be added here, so that its slots are checked.
const std::set<std::string> kRecords = {
    "DESKTOP_KEY_HOOKS", "CINEMA_HOOKS",                                      // platform
    "LOAD_PROGRESS_HOOKS", "STRING_HOOKS",                                    // runtime
    "SOUND_ENGINE_HOOKS",                                                     // soundengine
    "GLES_TEXTURE_HOOKS", "GLES_QUAD_HOOKS",                                  // device
    "LAMP_HOOKS",                                                             // engine
    "PEDESTRIAN_HOOKS", "SMASHABLE_HOOKS", "WORLD_CAR_HOOKS",                 // world
    "EFFECTS_DRAW_HOOKS", "LEVEL_HOOKS", "MAP_STREAM_HOOKS", "WEATHER_HOOKS",
    "CUT_SCENE_DRAW_HOOKS", "CUT_SCENE_HOOKS", "SIMULATION_SOUND_HOOKS",      // simulation
    "CAR_LIGHT_HOOKS", "MISSION_HOOKS", "MISSION_DRAW_HOOKS", "CAMERA_HOOKS",
    "PAD_STREAM_HOOKS", "DEMO_HOOKS", "DIRECTOR_HOOKS", "OCCUPANCY_GRID_HOOKS", "CAR_PAD_HOOKS",
    "LOADING_SCREEN_HOOKS",                                                   // renderers
    "GAME_SOUND_HOOKS",                                                       // sound
};

std::set<std::string> InstalledRecords() {
    std::set<std::string> names;
    for (const HOOK_RECORD_INFO& r : HookRecords()) names.insert(r.name);
    return names;
}

std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& s : items) text += s + "\n";
    return text;
}

// What the child saw at its front end's first tick: the start-up is over, the front end runs.
struct AtFirstTick {
    bool seen = false;
    std::set<std::string> records;
    std::vector<std::string> empty_slots;
} first_tick;

void QuitAtFirstTick(uint32_t) {
    if (!first_tick.seen) {
        first_tick.seen = true;
        first_tick.records = InstalledRecords();
        first_tick.empty_slots = EmptyHookSlots();
    }
    g_bAppExit = 1;
}

// Runs `program` with `args` and the child variable set; its exit status, or -1.
int RunChild(const std::string& program, const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv(kChildVariable, "1", 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The program's start-up, as the game runs it, in the copy: then the records as they stand.
TEST(GameWiringAtStartUp, EveryRecordIsInstalledAndNoSlotIsEmpty) {
    if (!std::getenv(kChildVariable)) GTEST_SKIP() << "runs in the copy started by GameWiring.StartUp...";
    ResetHookRecords();
    SetGameSleeper(QuitAtFirstTick);
    char name[] = "game";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(ProgramMain(1, argv), 0);
    ASSERT_TRUE(first_tick.seen) << "the front end never ran";
    EXPECT_EQ(first_tick.records, kRecords);
    EXPECT_TRUE(first_tick.empty_slots.empty()) << Joined(first_tick.empty_slots);
}

TEST(GameWiring, StartUpInstallsEveryHookRecordWithNoSlotEmpty) {
    char pattern[] = "/tmp/game_wiring_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const fs::path copy = dir / "game_wiring_test";
    fs::copy_file("/proc/self/exe", copy);
    fs::permissions(copy, fs::perms::owner_all);
    const int status = RunChild(copy.string(), {"--gtest_filter=GameWiringAtStartUp.*", "--gtest_brief=1"});
    const std::string log = ReadTextFile((dir / "Documents" / "debug.log").string());
    fs::remove_all(dir);
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("Start-up: front end"), std::string::npos) << log;
    EXPECT_EQ(log.find("Hook record"), std::string::npos) << log;   // no installer reported an empty slot
}

// An installer names each slot it is handed empty, in the log and in the wiring check; the wiring
// fills it again.
TEST(GameWiring, AnInstallerReportsEachEmptySlot) {
    TempDataRoot root;
    WireGame();
    ASSERT_TRUE(EmptyHookSlots().empty()) << Joined(EmptyHookSlots());
    SetCameraHooks({nullptr, nullptr});
    const std::vector<std::string> empty = EmptyHookSlots();
    EXPECT_EQ(empty, (std::vector<std::string>{"CAMERA_HOOKS.read_keys", "CAMERA_HOOKS.mission_file_name"}));
    EXPECT_NE(ReadTextFile(root.documents("debug.log")).find("Hook record CAMERA_HOOKS: slot read_keys is empty"),
              std::string::npos);
    WireGame();
    EXPECT_TRUE(EmptyHookSlots().empty()) << Joined(EmptyHookSlots());
    EXPECT_EQ(InstalledRecords(), kRecords);
}

// The wiring hands the Flash kit the menus' font-file lookup: a menu font is the TrueType file of
// its name at the data root (the English pack keeps the name).
TEST(GameWiring, TheMenuTextFindsItsFontFilesAtTheDataRoot) {
    TempDataRoot root;
    std::snprintf(gAppPath, sizeof gAppPath, "%s", root.path().c_str());
    gameswf::register_fontfile_callback(nullptr);
    std::string path;
    EXPECT_FALSE(gameswf::get_fontfile("Komatuna", path, false, false));
    WireGame();
    ASSERT_TRUE(gameswf::get_fontfile("Komatuna", path, false, false));
    EXPECT_EQ(path, root.path() + "Komatuna.ttf");
}

// Through the wiring the replay code's working files are the current profile's: each lands in its
// own profile's folder, and two profiles' files of the same name never overwrite each other.
TEST(GameWiring, EachProfilesReplayFilesLandInItsOwnFolder) {
    TempDataRoot root;
    WireGame();
    CProfileManager& profiles = CProfileManager::GetInstance();
    profiles.Reset();
    for (const char* name : {"Ann", "Bob"}) {
        _USER_PROFILE p{};
        std::snprintf(p.name, sizeof p.name, "%s", name);
        ASSERT_EQ(profiles.addUser(&p), 1) << name;
    }
    auto write = [](const char* file, char letter) {
        FILE* f = static_cast<FILE*>(OpenProfileFile(file, "wb"));
        ASSERT_NE(f, nullptr) << file;
        std::fputc(letter, f);
        std::fclose(f);
    };
    auto read = [](const char* file) {
        FILE* f = static_cast<FILE*>(OpenProfileFile(file, "rb"));
        if (!f) return -1;
        const int c = std::fgetc(f);
        std::fclose(f);
        return c;
    };
    const char* const files[] = {"ReplayData\\User\\$TEMP$.PADS", "ReplayData\\User\\$TEMP$.CFG"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        ASSERT_EQ(profiles.setCurrentProfile(1), 1);
        write(file, 'A');
        ASSERT_EQ(profiles.setCurrentProfile(2), 1);
        EXPECT_EQ(read(file), -1) << "Bob has no such file yet";
        write(file, 'B');
        ASSERT_EQ(profiles.setCurrentProfile(1), 1);
        EXPECT_EQ(read(file), 'A');
        ASSERT_EQ(profiles.setCurrentProfile(2), 1);
        EXPECT_EQ(read(file), 'B');
    }
    // On disk: each under its profile's id (the mapped names drop the '$').
    for (int n : {1, 2}) {
        _USER_PROFILE p{};
        ASSERT_EQ(profiles.getUserProfile(n, &p), 1);
        std::string doc = std::string("users_") + p.id + "_replaydata_user_temp.pads";
        for (char& c : doc) c = char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(fs::exists(root.documents(doc))) << doc;
    }
    EXPECT_FALSE(fs::exists(root.documents("replaydata_user_temp.pads")));
    profiles.Reset();
}

// Through the wiring the pad step reads the control scheme of the current touch state, which a
// live touch command 16 switches: before a scheme is applied (0) the player's hand brake stays on
// once pulled; in the D-pad, joystick and tilt schemes it lets go with its bit.
TEST(GameWiring, ThePadStepReadsTheTouchControlsScheme) {
    TempDataRoot root;
    WireGame();
    TouchState_ResetModule();
    TouchState_Init();
    const struct {
        int apply;   // -1: none applied yet
        int32_t after_release;
    } cases[] = {{-1, 1}, {5, 0}, {1, 0}, {3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.apply);
        if (c.apply >= 0) {
            const TouchCommand choose{TouchCommandSwitchControlScheme, int16_t(c.apply), 0, 0};
            AcceptTouchCommand(&choose, 0);
        }
        ProcessCarPad(0, kPadHandBrake, 0);
        ASSERT_EQ(car_data[0].hand_brake, 1);
        ProcessCarPad(0, 0, 0);
        EXPECT_EQ(car_data[0].hand_brake, c.after_release);
        car_data[0].hand_brake = 0;
    }
    TouchState_ResetModule();
}

}  // namespace
