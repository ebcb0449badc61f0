// What the police and the felony rating call of other parts: the kind of game from the score
// record (felony.cpp), and the motel scene's car position (a neutral weak stub in
// sources/pending/cop_externals.cpp until its owner takes it over). (The police radio goes through
// the car sound hooks, car_sound.h.) Game thread.
#pragma once

// The kind of game being played (3 survival), from the score record.
int CurrentGameType();

struct IVECTOR;
// The motel scene's car position.
void SetMotelCamera(IVECTOR* position);
