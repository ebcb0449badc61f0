// The city's one traffic-light cycle (declared in roads.h).
#include "Game/world/roads.h"

#include "Core/FileSystem/ByteIO.h"

int32_t JunctionLightsTimer = 0;
uint8_t JunctionLightsNS = 0, JunctionLightsWE = 0;
uint8_t JunctionLightsChanged = 0;

namespace {

constexpr int32_t kLongPhaseTicks = 300;   // phases 1 and 3: 6 s at 50 ticks a second
constexpr int32_t kShortPhaseTicks = 100;  // phases 2 and 4

// 1 -> 2 -> 3 -> 4 -> 1; a value outside 1 to 4 (a damaged checkpoint) joins the cycle at once.
uint8_t NextPhase(uint8_t phase) { return uint8_t(phase % 4 + 1); }

}  // namespace

void ROADS_InitTrafficLights() {
    JunctionLightsTimer = kLongPhaseTicks;
    JunctionLightsNS = 1;
    JunctionLightsWE = 3;
    JunctionLightsChanged = 0;
}

void ROADS_ControlTrafficLights() {
    // Deliberate: a timer restored at or below zero changes the phase on this tick (counted
    // down only while above 1, so that a restored minimum cannot wrap round to the maximum).
    if (JunctionLightsTimer > 1) {
        --JunctionLightsTimer;
        return;
    }
    JunctionLightsNS = NextPhase(JunctionLightsNS);
    JunctionLightsWE = NextPhase(JunctionLightsWE);
    JunctionLightsTimer = JunctionLightsNS == 1 || JunctionLightsNS == 3 ? kLongPhaseTicks : kShortPhaseTicks;
    ++JunctionLightsChanged;
}

void RoadsStateSave(uint8_t* block) {
    if (!block) return;
    ByteWriter w;
    w.s32le(JunctionLightsTimer);
    w.u8(JunctionLightsNS);
    w.u8(JunctionLightsWE);
    w.u8(JunctionLightsChanged);
    // The last byte of the block is not written.
    for (size_t i = 0; i < w.size(); ++i) block[i] = w.data()[i];
}

void RoadsStateLoad(const uint8_t* block) {
    if (!block) return;
    ByteReader r(block, kRoadsStateBytes);
    JunctionLightsTimer = r.s32le();
    JunctionLightsNS = r.u8();
    JunctionLightsWE = r.u8();
    JunctionLightsChanged = r.u8();
}
