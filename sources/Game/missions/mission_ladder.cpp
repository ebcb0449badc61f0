// The mission ladder's compiler (mission_ladder.h); the runner is the game's
// (Game/shell/mission_ladder_run.cpp).
#include "Game/missions/mission_ladder.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"

// Turns the ladder text into linked commands in one pass. InitMissionLadder reads the file line by
// line, CompileLine appends commands to the static state s, and open ROOM and IF blocks wait on a
// small stack of levels until their closing keywords patch the links forward. The first line that
// fails ends the compile and wipes s, so mladder points at a whole ladder or at nothing. Its
// pointers lead into s itself, which is therefore the ladder's storage for as long as it runs.
MLADDER mladder = {};
int32_t gSkipInterview = 0;

namespace {

constexpr int kLineChars = 127;
// 256 commands with their comments and blank lines: a larger file is no ladder and is not read.
constexpr long kMaxLadderFileBytes = 1L << 20;

// A level is either a ROOM or an IF block, told apart by which index is not -1. ENDROOM and ENDIF
// rely on that to refuse to close each other's block.
struct Level {
    int if_command = -1;        // the open IF or IFOK of this level
    int else_command = -1;      // the ELSE of that IF once one came
    int room = -1;              // the open room of this level
    int options = 0;            // options of that room so far
    int last_commanded = -1;    // its last option whose commands are in the ladder
    int option_end[kRoomOptions] = {-1, -1, -1, -1};   // the last command of each option's commands
};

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
    return *a == *b;
}

// Appends {op, param} whose next and alt are the slot after it; its index, or -1 when the ladder
// has no room left for it and the closing command.
int Append(int32_t op, int32_t param) {
    // One slot is held back, so the highest index given out here is 254: the links to i + 1 stay
    // inside the array and the closing command keeps its place.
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
    Level& l = s.levels[s.depth - 1];
    return l.room >= 0 ? &l : nullptr;
}

// `command` is the index the option's first command is about to get, or -1 for an option without
// commands. A new option with commands also ends the range of the one before it, because its
// commands begin where the former's stop.
bool AddOption(uint16_t flags, int32_t number, int command, const char* outside) {
    Level* room = OpenRoom();
    if (!room) return Fail(outside);
    if (room->options >= kRoomOptions) return Fail("MLADDER: Too many options in ROOM");
    s.rooms[room->room][room->options] = {flags, uint16_t(number), command >= 0 ? Slot(command) : nullptr};
    if (command >= 0) {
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
    if (GetNextWord(line, keyword)) return true;
    const bool has_word = GetNextWord(line, word) == 0;
    char* end = nullptr;
    // Parsing stops at the first character that is no digit, so "12abc" counts as 12. `end` stays
    // at `word` when there is no number at all, which is how 0 is told from a missing number.
    const long number = has_word ? std::strtol(word, &end, 10) : 0;
    const bool has_number = has_word && end != word;
    const int32_t n = int32_t(number);
    auto needs = [&](const char* missing) { return has_number || Fail(missing); };

    if (Same(keyword, "SETCITY")) {
        if (!has_word) return Fail("MLADDER: Missing parameter");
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
        for (ROOM_CHUNK& option : s.rooms[room]) option = {1, 0, nullptr};
        // The room command leads back to itself both ways. The way past it goes through the
        // commands of its options, whose last ones ENDROOM links onward.
        s.commands[i].next = s.commands[i].alt = Slot(i);
        s.levels[s.depth - 1].room = room;
        return true;
    }
    if (Same(keyword, "ENDROOM")) {
        if (s.depth == 0 || s.levels[s.depth - 1].room < 0) return Fail("MLADDER: Unmatched ENDROOM");
        Level& room = s.levels[--s.depth];
        if (room.last_commanded >= 0) room.option_end[room.last_commanded] = s.num_commands - 1;
        // With the room at 5, a MISSION at 6, a RENDER at 7 and a second MISSION at 8, the option
        // ends are 7 and 8. Both are relinked to slot 9; without that the first option would run
        // on into the second.
        for (int end : room.option_end)
            if (end >= 0) s.commands[end].next = s.commands[end].alt = Slot(s.num_commands);
        room = Level{};
        return true;
    }
    if (Same(keyword, "INTERVIEW")) return AppendOrFail(kLadderInterview, 0);
    if (Same(keyword, "MISSION")) {
        if (!needs("MLADDER: Missing MISSION parameter")) return false;
        // Directly inside a room a MISSION begins a new option, added first because it takes the
        // index the mission is about to get. In an IF within the room the innermost level is no
        // room, and the mission is a plain command of the current option.
        if (OpenRoom() && !AddOption(2, n, s.num_commands, "")) return false;
        return AppendOrFail(kLadderMission, n);
    }
    if (Same(keyword, "SUBMISSION")) return needs("MLADDER: Missing SUBMISSION parameter") && AppendOrFail(kLadderMission, n);
    if (Same(keyword, "JOKE") || Same(keyword, "CARSELECT")) {
        const bool joke = Same(keyword, "JOKE");
        if (!OpenRoom()) return Fail(joke ? "MLADDER: JOKE used outside ROOM" : "MLADDER: CARSELECT used outside ROOM");
        if (OpenRoom()->options >= kRoomOptions) return Fail("MLADDER: Too many options in ROOM");
        if (!needs(joke ? "MLADDER: Missing JOKE parameter" : "MLADDER: Missing CARSELECT parameter")) return false;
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
        const int i = Append(ok ? kLadderIfOk : kLadderIf, ok ? 0 : n);
        if (i < 0) return Fail("MLADDER: Ladder too big");
        if (!OpenLevel()) return false;
        s.levels[s.depth - 1].if_command = i;
        return true;
    }
    if (Same(keyword, "ELSE")) {
        if (s.depth == 0 || s.levels[s.depth - 1].if_command < 0) return Fail("MLADDER: Unmatched ELSE");
        Level& level = s.levels[s.depth - 1];
        const int i = Append(kLadderJump, 0);
        if (i < 0) return Fail("MLADDER: Ladder too big");
        // With the IF at 3, this jump at 5 and the ENDIF's jump at 7, a failing IF goes to 6 and
        // the jump at 5 is later linked to 8. Clearing if_command makes a second ELSE in the same
        // block an error.
        s.commands[level.if_command].alt = Slot(i + 1);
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

}  // namespace

// `word` needs room for 128 bytes. The line is shortened in place, so repeated calls walk through
// it; letters beyond the 127th are dropped but still taken off the line.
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
        if (n < kLineChars) word[n++] = *p;
        ++p;
    }
    word[n] = 0;
    std::memmove(line, p, std::strlen(p) + 1);
    return 0;
}

int NumLadderCommands() { return mladder.commands ? s.num_commands : 0; }

int InitMissionLadder() {
    // The old ladder and its cursor go before the file is opened, so a failure leaves mladder
    // empty instead of pointing at cleared commands.
    s = LadderState{};
    mladder = {};
    FILE* f = InternalFOpen(kLadderFile, 1, "r");
    if (!f) {
        LogTextF("MLADDER: DATA\\MLADDER.ZML missing");
        return 0;
    }
    const long length = FileSize(f);
    if (length > kMaxLadderFileBytes) {
        std::fclose(f);
        LogTextF("MLADDER: DATA\\MLADDER.ZML is %ld bytes, more than a ladder holds (at most %ld)", length,
                 kMaxLadderFileBytes);
        LogTextF("MLADDER: Compilation failed");
        return 0;
    }
    Log("MLADDER: Compiling...");
    bool ok = true;
    std::string text;
    for (int ch = 0; ok;) {
        text.clear();
        // Only the first 127 characters of a line are kept; the rest is read past.
        while ((ch = std::fgetc(f)) != EOF && ch != '\n')
            if (text.size() < size_t(kLineChars)) text += char(ch);
        // A file that ends in a newline gives no extra empty line here. A last line without a
        // newline is still compiled, and the check at the foot of the loop then ends it.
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
        // Append left this slot free, so no bound check is needed. The null links end the chain.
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
    mladder.rooms = &s.rooms[0][0];
    mladder.current = s.commands;
    mladder.trigger_mask = 0;
    mladder.city = 0;
    return 1;
}

void FreeMissionLadder() {}
