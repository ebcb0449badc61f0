#include "Game/world/pedestrians.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/memory.h"
#include "Core/runtime/random.h"
#include "Core/shared/car_data.h"
#include "Game/world/chairs.h"
#include "Game/world/motion_capture.h"
#include "Game/world/roads.h"
#include "Game/world/streamed_city.h"
#include "fixtures/fsin_writer.h"

// The ground under the pedestrians: `ground_height` everywhere (y up), 0 unless a test sets it.
// MapHeight is linked to this in this program (tests/CMakeLists.txt).
namespace {
int ground_height = 0;
}  // namespace
extern "C" int __wrap__Z9MapHeightPK6VECTOR(const VECTOR*) { return ground_height; }

namespace {

// The small city (city_test_files.h): 24 x 24 road units, roads at columns and rows 5-6, 11-12 and
// 17-18; block (0, 0) covers columns and rows 7-10, its pavement ring columns 7 and 10 and rows 7
// and 10, its inside (8-9) solid. Unit (c, r) has its centre at x = 1500c - 18000, z = 18000 - 1500r.
int X(int column) { return 1500 * column - 18000; }
int Z(int row) { return 18000 - 1500 * row; }

std::vector<std::pair<int32_t, int32_t>> spawn_points;
int32_t spawn_count = 0;
std::vector<std::pair<int, int>> felonies;
int32_t test_boxes[1024][8];

void SpawnPoint(int index, int32_t* x, int32_t* z) {
    *x = spawn_points[size_t(index)].first;
    *z = spawn_points[size_t(index)].second;
}
void RecordFelony(int offence, int amount) { felonies.push_back({offence, amount}); }

// One hand-built clip: `frames` records of one bone whose root steps `step` along z each frame
// (root height `height`), every bone rotation the identity.
std::vector<uint8_t> Clip(int frames, float step, float height = -500.0f) {
    std::vector<uint8_t> out(size_t(frames) * MotionFrameBytes(1));
    for (int f = 0; f < frames; ++f) {
        const float record[9] = {0.0f, height, f == 0 ? 0.0f : step, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
        std::memcpy(&out[size_t(f) * MotionFrameBytes(1)], record, sizeof record);
    }
    return out;
}

class PedestriansTest : public StreamedCityTest {
protected:
    void SetUp() override {
        StreamedCityTest::SetUp();
        ASSERT_TRUE(WriteSampleSineTable(root_.path()));
        ASSERT_TRUE(LoadSineTable());
        InitialiseChairs();
        ASSERT_TRUE(LoadCityFiles(root_, TestCityFiles(SmallCity())));
        PlaceCarInCell(6, 6);
        InitMap();
        ASSERT_EQ(UnpackedRegions(), (std::set<int>{0, 1, 2, 3}));
        // Walk and dive step 10 units a frame forward (root z falls), the run 20, sitting stands.
        clips_[0] = Clip(8, -10.0f);
        clips_[1] = Clip(8, -20.0f);
        clips_[2] = Clip(12, -10.0f, -300.0f);
        clips_[3] = Clip(4, 0.0f);
        for (int k = 0; k < kMotionClips; ++k) {
            MC_Data[k] = clips_[k].data();
            mcd_frames[k] = int32_t(clips_[k].size() / MotionFrameBytes(1));
        }
        num_objects = 1;
        pedestrian_data_ok = 1;
        ped1base = 40;
        ped2base = 50;
        spawn_points.clear();
        spawn_count = 0;
        felonies.clear();
        for (auto& box : test_boxes) {
            const int32_t corners[8] = {-180, -450, 180, -450, 180, 450, -180, 450};
            std::memcpy(box, corners, sizeof corners);
        }
        PEDESTRIAN_HOOKS h{};
        h.NoteFelony = RecordFelony;
        h.pre_rotated_boxes = test_boxes;
        h.num_path_ping_points = &spawn_count;
        h.PathPingPoint = SpawnPoint;
        SetPedestrianHooks(h);
        GamePaused = 0;
        gNoPedestrians = 0;
        max_pedestrians = 32;
        RandomInit(1, 2);
        InitPedestrians();
        car_data[0] = {};
        car_data[0].world_pos[0] = X(12);
        car_data[0].world_pos[2] = Z(12);
    }
    void TearDown() override {
        for (uint8_t*& clip : MC_Data) clip = nullptr;
        for (int32_t& f : mcd_frames) f = 0;
        pedestrian_data_ok = 0;
        max_pedestrians = 32;
        SetPedestrianHooks({});
        ShutdownChairs();
        StreamedCityTest::TearDown();
    }

    // Takes slot 0 as a walker standing at (x, z) with direction `direction` toward `target`.
    PEDESTRIAN& Walker(float x, float z, int direction, float tx, float tz) {
        PEDESTRIAN& p = pedestrians[0];
        pedestrian_count = 1;
        p.flags = kPedActive;
        p.type = 1;
        p.clip = 1;
        p.frame = 0;
        p.frame_step = 1;
        p.frame_count = mcd_frames[0];
        p.direction = direction;
        p.position = {x, 0.0f, z, 0.0f};
        p.target = {tx, 0.0f, tz, 0.0f};
        p.to_target = {tx - x, 0.0f, tz - z, 0.0f};
        p.rotation = {2048, int16_t(PedestrianHeading(int(tx - x), int(tz - z))), 0};
        p.last_path_position = p.position;
        return p;
    }
    void Probe(float x, float z) {
        // The tick's probe of the five road entries around a whole-number point.
        const int xi = int(x), zi = int(z);
        pedestrian_roads[0] = ROADS_GetRoadOrJunction(xi, zi);
        pedestrian_roads[1] = ROADS_GetRoadOrJunction(xi, zi - 1500);
        pedestrian_roads[2] = ROADS_GetRoadOrJunction(xi, zi + 1500);
        pedestrian_roads[3] = ROADS_GetRoadOrJunction(xi + 1500, zi);
        pedestrian_roads[4] = ROADS_GetRoadOrJunction(xi - 1500, zi);
    }
    static bool OnPath(const PEDESTRIAN& p) {
        return ROADS_GetRoadOrJunction(int(p.position.x), int(p.position.z)) == kPathTile;
    }

    std::vector<uint8_t> clips_[kMotionClips];
};

TEST_F(PedestriansTest, TheCityRingIsMadeOfPathTiles) {
    EXPECT_EQ(ROADS_GetRoadOrJunction(X(7), Z(7)), kPathTile);
    EXPECT_EQ(ROADS_GetRoadOrJunction(X(10), Z(8)), kPathTile);
    EXPECT_NE(ROADS_GetRoadOrJunction(X(6), Z(7)), kPathTile);   // road
    EXPECT_NE(ROADS_GetRoadOrJunction(X(8), Z(8)), kPathTile);   // the block's solid inside
}

TEST_F(PedestriansTest, InitialisationFreesEverySlotAndSetsTheLimits) {
    struct Case {
        int max, radius, sitters;
    };
    const Case cases[] = {{32, 4500000, 9}, {8, 18000000, 3}, {4, 36000000, 2}, {0, 4500000, 0}};
    for (const Case& c : cases) {
        pedestrians[3].flags = kPedActive;
        pedestrian_count = 5;
        max_pedestrians = c.max;
        InitPedestrians();
        EXPECT_EQ(pedestrian_ping_radius, c.radius) << c.max;
        EXPECT_EQ(max_sitters, c.sitters) << c.max;
        EXPECT_EQ(pedestrian_count, 0);
        EXPECT_EQ(pedestrians[3].flags, 0u);
        for (int i = 0; i < kMaxPedestrians; ++i) {
            EXPECT_EQ(pedestrian_list[i], i);
            EXPECT_EQ(pedestrians[i].slot, i);
            EXPECT_EQ(pedestrians[i].body_model, (i & 1) ? 40 : 50);
        }
    }
}

TEST_F(PedestriansTest, HeadingsPointAlongTheVectorForAForwardClip) {
    struct Case {
        int dx, dz, heading;
    };
    // -1024 - Arc_Tan(dz, dx): Arc_Tan is 0 along its second argument, 1024 along its first.
    const Case cases[] = {{1, 0, 3072}, {0, 1, 2048}, {-1, 0, 1024}, {0, -1, 0}};
    for (const Case& c : cases) EXPECT_EQ(PedestrianHeading(c.dx, c.dz), c.heading) << c.dx << "," << c.dz;
}

TEST_F(PedestriansTest, DirectionsComeFromTheNeighbouringPathTiles) {
    // The ring's corner (7, 7): path at +x (8, 7) and at -z (7, 8); road at -x and +z.
    Probe(float(X(7)), float(Z(7)));
    VECTOR target{1.0f, 2.0f, 3.0f, 0.0f};
    EXPECT_EQ(CalcPedestrianDirection(nullptr, 2, X(7), Z(7), &target), 2);
    EXPECT_EQ(target.x, float(X(8)));
    EXPECT_EQ(target.z, float(Z(7)));
    EXPECT_EQ(CalcPedestrianDirection(nullptr, 4 | 8, X(7), Z(7), &target), 4);
    EXPECT_EQ(target.x, float(X(7)));
    EXPECT_EQ(target.z, float(Z(8)));
    // No preference shared: one of the two, drawn.
    target = {1.0f, 0.0f, 3.0f, 0.0f};
    const int d = CalcPedestrianDirection(nullptr, 1, X(7), Z(7), &target);
    EXPECT_TRUE(d == 2 || d == 4) << d;
    // A road tile beside the ring sees one path tile; one further out none (the target is kept).
    Probe(float(X(6)), float(Z(8)));
    EXPECT_EQ(CalcPedestrianDirection(nullptr, 0, X(6), Z(8), &target), 2);
    Probe(float(X(5)), float(Z(8)));
    target = {1.0f, 0.0f, 3.0f, 0.0f};
    EXPECT_EQ(CalcPedestrianDirection(nullptr, 0, X(5), Z(8), &target), 0);
    EXPECT_EQ(target.x, 1.0f);
    EXPECT_EQ(target.z, 3.0f);
}

TEST_F(PedestriansTest, TheTargetsHeightIsTheGroundUnderItWhateverTheDirection) {
    // Only the target's x and z are kept when no single direction results; its y is the ground's
    // (y down: -25) under the point either way.
    ground_height = 25;
    VECTOR target{1.0f, 2.0f, 3.0f, 0.0f};
    Probe(float(X(7)), float(Z(7)));
    EXPECT_EQ(CalcPedestrianDirection(nullptr, 2, X(7), Z(7), &target), 2);
    EXPECT_EQ(target.y, -25.0f);
    target = {1.0f, 2.0f, 3.0f, 0.0f};
    Probe(float(X(5)), float(Z(8)));
    EXPECT_EQ(CalcPedestrianDirection(nullptr, 0, X(5), Z(8), &target), 0);
    EXPECT_EQ(target.x, 1.0f);
    EXPECT_EQ(target.y, -25.0f);
    EXPECT_EQ(target.z, 3.0f);
    ground_height = 0;
}

TEST_F(PedestriansTest, WalkersKeepToTheKerbSide) {
    PEDESTRIAN p{};
    struct Case {
        int direction;
        int column, row;               // tile
        float path_x, path_z;          // CorrectPathPosition of the tile's centre
        float target_x, target_z;      // CorrectTargetPosition of the tile's centre
    };
    const Case cases[] = {
        // Along the ring's high-z row, road at +z: the kerb is 550 toward +z.
        {2, 7, 7, float(X(7)), float(Z(7) + 550), float(X(7) + 550), float(Z(7) + 550)},
        // The same row walked toward -x: the tile at -z is the solid inside (it counts as path).
        {1, 8, 7, float(X(8)), float(Z(7) + 350), float(X(8) - 350), float(Z(7) + 350)},
        // Down the low-x column (road at -x): its +x neighbour is path.
        {4, 7, 8, float(X(7) - 350), float(Z(8)), float(X(7) - 350), float(Z(8) - 350)},
        // Down the high-x column (road at +x; the solid inside at -x).
        {4, 10, 8, float(X(10) + 550), float(Z(8)), float(X(10) + 550), float(Z(8) - 550)},
        // Up the low-x column toward +z.
        {8, 7, 8, float(X(7) - 550), float(Z(8)), float(X(7) - 550), float(Z(8) + 550)},
        // Another direction leaves the point alone.
        {3, 7, 7, float(X(7)), float(Z(7)), float(X(7)), float(Z(7))},
    };
    for (const Case& c : cases) {
        p.direction = c.direction;
        VECTOR v{float(X(c.column)), 0.0f, float(Z(c.row)), 0.0f};
        CorrectPathPosition(&p, &v);
        EXPECT_EQ(v.x, c.path_x) << c.direction << " " << c.column << "," << c.row;
        EXPECT_EQ(v.z, c.path_z) << c.direction << " " << c.column << "," << c.row;
        v = {float(X(c.column)), 0.0f, float(Z(c.row)), 0.0f};
        CorrectTargetPosition(&p, &v);
        EXPECT_EQ(v.x, c.target_x) << c.direction << " " << c.column << "," << c.row;
        EXPECT_EQ(v.z, c.target_z) << c.direction << " " << c.column << "," << c.row;
    }
}

TEST_F(PedestriansTest, NewTargetsGoOnTurnAtCornersAndTurnBackAtDeadEnds) {
    // Walking +x into the ring's corner (10, 7): ahead is road, so it turns down the column (-z).
    PEDESTRIAN& p = Walker(float(X(10) - 100), float(Z(7) + 550), 2, float(X(10)), float(Z(7) + 550));
    Probe(p.position.x, p.position.z);
    NewTarget(&p);
    EXPECT_EQ(p.direction, 4);
    EXPECT_EQ(p.target.x, float(X(10) + 550));
    EXPECT_EQ(p.target.z, float(Z(8) - 550));
    EXPECT_EQ(p.to_target.x, 650.0f);
    EXPECT_EQ(p.to_target.z, float(Z(8) - 550 - (Z(7) + 550)));

    // Along the row the way ahead stays open.
    Walker(float(X(8)), float(Z(7) + 550), 2, float(X(9)), float(Z(7) + 550));
    Probe(p.position.x, p.position.z);
    NewTarget(&p);
    EXPECT_EQ(p.direction, 2);

    // On the road tile (6, 8) only the ring at +x is path: walking -x it turns back.
    Walker(float(X(6)), float(Z(8)), 1, float(X(5)), float(Z(8)));
    Probe(p.position.x, p.position.z);
    NewTarget(&p);
    EXPECT_EQ(p.direction, 2);
    EXPECT_EQ(p.flags & kPedActive, kPedActive);

    // With no path tile around at all it is released.
    Walker(float(X(5)), float(Z(8)), 1, float(X(4)), float(Z(8)));
    Probe(p.position.x, p.position.z);
    NewTarget(&p);
    EXPECT_EQ(p.flags, 0u);
    EXPECT_EQ(pedestrian_count, 0);
    EXPECT_EQ(pedestrian_list[0], 0);
}

TEST_F(PedestriansTest, TurnsTakeTheShorterWay) {
    PEDESTRIAN p{};
    struct Case {
        int heading;
        float dx, dz;   // to_target
        int target, left;
        uint32_t bit;
    };
    // e = ((2048 - heading + target) mod 4096) - 2048.
    const Case cases[] = {
        {0, 1.0f, 0.0f, 3072, 1024, kPedTurnDown},    // e = -1024
        {0, -1.0f, 0.0f, 1024, 1024, kPedTurnUp},
        {1024, -1.0f, 0.0f, 1024, 0, kPedTurnUp},      // none left: e = 0 counts as upward
        {100, 0.0f, 1.0f, 2048, 1948, kPedTurnUp},
    };
    for (const Case& c : cases) {
        p.flags = 0;
        p.rotation.y = int16_t(c.heading);
        p.to_target = {c.dx, 0.0f, c.dz, 0.0f};
        SetPedestrianTurn(&p);
        EXPECT_EQ(p.target_heading, c.target) << c.heading;
        EXPECT_EQ(p.turn_left, c.left) << c.heading;
        EXPECT_EQ(p.flags, c.bit) << c.heading;
    }
}

TEST_F(PedestriansTest, AWalkerStepsAlongItsHeadingByTheClipTimesFourTenths) {
    // Heading 3072 points +x; each walk frame steps 10: 4 units a tick.
    PEDESTRIAN& p = Walker(float(X(7)), float(Z(7) + 550), 2, float(X(8) + 550), float(Z(7) + 550));
    ASSERT_EQ(p.rotation.y, 3072);
    HandlePedestrians();
    EXPECT_FLOAT_EQ(p.position.x, float(X(7) + 4));
    EXPECT_FLOAT_EQ(p.position.z, float(Z(7) + 550));
    EXPECT_EQ(p.frame, 1);
    for (int t = 0; t < 6; ++t) HandlePedestrians();
    EXPECT_EQ(p.frame, 7);
    EXPECT_FLOAT_EQ(p.position.x, float(X(7) + 28));
    EXPECT_FLOAT_EQ(p.last_path_position.x, float(X(7) + 24));   // where the tick began
    // The eighth frame wraps to frame 0, whose record carries no step.
    HandlePedestrians();
    EXPECT_EQ(p.frame, 0);
    EXPECT_FLOAT_EQ(p.position.x, float(X(7) + 28));
    EXPECT_EQ(pedestrian_frame_counter, 8);
}

TEST_F(PedestriansTest, APausedGameHoldsTheFrameAndTheBody) {
    PEDESTRIAN& p = Walker(float(X(7)), float(Z(7) + 550), 2, float(X(8) + 550), float(Z(7) + 550));
    GamePaused = 1;
    HandlePedestrians();
    EXPECT_EQ(p.frame, 0);
    EXPECT_FLOAT_EQ(p.position.x, float(X(7)));
}

TEST_F(PedestriansTest, NothingHappensWithoutPedestriansOrWithTheSwitchOn) {
    Walker(float(X(7)), float(Z(7) + 550), 2, float(X(8) + 550), float(Z(7) + 550));
    max_pedestrians = 0;
    HandlePedestrians();
    EXPECT_EQ(pedestrian_frame_counter, 0);
    EXPECT_FLOAT_EQ(pedestrians[0].position.x, float(X(7)));
    max_pedestrians = 32;
    pedestrian_data_ok = 0;
    HandlePedestrians();
    EXPECT_EQ(pedestrian_frame_counter, 0);
    pedestrian_data_ok = 1;
    gNoPedestrians = 1;
    HandlePedestrians();
    EXPECT_EQ(pedestrian_frame_counter, 1);   // counted, nobody moved
    EXPECT_FLOAT_EQ(pedestrians[0].position.x, float(X(7)));
}

TEST_F(PedestriansTest, APedestrianPast40500UnitsIsReleasedInThatTick) {
    struct Case {
        int dx;
        bool kept;
    };
    const Case cases[] = {{40500, true}, {40501, false}};
    for (const Case& c : cases) {
        InitPedestrians();
        // A sitter: its clip stands still, so only the distance decides.
        PEDESTRIAN& p = Walker(float(X(7)), float(Z(7)), 2, float(X(8)), float(Z(7)));
        p.type = 3;
        p.clip = 4;
        p.frame_count = mcd_frames[3];
        car_data[0].world_pos[0] = X(7) - c.dx;
        car_data[0].world_pos[2] = Z(7);
        HandlePedestrians();
        EXPECT_EQ((p.flags & kPedActive) != 0, c.kept) << c.dx;
        EXPECT_EQ(pedestrian_count, c.kept ? 1 : 0) << c.dx;
    }
}

TEST_F(PedestriansTest, TheCollisionAreaIsTheCarsWidthAheadOfItsTravel) {
    // Travelling +z (t = 0): x within 180 of the car, z from the car to speed x 15 ahead.
    car_data[0].world_pos[0] = 1000;
    car_data[0].world_pos[2] = 2000;
    car_data[0].vel[2] = 100 << 8;
    car_data[0].speed = 200;
    BuildCollisionFrustrum();
    EXPECT_EQ(frus_len, 3000);
    const float want[4][3] = {{-1, 0, -820}, {1, 0, 1180}, {0, 1, 5000}, {0, -1, -2000}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(gPlayerFrustrum[k][0], want[k][0], 1e-5) << k;
        EXPECT_NEAR(gPlayerFrustrum[k][2], want[k][1], 1e-5) << k;
        EXPECT_NEAR(gPlayerFrustrum[k][3], want[k][2], 1e-2) << k;
    }
    PEDESTRIAN p{};
    struct Case {
        float x, z;
        int inside;
    };
    const Case cases[] = {{1000, 2000, 1}, {1180, 5000, 1}, {1181, 3000, 0}, {819, 3000, 0},
                          {1000, 5001, 0}, {1000, 1999, 0}};
    for (const Case& c : cases) {
        p.position = {c.x, 0.0f, c.z, 0.0f};
        EXPECT_EQ(IsPedestrianInsideCollisionFrustrum(&p), c.inside) << c.x << "," << c.z;
    }
    // Travelling +x: t = Arc_Tan(100, 0) = 1024, theta = 3072, s = -1, c = 0, h = 180, L = 3000:
    // plane 0 {0, 1, -s (Z - s h)} = z <= 2180; plane 1 {0, -1, s (Z + s h)}: -z <= -1820;
    // plane 2 {1, 0, -s (X - s L)}: x <= 4000; plane 3 {-1, 0, X s}: -x <= -1000.
    car_data[0].vel[0] = 100 << 8;
    car_data[0].vel[2] = 0;
    BuildCollisionFrustrum();
    const float along_x[4][3] = {{0, 1, 2180}, {0, -1, -1820}, {1, 0, 4000}, {-1, 0, -1000}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(gPlayerFrustrum[k][0], along_x[k][0], 1e-5) << k;
        EXPECT_NEAR(gPlayerFrustrum[k][2], along_x[k][1], 1e-5) << k;
        EXPECT_NEAR(gPlayerFrustrum[k][3], along_x[k][2], 1e-2) << k;
    }
    const Case ahead_x[] = {{1000, 2000, 1}, {4000, 2180, 1}, {4001, 2000, 0}, {999, 2000, 0},
                            {2000, 2181, 0}, {2000, 1819, 0}, {1000, 5000, 0}};
    for (const Case& c : ahead_x) {
        p.position = {c.x, 0.0f, c.z, 0.0f};
        EXPECT_EQ(IsPedestrianInsideCollisionFrustrum(&p), c.inside) << c.x << "," << c.z;
    }
    // A slow car still reaches 1500 ahead.
    car_data[0].speed = 10;
    BuildCollisionFrustrum();
    EXPECT_EQ(frus_len, 1500);
}

TEST_F(PedestriansTest, APedestrianStepsAsideFromTheApproachingPlayerCarAndAFelonyIsNoted) {
    // The walker heads +x along the ring's kerb; the car comes up +z just beside it.
    PEDESTRIAN& p = Walker(float(X(7) + 200), float(Z(7) + 550), 2, float(X(8) + 550), float(Z(7) + 550));
    car_data[0].world_pos[0] = X(7) + 300;
    car_data[0].world_pos[2] = Z(7) + 550 - 1000;
    car_data[0].vel[2] = 100 << 8;
    car_data[0].speed = 200;
    HandlePedestrians();
    // It walked to X + 204, 96 to the car's -x side: a quarter turn from the travel toward -x.
    EXPECT_FLOAT_EQ(p.position.x, float(X(7) + 204));
    EXPECT_EQ(p.rotation.y, 1024);
    EXPECT_EQ(p.target_heading, 1024);
    EXPECT_EQ(p.next_clip, 3);
    EXPECT_EQ(p.flags & kPedBlending, kPedBlending);
    EXPECT_EQ(p.blend, 1);
    ASSERT_EQ(felonies.size(), 1u);
    EXPECT_EQ(felonies[0], std::make_pair(1, 4096));

    // The blend runs out over two ticks, then the dive carries it away from the car's path.
    HandlePedestrians();
    HandlePedestrians();
    EXPECT_EQ(p.clip, 3);
    EXPECT_EQ(p.frame, 0);
    EXPECT_EQ(p.flags & kPedBlending, 0u);
    EXPECT_FLOAT_EQ(p.position.x, float(X(7) + 204));   // no step while blending
    float x = p.position.x;
    for (int t = 1; t < mcd_frames[2]; ++t) {
        HandlePedestrians();
        // 10 a frame at a speed factor of 1 (more than 825 from the car), within one turn step
        // (128, cos 0.98) of straight toward -x.
        EXPECT_LT(p.position.x, x - 9.5f) << t;
        x = p.position.x;
    }
    EXPECT_EQ(felonies.size(), 1u);   // diving, it is not charged again
    // When the dive's frames run out it walks on.
    HandlePedestrians();
    EXPECT_EQ(p.clip, 1);
}

TEST_F(PedestriansTest, APedestrianBesideTheCarsPathStaysPut) {
    PEDESTRIAN& p = Walker(float(X(7) + 200), float(Z(7) + 550), 2, float(X(8) + 550), float(Z(7) + 550));
    car_data[0].world_pos[0] = X(7) + 500;   // 296 to the side after its step: outside the 180
    car_data[0].world_pos[2] = Z(7) + 550 - 1000;
    car_data[0].vel[2] = 100 << 8;
    car_data[0].speed = 200;
    HandlePedestrians();
    EXPECT_EQ(p.next_clip, 0);
    EXPECT_EQ(p.flags & kPedBlending, 0u);
    EXPECT_TRUE(felonies.empty());
}

TEST_F(PedestriansTest, AHornWithin750MakesWalkersAndSittersDive) {
    _CAR_DATA car{};
    car.world_pos[0] = 0;
    car.world_pos[2] = 0;
    car.vel[0] = 100 << 8;   // travel +x: t = 1024
    struct Case {
        float x, z;
        int type, clip;
        uint32_t flags;
        bool dives;
        int heading;
    };
    const Case cases[] = {
        {0, 750, 1, 1, 0, true, 2048},      // on the +z side of a +x travel: u = 0, (0 + 2048 - 1024) <= 2048
        {0, -750, 1, 1, 0, true, 0},        // u = 2048: (2048 + 2048 - 1024) > 2048 -> t - 1024
        {500, 500, 3, 4, 0, true, 2048},    // octagonal 750: a sitter dives too and walks on afterwards
        {0, 751, 1, 1, 0, false, 0},
        {0, 100, 1, 3, 0, false, 0},        // already diving
        {0, 100, 1, 1, kPedBlending, false, 0},
        {0, 100, 1, 1, kPedJumping, false, 0},
    };
    for (const Case& c : cases) {
        PEDESTRIAN& p = pedestrians[0];
        p = {};
        p.flags = kPedActive | c.flags;
        p.type = int16_t(c.type);
        p.clip = c.clip;
        p.position = {c.x, 0.0f, c.z, 0.0f};
        CheckHornReaction(&car);
        EXPECT_EQ(p.next_clip == 3, c.dives) << c.x << "," << c.z;
        if (!c.dives) continue;
        EXPECT_EQ(p.rotation.y, c.heading) << c.x << "," << c.z;
        EXPECT_EQ(p.type, 1);
        EXPECT_EQ(p.blend, 1);
    }
    EXPECT_TRUE(felonies.empty());
}

TEST_F(PedestriansTest, ABlendEndsIntoTheNextClipAndAWildCountdownIsClamped) {
    PEDESTRIAN p{};
    p.flags = kPedActive | kPedBlending;
    p.clip = 1;
    p.next_clip = 3;
    p.frame_count = mcd_frames[0];
    p.frame_step = 1;
    p.frame = 2;
    p.blend = 7;
    StepPedestrianAnimation(&p);
    EXPECT_EQ(p.blend, 4);   // clamped to 5, then lowered
    EXPECT_EQ(p.frame, 3);
    p.blend = 0;
    p.head_angle = 100;
    StepPedestrianAnimation(&p);
    EXPECT_EQ(p.clip, 3);
    EXPECT_EQ(p.next_clip, 0);
    EXPECT_EQ(p.frame, 0);
    EXPECT_EQ(p.frame_count, 12);
    EXPECT_EQ(p.head_angle, 0);
    EXPECT_EQ(p.flags & kPedBlending, 0u);
}

TEST_F(PedestriansTest, PingInPlacesAWalkerAtTheKerbAndNoneBesideIt) {
    // Tile (9, 10) on the ring's low-z row (road at -z, the solid inside at +z); its map cell
    // (x / 3000 + 6 = 4.5, z / 3000 + 6 = 7, truncated) has no chair.
    spawn_points = {{X(9), Z(10)}, {X(9), Z(10)}};
    spawn_count = 2;
    PingInPedestrians();
    ASSERT_EQ(pedestrian_count, 1);   // the second point has the first walker within its radius
    const PEDESTRIAN& p = pedestrians[0];
    EXPECT_EQ(p.flags, kPedActive);
    EXPECT_EQ(p.type, 1);
    EXPECT_EQ(p.clip, 1);
    EXPECT_GE(p.palette, 0);
    EXPECT_LE(p.palette, 4);
    EXPECT_EQ(p.frame_count, 8);
    EXPECT_EQ(p.frame_step, 1);
    EXPECT_EQ(p.rotation.x, 2048);
    // Along the row, +x or -x, each at its kerb: going +x the +z neighbour is the solid inside
    // (counted as path: 350 toward -z); going -x the -z neighbour is road (550 toward -z).
    ASSERT_TRUE(p.direction == 1 || p.direction == 2) << p.direction;
    EXPECT_EQ(p.position.x, float(X(9)));
    EXPECT_EQ(p.position.z, float(Z(10) - (p.direction == 2 ? 350 : 550)));
    if (p.direction == 2) {
        EXPECT_EQ(p.target.x, float(X(10) + 350));
        EXPECT_EQ(p.target.z, float(Z(10) - 350));
        EXPECT_EQ(p.rotation.y, 3072);
    } else {
        EXPECT_EQ(p.target.x, float(X(8) - 550));
        EXPECT_EQ(p.target.z, float(Z(10) - 550));
        EXPECT_EQ(p.rotation.y, 1024);
    }
    // From the tile's centre to a corner of the next tile along the row: 1500 + 350, or -1500 - 550.
    EXPECT_EQ(p.to_target.x, p.direction == 2 ? 1850.0f : -2050.0f);
    EXPECT_EQ(p.to_target.z, 0.0f);   // both at the same kerb line
}

TEST_F(PedestriansTest, ASpawnPointBesideAChairSeatsASitter) {
    // The small city's block (0, 0) has a bench with a chair of heading 0 at the ring's corner
    // (7, 7), listed in map cell (4, 8): -7500 / 3000 and 7500 / 3000 taken toward zero, plus 6.
    // Ping-in finds the cell in floating point: from (8, 7), -6000 / 3000 + 6 = 4 and 2.5 + 6 = 8.5.
    spawn_points = {{X(8), Z(7)}, {X(8), Z(7)}};
    spawn_count = 2;
    PingInPedestrians();
    ASSERT_EQ(pedestrian_count, 1);
    const PEDESTRIAN& p = pedestrians[0];
    EXPECT_EQ(p.type, 3);
    EXPECT_EQ(p.clip, 4);
    // g = (0 - 2048) mod 4096: sin 0, cos -1, so the seat is 60 toward -z of the chair.
    EXPECT_NEAR(p.position.x, float(X(7)), 1e-3);
    EXPECT_NEAR(p.position.z, float(Z(7) - 60), 1e-3);
    EXPECT_EQ(p.rotation.x, 2048);
    EXPECT_EQ(p.rotation.y, 0);
    EXPECT_EQ(sitter_count, 1);
    // The second point found the chair taken (the sitter within 99) and had a pedestrian near: none.
}

TEST_F(PedestriansTest, TheLastSlotCanOnlyBecomeASitter) {
    // 31 of 32 slots in use, all at the origin (the car's cell, X(12), Z(12)), far outside the ping
    // radius of the spawn points: 144,000,000 / 32 + at most 4500 against 4500^2 + 3000^2 and more.
    for (int i = 0; i < kMaxPedestrians - 1; ++i) ASSERT_EQ(CreatePedestrian(), i);
    // A pavement tile with no chair: the slot taken would make 32 in use, not below the limit, so
    // no walker; it goes back.
    spawn_points = {{X(9), Z(10)}};
    spawn_count = 1;
    PingInPedestrians();
    EXPECT_EQ(pedestrian_count, 31);
    EXPECT_FALSE(pedestrians[31].flags & kPedActive);
    // Beside the bench of block (0, 0): the 32nd pedestrian sits down.
    spawn_points = {{X(8), Z(7)}};
    PingInPedestrians();
    EXPECT_EQ(pedestrian_count, 32);
    EXPECT_EQ(pedestrians[31].type, 3);
    EXPECT_EQ(pedestrians[31].clip, 4);
}

TEST_F(PedestriansTest, ASitterWhoseChairIsSmashedDivesAtOnce) {
    spawn_points = {{X(8), Z(7)}};
    spawn_count = 1;
    PingInPedestrians();
    ASSERT_EQ(pedestrians[0].type, 3);
    spawn_count = 0;
    car_data[0].world_pos[0] = X(12);
    car_data[0].world_pos[2] = Z(12);
    car_data[0].speed = 50;
    car_data[0].vel[0] = 100 << 8;
    HandlePedestrians();
    EXPECT_EQ(pedestrians[0].next_clip, 0);
    ASSERT_EQ(SmashChair(float(X(7)), float(Z(7))), 1);
    HandlePedestrians();
    EXPECT_EQ(pedestrians[0].next_clip, 3);
    EXPECT_EQ(pedestrians[0].type, 1);
    EXPECT_EQ(felonies.size(), 1u);
}

TEST_F(PedestriansTest, SlotsAreTakenFromTheFreeStackAndGivenBack) {
    // The stack hands out 0, 1, 2, ...; a released slot is pushed back on top and taken next.
    for (int i = 0; i < kMaxPedestrians; ++i) ASSERT_EQ(CreatePedestrian(), i);
    EXPECT_EQ(CreatePedestrian(), -1);
    EXPECT_EQ(pedestrian_count, 32);
    DestroyPedestrian(&pedestrians[5]);
    EXPECT_EQ(pedestrian_count, 31);
    EXPECT_EQ(pedestrian_list[31], 5);
    DestroyPedestrian(&pedestrians[5]);   // already free: nothing
    EXPECT_EQ(pedestrian_count, 31);
    EXPECT_EQ(CreatePedestrian(), 5);
    pedestrians[7].type = 3;
    pedestrians[9].type = 3;
    EXPECT_EQ(CountSittingPedestrians(), 2);
    pedestrians[7].position = {1000.4f, 0.0f, 2000.9f, 0.0f};
    EXPECT_EQ(FindPedestrianAtPosition(1050, 2049), 7);   // 50 + 49
    EXPECT_EQ(FindPedestrianAtPosition(1050, 2050), -1);  // 100 away; the others stand at (0, 0)
    DestroyPedestrians();
    EXPECT_EQ(pedestrian_count, 0);
    EXPECT_EQ(FindPedestrianAtPosition(1050, 2049), -1);
    PEDESTRIAN p{};
    const int movement[][2] = {{0, -1}, {1, 1}, {2, 1}, {3, 1}, {4, -1}};
    for (const auto& m : movement) {
        p.type = int16_t(m[0]);
        EXPECT_EQ(GetCorrectMovement(&p), m[1]) << m[0];
    }
}

TEST_F(PedestriansTest, TheLocalCountTakesActivePedestriansInsideThePingRadius) {
    // max 32: radius 4,500,000 (squared). 2121^2 = 4,498,641 is inside; 2122^2 = 4,502,884 is not,
    // until the extra 4500 widens it to 4,504,500 (1500 gives only 4,501,500).
    auto place = [](int slot, float x, float z, uint32_t flags) {
        pedestrians[slot].flags = flags;
        pedestrians[slot].position = {x, 0.0f, z, 0.0f};
    };
    place(0, 2121.0f, 0.0f, kPedActive);
    place(1, 0.0f, -2122.0f, kPedActive);
    place(2, 0.0f, 100.0f, 0);                        // free: not counted
    place(3, 3000.0f + 1500.9f, 4000.0f, kPedActive); // whole-number 1500 from (3000, 4000)
    struct Case {
        int x, z, extra, want;
    };
    const Case cases[] = {{0, 0, 0, 1}, {0, 0, 1500, 1}, {0, 0, 4500, 2}, {3000, 4000, 0, 1}, {90000, 0, 4500, 0}};
    for (const Case& c : cases) {
        pedestrian_ping_extra = c.extra;
        EXPECT_EQ(CountLocalPedestrians(c.x, c.z), c.want) << c.x << "," << c.z << " extra " << c.extra;
    }
}

TEST_F(PedestriansTest, GridDirectionsFollowTheHeading) {
    const int cases[][2] = {{0, 4},    {511, 4},  {512, 2},  {1535, 2}, {1536, 8},
                            {2559, 8}, {2560, 1}, {3583, 1}, {3584, 4}, {4095, 4}};
    for (const auto& c : cases) EXPECT_EQ(GetDirection(c[0]), c[1]) << c[0];
}

TEST_F(PedestriansTest, ATargetResetGoesBackToTheLastPathPositionAndTurns) {
    struct Case {
        float lx, lz;
        int direction;
    };
    // Headings of the vector back: +x 3072, -z 0, -x 1024, +z 2048.
    const Case cases[] = {{1000, 0, 1}, {0, -1000, 4}, {-1000, 0, 2}, {0, 1000, 8}};
    for (const Case& c : cases) {
        PEDESTRIAN p{};
        p.flags = kPedActive | kPedOffPath;
        p.position = {0.0f, 0.0f, 0.0f, 0.0f};
        p.last_path_position = {c.lx, -5.0f, c.lz, 7.0f};
        p.to_target = {0.0f, 0.0f, 500.0f, 0.0f};   // heading 2048
        p.rotation.y = 1000;
        ResetPedestrianTarget(&p);
        EXPECT_EQ(p.direction, c.direction) << c.lx << "," << c.lz;
        EXPECT_EQ(p.target.x, c.lx);
        EXPECT_EQ(p.target.y, -5.0f);
        EXPECT_EQ(p.target.z, c.lz);
        // Toward 2048 from 1000: ((2048 - 1000 + 2048) mod 4096) - 2048 = 1048, the larger way.
        EXPECT_EQ(p.target_heading, 2048);
        EXPECT_EQ(p.turn_left, 1048);
        EXPECT_EQ(p.flags & (kPedTurnUp | kPedTurnDown), kPedTurnUp);
        EXPECT_EQ(p.rotation.y, 1000) << "the heading turns over the next ticks";
    }
}

TEST_F(PedestriansTest, ADiveGoesAQuarterTurnFromTheCarsTravelTowardThePedestriansSide) {
    struct Case {
        int vx, vz, cx, cz;
        float px, pz;
        int heading;
    };
    const Case cases[] = {
        {0, 100, 0, 0, 500, 0, 3072},           // t 0, u 1024: (1024 + 2048) > 2048 -> t - 1024
        {0, 100, 0, 0, -500, 0, 1024},          // u 3072: 1024 -> t + 1024
        {0, 100, 0, 0, 0, 500, 1024},           // straight ahead: exactly 2048 is not beyond
        {-100, 0, 0, 0, 0, 500, 2048},          // t 3072, u 0: 3072 -> t - 1024
        {-100, 0, 0, 0, 0, -500, 0},            // u 2048: 1024 -> t + 1024 = 4096 -> 0
        {0, 100, 1000, 1000, 1500.9f, 1000, 3072},  // positions taken as whole numbers
    };
    for (const Case& c : cases) {
        _CAR_DATA car{};
        car.vel[0] = c.vx << 8;
        car.vel[2] = c.vz << 8;
        car.world_pos[0] = c.cx;
        car.world_pos[2] = c.cz;
        PEDESTRIAN p{};
        p.position = {c.px, 0.0f, c.pz, 0.0f};
        EXPECT_EQ(CalcPedestrianJumpDirection(&p, &car), c.heading) << c.px << "," << c.pz;
    }
}

TEST_F(PedestriansTest, InterestFallsWithDistanceAndTheHeadTurnsWithin840) {
    car_data[0].world_pos[0] = 0;
    car_data[0].world_pos[2] = 0;
    struct Case {
        float dz;
        int burnout, want;
    };
    // q = (dz * dz) / 1500: 30 -> 0 (undivided), 60 -> 2, 90 -> 5, 100 -> 6 (nothing).
    const Case cases[] = {{30, 1, 10}, {60, 1, 5}, {90, 1, 2}, {100, 1, 0}, {60, 0, 0}};
    for (const Case& c : cases) {
        car_data[0].burnout = c.burnout;
        PEDESTRIAN p{};
        p.type = 1;
        p.clip = 1;
        p.interest = 7;
        p.position = {0.0f, 0.0f, c.dz, 0.0f};
        CalculatePedestrianInterest(&p);
        EXPECT_EQ(p.interest, c.want) << c.dz << " burnout " << c.burnout;
    }
    // The car lies along -z of the pedestrian at (0, 60): Arc_Tan(0, 60) = 0, so d is the heading
    // itself taken into -2048..2047.
    struct Turn {
        int type, clip, heading, head;
    };
    const Turn turns[] = {{1, 1, 500, 500}, {1, 1, 3596, 3596}, {1, 1, 840, 840}, {1, 1, 841, 0},
                          {1, 2, 500, 0},   {3, 4, 500, 500},   {3, 4, 3256, 3256}};
    for (const Turn& t : turns) {
        PEDESTRIAN p{};
        p.type = int16_t(t.type);
        p.clip = t.clip;
        p.rotation.y = int16_t(t.heading);
        p.head_angle = 99;
        p.position = {0.0f, 0.0f, 60.0f, 0.0f};
        HandlePedestrianSit(&p);
        EXPECT_EQ(p.head_angle, t.head) << t.type << "/" << t.clip << " heading " << t.heading;
    }
}

TEST_F(PedestriansTest, ANewActionRunsTheStarterOfThePedestriansType) {
    // On the ring's straight (8, 7): path tiles at -x and +x.
    struct Case {
        int type, clip, step, frames;
    };
    const Case cases[] = {{1, 1, 1, 8}, {2, 2, 2, 8}, {3, 4, 1, 4}};
    for (const Case& c : cases) {
        PEDESTRIAN& p = pedestrians[0];
        p = {};
        pedestrian_count = 1;
        p.flags = kPedActive;
        p.type = int16_t(c.type);
        p.position = {float(X(8)), 0.0f, float(Z(7)), 0.0f};
        p.frame = 5;
        Probe(p.position.x, p.position.z);
        GetNewPedestrianAction(&p);
        EXPECT_EQ(p.clip, c.clip) << c.type;
        EXPECT_EQ(p.frame_step, c.step) << c.type;
        EXPECT_EQ(p.frame_count, c.frames) << c.type;
        EXPECT_EQ(p.frame, 0);
        EXPECT_TRUE(p.direction == 1 || p.direction == 2) << p.direction;
    }
    PEDESTRIAN& p = pedestrians[0];
    p = {};
    p.flags = kPedActive;
    p.type = 5;
    p.clip = 1;
    p.frame = 5;
    GetNewPedestrianAction(&p);   // no starter: left as it was
    EXPECT_EQ(p.frame, 5);
    EXPECT_EQ(p.direction, 0);
}

TEST_F(PedestriansTest, AWalkerPingedInDrawsOneRandomValueBeforeItsWalkStarts) {
    // From the ring's straight the walk's own direction takes one more value; the ping-in draws
    // and discards one before it, so it ends one value further along the sequence.
    auto fresh = [&](PEDESTRIAN& p) {
        p = {};
        p.flags = kPedActive;
        p.type = 9;
        p.position = {float(X(8)), 0.0f, float(Z(7)), 0.0f};
        Probe(p.position.x, p.position.z);
    };
    PEDESTRIAN& walker = pedestrians[0];
    pedestrian_count = 1;
    RandomInit(7, 9);
    (void)Random();
    fresh(walker);
    walker.clip = 1;
    PedestrianActionInit_WalkToTarget(&walker);
    const PEDESTRIAN reference = walker;
    const int after_reference = Random();

    RandomInit(7, 9);
    fresh(walker);
    PingInNormalPedestrian(&walker);
    EXPECT_EQ(Random(), after_reference);
    EXPECT_EQ(walker.type, 1);
    EXPECT_EQ(walker.clip, 1);
    EXPECT_EQ(walker.direction, reference.direction);
    EXPECT_EQ(walker.target.x, reference.target.x);
    EXPECT_EQ(walker.target.z, reference.target.z);
    EXPECT_EQ(walker.frame_count, 8);
}

TEST_F(PedestriansTest, ClipSwitchesAndTheirQueries) {
    PEDESTRIAN p{};
    p.flags = kPedActive | kPedStartClip;
    p.clip = 1;
    p.frame_count = 8;
    p.frame_step = 1;
    p.frame = 6;
    // The next step reaches the last frame from 7 (7 + 1 = 8), or from 6 at two frames a tick.
    EXPECT_EQ(QueryEndAnimation(&p), 0);
    p.frame = 7;
    EXPECT_EQ(QueryEndAnimation(&p), 1);
    p.frame = 6;
    p.frame_step = 2;
    EXPECT_EQ(QueryEndAnimation(&p), 1);
    p.frame_step = 1;

    EXPECT_EQ(QueryLerpAnimation(&p), 0);
    SetLerpAnimation(&p, 3);
    EXPECT_EQ(p.flags, kPedActive | kPedBlending);
    EXPECT_EQ(p.next_clip, 3);
    EXPECT_EQ(p.blend, 1);
    EXPECT_EQ(QueryLerpAnimation(&p), 1);
    EXPECT_EQ(QueryLerpEndAnimation(&p), 0);
    StepPedestrianAnimation(&p);   // blend 1 -> 0, the clip unchanged
    EXPECT_EQ(p.clip, 1);
    EXPECT_EQ(QueryLerpEndAnimation(&p), 1);
    StepPedestrianAnimation(&p);   // the blend ends into the dive
    EXPECT_EQ(p.clip, 3);
    EXPECT_EQ(p.frame_count, 12);
    EXPECT_EQ(QueryLerpAnimation(&p), 0);
    EXPECT_EQ(QueryLerpEndAnimation(&p), 0);

    p.clip_variant = 2;
    p.frame = 9;
    p.frame_step = 2;
    p.head_angle = 300;
    SetAnimation(&p, 2);
    EXPECT_EQ(p.clip, 2);
    EXPECT_EQ(p.clip_variant, 0);
    EXPECT_EQ(p.frame, 0);
    EXPECT_EQ(p.frame_step, 1);
    EXPECT_EQ(p.frame_count, 8);
    EXPECT_EQ(p.head_angle, 0);
    SetRepeatAnimation(&p, 4, 2);
    EXPECT_EQ(p.clip, 4);
    EXPECT_EQ(p.frame_count, 4);
    EXPECT_EQ(p.frame_step, 2);

    p.next_clip = 1;
    p.next_clip_variant = 0;
    p.flags |= kPedBlending;
    FinishLerpAnimation(&p);
    EXPECT_EQ(p.clip, 1);
    EXPECT_EQ(p.next_clip, 0);
    EXPECT_EQ(p.frame_step, 1);
    EXPECT_EQ(p.flags & kPedBlending, 0u);
}

TEST_F(PedestriansTest, AJumperMovesOnlyByItsJumpVelocity) {
    PEDESTRIAN p{};
    p.flags = kPedActive | kPedJumping;
    p.position = {100.0f, -20.0f, 300.0f, 0.0f};
    p.jump_velocity = {5.0f, -3.0f, -7.0f, 0.0f};
    HandlePedestrianJumper(&p);
    HandlePedestrianJumper(&p);
    EXPECT_EQ(p.position.x, 110.0f);
    EXPECT_EQ(p.position.y, -26.0f);
    EXPECT_EQ(p.position.z, 286.0f);
}

TEST_F(PedestriansTest, AJumperOnARoadTileSkipsTheRoadTestButItsInterestIsCleared) {
    // Road tile (5, 8): a walker there would be sent back; a jumper keeps its state, only moves by
    // its jump velocity, and like every pedestrian has its interest cleared before the action.
    PEDESTRIAN& p = Walker(float(X(5)), float(Z(8)), 2, float(X(6)), float(Z(8)));
    ASSERT_NE(ROADS_GetRoadOrJunction(X(5), Z(8)), kPathTile);
    p.flags |= kPedJumping;
    p.last_path_position = {1.0f, 2.0f, 3.0f, 4.0f};
    p.jump_velocity = {5.0f, -3.0f, -7.0f, 0.0f};
    p.interest = 7;
    GamePaused = 1;   // the clip holds its frame: only the jump moves the body
    HandlePedestrians();
    EXPECT_EQ(p.flags & kPedOffPath, 0u);
    EXPECT_EQ(p.last_path_position.x, 1.0f);
    EXPECT_EQ(p.last_path_position.z, 3.0f);
    EXPECT_EQ(p.target.x, float(X(6)));
    EXPECT_EQ(p.position.x, float(X(5) + 5));
    EXPECT_EQ(p.position.y, -3.0f);
    EXPECT_EQ(p.position.z, float(Z(8) - 7));
    EXPECT_EQ(p.interest, 0);
}

TEST_F(PedestriansTest, TheSnapshotBlockHoldsTheRecordsListAndCounters) {
    PEDESTRIAN& p = Walker(float(X(7)), float(Z(7)), 2, float(X(8)), float(Z(7)));
    p.palette = 3;
    pedestrian_list[0] = 0;
    pedestrian_ping_extra = 3000;
    spawn_count = 17;
    pedestrian_frame_counter = 1234;
    sitter_count = 2;
    max_sitters = 9;
    std::vector<uint8_t> block(kPedStateBytes, 0xEE);
    PedStateSave(block.data());
    auto s32 = [&](size_t at) {
        return int32_t(uint32_t(block[at]) | uint32_t(block[at + 1]) << 8 | uint32_t(block[at + 2]) << 16 |
                       uint32_t(block[at + 3]) << 24);
    };
    EXPECT_EQ(s32(8), 3);                        // record 0's palette
    EXPECT_EQ(s32(180 + 0) & 0xFFFF0000, 1 << 16);   // record 1's slot number
    EXPECT_EQ(s32(5760 + 4), 1);                 // the free list
    EXPECT_EQ(s32(5888), 1);
    EXPECT_EQ(s32(5892), 3000);
    EXPECT_EQ(s32(5896), 17);
    EXPECT_EQ(s32(5900), 1234);
    EXPECT_EQ(s32(5904), 2);
    EXPECT_EQ(s32(5908), 32);
    EXPECT_EQ(s32(5912), 9);

    InitPedestrians();
    spawn_count = 0;
    PedStateLoad(block.data());
    EXPECT_EQ(pedestrian_count, 1);
    EXPECT_EQ(pedestrians[0].palette, 3);
    EXPECT_EQ(pedestrians[0].flags, kPedActive);
    EXPECT_EQ(spawn_count, 17);
    EXPECT_EQ(pedestrian_frame_counter, 1234);
}

TEST_F(PedestriansTest, ASnapshotWithCountsOrSlotsOutsideThePoolIsRefused) {
    std::vector<uint8_t> good(kPedStateBytes);
    PedStateSave(good.data());
    struct Damage {
        size_t at;
        int32_t value;
    };
    const Damage damages[] = {{5888, 33}, {5888, -1}, {5908, 40}, {5760 + 8, 32}, {5896, 241}};
    for (const Damage& d : damages) {
        std::vector<uint8_t> block = good;
        std::memcpy(&block[d.at], &d.value, sizeof d.value);
        pedestrian_frame_counter = 77;
        PedStateLoad(block.data());
        EXPECT_EQ(pedestrian_frame_counter, 77) << d.at;
    }
    std::vector<uint8_t> block = good;
    block[2 * 180 + 2] = 5;   // record 2 names slot 5
    PedStateLoad(block.data());
    EXPECT_EQ(pedestrian_frame_counter, 77);
    EXPECT_NE(Log().find("Pedestrian snapshot refused"), std::string::npos);
}

TEST_F(PedestriansTest, ASnapshotWhoseFreeListDisagreesWithTheRecordsIsRefused) {
    // A sound block: slots 0 and 1 active, count 2, the list 0, 1, 2 .. 31 (free from entry 2 on).
    InitPedestrians();
    pedestrians[0].flags = kPedActive;
    pedestrians[1].flags = kPedActive;
    pedestrian_count = 2;
    std::vector<uint8_t> good(kPedStateBytes);
    PedStateSave(good.data());
    const auto set = [](std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(&b[at], &v, sizeof v); };
    const struct {
        const char* what;
        void (*damage)(std::vector<uint8_t>&, void (*)(std::vector<uint8_t>&, size_t, int32_t));
        bool loads;
    } cases[] = {
        {"sound", [](auto&, auto) {}, true},
        // Entries below the count are not read: a taken slot may stand there twice.
        {"taken entries repeat", [](auto& b, auto s) { s(b, 5760 + 4, 0); }, true},
        {"free slot 5 listed twice", [](auto& b, auto s) { s(b, 5760 + 4 * 9, 5); }, false},
        {"active slot 1 listed as free", [](auto& b, auto s) { s(b, 5760 + 4 * 31, 1); }, false},
        {"count 1 with two active", [](auto& b, auto s) { s(b, 5888, 1); }, false},
        {"count 3 with two active", [](auto& b, auto s) { s(b, 5888, 3); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> block = good;
        c.damage(block, set);
        InitPedestrians();
        PedStateLoad(block.data());
        EXPECT_EQ(pedestrian_count == 2, c.loads);
        EXPECT_EQ((pedestrians[1].flags & kPedActive) != 0, c.loads);
    }
    EXPECT_NE(Log().find("Pedestrian snapshot refused"), std::string::npos);
}

TEST_F(PedestriansTest, ASnapshotWhoseActiveRecordHasWildFramesIsRefused) {
    // Record 0 active: a jog (two frames a tick) at frame 7 of 8 loads; a step of 3 or -1, a frame
    // count or frame past the 1433 root records of a clip buffer (22,936 / 16), or a negative frame
    // does not. A free record is not looked at.
    struct Case {
        uint32_t flags;
        int32_t step, count, frame;
        bool loads;
    };
    const Case cases[] = {
        {kPedActive, 2, 8, 7, true},      {kPedActive, 0, 0, 0, true},     {kPedActive, 2, 1433, 1433, true},
        {kPedActive, 3, 8, 7, false},     {kPedActive, -1, 8, 7, false},   {kPedActive, 1, 1434, 7, false},
        {kPedActive, 1, 8, 1434, false},  {kPedActive, 1, 8, 2147483646, false},
        {kPedActive, 1, 8, -1, false},    {0, 1000000, 8, -5, true},
    };
    for (const Case& c : cases) {
        InitPedestrians();
        PEDESTRIAN& p = pedestrians[0];
        p.flags = c.flags;
        p.frame_step = c.step;
        p.frame_count = c.count;
        p.frame = c.frame;
        pedestrian_count = c.flags ? 1 : 0;
        std::vector<uint8_t> block(kPedStateBytes);
        PedStateSave(block.data());
        InitPedestrians();
        pedestrian_frame_counter = 55;   // the block holds 0
        PedStateLoad(block.data());
        EXPECT_EQ(pedestrian_frame_counter == 0, c.loads) << c.step << " " << c.count << " " << c.frame;
        EXPECT_EQ(pedestrians[0].frame == c.frame, c.loads) << c.step << " " << c.count << " " << c.frame;
    }
}

// A spawn point beside the bench of block (0, 0) seats a sitter only while fewer than
// max_sitters / 4 pedestrians are local and fewer than max_sitters sit: max 32 gives 9 sitters
// and room for 0 or 1 local, max 16 gives 5 and room for none besides, max 8 gives 3 and no room
// at all (3 / 4 = 0). Refused, the slot becomes a walker when nobody is local, else it goes back.
TEST_F(PedestriansTest, TheSittersLimitsDecideWhetherABenchGetsASitter) {
    enum Outcome { kSitter, kWalker, kNone };
    struct Case {
        int max, locals, sitters;
        Outcome outcome;
    };
    const Case cases[] = {
        {32, 0, 0, kSitter}, {32, 1, 0, kSitter}, {32, 2, 0, kNone},  {16, 0, 0, kSitter},
        {16, 1, 0, kNone},   {8, 0, 0, kWalker},  {32, 0, 9, kWalker}, {32, 0, 8, kSitter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "max " << c.max << " locals " << c.locals << " sitting " << c.sitters);
        max_pedestrians = c.max;
        InitPedestrians();
        // Locals 500 from the spawn point (inside every ping radius) and 2000 from the chair.
        const float local_at[2][2] = {{float(X(8) + 500), float(Z(7))}, {float(X(8)), float(Z(7) - 500)}};
        for (int k = 0; k < c.locals; ++k) {
            ASSERT_EQ(CreatePedestrian(), k);
            pedestrians[k].type = 1;
            pedestrians[k].position = {local_at[k][0], 0.0f, local_at[k][1], 0.0f};
        }
        sitter_count = c.sitters;
        spawn_points = {{X(8), Z(7)}};
        spawn_count = 1;
        PingInPedestrians();
        const PEDESTRIAN& p = pedestrians[c.locals];
        switch (c.outcome) {
            case kSitter:
                EXPECT_EQ(pedestrian_count, c.locals + 1);
                EXPECT_EQ(p.type, 3);
                EXPECT_EQ(p.clip, 4);
                EXPECT_NEAR(p.position.x, float(X(7)), 1e-3);
                EXPECT_NEAR(p.position.z, float(Z(7) - 60), 1e-3);
                EXPECT_EQ(sitter_count, c.sitters + 1);
                break;
            case kWalker:
                EXPECT_EQ(pedestrian_count, c.locals + 1);
                EXPECT_EQ(p.type, 1);
                EXPECT_EQ(p.clip, 1);
                EXPECT_EQ(sitter_count, c.sitters);
                break;
            case kNone:
                EXPECT_EQ(pedestrian_count, c.locals);
                EXPECT_EQ(p.flags, 0u);
                EXPECT_EQ(sitter_count, c.sitters);
                break;
        }
    }
}

// A chair in the cell of a spawn point with no path tile around: the sitting start releases the
// pedestrian, so no sitter is counted and the slot is not handed on to the walk.
TEST_F(PedestriansTest, ASitterWhoseStartFindsNoPathIsNotCounted) {
    // Road tile (5, 8): no path tile around (see DirectionsComeFromTheNeighbouringPathTiles). Its
    // map cell: -10500 / 3000 + 6 = 2.5 and 6000 / 3000 + 6 = 8, truncated: 2 + 12 x 8 = 98.
    auto* chair = static_cast<_CHAIR*>(DebugMalloc(sizeof(_CHAIR)));
    *chair = {X(5), Z(8), 0, 0, 0, 0, 0};
    ASSERT_TRUE(AddChairListToGame(98, chair, 1));
    ASSERT_EQ(GetRandomChair(98), chair);
    spawn_points = {{X(5), Z(8)}};
    spawn_count = 1;
    PingInPedestrians();
    EXPECT_EQ(pedestrian_count, 0);
    EXPECT_EQ(sitter_count, 0);
    EXPECT_EQ(pedestrians[0].flags, 0u);
    EXPECT_EQ(pedestrian_list[0], 0);
    // Another point then takes the same slot and seats its sitter as usual.
    spawn_points = {{X(8), Z(7)}};
    PingInPedestrians();
    EXPECT_EQ(pedestrian_count, 1);
    EXPECT_EQ(sitter_count, 1);
    EXPECT_EQ(pedestrians[0].type, 3);
}

// The turn of the tick, on jumpers (whose road test and action are skipped) holding the standing
// sitting clip: 128 a tick, 256 for a jogger turning toward smaller headings, 0x1000 winning over
// 0x2000, the heading kept within 0..4095. When nothing is left to turn the heading takes
// target_heading and a new turn starts toward to_target.
TEST_F(PedestriansTest, TheTickTurnsEachPedestrianByItsTypesStep) {
    struct Case {
        int heading, type;
        uint32_t bits;
        int left, target_heading;
        float tx, tz;   // to_target
        int want_heading, want_left;
        uint32_t want_bits;
    };
    const uint32_t down = kPedTurnDown, up = kPedTurnUp;
    const Case cases[] = {
        {1000, 1, down, 300, 0, 0, 0, 872, 172, down},
        {1000, 2, down, 300, 0, 0, 0, 744, 44, down},
        {1000, 2, up, 300, 0, 0, 0, 1128, 172, up},
        {1000, 1, down | up, 300, 0, 0, 0, 872, 172, down | up},
        {100, 1, down, 300, 0, 0, 0, 4068, 172, down},
        {4000, 1, up, 300, 0, 0, 0, 32, 172, up},
        // 100 - 128 < 0: heading 700, then toward +x (3072): e = ((2048 - 700 + 3072) mod 4096) - 2048.
        {1000, 1, down, 100, 700, 1, 0, 700, 1724, down},
        // No turn at all: heading 500, then toward +z (2048): e = 1548.
        {1000, 1, 0, 0, 500, 0, 1, 500, 1548, up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heading << " type " << c.type << " bits " << c.bits << " left " << c.left);
        InitPedestrians();
        ASSERT_EQ(CreatePedestrian(), 0);
        PEDESTRIAN& p = pedestrians[0];
        p.flags = kPedActive | kPedJumping | c.bits;
        p.type = int16_t(c.type);
        p.clip = 4;
        p.frame_count = mcd_frames[3];
        p.frame_step = 1;
        p.position = {float(X(7)), 0.0f, float(Z(7)), 0.0f};
        p.rotation = {2048, int16_t(c.heading), 0};
        p.turn_left = c.left;
        p.target_heading = c.target_heading;
        p.to_target = {c.tx, 0.0f, c.tz, 0.0f};
        HandlePedestrians();
        EXPECT_EQ(p.rotation.y, c.want_heading);
        EXPECT_EQ(p.turn_left, c.want_left);
        EXPECT_EQ(p.flags, kPedActive | kPedJumping | c.want_bits);
        EXPECT_EQ(p.position.x, float(X(7)));
    }
}

// A walker that steps onto the road heads back to its last path position and, once on a path
// tile again, takes a new target from there and turns toward it from the heading it had.
TEST_F(PedestriansTest, AWalkerOffThePathHeadsBackAndTakesANewTargetOnThePavement) {
    // On the road tile (6, 8) heading +x (3072) toward the ring's low-x column; its last path
    // position lies 600 inside the column's tile (7, 8).
    PEDESTRIAN& p = Walker(float(X(6)), float(Z(8)), 2, float(X(6) + 1000), float(Z(8)));
    ASSERT_EQ(p.rotation.y, 3072);
    p.last_path_position = {float(X(7) - 600), -5.0f, float(Z(8)), 7.0f};
    HandlePedestrians();
    // Off path: the target is the last path position (all four words), the direction read from the
    // heading 3072 of the way back (3072 < 3584: 1); the turn toward to_target (1000, 0) has
    // nothing to turn (e = 0, 0x2000). The look-ahead (40 along +x) does not reach the target, and
    // off the path no turn starts there. The body steps frame 1: 10 x 0.4 along +x.
    EXPECT_EQ(p.flags, kPedActive | kPedOffPath | kPedTurnUp);
    EXPECT_EQ(p.target.x, float(X(7) - 600));
    EXPECT_EQ(p.target.y, -5.0f);
    EXPECT_EQ(p.target.z, float(Z(8)));
    EXPECT_EQ(p.target.pad, 7.0f);
    EXPECT_EQ(p.direction, 1);
    EXPECT_EQ(p.rotation.y, 3072);
    EXPECT_EQ(p.turn_left, 0);
    EXPECT_FLOAT_EQ(p.position.x, float(X(6) + 4));
    EXPECT_EQ(p.last_path_position.x, float(X(7) - 600));

    // Back on the pavement: the path tiles around are (7, 7) at +z and (7, 9) at -z (road at -x,
    // the block's inside at +x), so from direction 1 the new direction is 8 or 4, drawn.
    p.position = {float(X(7) - 600), 0.0f, float(Z(8)), 0.0f};
    HandlePedestrians();
    EXPECT_EQ(p.last_path_position.x, float(X(7) - 600));
    EXPECT_EQ(p.last_path_position.z, float(Z(8)));
    EXPECT_EQ(p.flags & kPedOffPath, 0u);
    ASSERT_TRUE(p.direction == 8 || p.direction == 4) << p.direction;
    if (p.direction == 8) {
        // Tile (7, 7), whose +x neighbour is path: its corner (cx - 550, cz + 550).
        EXPECT_EQ(p.target.x, float(X(7) - 550));
        EXPECT_EQ(p.target.z, float(Z(7) + 550));
        EXPECT_EQ(p.to_target.x, 50.0f);
        EXPECT_EQ(p.to_target.z, 2050.0f);
        // Toward about 2064 (+z, a little +x) from 3072: e about -1008, so 0x1000 is or-ed beside
        // the 0x2000 left from the first tick and wins: the heading drops by 128.
        EXPECT_NEAR(p.target_heading, 2064, 2);
        EXPECT_EQ(p.flags, kPedActive | kPedTurnUp | kPedTurnDown);
        EXPECT_EQ(p.rotation.y, 3072 - 128);
        EXPECT_EQ(p.turn_left, 3072 - p.target_heading - 128);
    } else {
        // Tile (7, 9), whose -x neighbour is road: its corner (cx - 350, cz - 350).
        EXPECT_EQ(p.target.x, float(X(7) - 350));
        EXPECT_EQ(p.target.z, float(Z(9) - 350));
        EXPECT_EQ(p.to_target.x, 250.0f);
        EXPECT_EQ(p.to_target.z, -1850.0f);
        // Toward about 4009 (-z, a little +x) from 3072: e about +937, 0x2000: up by 128.
        EXPECT_NEAR(p.target_heading, 4009, 2);
        EXPECT_EQ(p.flags, kPedActive | kPedTurnUp);
        EXPECT_EQ(p.rotation.y, 3072 + 128);
        EXPECT_EQ(p.turn_left, p.target_heading - 3072 - 128);
    }
}

// Spawn points as the traffic offers them: every path tile within eight tiles of the player's car.
void SpawnAroundTheCar() {
    spawn_points.clear();
    const int cx = car_data[0].world_pos[0], cz = car_data[0].world_pos[2];
    for (int dz = -8; dz <= 8; ++dz)
        for (int dx = -8; dx <= 8; ++dx) {
            const int x = cx + 1500 * dx, z = cz + 1500 * dz;
            if (ROADS_GetRoadOrJunction(x, z) == kPathTile) spawn_points.push_back({x, z});
        }
    spawn_count = int32_t(spawn_points.size());
}

TEST_F(PedestriansTest, PedestriansWalkThePavementsFor5000TicksWithoutLeavingThePathTiles) {
    max_pedestrians = 16;
    InitPedestrians();
    SpawnAroundTheCar();
    ASSERT_GT(spawn_count, 0);
    int most = 0, walked = 0;
    for (int tick = 0; tick < 5000; ++tick) {
        float before[kMaxPedestrians];
        for (int i = 0; i < kMaxPedestrians; ++i) before[i] = pedestrians[i].position.x + pedestrians[i].position.z;
        HandlePedestrians();
        int active = 0;
        for (int i = 0; i < kMaxPedestrians; ++i) {
            const PEDESTRIAN& p = pedestrians[i];
            if (!(p.flags & kPedActive)) continue;
            ++active;
            ASSERT_TRUE(OnPath(p)) << "tick " << tick << " slot " << i << " at " << p.position.x << ","
                                   << p.position.z;
            if (p.type == 1 && p.position.x + p.position.z != before[i]) ++walked;
        }
        ASSERT_EQ(active, pedestrian_count) << tick;
        if (active > most) most = active;
    }
    EXPECT_GE(most, 4);
    EXPECT_GT(walked, 5000);
    EXPECT_GE(sitter_count, 1);
}

// A block saved in play, with pedestrians come and gone, loads whole.
TEST_F(PedestriansTest, ABlockSavedInPlayLoadsBack) {
    max_pedestrians = 16;
    InitPedestrians();
    SpawnAroundTheCar();
    std::vector<uint8_t> saved(kPedStateBytes);
    for (int tick = 0; tick < 1500; ++tick) {
        HandlePedestrians();
        // Now and then the car jumps away and back, so pedestrians are released out of order.
        if (tick % 300 == 150) {
            car_data[0].world_pos[0] += 45000;
            HandlePedestrians();
            car_data[0].world_pos[0] -= 45000;
        }
    }
    ASSERT_GT(pedestrian_count, 0);
    PedStateSave(saved.data());
    InitPedestrians();
    PedStateLoad(saved.data());
    std::vector<uint8_t> again(kPedStateBytes);
    PedStateSave(again.data());
    EXPECT_EQ(saved, again);
}

TEST_F(PedestriansTest, TheSameSeedWalksTheSameWay) {
    auto run = [&] {
        RandomInit(7, 9);
        InitPedestrians();
        SpawnAroundTheCar();
        for (int tick = 0; tick < 1500; ++tick) HandlePedestrians();
        std::vector<uint8_t> block(kPedStateBytes);
        PedStateSave(block.data());
        return block;
    };
    const std::vector<uint8_t> first = run();
    const std::vector<uint8_t> second = run();
    EXPECT_EQ(first, second);
    EXPECT_NE(std::memcmp(first.data(), std::vector<uint8_t>(5760).data(), 5760), 0);
}

}  // namespace
