/*
 * Turns the movie's commands and touch events into volume, mute and page changes, and writes the
 * result back into named child clips. For sound, arrows, presses and drags all end in SetValue,
 * which draws the row, applies the volume and defers the options record until Hide flushes it; the
 * on/off switch updates the record at once. For help, page turns go through SetPage, which clears
 * the old page and looks the new one up in a fixed table. Both constructors call ReloadMenu, so
 * the first load and a reload take the same path.
 */
#include "menus/in_game_audio_help.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "Game/shell/frontend_loop.h"
#include "SoundEngine/CSoundManager.h"
#include "SoundEngine/vomix_sdl.h"
#include "flash_ui/swf/as_value.h"
#include "menus/CSwfInGameMenuManager.h"
#include "menus/in_game_screens.h"
#include "menus/menus_local.h"
#include "saves/options.h"

namespace {
bool Is(const char* a, const char* b) { return stricmp_internal(a, b) == 0; }

// ---- audio ----

constexpr int TEXT_ON = 1, TEXT_OFF = 2, FE_OPT_SOUND = 38, FE_SND_EFFECTS_VOLUME = 81, FE_SND_MUSIC_VOLUME = 82,
              IGM_AUDIO = 309;
constexpr int kStep = 5;
constexpr uint32_t kDragClickGapMs = 500;

struct DelayedClick {
    uint32_t last = 0;   // the clock when the last delayed click played; 0 at start
} s_click;

// The click, at most once in 500 ms (while a finger drags a bar). The clock is the game's
// millisecond clock: the wall clock unless a test sets its own.
void Delayed_PlayClickSound() {
    // The unsigned difference stays right when the 32-bit clock wraps: from 4294967200 to 500 is
    // 596 ms, so the click plays. As last starts at 0, no click plays until the clock has passed
    // 500.
    const uint32_t now = GameClockNow();
    if (float(now - s_click.last) > float(kDragClickGapMs)) {
        FE_PlayClickSound();
        s_click.last = now;
    }
}

// ---- help ----

constexpr int MM_TEXT_HELP = 347;

// A page: its chapter title, and either a text or a picture page to show.
struct HelpPage {
    int title;
    int text;             // string id; 0 for a picture page
    const char* picture;  // null for a text page
};
// Page n is entry n - 1: page 2 takes the second entry, title 1506 with the picture controls_page.
// There must be kPages entries, since SetPage checks its index against that number alone.
constexpr HelpPage kHelpPages[CSwfInGameHelp::kPages] = {
    {1505, 1481, nullptr},           {1506, 0, "controls_page"},   {1506, 0, "controls_page_2"},
    {1507, 1483, nullptr},           {1508, 1484, nullptr},        {1509, 1485, nullptr},
    {1510, 1486, nullptr},           {1511, 1487, nullptr},        {1512, 1488, nullptr},
    {1513, 0, "interface_page_2"},   {1513, 0, "interface_page"},  {1514, 1490, nullptr},
    {1515, 1491, nullptr},
};
// Reset hides exactly these clips, so a picture named in kHelpPages has to be listed here too, or
// it would stay visible when the page is turned.
constexpr const char* kPictures[] = {"controls_page", "controls_page_2", "interface_page", "interface_page_2"};

// The picture pages' labels.
struct HelpLabel {
    const char* path;
    int text;
};
// These labels belong to the picture clips, so they are set with the other labels in
// ProcessLocalization; SetPage only shows or hides the whole clip.
constexpr HelpLabel kHelpLabels[] = {
    {"interface_page_2.header", 1538},   {"interface_page.chasing", 1542},    {"interface_page.route", 1543},
    {"interface_page_2.position", 1539}, {"interface_page_2.destination", 1540},
    {"interface_page_2.patroling", 1541}, {"controls_page.header", 1533},    {"controls_page.burn", 1536},
    {"controls_page.hbrake", 1537},      {"controls_page_2.accel", 1534},    {"controls_page_2.brake", 1535},
    {"controls_page_2.header", 1533},
};
}  // namespace

// ---- audio ----

CSwfInGameAudioSettings::CSwfInGameAudioSettings() : CSwfInGameMenu("IgmAudioMenu") { ReloadMenu(); }

void CSwfInGameAudioSettings::ReloadMenu() {
    CSwfInGameMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfInGameAudioSettings::ProcessLocalization() {
    SetChildString("AudioCaption", IGM_AUDIO);
    SetChildString("AudioCaptionShadow", IGM_AUDIO);
    SetChildString("MusicVolume.Lit", FE_SND_MUSIC_VOLUME);
    SetChildString("MusicVolume.Dark", FE_SND_MUSIC_VOLUME);
    SetChildString("SfxVolume.Lit", FE_SND_EFFECTS_VOLUME);
    SetChildString("SfxVolume.Dark", FE_SND_EFFECTS_VOLUME);
    SetChildString("SoundEnable.Lit", FE_OPT_SOUND);
    SetChildString("SoundEnable.Dark", FE_OPT_SOUND);
    // Show prints this copy, not the global, so it is taken again at each reload; the switch
    // commands change both together.
    m_soundOn = gSoundEnable != 0 ? 1 : 0;
}

void CSwfInGameAudioSettings::SetValue(const std::string& name, int value) {
    // Clamped before any use, so callers may pass a number beyond an end: 103 is shown and applied
    // as 100.
    value = std::clamp(value, 0, 100);
    const bool effects = name == "SfxVolume";
    // Frames count from 0, hence the - 1: value 100 asks for frame 99. The effects bar has its own
    // clip name, MValueBar, while the number's clips are named alike in both rows.
    if (PradixMenu* menu = Menu())
        menu->GotoFrame(FindChild((name + (effects ? ".MValueBar" : ".ValueBar")).c_str()), value - 1, false);
    char number[16];
    std::snprintf(number, sizeof number, "%d", value);
    SetChildText((name + ".MusicVal").c_str(), number);
    SetChildText((name + ".MusicValSh").c_str(), number);
    if (effects) {
        CSoundManager_SetMasterVolume(float(value) / 100.0f);
    } else {
        // The global is what Show reads back, and the call passes the same volume to the music;
        // both are needed to keep screen and sound in step.
        gMusicVolume = float(value) * 0.01f;
        ChangeBackgroundMusicVolume(gMusicVolume);
    }
    // A finger on a bar changes the value at every step: the record is written once the screen
    // is left (or at the next load of the options), not at each step.
    DeferSavedOptions();
}

void CSwfInGameAudioSettings::Show() {
    // Rounded up, so a volume of 0.333 shows as 34. SetValue below also applies the number, which
    // makes the volume 0.34 just by opening the screen.
    m_music = int32_t(std::ceil(100.0f * gMusicVolume));
    m_effects = int32_t(std::ceil(100.0f * CSoundManager_GetMasterVolume()));
    SetValue("MusicVolume", m_music);
    SetValue("SfxVolume", m_effects);
    const int text = m_soundOn ? TEXT_ON : TEXT_OFF;
    SetChildString("SoundEnable.SoundText", text);
    SetChildString("SoundEnable.SoundTextShadow", text);
}

void CSwfInGameAudioSettings::Hide() {
    // Changes made through SetValue are only deferred, so this is where they get written when the
    // player leaves.
    FlushSavedOptions();
    CSwfInGameMenu::Hide();
}

void CSwfInGameAudioSettings::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    if (!Is(command, "SwitchMenu") && !Is(command, "SfxVol") && !Is(command, "MusVol")) FE_PlayClickSound();
    if (Is(command, "soundLeft") || Is(command, "soundRight")) {
        // With two states, left and right do the same thing: each flips the switch.
        m_soundOn = m_soundOn ? 0 : 1;
        gSoundEnable = m_soundOn;
        alSoundSetMuted(m_soundOn ? 0 : 1);
        UpdateSavedOptions();
        // When sound comes back on, the click above was played while still muted, so it is
        // repeated after the unmuting. Switching off needs no second one, as the first came before
        // the mute.
        if (m_soundOn) FE_PlayClickSound();
        const int text = m_soundOn ? TEXT_ON : TEXT_OFF;
        SetChildString("SoundEnable.SoundText", text);
        SetChildString("SoundEnable.SoundTextShadow", text);
    } else if (const menus_local::VolumeArrow arrow = menus_local::StepVolumeArrow(command, m_music, m_effects, kStep);
               arrow.row) {
        SetValue(arrow.row, arrow.value);
    } else if (Is(command, "SfxVol") || Is(command, "MusVol")) {
        // The bars' own commands: a finger on a bar arrives as its events.
    } else {
        CSwfInGameMenu::OnFSCommand(command, arguments);
    }
}

void CSwfInGameAudioSettings::OnEvent(Pradix::Event& event) {
    const char* target = event.name ? event.name : "";
    const bool music = std::string(target) == "ValueBar", effects = std::string(target) == "MValueBar";
    const float x = event.x / 20.0f;
    if (event.kind == Pradix::EVENT_PRESS) {
        // Kept for a press anywhere, before the bar checks, so that a following drag measures from
        // the latest touch.
        m_dragFrom = x;
        if (!music && !effects) return;
        gameswf::as_value width;
        // The width is the divisor below; a bar without a positive one ignores the press. With a
        // width of 200, a press at x = 50 gives (50 + 100) / 200 x 100 = 75, and x = -100 gives 0.
        if (!event.target || !event.target->get_member("_width", &width) || width.to_number() <= 0) return;
        // Deliberate: 100 pixels are added to the place of the press (the bar's origin is its
        // middle); the drag reference keeps the place itself.
        const int value =
            int(std::clamp(float((x + 100.0f) / float(width.to_number()) * 100.0f), 0.0f, 100.0f));
        SetValue(music ? "MusicVolume" : "SfxVolume", value);
        (music ? m_music : m_effects) = value;
        Delayed_PlayClickSound();
        return;
    }
    if (event.kind != Pradix::EVENT_DRAG || (!music && !effects)) return;
    const float d = x - m_dragFrom;
    // A reference, so the step below changes the member itself and the next drag event goes on
    // from there.
    int32_t& value = music ? m_music : m_effects;
    if (d > 0) {
        // The reference point moves even when the value is at its end, so turning the finger round
        // takes effect at the next event. The distance does not count: 1 pixel or 30 in one event
        // is still one step.
        m_dragFrom = x;
        if (value > 99) return;
        ++value;
    } else if (d < 0) {
        m_dragFrom = x;
        if (value <= 0) return;
        --value;
    } else {
        return;
    }
    SetValue(music ? "MusicVolume" : "SfxVolume", value);
    Delayed_PlayClickSound();
}

// ---- help ----

CSwfInGameHelp::CSwfInGameHelp() : CSwfInGameMenu("IGMHelp") { ReloadMenu(); }

void CSwfInGameHelp::ReloadMenu() {
    CSwfInGameMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfInGameHelp::ProcessLocalization() {
    for (const HelpLabel& l : kHelpLabels) SetChildString(l.path, l.text);
    SetChildText("chapter", "");
    SetChildText("chapter_shadow", "");
    SetChildText("text_field", "");
    SetChildString("HelpCaption", MM_TEXT_HELP);
    SetChildString("HelpCaptionShadow", MM_TEXT_HELP);
}

void CSwfInGameHelp::Reset() {
    SetChildText("text_field", "");
    for (const char* picture : kPictures) SetChildVisible(picture, false);
    m_chapter.clear();
}

void CSwfInGameHelp::SetPage(int page) {
    char label[32];
    std::snprintf(label, sizeof label, "%d/%d  ", page, kPages);
    // Has to come before m_chapter is filled, because Reset empties it.
    Reset();
    m_chapter = label;
    if (page >= 1 && page <= kPages) {
        const HelpPage& p = kHelpPages[page - 1];
        m_chapter += GetStringByID(p.title);
        if (p.picture)
            SetChildVisible(p.picture, true);
        else
            SetChildString("text_field", p.text);
    }
    SetChildText("chapter", m_chapter.c_str());
    SetChildText("chapter_shadow", m_chapter.c_str());
}

void CSwfInGameHelp::Show() {
    Reset();
    m_page = 1;
    SetPage(1);
}

void CSwfInGameHelp::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    if (!Is(command, "SwitchMenu")) FE_PlayClickSound();
    if (Is(command, "nextPage")) {
        // The wrap is done here, as SetPage does not correct its number: from 13 next gives 1, and
        // from 1 prevPage gives 13.
        m_page = m_page >= kPages ? 1 : m_page + 1;
        SetPage(m_page);
    } else if (Is(command, "prevPage")) {
        m_page = m_page <= 1 ? kPages : m_page - 1;
        SetPage(m_page);
    } else {
        CSwfInGameMenu::OnFSCommand(command, arguments);
    }
}

CSwfInGameMenu& CSwfInGameAudioSettings_Screen() { return CSwfInGameAudioSettings::Instance(); }
CSwfInGameMenu& CSwfInGameHelp_Screen() { return CSwfInGameHelp::Instance(); }
