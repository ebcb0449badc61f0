// The mission ladder: the story compiled from "DATA\MLADDER.ZML" into commands, and the runner
// that plays it from its cursor.
#pragma once
#include <cstdint>

struct ROOM_CHUNK;

inline constexpr int kMaxLadderCommands = 256;

struct LADDER_COMMAND {
    int32_t op;               // 2 MISSION, 12 END, ...
    int32_t param;            // the mission number of a MISSION command
    LADDER_COMMAND* next;
    LADDER_COMMAND* alt;
};

struct MLADDER {
    LADDER_COMMAND* commands;   // the compiled ladder, kMaxLadderCommands entries; null before a compile
    ROOM_CHUNK* rooms;
    LADDER_COMMAND* current;    // the cursor
    uint32_t trigger_mask;
    int32_t city;
};
extern MLADDER mladder;

// Compiles the ladder and puts the cursor at its first command; 0 when the file is missing or bad.
int InitMissionLadder();
// Runs from the cursor until the ladder ends, the player leaves or the application quits.
void RunMissionLadder();
void FreeMissionLadder();
