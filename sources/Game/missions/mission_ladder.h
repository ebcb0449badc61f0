// The mission ladder: the story of the game (which city, which missions in which order, the story
// hub's rooms and their choices, the videos, what depends on earlier results) as the text file
// "DATA\MLADDER.ZML", compiled when a story game starts into at most 256 ladder commands and run
// from a cursor. The ladder, its cursor, trigger bits and city are the game's state (saved games
// and snapshots keep them); the compiler is here, the runner, which plays the games, is the game's
// (Game/shell/mission_ladder_run.h). Game thread only.
#pragma once
#include <cstdint>

struct LADDER_COMMAND {
    int32_t op;               // kLadder...
    int32_t param;            // city, room, mission, video or bit number
    LADDER_COMMAND* next;
    LADDER_COMMAND* alt;      // the command taken when a test fails
};

// One option of a story-hub room.
struct ROOM_CHUNK {
    uint16_t flags;           // 1 default (no choice here), 2 mission, 4 joke, 8 car select
    uint16_t number;          // mission, joke or car-select number
    LADDER_COMMAND* command;  // the option's first command; null none
};

enum : int32_t {
    kLadderSetCity = 0, kLadderRoom = 1, kLadderMission = 2, kLadderRender = 3, kLadderTrigger = 4, kLadderIf = 5,
    kLadderIfOk = 6, kLadderJump = 7, kLadderEndOfFile = 8, kLadderQuitOnFail = 9, kLadderInterview = 11,
    kLadderEnd = 12,
};
inline constexpr int kMaxLadderCommands = 256;   // the closing end-of-file command included
inline constexpr int kMaxLadderRooms = 32;
inline constexpr int kRoomOptions = 4;
inline constexpr int kLadderNesting = 4;         // ROOM and IF/IFOK blocks inside one another
inline constexpr const char* kLadderFile = "DATA\\MLADDER.ZML";

struct MLADDER {
    LADDER_COMMAND* commands;   // the compiled ladder, kMaxLadderCommands entries; null before a compile
    ROOM_CHUNK* rooms;          // kMaxLadderRooms x kRoomOptions options
    LADDER_COMMAND* current;    // the cursor; null once the run has ended
    uint32_t trigger_mask;
    int32_t city;
};
extern MLADDER mladder;
extern int32_t gSkipInterview;   // the INTERVIEW command completes the interview without playing it

// Compiles the ladder and puts the cursor at its first command with no trigger bits and city 0: 1,
// or 0 after a log line naming the file and line of the fault.
int InitMissionLadder();
// Does nothing: the ladder lives in static arrays.
void FreeMissionLadder();
// Takes the next word (up to 127 characters) off the front of `line` into `word`: 0, or 1 when the
// line holds no more words.
int GetNextWord(char* line, char* word);
// The number of compiled commands, the closing one included (0 before a compile).
int NumLadderCommands();
