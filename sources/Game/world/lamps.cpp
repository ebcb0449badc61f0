/*
 * Keeps street lamps in a table keyed by map sector and offers those near car 0 to the frame's
 * lamp list. The chunk reader fills the table through LampSectorsPush, which takes ownership of
 * each array until it is replaced or DestroyLampsNew frees it. ProcessLamps turns the cells around
 * the car into keys with lamp_header.grid_width, looks them up and passes their lamps through
 * OfferLamp. The mission lamps take the same last step after a distance test.
 */
#include "Game/world/lamps.h"

#include <cstdlib>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/memory.h"
#include "Core/shared/car_data.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "Engine/3dfx/object.h"
#include "Game/world/lamp_chunk.h"
#include "Game/world/level_map.h"

STREET_LAMP MissionLamps[kMissionLamps] = {};
int32_t MissionLampsStatus[kMissionLamps] = {};
int32_t lamp_frame = 0;

namespace {

// The sector map: `size` slots in use at the front, searched linearly.
struct LampSectorsMap {
    int32_t keys[kLampSectors];
    LAMP_SECTOR values[kLampSectors];
    uint8_t used[kLampSectors];
    int32_t size = 0;
} lamp_sectors;

constexpr int64_t kMissionLampReachSquared = 899999999;   // about 30,000 units
constexpr int kBlinkOnAfter = 7;                          // lit in frames 8 to 15 of 16

// Offers one lamp to the frame's list, unless it flickers off or blinks off this frame.
void OfferLamp(const STREET_LAMP& lamp) {
    if (lamp.kind == 1) {
        // The pause test comes first, so a paused frame leaves the lamp lit and draws no random
        // number.
        if (!GamePaused && (std::rand() & 3) == 0) return;
    } else if (lamp.kind == 2) {
        // The counter is shared, so blinking lamps switch on and off together.
        if (lamp_frame <= kBlinkOnAfter) return;
    }
    const VECTOR position = {lamp.x, lamp.y, lamp.z, 0.0f};
    AddLamp(&position, int(lamp.radius), lamp.red, lamp.green, lamp.blue);
}


}  // namespace

bool LampSectorsPush(int key, LAMP_SECTOR value) {
    LampSectorsMap& m = lamp_sectors;
    int free_slot = -1;
    for (int i = 0; i < m.size; ++i) {
        if (m.used[i] && m.keys[i] == key) {
            // Storing the same array again must not free it, or the slot would be left holding a
            // freed pointer.
            if (m.values[i].lamps != value.lamps) DebugFree(m.values[i].lamps);
            m.values[i] = value;
            return true;
        }
        // Only remembered for now: the key may still turn up in a later slot, and taking the gap
        // at once would store it twice.
        if (!m.used[i] && free_slot < 0) free_slot = i;
    }
    if (free_slot < 0) {
        if (m.size >= kLampSectors)
            return LogFailure("Lamps: more than %d lamp sectors; sector %d is not kept", kLampSectors, key);
        free_slot = m.size++;
    }
    m.keys[free_slot] = key;
    m.values[free_slot] = value;
    m.used[free_slot] = 1;
    return true;
}

// Either output may be null. An absent key and a stored empty sector give the same result, null
// and 0.
void LampSectorsFind(int key, STREET_LAMP** lamps, int* count) {
    const LampSectorsMap& m = lamp_sectors;
    STREET_LAMP* found = nullptr;
    int n = 0;
    for (int i = 0; i < m.size; ++i)
        if (m.used[i] && m.keys[i] == key) {
            found = m.values[i].lamps;
            n = m.values[i].count;
            break;
        }
    if (lamps) *lamps = found;
    if (count) *count = n;
}

int LampSectorsIsEmpty() { return lamp_sectors.size == 0 ? 1 : 0; }

void DestroyLampsNew() {
    LampSectorsMap& m = lamp_sectors;
    for (int i = 0; i < m.size; ++i) {
        if (m.used[i]) DebugFree(m.values[i].lamps);
        m.values[i] = {0, nullptr};
        m.used[i] = 0;
    }
    // From here LampSectorsIsEmpty returns 1, which stops ProcessLamps at its first test.
    m.size = 0;
}

void DestroyLamps() { DestroyLampsNew(); }

void ProcessLamps() {
    // The cell_size test protects the divisions below. An empty sector map also keeps the mission
    // lamps dark, since it returns before their loop.
    if (LampSectorsIsEmpty() || !gNight || cell_size <= 0) return;
    if (!GamePaused) lamp_frame = (lamp_frame + 1) & 15;

    const _CAR_DATA& car = car_data[0];
    // World zero lies at the middle of the grid. With cells of 2048 and a half width of 64, x =
    // 5000 gives 2 + 64 = column 66.
    const int column = car.world_pos[0] / cell_size + cells_across_halved;
    const int row = car.world_pos[2] / cell_size + cells_down_halved;
    const int radius = gUltraLamps ? 10 : 6;
    const int64_t width = lamp_header.grid_width;
    for (int r = row - radius; r <= row + radius; ++r)
        for (int c = column - radius; c <= column + radius; ++c) {
            // The width comes from the level file: a key past the int range names no sector.
            const int64_t key = c + int64_t(r) * width;
            if (key < INT32_MIN || key > INT32_MAX) {
                static LogOnce past_range;
                past_range("Lamps: the lamp chunk's grid width %d puts sector keys past the int range; those "
                           "sectors have no lamps",
                           lamp_header.grid_width);
                continue;
            }
            STREET_LAMP* lamps = nullptr;
            int count = 0;
            LampSectorsFind(int(key), &lamps, &count);
            for (int i = 0; i < count; ++i) OfferLamp(lamps[i]);
        }

    for (int i = kMissionLamps - 1; i >= 0; --i) {
        const STREET_LAMP& lamp = MissionLamps[i];
        if (!MissionLampsStatus[i]) continue;
        // Only the ground distance counts, not height. The 64-bit type is needed because 50,000
        // squared is already past the int range.
        const int64_t dx = int64_t(WholeUnits(lamp.x)) - car.world_pos[0], dz = int64_t(WholeUnits(lamp.z)) - car.world_pos[2];
        if (dx * dx + dz * dz <= kMissionLampReachSquared) OfferLamp(lamp);
    }
}
