// A ride's pause menu as a player works it, heard through the real sound layer and mixer: the
// program's front-end loop on the sample data with its generated menu movies, window clicks and
// keys through the display layer and the event pump. "Take a ride", Miami and "Day" start the
// ride; Escape pauses it and the in-game movie shows the ride's pause table over the frozen city
// (build/menu_ride_pause.png); the options button, the audio button and a finger on the middle of
// each volume bar set the music and effects to half (build/menu_ride_audio.png); the back buttons
// return and the pause screen's back button (continue) resumes the ride. The mixer's output,
// mixed tick by tick as the sound device would, falls silent while paused and comes back at about
// half its level. Escape again, "Quit" and "Yes" end the ride: the front end's main menu comes
// back with its music playing and the sound no longer paused. A second ride walks the other
// buttons: help and its next page (build/menu_ride_help.png), restart confirmed (the ride begins
// again), the HUD's pause button clicked, quit refused (the pause table again), continue, and
// quit confirmed.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/detail_options.h"
#include "D3DGlide/car_draw/CHudRender.h"
#include "Game/hud/pause_menus.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/startup.h"
#include "Game/sound/game_sound.h"
#include "SoundEngine/CResourceManager.h"
#include "SoundEngine/CSoundManager.h"
#include "SoundEngine/sound_calls.h"
#include "SoundEngine/vomix.h"
#include "fixtures/menu_fonts.h"
#include "fixtures/mission_script_writer.h"
#include "flash_ui/pradix_menu.h"
#include "menu_movies/menu_movies.h"
#include "menus/CAsyncRq.h"
#include "menus/CSwfInGameMenuManager.h"
#include "menus/CSwfMenuManager.h"
#include "menus/choice_screens.h"
#include "menus/in_game_audio_help.h"
#include "saves/game_data.h"
#include "saves/options.h"
#include "support/landscape_png.h"
#include "support/menu_movie_probe.h"
#include "support/pictures_read.h"
#include "support/sample_city_game.h"
#include "support/test_game_clock.h"
#include "support/test_pictures.h"

TEST_FILE_READS_PICTURES();

namespace {

constexpr int kMaxWaits = 20000;
constexpr int kPassesAfterClick = 12;   // passes for a click's animation and its command
constexpr int kSampleRate = 22050;
// String ids of the pause screen's buttons.
constexpr int FL_OPTIONS = 144, MM_EXIT = 402, PS_YES = 170, PS_NO = 171, PS_CONTINUE = 160, PS_RESTART = 161,
              MM_TEXT_HELP = 347;
// The audio screen's bars' middles in the window (see the in-game audio screen's tests).
constexpr int kBarMiddleX = 270, kMusicBarY = 85, kEffectsBarY = 135;


// The mixer's output in one stretch of the run: the sum of squares and the number of samples.
struct Level {
    double squares = 0;
    long samples = 0;
    double Rms() const { return samples ? std::sqrt(squares / double(samples)) : 0.0; }
};

enum class Step {
    FrontEnd,       // clicking to the ride
    Riding,         // the ride before the pause: its level heard from tick 40 to 100
    Pausing,        // Escape pressed and let go; waiting for the pause screen
    Paused,         // the pause screen up: its level heard, its picture taken
    ToOptions, ToAudio, EffectsBar, MusicBar, AudioBack, OptionsBack, Continue,
    Resuming,       // waiting for the ride to go on
    RidingAgain,    // its level heard again
    PausingAgain, Quit, Yes,
    Ending,         // waiting for the front end
    Back,           // the front end again: its music heard
    Done,
};

// The second ride's walk over the pause screen's other buttons.
enum class Tour {
    Riding, Pausing, Help, HelpShown, HelpNext, HelpBack, Restart, RestartYes, Restarting,
    RidingAgain, PausingAgain, Quit, QuitNo, AfterNo, Resuming, RidingOn, PausingLast, QuitLast, QuitYes,
};

struct RunState {
    Step step = Step::FrontEnd;
    bool tour = false;                  // the second test's walk (Tour) instead of the sound's
    Tour tour_step = Tour::Riding;
    int help_first_page = -1, help_next_page = -1, help_caption_pixels = 0;
    bool help_shot = false, restart_asked = false, restarted = false, no_returned = false, resumed = false;
    int paused_frame = -1, restarted_frame = -1, mode_after_restart = -1, paused_after_no = -1;
    int resumed_frame = -1, frames_after_resume = -1;
    int pause_button_x = -1, pause_button_y = -1;   // where the finger pressed the HUD's pause button
    bool paused_by_button = false, finger_held = false;
    int escape_up_in = 0;         // passes until the Escape that continues the ride is let go
    bool paused_again = false;    // the ride paused again after Escape continued it
    int waits = 0;
    int pause = 0;                      // passes to wait before the next action
    bool release_pending = false;
    int release_x = 0, release_y = 0;
    std::vector<std::string> clicked;
    uint32_t mixed_ms = 0;              // the game clock up to which the mixer's output was taken
    Level before, paused, after, front_end;
    int paused_passes = 0, resumed_ticks = 0, front_end_passes = 0;
    int resume_tick = -1;
    int ride_mode = -1;
    unsigned first_load = 0, second_load = 0;
    int pause_count_while_paused = -1, pause_count_after = -1, pause_count_in_front_end = -1;
    std::vector<int> pause_buttons;      // the string ids on the pause screen's buttons
    bool pause_back_shown = false;
    int music_value = -1, effects_value = -1;
    float music_volume = -1, master_volume = -1;
    bool front_end_music = false;
    int playlist_in_front_end = -2;
    std::string top_after;
    bool pause_shot = false, audio_shot = false;
    int caption_pixels = 0, label_pixels = 0, bar_pixels_music = 0, bar_pixels_effects = 0;
    int above_panel_white = -1;         // bright white pixels of the HUD above the pause panel's frame
    int outside_panel_bright = -1;      // undimmed bright pixels of the game beside the pause panel
    int help_arrows_over_radio = -1;    // help page arrows whose box meets the HUD's radio row
    int help_arrow_sign_pixels = 0;     // white of the arrows' signs
    int bar_pixels_effects_right = 0;   // fill beyond the effects bar's middle
    std::string failure;
} run;

std::string FrontTop() {
    PradixMenu* menu = CSwfMenuManager::GetInstance().GetMenu();
    PradixMenu::State* s = menu && CSwfMenuManager::GetInstance().IsLoaded() ? menu->GetCurrentState() : nullptr;
    return s ? s->GetName() : "";
}
PradixMenu* InGameMenu() {
    CSwfInGameMenuManager& m = CSwfInGameMenuManager::GetInstance();
    return m.IsLoaded() ? m.GetMenu() : nullptr;
}
std::string InGameTop() {
    PradixMenu* menu = InGameMenu();
    PradixMenu::State* s = menu ? menu->GetCurrentState() : nullptr;
    return s ? s->GetName() : "";
}

void PushMouse(int x, int y, bool down) {
    QueueMouseButton(x, y, down);
}
void PushKey(SDLKey key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// A touch at a window position (lifted on the next pass).
void TouchAt(int x, int y, const std::string& what) {
    PushMouse(x, y, true);
    run.release_x = x;
    run.release_y = y;
    run.release_pending = true;
    run.clicked.push_back(what);
}
// A touch on the centre of a character of the screen on top of `menu`; false when it has none.
bool Press(PradixMenu* menu, const char* path) {
    PradixMenu::State* s = menu ? menu->GetCurrentState() : nullptr;
    gameswf::character* c = s && s->GetClip() ? menu->Find(path, s->GetClip()) : nullptr;
    gameswf::rect r;
    if (!c || !c->get_visible() || !c->get_bounds(r)) return false;
    const gameswf::matrix m = c->get_world_matrix();
    const gameswf::point a = m.transform({r.x_min, r.y_min}), b = m.transform({r.x_max, r.y_max});
    TouchAt(int((a.x + b.x) / 40), int((a.y + b.y) / 40), path);
    return true;
}
// The pause screen's button showing string `id`, "" when none does.
std::string PauseButton(int id) {
    PradixMenu* menu = InGameMenu();
    PradixMenu::State* s = menu ? menu->GetState("InGameMenuMain") : nullptr;
    if (!s || !s->GetClip()) return "";
    for (int i = 1; i <= 5; ++i) {
        const std::string button = "Button" + std::to_string(i);
        gameswf::character* c = menu->Find(button.c_str(), s->GetClip());
        const char* text = menu->GetText(menu->Find((button + ".Lit").c_str(), s->GetClip()));
        if (c && c->get_visible() && text && std::string(text) == GetStringByID(id)) return button;
    }
    return "";
}

// Mixes what the sound device would have played since the last call into the current stretch.
void Mix(Level* into) {
    const uint64_t due = uint64_t(TestGameClock::now) * kSampleRate / 1000, done = uint64_t(run.mixed_ms) * kSampleRate / 1000;
    run.mixed_ms = TestGameClock::now;
    int16_t block[441];
    for (uint64_t left = due - done; left > 0;) {
        const int n = int(left < 441 ? left : 441);
        vomixMixMono16(block, n);
        if (into)
            for (int i = 0; i < n; ++i) into->squares += double(block[i]) * block[i];
        if (into) into->samples += n;
        left -= uint64_t(n);
    }
}

int CountNear(const SurfaceSnapshot& s, int x0, int y0, int x1, int y1, Rgba colour, int tolerance) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += NearColour(s.Landscape(x, y, 0), colour, tolerance);
    return n;
}

void Shoot(const char* name, const char* what, bool audio) {
    const SurfaceSnapshot shot;
    if (!shot.ok()) return;
    const std::vector<uint8_t> rgb = LandscapeRgb(shot, 0);
    WriteLandscapePng(TestPicturePath(name), rgb, what);
    if (audio) {
        run.audio_shot = true;
        const Rgba fill{236, 150, 40, 255};
        run.bar_pixels_music = CountNear(shot, 192, kMusicBarY - 6, 288, kMusicBarY + 6, fill, 10);
        run.bar_pixels_effects = CountNear(shot, 192, kEffectsBarY - 6, 288, kEffectsBarY + 6, fill, 10);
        run.bar_pixels_effects_right = CountNear(shot, 295, kEffectsBarY - 6, 388, kEffectsBarY + 6, fill, 10);
        return;
    }
    run.pause_shot = true;
    run.caption_pixels = CountNear(shot, 160, 16, 320, 46, {255, 200, 70, 255}, 40);
    // The panel's frame runs along y 10: above it the ride shows unshaded, where no HUD text may be
    // (the damage bar's name over the speed dial's right).
    run.above_panel_white = CountNear(shot, 280, 0, 440, 10, {255, 255, 255, 255}, 30);
    // Beside the panel the whole picture is dimmed: no pixel of the bright sky or the HUD there.
    run.outside_panel_bright = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x) {
            if (x >= 20 && x < 460 && y >= 10 && y < 310) continue;
            const Rgba c = shot.Landscape(x, y, 0);
            run.outside_panel_bright += c.r > 160 || c.g > 160 || c.b > 160;
        }
    // The first of four buttons (offset 15): its white label on its panel.
    run.label_pixels = CountNear(shot, 124, 56 + 15 + 4, 356, 56 + 15 + 32, {255, 255, 255, 255}, 40);
}

// One front-end pass: the next click the screen on top asks for.
void FrontEndStep() {
    const std::string top = FrontTop();
    if (run.step == Step::Ending && top == "MenuMain") {
        run.step = Step::Back;
        run.top_after = top;
        run.pause_count_in_front_end = CSoundManager::s_musicPauseCount;
        Mix(nullptr);
        return;
    }
    if (run.step == Step::Back) {
        Mix(&run.front_end);
        if (++run.front_end_passes >= 60) {
            run.front_end_music = IsBackgroundMusicPlaying() != 0;
            run.playlist_in_front_end = gCurrentPlaylist;
            run.step = Step::Done;
            g_bAppExit = 1;
        }
        return;
    }
    if (run.step != Step::FrontEnd) return;
    bool pressed = false;
    PradixMenu* menu = CSwfMenuManager::GetInstance().GetMenu();
    if (top == "splash") pressed = Press(menu, "btnSplash");
    else if (top == "MenuMain") pressed = Press(menu, "buttonTakeARide");
    else if (top == "SelectCityMenu") pressed = Press(menu, "miami");
    else if (top == "PopupMenu") pressed = Press(menu, "pop_up_button1");
    if (!pressed) run.pause = 1;
}

// One pass of the ride (or of its pause).
void GameStep() {
    if (run.step == Step::FrontEnd) {
        run.step = Step::Riding;
        run.ride_mode = GameMode;
        run.mixed_ms = TestGameClock::now;
    }
    gDoLensFlare = 0;
    const std::string top = InGameTop();
    switch (run.step) {
    case Step::Riding:
        Mix(game_frame >= 40 ? &run.before : nullptr);
        if (game_frame >= 100) {
            PushKey(SDLK_ESCAPE, true);
            run.step = Step::Pausing;
            run.pause = 2;
        }
        return;
    case Step::Pausing:
        Mix(nullptr);
        if (run.pause > 0 && --run.pause == 0) PushKey(SDLK_ESCAPE, false);
        if (GamePaused && top == "InGameMenuMain") {
            run.step = Step::Paused;
            run.first_load = CSwfInGameMenuManager::GetInstance().GetLoadNumber();
            run.pause_count_while_paused = CSoundManager::s_musicPauseCount;
        }
        return;
    case Step::RidingAgain:
        // The engine takes a few ticks to come back to its note.
        if (game_frame - run.resume_tick >= 10) {
            Mix(&run.after);
            ++run.resumed_ticks;
        } else {
            Mix(nullptr);
        }
        if (game_frame - run.resume_tick >= 70) {
            PushKey(SDLK_ESCAPE, true);
            run.step = Step::PausingAgain;
            run.pause = 2;
        }
        return;
    case Step::PausingAgain:
        Mix(nullptr);
        if (run.pause > 0 && --run.pause == 0) PushKey(SDLK_ESCAPE, false);
        if (GamePaused && top == "InGameMenuMain") {
            run.second_load = CSwfInGameMenuManager::GetInstance().GetLoadNumber();
            run.step = Step::Quit;
            run.pause = 4;
        }
        return;
    case Step::Paused:
        Mix(run.paused_passes >= 4 ? &run.paused : nullptr);
        if (++run.paused_passes < 30) return;
        for (int id : {PS_RESTART, FL_OPTIONS, MM_TEXT_HELP, MM_EXIT, PS_CONTINUE})
            if (!PauseButton(id).empty()) run.pause_buttons.push_back(id);
        if (PradixMenu* menu = InGameMenu()) {
            gameswf::character* back = menu->Find("backBtn", menu->GetState("InGameMenuMain")->GetClip());
            run.pause_back_shown = back && back->get_visible();
        }
        Shoot("menu_ride_pause.png",
              "the free ride in Miami paused with Escape: the in-game pause screen over the frozen city, \"Paused\" "
              "over Restart, Options, Help and Quit, the back button for continue",
              false);
        run.step = Step::ToOptions;
        return;
    default: break;
    }
    Mix(nullptr);
    if (run.pause > 0) {
        --run.pause;
        return;
    }
    PradixMenu* menu = InGameMenu();
    auto press = [&](const char* path, Step next) {
        if (Press(menu, path)) {
            run.step = next;
            run.pause = kPassesAfterClick;
        } else {
            run.pause = 1;
        }
    };
    switch (run.step) {
    case Step::ToOptions:
        if (top == "InGameMenuMain") press(PauseButton(FL_OPTIONS).c_str(), Step::ToAudio);
        return;
    case Step::ToAudio:
        if (top == "InGameMenuOptions") press("AudioButton", Step::EffectsBar);
        return;
    case Step::EffectsBar:
        if (top != "IgmAudioMenu") return;
        TouchAt(kBarMiddleX, kEffectsBarY, "the effects bar's middle");
        run.step = Step::MusicBar;
        run.pause = kPassesAfterClick;
        return;
    case Step::MusicBar:
        TouchAt(kBarMiddleX, kMusicBarY, "the music bar's middle");
        run.step = Step::AudioBack;
        run.pause = kPassesAfterClick;
        return;
    case Step::AudioBack:
        run.music_value = CSwfInGameAudioSettings::Instance().GetMusicValue();
        run.effects_value = CSwfInGameAudioSettings::Instance().GetEffectsValue();
        if (!run.audio_shot)
            Shoot("menu_ride_audio.png",
                  "the ride's in-game audio screen after a finger on the middle of each bar: music and effects at 50",
                  true);
        press("backBtn", Step::OptionsBack);
        return;
    case Step::OptionsBack:
        if (top == "InGameMenuOptions") press("backBtn", Step::Continue);
        return;
    case Step::Continue:
        if (top == "InGameMenuMain") press("backBtn", Step::Resuming);
        return;
    case Step::Resuming:
        if (!GamePaused && !CSwfInGameMenuManager::GetInstance().IsLoaded()) {
            run.step = Step::RidingAgain;
            run.resume_tick = game_frame;
            run.music_volume = gMusicVolume;
            run.master_volume = CSoundManager_GetMasterVolume();
            run.pause_count_after = CSoundManager::s_musicPauseCount;
        }
        return;
    case Step::Quit:
        press(PauseButton(MM_EXIT).c_str(), Step::Yes);
        return;
    case Step::Yes:
        if (top == "InGameMenuMain" && !PauseButton(PS_YES).empty()) press(PauseButton(PS_YES).c_str(), Step::Ending);
        return;
    default: return;
    }
}

// One pass of the second ride: help, restart confirmed, quit refused, continue, quit confirmed.
void TourStep() {
    if (run.step == Step::FrontEnd) {
        run.step = Step::Riding;
        run.ride_mode = GameMode;
    }
    gDoLensFlare = 0;
    Mix(nullptr);
    const std::string top = InGameTop();
    PradixMenu* menu = InGameMenu();
    auto escape = [](Tour next) {
        PushKey(SDLK_ESCAPE, true);
        run.tour_step = next;
        run.pause = 2;
    };
    // Escape (or the finger) is let go two passes after it was pressed; the screen is awaited.
    auto paused = [&](Tour next) {
        if (run.pause > 0 && --run.pause == 0) {
            if (run.finger_held)
                PushMouse(run.pause_button_x, run.pause_button_y, false);
            else
                PushKey(SDLK_ESCAPE, false);
            run.finger_held = false;
        }
        if (run.pause == 0 && GamePaused && top == "InGameMenuMain") {
            run.tour_step = next;
            run.pause = kPassesAfterClick;
        }
    };
    auto press = [&](const std::string& path, Tour next) {
        if (!path.empty() && Press(menu, path.c_str())) {
            run.tour_step = next;
            run.pause = kPassesAfterClick;
        } else {
            run.pause = 1;
        }
    };
    switch (run.tour_step) {
    case Tour::Riding:
        if (game_frame >= 60) escape(Tour::Pausing);
        return;
    case Tour::Pausing: paused(Tour::Help); return;
    case Tour::PausingAgain:
        paused(Tour::Quit);
        run.paused_by_button = run.tour_step == Tour::Quit;
        return;
    case Tour::PausingLast: paused(Tour::QuitLast); return;
    case Tour::Restarting:
        // The same ride begins again: a new game's first ticks, the menu released.
        if (!GamePaused && !CSwfInGameMenuManager::GetInstance().IsLoaded() && game_frame > 0 &&
            game_frame < run.paused_frame) {
            run.restarted = true;
            run.restarted_frame = game_frame;
            run.mode_after_restart = GameMode;
            run.tour_step = Tour::RidingAgain;
        }
        return;
    case Tour::RidingAgain:
        // This time a finger on the HUD's pause button, where the layout puts it.
        if (game_frame >= run.restarted_frame + 40) {
            run.pause_button_x = CHudRender_GetElementPosX(kHudPause);
            run.pause_button_y = CHudRender_GetElementPosY(kHudPause);
            // Held for a few passes, as a finger stays down over some ticks.
            PushMouse(run.pause_button_x, run.pause_button_y, true);
            run.clicked.push_back("the HUD's pause button");
            run.finger_held = true;
            run.tour_step = Tour::PausingAgain;
            run.pause = 2;
        }
        return;
    case Tour::Resuming:
        if (run.escape_up_in > 0 && --run.escape_up_in == 0) PushKey(SDLK_ESCAPE, false);
        if (!GamePaused && !CSwfInGameMenuManager::GetInstance().IsLoaded()) {
            run.resumed = true;
            run.resumed_frame = game_frame;
            run.tour_step = Tour::RidingOn;
        }
        return;
    case Tour::RidingOn:
        if (run.escape_up_in > 0 && --run.escape_up_in == 0) PushKey(SDLK_ESCAPE, false);
        if (GamePaused) run.paused_again = true;
        if (game_frame >= run.resumed_frame + 20) {
            run.frames_after_resume = game_frame - run.resumed_frame;
            escape(Tour::PausingLast);
        }
        return;
    default: break;
    }
    if (run.pause > 0) {
        --run.pause;
        return;
    }
    switch (run.tour_step) {
    case Tour::Help:
        run.paused_frame = game_frame;
        press(PauseButton(MM_TEXT_HELP), Tour::HelpShown);
        return;
    case Tour::HelpShown:
        if (top != "IGMHelp") return;
        run.help_first_page = CSwfInGameHelp::Instance().GetPage();
        press("nextPage", Tour::HelpNext);
        return;
    case Tour::HelpNext: {
        run.help_next_page = CSwfInGameHelp::Instance().GetPage();
        const SurfaceSnapshot shot;
        if (shot.ok()) {
            WriteLandscapePng(TestPicturePath("menu_ride_help.png"), LandscapeRgb(shot, 0),
                              "the free ride paused with Escape, its help button pressed and the next page turned: "
                              "\"Help\" over the book's second page, 2/13, over the frozen city");
            run.help_shot = true;
            run.help_caption_pixels = CountNear(shot, 160, 16, 320, 46, {255, 200, 70, 255}, 40);
            // The page arrows against the HUD's radio row under the shade: its buttons and name bar
            // from the left button's left edge to the right button's right edge.
            const int radio_x0 = CHudRender_GetElementPosX(kHudRadioButtonLeft) - 8;
            const int radio_x1 = CHudRender_GetElementPosX(kHudRadioButtonRight) + 8;
            const int radio_y0 = CHudRender_GetElementPosY(kHudRadioBar) - 8;
            run.help_arrows_over_radio = 0;
            PradixMenu* menu = InGameMenu();
            for (const char* arrow : {"prevPage", "nextPage"}) {
                gameswf::character* c = menu ? menu->Find(arrow, menu->GetState("IGMHelp")->GetClip()) : nullptr;
                gameswf::rect r;
                if (!c || !c->get_bounds(r)) {
                    ++run.help_arrows_over_radio;
                    continue;
                }
                const gameswf::matrix m = c->get_world_matrix();
                const gameswf::point a = m.transform({r.x_min, r.y_min}), b = m.transform({r.x_max, r.y_max});
                const int x0 = int(a.x / 20), y0 = int(a.y / 20), x1 = int(b.x / 20), y1 = int(b.y / 20);
                if (x1 > radio_x0 && x0 < radio_x1 && y1 > radio_y0) ++run.help_arrows_over_radio;
                run.help_arrow_sign_pixels += CountNear(shot, x0 + 4, y0 + 4, x1 - 4, y1 - 4, {255, 255, 255, 255}, 40);
            }
        }
        press("backBtn", Tour::HelpBack);
        return;
    }
    case Tour::HelpBack:
        if (top == "InGameMenuMain") press(PauseButton(PS_RESTART), Tour::Restart);
        return;
    case Tour::Restart:
        if (top != "InGameMenuMain" || PauseButton(PS_YES).empty()) return;
        run.restart_asked = true;
        press(PauseButton(PS_YES), Tour::Restarting);
        return;
    case Tour::Quit: press(PauseButton(MM_EXIT), Tour::QuitNo); return;
    case Tour::QuitNo:
        if (top == "InGameMenuMain") press(PauseButton(PS_NO), Tour::AfterNo);
        return;
    case Tour::AfterNo:
        // No brings the pause table back, the game still paused.
        if (top != "InGameMenuMain" || PauseButton(MM_EXIT).empty()) return;
        run.no_returned = PauseButton(PS_YES).empty();
        run.paused_after_no = GamePaused;
        // Escape continues, as the screen's back button does.
        PushKey(SDLK_ESCAPE, true);
        run.clicked.push_back("Escape");
        run.escape_up_in = 2;
        run.tour_step = Tour::Resuming;
        return;
    case Tour::QuitLast: press(PauseButton(MM_EXIT), Tour::QuitYes); return;
    case Tour::QuitYes:
        if (top != "InGameMenuMain" || PauseButton(PS_YES).empty()) return;
        press(PauseButton(PS_YES), Tour::QuitYes);
        run.step = Step::Ending;
        return;
    default: return;
    }
}

void Wait(uint32_t microseconds) {
    TestGameClock::Sleep(microseconds);
    if (++run.waits > kMaxWaits) {
        run.failure = "too many passes: step " + std::to_string(int(run.step)) + ", front end '" + FrontTop() +
                      "', in game '" + InGameTop() + "', clicked " + std::to_string(run.clicked.size()) +
                      (run.clicked.empty() ? "" : " (last " + run.clicked.back() + ")");
        g_bAppExit = 1;
        return;
    }
    if (run.release_pending) {
        PushMouse(run.release_x, run.release_y, false);
        run.release_pending = false;
        return;
    }
    if (!gIsIngame) {
        if (run.step == Step::Done) return;
        if (run.tour && run.step == Step::Riding) {
            // Between the restarted games; the front end only after quit is confirmed.
            if (FrontTop() == "MenuMain") {
                run.failure = "back in the front end at tour step " + std::to_string(int(run.tour_step));
                g_bAppExit = 1;
            }
            return;
        }
        if (run.step != Step::FrontEnd && run.step != Step::Back && run.step != Step::Ending) run.step = Step::Ending;
        if (run.step == Step::FrontEnd && run.pause > 0) {
            --run.pause;
            return;
        }
        FrontEndStep();
        return;
    }
    if (run.tour)
        TourStep();
    else
        GameStep();
}

class SampleCityPauseMenu : public SampleCityGame {
protected:
    void SetUp() override {
        SampleCityGame::SetUp();
        std::snprintf(gAppPath, sizeof gAppPath, "%s", root.path().c_str());   // as start-up sets it
        gDoFrontend = 1;   // as start-up sets it: the options record is written
        StartInputAsTheProgramDoes();   // the HUD's layout places the pause button Escape presses
        ASSERT_TRUE(WriteSampleMenuFonts(root.path()));
        ASSERT_TRUE(WriteMenuMovies(root.path()));
        // The sound as start-up sets it up, without a sound device: the test takes the mixer's output.
        gAllowSounds = 1;
        vomixInitializeTables();
        CResourceManager::Instance().Reset();
        OpenAl_ResetChannels();
        TestGameClock::now = 1000;
        SetGameClock(TestGameClock::Read);
        SetGameSleeper(Wait);
        ResetTickTimer();
        run = RunState{};
        g_bAppExit = 0;
        gNumCitiesOpen = 2;
        CSwfMenuManager::GetInstance().Reset();
        CSwfInGameMenuManager::GetInstance().Reset();
        CSwfSelectCity::Instance().Reset();
        CAsyncRq::GetInstance().Clear();
        InitStringMng();
    }
    void TearDown() override {
        SetGameSleeper(nullptr);
        SetGameClock(nullptr);
        CSwfMenuManager::GetInstance().Reset();
        CSwfInGameMenuManager::GetInstance().Reset();
        CAsyncRq::GetInstance().Clear();
        DeinitStringMng();
        g_bAppExit = 0;
        gDoFrontend = 0;
        DeInitSoundSystem();
        vomixDestroy();
        ShutdownDrawingSystem();   // the front end has quit: nothing to exit
    }
};

TEST_F(SampleCityPauseMenu, EscapePausesTheRideItsAudioScreenHalvesTheSoundAndQuitReturnsToTheFrontEndMusic) {
    DoFrontend();
    const std::string log = ReadTextFile(root.documents("debug.log"));
    ASSERT_EQ(run.failure, "") << log;
    std::string clicked;
    for (const std::string& c : run.clicked) clicked += " " + c;
    ASSERT_EQ(int(run.step), int(Step::Done)) << "clicked:" << clicked << "; front end passes " << run.front_end_passes
                                               << "\n" << log;
    EXPECT_EQ(run.ride_mode, kSampleRideByDayMode);

    // The ride's pause table: a free ride has no checkpoint button; continue is the back button.
    EXPECT_EQ(run.pause_buttons, (std::vector<int>{PS_RESTART, FL_OPTIONS, MM_TEXT_HELP, MM_EXIT}));
    EXPECT_TRUE(run.pause_back_shown);
    EXPECT_TRUE(run.pause_shot);
    EXPECT_GT(run.caption_pixels, 100) << "\"Paused\" in the picture";
    EXPECT_EQ(run.above_panel_white, 0) << "HUD text above the pause panel's frame";
    EXPECT_EQ(run.outside_panel_bright, 0) << "undimmed game beside the pause panel";
    EXPECT_GT(run.label_pixels, 30) << "the first button's label in the picture";

    // The audio screen: a finger on each bar's middle gave 50.
    EXPECT_EQ(run.effects_value, 50);
    EXPECT_EQ(run.music_value, 50);
    EXPECT_GT(run.bar_pixels_music, 800);
    EXPECT_GT(run.bar_pixels_effects, 800);
    EXPECT_EQ(run.bar_pixels_effects_right, 0) << "the effects bar filled to its middle only";
    EXPECT_FLOAT_EQ(run.music_volume, 0.5f);
    EXPECT_FLOAT_EQ(run.master_volume, 0.5f);
    EXPECT_FLOAT_EQ(config_data.music_volume, 0.5f) << "the options record holds the new volumes";
    EXPECT_FLOAT_EQ(config_data.sound_master_volume, 0.5f);

    // The sound paused while the menu was up and came back with the game, at about half its level.
    EXPECT_EQ(run.pause_count_while_paused, 1);
    EXPECT_EQ(run.pause_count_after, 0);
    const double before = run.before.Rms(), paused = run.paused.Rms(), after = run.after.Rms();
    std::printf("mixer level: before %.1f, paused %.1f, after %.1f, front end %.1f\n", before, paused, after,
                run.front_end.Rms());
    EXPECT_GT(before, 100.0);
    EXPECT_LT(paused, before * 0.05);
    EXPECT_GT(after, before * 0.35);
    EXPECT_LT(after, before * 0.65);

    // One load of the movie per pause, each released again.
    EXPECT_EQ(run.second_load, run.first_load + 1);
    EXPECT_FALSE(CSwfInGameMenuManager::GetInstance().IsLoaded());

    // Quit confirmed: the front end's main menu with its music, nothing paused.
    EXPECT_EQ(run.top_after, "MenuMain");
    EXPECT_EQ(run.pause_count_in_front_end, 0);
    EXPECT_TRUE(run.front_end_music);
    EXPECT_EQ(run.playlist_in_front_end, 0);
    EXPECT_GT(run.front_end.Rms(), 50.0) << "the front end's music is heard";
    EXPECT_EQ(CAsyncRq::GetInstance().Count(), 0);
}

TEST_F(SampleCityPauseMenu, EscapeThenHelpRestartConfirmedThePauseButtonQuitRefusedContinueAndQuitConfirmed) {
    run.tour = true;
    DoFrontend();
    const std::string log = ReadTextFile(root.documents("debug.log"));
    ASSERT_EQ(run.failure, "") << log;
    std::string clicked;
    for (const std::string& c : run.clicked) clicked += " " + c;
    ASSERT_EQ(int(run.step), int(Step::Done)) << "clicked:" << clicked << "\n" << log;
    EXPECT_EQ(run.ride_mode, kSampleRideByDayMode);

    std::printf("tour: paused at tick %d, the restarted ride seen at tick %d, %d ticks after continue; clicked%s\n",
                run.paused_frame, run.restarted_frame, run.frames_after_resume, clicked.c_str());
    // Help opens on its first page and turns to the second, drawn over the ride.
    EXPECT_EQ(run.help_first_page, 1);
    EXPECT_EQ(run.help_next_page, 2);
    EXPECT_TRUE(run.help_shot);
    EXPECT_GT(run.help_caption_pixels, 100) << "\"Help\" in the picture";
    EXPECT_EQ(run.help_arrows_over_radio, 0) << "a page arrow over the HUD's radio row";
    EXPECT_GT(run.help_arrow_sign_pixels, 20) << "the page arrows' signs";

    // Restart asks first; yes starts the same ride again from its first ticks.
    EXPECT_TRUE(run.restart_asked);
    EXPECT_TRUE(run.restarted);
    EXPECT_GE(run.paused_frame, 60);
    EXPECT_LT(run.restarted_frame, run.paused_frame);
    EXPECT_EQ(run.mode_after_restart, kSampleRideByDayMode);

    // A finger on the HUD's pause button (top right in the sample layout) pauses the restarted ride.
    EXPECT_EQ(run.pause_button_x, 455);
    EXPECT_EQ(run.pause_button_y, 25);
    EXPECT_TRUE(run.paused_by_button);

    // Quit then no: the pause table again, still paused; Escape continues the ride (the screen's
    // back button), and nothing pauses it again when Escape is let go.
    EXPECT_TRUE(run.no_returned);
    EXPECT_EQ(run.paused_after_no, 1);
    EXPECT_TRUE(run.resumed);
    EXPECT_FALSE(run.paused_again);
    EXPECT_GE(run.frames_after_resume, 20);

    // Quit then yes: the front end's main menu, the movie released and nothing paused.
    EXPECT_EQ(run.top_after, "MenuMain");
    EXPECT_EQ(run.pause_count_in_front_end, 0);
    EXPECT_FALSE(CSwfInGameMenuManager::GetInstance().IsLoaded());
}

}  // namespace
