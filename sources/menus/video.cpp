#include "menus/video.h"

#include <GLES/gl.h>
#include <SDL/SDL.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "Core/runtime/app.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/log.h"
#include "D3DGlide/car_draw/text_print.h"
#include "D3DGlide/common_for_new_render.h"
#include "D3DGlide/glide2x.h"
#include "D3DGlide/ogl_vertex.h"
#include "Engine/fonts/sprite_font.h"
#include "Engine/images_support/image_loaders.h"
#include "Game/shell/startup.h"
#include "SoundEngine/CSoundManager.h"
#include "menus/front_end.h"
#include "menus/subtitles.h"
#include "platform/device/PDL.h"
#include "platform/display/display.h"
#include "platform/video/cinema.h"
#include "saves/options.h"

namespace {
constexpr uint32_t kSubtitleClockDelayMs = 800;   // the subtitle clock starts this long after the video
constexpr uint32_t kButtonShownMs = 2000;         // the skip button shows this long after a touch
constexpr int kOneLineChars = 44;
constexpr int kSplitAt = 45;
constexpr size_t kSecondLineBytes = 100;
constexpr int kOrientationLandscape = 3;
// Subtitle positions on the 640 x 480 design grid.
constexpr int kSubtitleX = 320, kSubtitleY = 450, kFirstLineY = 425;

_tag_ImageTexture_GL* button_texture01 = nullptr;   // released
_tag_ImageTexture_GL* button_texture02 = nullptr;   // pressed

// Loads a skip-button image into a new record; none when it does not load.
_tag_ImageTexture_GL* LoadButton(const char* name) {
    auto* t = new _tag_ImageTexture_GL{};
    if (Image_LoadPVR_To_GL_Texture(name, t)) return t;
    delete t;
    return nullptr;
}

void UnloadButton(_tag_ImageTexture_GL*& t) {
    if (!t) return;
    Image_Unload_GL_Texture(t);
    delete t;
    t = nullptr;
}

bool InSkipArea(int x, int y) {
    return x >= kSkipAreaLeft && x <= kSkipAreaRight && y >= kSkipAreaTop && y <= kSkipAreaBottom;
}

// Under GL there is no video plane: the current picture is drawn as a textured quad over the
// cleared screen, before the overlay.
void DrawPicture() {
    CIN_FRAME frame;
    if (!CIN_UpdateFrame(&frame)) return;
    _tag_ImageTexture_GL t{frame.texture_width, frame.texture_height, 32, frame.texture};
    Begin2DProjection();
    grAlphaBlendFunction(kGrBlendOne, kGrBlendZero, kGrBlendOne, kGrBlendZero);   // opaque
    last_trans_on = kBlendUnknown;
    DrawTextureQuad(0, 0, float(frame.width), float(frame.height), &t);
    End2DProjection();
}

void DrawSubtitle() {
    char* t = SubtitlesText();
    const int k = SubtitleSplitIndex(t);
    if (k == 0) {
        if (*t) WriteDropShadowedString(kSubtitleX, kSubtitleY, t, 0, 1, 255, 255, 255);
        return;
    }
    // The second line begins with the space; the first is cut in place (the next Fire puts the
    // whole text back). A second line longer than 99 characters is cut.
    char second[kSecondLineBytes];
    std::snprintf(second, sizeof second, "%s", t + k);
    t[k] = '\0';
    WriteDropShadowedString(kSubtitleX, kFirstLineY, t, 0, 1, 255, 255, 255);
    WriteDropShadowedString(kSubtitleX, kSubtitleY, second, 0, 1, 255, 255, 255);
}

struct Playback {
    uint32_t next_fire = 0;
    uint32_t paused_total = 0;
    uint32_t pause_start = 0;
    bool paused = false;        // the application lost the screen and has not got it back
    uint32_t last_touch = 0;
    bool shown = false;
    bool pressed = false;
    bool running = true;
    bool quit = false;          // the platform asked the program to quit
};

void HandleEvent(const SDL_Event& e, uint32_t now, Playback& p) {
    switch (e.type) {
    case SDL_ACTIVEEVENT: {
        // Only the application's own activation counts (not mouse or keyboard focus). The video
        // waits while the screen is lost; the time away is measured when each event is handled (the
        // pass's clock was read before the wait, which may have lasted the whole time away), and a
        // gain ends only a pause that began.
        if (!(e.active.state & SDL_APPACTIVE)) break;
        const uint32_t at = GameClockNow() - p.paused_total;
        if (e.active.gain) {
            PDL_NotifyMusicPlaying(1);
            PDL_SetOrientation(kOrientationLandscape);
            if (p.paused) p.paused_total += at - p.pause_start;
            p.paused = false;
            CIN_Pause(0);
        } else if (!p.paused) {
            p.pause_start = at;
            p.paused = true;
            CIN_Pause(1);
        }
        break;
    }
    case SDL_MOUSEMOTION:
        if (p.shown && InSkipArea(e.motion.x, e.motion.y)) p.pressed = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (p.shown && InSkipArea(e.button.x, e.button.y)) p.pressed = true;
        p.last_touch = now;
        p.shown = true;
        break;
    case SDL_MOUSEBUTTONUP:
        if (p.shown && InSkipArea(e.button.x, e.button.y)) p.running = false;
        p.pressed = false;
        break;
    case kCinemaEndEvent: p.running = false; break;
    case SDL_QUIT:
        // Closing the window ends the video; the request itself is put back for the front end's
        // pump, which quits through its own steps (the front end loads, then saves, the stores).
        p.quit = true;
        p.running = false;
        break;
    default: break;
    }
}

void Play() {
    CSubtitlesManager* subtitles = CSubtitlesManager::getInstance();
    CIN_Play();
    subtitles->RestartSubtitles();
    Playback p;
    p.next_fire = GameClockNow() + kSubtitleClockDelayMs;
    while (p.running) {
        const uint32_t now = GameClockNow() - p.paused_total;
        // The subtitle clock stands still while the screen is lost.
        if (!p.paused && int32_t(now - p.next_fire) >= 0) {
            subtitles->Fire(now - p.next_fire);
            p.next_fire = now;
        }
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawPicture();
        if (p.shown) {
            // The touch time is on the pass clock (the time away from the screen taken off), so it
            // is measured on that clock too: against the raw wall clock a button touched after the
            // application came back would never show again.
            p.shown = now - p.last_touch <= kButtonShownMs;
            _tag_ImageTexture_GL* button = p.pressed ? button_texture02 : button_texture01;
            if (button) {
                Begin2DProjection();
                grAlphaBlendFunction(kGrBlendSrcAlpha, kGrBlendOneMinusSrcAlpha, kGrBlendZero, kGrBlendZero);
                last_trans_on = kBlendUnknown;
                DrawTextureQuad(10, 10, float(button->width), float(button->height), button);
                End2DProjection();
            }
        }
        DrawSubtitle();
        End2DProjection();
        Display_SwapBuffers();

        SDL_Event event;
        if (Display_WaitEvent(&event)) HandleEvent(event, now, p);
        while (Display_PollEvent(&event)) HandleEvent(event, now, p);
    }
    subtitles->onEndMovie();
    CIN_Stop();
    if (p.quit) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}
}  // namespace

int SubtitleSplitIndex(const char* text) {
    if (!text || std::strlen(text) <= size_t(kOneLineChars)) return 0;
    for (int k = kSplitAt; k > 0; --k)
        if (text[k] == ' ') return k;
    return 0;
}

int GetLastSpaceIndex(const char* s, int n) {
    if (!s || n < 0 || std::strlen(s) < size_t(n)) return 0;
    for (int k = n; k >= 0; --k)
        if (s[k] == ' ') return k;
    return 0;
}

void DrawTextureQuad(float x, float y, float w, float h, const _tag_ImageTexture_GL* t) {
    if (!t || t->width <= 0 || t->height <= 0) return;
    const float u = w / float(t->width), v = h / float(t->height);
    const _OGLSMPVERTEX quad[4] = {{x, y + h, 0, 255, 255, 255, 255, 0, v},
                                   {x + w, y + h, 0, 255, 255, 255, 255, u, v},
                                   {x, y, 0, 255, 255, 255, 255, 0, 0},
                                   {x + w, y, 0, 255, 255, 255, 255, u, 0}};
    glBindTexture(GL_TEXTURE_2D, t->texture);
    glVertexPointer(3, GL_FLOAT, kOglVertexBytes, &quad[0].x);
    glColorPointer(4, GL_UNSIGNED_BYTE, kOglVertexBytes, &quad[0].r);
    glTexCoordPointer(2, GL_FLOAT, kOglVertexBytes, &quad[0].u);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void PlayRender(int video, int variant) {
    // A program already asked to close (the window closed under the start-up logos) shows no video.
    if (video != 0 || g_bAppExit) return;
    StopBackgroundMusic();
    if (!CIN_Init()) return;
    CSubtitlesManager* subtitles = CSubtitlesManager::getInstance();
    subtitles->Init();
    InitFontSprite();
    if (!button_texture01) button_texture01 = LoadButton("skip01.pvr");
    if (!button_texture02) button_texture02 = LoadButton("skip02.pvr");

    char video_path[PATH_MAX + 64], subtitle_path[PATH_MAX + 64];
    if (variant < 0) {
        std::snprintf(video_path, sizeof video_path, "%svideos/render%02d.mp4", gAppPath, video);
        std::snprintf(subtitle_path, sizeof subtitle_path, "%svideos/render%02d.srt", gAppPath, video);
    } else {
        std::snprintf(video_path, sizeof video_path, "%svideos/render%02d_a%03d.mp4", gAppPath, video, variant);
        std::snprintf(subtitle_path, sizeof subtitle_path, "%svideos/render%02d_a%03d.srt", gAppPath, video, variant);
    }
    // The player's stored choice, also when the options screen has not been opened in this run.
    subtitles->set_enabled(gRememberSubtitls != 0);
    subtitles->LoadSubtitles(subtitle_path);
    if (CIN_LoadCIN(video_path)) Play();

    DeinitFontSprite();
    CIN_DeInit();
    UnloadButton(button_texture01);
    UnloadButton(button_texture02);
}
