// The water of the world renderer's walk, its texture stretched back and forth over time.
#include "D3DGlide/car_draw/sky.h"

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "D3DGlide/car_draw/CMapRender.h"
#include "D3DGlide/car_draw/map_render_local.h"
#include "D3DGlide/gl_calls.h"
#include "Engine/batcher/CGameDrawFuncs.h"

namespace {
// Cosine through the sine table, the angle wrapped to 0 to 4095.
float TableCos(int angle) { return fsintab[(angle & (kAngleSteps - 1)) + 1024]; }
}  // namespace

void DrawWater_NEW() {
    CMapRender& map = CMapRender::Instance();
    if (!map.WaterCount() || !got_3d_device) return;
    SetRotMatrix(&inv_camera_matrix);

    const int f = game_frame & 255;
    const float a = 0.5f + 0.5f * TableCos(16 * f);
    const float b = 0.5f + 0.5f * TableCos(16 * f + 1737);
    float sx = 0.75f + 0.25f * a, sy = 0.75f + 0.25f * b;
    switch (GameLevel) {
        case 3: sx = 0.75f + 0.25f * a; sy = 1.0f; break;
        case 2: sx = 0.85f + 0.15f * a; sy = 1.0f; break;
        case 1: sx = 1.0f; sy = 0.75f + 0.25f * b; break;
        default: break;
    }

    last_trans_on = kBlendUnknown;
    last_state = kCombineUnknown;
    SetOpaqueTexturedState();

    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glScalef(sx, sy, 0.0f);
    CGameDrawFuncs& batcher = CGameDrawFuncs::Instance();
    batcher.CACHING_FrameBegin();
    for (int i = 0; i < map.WaterCount(); ++i) batcher.DrawCellObject(water_objects[i]);
    batcher.CACHING_FrameEnd();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // Everything else expects the model-view matrix to be the current one.
    glMatrixMode(GL_MODELVIEW);
}

void DrawWater() { DrawWater_NEW(); }
