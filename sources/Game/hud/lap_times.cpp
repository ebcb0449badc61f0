// The overlay bars, the lap-time set-up, the overlays' tick and the loading screen's release.
#include "Game/hud/lap_times.h"

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/shared/mission_record.h"
#include "D3DGlide/car_draw/overlay_primitives.h"
#include "Game/hud/overlays.h"
#include "Game/shell/frontend_loop.h"

OVERLAY_BAR DamageBar = {}, FelonyBar = {}, OpponentBar = {};
HIGH_SCORE_ENTRY* record_race = nullptr;
HIGH_SCORE_ENTRY* record_lap = nullptr;
float gMapDotScale = 0.0f, gFSMDotScale = 0.0f;
int32_t map_flash_timer = 0;

void InitPercentageBar(OVERLAY_BAR* bar, float maximum, uint32_t colour, const char* label, int right, int lower) {
    bar->x = right ? 624.0f : 16.0f;
    bar->flags = right ? 2 : 0;
    bar->label = label;
    bar->maximum = maximum;
    bar->width = 165.0f;
    bar->value = 0.0f;
    bar->active = 1;
    bar->height = 18.0f;
    bar->y = lower ? 75.0f : 30.0f;
    bar->red = static_cast<float>((colour >> 16) & 0xFF);
    bar->green = static_cast<float>((colour >> 8) & 0xFF);
    bar->blue = static_cast<float>(colour & 0xFF);
}

void ResetPercentageBar(OVERLAY_BAR* bar) { bar->active = 0; }
void SetPercentageBarText(OVERLAY_BAR* bar, const char* label) { bar->label = label; }

// The lap-time set-up of a game.
void InitLapTimes() {
    ResetLapTiming();
    record_lap = record_race = nullptr;
    const int type = global_score.type, variant = global_score.index;
    switch (type) {
    case 1:
        record_race = GetHighScoreTable(1, variant);
        break;
    case 2:
    case 3:
    case 7:
        record_race = GetHighScoreTable(type, variant);
        break;
    case 6:
    case 11:
        record_race = GetHighScoreTable(type, variant);
        record_lap = GetHighScoreTable(12, variant);
        break;
    default:
        break;
    }
}

// The overlays' tick: the pulse of the map dots.
void HandleOverlays() {
    float& pulse = GamePaused ? gFSMDotScale : gMapDotScale;
    pulse += 0.05f;
    if (pulse >= 1.0f) pulse = -1.0f;
}

// The loading screen's images are released when a game starts.
void KillLoadingBar() { KillLoadingBarImages(); }
