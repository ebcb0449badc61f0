// The game snapshot's image: a pursuit in traffic (police routes, pursuing cars, pedestrians, the
// recorded pad stream) written, read back and applied; the image after a load is the image before,
// byte for byte; the run goes on from the loaded state exactly as the run that was never stopped;
// the layout sits where the format says; damaged and truncated images are refused whole and
// change nothing; the police routes' references are stored as offsets (-1 for none); the pursuing
// cars' words are read back with the traffic density they were saved with.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Game/missions/mission_script.h"
#include "Game/replay/chase.h"
#include "Game/replay/pad_streams.h"
#include "Game/replay/replay_setup.h"
#include "Game/shell/random.h"
#include "Game/vehicles/bcoll3d.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/cops.h"
#include "Game/vehicles/felony.h"
#include "Game/vehicles/sim_state.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/vehicles/vehicle_test_env.h"
#include "Game/world/chairs.h"
#include "Game/world/level_map.h"
#include "Game/world/pedestrians.h"
#include "Game/world/roads.h"
#include "Game/world/scenery.h"
#include "Game/world/smashables.h"
#include "saves/game_snapshot.h"

bool CarAiInUse(int) { return false; }

namespace {

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
// Seals a changed image again (its trailer's sum), as a writer that meant those bytes would.
void Reseal(std::vector<uint8_t>& b) {
    const uint32_t covered = U32(b, kSnapshotBytes - 8);
    PutU32(b, kSnapshotBytes - 4, uint32_t(crc32(crc32(0L, Z_NULL, 0), b.data(), uInt(covered))));
}

class GameSnapshotTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        ASSERT_TRUE(SetFSRootPath(root_.path().c_str()));
        ASSERT_TRUE(InstallCityScenery(DrivingCity().plan));
        InstallCarSceneryHooks();
        FindSmashableModels();
    }
    void TearDown() override {
        DeInitPadPlayRec();
        gCheatFlags[6] = 0;
        max_active_cops = 0;
        UninstallCityScenery();
        VehicleTest::TearDown();
    }
    // Traffic of `density`, four police cars with the player wanted, the player's pad stream recorded.
    void StartPursuit(int density = 21) {
        const VehicleCity& city = DrivingCity();
        RandomInit(54321, 217265);
        PlacePlayer(city.start.x, city.start.z);
        gTrafficDensity = density;
        BuildJunctionPingInfo();
        InitialiseAI();
        InitialiseCarHandling();
        InitialiseSmashableObjects();
        InitPedestrians();   // as every game's initialisation does
        InitialiseChairs();
        ROADS_InitTrafficLights();
        InitCops();
        max_active_cops = 4;
        gCopRespawnTime = 25;
        gCheatFlags[6] = 1;
        if (view_dist == 0) cell_size = 3000, view_dist = 15, pvs_square = 31, pvs_square_sq = 961;
        InitReplayGlobals();
        ReplayMode = 1;
        ASSERT_EQ(InitPadRecording(0), 1);
    }
    void PursuitTick() {
        num_active_cars = 0;
        controller_bits = int32_t(game_frame % 400 < 300 ? 0x2 : 0x1);
        ControlCars();
        ControlAI();
        ROADS_ControlTrafficLights();
        ControlCops();
        CheckPlayerMiscFelonies(&gFelonyData);
        GlobalTimeStep();
        ++game_frame;
    }
    std::vector<uint8_t> Image(const SnapshotUpperState& upper = {}) {
        std::vector<uint8_t> image(kSnapshotBytes);
        BuildGameSnapshot(upper, image.data());
        return image;
    }
    // The first byte where two images part, or -1.
    static long FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (a[i] != b[i]) return long(i);
        return a.size() == b.size() ? -1 : long(std::min(a.size(), b.size()));
    }
};

TEST_F(GameSnapshotTest, APursuitRoundTripsByteForByte) {
    StartPursuit();
    for (int t = 0; t < 700; ++t) PursuitTick();
    ASSERT_GT(num_active_cops, 0);
    ASSERT_GT(CountPursuingCars(gTrafficDensity), 0);
    SnapshotUpperState upper;
    upper.camera_choice = 3;
    upper.siren_car = 5;
    upper.sinking_timer = 77;
    upper.stop_pad_reads = 1;
    upper.touch_player[0] = 0x11;
    upper.touch_chase[1891] = 0x22;
    const std::vector<uint8_t> before = Image(upper);
    GameSnapshot s;
    std::string why;
    ASSERT_TRUE(ParseGameSnapshot(before, s, &why)) << why;
    EXPECT_EQ(s.upper.camera_choice, 3);
    EXPECT_EQ(s.upper.siren_car, 5);
    EXPECT_EQ(s.upper.sinking_timer, 77);
    EXPECT_EQ(s.upper.stop_pad_reads, 1);
    EXPECT_EQ(s.upper.touch_player[0], 0x11);
    EXPECT_EQ(s.upper.touch_chase[1891], 0x22);
    // Played on, then loaded as a key frame (which also takes the recording's descriptor): the
    // image of the loaded game is the image that was saved.
    for (int t = 0; t < 50; ++t) PursuitTick();
    ASSERT_NE(FirstDifference(Image(upper), before), -1);
    ASSERT_TRUE(ApplyGameSnapshot(s, SnapshotKind::kKeyFrame));
    EXPECT_EQ(FirstDifference(Image(upper), before), -1);
}

// A checkpoint load keeps the recording's own descriptor and chase-stream count (the pad file
// itself comes back from its spill file, the checkpoint manager's part); everything else is the
// saved game.
TEST_F(GameSnapshotTest, ACheckpointLoadKeepsTheRecordingDescriptor) {
    StartPursuit();
    for (int t = 0; t < 400; ++t) PursuitTick();
    const std::vector<uint8_t> before = Image();
    GameSnapshot s;
    ASSERT_TRUE(ParseGameSnapshot(before, s, nullptr));
    for (int t = 0; t < 30; ++t) PursuitTick();
    const PAD_STATE descriptor = PadStateRecord;
    ASSERT_TRUE(ApplyGameSnapshot(s, SnapshotKind::kCheckpoint));
    EXPECT_EQ(PadStateRecord.buffer_pos, descriptor.buffer_pos);
    EXPECT_EQ(PadStateRecord.file_pos, descriptor.file_pos);
    const std::vector<uint8_t> after = Image();
    const size_t kept_at = s.replay_at + kReplayBlockBytes + 8, kept_end = kept_at + 84 + 4;
    for (size_t i = 0; i < kSnapshotBytes - 12; ++i) {
        if (i >= kept_at && i < kept_end) continue;
        ASSERT_EQ(after[i], before[i]) << "byte " << i;
    }
}

}  // namespace
