#include "Game/world/lamps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/memory.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/car_data.h"
#include "Core/shared/dawn_lamps.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "Engine/3dfx/object.h"
#include "Game/hud/pause.h"
#include "Game/world/lamp_chunk.h"
#include "Game/world/streamed_city.h"
#include "Game/world/visibility.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/region_writer.h"

namespace {

// The lamps offered this frame, read back from the frame's lamp list (camera-space positions; the
// camera sits at the origin of its axes, so a lamp's world position is the camera's plus these).
struct Offered {
    VECTOR position;
    int radius, red, green, blue;
};
std::vector<Offered> OfferedLamps() {
    std::vector<Offered> out;
    // At night a colour channel is doubled (gLampDawnScale 256 keeps it otherwise).
    for (int i = 0; i < num_lamps; ++i)
        out.push_back({{lamps[i].x + camera_position.x, lamps[i].y + camera_position.y, lamps[i].z + camera_position.z, 0},
                       lamps[i].radius, int(lamps[i].red) / 2, int(lamps[i].green) / 2, int(lamps[i].blue) / 2});
    return out;
}

}  // namespace

namespace {

// A map of 40 x 40 cells (sector key column + 40 x row); car 0 in cell (20, 20) at night.
class LampsTest : public StreamedCityTest {
protected:
    void SetUp() override {
        StreamedCityTest::SetUp();
        LoadEmptyMap40();
        if (HasFatalFailure()) return;
        DestroyLamps();
        lamp_header = {};
        lamp_header.grid_width = 40;
        PlaceCarInCell(20, 20);
        // The camera above the car looking along +z; every cell visible from its cell. Lamps reach
        // so far that the view frustum keeps them all.
        ASSERT_TRUE(WriteSampleSineTable(root_.path()));
        ASSERT_TRUE(LoadSineTable());
        CreateIdentityMatrix(&camera_matrix);
        InvertMatrix(&camera_matrix, &inv_camera_matrix);
        camera_position = {CellCentre(20, 40), -2000.0f, CellCentre(20, 40), 0.0f};
        DIST = 384.0f;
        frustrum_far_clip = 42000.0f;
        SetupFrustrum();
        camera = {};
        camera.cell_x = camera.cell_z = 20;
        std::memset(CurrentPVS, 1, sizeof CurrentPVS);
        gLampDawnScale = 256;
        gDoRearViewMirror = 0;
        FlushLamps();
        gNight = 1;
        GamePaused = 0;
        gUltraLamps = 0;
        lamp_frame = 0;
        for (int i = 0; i < kMissionLamps; ++i) MissionLampsStatus[i] = 0;
    }
    // One frame: an empty lamp list, then the lamps.
    static std::vector<Offered> Frame() {
        FlushLamps();
        ProcessLamps();
        return OfferedLamps();
    }
    void TearDown() override {
        DestroyLamps();
        gNight = 0;
        GamePaused = 0;
        gUltraLamps = 0;
        StreamedCityTest::TearDown();
    }
    // One lamp of `kind` in the sector of cell (column, row), marked by its red value.
    static void AddLampIn(int column, int row, int kind, int mark) {
        LAMP_SECTOR sector{1, static_cast<STREET_LAMP*>(DebugMalloc(sizeof(STREET_LAMP)))};
        sector.lamps[0] = {kind, kReach, CellCentre(column, 40), -1000.0f, CellCentre(row, 40), 0, mark, 2, 3, 0};
        ASSERT_TRUE(LampSectorsPush(column + 40 * row, sector));
    }
    static std::vector<int> Marks(const std::vector<Offered>& offered) {
        std::vector<int> out;
        for (const Offered& o : offered) out.push_back(o.red);
        return out;
    }
    static constexpr float kReach = 200000.0f;
};

TEST_F(LampsTest, ByDayNothingIsOfferedAndTheBlinkCounterStands) {
    AddLampIn(20, 22, 0, 1);
    gNight = 0;
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(lamp_frame, 0);
    gNight = 1;
    const std::vector<Offered> offered = Frame();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(lamp_frame, 1);
    const Offered& o = offered[0];
    EXPECT_EQ(o.position.x, CellCentre(20, 40));
    EXPECT_EQ(o.position.y, -1000.0f);
    EXPECT_EQ(o.position.z, CellCentre(22, 40));
    EXPECT_EQ(o.radius, int(kReach));
    EXPECT_EQ(o.red, 1);
    EXPECT_EQ(o.green, 2);
    EXPECT_EQ(o.blue, 3);
}

TEST_F(LampsTest, TheSectorsAroundTheCarAreOffered) {
    struct Case {
        int dc, dr, ultra;
        bool want;
    };
    const Case cases[] = {{6, 6, 0, true},   {-6, -6, 0, true}, {7, 0, 0, false}, {0, -7, 0, false},
                          {7, 0, 1, true},   {-10, 10, 1, true}, {11, 0, 1, false}, {0, 11, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dc << ", " << c.dr << (c.ultra ? " ultra" : ""));
        DestroyLamps();
        AddLampIn(20 + c.dc, 20 + c.dr, 0, 9);
        gUltraLamps = c.ultra;
        EXPECT_EQ(Frame().size(), c.want ? 1u : 0u);
    }
}

TEST_F(LampsTest, BlinkingLampsLightInHalfOfEverySixteenFrames) {
    AddLampIn(20, 21, 2, 1);
    int lit = 0;
    for (int frame = 0; frame < 32; ++frame) {
        const bool on = !Frame().empty();
        lit += on;
        EXPECT_EQ(on, lamp_frame >= 8) << "frame " << frame;
    }
    EXPECT_EQ(lit, 16);
}

TEST_F(LampsTest, FlickeringLampsDropOutUnlessPaused) {
    AddLampIn(20, 21, 1, 1);
    std::srand(12345);
    int lit = 0;
    for (int frame = 0; frame < 400; ++frame) lit += !Frame().empty();
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, 400);
    // Paused: always on, and the blink counter stands.
    GamePaused = 1;
    const int frame_before = lamp_frame;
    lit = 0;
    for (int frame = 0; frame < 100; ++frame) lit += !Frame().empty();
    EXPECT_EQ(lit, 100);
    EXPECT_EQ(lamp_frame, frame_before);
}

TEST_F(LampsTest, MissionLampsWithinThirtyThousandUnits) {
    AddLampIn(39, 39, 0, 100);   // the level has lamps, far from the car
    const float car_x = CellCentre(20, 40), car_z = CellCentre(20, 40);
    struct Lamp {
        int on;
        float dx, dz;
    };
    const Lamp placed[kMissionLamps] = {{1, 0.0f, 29999.0f}, {1, 0.0f, 30001.0f}, {0, 0.0f, 10.0f},
                                        {1, 21212.0f, 21212.0f}, {1, -100.0f, 100.0f}};
    for (int i = 0; i < kMissionLamps; ++i) {
        MissionLamps[i] = {0, kReach, car_x + placed[i].dx, -800.0f, car_z + placed[i].dz, 0, i, 0, 0, 0};
        MissionLampsStatus[i] = placed[i].on;
    }
    // From lamp 4 down to lamp 0: 4 on and near, 3 at 29,998 units, 2 off, 1 too far, 0 at 29,999.
    EXPECT_EQ(Marks(Frame()), (std::vector<int>{4, 3, 0}));

    // A blinking mission lamp lights in frames 8 to 15.
    MissionLamps[4].kind = 2;
    int lit = 0;
    for (int frame = 0; frame < 16; ++frame) {
        const std::vector<int> marks = Marks(Frame());
        lit += std::count(marks.begin(), marks.end(), 4) > 0;
    }
    EXPECT_EQ(lit, 8);
}

TEST_F(LampsTest, WithoutStreetLampsNothingIsOffered) {
    MissionLamps[0] = {0, kReach, CellCentre(20, 40), -800.0f, CellCentre(21, 40), 0, 1, 0, 0, 0};
    MissionLampsStatus[0] = 1;
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(lamp_frame, 0);
}

TEST_F(LampsTest, AGridWidthThatPutsKeysPastTheIntRangeFindsNoSectors) {
    // A lamp beside the car filed under key 0: with a width of 2^31 - 1 the car's own cell (20, 20)
    // would come to key 0 only by wrapping 20 + 20 x (2^31 - 1) around the int range.
    LAMP_SECTOR sector{1, static_cast<STREET_LAMP*>(DebugMalloc(sizeof(STREET_LAMP)))};
    sector.lamps[0] = {0, kReach, CellCentre(20, 40), -1000.0f, CellCentre(21, 40), 0, 5, 2, 3, 0};
    ASSERT_TRUE(LampSectorsPush(0, sector));
    lamp_header.grid_width = 2147483647;
    EXPECT_TRUE(Frame().empty());
    EXPECT_NE(Log().find("Lamps: the lamp chunk's grid width 2147483647 puts sector keys past the int range"),
              std::string::npos)
        << Log();
    // A width of -1 keeps every key in range: the 13 cells (c, c) of the car's 13 x 13 sectors all
    // come to key c - c = 0, so the one lamp is offered 13 times.
    lamp_header.grid_width = -1;
    EXPECT_EQ(Marks(Frame()), std::vector<int>(13, 5));
}

TEST_F(LampsTest, TheSectorMapReplacesKeysAndKeepsItsCapacity) {
    for (int k = 0; k < kLampSectors; ++k) ASSERT_TRUE(LampSectorsPush(k, {0, nullptr})) << k;
    // Full: a new key is refused, a present key replaced.
    EXPECT_FALSE(LampSectorsPush(kLampSectors, {0, nullptr}));
    STREET_LAMP* lamps = static_cast<STREET_LAMP*>(DebugMalloc(2 * sizeof(STREET_LAMP)));
    EXPECT_TRUE(LampSectorsPush(77, {2, lamps}));
    STREET_LAMP* found = nullptr;
    int count = 0;
    LampSectorsFind(77, &found, &count);
    EXPECT_EQ(found, lamps);
    EXPECT_EQ(count, 2);
    LampSectorsFind(kLampSectors, &found, &count);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(count, 0);
    DestroyLampsNew();
    EXPECT_EQ(LampSectorsIsEmpty(), 1);
    EXPECT_TRUE(LampSectorsPush(kLampSectors, {0, nullptr}));
}

}  // namespace
