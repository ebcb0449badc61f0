// A fingerprint of everything a replay of the car simulation depends on: the 66 car records as
// stored, the game's random state, the physics queue and the handling checkpoint block (the
// integration work states, hit delay, wetness and the player's ground flags). Equal hashes on two
// runs mean the runs are bit for bit the same. Used by the headless runner, the determinism check
// and the benchmark; allocates nothing.
//
// The hash runs every tick of a run, so it is cheap: the stored forms of the car records and of the
// handling block's work arrays are their memory on this little-endian machine (both records are
// pointer- and padding-free, checked at compile time), so those bytes are hashed where they lie and
// only the rest of the block is serialised. The bytes hashed are exactly the serialised state, in
// order (SimStateHashBytes hashes them from a serialised copy: the same value).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// The state hash over the serialised state.
uint64_t SimStateHash();
// The serialised state that SimStateHash covers, written out (for tests and diffs): the car
// records, the random state, then the handling block.
size_t SimStateBytes();
void SerialiseSimState(uint8_t* out);   // SimStateBytes() bytes

// The hash of the simulation: words of 4 bytes (little-endian) dealt round 64 lanes, each lane
// lane * 0x9E3779B1 + word (mod 2^32), the last block filled with zeros; at the end the byte length
// and the lanes, two at a time, are mixed into 64 bits. Its value depends only on the bytes added, in order, never on how they were split between
// calls nor on the machine's vector width.
class StateHasher {
public:
    StateHasher();
    void Add(const void* bytes, size_t n);
    uint64_t Finish();

private:
    static constexpr size_t kLanes = 64;
    static constexpr size_t kBlock = 4 * kLanes;
    alignas(64) uint32_t lanes_[kLanes];
    uint8_t pending_[kBlock];
    size_t pending_n_ = 0;
    uint64_t length_ = 0;
};
uint64_t HashStateBytes(std::span<const uint8_t> bytes);
