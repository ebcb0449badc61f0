// The checkpoint test's game: one process of the game on the sample city data in DATA_ROOT,
// headless, playing mission 17 (which takes a checkpoint at each checkpoint command of its script)
// from the front end's start function with the accelerate key held from the third tick, its end
// taken as the end-of-game menu's "continue" takes it. "whole" plays it from its start; "resume"
// first arms the checkpoint, as the pause menu's checkpoint choice or loading a marked slot does, so
// the game starts from the checkpoint a previous process left. Reports on its standard output,
// one line each: "first TICK X Z" (the first tick the game shows and the player's car there),
// "checkpoint TICK" (each checkpoint taken), "notice FRAMES" (the frames the last checkpoint's
// notice was drawn), "won TICK X Z", "exit FLAG", "ticks N" (ticks the game ran) and "camera
// CHOICE VIEW" (the camera choice and view of the first tick shown). The player's stored camera
// choice is "in the car" for the whole game and "follow" for the resumed one, as when it was
// changed between the two.
//
//   checkpoint_resume_helper DATA_ROOT whole|resume
#include <cstdio>
#include <cstring>
#include <string>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/app.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/shared/car_data.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/mission_record.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/missions/mission_script.h"
#include "Game/replay/camera_control.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_init.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/game_wiring.h"
#include "Game/shell/keys.h"
#include "Game/world/chairs.h"
#include "saves/checkpoints.h"
#include "saves/options.h"
#include "support/gl_fixture.h"
#include "support/test_game_clock.h"

namespace {

constexpr int kMission = 17;
constexpr int kChoiceFollow = 1, kChoiceInCar = 3;   // the in-game options screen's camera choices

struct Run {
    int last_frame = -1;
    bool first_seen = false;
    int won_at = -1, won_x = 0, won_z = 0;
    int ticks = 0;
    int notice_frames = 0;   // drawn frames of the last checkpoint's notice
    int last_notice = 0;
    bool ended = false;
} run;

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The game waits for its next tick: the test's clock moves on and the game is looked at.
void Wait(uint32_t microseconds) {
    TestGameClock::Sleep(microseconds);
    const int notice = CCheckpointManager::GetInstance().m_noticeFrames;
    if (notice == kCheckpointNoticeFrames && run.last_notice != kCheckpointNoticeFrames) {
        Say("checkpoint " + std::to_string(game_frame));
        run.notice_frames = 0;
    } else if (notice < run.last_notice) {
        ++run.notice_frames;
    }
    run.last_notice = notice;
    if (!gIsIngame || game_frame == run.last_frame) return;   // the game's own frames only
    run.last_frame = game_frame;
    ++run.ticks;
    if (!run.first_seen) {
        run.first_seen = true;
        Say("first " + std::to_string(game_frame) + " " + std::to_string(car_data[0].world_pos[0]) + " " +
            std::to_string(car_data[0].world_pos[2]));
        Say("camera " + std::to_string(icameraNmb) + " " + std::to_string(cameraview));
    }
    KeyMap[KeySet[6]] = game_frame >= 3 ? 1 : 0;   // the accelerate key
    gDoLensFlare = 0;
    if (run.won_at < 0 && mission.objective == kObjectiveCompleted) {
        run.won_at = game_frame;
        run.won_x = car_data[0].world_pos[0];
        run.won_z = car_data[0].world_pos[2];
        Say("won " + std::to_string(game_frame) + " " + std::to_string(run.won_x) + " " + std::to_string(run.won_z));
    }
    // The end-of-game menu would open now; its "continue" ends the game as completed.
    if (run.won_at >= 0 && mission.end_ticks <= 3 && !run.ended) {
        run.ended = true;
        wanted_exit_flag = 2;
        quit = 0;
    }
    if (run.ticks > 3000) quit = 0;   // a game that never ends is reported by its missing lines
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[2], "whole") != 0 && std::strcmp(argv[2], "resume") != 0)) {
        std::fprintf(stderr, "usage: checkpoint_resume_helper DATA_ROOT whole|resume\n");
        return 2;
    }
    std::string why;
    if (!SetFSRootPath(argv[1]) || !PrepareUserDataDirectory(&why)) {
        std::fprintf(stderr, "checkpoint_resume_helper: cannot start (%s)\n", why.c_str());
        return 2;
    }
    SetLogConsole(LogConsole::kOff);
    WireGame();   // as start-up does
    ResetGameInitState();
    ResetFrontendState();
    ResetGameLoop();
    display_width = 480;
    display_height = 320;
    HeadlessGlesScreen screen{false};
    if (InitDrawingSystem(0, 1, 0) != 1) return 2;
    InitialiseChairs();   // as the program's start-up does
    GameLevel = 0;
    exit_flag = 0;
    gDoMotelRoom = 0;
    SetGameClock(TestGameClock::Read);
    SetGameSleeper(Wait);
    for (int i = 0; i < kKeySetBytes; ++i) KeySet[i] = DefaultKeySet[i];
    const bool resume = std::strcmp(argv[2], "resume") == 0;
    // The player's camera choice, in the options record as the in-game options screen leaves it
    // (the game writes the record, as the program started from its front end does).
    gDoFrontend = 1;
    SetDefaultOptions();
    icameraNmb = resume ? kChoiceFollow : kChoiceInCar;
    cameraview = CARcameraview = resume ? kViewFollow : kViewInCar;
    UpdateSavedOptions();
    if (resume) CCheckpointManager_enableCheckpointNextRestart();
    StartDrivingGameFromFrontend(kMission, 9);
    WaitForCheckpointWrites();
    Say("notice " + std::to_string(run.notice_frames));
    Say("exit " + std::to_string(exit_flag));
    Say("ticks " + std::to_string(run.ticks));
    SetGameSleeper(nullptr);
    SetGameClock(nullptr);
    ShutdownDrawingSystem();
    return 0;
}
