// The felony rating: how badly the police want the player (0 to 4095). Offences raise it while a
// police car sees the player; while wanted and seen it creeps up, below the wanted band it ebbs.
// Also the police sight test and the police radio lines. Game thread only, inside the tick.
#pragma once
#include <cstddef>
#include <cstdint>

struct _CAR_DATA;
struct COP_DATA;

inline constexpr int kFelonyOffences = 11;
inline constexpr int32_t kFelonyMax = 4095;
inline constexpr int32_t kFelonyWanted = 682;   // the wanted band starts here

struct FELONY_DATA {
    struct {
        int32_t recurrence_timer;   // ticks before the offence may be noted again
        int32_t recurrence_delay;
    } offence[kFelonyOffences];
    struct {
        int32_t value_unwanted;     // added while the sight data is narrow
        int32_t value_wanted;       // added while it is wide
    } offence_value[kFelonyOffences];
    int32_t initialised;
};
static_assert(sizeof(FELONY_DATA) == 180);

struct COP_SIGHT_DATA {
    int16_t close_range;
    int16_t far_range;
    int16_t view_angle;
    int16_t spare;
};

extern FELONY_DATA gFelonyData;
extern COP_SIGHT_DATA CopSightData;
extern int32_t FelonyRating;
extern int32_t FelonyIncreaseTime, FelonyDecreaseTime, FelonyIncreaseTimer, FelonyDecreaseTimer;
extern int32_t LastFelony, LastCopMessage, LastHeading;
extern int32_t CopsCanSeePlayer;
extern int32_t gAllowCopSpeech;

void InitialiseFelonyData(FELONY_DATA* data);
// Notes one offence (amount 4096 = 1.0); offence numbers outside 0..10 are refused (logged).
void NoteFelony(FELONY_DATA* data, int offence, int amount);
// The same for the player's own record (gFelonyData).
void NoteFelony(int offence, int amount);
void CheckPlayerMiscFelonies(FELONY_DATA* data);
void AdjustFelony(FELONY_DATA* data);
// Adds and clamps at 4095; the rating before the addition.
int IncreaseFelonyRating(int amount);
void AddFelonyPoints(int amount);
void ManageCopSightData(COP_SIGHT_DATA* data);
int CopCanSeePlayer(const COP_SIGHT_DATA* data, const COP_DATA* cop);
void PlayCopSpeech(int sample);
void PlayCopSpeechSeq(int a, int b, int c, int d);
int IfCopsCanPursuit();
int GetCarDirectionOfTravel(const _CAR_DATA* car);
// Cop cars wanted for the rating (capped at max_active_cops in the wanted band).
int CopsWantedForRating(int rating);

inline constexpr size_t kFelonyStateBytes = 24;
void FelonyStateSave(uint8_t* block);
// A block whose offence number or timers are out of range is refused (logged, nothing changed):
// false.
bool FelonyStateLoad(const uint8_t* block);
