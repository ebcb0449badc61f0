// Table sine and cosine shared by the math sources of this folder. Not for use outside it.
#pragma once
#include "Core/runtime/maths.h"

// The angle is taken modulo 4096, so any integer reads inside the table; for 0 to 4095 this is
// entry a and entry a + 1024 (the cosine of 4095 reads entry 5119).
inline float TableSin(int angle) { return fsintab[angle & (kAngleSteps - 1)]; }
inline float TableCos(int angle) { return fsintab[(angle & (kAngleSteps - 1)) + kAngleSteps / 4]; }
