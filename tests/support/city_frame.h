// Frames of the sample city as the game's current camera sees them: where the horizon and a car
// fall on the screen, the areas the frame check (support/frame_check.h) expects to show sky, road
// and the player's car, and the frames from other cameras a test draws before its own, so that its
// frame starts from what earlier frames left behind (depth, GL state, the projections), as in a game.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Game/shared/camera.h"
#include "Game/replay/camera_control.h"
#include "Game/shared/camera_position.h"
#include "Game/shared/camera_projection.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/runtime/maths.h"
#include "Game/shared/car_data.h"
#include "Game/shared/daylight.h"
#include "Game/world/weather.h"
#include "D3DGlide/car_draw/world_draw.h"
#include "support/frame_check.h"
#include "support/sample_city_game.h"

// The landscape row where the level line straight ahead of the current camera meets the screen
// (it may lie above or below the frame); false when the camera looks nearly straight up or down.
inline bool HorizonRow(float* row) {
    const auto& M = inv_camera_matrix.m;
    const float fx = M[0][2], fz = M[2][2];   // the camera's forward axis, laid flat
    const float length = std::sqrt(fx * fx + fz * fz);
    if (length < 0.2f) return false;
    const float far = 30000.0f;
    const VECTOR p = CameraSpace(camera_position.x + fx / length * far, camera_position.y,
                                 camera_position.z + fz / length * far);
    if (p.z <= 10.0f) return false;
    const float focal = 240.0f / std::tan(30.0f * 3.14159265f / 180.0f);
    *row = 160.0f + p.y / p.z * focal;
    return true;
}

// The sky picture the frame's sky dome shows for the weather set now: wet when it rains or snows by
// day, the night's at night, else the day's. At dawn or dusk the dome is drawn through the hour's
// palettes, whose colours no picture holds: none (nothing is expected of the sky then).
inline std::function<bool(const Rgba&)> SkyOfTheWeather() {
    if ((gDoRain || gDoSnow) && !gNight) return IsWetSkyColour;
    if (gDoDawn || gDoDusk) return nullptr;
    if (gNight) return IsNightSkyColour;
    return IsSkyColour;
}

// Sky above the horizon and road below it, across the whole frame, for the current camera: `sky`
// and `road` are the least shares of each area (buildings stand in both; 0: nothing expected of
// that kind). No sky area when the horizon is above the frame's top fifth, no road area when it
// is below its bottom fifth.
inline std::vector<ExpectedArea> SkyAndRoadAreas(float sky, float road,
                                                 std::function<bool(const Rgba&)> is_sky = SkyOfTheWeather()) {
    std::vector<ExpectedArea> areas;
    float horizon = -1000.0f;
    if (!HorizonRow(&horizon)) horizon = -1000.0f;   // looking down: the ground fills the frame
    const int h = int(horizon);
    if (sky > 0.0f && is_sky && h >= 64) areas.push_back({"sky above the horizon", 0, 0, kFrameWidth, h - 6, is_sky, sky});
    if (road > 0.0f && h <= 256) areas.push_back({"road below the horizon", 0, std::max(h + 12, 0), kFrameWidth, kFrameHeight, IsRoadColour, road});
    return areas;
}

// The height above a car record's position (its origin, which the game stands at the ride height,
// 150 above the road) of the middle of the sample car's body (car_model_writer.h).
inline constexpr float kCarBodyMiddle = 130.0f;

// A box of 13 x 13 pixels around where a point `height` world units above car record `car`'s
// position projects (the renderers' frame has y downward: the car's world y is up), expected to
// show the car (neither road nor sky). Empty when the point is off the screen: the check then fails.
inline ExpectedArea CarArea(int car, float height, float share, const std::string& what) {
    const _CAR_DATA& c = car_data[car];
    float x = 0, y = 0;
    ExpectedArea area{what + " where its position projects", 0, 0, 0, 0, IsThingColour, share};
    if (Project(CameraSpace(float(c.world_pos[0]), -float(c.world_pos[1]) - height, float(c.world_pos[2])), &x, &y))
        area = {what + " where its position projects", int(x) - 6, int(y) - 6, int(x) + 7, int(y) + 7, IsThingColour, share};
    return area;
}

// Two whole frames from other cameras (from high over the camera's spot looking down, then from the
// spot looking the other way), then the camera put back as it was, with its frustum and map
// position, for the test's own frame. Needs a view that places nothing (cameraview 3) or a fly-by.
inline void DrawFramesFromOtherCameras() {
    const VECTOR position = camera_position;
    const auto angle = camera_angle;
    const MATRIX matrix = camera_matrix, inverse = inv_camera_matrix;
    const auto view = cameraview;
    struct Other {
        float rise;
        int pitch, turn;
    };
    for (const Other& o : {Other{6000.0f, 1024, 0}, Other{0.0f, 0, 2048}}) {
        camera_position = {position.x, position.y - o.rise, position.z, 0.0f};
        camera_angle = angle;
        camera_angle.x = int16_t(o.pitch);
        camera_angle.y = int16_t((angle.y + o.turn) & 4095);
        BuildWorldMatrix();
        SetupFrustrum();
        DrawMap(0);
        viewport_reset = 0;
        Game_Draw();
    }
    camera_position = position;
    camera_angle = angle;
    camera_matrix = matrix;
    inv_camera_matrix = inverse;
    cameraview = view;
    SetupFrustrum();
    DrawMap(0);
}

// The frame check: one failure for each fault, naming the picture.
inline void ExpectCityFrame(const std::vector<uint8_t>& rgb, const std::vector<ExpectedArea>& areas,
                            const std::string& picture) {
    for (const std::string& fault : CityFrameFaults(rgb, areas)) ADD_FAILURE() << picture << ": " << fault;
}
