#include "Game/missions/interview_display.h"

#include <cstdio>
#include <cstring>

#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/missions/interview.h"
#include "Game/missions/mission.h"
#include "Game/replay/camera.h"
#include "Game/replay/camera_position.h"
#include "Game/replay/camera_projection.h"
#include "Game/shell/app.h"
#include "Game/shell/game_flags.h"
#include "Game/shell/string_engine.h"
#include "Game/vehicles/car_externals.h"
#include "Game/world/texture_details.h"

TEXTURE_DETAILS* gTasksTexture = nullptr;
TEXTURE_DETAILS* gLineTexture = nullptr;
TEXTURE_DETAILS* gCrossTexture = nullptr;
TEXTURE_DETAILS* gStopwatchTexture = nullptr;
int32_t CrossoutTimers[11] = {};
int32_t bIsIviewTextureLoaded = 0;
_tag_ImageTexture_GL glTexture_IviewTexture = {};

namespace {

constexpr int kLevelInterview = 4, kLevelTraining = 5, kPracticeRun = 201;

struct DisplayState {
    INTERVIEW_DRAW_HOOKS hooks{};
    // The help line: the entry shown last (-1 at program start) and its appear countdown; kept from
    // game to game.
    int help_entry = -1;
    int help_countdown = 250;
    int help_shown = 0;
    bool alpha_test_on = false;
} d;

bool Easy() { return CProfileManager_getMissionDifficult() == 1; }

void Text(const char* text, int x, int y, int font, int mode, int r, int g, int b) {
    if (d.hooks.text && text) d.hooks.text(text, x, y, font, mode, r, g, b);
}

void AlphaTest(bool on) {
    if (on == d.alpha_test_on) return;
    d.alpha_test_on = on;
    if (grAlphaCombine) grAlphaCombine(3, 8, 0, on ? 1 : 2, 1);
    if (grAlphaTestFunction) grAlphaTestFunction(on ? 4 : 7);
}

// The help line, from the tick (counting only) or the frame (drawing).
void HelpLine(bool draw) {
    if (!Easy()) return;
    int current = -1;
    for (int i = 0; i < 11; ++i)
        if (!TaskStatus[kHelpOrder[i].task]) {
            current = i;
            break;
        }
    d.help_shown = 0;
    if (current < 0) return;
    if (current != d.help_entry) {
        d.help_entry = current;
        d.help_countdown = 250;
    }
    const int before = d.help_countdown--;
    if (before >= 0) return;
    d.help_countdown = -1;
    d.help_shown = kHelpOrder[current].text;
    if (draw) Text(GetStringByID(kHelpOrder[current].text), 10, 180, 0, 0, 255, 0, 0);
}

}  // namespace

void SetInterviewDrawHooks(const INTERVIEW_DRAW_HOOKS& hooks) { d.hooks = hooks; }

void ResetCrossouts() { std::memset(CrossoutTimers, 0, sizeof CrossoutTimers); }

void FindInterviewTextures() {
    gTasksTexture = GetTextureDetails("ELPAPEL");
    gLineTexture = GetTextureDetails("LINE");
    gCrossTexture = GetTextureDetails("CROSS");
    gStopwatchTexture = GetTextureDetails("STOPWATCH");
}

int HelpLineShown() { return d.help_shown; }

void HandleHelpMessages() { HelpLine(false); }

void HandleCrossouts() {
    if (GameLevel != kLevelInterview || !gLineTexture) return;
    for (int t = 0; t < 11; ++t) {
        if (!TaskStatus[t]) continue;
        CrossoutTimers[t] += 3;
        if (CrossoutTimers[t] > gLineTexture->width) CrossoutTimers[t] = gLineTexture->width;
    }
}

std::string StopwatchText() {
    int total = 0;
    if (gStopwatchAngle <= 4095.0f && giInterviewState != kInterviewFailed)
        total = int(90.0f + float(int(gStopwatchAngle) & 4095) / 4095.0f * 60.0f * -1.5f);
    char text[16];
    std::snprintf(text, sizeof text, " %02d:%02d", total / 60, total % 60);
    return text;
}

void DrawStopwatch() {
    const int c = giStopwatchFlashDir != 0 ? 255 - giStopwatchFlash : 255;
    Text(StopwatchText().c_str(), 150, 20, 0, 0, 255, c, c);
}

std::string IviewTaskTextureName(int language, int difficulty) {
    static const char* const kPatterns[6] = {"%stasks_en", "%stasks_fr", "%stasks_de",
                                             "%stasks_it", "%stasks_is", "%stasks_jp"};
    char name[128];
    std::snprintf(name, sizeof name, language >= 0 && language < 6 ? kPatterns[language] : kPatterns[0],
                  "levels\\iview\\tasks\\");
    std::string s = name;
    if (difficulty == 0) s += "_orig";
    if (difficulty == 1) s += "_easy";
    return s + ".pvr";
}

int LoadIviewTaskTexture() {
    if ((!gDoInterview && !gDoTraining) || bIsIviewTextureLoaded) return bIsIviewTextureLoaded;
    const std::string name = IviewTaskTextureName(GetCurrentStringMngPack(), CProfileManager_getMissionDifficult());
    bIsIviewTextureLoaded = Image_LoadPVR_To_GL_Texture(name.c_str(), &glTexture_IviewTexture) ? 1 : 0;
    return bIsIviewTextureLoaded;
}

void UnloadIviewTaskTexture() {
    if (!bIsIviewTextureLoaded) return;
    Image_Unload_GL_Texture(&glTexture_IviewTexture);
    bIsIviewTextureLoaded = 0;
}

void DrawTexturedQuadEx(const TEXTURE_DETAILS* t, int shown, int full, float x, float y) {
    if (!t || full <= 0 || !d.hooks.page_quad) return;
    const float W = float(display_width), H = float(display_height), S = screen_scale;
    const float sx = W / 2 + (x * W / 640.0f - W / 2) * S;
    const float sy = H / 2 + (y * 1.125f * H / 480.0f - H / 2) * S;
    const float scale = W * S / 640.0f;
    TEXTURE_DETAILS part = *t;
    part.width = uint8_t(int(t->width) * shown / full);
    AlphaTest(true);
    d.hooks.page_quad(sx, sy, scale, scale * 1.1f, &part, 255, 255, 255);
    AlphaTest(false);
}

void DrawScaledTexturedQuadSize(float x, float y, float x_scale, float y_scale, const TEXTURE_DETAILS* t, uint32_t colour) {
    if (!t || !d.hooks.page_quad) return;
    const float W = float(display_width), H = float(display_height), S = screen_scale;
    const float sx = W * (0.5f + (x / 640.0f - 0.5f) * S), sy = H * (0.5f + (y / 480.0f - 0.5f) * S);
    d.hooks.page_quad(sx, sy, x_scale * S * W / 640.0f, y_scale * S * W / 640.0f, t, int(colour >> 16 & 0xFF),
                      int(colour >> 8 & 0xFF), int(colour & 0xFF));
}

void DrawScaledTexturedQuad(float x, float y, const TEXTURE_DETAILS* t, int red, int green, int blue) {
    DrawScaledTexturedQuadSize(x, y, 1.0f, 1.0f, t, uint32_t(red) << 16 | uint32_t(green) << 8 | uint32_t(blue));
}

void DrawTasks() {
    if (!bIsIviewTextureLoaded && !LoadIviewTaskTexture()) return;
    AlphaTest(true);
    grDraw2DTexturedQuadTC(0, 0, 120, 119, 0.0f, 0.0f, 1.0f, 1.0f, &glTexture_IviewTexture);
    AlphaTest(false);
    const CROSSOUT_LINE* lines = Easy() ? kCrossoutsEasy : kCrossoutsNormal;
    for (int t = 0; t < 11; ++t) {
        if (!TaskStatus[t] || !gTasksTexture) continue;
        const CROSSOUT_LINE& l = lines[t];
        if (gLineTexture) {
            DrawTexturedQuadEx(gLineTexture, CrossoutTimers[t], gLineTexture->width, float(l.x0), float(l.y0));
        } else {
            DrawScaledLine(float(l.x0), float(l.y0), float(l.x1), float(l.y1), 0);
            DrawScaledLine(float(l.x1), float(l.y0), float(l.x0), float(l.y1), 0);
        }
    }
    if (!Easy()) {
        float x = 11.0f;
        for (int mark = 0; mark < giInterviewDamage; ++mark) {
            if (gCrossTexture) {
                if (d.hooks.page_quad) {
                    const float scale = 0.5f * float(display_width) * screen_scale / 640.0f;
                    d.hooks.page_quad(x, 10.0f, scale, scale, gCrossTexture, 255, 255, 255);
                }
                x += float(gCrossTexture->width);
            } else {
                DrawScaledLine(x, 10.0f, x + 10.0f, 18.0f, 0xFF0000);
                DrawScaledLine(x, 18.0f, x + 10.0f, 10.0f, 0xFF0000);
                x += 20.0f;
            }
        }
    }
    HelpLine(true);
}

void DrawGhostTrail() {
    if (last_state != 4) {
        if (grColorCombine) grColorCombine(3, 1, 0, 1, 0);
        last_state = 4;
    }
    const int page = gGhostTexture ? gGhostTexture->tpage : 0;
    if (page != last_tset) {
        last_tset = page;
        if (grTexSource) grTexSource(0, 0, 3, nullptr);
    }
    if (last_trans_on != 3) {
        if (grAlphaBlendFunction) grAlphaBlendFunction(4, 4, 0, 0);
        last_trans_on = 3;
    }
    const MATRIX& r = inv_camera_matrix;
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
    int b = gCurrentGhostTrail - 1 < 0 ? kGhostTrailEntries - 1 : gCurrentGhostTrail - 1;
    for (int step = 0; step < kGhostTrailEntries; ++step) {
        const int rr = b - 1 < 0 ? kGhostTrailEntries - 1 : b - 1;
        const GHOST_TRAIL_ENTRY& eb = gGhostTrail[b];
        const GHOST_TRAIL_ENTRY& er = gGhostTrail[rr];
        if (!eb.valid || !er.valid) break;
        if (eb.first_view[2] > 50 && eb.second_view[2] > 50 && er.first_view[2] > 50 && er.second_view[2] > 50) {
            // The device's clipped-triangle entry point (which draws nothing on this device) gets the
            // two triangles as the ribbon's drawing states them; the renderers draw the pair.
            GrVertex v[4] = {};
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
            if (guDrawTriangleWithClip) {
                guDrawTriangleWithClip(&v[0], &v[1], &v[2]);
                guDrawTriangleWithClip(&v[0], &v[2], &v[3]);
            }
            pairs[count][0] = b;
            pairs[count][1] = rr;
            ++count;
        }
        b = rr;
    }
    // Deliberate: the clipped-triangle entry point draws nothing on this device, which would leave
    // the ribbon the player is to follow invisible; the renderers draw the same pairs.
    if (count > 0 && d.hooks.ghost_strips) d.hooks.ghost_strips(pairs, count);
}

void DisplayTrainingData() {
    if (GameLevel == kLevelTraining) {
        if (gDoTraining) DrawGhostTrail();
        return;
    }
    if (GameLevel != kLevelInterview) return;
    if (GameMode == kPracticeRun) DrawGhostTrail();
    DrawStopwatch();
    DrawTasks();
    if (giTrainingSpeechCounter != 0 && !GamePaused) Text(gszTrainingSpeechBuffer, 320, 240, 0, 1, 255, 255, 255);
}
