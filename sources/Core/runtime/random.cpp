/*
 * Draws pseudo-random numbers from two 32-bit words that advance together, and saves or restores
 * those words as bytes. RandomInit or RandomLoad must set them first: a zero word stays zero
 * through every step, so two zero words make each draw 0.
 */
#include "Core/runtime/random.h"

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"

RANDOM_STATE gRandomState = {0, 0};

int Random() {
    // While a chase is recorded or replayed the tick counter stands in, so both runs draw the same
    // values at the same ticks however often they call.
    if (gMissionRecording || gMissionReplaying) return int(uint32_t(game_frame) & 0x7FFFFFFFu);
    RANDOM_STATE& st = gRandomState;
    st.s1 *= 69069u;
    st.s2 ^= st.s2 >> 15;
    st.s2 ^= st.s2 << 17;
    uint32_t r = (st.s1 ^ st.s2) & 0x7FFFFFFFu;
    if (game_frame != 0 && gDebugLogKeyPhysicsRandom) PhysicsEngineCheckPoint(__FILE__, __LINE__, &r, sizeof r);
    return int(r);
}

int RandomLog(const char* place, unsigned line) {
    int r = Random();
    if (gDebugLogKeyRandom) LogTextF("Get Random on %s:%u. Result %u", place, line, unsigned(r));
    return r;
}

void RandomInit(uint32_t a, uint32_t b) {
    // The low bit keeps s1 odd, and odd times the odd 69069 stays odd, so it never reaches 0.
    gRandomState.s1 = a ? (a | 1u) : 0u;
    // For b = 0x1234 the mask leaves 0x234, stored as 0x235.
    gRandomState.s2 = b ? ((b & 0x7FEu) | 1u) : 0u;
}

void RandomSave(uint8_t out[kRandomStateBytes]) {
    const uint32_t words[2] = {gRandomState.s1, gRandomState.s2};
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < 4; ++i) out[4 * w + i] = uint8_t(words[w] >> (8 * i));
}

void RandomLoad(const uint8_t in[kRandomStateBytes]) {
    uint32_t words[2] = {0, 0};
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < 4; ++i) words[w] |= uint32_t(in[4 * w + i]) << (8 * i);
    gRandomState = {words[0], words[1]};
}
