// The audio and help screens of the in-game movie. CSwfInGameAudioSettings ("IgmAudioMenu"),
// reached from the in-game options through the movie's "SwitchMenu", sets the music and effects
// volumes (buttons of 5 steps, or a finger on the bars) and sound on or off while a game is
// paused; each change applies at once and goes to the profile's options record. CSwfInGameHelp
// ("IGMHelp"), opened by the pause screen's help button, is a 13-page book about the controls and
// the driving interface. Both are built by the in-game menu manager's first load. Game thread only.
#pragma once

#include <cstdint>
#include <string>

#include "Core/Singleton.h"
#include "menus/CSwfInGameMenu.h"

class CSwfInGameAudioSettings : public CSwfInGameMenu, public Singleton<CSwfInGameAudioSettings> {
public:
    CSwfInGameAudioSettings();

    // The values read from the sound globals (music from gMusicVolume, effects from the sound
    // engine's master volume, each x 100 rounded up) and shown; the sound switch's text. The base
    // Show step is not run.
    void Show() override;
    // Hides the clip and writes the options record if a bar left a change waiting.
    void Hide() override;
    // A press on a bar ("ValueBar" music, "MValueBar" effects) sets the value from the press's
    // place: (x / 20 + 100) / the bar's width x 100, so the bar's origin is its middle; each drag
    // event then moves the value one step towards the finger. A click at most every 500 ms.
    void OnEvent(Pradix::Event& event) override;
    // Compared without regard to case: "soundLeft" / "soundRight" switch the sound; the volume
    // rows' "PlusSound" / "MinusSound" move a value by 5; "SfxVol" and "MusVol" do nothing;
    // anything else the common commands. Every command but "SwitchMenu", "SfxVol" and "MusVol"
    // plays the click first. Null: nothing.
    void OnFSCommand(const char* command, const char* arguments) override;
    void ReloadMenu() override;
    // The caption and row labels; sound on = gSoundEnable.
    void ProcessLocalization() override;

    // Shows `value` (clamped to 0..100) on the row `name` ("MusicVolume" or "SfxVolume": the bar's
    // frame and the number) and applies it: "SfxVolume" to the master volume, any other name to the
    // music volume; the options record is written (at the latest when the screen is left).
    void SetValue(const std::string& name, int value);

    int GetMusicValue() const { return m_music; }
    int GetEffectsValue() const { return m_effects; }
    bool GetSoundOn() const { return m_soundOn != 0; }

private:
    int32_t m_music = 0;      // 0..100 as shown; the stored number may pass an end by a step
    int32_t m_effects = 0;
    float m_dragFrom = 0;     // the last touch position along the bar, pixels (event x / 20)
    uint8_t m_soundOn = 1;    // copy of gSoundEnable
};

class CSwfInGameHelp : public CSwfInGameMenu, public Singleton<CSwfInGameHelp> {
public:
    static constexpr int kPages = 13;

    CSwfInGameHelp();

    // Reset, then page 1. The base Show step is not run.
    void Show() override;
    void OnEvent(Pradix::Event&) override {}
    // "nextPage" / "prevPage" turn a page (13 is followed by 1 and 1 by 13); anything else the
    // common commands. Every command but "SwitchMenu" plays the click first. Null: nothing.
    void OnFSCommand(const char* command, const char* arguments) override;
    void ReloadMenu() override;
    // The picture pages' labels and the caption; the chapter and text emptied.
    void ProcessLocalization() override;

    // Empties the text, hides the four picture pages and empties the chapter line.
    void Reset();
    // Shows page 1 to 13: "<page>/13  " and the chapter title in "chapter" and "chapter_shadow",
    // and the page's text or picture page. Another number shows the label alone.
    void SetPage(int page);

    int GetPage() const { return m_page; }
    const std::string& GetChapter() const { return m_chapter; }

private:
    int32_t m_page = 1;
    std::string m_chapter;   // page label plus chapter title
};
