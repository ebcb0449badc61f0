// What the police and the felony rating call in parts that are not built yet: the police radio
// (the speech channel of the sound layer) and the kind of game from the score record. Neutral weak
// stubs live in sources/pending/cop_externals.cpp until their owners take them over. Game thread.
#pragma once
#include <cstdint>

// Plays one speech sample / up to four in a row (-1 = none) on the speech channel.
void PlaySpeech(int sample);
void PlaySpeechSeq(int a, int b, int c, int d);
// Ticks since the speech channel last started a sample.
extern int32_t TimeSinceLastSpeech;
// The kind of game being played (3 survival), from the score record.
int CurrentGameType();

// ---- The start position (owners: replay set-up, missions, motel scene)
extern char MissionName[64];      // the chase recordings' base name
extern char rposname[64];         // the start-position file, "ReplayData\StartPos.%d"
extern int32_t ChaseCarType;      // the model of the player's car in chases and mission starts
struct IVECTOR;
// The motel scene's car position.
void SetMotelCamera(IVECTOR* position);
