/*
 * Sums record bytes for the save headers and holds the three shared headers.
 */
#include "saves/save_header.h"

SAVE_HEADER config_header = {};
SAVE_HEADER game_header = {};
SAVE_HEADER replay_header = {};

uint32_t SaveChecksum(std::span<const uint8_t> record) {
    uint32_t sum = 0;
    for (uint8_t b : record) sum += b;
    return sum;
}
