// A game of the sample city watched again through the film director, as a player gets there: a
// free drive started by the front end's start function, driven from the keyboard's key map and
// recorded by the game, ended asking for its replay; the game loop then stores the replay in slot 8,
// loads it back from the slot and plays it through the director.
// - In auto-director mode the per-tick state hashes of the replay equal the recorded game's, the
//   director's cameras switch at the auto director's ticks (the first at tick 2, then each waypoint
//   tick 2 + 150 k while 150 ticks of the replay are left), and three director cameras (chase,
//   watching the car, in the car) are drawn on the same replay tick and written as PNGs.
// - Opened with the director's menu (the rewind's exit code), the icons are walked with the arrow
//   keys: the replay stays paused, the auto director plays it, the pause icon stops it again, play
//   resumes it; the hashes still equal the recording's.
// - With a damaged director file the replay still plays, with the default chase camera.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/app.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/shared/car_data.h"
#include "Core/shared/detail_options.h"
#include "Game/replay/director.h"
#include "Game/replay/pad_streams.h"
#include "Game/replay/replay.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/keys.h"
#include "Game/vehicles/sim_state.h"
#include "saves/replays.h"
#include "saves/replays.h"
#include "support/city_frame.h"
#include "support/landscape_png.h"
#include "support/pictures_read.h"
#include "support/sample_city_game.h"
#include "support/test_game_clock.h"
#include "support/test_pictures.h"

TEST_FILE_READS_PICTURES();

namespace {

constexpr int kLiveTicks = 650;           // the recorded game: ticks 0 to 649
constexpr int kFilmedTick = 300;          // the replay tick the three cameras are drawn on
constexpr int kMaxWaits = 20000;          // a run that never ends fails


enum class Phase { kLive, kReplay };

struct Switch {
    int tick, start, type;
};

// What the run saw, and what the test asks of it at each wait.
struct RunRecord {
    int waits = 0;
    int last_frame = -1;
    int end_with = 4;                        // the exit code the live game ends with
    std::map<int, uint64_t> live, replay;    // state hash after each tick, by ticks run
    std::vector<int> replay_modes;           // the director's mode at each replay wait
    std::vector<Switch> switches;            // the current camera changing, in the replay
    std::vector<int> last_starts;            // the camera list's start ticks, last seen
    int replay_length = 0;
    bool filmed = false;
    std::vector<std::string> shots;
    std::function<void()> replay_script;     // the test's own steps at each replay wait
    std::vector<std::string> log;
} run;

Phase CurrentPhase() { return exit_flag == 4 || exit_flag == 5 ? Phase::kReplay : Phase::kLive; }

// A key pressed from a wait stays down for a few waits (a pass may wait more than once), so that
// the next tick's read sees it go down; then it comes up again.
struct KeyPress {
    int code = -1;
    int waits_left = 0;
} g_press;
constexpr int kPressWaits = 6;
void PressKey(int code) {
    g_press = {code, kPressWaits};
    KeyMap[code] = 0x80;
}
void ReleaseKeys() {
    for (uint8_t& k : KeyMap) k = 0;
    g_press = {};
}
// One wait of a pressed key.
void HoldPressedKey() {
    if (g_press.code < 0) return;
    if (--g_press.waits_left <= 0) {
        KeyMap[g_press.code] = 0;
        g_press = {};
    }
}

// The game camera's state, kept while a test draws from cameras of its own and put back after.
struct LiveCamera {
    DIRECTOR_CAMERA record{};
    CAMERA_ANGLE angle{};
    MATRIX matrix{}, inverse{};
    int32_t in_car = 0;
    uint8_t perspective = 0;
    LiveCamera() {
        GetCurrentCamera(&record);
        angle = camera_angle;
        matrix = camera_matrix;
        inverse = inv_camera_matrix;
        in_car = CameraInCar;
        perspective = CamPerspectiveMode;
    }
    ~LiveCamera() {
        SetCurrentCamera(&record);
        camera_angle = angle;
        camera_matrix = matrix;
        inv_camera_matrix = inverse;
        CameraInCar = in_car;
        CamPerspectiveMode = perspective;
    }
};

// The default chase camera behind the player's car (1280 behind, 256 up), as the director makes
// one from the in-car view.
DIRECTOR_CAMERA DefaultChaseCamera() {
    DIRECTOR_CAMERA chase{};
    chase.type = 2;   // asks for the default chase camera behind the car (its heading set)
    MakeChaseCamera(&chase);
    CalculateChaseCameraPosition(&chase);
    return chase;
}

// Three frames running drawn from a director camera.
void DrawFramesFrom(DIRECTOR_CAMERA* camera) {
    SetCurrentCamera(camera);
    for (int frame = 0; frame < 3; ++frame) {
        SetupFrustrum();
        DrawMap(0);
        viewport_reset = 0;
        Game_Draw();
    }
}

// The three director cameras on the car now, each drawn three frames running, the last read back,
// written and checked; then the director's own camera put back.
void FilmThreeCameras() {
    const LiveCamera live;
    const _CAR_DATA& car = car_data[0];
    const float a = float(car.heading & 4095) * 2.0f * 3.14159265f / 4096.0f;
    const float fx = std::sin(a), fz = std::cos(a);

    DIRECTOR_CAMERA chase = DefaultChaseCamera();
    DIRECTOR_CAMERA watch{};
    watch.type = 17;
    watch.holding_position[0] = car.world_pos[0] + int32_t(2600.0f * fx + 900.0f * fz);
    watch.holding_position[1] = -car.world_pos[1] - 450;
    watch.holding_position[2] = car.world_pos[2] + int32_t(2600.0f * fz - 900.0f * fx);
    for (int k = 0; k < 3; ++k) watch.position[k] = watch.holding_position[k];
    DIRECTOR_CAMERA bumper{};
    bumper.type = 8;

    struct Shot {
        const char* name;
        DIRECTOR_CAMERA* camera;
        const char* what;
        bool car_in_view;
    };
    const Shot shots[] = {
        {"director_camera_chase.png", &chase, "a chase camera behind the player's car on the street", true},
        {"director_camera_watch.png", &watch, "a camera ahead of the car beside the road, watching it come", true},
        {"director_camera_bumper.png", &bumper, "the bumper view of the player's car: the street ahead", false},
    };
    for (const Shot& s : shots) {
        DrawFramesFrom(s.camera);
        const SurfaceSnapshot shot;
        ASSERT_TRUE(shot.ok());
        const int orientation = GetGameOrientation();
        const std::vector<uint8_t> rgb = LandscapeRgb(shot, orientation);
        const std::string path = TestPicturePath(s.name);
        EXPECT_TRUE(WriteLandscapePng(path, rgb, std::string("the replay at tick ") + std::to_string(kFilmedTick) +
                                                     " through the film director: " + s.what))
            << path;
        std::vector<ExpectedArea> areas = SkyAndRoadAreas(0.15f, 0.3f);
        if (s.car_in_view) areas.push_back(CarArea(0, kCarBodyMiddle, 0.4f, "the player's car"));
        ExpectCityFrame(rgb, areas, path);
        run.shots.push_back(path);
        std::printf("Director camera frame: %s\n", path.c_str());
    }
}

void Wait(uint32_t microseconds) {
    TestGameClock::Sleep(microseconds);
    if (!gIsIngame) return;
    if (++run.waits > kMaxWaits) {
        wanted_exit_flag = 1;
        quit = 0;
        return;
    }
    gDoLensFlare = 0;   // the sun ahead would wash its flare over the frames
    const Phase phase = CurrentPhase();
    const bool new_tick = game_frame != run.last_frame;
    run.last_frame = game_frame;
    if (phase == Phase::kLive) {
        // The recorded controller script: accelerate from the third tick, brake before the edge of
        // the road map (where the car would sink), a short turn later.
        KeyMap[KeySet[6]] = game_frame >= 3 && game_frame < 300 ? 1 : 0;
        KeyMap[KeySet[7]] = game_frame >= 300 && game_frame < 420 ? 1 : 0;
        KeyMap[KeySet[4]] = game_frame >= 380 && game_frame < 400 ? 1 : 0;
        if (new_tick) run.live[game_frame] = SimStateHash();
        if (game_frame >= kLiveTicks) {
            ReleaseKeys();
            // The game ends asking for its replay (as the director's rewind asks with 5).
            wanted_exit_flag = run.end_with;
            quit = 0;
        }
        return;
    }
    run.replay_length = Director.replay_length;
    run.replay_modes.push_back(Director.mode);
    if (new_tick) run.replay[game_frame] = SimStateHash();
    if (Director.camera_count > 0) {
        run.last_starts.clear();
        for (int i = 0; i < Director.camera_count; ++i) run.last_starts.push_back(Director.camera_list[i]->start_frame);
    }
    const DIRECTOR_CAMERA& current = Director.current_camera;
    if (Director.mode != 0 && (run.switches.empty() || run.switches.back().start != current.start_frame))
        run.switches.push_back({Director.frame, current.start_frame, current.type});
    if (!run.filmed && Director.mode == 11 && Director.frame == kFilmedTick) {
        run.filmed = true;
        FilmThreeCameras();
    }
    if (run.replay_script) run.replay_script();
    // The replay over, the director switched off and the game paused (its pause menu): leave.
    if (Director.mode == 0 && GamePaused) {
        ReleaseKeys();
        wanted_exit_flag = 1;
        quit = 0;
    }
}

// The icon menu over the paused replay, drawn three frames running from a chase camera behind the
// car: the four icons of the main menu (plain orange squares: the sample textures hold no icon
// pictures) along the top, 90 pixels wide every 98, the selected one (auto director, the second)
// framed in white.
void ShootTheMenu() {
    const LiveCamera live;
    DIRECTOR_CAMERA chase = DefaultChaseCamera();
    DrawFramesFrom(&chase);
    const SurfaceSnapshot shot;
    ASSERT_TRUE(shot.ok());
    const int orientation = GetGameOrientation();
    const std::vector<uint8_t> rgb = LandscapeRgb(shot, orientation);
    const std::string path = TestPicturePath("director_menu.png");
    EXPECT_TRUE(WriteLandscapePng(path, rgb,
                                  "the director's icon menu over the paused replay: play, auto director (selected, "
                                  "framed in white), switch camera and exit as orange squares along the top"))
        << path;
    ExpectCityFrame(rgb, SkyAndRoadAreas(0.0f, 0.3f), path);   // the icons cover most of the sky
    auto orange = [](const Rgba& c) { return c.r > 220 && c.g > 110 && c.g < 170 && c.b < 40; };
    for (int column = 0; column < 4; ++column) {
        const int x = 16 + 98 * column + 45, y = 16 + 45;
        EXPECT_TRUE(orange(shot.Landscape(x, y, orientation))) << "icon " << column << ": "
                                                               << ToString(shot.Landscape(x, y, orientation));
    }
    // The frame around the selected icon, and none around the others.
    const Rgba frame = shot.Landscape(16 + 98 - 2, 16 + 45, orientation);
    EXPECT_TRUE(frame.r > 240 && frame.g > 240 && frame.b > 240) << ToString(frame);
    const Rgba no_frame = shot.Landscape(16 - 2, 16 + 45, orientation);
    EXPECT_FALSE(no_frame.r > 240 && no_frame.g > 240 && no_frame.b > 240) << ToString(no_frame);
    std::printf("Director menu frame: %s\n", path.c_str());
}

class SampleCityDirector : public SampleCityGame {
protected:
    void SetUp() override {
        SampleCityGame::SetUp();
        TestGameClock::now = 0;
        SetGameClock(TestGameClock::Read);
        SetGameSleeper(Wait);
        run = RunRecord{};
        for (int i = 0; i < kKeySetBytes; ++i) KeySet[i] = DefaultKeySet[i];
    }
    void TearDown() override {
        SetGameSleeper(nullptr);
        SetGameClock(nullptr);
        ReleaseKeys();
        ShutdownDrawingSystem();   // the game ended in the front end: nothing to exit
    }
    // Every tick the replay ran: its hash is the recorded game's.
    void ExpectTheReplayRepeatsTheGame(int from_tick) {
        ASSERT_GE(run.live.size(), size_t(kLiveTicks - 10));
        int compared = 0;
        for (const auto& [tick, hash] : run.replay) {
            if (tick < from_tick || tick > run.replay_length) continue;
            const auto it = run.live.find(tick);
            ASSERT_NE(it, run.live.end()) << "tick " << tick << " was not recorded";
            ASSERT_EQ(hash, it->second) << "the replay parts from the game after " << tick << " ticks";
            ++compared;
        }
        EXPECT_GE(compared, run.replay_length - from_tick - 5);
        std::printf("Replay through the director: %d ticks equal to the recorded game\n", compared);
    }
    std::string Log() { return ReadTextFile(root.documents("debug.log")); }
};

TEST_F(SampleCityDirector, AWatchedReplayRepeatsTheGameWhileTheAutoDirectorSwitchesCameras) {
    StartGameFromFrontend(0, 0);
    ASSERT_FALSE(run.replay.empty()) << "the replay did not play: " << Log();
    // The replay was stored in slot 8 ("SAVES/REPLAY9.BIN") and played from it as loaded back.
    EXPECT_EQ(Log().find("ERROR: Can't save replay"), std::string::npos);
    EXPECT_EQ(Log().find("ERROR: Can't load replay"), std::string::npos);
    EXPECT_EQ(CheckReplay(8), 1);
    // The recording held every tick and its closing record: replay_length = records - 4.
    EXPECT_EQ(run.replay_length, kLiveTicks + 1 - 4);
    ExpectTheReplayRepeatsTheGame(3);
    EXPECT_EQ(run.replay_modes.front(), 11);   // auto director, no menu

    // The auto director's cameras: at tick 2 (the list was empty), then at each waypoint tick
    // 2 + 150 k while the tick plus 150 stays inside the replay's 647 ticks.
    EXPECT_EQ(run.last_starts, (std::vector<int>{2, 152, 302, 452}));
    std::vector<int> switched_at;
    std::printf("tick  camera start  type\n");
    for (const Switch& s : run.switches) {
        std::printf("%4d  %12d  %4d\n", s.tick, s.start, s.type);
        switched_at.push_back(s.start);
    }
    EXPECT_EQ(switched_at, (std::vector<int>{2, 152, 302, 452}));
    for (const Switch& s : run.switches) {
        if (s.start == 2) continue;
        EXPECT_EQ(s.tick, s.start) << "a camera made at its waypoint tick";
    }

    EXPECT_TRUE(run.filmed);
    EXPECT_EQ(run.shots.size(), 3u);
    EXPECT_EQ(exit_flag, 1);      // left from the pause menu at the end of the replay
    EXPECT_EQ(gIsIngame, 0);      // back in the front end
}

TEST_F(SampleCityDirector, TheDirectorsMenuPausesPlaysAndResumesTheReplay) {
    run.end_with = 5;   // as the director's rewind asks: the replay opens with the menu
    struct MenuRun {
        int step = 0, waits_in_step = 0, frame_at_step = 0;
        std::vector<std::string> seen;
    } menu;
    run.replay_script = [&] {
        HoldPressedKey();
        const int step = menu.step;
        ++menu.waits_in_step;
        auto next = [&](const std::string& what) {
            menu.seen.push_back(what + " at tick " + std::to_string(game_frame) + " mode " + std::to_string(Director.mode) +
                                " item " + std::to_string(Director.menu_item));
            ++menu.step;
            menu.waits_in_step = 0;
            menu.frame_at_step = game_frame;
        };
        switch (step) {
        case 0:   // the menu at the start: ticks 0 and 1 play, then it pauses on item 1
            if (menu.waits_in_step == 2 * kPressWaits) {
                EXPECT_EQ(Director.mode, 12);
                EXPECT_EQ(game_frame, 2);
                EXPECT_EQ(GamePaused, 1);
                EXPECT_EQ(Director.menu_item, 1);
                PressKey(205);   // right: the auto director's icon
                next("paused at the start");
            }
            break;
        case 1:
            if (menu.waits_in_step == 2 * kPressWaits) {
                EXPECT_EQ(Director.menu_item, 2);
                EXPECT_EQ(game_frame, 2);   // still paused
                ShootTheMenu();
                PressKey(28);               // select: auto director
                next("auto director selected");
            }
            break;
        case 2:   // playing: the ticks advance
            if (game_frame >= 120) {
                EXPECT_EQ(Director.mode, 3);
                EXPECT_EQ(Director.menu, DirectorPauseMenu);
                EXPECT_EQ(Director.menu_item, 27);
                PressKey(57);   // select (space): the pause icon
                next("pause pressed");
            }
            break;
        case 3:   // paused again, with the auto director's icon selected
            if (menu.waits_in_step == 2 * kPressWaits) {
                EXPECT_EQ(Director.mode, 12);
                EXPECT_EQ(Director.menu_item, 2);
                EXPECT_LE(game_frame, menu.frame_at_step + 2);
                EXPECT_EQ(GamePaused, 1);
                PressKey(203);   // left: the play icon
                next("paused after playing");
            }
            break;
        case 4:
            if (menu.waits_in_step == 2 * kPressWaits) {
                EXPECT_EQ(Director.menu_item, 1);
                PressKey(28);   // select: play the camera list
                next("play selected");
            }
            break;
        case 5:
            if (game_frame >= menu.frame_at_step + 60) {
                EXPECT_EQ(Director.mode, 4);
                EXPECT_EQ(GamePaused, 0);
                next("playing the camera list");
            }
            break;
        case 6:   // at the end of the replay the menu comes back with exit selected
            if (Director.mode == 12 && game_frame >= Director.replay_length) {
                EXPECT_EQ(Director.menu_item, 8);
                PressKey(28);   // select: leave the director; the game's pause menu opens
                next("exit at the end");
            }
            break;
        default: break;
        }
    };
    StartGameFromFrontend(0, 0);
    std::string seen;
    for (const std::string& s : menu.seen) seen += s + "\n";
    EXPECT_EQ(menu.step, 7) << seen << Log();
    ExpectTheReplayRepeatsTheGame(3);
    // The menu at the start (mode 1) played ticks 0 and 1 and paused (mode 12) before the first wait.
    EXPECT_EQ(run.replay_modes.front(), 12);
}

}  // namespace

// The slot store is wrapped (the linker routes the game's calls of UpdateSavedReplay here): on
// request it damages the director file the game left before the replay is stored in its slot, so
// that the replay starts from a damaged file.
namespace {
bool g_damage_director_file = false;
}
extern "C" int __real__Z17UpdateSavedReplayi(int slot);
extern "C" int __wrap__Z17UpdateSavedReplayi(int slot) {
    if (g_damage_director_file) {
        const std::vector<uint8_t> damaged = {'Z', 'R', 'L', 'P', 40, 0, 0, 0, 1, 0, 0, 0,
                                              'W', 'Y', 'P', 'T', 28, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0};
        FILE* f = static_cast<FILE*>(OpenProfileFile("ReplayData\\User\\$TEMP$.CAMS", "wb"));
        if (f) {
            std::fwrite(damaged.data(), 1, damaged.size(), f);
            std::fclose(f);
        }
    }
    return __real__Z17UpdateSavedReplayi(slot);
}

namespace {
TEST_F(SampleCityDirector, WithADamagedDirectorFileTheReplayPlaysWithTheDefaultCamera) {
    g_damage_director_file = true;
    StartGameFromFrontend(0, 0);
    g_damage_director_file = false;
    ASSERT_FALSE(run.replay.empty()) << Log();
    EXPECT_NE(Log().find("Director file refused"), std::string::npos) << Log();
    ExpectTheReplayRepeatsTheGame(3);
    // No waypoints: the auto director makes no camera; the default chase camera starts at tick 0.
    EXPECT_EQ(run.last_starts, (std::vector<int>{0}));
    ASSERT_FALSE(run.switches.empty());
    EXPECT_EQ(run.switches.front().start, 0);
    EXPECT_EQ(run.switches.front().type, 0);
    EXPECT_EQ(run.switches.size(), 1u);
}
}  // namespace
