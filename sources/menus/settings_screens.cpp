/*
 * Turns button commands and bar events from two settings screens into changes of global options,
 * and writes the resulting values back into the screens' text fields. Showing a screen refreshes
 * its fields first, and a command or drag then applies its new value at once to the touch state,
 * subtitles, device library, profile or sound engine. Changes to the options record are only
 * marked with DeferSavedOptions as they happen; both Hide methods call FlushSavedOptions before
 * the base Hide. On the audio screen, the arrows, presses and drags all go through SetValue, so
 * clamping, display and volume stay in step.
 */
#include "menus/settings_screens.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "Game/hud/touch_state.h"
#include "Game/shell/frontend_loop.h"
#include "SoundEngine/CSoundManager.h"
#include "SoundEngine/vomix_sdl.h"
#include "menus/CSwfMenuManager.h"
#include "menus/front_end_screens.h"
#include "menus/main_menus.h"
#include "menus/menus_local.h"
#include "menus/subtitles.h"
#include "platform/device/PDL.h"
#include "saves/options.h"
#include "saves/profiles.h"

namespace {
constexpr int TEXT_ON = 1, TEXT_OFF = 2, TEXT_EASY = 9, FE_MAIN_OPTIONS = 16;
constexpr int FE_OPT_SOUND = 38, FE_SND_EFFECTS_VOLUME = 81, FE_SND_MUSIC_VOLUME = 82;
constexpr int IGM_AUDIO = 309, IGM_CONTROLS = 310, IGM_DPAD = 312, IGM_JOYSTIC = 313, IGM_ACCELEROMETER = 317;
constexpr int LANGUAGE_ENGLISH_STR = 318, DIF_ORIGINAL = 327, OPT_DIFFICULTY = 328, OPT_LANGUAGE = 329;
constexpr int OPT_SUBTITLES = 330, OPT_BANNERMSG = 331, OPT_ORIENTATION = 332;
// These numbers are the touch state's own scheme values: they are compared with its scheme field
// and sent back in the switch command, so they can't be renumbered here alone.
constexpr int kDpad = 5, kJoystick = 1, kTilt = 3;
constexpr int kValueStep = 5;
constexpr uint32_t kDragClickMs = 500;

// A null first string matches nothing, so callers may pass an unchecked command.
bool Is(const char* a, const char* b) { return a && stricmp_internal(a, b) == 0; }
int OnOff(bool on) { return on ? TEXT_ON : TEXT_OFF; }

int SchemeText(int scheme) { return scheme == kJoystick ? IGM_JOYSTIC : scheme == kTilt ? IGM_ACCELEROMETER : IGM_DPAD; }

int CurrentScheme() {
    // Without a current touch state, the scheme comes from mainTouchState, so the screen has a
    // scheme to show even then.
    const TouchState* state = TouchState_GetCurrentConst();
    return state ? state->scheme : mainTouchState.scheme;
}

// The options rows and the string of each label.
struct OptionRow {
    const char* row;
    int string_id;
};
constexpr OptionRow kOptionRows[] = {{"Audio", IGM_AUDIO},           {"Controls", IGM_CONTROLS},
                                     {"Subtitles", OPT_SUBTITLES},   {"BannerMSG", OPT_BANNERMSG},
                                     {"Orient", OPT_ORIENTATION},    {"SwitchDiff", OPT_DIFFICULTY},
                                     {"SwitchLang", OPT_LANGUAGE}};
}  // namespace

// ---- options ----

CSwfOptionsMenu::CSwfOptionsMenu() : CSwfMenu("OptionsMenu") {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    // During construction this virtual call runs this class's own version, which is the one
    // wanted.
    ProcessLocalization();
}

void CSwfOptionsMenu::ReloadMenu() {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfOptionsMenu::ProcessLocalization() {
    SetChildString("DiffText", CProfileManager::GetInstance().getMissionDifficult() != 0 ? TEXT_EASY : DIF_ORIGINAL);
    SetChildString("OptionCaption", FE_MAIN_OPTIONS);
    for (const OptionRow& r : kOptionRows) {
        // Each label exists twice, as text and as its shadow, and both must get the same string or
        // the old one shows behind the new.
        const std::string row = std::string("OptionsMenu.") + r.row;
        SetChildString((row + ".textfield.txt").c_str(), r.string_id);
        SetChildString((row + ".text_shadow.txt").c_str(), r.string_id);
    }
    // Deliberate: the translated text is set as it is, never used as a format.
    SetChildString("Controls.ControlsText", SchemeText(CurrentScheme()));
    CSubtitlesManager* subtitles = CSubtitlesManager::getInstance();
    // The remembered option overrides the manager's flag each time this runs, Show included. A
    // switch that changed only the manager would therefore be undone at the next showing.
    subtitles->set_enabled(gRememberSubtitls != 0);
    SetChildString("OptionsMenu.Subtitles.Text", OnOff(subtitles->enabled()));
    PDL_BannerMessagesEnable(gBannerMessageEnabled != 0 ? 1 : 0);
    SetChildString("OptionsMenu.BannerMSG.Text", OnOff(gBannerMessageEnabled != 0));
}

void CSwfOptionsMenu::Show() {
    ProcessLocalization();
    CSwfMenu::Show();
}

void CSwfOptionsMenu::Hide() {
    FlushSavedOptions();
    CSwfMenu::Hide();
}

// Right steps 5, 3, 1 and back to 5, and left runs the same ring backwards: from 1, right gives 5
// and left gives 3.
int CSwfOptionsMenu::NextScheme(int scheme, bool right) {
    if (scheme == kDpad) return right ? kTilt : kJoystick;
    if (scheme == kJoystick) return right ? kDpad : kTilt;
    return right ? kJoystick : kDpad;
}

void CSwfOptionsMenu::SwitchLang(int language) {
    // The check keeps the sum below inside the block of language names, which must stay
    // consecutive and in language order: language 2 gives string 320.
    if (language < 0 || language >= kLanguagePacks) return;
    SetChildString("langText", LANGUAGE_ENGLISH_STR + language);
    SetChildString("langShadow", LANGUAGE_ENGLISH_STR + language);
}

void CSwfOptionsMenu::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    if (!Is(command, "SwitchMenu")) FE_PlayClickSound();
    if (Is(command, "Orient")) return;
    if (Is(command, "ControlLeft") || Is(command, "ControlRight")) {
        // Only the direction differs between the two commands; any command that reaches this line
        // and is not "ControlRight" is a step left.
        const int scheme = NextScheme(CurrentScheme(), Is(command, "ControlRight"));
        TouchCommand switch_scheme{};
        switch_scheme.command = TouchCommandSwitchControlScheme;
        // The new scheme travels in the command's x field, which is no screen position here.
        switch_scheme.x = int16_t(scheme);
        AcceptTouchCommand(&switch_scheme, 0);
        SetChildString("Controls.ControlsText", SchemeText(scheme));
        DeferSavedOptions();
        return;
    }
    if (Is(command, "Subtitles")) {
        CSubtitlesManager* subtitles = CSubtitlesManager::getInstance();
        // The new state is taken from the manager, then copied to the remembered option and the
        // options record so that all three agree before saving is marked.
        const bool on = !subtitles->enabled();
        SetChildString("OptionsMenu.Subtitles.Text", OnOff(on));
        subtitles->set_enabled(on);
        gRememberSubtitls = on ? 1 : 0;
        config_data.subtitles = gRememberSubtitls;
        DeferSavedOptions();
        return;
    }
    if (Is(command, "BannerMSG")) {
        const bool on = gBannerMessageEnabled == 0;
        SetChildString("OptionsMenu.BannerMSG.Text", OnOff(on));
        gBannerMessageEnabled = on ? 1 : 0;
        PDL_BannerMessagesEnable(gBannerMessageEnabled);
        DeferSavedOptions();
        return;
    }
    if (Is(command, "NextDiff") || Is(command, "PrevDiff")) {
        CProfileManager& profiles = CProfileManager::GetInstance();
        const int difficulty = profiles.getMissionDifficult();
        // With two values, next and previous do the same thing. A difficulty other than 0 or 1 is
        // left alone, along with its text. The value belongs to the profile manager, so no options
        // write is marked.
        if (difficulty == 0) {
            profiles.setMissionDifficult(1);
            SetChildString("DiffText", TEXT_EASY);
        } else if (difficulty == 1) {
            profiles.setMissionDifficult(0);
            SetChildString("DiffText", DIF_ORIGINAL);
        }
        return;
    }
    if (Is(command, "SwitchLang")) {
        CSwfLanguageMenu& language = CSwfLanguageMenu::Instance();
        language.FirstStart(false);
        CSwfMenuManager::GetInstance().SwitchMenu(&language);
        return;
    }
    CSwfMenu::OnFSCommand(command, arguments);
}

// ---- audio ----

CSwfAudioSettings::CSwfAudioSettings() : CSwfMenu("AudioMenu") {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfAudioSettings::ReloadMenu() {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfAudioSettings::Reset() {
    m_music = m_effects = 0;
    m_lastDrag = 0;
    m_activeBar = 0;
    m_soundOn = true;
    m_clicked = false;
    m_lastClick = 0;
}

void CSwfAudioSettings::ProcessLocalization() {
    SetChildString("AudioCaption", IGM_AUDIO);
    SetChildString("MusicVolume.Lit", FE_SND_MUSIC_VOLUME);
    SetChildString("MusicVolume.Dark", FE_SND_MUSIC_VOLUME);
    SetChildString("SfxVolume.Lit", FE_SND_EFFECTS_VOLUME);
    SetChildString("SfxVolume.Dark", FE_SND_EFFECTS_VOLUME);
    SetChildString("SoundEnable.Lit", FE_OPT_SOUND);
    SetChildString("SoundEnable.Dark", FE_OPT_SOUND);
    // WriteSoundText and the sound command work from this copy, not from gSoundEnable directly.
    m_soundOn = gSoundEnable != 0;
}

void CSwfAudioSettings::WriteSoundText() {
    SetChildString("SoundEnable.SoundText", OnOff(m_soundOn));
    SetChildString("SoundEnable.SoundTextShadow", OnOff(m_soundOn));
}

void CSwfAudioSettings::Show() {
    // Rounding up keeps a very small volume from showing as 0: a stored 0.255 is shown as 26.
    m_music = int32_t(std::ceil(gMusicVolume * 100.0f));
    m_effects = int32_t(std::ceil(CSoundManager_GetMasterVolume() * 100.0f));
    // Showing changes nothing stored unless the whole percent differs from the stored volume.
    const float music = gMusicVolume, effects = CSoundManager_GetMasterVolume();
    // Storing is off here because opening the screen is not a change by the player.
    Apply("MusicVolume", m_music, false);
    Apply("SfxVolume", m_effects, false);
    // Apply writes whole percents back, so a music volume of 0.255 becomes 0.26 and needs saving,
    // while 0.5 gives 50, returns to 0.5 and marks nothing.
    if (gMusicVolume != music || CSoundManager_GetMasterVolume() != effects) DeferSavedOptions();
    WriteSoundText();
    CSwfMenu::Show();
}

void CSwfAudioSettings::Hide() {
    FlushSavedOptions();
    CSwfMenu::Hide();
}

void CSwfAudioSettings::SetValue(const std::string& row, int value) { Apply(row, value, true); }

void CSwfAudioSettings::Apply(const std::string& row, int value, bool store) {
    if (value < 0) value = 0;
    if (value > 100) value = 100;
    const bool effects = row == "SfxVolume";
    // Without a loaded menu only the bar is skipped; the texts and the volume are still handled.
    if (PradixMenu* menu = Menu()) {
        // The two bars have different names so that OnEvent, which sees only the bar's name, can
        // tell the rows apart.
        gameswf::character* bar = FindChild((row + (effects ? ".MValueBar" : ".ValueBar")).c_str());
        // Frames count from 0, so value 1 is frame 0 and value 100 is frame 99. Value 0 gives -1,
        // which the test below rejects.
        const int frame = value - 1;
        // A frame outside the bar's leaves it as it was.
        if (frame >= 0 && frame < menu->GetFrameCount(bar)) menu->GotoFrame(bar, frame, false);
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SetChildText((row + ".MusicVal").c_str(), text);
    SetChildText((row + ".MusicValSh").c_str(), text);
    if (effects) {
        CSoundManager_SetMasterVolume(float(value) / 100.0f);
    } else {
        gMusicVolume = float(value * 0.01);
        ChangeBackgroundMusicVolume(gMusicVolume);
    }
    if (store) DeferSavedOptions();
}

void CSwfAudioSettings::Delayed_PlayClickSound() {
    const uint32_t now = GameClockNow();
    // The unsigned difference stays right when the clock wraps. After a click at 1000, a call at
    // 1500 is silent and one at 1501 plays; m_clicked lets the first call through whatever the
    // clock says.
    if (m_clicked && now - m_lastClick <= kDragClickMs) return;
    FE_PlayClickSound();
    m_clicked = true;
    m_lastClick = now;
}

void CSwfAudioSettings::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    if (!Is(command, "SwitchMenu") && !Is(command, "SfxVol") && !Is(command, "MusVol")) FE_PlayClickSound();
    if (Is(command, "soundLeft") || Is(command, "soundRight")) {
        m_soundOn = !m_soundOn;
        gSoundEnable = m_soundOn ? 1 : 0;
        // Muting must change before the second click below, so that switching the sound on is
        // confirmed by a click that can be heard.
        alSoundSetMuted(m_soundOn ? 0 : 1);
        DeferSavedOptions();
        if (m_soundOn) FE_PlayClickSound();
        WriteSoundText();
    } else if (const menus_local::VolumeArrow arrow = menus_local::StepVolumeArrow(command, m_music, m_effects, kValueStep);
               arrow.row) {
        // The value needs no limit here, since Apply holds it to 0..100 before using it.
        SetValue(arrow.row, arrow.value);
    } else if (Is(command, "SfxVol")) {
        m_activeBar = 1;
    } else if (Is(command, "MusVol")) {
        m_activeBar = 0;
    } else {
        CSwfMenu::OnFSCommand(command, arguments);
    }
}

void CSwfAudioSettings::OnEvent(Pradix::Event& event) {
    const char* name = event.name ? event.name : "";
    const bool music = std::strcmp(name, "ValueBar") == 0, effects = std::strcmp(name, "MValueBar") == 0;
    // SWF positions are in twips, 20 to a pixel; dividing brings x to the unit of "_width".
    const float x = event.x / 20.0f;
    if (event.kind == Pradix::EVENT_PRESS) {
        m_activeBar = -1;
        // Recorded before any return, so the first drag event is measured from the point of the
        // press.
        m_lastDrag = x;
        if (!music && !effects) return;
        gameswf::as_value width;
        const float w = event.target && event.target->get_member("_width", &width) ? float(width.to_number()) : 0.0f;
        // A bar with no width gives no position (never a division by zero).
        if (!(w > 0.0f)) return;
        float percent = x / w * 100.0f;
        // Written as a negated test so that a NaN also becomes 0 instead of reaching the integer
        // conversion.
        if (!(percent >= 0.0f)) percent = 0.0f;
        if (percent > 100.0f) percent = 100.0f;
        // The fraction is dropped: x = 75 on a bar 200 wide is 37.5 percent and sets 37.
        const int value = int(percent);
        SetValue(music ? "MusicVolume" : "SfxVolume", value);
        (music ? m_music : m_effects) = value;
        Delayed_PlayClickSound();
    } else if (event.kind == Pradix::EVENT_DRAG) {
        if (!music && !effects) return;
        // Only the sign of the movement counts. Going from 40 to 55 adds 1, not 15, and the next
        // event is measured from 55; no movement changes nothing.
        const float d = x - m_lastDrag;
        int32_t& value = music ? m_music : m_effects;
        if (d > 0) {
            m_lastDrag = x;
            // The reference point has already moved, so after pushing past the end, turning back
            // lowers the value at the first step.
            if (value <= 99) {
                ++value;
                SetValue(music ? "MusicVolume" : "SfxVolume", value);
                Delayed_PlayClickSound();
            }
        } else if (d < 0) {
            m_lastDrag = x;
            if (value > 0) {
                --value;
                SetValue(music ? "MusicVolume" : "SfxVolume", value);
                Delayed_PlayClickSound();
            }
        }
    }
}

// These hand out the single instances as plain CSwfMenu references, so a caller needs neither
// screen's class definition.
CSwfMenu& CSwfOptionsMenu_Screen() { return CSwfOptionsMenu::Instance(); }
CSwfMenu& CSwfAudioSettings_Screen() { return CSwfAudioSettings::Instance(); }
