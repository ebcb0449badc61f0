/*
 * Picks the car records that carry a lit beacon by one of two routes: the player's own siren
 * state, or a scan of the traffic AI records, each joined to its police record.
 */
#include "Game/vehicles/night_beacons.h"

#include "Core/shared/player_car_model.h"
#include "Game/vehicles/car_pad.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/traffic_ai.h"

namespace {
constexpr int kPoliceModelType = 10;   // the player's model type of the police car
constexpr uint8_t kPoliceKind = 1;     // the traffic's police model
constexpr float kLitBeacon = 0.01f;
}  // namespace

int NightBeaconCars(int pursuit, int* records, int room) {
    if (!records || room <= 0) return 0;
    if (!pursuit) {
        if (gPlayerCarModelType != kPoliceModelType || !gPlayerSirenOn) return 0;
        records[0] = 0;
        return 1;
    }
    int n = 0;
    for (int i = 0; i < kAiRecords && n < room; ++i) {
        const CIVILIAN_AI_DATA& ai = civilian_ai_data[i];
        if (ai.state != kAiPursuit || ai.cop_slot == 0 || ai.cop_slot > kCopRecords || ai.model != kPoliceKind)
            continue;
        // cop_slot is one-based, hence the minus one. The negated test also drops a NaN light
        // level.
        if (!(cop_data[ai.cop_slot - 1].light_level >= kLitBeacon)) continue;
        // Car record 0 is the player, so traffic slot 4 is record 5.
        records[n++] = ai.slot + 1;
    }
    return n;
}
