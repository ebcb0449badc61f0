// What the police and the felony rating call of other parts: the kind of game from the score
// record (felony.cpp), and the motel scene's car position (Game/replay/motel_camera_point.cpp).
// (The police radio goes through
// the car sound hooks, car_sound.h.) Game thread.
#pragma once

// The kind of game being played (3 survival), from the score record.
int CurrentGameType();

struct IVECTOR;
// The motel scene's car position.
void SetMotelCamera(IVECTOR* position);
