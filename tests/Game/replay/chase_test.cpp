// Chase recordings: ping files laid out by hand re-create their cars at their ticks in their
// slots, damaged ping and stream files are refused with a log line, the designer's writer stores a
// run-length stream with its header first, and a chase car driven from the designer's recording
// follows the recorded path exactly.
#include "Game/replay/chase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "Game/replay/pad_streams.h"
#include "Game/replay/replay_setup.h"
#include "Game/vehicles/vehicle_test_env.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& b, size_t at, int32_t v) {
    for (int k = 0; k < 4; ++k) b[at + size_t(k)] = uint8_t(uint32_t(v) >> (8 * k));
}

// One 420-byte ping: frame, slot, an AI record moving at `speed`, a car record at world x.
Bytes Ping(int32_t frame, int32_t slot, int32_t speed, int32_t x) {
    Bytes b(kPingRecordBytes, 0);
    Put32(b, 0, frame);
    Put32(b, 4, slot);
    b[8 + 0] = uint8_t(slot);   // ai.slot
    b[8 + 1] = 2;               // ai.state MOVING
    Put32(b, 8 + 56, speed);    // ai.speed
    b[92 + 0] = uint8_t(slot + 1);   // car.id
    b[92 + 2] = 3;                   // car.model
    Put32(b, 92 + 200, x);           // car.world_pos[0]
    return b;
}

class Chase : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        InitReplayGlobals();
        LeadCarFinished = LeadCarLost = LeadCarHit = 0;
        ChasePlayerReplay = 0;
        std::filesystem::create_directories(root_.install("replaydata/chase"));
        CopyPadName(MissionName, "run0");
        InitReplayFiles(0);
    }
    void TearDown() override {
        DeInitPadPlayRec();
        VehicleTest::TearDown();
    }
    static void Save(const char* path, const Bytes& b) { ASSERT_EQ(FileSave(path, 1, b.data(), b.size()), 1); }
    static Bytes Header(int32_t ticks, uint32_t records) {
        Bytes b(8, 0);
        Put32(b, 0, ticks);
        Put32(b, 4, int32_t(records));
        return b;
    }
};

TEST_F(Chase, PingsAreRecreatedAtTheirTicksInFileOrder) {
    Save("ReplayData\\Chase\\run0.PADS", Header(10, 0));
    Bytes pings(4, 0);
    Put32(pings, 0, 4);
    for (const Bytes& p : {Ping(100, 4, 77, 1500), Ping(100, 9, 55, 3000), Ping(150, 12, 1, 0), Ping(150, 70, 1, 0)})
        pings.insert(pings.end(), p.begin(), p.end());
    Save("ReplayData\\Chase\\run0.PINGS", pings);
    gMissionReplaying = 1;
    ReplayMode = 3;
    InitMissionReplay();
    EXPECT_EQ(gNoCops, 1);
    EXPECT_EQ(PingBufferEnd, 3);   // the record with slot 70 and those after it are refused
    game_frame = 99;
    EXPECT_EQ(DoControlledPing(), -1);
    game_frame = 100;
    EXPECT_EQ(DoControlledPing(), 4);
    EXPECT_EQ(DoControlledPing(), 9);
    EXPECT_EQ(DoControlledPing(), -1);
    EXPECT_EQ(civilian_ai_data[4].speed, 77);
    EXPECT_EQ(car_data[5].world_pos[0], 1500);
    EXPECT_EQ(car_data[10].world_pos[0], 3000);
    game_frame = 150;
    EXPECT_EQ(DoControlledPing(), 12);
    EXPECT_EQ(DoControlledPing(), -1);
}

TEST_F(Chase, DamagedFilesAreRefused) {
    struct Case {
        const char* name;
        Bytes pads;
        Bytes pings;
        bool stream;
        int32_t ticks;
        int32_t records;
        int32_t pings_loaded;
    };
    Bytes many(4, 0);
    Put32(many, 0, 5000);   // more than 2048 and more than the bytes hold
    const Bytes one = Ping(3, 1, 0, 0);
    many.insert(many.end(), one.begin(), one.end());
    Bytes negative(4, 0);
    Put32(negative, 0, -3);
    const Case cases[] = {
        {"stream under 8 bytes", {1, 2, 3}, {}, false, 0, 0, 0},
        {"negative tick count, all-ones record count", Header(-5, 0xFFFFFFFFu), many, true, 0, 0x7FFFFFFF, 1},
        {"negative ping count", Header(4, 1), negative, true, 4, 1, 0},
        {"ping count short of a record", Header(4, 1), Bytes{1, 0}, true, 4, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        NumReplayPads = 0;
        ReplayAnalogue = 0;
        Save("ReplayData\\Chase\\run0.PADS", c.pads);
        Save("ReplayData\\Chase\\run0.PINGS", c.pings);
        gMissionReplaying = 1;
        ReplayMode = 3;
        InitMissionReplay();
        EXPECT_EQ(PadStateRead[1].buffer != nullptr, c.stream);
        EXPECT_EQ(NumReplayPads, c.ticks);
        EXPECT_EQ(FinalReplayRec[1], c.records);
        EXPECT_EQ(PingBufferEnd, c.pings_loaded);
        EXPECT_EQ(GetRecordedPad(1), 32);   // no stream, or no whole record in it
        DeInitPadPlayRec();
    }
}

TEST_F(Chase, DesignersStreamHasItsHeaderFirst) {
    StartChaseRecording();
    for (int32_t bits : {2, 2, 2, 8}) RecordChaseCarPad(bits);
    const Bytes want = {4, 0, 0, 0, 2, 0, 0, 0, 2, 0x02, 0x00, 0, 0, 0, 0x08, 0x00, 0, 0};
    EXPECT_EQ(BuildChasePadStream(), want);
    FreePingBuffer();
}

TEST_F(Chase, AnInputHeldPastARecordsRepeatIsSplitAndPlaysBackWhole) {
    // Bits 2 held for `held` ticks, then bits 8 for three. One record repeats its bits for at most
    // 255 further ticks (256 in all), so a longer hold takes more records.
    struct Case {
        int held;
        std::vector<uint8_t> repeats;   // of the records of bits 2
    };
    const Case cases[] = {
        {255, {254}},     {256, {255}},         {257, {255, 0}},
        {300, {255, 43}}, {512, {255, 255}},    {513, {255, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        SetUp();
        JoyAnalogue = 0;
        JoyAnalogueX = JoyAnalogueY = 0;
        StartChaseRecording();
        for (int t = 0; t < c.held; ++t) RecordChaseCarPad(2);
        for (int t = 0; t < 3; ++t) RecordChaseCarPad(8);
        Bytes want = Header(c.held + 3, uint32_t(c.repeats.size() + 1));
        for (uint8_t repeat : c.repeats) want.insert(want.end(), {repeat, 0x02, 0x00, 0, 0});
        want.insert(want.end(), {2, 0x08, 0x00, 0, 0});
        const Bytes stream = BuildChasePadStream();
        EXPECT_EQ(stream, want);
        FreePingBuffer();

        // Played back as a chase: every recorded tick in turn, then the neutral pad.
        Save("ReplayData\\Chase\\run0.PADS", stream);
        gMissionReplaying = 1;
        ReplayMode = 3;
        InitMissionReplay();
        ASSERT_NE(PadStateRead[1].buffer, nullptr);
        int twos = 0, eights = 0, tick = 0;
        for (; tick < c.held + 3; ++tick) {
            const int bits = GetRecordedPad(1);
            if (bits == 2 && eights == 0) ++twos;
            else if (bits == 8) ++eights;
            else break;
        }
        EXPECT_EQ(twos, c.held);
        EXPECT_EQ(eights, 3);
        EXPECT_EQ(LeadCarFinished, 0);
        EXPECT_EQ(GetRecordedPad(1), 32);
        EXPECT_EQ(LeadCarFinished, 1);
        DeInitPadPlayRec();
    }
}

TEST_F(Chase, PingsWithSlotsOutOfRangeEndTheList) {
    // Three pings at tick 5; the middle one is damaged in one field. The loader keeps the records
    // before a refused one and none after it. Slots 0..64 are AI records (64 is the chase car's).
    struct Case {
        const char* name;
        size_t at;         // byte offset in the middle record
        int32_t value;     // written there (one byte for the AI and car fields)
        bool four_bytes;
        int32_t loaded;
    };
    const Case cases[] = {
        {"slot 64: the last AI record", 4, 64, true, 3},
        {"slot 65", 4, 65, true, 1},
        {"slot -1", 4, -1, true, 1},
        {"slot far out", 4, 0x7FFFFFFF, true, 1},
        {"AI record's own slot 64", 8 + 0, 64, false, 3},
        {"AI record's own slot 65", 8 + 0, 65, false, 1},
        {"AI state 9, the last", 8 + 1, 9, false, 3},
        {"AI state 10", 8 + 1, 10, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Save("ReplayData\\Chase\\run0.PADS", Header(10, 0));
        Bytes middle = Ping(5, 7, 0, 0);
        if (c.four_bytes) Put32(middle, c.at, c.value);
        else middle[c.at] = uint8_t(c.value);
        Bytes pings(4, 0);
        Put32(pings, 0, 3);
        for (const Bytes& p : {Ping(5, 3, 0, 0), middle, Ping(5, 9, 0, 0)}) pings.insert(pings.end(), p.begin(), p.end());
        Save("ReplayData\\Chase\\run0.PINGS", pings);
        gMissionReplaying = 1;
        ReplayMode = 3;
        InitMissionReplay();
        EXPECT_EQ(PingBufferEnd, c.loaded);
        game_frame = 5;
        int made = 0;
        while (DoControlledPing() >= 0) ++made;
        EXPECT_EQ(made, c.loaded);
        DeInitPadPlayRec();
    }
}

TEST_F(Chase, ChaseCarFollowsItsRecordedPath) {
    const VehicleCity& city = DrivingCity();
    auto place = [&] {
        PlacePlayer(city.start.x, city.start.z);
        const IVECTOR at{city.start.x, 0, city.start.z + 30000, 0};
        InitCarPhysics(&car_data[65], &at);
        car_data[65].model = 3;
    };
    auto script = [](int t) -> uint32_t {
        uint32_t bits = kPadAccelerate;
        if (t % 200 > 120) bits |= kPadSteerUp;
        if (t % 300 > 260) bits = kPadBrake;
        return bits;
    };
    const int ticks = 600;
    // The designer drives the chase car.
    place();
    gMissionRecording = 1;
    ReplayMode = 1;
    RecordingCar = 1;
    ChaseCarType = 3;
    ASSERT_EQ(InitPadRecording(0), 1);
    std::vector<IVECTOR> path;
    for (int t = 0; t < ticks; ++t) {
        controller_bits = int32_t(script(t));
        num_active_cars = 0;
        ControlCars();
        GlobalTimeStep();
        ++game_frame;
        path.push_back({car_data[65].world_pos[0], car_data[65].world_pos[1], car_data[65].world_pos[2], 0});
    }
    DeInitPadPlayRec();
    EXPECT_GT(std::abs(path.back().x - path.front().x) + std::abs(path.back().z - path.front().z), 2000);
    for (const char* file : {"run0.pads", "run0.leader", "run0.player", "run0.pings"})
        EXPECT_TRUE(FileExists(root_.install(std::string("replaydata/chase/") + file))) << file;

    // The chase: the car replays the stream from its start record; the player stands.
    TearDown();
    SetUp();
    place();
    car_data[65].world_pos[0] += 5000;   // the start record puts it back
    gMissionReplaying = 1;
    ReplayMode = 3;
    InitMissionReplay();
    ASSERT_NE(PadStateRead[1].buffer, nullptr);
    EXPECT_EQ(NumReplayPads, ticks + 1);
    for (int t = 0; t < ticks; ++t) {
        controller_bits = 0;
        num_active_cars = 0;
        ControlCars();
        GlobalTimeStep();
        ++game_frame;
        ASSERT_EQ(car_data[65].world_pos[0], path[size_t(t)].x) << "tick " << t;
        ASSERT_EQ(car_data[65].world_pos[1], path[size_t(t)].y) << "tick " << t;
        ASSERT_EQ(car_data[65].world_pos[2], path[size_t(t)].z) << "tick " << t;
    }
    EXPECT_EQ(LeadCarFinished, 0);
    controller_bits = 0;
    ControlCars();   // the closing record
    ControlCars();   // past the end: the chase is finished
    EXPECT_EQ(LeadCarFinished, 1);
}

}  // namespace
