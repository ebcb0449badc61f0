/*
 * Starts with rain, snow, lightning, dawn and dusk all off, and gives the matching setup,
 * per-frame and drawing calls bodies that only log. Each call logs at most once, so calling one
 * every frame does not flood the log. None of them touches the flags, colours or list pointers
 * below.
 */
#include "Game/world/weather.h"
#include "pending/pending.h"


PENDING_WEAK int32_t gDoRain = 0;
PENDING_WEAK int32_t gDoSnow = 0;
PENDING_WEAK int32_t gDoLightning = 0;
PENDING_WEAK int32_t gDoDawn = 0;
PENDING_WEAK int32_t gDoDusk = 0;
PENDING_WEAK int32_t gNumLightReflections = 0;
PENDING_WEAK uint8_t gDawnRed = 0;
PENDING_WEAK uint8_t gDawnGreen = 0;
PENDING_WEAK uint8_t gDawnBlue = 0;
PENDING_WEAK uint8_t gDuskRed = 0;
PENDING_WEAK uint8_t gDuskGreen = 0;
PENDING_WEAK uint8_t gDuskBlue = 0;
// Night starts at mid grey, 128 of 255 in each channel, while the dawn and dusk colours start at
// black.
PENDING_WEAK uint8_t gNightRed = 128;
PENDING_WEAK uint8_t gNightGreen = 128;
PENDING_WEAK uint8_t gNightBlue = 128;
// Both lists stay null after SetupRain and SetupSnow, which ignore their argument and allocate
// nothing.
PENDING_WEAK RAIN_LIST* gNormalRainList = nullptr;
PENDING_WEAK RAIN_LIST* gRainList = nullptr;
PENDING_WEAK void InitEffectGlobals() {
    PENDING_ONCE("InitEffectGlobals");
}
PENDING_WEAK void SetupLightning() {
    PENDING_ONCE("SetupLightning");
}
PENDING_WEAK void SetupRain(RAIN_LIST*) {
    PENDING_ONCE("SetupRain");
}
PENDING_WEAK void SetupSnow(RAIN_LIST*) {
    PENDING_ONCE("SetupSnow");
}
PENDING_WEAK void AddSnow() {
    PENDING_ONCE("AddSnow");
}
PENDING_WEAK void HandleSnow() {
    PENDING_ONCE("HandleSnow");
}
PENDING_WEAK void AddRainDrops() {
    PENDING_ONCE("AddRainDrops");
}
PENDING_WEAK void HandleRainDrops() {
    PENDING_ONCE("HandleRainDrops");
}
PENDING_WEAK void DrawSnow() {
    PENDING_ONCE("DrawSnow");
}
PENDING_WEAK void DrawRainDrops() {
    PENDING_ONCE("DrawRainDrops");
}
PENDING_WEAK void DoDawn() {
    PENDING_ONCE("DoDawn");
}
PENDING_WEAK void DoDusk() {
    PENDING_ONCE("DoDusk");
}
PENDING_WEAK void DoNightSpecificStuff() {
    PENDING_ONCE("DoNightSpecificStuff");
}
// The three components are dropped, so the dawn, dusk and night colours above stay as they are.
PENDING_WEAK void ChangeSkyRGB(int, int, int) {
    PENDING_ONCE("ChangeSkyRGB");
}
PENDING_WEAK void Draw3dText() {
    PENDING_ONCE("Draw3dText");
}
