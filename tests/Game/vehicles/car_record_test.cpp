/*
 * Pins the byte layout of a stored car record and its conversion both ways. WriteCarData turns a
 * _CAR_DATA into kCarDataBytes bytes, low byte first; ReadCarData rebuilds the record, or returns
 * false and leaves the output alone when the length, id or model is unacceptable. Changing an
 * offset or a limit breaks these tests.
 */
#include "Game/vehicles/car_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A record whose every field holds a different value.
_CAR_DATA Distinct() {
    _CAR_DATA c{};
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&c);
    // The step of 7 is odd, so the pattern repeats only after 256 bytes and neighbouring bytes
    // differ: byte 36 is 255, byte 37 wraps to 6. A swapped or shifted field therefore shows.
    for (size_t i = 0; i < sizeof c; ++i) bytes[i] = uint8_t(i * 7 + 3);
    // Id and model are set by hand to stay within what ReadCarData accepts (65 and 11 at most);
    // otherwise the round trip could be refused.
    c.id = 17;
    c.model = 3;
    return c;
}

// Builds the value from single bytes, so the result does not depend on the host's byte order or on
// alignment. Negative fields compare as two's complement: -16 reads back as 0xFFFFFFF0.
uint32_t U32At(const uint8_t* b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(CarRecord, FieldsLandAtTheirStoredOffsetsLittleEndian) {
    _CAR_DATA c{};
    c.id = 5;
    c.model = 2;
    c.pad_controlled = 1;
    c.mat[0] = -2;               // 4
    c.pos[1] = 0x01020304;       // 28
    c.fpos[2] = -16;             // 44
    c.quat[3] = 4096;            // 60
    c.ang_accel[0] = 7;          // 104
    c.wheel[2].susp = 16;        // 128
    c.wheel[3].surface = 1;      // 134
    c.ground_point[1][1] = 99;   // 156
    c.world_pos[0] = -1;         // 200
    c.angles[2] = 4095;          // 236
    c.heading = 0x11223344;      // 256
    c.zone_damage[5] = 4095;     // 304
    c.total_damage = 24570;      // 312
    c.collided = 1;              // 316
    c.steer_dir = -1;            // 321
    c.revs = 0xBEEF;             // 324
    c.idle_level = -3;           // 326
    uint8_t b[kCarDataBytes];
    WriteCarData(c, b);
    EXPECT_EQ(b[0], 5);
    EXPECT_EQ(b[2], 2);
    EXPECT_EQ(b[3], 1);
    EXPECT_EQ(b[4], 0xFE);
    EXPECT_EQ(b[5], 0xFF);
    EXPECT_EQ(U32At(b, 28), 0x01020304u);
    EXPECT_EQ(U32At(b, 44), 0xFFFFFFF0u);
    EXPECT_EQ(U32At(b, 60), 4096u);
    EXPECT_EQ(U32At(b, 104), 7u);
    EXPECT_EQ(b[128], 16);
    EXPECT_EQ(b[134], 1);
    EXPECT_EQ(U32At(b, 156), 99u);
    EXPECT_EQ(U32At(b, 200), 0xFFFFFFFFu);
    EXPECT_EQ(b[236], 0xFF);
    EXPECT_EQ(b[237], 0x0F);
    EXPECT_EQ(b[256], 0x44);
    EXPECT_EQ(b[259], 0x11);
    EXPECT_EQ(U32At(b, 304), 4095u);
    EXPECT_EQ(U32At(b, 312), 24570u);
    EXPECT_EQ(b[316], 1);
    EXPECT_EQ(b[321], 0xFF);
    EXPECT_EQ(b[324], 0xEF);
    EXPECT_EQ(b[325], 0xBE);
    EXPECT_EQ(b[326], 0xFD);
    EXPECT_EQ(b[327], 0xFF);
}

TEST(CarRecord, RoundTripsByteForByte) {
    const _CAR_DATA c = Distinct();
    uint8_t first[kCarDataBytes];
    WriteCarData(c, first);
    _CAR_DATA back{};
    ASSERT_TRUE(ReadCarData(first, back));
    uint8_t second[kCarDataBytes];
    WriteCarData(back, second);
    EXPECT_EQ(std::memcmp(first, second, kCarDataBytes), 0);
    // Compares the whole struct, not just the stored bytes. Since back starts zeroed, a field
    // missing from both conversions would pass the check above but differ here.
    EXPECT_EQ(std::memcmp(&c, &back, sizeof c), 0);
}

TEST(CarRecord, RefusesShortOrOutOfRangeRecords) {
    uint8_t good[kCarDataBytes];
    WriteCarData(Distinct(), good);
    struct Case {
        const char* name;
        size_t at;       // byte changed, or kCarDataBytes to cut the record short
        uint8_t value;
    };
    // Ids 66 and model 12 are the first refused values; each case spoils one thing in an otherwise
    // good record.
    const Case cases[] = {
        {"one byte short", kCarDataBytes, 0},
        {"id 66", 0, 66},
        {"id 255", 0, 255},
        {"model 12 (past the cosmetics rows)", 2, 12},
        {"model 200", 2, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes(good, good + kCarDataBytes);
        if (c.at == kCarDataBytes)
            bytes.pop_back();
        else
            bytes[c.at] = c.value;
        _CAR_DATA out{};
        // A marker value, to show that a refused read writes nothing here.
        out.heading = 1234;
        EXPECT_FALSE(ReadCarData(bytes, out));
        EXPECT_EQ(out.heading, 1234);   // untouched
    }
    // The highest id and model still accepted, one below the refused cases.
    std::vector<uint8_t> edge(good, good + kCarDataBytes);
    edge[0] = 65;
    edge[2] = 11;
    _CAR_DATA out{};
    EXPECT_TRUE(ReadCarData(edge, out));
    EXPECT_EQ(out.id, 65);
    EXPECT_EQ(out.model, 11);
}

}  // namespace
