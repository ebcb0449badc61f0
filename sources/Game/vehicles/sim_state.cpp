#include "Game/vehicles/sim_state.h"

#include "Game/shell/runtime/random.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/car_record.h"
#include "Game/vehicles/cars.h"

namespace {

struct Fnv {
    uint64_t h = 14695981039346656037ull;
    void Add(const uint8_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
};

}  // namespace

uint64_t SimStateHash() {
    Fnv f;
    uint8_t record[kCarDataBytes];
    for (const _CAR_DATA& car : car_data) {
        WriteCarData(car, record);
        f.Add(record, sizeof record);
    }
    uint8_t random[kRandomStateBytes];
    RandomSave(random);
    f.Add(random, sizeof random);
    static uint8_t block[kHandlingStateBytes];
    HandlingStateSave(block);   // the queue count and its car indices are part of the block
    f.Add(block, sizeof block);
    return f.h;
}
