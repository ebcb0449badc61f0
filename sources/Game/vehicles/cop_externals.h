// What the police and the felony rating call in parts that are not built yet: the kind of game
// from the score record, and the motel scene's car position. Neutral weak stubs live in
// sources/pending/cop_externals.cpp until their owners take them over. (The police radio goes
// through the car sound hooks, car_sound.h.) Game thread.
#pragma once

// The kind of game being played (3 survival), from the score record.
int CurrentGameType();

struct IVECTOR;
// The motel scene's car position.
void SetMotelCamera(IVECTOR* position);
