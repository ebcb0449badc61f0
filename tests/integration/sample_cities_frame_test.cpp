// The four cities of the sample data as their rides show them: each ride (46 + city by day,
// 146 + city by night) brought up by the game's own initialisation loads its own city, and a street
// of it seen from its middle junction looking north shows that city's buildings in its own wall
// colours (each city's differ) above its road, its landmark at the road's end. The frames, by day and by night from the same
// street, and the cities' map pictures are written beside the build: build/city_<name>_day.png,
// build/city_<name>_night.png and build/city_<name>_map.png. Each city's getaway puts its marker on
// that city's roads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "Core/shared/car_data.h"
#include "Game/missions/mission_script.h"
#include "fixtures/city_writer.h"
#include "fixtures/game_mode_writer.h"
#include "fixtures/map_bmp_writer.h"
#include "fixtures/png_writer.h"
#include "support/city_frame.h"
#include "support/landscape_png.h"
#include "support/pictures_read.h"
#include "support/test_pictures.h"

TEST_FILE_READS_PICTURES();

namespace {

constexpr int kDayRides = 46, kNightRides = 146;
constexpr int kAlwaysNightCity = 2;   // the game lights the third city as at night, by day too

// The build folder: the one above the test program's.
std::string BuildDir() {
    char exe[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string path = n > 0 ? std::string(exe, size_t(n)) : std::string("./x");
    path.resize(path.rfind('/'));
    const size_t up = path.rfind('/');
    return up == std::string::npos ? "." : path.substr(0, up);
}

// Pixels whose colour is `base` scaled by one factor in [0.2, 1.2] (lit or shaded walls).
int WallPixels(const std::vector<uint8_t>& rgb, const int base[3]) {
    int count = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        int strongest = 0;
        for (int k = 1; k < 3; ++k)
            if (base[k] > base[strongest]) strongest = k;
        const float f = float(rgb[i + size_t(strongest)]) / float(base[strongest]);
        if (f < 0.2f || f > 1.2f) continue;
        bool near = true;
        for (int k = 0; k < 3; ++k) near = near && std::abs(float(rgb[i + size_t(k)]) - f * float(base[k])) <= 8.0f;
        if (near) ++count;
    }
    return count;
}

// Each city's landmark block probed in the frames: its middle, seen over the quay wall from the
// middle junction (the lighthouse's upper white, the bridge tower's low beam, the hill's west
// crest, the figure's body).
constexpr int kLandmarkProbe[4] = {2, 2, 2, 1};

// What the frame shows where the city's landmark probe block stands.
struct LandmarkSeen {
    bool in_view = false;
    bool sky = true;   // the weather's sky colour there
    Rgba colour{};
};

class SampleCities : public SampleCityGame {
protected:
    // The ride of `mode` brought up, and the frame from the city's middle junction looking north.
    std::vector<uint8_t> RideFrame(int city, int mode, LandmarkSeen* landmark = nullptr) {
        GameMode = mode;
        GameLevel = 0;
        gNight = 0;
        EXPECT_EQ(GameInit(), 1) << ReadTextFile(root.documents("debug.log"));
        EXPECT_EQ(GameLevel, city);
        gDoLensFlare = 0;
        gDrawMap = 0;
        const std::optional<CityPlan> plan = PlanCity(kSampleCities[city].layout);
        EXPECT_TRUE(plan);
        float jx = 0, jz = 0;
        if (plan) MiddleJunction(*plan, &jx, &jz);
        camera_position = {jx, -kEyeHeight, jz, 0.0f};
        camera_angle = {0, 0, 0, 0};
        BuildWorldMatrix();
        cameraview = 3;
        DIST = 384.0f;
        FlyBy = 0;
        SetupFrustrum();
        DrawMap(0);
        viewport_reset = 0;
        DrawFramesFromOtherCameras();
        Game_Draw();
        const SurfaceSnapshot shot;
        EXPECT_TRUE(shot.ok());
        std::vector<uint8_t> rgb = LandscapeRgb(shot, GetGameOrientation());
        if (landmark && plan) {
            const CityLandmarkBlock& b = kCityLandmarks[kSampleCities[city].layout.style][kLandmarkProbe[city]];
            float lx = 0, lz = 0, px = 0, py = 0;
            CityLandmarkFoot(*plan, &lx, &lz);
            landmark->in_view = Project(CameraSpace(lx + b.dx, -(b.lift + b.height / 2), lz + b.dz), &px, &py);
            if (landmark->in_view) {
                landmark->colour = shot.Landscape(int(px), int(py), GetGameOrientation());
                const auto is_sky = SkyOfTheWeather();
                landmark->sky = is_sky && is_sky(landmark->colour);
            }
        }
        GameExit();
        return rgb;
    }
};

TEST_F(SampleCities, EachRideShowsItsOwnCityByDayAndByNight) {
    const std::string dir = BuildDir();
    for (int city = 0; city < kSampleCityCount; ++city) {
        SCOPED_TRACE(city);
        const std::string name = kSampleCities[city].textures;
        LandmarkSeen landmark;
        const std::vector<uint8_t> day = RideFrame(city, kDayRides + city, &landmark);
        EXPECT_TRUE(WriteLandscapePng(dir + "/city_" + name + "_day.png", day,
                                      "the ride by day in " + name + ": a street from its middle junction looking north"));
        ExpectCityFrame(day, SkyAndRoadAreas(0.1f, 0.4f), "city_" + name + "_day.png");
        // Its own walls are seen.
        int own = 0;
        for (const auto& wall : kCityStyles[kSampleCities[city].layout.style].walls) own += WallPixels(day, wall);
        EXPECT_GT(own, 2000) << name;
        // Its landmark stands at the end of the road, over the quay wall.
        EXPECT_TRUE(landmark.in_view) << name;
        EXPECT_FALSE(landmark.sky) << name << ": " << ToString(landmark.colour);

        const std::vector<uint8_t> night = RideFrame(city, kNightRides + city);
        EXPECT_TRUE(WriteLandscapePng(dir + "/city_" + name + "_night.png", night,
                                      "the ride by night in " + name + ": the same street from the same place"));
        // The night's sky is darker than the day's (the top 30 rows, between the buildings), but in
        // the third city, which the game always plays by night.
        long day_sky = 0, night_sky = 0;
        for (size_t i = 0; i < size_t(480 * 30 * 3); ++i) {
            day_sky += day[i];
            night_sky += night[i];
        }
        if (city == kAlwaysNightCity) EXPECT_EQ(day_sky, night_sky) << name;
        else EXPECT_LT(night_sky, day_sky * 3 / 4) << name;
    }
}

TEST_F(SampleCities, EachCitysMapPictureShowsItsStreets) {
    const std::string dir = BuildDir();
    for (int city = 0; city < kSampleCityCount; ++city) {
        const std::optional<CityPlan> plan = PlanCity(kSampleCities[city].layout);
        ASSERT_TRUE(plan);
        const MapBitmap map = CityMapPicture(*plan, 200, 200);
        // The middle junction's unit is a road pixel at the map's middle (as the game places the
        // car on the map: unit column c at c + width / 2 - grid width / 2).
        const uint8_t middle = map.pixels[size_t(100) * 200 + 100];
        EXPECT_EQ(map.palette[middle], (std::array<uint8_t, 3>{235, 235, 225})) << city;
        // For people to look at: the map's middle 60 pixels, each drawn 4 x 4.
        std::vector<uint8_t> rgb;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 240; ++x) {
                const auto& c = map.palette[map.pixels[size_t(70 + y / 4) * 200 + size_t(70 + x / 4)]];
                rgb.insert(rgb.end(), c.begin(), c.end());
            }
        EXPECT_TRUE(WriteTestPicture(dir + "/city_" + std::string(kSampleCities[city].textures) + "_map.png",
                                     PngBytes(240, 240, 3, rgb), "the middle of a city's map picture, four times"));
    }
}

TEST_F(SampleCities, EachCitysGetawayMarkerLiesOnItsOwnRoads) {
    // The driving-city screen's getaway routes: two a city (the driving games' table, row 5).
    const int getaway[kSampleCityCount][2] = {{66, 87}, {67, 88}, {68, 89}, {69, 90}};
    for (int city = 0; city < kSampleCityCount; ++city) {
        const std::optional<CityPlan> plan = PlanCity(kSampleCities[city].layout);
        ASSERT_TRUE(plan);
        int first_x = 0;
        for (int mode : getaway[city]) {
            SCOPED_TRACE(mode);
            GameLevel = 0;
            ASSERT_EQ(LoadMission(mode), 1);
            EXPECT_EQ(GameLevel, city);
            car_data[0].world_pos[0] = car_data[0].world_pos[2] = 0;
            MissionHandler();
            // The road unit under the marker.
            const int x = MissionTargets[0].pos[0], z = MissionTargets[0].pos[2];
            EXPECT_EQ(plan->SurfaceAt(x, z), kCitySurfaceRoad) << x << ", " << z;
            // The second route's marker lies across the middle road from the first's.
            if (mode == getaway[city][0]) first_x = x;
            else EXPECT_EQ(x, -first_x);
            EXPECT_NE(x, 0);
            DestroyMissionScript();
        }
    }
    GameLevel = 0;
}

// The road surface under a world point of a plan.
bool OnRoad(const CityPlan& plan, int x, int z) { return plan.SurfaceAt(x, z) == kCitySurfaceRoad; }

// The first city's course, worked from its layout (four blocks of six units each way, roads two
// units wide, 1500 a unit): the lane 12000 from the south edge road north to the middle road's
// northern lane (1500), west to the middle north-south road's same lane (0), north to the edge
// road's southern lane (24000).
TEST(SampleCourses, TheFirstCitysRouteTurnsTwiceOnItsRoads) {
    const std::vector<RoutePoint> route = SampleCourseRoute(kSampleCourses[0]);
    ASSERT_EQ(route.size(), 4u);
    const int want[4][2] = {{12000, -24000}, {12000, 1500}, {0, 1500}, {0, 24000}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(route[size_t(i)].x, want[i][0]) << i;
        EXPECT_EQ(route[size_t(i)].z, want[i][1]) << i;
    }
    // Its turns are quarter circles of 1500: the checkpoints are where they end, and the end.
    const std::vector<RoutePoint> checkpoints = SampleCourseCheckpoints(kSampleCourses[0]);
    ASSERT_EQ(checkpoints.size(), 3u);
    const int gates[3][2] = {{10500, 1500}, {0, 3000}, {0, 24000}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(checkpoints[size_t(i)].x, gates[i][0]) << i;
        EXPECT_EQ(checkpoints[size_t(i)].z, gates[i][1]) << i;
    }
    // The cones: the first 1000 up, then 490 apart; up to the first turn's start (24000 up the
    // lane) the 47th at 1000 + 46 x 490 = 23540; the next on the turn's circle round (10500, 0).
    const std::vector<TrailCone> cones = SampleTrailCones(kSampleCourses[0]);
    ASSERT_EQ(cones.size(), 100u);
    EXPECT_EQ(cones[0].x, 12000);
    EXPECT_EQ(cones[0].z, -23000);
    EXPECT_EQ(cones[46].x, 12000);
    EXPECT_EQ(cones[46].z, -460);
    EXPECT_NEAR(std::hypot(cones[47].x - 10500.0, cones[47].z - 0.0), 1500.0, 3.0);
    EXPECT_GT(cones[47].z, 0);
}

TEST_F(SampleCities, EachCitysCheckpointTrailAndCarnageRunOnItsOwnStreets) {
    // The checkpoint race's and the trail blazer's routes: two of each a city (the driving games'
    // table, rows 2 and 1), each loading its city; each course's start, checkpoints and cones lie on
    // that city's roads.
    const int routes[kSampleCityCount][4] = {{71, 72, 59, 91}, {73, 74, 62, 93}, {75, 76, 61, 92}, {77, 78, 63, 94}};
    for (int city = 0; city < kSampleCityCount; ++city) {
        const std::optional<CityPlan> plan = PlanCity(kSampleCities[city].layout);
        ASSERT_TRUE(plan);
        for (int mode : routes[city]) {
            GameLevel = 0;
            ASSERT_EQ(LoadMission(mode), 1) << mode;
            EXPECT_EQ(GameLevel, city) << mode;
        }
        // The second routes run the course on a road west of the middle one, with cones of their own.
        const SampleCourse second = SampleSecondCourse(city);
        EXPECT_LT(second.lane_x, 0);
        EXPECT_GT(kSampleCourses[city].lane_x, 0);
        EXPECT_STRNE(second.trail_file, kSampleCourses[city].trail_file);
        for (const SampleCourse& course : {kSampleCourses[city], second}) {
            SCOPED_TRACE(course.lane_x);
            // The route turns twice: north, then toward the middle of the map, then north again;
            // its driving line and its checkpoints lie on the roads.
            const std::vector<RoutePoint> route = SampleCourseRoute(course);
            ASSERT_EQ(route.size(), 4u);
            EXPECT_EQ(route[0].x, course.lane_x);
            EXPECT_EQ(route[0].z, course.start_z);
            EXPECT_EQ(route[1].x, route[0].x);
            EXPECT_GT(route[1].z, route[0].z);
            EXPECT_EQ(route[2].z, route[1].z);
            EXPECT_LT(std::abs(route[2].x), std::abs(route[1].x));
            EXPECT_EQ(route[3].x, route[2].x);
            EXPECT_GT(route[3].z, route[2].z);
            const std::vector<RoutePoint> path = SampleCoursePath(course);
            for (size_t piece = 1; piece < path.size(); ++piece)
                for (int t = 0; t <= 100; ++t) {
                    const int x = path[piece - 1].x + (path[piece].x - path[piece - 1].x) * t / 100;
                    const int z = path[piece - 1].z + (path[piece].z - path[piece - 1].z) * t / 100;
                    EXPECT_TRUE(OnRoad(*plan, x, z)) << city << ": at " << x << ", " << z;
                }
            for (const RoutePoint& gate : SampleCourseCheckpoints(course))
                EXPECT_TRUE(OnRoad(*plan, gate.x, gate.z)) << city << ": checkpoint at " << gate.x << ", " << gate.z;
            // All the cones the game needs to finish, on the roads.
            const std::vector<TrailCone> cones = SampleTrailCones(course);
            EXPECT_EQ(cones.size(), size_t(kSampleTrailCones));
            for (const TrailCone& cone : cones)
                EXPECT_TRUE(OnRoad(*plan, cone.x, cone.z)) << city << ": cone at " << cone.x << ", " << cone.z;
        }
        // The carnage (the cut-city screen's city) loads its city and starts on its pavement.
        const int carnage[kSampleCityCount] = {111, 113, 115, 117};
        GameLevel = 0;
        ASSERT_EQ(LoadMission(carnage[city]), 1);
        EXPECT_EQ(GameLevel, city);
        const CarnageStart start = SampleCarnageStart(kSampleCities[city].layout);
        EXPECT_EQ(plan->SurfaceAt(start.x, start.z), kCitySurfacePath) << city;
    }
    GameLevel = 0;
}

}  // namespace
