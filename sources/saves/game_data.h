// The saved-game record: where the mission ladder stands, the cities open, the city and the car.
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
    int32_t save_time;
    int32_t city_name_id;
    int32_t chapter;
    int32_t checkpoint_mark;
};
static_assert(sizeof(GAME_DATA) == 168);
static_assert(offsetof(GAME_DATA, cities_open) == 108);
static_assert(offsetof(GAME_DATA, difficulty) == 148);

extern GAME_DATA game_data;

inline constexpr int kSaveCaptionBytes = 256;   // a slot caption with its NUL, at most
// Builds the record from the game state and writes save slot `slot` under `name` (at most 105
// characters kept).
void UpdateSavedGame(int slot, const char* name);
// Reads slot `slot` and applies it: 1 when the slot was valid, else 0.
int LoadSavedGame(int slot);
// Reads slot `slot` into game_data and writes its caption (at most kSaveCaptionBytes with the NUL)
// into `caption`: 1 for a valid slot, else 0.
int CheckSaveGame(int slot, char* caption);
extern int32_t gNumCitiesOpen;         // number of open cities
extern int32_t gStoredPlayerCarType;   // the car type the next story game gives the player
