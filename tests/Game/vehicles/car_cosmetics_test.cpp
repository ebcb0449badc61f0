#include "Game/vehicles/car_cosmetics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Core/runtime/log.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/streamed_city.h"
#include "vehicle_test_env.h"

namespace {

int16_t S16At(const CAR_COSMETICS& row, size_t offset) {
    return int16_t(row.bytes[offset] | (row.bytes[offset + 1] << 8));
}
float F32At(const CAR_COSMETICS& row, size_t offset) {
    uint32_t bits = 0;
    for (int i = 3; i >= 0; --i) bits = (bits << 8) | row.bytes[offset + size_t(i)];
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

class CarCosmeticsTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        saved_type_ = gPlayerCarModelType;
        std::memset(car_cosmetics, 0xAB, sizeof car_cosmetics);
    }
    void TearDown() override {
        gPlayerCarModelType = saved_type_;
        VehicleTest::TearDown();
    }
    bool OtherRowsUntouched() const {
        for (int row = 1; row < kCarCosmeticsRows; ++row)
            for (uint8_t b : car_cosmetics[row].bytes)
                if (b != 0xAB) return false;
        return true;
    }
    int saved_type_ = 0;
};

// Row 0 takes the player's type: the saloon for the ordinary types, the police car for type 10;
// a type the table has no row for is logged and takes type 0's row. The other rows stay.
TEST_F(CarCosmeticsTest, RowZeroBecomesThePlayersCarType) {
    struct Case {
        int type;
        int16_t engine_power;
        int16_t col_box[3];
        int16_t wheel0[3];
        float roof_light;
        bool logged;
    };
    const Case cases[] = {
        // The roof lamps sit on the roof (the police car's on its light bar): y down in the drawn
        // body's frame, whose origin is at the ride height, so -155 (-197).
        {0, 6000, {210, 152, 480}, {218, -150, 300}, -155.0f, false},
        {5, 6000, {210, 152, 480}, {218, -150, 300}, -155.0f, false},
        {10, 7500, {220, 157, 520}, {228, -150, 325}, -197.0f, false},
        {17, 6000, {210, 152, 480}, {218, -150, 300}, -155.0f, false},
        {18, 6000, {210, 152, 480}, {218, -150, 300}, -155.0f, true},
        {-1, 6000, {210, 152, 480}, {218, -150, 300}, -155.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::memset(car_cosmetics, 0xAB, sizeof car_cosmetics);
        gPlayerCarModelType = c.type;
        const std::string before = DebugLogText(root_);
        InitCarCosmetics();
        const CAR_COSMETICS& row = car_cosmetics[0];
        EXPECT_EQ(S16At(row, 256), c.engine_power);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(S16At(row, 356 + 2 * size_t(i)), c.col_box[i]);
            EXPECT_EQ(S16At(row, 224 + 2 * size_t(i)), c.wheel0[i]);
        }
        EXPECT_EQ(S16At(row, 258), 0);   // the light layout flags
        EXPECT_FLOAT_EQ(F32At(row, 164), c.roof_light);
        EXPECT_TRUE(OtherRowsUntouched());
        const std::string log = DebugLogText(root_).substr(before.size());
        EXPECT_EQ(log.find("player car type " + std::to_string(c.type)) != std::string::npos, c.logged) << log;
    }
}

// The player's car types are the sample data's cars as they are drawn (car_model_writer.h), so
// that the game's camera, wheels, lamps and smoke sit on the bodies a player sees: every
// 16-bit field (wheel and body points, engine power, light flags, collision box) as the sample
// cosmetics have it, and the lamps, exhaust, engine and roof lamps within a hundredth.
TEST_F(CarCosmeticsTest, ThePlayersCarTypesAreTheSampleCarsAsDrawn) {
    for (int type : {0, 9, 10}) {
        SCOPED_TRACE(type);
        const std::vector<uint8_t> sample = EncodeCarCosmeticsRow(type == 10 ? PoliceCosmetics() : SaloonCosmetics());
        ASSERT_EQ(sample.size(), kCarCosmeticsBytes);
        CAR_COSMETICS want{};
        std::memcpy(want.bytes, sample.data(), kCarCosmeticsBytes);
        gPlayerCarModelType = type;
        InitCarCosmetics();
        const CAR_COSMETICS& row = car_cosmetics[0];
        for (size_t at = 224; at < kCarCosmeticsBytes; at += 2) EXPECT_EQ(S16At(row, at), S16At(want, at)) << at;
        for (size_t at = 0; at < 224; at += 4) EXPECT_NEAR(F32At(row, at), F32At(want, at), 0.01f) << at;
    }
}

// Every player car type drives: from rest on the sample road, full throttle for 150 ticks brings
// the car over 100 units a tick on its four wheels, straight ahead.
TEST_F(CarCosmeticsTest, EveryPlayerCarTypeDrives) {
    const VehicleCity& city = DrivingCity();
    for (int type = 0; type < kPlayerCarTypes; ++type) {
        SCOPED_TRACE(type);
        gPlayerCarModelType = type;
        InitCarCosmetics();
        PlacePlayer(city.start.x, city.start.z, 0);
        Ticks(150, kPadAccelerate);
        EXPECT_GT(car_data[0].forward_speed, 100 * 4096);
        EXPECT_EQ(car_data[0].wheels_on_ground, 4);
        EXPECT_NEAR(car_data[0].world_pos[0], city.start.x, 300);
    }
}

TEST_F(CarCosmeticsTest, GetCarDamageReadsTheSlotsCar) {
    car_data[4].total_damage = 1234;
    car_data[65].total_damage = 777;
    car_data[0].total_damage = 55;
    EXPECT_EQ(GetCarDamage(3), 1234);
    EXPECT_EQ(GetCarDamage(64), 777);
    for (int slot : {-1, 65}) {
        SCOPED_TRACE(slot);
        const std::string before = DebugLogText(root_);
        EXPECT_EQ(GetCarDamage(slot), 0);
        EXPECT_NE(DebugLogText(root_).substr(before.size()).find("no traffic slot " + std::to_string(slot)),
                  std::string::npos);
    }
}

// ---- The gang car, on an empty map of 40 x 40 cells with no visibility file: a car is out of
// sight when it lies more than 15 cells from the player's cell.

class GangCarTest : public StreamedCityTest {
protected:
    void SetUp() override {
        StreamedCityTest::SetUp();
        LoadEmptyMap40();
        if (HasFatalFailure()) return;
        std::memset(car_data, 0, sizeof car_data);
        std::memset(civilian_ai_data, 0, sizeof civilian_ai_data);
        PlayerCar = 0;
        // The player in cell (5, 20) facing +x.
        Put(0, 5, 20, 1024);
    }
    static void Put(int car, int cell_x, int cell_z, int heading) {
        car_data[car].world_pos[0] = int32_t(CellCentre(cell_x, 40));
        car_data[car].world_pos[2] = int32_t(CellCentre(cell_z, 40));
        car_data[car].heading = heading;
    }
    // A car that qualifies: 20 cells east of the player, driving west toward it.
    static void Qualifying(int slot) {
        CIVILIAN_AI_DATA& ai = civilian_ai_data[slot];
        ai.state = kAiMoving;
        ai.model = 3;
        Put(slot + 1, 25, 20, 3072);
    }
};

TEST_F(GangCarTest, EachRuleCanRefuseACar) {
    struct Case {
        const char* what;
        void (*change)();
        int expected;
    };
    const Case cases[] = {
        {"as it is", [] {}, 0},
        {"a police car", [] { civilian_ai_data[0].cop_slot = 1; }, -1},
        {"model 1", [] { civilian_ai_data[0].model = 1; }, -1},
        {"parked", [] { civilian_ai_data[0].state = kAiParked; }, -1},
        {"turning", [] { civilian_ai_data[0].state = kAiTurning; }, -1},
        {"damaged", [] { car_data[1].total_damage = 1; }, -1},
        {"15 cells away: in sight", [] { Put(1, 20, 20, 3072); }, -1},
        {"16 cells away: out of sight", [] { Put(1, 21, 20, 3072); }, 0},
        // South of the player driving north (the player straight ahead of it): the headings
        // differ by exactly a quarter turn, and by one less.
        {"a quarter turn from the player's heading", [] { Put(1, 5, 0, 0); }, 0},
        {"less than a quarter turn", [] { Put(1, 5, 0, 0); car_data[0].heading = 1023; }, -1},
        // The player 712 off the car's heading, and 713.
        {"the player 712 off its heading", [] { car_data[1].heading = 3072 + 712; }, 0},
        {"the player 712 off the other way", [] { car_data[1].heading = 3072 - 712; }, 0},
        {"the player 713 off its heading", [] { car_data[1].heading = 3072 + 713; }, -1},
        {"driving away from the player", [] { car_data[1].heading = 1024; }, -1},
        {"heading counted in its low 12 bits", [] { car_data[1].heading = 3072 + 4096; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(civilian_ai_data, 0, sizeof civilian_ai_data);
        car_data[0].heading = 1024;
        car_data[1] = {};
        Qualifying(0);
        c.change();
        EXPECT_EQ(SelectGangCar(), c.expected);
        EXPECT_EQ(civilian_ai_data[0].gang_car, c.expected == 0 ? 1 : 0);
    }
}

TEST_F(GangCarTest, TheFirstQualifyingSlotIsMarkedAndKept) {
    Qualifying(3);
    Qualifying(7);
    EXPECT_EQ(SelectGangCar(), 3);
    EXPECT_EQ(civilian_ai_data[3].gang_car, 1);
    EXPECT_EQ(civilian_ai_data[7].gang_car, 0);
    // Asked again, the marked car is kept even once it no longer qualifies.
    car_data[4].total_damage = 500;
    EXPECT_EQ(SelectGangCar(), 3);
    EXPECT_EQ(civilian_ai_data[7].gang_car, 0);
}

TEST_F(GangCarTest, AMarkedSlotAfterAQualifyingOneWins) {
    Qualifying(2);
    civilian_ai_data[9].gang_car = 1;   // not a car that would qualify
    EXPECT_EQ(SelectGangCar(), 9);
    EXPECT_EQ(civilian_ai_data[2].gang_car, 0);
}

TEST_F(GangCarTest, NoCarNoChoiceAndTheChaseRecordIsNeverTaken) {
    EXPECT_EQ(SelectGangCar(), -1);
    Qualifying(64);   // record 64 belongs to the chase car
    EXPECT_EQ(SelectGangCar(), -1);
    EXPECT_EQ(civilian_ai_data[64].gang_car, 0);
}

}  // namespace
