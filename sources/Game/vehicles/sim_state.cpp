/*
 * Produces a 64-bit fingerprint of the simulation state, and the same state as a flat byte buffer.
 * SimStateHash feeds a StateHasher piece by piece, reading the large arrays in place, while
 * SerialiseSimState writes the pieces out through the save functions. Both must keep the same
 * order and layout: car records, random state, then the handling block. StateHasher gathers input
 * into 256-byte blocks for HashBlocks, and Finish folds the lanes into the result.
 */
#include "Game/vehicles/sim_state.h"

#include <bit>
#include <cstring>

#include "Core/runtime/random.h"
#include "Core/shared/car_data.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/car_record.h"
#include "Game/vehicles/cars.h"

// The memory of these records is their stored form only on a little-endian machine without padding.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(_CAR_DATA) == kCarDataBytes && sizeof(car_data) == kCarDataRecords * kCarDataBytes);
// The three work arrays must be equal in size because the tail's offset is three times one of
// them: 66 cars of 13 words are 3432 bytes, and three arrays 10296.
static_assert(sizeof(_tp) == size_t(kCarDataRecords) * kIntegrationWords * 4 && sizeof(_tp) == sizeof(_d0) &&
              sizeof(_d0) == sizeof(_d1));

namespace {

constexpr uint32_t kLaneFactor = 0x9E3779B1u;
constexpr size_t kWorkArrayBytes = sizeof(_tp);
constexpr size_t kHandlingTailAt = 3 * kWorkArrayBytes;   // 10296: queue count, hit delay, wetness ...
constexpr size_t kHandlingTailBytes = kHandlingStateBytes - kHandlingTailAt;

typedef uint32_t Lanes8 __attribute__((vector_size(32)));

// Every 256-byte block: lane[k] = lane[k] * factor + word[k] for the 64 lanes. Built for the
// machine's widest vectors at run time; every version gives the same lanes.
__attribute__((target_clones("avx2", "default"))) void HashBlocks(uint32_t* lanes, const uint8_t* p, size_t blocks) {
    // Eight named accumulators of eight lanes each, so that they stay in registers.
    Lanes8 a0, a1, a2, a3, a4, a5, a6, a7;
    // Copied rather than cast, since the input pointer may have any alignment.
    std::memcpy(&a0, lanes, 32);
    std::memcpy(&a1, lanes + 8, 32);
    std::memcpy(&a2, lanes + 16, 32);
    std::memcpy(&a3, lanes + 24, 32);
    std::memcpy(&a4, lanes + 32, 32);
    std::memcpy(&a5, lanes + 40, 32);
    std::memcpy(&a6, lanes + 48, 32);
    std::memcpy(&a7, lanes + 56, 32);
    const Lanes8 factor = {kLaneFactor, kLaneFactor, kLaneFactor, kLaneFactor,
                           kLaneFactor, kLaneFactor, kLaneFactor, kLaneFactor};
    for (size_t b = 0; b < blocks; ++b, p += 256) {
        Lanes8 w0, w1, w2, w3, w4, w5, w6, w7;
        std::memcpy(&w0, p, 32);
        std::memcpy(&w1, p + 32, 32);
        std::memcpy(&w2, p + 64, 32);
        std::memcpy(&w3, p + 96, 32);
        std::memcpy(&w4, p + 128, 32);
        std::memcpy(&w5, p + 160, 32);
        std::memcpy(&w6, p + 192, 32);
        std::memcpy(&w7, p + 224, 32);
        // Multiplying before adding makes order count: words u then v leave lane * f * f + u * f +
        // v.
        a0 = a0 * factor + w0;
        a1 = a1 * factor + w1;
        a2 = a2 * factor + w2;
        a3 = a3 * factor + w3;
        a4 = a4 * factor + w4;
        a5 = a5 * factor + w5;
        a6 = a6 * factor + w6;
        a7 = a7 * factor + w7;
    }
    std::memcpy(lanes, &a0, 32);
    std::memcpy(lanes + 8, &a1, 32);
    std::memcpy(lanes + 16, &a2, 32);
    std::memcpy(lanes + 24, &a3, 32);
    std::memcpy(lanes + 32, &a4, 32);
    std::memcpy(lanes + 40, &a5, 32);
    std::memcpy(lanes + 48, &a6, 32);
    std::memcpy(lanes + 56, &a7, 32);
}

// Each step can be undone (shifted xors and odd multipliers), so two different inputs never give
// the same output.
uint64_t Mix(uint64_t h) {
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    return h ^ (h >> 31);
}

// The end of the handling block: queue count, hit delay, wetness, the queue as car indices,
// debris timer, three zero bytes, the ground flag (HandlingStateSave's layout).
void HandlingTail(uint8_t out[kHandlingTailBytes]) {
    // Queue entries past the count stay zero, so leftovers of a longer queue cannot alter the
    // hash.
    std::memset(out, 0, kHandlingTailBytes);
    auto put = [&](size_t at, int32_t v) { std::memcpy(out + at, &v, 4); };
    put(0, num_active_cars);
    put(4, hit_delay);
    put(8, wetness);
    // Stored as indices because pointers would change with the address at which car_data is
    // loaded.
    for (int i = 0; i < num_active_cars && i < kCarDataRecords; ++i) put(12 + 4 * size_t(i), int32_t(active_car_list[i] - car_data));
    // Offsets are given within the whole block and made relative to the tail: 10572 becomes 276,
    // just after the 66 queue entries (12 + 4 * 66).
    out[10572 - kHandlingTailAt] = DebrisTimer;
    put(10576 - kHandlingTailAt, WasOnGround);
}

}  // namespace

StateHasher::StateHasher() {
    // Odd multiplier times 1 to 64: every lane starts different and nonzero, so even zero words
    // change the lanes.
    for (uint32_t i = 0; i < kLanes; ++i) lanes_[i] = 0x85EBCA6Bu * (i + 1);
}

void StateHasher::Add(const void* bytes, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    length_ += n;
    // Tops up a partly filled block first. After 100 bytes, adding 200 takes 156 to complete the
    // block and leaves 44 pending.
    if (pending_n_) {
        const size_t take = n < kBlock - pending_n_ ? n : kBlock - pending_n_;
        std::memcpy(pending_ + pending_n_, p, take);
        pending_n_ += take, p += take, n -= take;
        // The input ran out before the block was full, so nothing is hashed yet.
        if (pending_n_ < kBlock) return;
        HashBlocks(lanes_, pending_, 1);
        pending_n_ = 0;
    }
    const size_t blocks = n / kBlock;
    if (blocks) HashBlocks(lanes_, p, blocks);
    p += blocks * kBlock, n -= blocks * kBlock;
    std::memcpy(pending_, p, n);
    pending_n_ = n;
}

// Pads and hashes the last partial block, which changes the lanes, so no more bytes should be
// added afterwards.
uint64_t StateHasher::Finish() {
    if (pending_n_) {
        std::memset(pending_ + pending_n_, 0, kBlock - pending_n_);
        HashBlocks(lanes_, pending_, 1);
        pending_n_ = 0;
    }
    // Starting from the length separates inputs that differ only in trailing zeros, which the
    // padding would make equal.
    uint64_t h = Mix(length_);
    // Chaining through Mix makes the position of each lane pair matter, not just its value.
    for (size_t i = 0; i < kLanes; i += 2) h = Mix(h ^ (uint64_t(lanes_[i]) | uint64_t(lanes_[i + 1]) << 32));
    return h;
}

uint64_t HashStateBytes(std::span<const uint8_t> bytes) {
    StateHasher h;
    h.Add(bytes.data(), bytes.size());
    return h.Finish();
}

uint64_t SimStateHash() {
    StateHasher h;
    h.Add(car_data, sizeof car_data);
    uint8_t random[kRandomStateBytes];
    RandomSave(random);
    h.Add(random, sizeof random);
    h.Add(_tp, kWorkArrayBytes);
    h.Add(_d0, kWorkArrayBytes);
    h.Add(_d1, kWorkArrayBytes);
    uint8_t tail[kHandlingTailBytes];
    HandlingTail(tail);
    h.Add(tail, sizeof tail);
    return h.Finish();
}

size_t SimStateBytes() { return sizeof car_data + kRandomStateBytes + kHandlingStateBytes; }

void SerialiseSimState(uint8_t* out) {
    for (const _CAR_DATA& car : car_data) {
        WriteCarData(car, out);
        out += kCarDataBytes;
    }
    RandomSave(out);
    out += kRandomStateBytes;
    std::memset(out, 0, kHandlingStateBytes);   // the block's three never-written bytes are zero
    HandlingStateSave(out);
}
