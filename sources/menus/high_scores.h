// The high-score screens that other screens open.
#pragma once
#include <cstdint>

// The first edition's high-score display of the table highscore_type / highscore_index; returns -1.
int32_t SelectShowHighscore();
