// The mission ladder's compiler and runner (mission_ladder.h).
#include "Game/shell/mission_ladder.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Core/FileSystem/FileSystem.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/missions/mission_record.h"
#include "Game/shell/app.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_clock.h"
#include "Game/shell/game_flags.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/loadingbar.h"
#include "Game/shell/log.h"
#include "Game/sound/game_sound.h"
#include "SoundEngine/CSoundManager.h"
#include "Game/world/daylight.h"
#include "menus/CSwfMenuManager.h"
#include "menus/front_end.h"
#include "saves/detail_options.h"
#include "saves/game_data.h"
#include "saves/options.h"

// The compiled ladder and the story's position in it. Its pointers lead into this file's static
// `s`, and `commands` stays null unless a compilation succeeded.
MLADDER mladder = {};
// Non-zero makes the runner mark the interview as complete instead of playing it.
int32_t gSkipInterview = 0;

namespace {

constexpr int kLineChars = 127;
constexpr int kGameTypeMission = 9;
constexpr int kGuiRoomView = 1, kGuiReload = 4;
constexpr int kLevelInterview = 4;

// One open ROOM or IF block. A room sets `room`; an IF sets `if_command`, which gives way to
// `else_command` at its ELSE. These fields tell the closing keywords what they are closing.
struct Level {
    int if_command = -1;        // the open IF or IFOK of this level
    int else_command = -1;      // the ELSE of that IF once one came
    int room = -1;              // the open room of this level
    int options = 0;            // options of that room so far
    int last_commanded = -1;    // its last option whose commands are in the ladder
    // Each -1 has to be written out: an entry left off the list would become 0, which is a valid
    // command index.
    int option_end[kRoomOptions] = {-1, -1, -1, -1};   // the last command of each option's commands
};

// Commands link to each other by address inside this object, so a compiled ladder cannot be copied
// or moved elsewhere without relinking it.
struct LadderState {
    LADDER_COMMAND commands[kMaxLadderCommands] = {};
    ROOM_CHUNK rooms[kMaxLadderRooms][kRoomOptions] = {};
    int num_commands = 0;
    int num_rooms = 0;
    int depth = 0;
    Level levels[kLadderNesting];
    int line = 0;
} s;

__attribute__((format(printf, 1, 2))) void Log(const char* fmt, ...) {
    if (!gDebugLogKeyMladderScript) return;
    va_list args;
    va_start(args, fmt);
    LogTextV(fmt, args);
    va_end(args);
}

// A compile error with the file and line; always logged. False.
bool Fail(const char* what) {
    // Returns false so that a compile step can report and give up in one statement. For errors
    // found after reading, the line number is that of the last line read.
    LogTextF("%s (%s line %d)", what, kLadderFile, s.line);
    return false;
}

// A trigger bit outside the mask's 32 bits compiles (TRIGGER sets nothing, IF takes its alt), but
// is most likely a slip in the file: said with the file and line.
void WarnBit(long bit) {
    if (bit >= 0 && bit < 32) return;
    LogTextF("MLADDER: Trigger bit %ld is outside 0 to 31: TRIGGER sets nothing and IF is never true (%s line %d)", bit,
             kLadderFile, s.line);
}

bool Same(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (toupper(uint8_t(*a)) != toupper(uint8_t(*b))) return false;
    // True only when both strings ended together, so "IF" does not match "IFOK". The casts above
    // keep characters over 127 from reaching toupper as negative values.
    return *a == *b;
}

// Appends {op, param} whose next and alt are the slot after it; its index, or -1 when the ladder
// has no room left for it and the closing command.
int Append(int32_t op, int32_t param) {
    // The last slot is held back for the end-of-file command. This also means the slot after any
    // appended command exists, so the links below stay inside the array.
    if (s.num_commands >= kMaxLadderCommands - 1) return -1;
    const int i = s.num_commands++;
    s.commands[i] = {op, param, &s.commands[i + 1], &s.commands[i + 1]};
    return i;
}
LADDER_COMMAND* Slot(int i) { return &s.commands[i]; }

bool AppendOrFail(int32_t op, int32_t param) { return Append(op, param) >= 0 || Fail("MLADDER: Ladder too big"); }

// The room open at the innermost level, or null.
Level* OpenRoom() {
    if (s.depth == 0) return nullptr;
    // Only the innermost level counts: inside an IF nested in a room the result is null, so a
    // MISSION there is a plain command and not a new option.
    Level& l = s.levels[s.depth - 1];
    return l.room >= 0 ? &l : nullptr;
}

// Adds an option to the innermost room. `command` is the index of its first command, or -1 for an
// option without commands, and `outside` is the error text used when no room is open.
bool AddOption(uint16_t flags, int32_t number, int command, const char* outside) {
    Level* room = OpenRoom();
    if (!room) return Fail(outside);
    if (room->options >= kRoomOptions) return Fail("MLADDER: Too many options in ROOM");
    s.rooms[room->room][room->options] = {flags, uint16_t(number), command >= 0 ? Slot(command) : nullptr};
    if (command >= 0) {
        // A new commanded option ends the previous one. With options starting at commands 5 and 7,
        // the first one's last command is 6; ENDROOM later redirects that command past the room.
        if (room->last_commanded >= 0) room->option_end[room->last_commanded] = command - 1;
        room->last_commanded = room->options;
    }
    ++room->options;
    return true;
}

bool OpenLevel() {
    if (s.depth >= kLadderNesting) return Fail("MLADDER: Ladder too big");
    s.levels[s.depth] = Level{};
    ++s.depth;
    return true;
}

// One line: false on an error (logged).
bool CompileLine(char* line) {
    char keyword[kLineChars + 1], word[kLineChars + 1];
    // A blank line compiles to nothing. Since GetNextWord removes what it returns, the next call
    // yields the parameter.
    if (GetNextWord(line, keyword)) return true;
    const bool has_word = GetNextWord(line, word) == 0;
    char* end = nullptr;
    const long number = has_word ? std::strtol(word, &end, 10) : 0;
    // strtol moves `end` only if it read digits, so "abc" counts as a missing number while "12abc"
    // is taken as 12.
    const bool has_number = has_word && end != word;
    const int32_t n = int32_t(number);
    auto needs = [&](const char* missing) { return has_number || Fail(missing); };

    if (Same(keyword, "SETCITY")) {
        if (!has_word) return Fail("MLADDER: Missing parameter");
        // The position in this list is the city number stored in the command: "[LA]" gives 2.
        static const char* const kCities[4] = {"[MIAMI]", "[SF]", "[LA]", "[NY]"};
        for (int c = 0; c < 4; ++c)
            if (Same(word, kCities[c])) return AppendOrFail(kLadderSetCity, c);
        return Fail("MLADDER: Unknown CITY");
    }
    if (Same(keyword, "ROOM")) {
        if (s.num_rooms >= kMaxLadderRooms) return Fail("MLADDER: Too many rooms");
        const int room = s.num_rooms;
        const int i = Append(kLadderRoom, room);
        if (i < 0) return Fail("MLADDER: Ladder too big");
        if (!OpenLevel()) return false;
        ++s.num_rooms;
        // Options the file doesn't fill keep flag 1 and no command; MISSION, JOKE and CARSELECT
        // store 2, 4 and 8.
        for (ROOM_CHUNK& option : s.rooms[room]) option = {1, 0, nullptr};
        // The room links to itself instead of falling into the first option's commands. RunRoom
        // moves the cursor according to the player's choice.
        s.commands[i].next = s.commands[i].alt = Slot(i);
        s.levels[s.depth - 1].room = room;
        return true;
    }
    if (Same(keyword, "ENDROOM")) {
        if (s.depth == 0 || s.levels[s.depth - 1].room < 0) return Fail("MLADDER: Unmatched ENDROOM");
        // Popped first, but the entry remains readable in the array until it is cleared below.
        Level& room = s.levels[--s.depth];
        // Joins the ends of the options behind the room. With the room at 4, one option at 5 to 6
        // and another at 7, commands 6 and 7 both lead to 8, so choosing the first option does not
        // run on into the second.
        if (room.last_commanded >= 0) room.option_end[room.last_commanded] = s.num_commands - 1;
        for (int end : room.option_end)
            if (end >= 0) s.commands[end].next = s.commands[end].alt = Slot(s.num_commands);
        room = Level{};
        return true;
    }
    if (Same(keyword, "INTERVIEW")) return AppendOrFail(kLadderInterview, 0);
    if (Same(keyword, "MISSION")) {
        if (!needs("MLADDER: Missing MISSION parameter")) return false;
        // The option is given the index that the append below is about to use, so nothing may be
        // appended in between. Outside a room MISSION is just a command.
        if (OpenRoom() && !AddOption(2, n, s.num_commands, "")) return false;
        return AppendOrFail(kLadderMission, n);
    }
    // Produces the same command as MISSION but opens no option, so inside a room it continues the
    // option already started.
    if (Same(keyword, "SUBMISSION")) return needs("MLADDER: Missing SUBMISSION parameter") && AppendOrFail(kLadderMission, n);
    if (Same(keyword, "JOKE") || Same(keyword, "CARSELECT")) {
        const bool joke = Same(keyword, "JOKE");
        if (!OpenRoom()) return Fail(joke ? "MLADDER: JOKE used outside ROOM" : "MLADDER: CARSELECT used outside ROOM");
        if (OpenRoom()->options >= kRoomOptions) return Fail("MLADDER: Too many options in ROOM");
        if (!needs(joke ? "MLADDER: Missing JOKE parameter" : "MLADDER: Missing CARSELECT parameter")) return false;
        // These options have no commands of their own, hence -1.
        return AddOption(joke ? 4 : 8, n, -1, "");
    }
    if (Same(keyword, "RENDER")) return needs("MLADDER: Missing RENDER parameter") && AppendOrFail(kLadderRender, n);
    if (Same(keyword, "TRIGGER")) {
        if (!needs("MLADDER: Missing TRIGGER parameter")) return false;
        WarnBit(number);
        return AppendOrFail(kLadderTrigger, n);
    }
    if (Same(keyword, "IF") || Same(keyword, "IFOK")) {
        const bool ok = Same(keyword, "IFOK");
        if (!ok && !needs("MLADDER: Missing IF parameter")) return false;
        if (!ok) WarnBit(number);
        // Until ELSE or ENDIF sets the alternative, both links lead to the next command.
        const int i = Append(ok ? kLadderIfOk : kLadderIf, ok ? 0 : n);
        if (i < 0) return Fail("MLADDER: Ladder too big");
        if (!OpenLevel()) return false;
        s.levels[s.depth - 1].if_command = i;
        return true;
    }
    if (Same(keyword, "ELSE")) {
        if (s.depth == 0 || s.levels[s.depth - 1].if_command < 0) return Fail("MLADDER: Unmatched ELSE");
        Level& level = s.levels[s.depth - 1];
        // This jump ends the true branch, and the false branch starts right after it. Its target
        // is not known until ENDIF.
        const int i = Append(kLadderJump, 0);
        if (i < 0) return Fail("MLADDER: Ladder too big");
        s.commands[level.if_command].alt = Slot(i + 1);
        // Clearing this makes a second ELSE in the same block an error and tells ENDIF to patch
        // the jump instead of the IF.
        level.if_command = -1;
        level.else_command = i;
        return true;
    }
    if (Same(keyword, "ENDIF")) {
        if (s.depth == 0) return Fail("MLADDER: Unmatched ENDIF");
        Level& level = s.levels[s.depth - 1];
        if (level.if_command < 0 && level.else_command < 0) return Fail("MLADDER: Unmatched ENDIF");
        const int i = Append(kLadderJump, 0);
        if (i < 0) return Fail("MLADDER: Ladder too big");
        // With IF at 2, a command at 3, the ELSE jump at 4, a command at 5 and the ENDIF jump at
        // 6, the IF's alternative is 5 and the ELSE jump leads to 7. The true path is 2, 3, 4, 7
        // and the false path 2, 5, 6, 7.
        if (level.if_command >= 0)
            s.commands[level.if_command].alt = Slot(i + 1);
        else
            s.commands[level.else_command].next = s.commands[level.else_command].alt = Slot(i + 1);
        level = Level{};
        --s.depth;
        return true;
    }
    if (Same(keyword, "QUITONFAIL")) return AppendOrFail(kLadderQuitOnFail, 0);
    if (Same(keyword, "END")) return AppendOrFail(kLadderEnd, 0);
    return true;   // not a keyword: the line is skipped
}

// The game's record of where the story stands, as a room or a mission leaves it.
void FillGameData(int position) {
    game_data.car_type = gStoredPlayerCarType;
    game_data.cities_open = gNumCitiesOpen;
    game_data.ladder_position = position;
    game_data.trigger_bits = int32_t(mladder.trigger_mask);
    game_data.city = mladder.city;
}

void ShowLoadingBar() {
    StartLoadingBarNormal(1);
    UpdateLoadingBar();
}

// Only this exact value counts as failure, so IFOK treats every other objective state as success.
bool Failed() { return mission.objective == 0xFF0; }

// The room: the hub shows its options until the player chooses; false when the run ends.
bool RunRoom(LADDER_COMMAND& room, int position) {
    // Leaves the cursor on the room, unlike the choice of -2 below, which clears it.
    if (gbUseMissionCheat == 1) return false;
    FillGameData(position);
    GameLevel = mladder.city;
    CGUIStateMachine_SetGuiState(kGuiReload);
    // A room number outside the table falls back to room 0 and not to memory beyond the array.
    const int index = room.param >= 0 && room.param < kMaxLadderRooms ? room.param : 0;
    // The room is given the address of this local copy, which exists only until RunRoom returns.
    const GAME_DATA copy = game_data;
    CGUIStateMachine_SendGameDataToRoom(&copy, s.rooms[index]);
    CGUIStateMachine_SetGuiState(kGuiRoomView);
    // Cleared after the copy was taken but before the autosave is called.
    game_data.checkpoint_mark = 0;
    CGUIStateMachine_DoRoomAutosave();
    for (;;) {
        if (g_bAppExit) {
            exit_flag = 1;
            return false;
        }
        HandleWinMessages();
        if (UpdateInterruptState(0)) continue;
        StartOfFrame();
        CSwfMenuManager_Update();
        CSwfMenuManager_Render();
        OpenAl_UpdateDriver(int(timeGetTime()));
        EndOfFrame();
        const int choice = CGUIStateMachine_GetDataFromRoom();
        if (choice == -2) {
            mladder.current = nullptr;
            return false;
        }
        // Any other value outside the options means nothing has been chosen yet, so the loop waits
        // a tick and draws again.
        if (choice < 0 || choice >= kRoomOptions) {
            WaitForNextTick();
            continue;
        }
        CloseFrontendScreen();
        ShowLoadingBar();
        // An option without commands sets a null cursor, and the run ends.
        mladder.current = s.rooms[index][choice].command;
        return mladder.current != nullptr;
    }
}

}  // namespace

// Cuts the first word off `line` and puts it in `word`, returning 0, or 1 when no word is left.
// From "IF 3" the first call takes "IF" and leaves " 3"; the second takes "3". `word` needs
// kLineChars + 1 bytes.
int GetNextWord(char* line, char* word) {
    word[0] = 0;
    if (!line) return 1;
    char* p = line;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == 0 || *p == '\r' || *p == '\n') {
        line[0] = 0;
        return 1;
    }
    int n = 0;
    while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
        // An overlong word is cut, but its remaining characters are still skipped so they don't
        // appear as the next word.
        if (n < kLineChars) word[n++] = *p;
        ++p;
    }
    word[n] = 0;
    // Source and destination overlap, which memmove allows; the extra byte carries the terminator.
    std::memmove(line, p, std::strlen(p) + 1);
    return 0;
}

// Includes the closing end-of-file command, and is 0 while no ladder is compiled.
int NumLadderCommands() { return mladder.commands ? s.num_commands : 0; }

// Compiles the ladder file from a clean state and puts the cursor on its first command. Returns 1
// on success; on 0 mladder stays empty, and the runner stops at once.
int InitMissionLadder() {
    s = LadderState{};
    mladder = {};
    FILE* f = InternalFOpen(kLadderFile, 1, "r");
    if (!f) {
        LogTextF("MLADDER: DATA\\MLADDER.ZML missing");
        return 0;
    }
    Log("MLADDER: Compiling...");
    bool ok = true;
    std::string text;
    for (int ch = 0; ok;) {
        text.clear();
        while ((ch = std::fgetc(f)) != EOF && ch != '\n') text += char(ch);
        // End of file with no text is not a line. Text without a final newline is still compiled,
        // and the test at the bottom of the loop then ends the reading.
        if (ch == EOF && text.empty()) break;
        ++s.line;
        // Longer lines are cut at their 127th character.
        char line[kLineChars + 1];
        std::snprintf(line, sizeof line, "%s", text.c_str());
        Log("Compile mladder line: %s", line);
        ok = CompileLine(line);
        if (ch == EOF) break;
    }
    std::fclose(f);
    if (ok && s.depth != 0) ok = Fail("MLADDER: ROOM or IF not closed at the end of the file");
    if (ok) {
        // Uses the slot Append held back, so no room check is needed. The runner has no case for
        // this command and returns when it gets there.
        const int i = s.num_commands++;
        s.commands[i] = {kLadderEndOfFile, 0, nullptr, nullptr};
    }
    if (!ok) {
        LogTextF("MLADDER: Compilation failed");
        s = LadderState{};
        return 0;
    }
    Log("MLADDER: Compilation successful");
    mladder.commands = s.commands;
    // The table is handed out flat: option o of room r is at r * kRoomOptions + o.
    mladder.rooms = &s.rooms[0][0];
    mladder.current = s.commands;
    mladder.trigger_mask = 0;
    mladder.city = 0;
    return 1;
}

// The ladder lives in static storage, so there is nothing to release.
void FreeMissionLadder() {}

// Follows the cursor until something ends the run. Each command sets the next cursor itself; a
// return that skips this leaves the cursor on the command that stopped the story.
void RunMissionLadder() {
    for (;;) {
        if (g_bAppExit) return;
        if (UpdateInterruptState(0)) {
            HandleWinMessages();
            continue;
        }
        LADDER_COMMAND* c = mladder.current;
        // A cursor outside the compiled ladder (a damaged saved position) ends the run.
        if (!c || !mladder.commands || c < mladder.commands || c >= mladder.commands + s.num_commands) {
            if (c) LogTextF("MissionLadder: the cursor is outside the ladder; the story stops");
            mladder.current = nullptr;
            return;
        }
        const int position = int(c - mladder.commands);
        switch (c->op) {
            case kLadderSetCity:
                mladder.city = c->param;
                // Only ever raises the number of open cities: city 2 with one city open makes it
                // 3, while going back to city 0 changes and saves nothing.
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
                FillGameData(position);
                GameLevel = mladder.city;
                global_score.type = kGameTypeMission;
                GameMode = c->param;
                StartGame(0);
                // Leaving here keeps the cursor on the mission, so it has not been passed.
                if (exit_flag == 1) return;
                mladder.current = c->next;
                break;
            case kLadderRender:
                PlayRender(c->param, -1);
                mladder.current = c->next;
                break;
            case kLadderTrigger:
                // Shifting a 32-bit value by 32 or more is undefined, so bits outside the mask are
                // ignored.
                if (c->param >= 0 && c->param < 32) mladder.trigger_mask |= 1u << c->param;
                mladder.current = c->next;
                break;
            case kLadderIf: {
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
                if (Failed()) return;
                mladder.current = c->next;
                break;
            case kLadderInterview:
                if (gSkipInterview) {
                    Log("MissionLadder: skip interview, OBJECTIVE_MISSION_COMPLETE");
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
                    // The interview's settings are undone before the exit test, so they don't stay
                    // on when the player quits during it.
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
                // Moved on before returning, unlike the other exits in this switch.
                mladder.current = c->next;
                return;
            default:
                return;
        }
    }
}
