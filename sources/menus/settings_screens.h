// The front end's two settings screens: the options screen ("OptionsMenu": touch control scheme,
// video subtitles, the platform's banner messages, mission difficulty, and the way to the language
// screen) and the audio screen ("AudioMenu": music and effects volumes from 0 to 100 by plus and
// minus buttons, a press or a drag on their bars, and the sound switch). Each change takes effect
// at once where the rest of the program reads it (touch state, subtitles manager, device library,
// profile manager, sound engine); the options record is written once when the screen is left
// (DeferSavedOptions at each change, FlushSavedOptions on hiding), not at every step. Single
// instances built by the menu manager's first load. Game thread only.
#pragma once

#include <cstdint>
#include <string>

#include "Core/Singleton.h"
#include "menus/CSwfMenu.h"

class CSwfOptionsMenu : public CSwfMenu, public Singleton<CSwfOptionsMenu> {
public:
    CSwfOptionsMenu();
    void ReloadMenu() override;
    // Writes the caption, the seven row labels and every value from where it lives: the difficulty
    // (TEXT_EASY 9 / DIF_ORIGINAL 327), the touch scheme's name (313 joystick, 317 tilt, else 312
    // d-pad), the subtitles (the manager's flag set from gRememberSubtitls) and the banners
    // (applied to the device library); on and off are TEXT_ON (1) and TEXT_OFF (2).
    void ProcessLocalization() override;
    // ProcessLocalization, then the base Show.
    void Show() override;
    // Writes a change made on the screen into the options record, then the base Hide.
    void Hide() override;
    // "ControlLeft" / "ControlRight" step the scheme (d-pad, joystick, tilt), "Subtitles" and
    // "BannerMSG" switch, "NextDiff" / "PrevDiff" toggle easy and normal, "SwitchLang" opens the
    // language screen, "Orient" only clicks; anything else the common commands. Every command but
    // "SwitchMenu" plays the click first.
    void OnFSCommand(const char* command, const char* arguments) override;

    // Writes the name of language 0 to 5 (318 to 323) into "langText" and "langShadow"; other
    // numbers change nothing.
    void SwitchLang(int language);

    // The scheme after a step left or right from `scheme` (5 d-pad, 1 joystick, 3 tilt; any other
    // counts as tilt).
    static int NextScheme(int scheme, bool right);
};

class CSwfAudioSettings : public CSwfMenu, public Singleton<CSwfAudioSettings> {
public:
    CSwfAudioSettings();
    void ReloadMenu() override;
    // The caption (IGM_AUDIO 309) and the row labels (82 music, 81 effects, 38 sound) in both
    // looks; the sound switch as shown is read from gSoundEnable.
    void ProcessLocalization() override;
    // The two values from the music volume and the engine's master volume (x 100, raised to the
    // next whole number) through SetValue, the sound switch's text, then the base Show.
    void Show() override;
    // Writes a change made on the screen into the options record, then the base Hide.
    void Hide() override;
    // "soundLeft" / "soundRight" switch the sound option, "<row>.PlusSound" / "<row>.MinusSound"
    // step a value by 5, "SfxVol" / "MusVol" note the bar (no click); anything else the common
    // commands. Every other command plays the click first.
    void OnFSCommand(const char* command, const char* arguments) override;
    // A press on a bar sets its value from the position (0 at the left end, 100 at the right); each
    // drag event moves it by 1 towards the finger's movement.
    void OnEvent(Pradix::Event& event) override;

    // Row "MusicVolume" or "SfxVolume" to `value` held to 0..100: the bar's frame value - 1
    // (frame 0 ... 99; 0 leaves the bar as it was), the number in "<row>.MusicVal" and
    // "<row>.MusicValSh", and the volume applied: the engine's master volume (value / 100) for
    // "SfxVolume", the music (gMusicVolume and the playing music's gain, value x 0.01) for any
    // other row. The record is written when the screen is left.
    void SetValue(const std::string& row, int value);
    // The click, at most once per 500 ms of the game clock (for drags).
    void Delayed_PlayClickSound();

    int32_t GetMusicValue() const { return m_music; }
    int32_t GetEffectsValue() const { return m_effects; }
    int32_t GetActiveBar() const { return m_activeBar; }
    bool IsSoundOn() const { return m_soundOn; }

    // Back to the state of construction (for tests).
    void Reset();

private:
    void Apply(const std::string& row, int value, bool store);
    void WriteSoundText();

    int32_t m_music = 0;          // percent as the screen counts it (may pass 100 before SetValue holds it)
    int32_t m_effects = 0;
    float m_lastDrag = 0;         // pixels in the bar's own coordinates
    int32_t m_activeBar = 0;      // -1, 0 music, 1 effects; nothing reads it
    bool m_soundOn = true;
    bool m_clicked = false;       // a delayed click has played
    uint32_t m_lastClick = 0;     // game-clock ms of that click
};
