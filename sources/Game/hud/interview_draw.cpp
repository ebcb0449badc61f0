/*
 * Draws the interview level's stopwatch, task list and damage marks, and the ghost trail it shares
 * with the training level. DisplayTrainingData is the entry and chooses the parts by level and
 * mode. Task textures are loaded on first need, and the cross-out lines grow with their timers.
 * The trail is moved into view space, paired entry by entry and handed to the renderer as index
 * pairs. The drawing state goes through cached values, which must change together with the device
 * calls.
 */
#include "Game/hud/interview_draw.h"

#include <string>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/texture_details_types.h"
#include "D3DGlide/car_draw/game_modes_draw.h"
#include "D3DGlide/car_draw/overlay_primitives.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/hud/director_draw.h"
#include "Game/hud/text_print.h"
#include "Game/missions/interview.h"
#include "Game/missions/interview_display.h"
#include "Game/shell/frontend_loop.h"
#include "saves/profiles.h"

namespace {

constexpr int kLevelInterview = 4, kLevelTraining = 5, kPracticeRun = 201;

bool Easy() { return CProfileManager_getMissionDifficult() == 1; }
// Holds what AlphaTest last sent, so that a repeated request makes no device calls; it does not
// read the device's state back.
bool g_alpha_test_on = false;

void AlphaTest(bool on) {
    if (on == g_alpha_test_on) return;
    g_alpha_test_on = on;
    grAlphaCombine(3, 8, 0, on ? 1 : 2, 1);
    grAlphaTestFunction(on ? 4 : 7);
}

void PageQuad(float x, float y, float x_scale, float y_scale, const TEXTURE_DETAILS* t, int r, int g, int b) {
    DrawTexturedQuad_NEW(x, y, x_scale, y_scale, t, r, g, b, 1);
}

}  // namespace

void DrawStopwatch() {
    // While flashing, green and blue drop together and red stays at 255: a flash value of 100
    // gives 255, 155, 155, so white turns towards red.
    const int c = giStopwatchFlashDir != 0 ? 255 - giStopwatchFlash : 255;
    WriteDropShadowedString(150, 20, StopwatchText().c_str(), 0, 0, 255, c, c);
}

void DrawTexturedQuadEx(const TEXTURE_DETAILS* t, int shown, int full, float x, float y) {
    if (!t || full <= 0) return;
    const float W = float(display_width), H = float(display_height), S = screen_scale;
    const float sx = W / 2 + (x * W / 640.0f - W / 2) * S;
    const float sy = H / 2 + (y * 1.125f * H / 480.0f - H / 2) * S;
    const float scale = W * S / 640.0f;
    TEXTURE_DETAILS part = *t;
    // Narrowing a copy reveals the texture from one side without stretching it, and leaves the
    // shared record alone. Width 120 with 30 of 60 shown becomes 60.
    part.width = uint8_t(int(t->width) * shown / full);
    AlphaTest(true);
    PageQuad(sx, sy, scale, scale * 1.1f, &part, 255, 255, 255);
    AlphaTest(false);
}

void DrawScaledTexturedQuad(float x, float y, const TEXTURE_DETAILS* t, int red, int green, int blue) {
    // Each channel must lie in 0 to 255, because a larger value would spill into the next one when
    // packed.
    DrawScaledTexturedQuadSize(x, y, 1.0f, 1.0f, t, uint32_t(red) << 16 | uint32_t(green) << 8 | uint32_t(blue));
}

void DrawTasks() {
    // A failed load ends the whole call, so the damage marks and the help message are skipped too.
    if (!bIsIviewTextureLoaded && !LoadIviewTaskTexture()) return;
    AlphaTest(true);
    grDraw2DTexturedQuadTC(0, 0, 120, 119, 0.0f, 0.0f, 1.0f, 1.0f, &glTexture_IviewTexture);
    AlphaTest(false);
    const CROSSOUT_LINE* lines = Easy() ? kCrossoutsEasy : kCrossoutsNormal;
    for (int t = 0; t < 11; ++t) {
        if (!TaskStatus[t] || !gTasksTexture) continue;
        const CROSSOUT_LINE& l = lines[t];
        if (gLineTexture) {
            // The texture's width serves as the full amount, so the timer counts texels: at 30,
            // the line is 30 texels wide.
            DrawTexturedQuadEx(gLineTexture, CrossoutTimers[t], gLineTexture->width, float(l.x0), float(l.y0));
        } else {
            // Without the line texture the task gets a full cross of two diagonals at once,
            // whatever its timer says.
            DrawScaledLine(float(l.x0), float(l.y0), float(l.x1), float(l.y1), 0);
            DrawScaledLine(float(l.x1), float(l.y0), float(l.x0), float(l.y1), 0);
        }
    }
    // Difficulty 1 shows no damage marks.
    if (!Easy()) {
        float x = 11.0f;
        for (int mark = 0; mark < giInterviewDamage; ++mark) {
            if (gCrossTexture) {
                const float scale = 0.5f * float(display_width) * screen_scale / 640.0f;
                PageQuad(x, 10.0f, scale, scale, gCrossTexture, 255, 255, 255);
                x += float(gCrossTexture->width);
            } else {
                DrawScaledLine(x, 10.0f, x + 10.0f, 18.0f, 0xFF0000);
                DrawScaledLine(x, 18.0f, x + 10.0f, 10.0f, 0xFF0000);
                x += 20.0f;
            }
        }
    }
    // An id of 0 means that there is no message to show.
    if (const int help = HandleHelpMessages()) WriteDropShadowedString(10, 180, GetStringByID(help), 0, 0, 255, 0, 0);
}

void DrawGhostTrail() {
    if (last_state != 4) {
        grColorCombine(3, 1, 0, 1, 0);
        last_state = 4;
    }
    const int page = gGhostTexture ? gGhostTexture->tpage : 0;
    if (page != last_tset) {
        // last_tset must be set before the call, since the GLES device's grTexSource ignores these
        // arguments and chooses its slot from last_tset.
        last_tset = page;
        grTexSource(0, 0, 3, nullptr);
    }
    if (last_trans_on != 3) {
        grAlphaBlendFunction(4, 4, 0, 0);
        last_trans_on = 3;
    }
    const MATRIX& r = inv_camera_matrix;
    // Every entry is transformed, valid or not, and the result is stored in the entry itself; the
    // depth tests and corners below read it. The camera position is subtracted first, then the
    // offset is rotated by the matrix.
    for (GHOST_TRAIL_ENTRY& e : gGhostTrail) {
        float* points[2][2] = {{e.first, e.first_view}, {e.second, e.second_view}};
        for (auto& p : points) {
            const float x = p[0][0] - camera_position.x, y = p[0][1] - camera_position.y, z = p[0][2] - camera_position.z;
            p[1][0] = x * r.m[0][0] + y * r.m[1][0] + z * r.m[2][0];
            p[1][1] = x * r.m[0][1] + y * r.m[1][1] + z * r.m[2][1];
            p[1][2] = x * r.m[0][2] + y * r.m[1][2] + z * r.m[2][2];
        }
    }
    int pairs[kGhostTrailEntries][2];
    int count = 0;
    // The walk starts one entry behind gCurrentGhostTrail and goes backwards round the ring: from
    // index 0 it wraps to the last entry.
    int b = gCurrentGhostTrail - 1 < 0 ? kGhostTrailEntries - 1 : gCurrentGhostTrail - 1;
    for (int step = 0; step < kGhostTrailEntries; ++step) {
        const int rr = b - 1 < 0 ? kGhostTrailEntries - 1 : b - 1;
        const GHOST_TRAIL_ENTRY& eb = gGhostTrail[b];
        const GHOST_TRAIL_ENTRY& er = gGhostTrail[rr];
        // An invalid entry ends the trail, whereas a pair too close to the camera is only left out
        // and the walk goes on.
        if (!eb.valid || !er.valid) break;
        // Requiring a depth above 50 at all four corners also keeps the division by depth below
        // away from zero.
        if (eb.first_view[2] > 50 && eb.second_view[2] > 50 && er.first_view[2] > 50 && er.second_view[2] > 50) {
            GrVertex v[4] = {};
            // The corners run round the quad's edge, so triangles 0-1-2 and 0-2-3 share a diagonal
            // and fill it. Each corner takes its own entry's colour.
            const float* corners[4] = {eb.first_view, er.first_view, er.second_view, eb.second_view};
            const GHOST_TRAIL_ENTRY* owner[4] = {&eb, &er, &er, &eb};
            for (int k = 0; k < 4; ++k) {
                const float f = screen_scale / corners[k][2];
                v[k].x = screen_xmid + f * DIST * corners[k][0] - VERTEX_SNAPPER;
                v[k].y = screen_ymid + f * DIST * corners[k][1] - VERTEX_SNAPPER;
                v[k].r = owner[k]->red;
                v[k].g = owner[k]->green;
                v[k].b = owner[k]->blue;
            }
            guDrawTriangleWithClip(&v[0], &v[1], &v[2]);
            guDrawTriangleWithClip(&v[0], &v[2], &v[3]);
            // Each step adds at most one pair, so the array, sized to the ring, cannot overflow.
            pairs[count][0] = b;
            pairs[count][1] = rr;
            ++count;
        }
        b = rr;
    }
    // Deliberate: the clipped-triangle entry point draws nothing on this device, which would leave
    // the ribbon the player is to follow invisible; the renderer draws the same pairs.
    if (count > 0) DrawGhostTrail_NEW(pairs, count);
}

void DisplayTrainingData() {
    if (GameLevel == kLevelTraining) {
        if (gDoTraining) DrawGhostTrail();
        return;
    }
    if (GameLevel != kLevelInterview) return;
    // The trail goes first so that the stopwatch, tasks and speech text are drawn over it.
    if (GameMode == kPracticeRun) DrawGhostTrail();
    DrawStopwatch();
    DrawTasks();
    if (giTrainingSpeechCounter != 0 && !GamePaused)
        WriteDropShadowedString(320, 240, gszTrainingSpeechBuffer, 0, 1, 255, 255, 255);
}
