// Frames of the sample city as the game's current camera sees them: where the horizon and a car
// fall on the screen, the areas the frame check (support/frame_check.h) expects to show sky, road
// and the player's car, and the frames from other cameras a test draws before its own, so that its
// frame starts from what earlier frames left behind (depth, GL state, the projections), as in a game.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/car_data.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "D3DGlide/car_draw/CHudRender.h"
#include "D3DGlide/car_draw/world_draw.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Game/hud/overhead_map.h"
#include "Game/replay/camera_control.h"
#include "Game/shell/game_loop.h"
#include "Game/world/effects.h"
#include "Game/world/weather.h"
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
    if (sky > 0.0f && is_sky && h >= 64) areas.push_back({"sky above the horizon", 0, 0, kFrameWidth, h - 6, is_sky, sky, {}});
    if (road > 0.0f && h <= 256) areas.push_back({"road below the horizon", 0, std::max(h + 12, 0), kFrameWidth, kFrameHeight, IsRoadColour, road, {}});
    return areas;
}

// The height above a car record's position (its origin, which the game stands at the ride height,
// 150 above the road) of the middle of the sample car's body (car_model_writer.h: from its sill
// 75 above the road to its roof at 305).
inline constexpr float kCarBodyMiddle = 40.0f;

// Something standing on the road in a frame whose sky is the weather's now: neither road nor that
// sky nor the clear colour. A car's tinted windows count, though their blue is near the night's
// haze; at dawn or dusk (no sky picture known) neither sky's colours count.
inline std::function<bool(const Rgba&)> ThingOfTheWeather() {
    const std::function<bool(const Rgba&)> sky = SkyOfTheWeather();
    if (!sky) return IsThingColour;
    return [sky](const Rgba& c) { return !(c.r == 0 && c.g == 0 && c.b == 0) && !IsRoadColour(c) && !sky(c); };
}

// A box of 13 x 13 pixels around where a point `height` world units above car record `car`'s
// position projects (the renderers' frame has y downward: the car's world y is up), expected to
// show the car (neither road nor the weather's sky: ThingOfTheWeather). Empty when the point is
// off the screen: the check then fails.
inline ExpectedArea CarArea(int car, float height, float share, const std::string& what) {
    const _CAR_DATA& c = car_data[car];
    float x = 0, y = 0;
    ExpectedArea area{what + " where its position projects", 0, 0, 0, 0, ThingOfTheWeather(), share, {}};
    if (Project(CameraSpace(float(c.world_pos[0]), -float(c.world_pos[1]) - height, float(c.world_pos[2])), &x, &y))
        area = {what + " where its position projects", int(x) - 6, int(y) - 6, int(x) + 7, int(y) + 7, ThingOfTheWeather(), share, {}};
    return area;
}

// Where the HUD is drawn over the scene, in landscape pixels: each control of the current touch
// layout that the layout places (at its picture's size, highlighted or not, whichever is larger)
// and the mini map's square when the overlays show it. The texts printed over the scene (the
// mission's, the timer, the bars' names) are not boxed.
inline std::vector<PixelBox> HudCover() {
    std::vector<PixelBox> boxes;
    const CHudRender& hud = CHudRender::Instance();
    for (int e = 0; e < kHudElements; ++e) {
        const HudPoint p = hud.GetElementPos(e);
        if (p.x < 0 || p.y < 0) continue;
        const int hw = std::max(hud.m_size[e].width, hud.m_sizeHL[e].width) / 2 + 1;
        const int hh = std::max(hud.m_size[e].height, hud.m_sizeHL[e].height) / 2 + 1;
        const int dx = e == kHudJoyTablet ? hud.GetJoystickOffset() : 0;
        boxes.push_back({p.x - hw + dx, p.y - hh, p.x + hw + dx, p.y + hh});
    }
    if (display_map && gDrawMap) {
        const float r = float(display_width) * 0.1f * screen_scale + 1.0f;
        boxes.push_back({int(overlay_map_x_centre - r), int(overlay_map_y_centre - r), int(overlay_map_x_centre + r) + 1,
                         int(overlay_map_y_centre + r) + 1});
    }
    return boxes;
}

// Two whole frames from other cameras (from high over the camera's spot looking down, then from the
// spot looking the other way), then the camera put back as it was, with its frustum and map
// position, for the test's own frame. Each frame, and the test's own after them, starts with the
// frame's light lists empty (the glows, flares and brake lights the drawing adds), as the game
// empties them before the tick ahead of each frame: else one frame's glows would show again in
// the next. Needs a view that places nothing (cameraview 3) or a fly-by.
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
        StartOfEffectsFrame();
        Game_Draw();
    }
    StartOfEffectsFrame();
    camera_position = position;
    camera_angle = angle;
    camera_matrix = matrix;
    inv_camera_matrix = inverse;
    cameraview = view;
    SetupFrustrum();
    DrawMap(0);
}

// White pixels (every channel 235 or more) in the top-left corner of a frame, 16 x 14: where the
// speed reading of a HUD dial that no layout placed would be printed, cut off by the screen's edge.
inline int TextInTheTopLeftCorner(const SurfaceSnapshot& shot) {
    int white = 0;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 16; ++x) {
            const Rgba c = shot.Landscape(x, y, GetGameOrientation());
            white += c.r >= 235 && c.g >= 235 && c.b >= 235;
        }
    return white;
}

// The frame check: one failure for each fault, naming the picture.
inline void ExpectCityFrame(const std::vector<uint8_t>& rgb, const std::vector<ExpectedArea>& areas,
                            const std::string& picture) {
    for (const std::string& fault : CityFrameFaults(rgb, areas)) ADD_FAILURE() << picture << ": " << fault;
}
