// The loading bar: loaders read through the file layer's KolvexFRead, whose bytes the bar counts;
// it is redrawn each time another 128 KB have been read, and loaders that know their progress as a
// fraction report it through the file layer's ReportLoadProgress. The screen itself is drawn by the HUD
// (DrawGouraudBar_NEW) between StartOfFrame and EndOfFrame. Game thread only.
#pragma once
#include <cstddef>
#include <cstdint>

extern int32_t gDoLoadingBar;           // 1 while a bar is active
extern uint32_t gTotalBytesRead;        // bytes counted since the bar started
extern uint32_t gTotalBytesToRead;      // bytes expected
extern uint32_t gNextUpdate;            // byte count at which the bar is next redrawn
extern float gLoadingBarPercentage;     // filled fraction, 0.0 to 1.0
extern int32_t gLoadingBarX, gLoadingBarY, gLoadingBarWidth, gLoadingBarHeight;  // screen pixels
// 1 once the current load's tap-to-continue screen has been tapped (or quit): a load that draws its
// full bar again (its last fraction, then its end) waits for one tap only. StartLoadingBarNormal
// clears it.
extern int32_t gLoadingBarTapTaken;

inline constexpr uint32_t kLoadingBarStep = 131072;   // bytes between redraws

// Starts a bar (a new load: its tap screen not taken yet) expecting `bytes`; stops the background
// music first. Returns 1.
int StartLoadingBarNormal(uint32_t bytes);
// Redraws the bar from the byte counts (nothing once all expected bytes were read).
void UpdateLoadingBar();
// Adds `fraction` to the filled part (clamped to 1.0) and redraws.
void UpdateLoadingBarPercent(float fraction);
// Shows the full bar (the tap-to-continue screen) for 200 ms or until the application quits.
void ShowLoadingBarEnd();
// Ends the bar.
void StopLoadingBar();

// The file layer's progress reports (LOAD_PROGRESS_HOOKS, installed by the game's wiring with
// UpdateLoadingBarPercent): every byte KolvexFRead reads counts towards the next redraw point.
void CountLoadedBytes(size_t bytes);
