// The saved-game record (168 bytes): where the mission ladder stands, the cities open, the city, the
// car, the difficulty, the time of saving, the chapter and the checkpoint mark; shared by the
// mission ladder, the story hub and the saved games (saves/saved_games.h reads and writes its slot
// files). The globals live in game_data.cpp.
#pragma once
#include <cstddef>
#include <cstdint>

struct GAME_DATA {
    char name[105];             // slot name, NUL-ended when shorter
    uint8_t zero105[3];
    int32_t cities_open;        // gNumCitiesOpen at saving
    int32_t ladder_position;    // index of the ladder's current command
    int32_t city;               // city of the ladder
    int32_t trigger_bits;       // trigger bits of the ladder
    int32_t car_type;           // gStoredPlayerCarType
    uint8_t zero128[20];
    int32_t difficulty;
    int32_t save_time;          // seconds since 1970; read unsigned
    int32_t city_name_id;
    int32_t chapter;
    int32_t checkpoint_mark;
};
static_assert(sizeof(GAME_DATA) == 168);
static_assert(offsetof(GAME_DATA, cities_open) == 108);
static_assert(offsetof(GAME_DATA, difficulty) == 148);

extern GAME_DATA game_data;
extern int32_t gNumCitiesOpen;         // number of open cities
extern int32_t gStoredPlayerCarType;   // the car type the next story game gives the player
