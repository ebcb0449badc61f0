// The mission ladder's runner (mission_ladder_run.h).
#include "Game/shell/mission_ladder_run.h"

#include <cstdarg>

#include "Core/runtime/app.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/mission_record.h"
#include "Core/shared/score_record.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/missions/mission_ladder.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/loadingbar.h"
#include "Game/sound/game_sound.h"
#include "SoundEngine/CSoundManager.h"
#include "menus/CGUIStateMachine.h"
#include "menus/CSwfMenuManager.h"
#include "menus/front_end.h"
#include "menus/menu_keys.h"
#include "saves/game_data.h"
#include "saves/options.h"

namespace {

constexpr int kGameTypeMission = 9;
constexpr int kGuiRoomView = 1, kGuiReload = 4;
constexpr int kLevelInterview = 4;

// The format attribute lets the compiler check the arguments against the format string. Nothing is
// formatted while the script's log key is off.
__attribute__((format(printf, 1, 2))) void Log(const char* fmt, ...) {
    if (!gDebugLogKeyMladderScript) return;
    va_list args;
    va_start(args, fmt);
    LogTextV(fmt, args);
    va_end(args);
}

// The game's record of where the story stands, as a room or a mission leaves it.
void FillGameData(int position) {
    game_data.car_type = gStoredPlayerCarType;
    game_data.cities_open = gNumCitiesOpen;
    // The position is an index and not an address, so it keeps its meaning when the ladder is
    // compiled at another place in memory.
    game_data.ladder_position = position;
    game_data.trigger_bits = int32_t(mladder.trigger_mask);
    game_data.city = mladder.city;
}

void ShowLoadingBar() {
    StartLoadingBarNormal(1);
    UpdateLoadingBar();
}

bool Failed() { return mission.objective == 0xFF0; }

// The room: the hub shows its options until the player chooses; false when the run ends.
bool RunRoom(LADDER_COMMAND& room, int position) {
    // With the mission cheat on, rooms are not shown: the run ends here with the cursor still on
    // the room.
    if (gbUseMissionCheat == 1) return false;
    // Must come before the data is sent to the room, which would otherwise get the values of an
    // earlier step.
    FillGameData(position);
    GameLevel = mladder.city;
    CGUIStateMachine_SetGuiState(kGuiReload);
    const int index = room.param >= 0 && room.param < kMaxLadderRooms ? room.param : 0;
    // mladder.rooms is one flat array with kRoomOptions entries per room, so room 2 starts at
    // entry 2 * kRoomOptions. The index is limited above because this step has no check of its
    // own.
    ROOM_CHUNK* options = mladder.rooms + index * kRoomOptions;
    CGUIStateMachine_SendGameDataToRoom(game_data, options);
    CGUIStateMachine_SetGuiState(kGuiRoomView);
    game_data.checkpoint_mark = 0;
    CGUIStateMachine_DoRoomAutosave();
    for (;;) {
        if (g_bAppExit) {
            // The flag tells the code above the runner that this is an exit and not a finished
            // story.
            exit_flag = 1;
            return false;
        }
        HandleWinMessages();
        // While interrupted, the loop only handles window messages and repeats this test; no frame
        // is drawn and no choice is read.
        if (UpdateInterruptState(0)) continue;
        StartOfFrame();
        CSwfMenuManager_Update();
        CSwfMenuManager_Render();
        OpenAl_UpdateDriver(int(timeGetTime()));
        EndOfFrame();
        // Runs once for each drawn frame, before the choice is read; an interrupted pass skips it
        // together with the drawing.
        MenuKeys_EndOfFrame();
        const int choice = CGUIStateMachine_GetDataFromRoom();
        if (choice == -2) {
            // -2 abandons the story. The null cursor makes a later call of the runner return at
            // once.
            mladder.current = nullptr;
            return false;
        }
        if (choice < 0 || choice >= kRoomOptions) {
            WaitForNextTick();
            continue;
        }
        CloseFrontendScreen();
        ShowLoadingBar();
        mladder.current = options[choice].command;
        // False for an option with no command behind it, which ends the run just as leaving the
        // room does.
        return mladder.current != nullptr;
    }
}

}  // namespace

// Executes the compiled ladder one command per pass, starting wherever mladder.current stands, so
// a restored cursor resumes the story there. Quitting, a failed QUITONFAIL, END and an unknown
// command all return to the caller.
void RunMissionLadder() {
    for (;;) {
        if (g_bAppExit) return;
        if (UpdateInterruptState(0)) {
            HandleWinMessages();
            continue;
        }
        LADDER_COMMAND* c = mladder.current;
        // A cursor outside the compiled ladder (a damaged saved position) ends the run.
        if (!c || !mladder.commands || c < mladder.commands || c >= mladder.commands + NumLadderCommands()) {
            if (c) LogTextF("MissionLadder: the cursor is outside the ladder; the story stops");
            mladder.current = nullptr;
            return;
        }
        // Pointer subtraction gives the command's index, the form in which FillGameData records
        // the position.
        const int position = int(c - mladder.commands);
        switch (c->op) {
            case kLadderSetCity:
                mladder.city = c->param;
                // Saves the options only when a new city opens: city 1 with one city open raises
                // the count to 2, and reaching it again leaves the count alone.
                if (c->param >= gNumCitiesOpen) {
                    gNumCitiesOpen = c->param + 1;
                    UpdateSavedOptions();
                }
                mladder.current = c->next;
                CGUIStateMachine_SendCurrentChapterToRoom(0);
                break;
            case kLadderRoom:
                if (!RunRoom(*c, position)) return;
                break;
            case kLadderMission:
                // Recorded before the game starts, so the stored position is that of this mission
                // and not of the command after it.
                FillGameData(position);
                GameLevel = mladder.city;
                global_score.type = kGameTypeMission;
                GameMode = c->param;
                StartGame(0);
                // Tested before the cursor moves, so a quit leaves the story at this mission.
                if (exit_flag == 1) return;
                mladder.current = c->next;
                break;
            case kLadderRender:
                PlayRender(c->param, -1);
                mladder.current = c->next;
                break;
            case kLadderTrigger:
                if (c->param >= 0 && c->param < 32) mladder.trigger_mask |= 1u << c->param;
                mladder.current = c->next;
                break;
            case kLadderIf: {
                // The range test comes first because it guards the shift; a bit outside 0 to 31
                // counts as not set and takes the alternative.
                const bool set = c->param >= 0 && c->param < 32 && (mladder.trigger_mask & (1u << c->param));
                mladder.current = set ? c->next : c->alt;
                break;
            }
            case kLadderIfOk:
                mladder.current = Failed() ? c->alt : c->next;
                break;
            case kLadderJump:
                mladder.current = c->next;
                break;
            case kLadderQuitOnFail:
                // Returns without advancing, so the cursor still points at this command after a
                // failure.
                if (Failed()) return;
                mladder.current = c->next;
                break;
            case kLadderInterview:
                if (gSkipInterview) {
                    Log("MissionLadder: skip interview, OBJECTIVE_MISSION_COMPLETE");
                    // Differs from the value Failed tests for, so a following IFOK or QUITONFAIL
                    // goes on as after a success.
                    mission.objective = 0x8000;
                } else {
                    gDoTraining = 0;
                    GameMode = 0;
                    gDoInterview = 1;
                    gDoLightFlare = 1;
                    gNight = 1;
                    GameLevel = kLevelInterview;
                    CloseFrontendScreen();
                    ShowLoadingBar();
                    StartGame(0);
                    // Both a finished and an abandoned interview pass through these resets; moving
                    // the exit test above them would leave night and interview mode switched on.
                    gNight = 0;
                    GameMode = 0;
                    GameLevel = 0;
                    gDoInterview = 0;
                    gDoLightFlare = 0;
                    LoadSavedOptions();
                    if (exit_flag == 1) return;
                }
                mladder.current = c->next;
                break;
            case kLadderEnd:
                gUserCheatsEnabled = 1;
                UpdateSavedOptions();
                exit_flag = 1;
                mladder.current = c->next;
                return;
            // Also reached by the closing end-of-file command, which is how a ladder without END
            // stops.
            default:
                return;
        }
    }
}
