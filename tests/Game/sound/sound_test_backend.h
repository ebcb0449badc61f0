// A recording back end for the game sound layer's tests: the layer is started for real (so that
// SoundEnabled is set through InitSoundSystem), then SoundCalls is replaced by operations that
// record their calls ("PlayChannel(5,1)") and answer from a small per-channel status table.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "Core/runtime/game_flags.h"
#include "Game/sound/game_sound.h"
#include "SoundEngine/CSoundManager.h"
#include "SoundEngine/sound_calls.h"
#include "SoundEngine/vomix.h"
#include "support/call_log.h"

namespace sound_test {

// Starts the sound layer normally, then swaps its operation table for one that logs calls as text
// and answers from the variables here, so a test can compare the sequence of engine calls.
// PlayChannel and StopChannel write channel_status and GetChannelStatus reads it back, so the
// layer sees channels change state through its own calls. StopRecordingLayer puts back the table
// that StartRecordingLayer saved, so the two are used as a pair.
inline unsigned long channel_status[32];   // what GetChannelStatus answers per channel
inline int play_result = 1;                // what PlayChannel answers
inline SOUND_CALLS real_calls;

inline std::string I(int v) { return std::to_string(v); }
inline std::string F(float v) { return std::to_string(int(v)); }

inline SOUND_CALLS RecordingCalls() {
    SOUND_CALLS t{};
    t.CloseAudio = [] { Record("CloseAudio"); };
    t.StartFrame = [] { Record("StartFrame"); };
    t.EndFrame = [] { Record("EndFrame"); };
    t.SetEnvironment = [](int e) { Record("SetEnvironment(" + I(e) + ")"); };
    t.LoadSoundBuffer = [](int sample, const char* name, const SAMPLE* s) {
        Record("LoadSoundBuffer(" + I(sample) + "," + name + ")");
        return int(s->frequency);
    };
    t.DuplicateSample = [](int sample, int channel) {
        Record("DuplicateSample(" + I(sample) + "," + I(channel) + ")");
        return 1;
    };
    t.ReleaseSample = [](int sample) { Record("ReleaseSample(" + I(sample) + ")"); };
    t.SetListenerPosition = [](float x, float y, float z) { Record("SetListenerPosition(" + F(x) + "," + F(y) + "," + F(z) + ")"); };
    t.SetListenerOrientation = [](float, float, float, float, float, float) { Record("SetListenerOrientation"); };
    t.SetListenerVelocity = [](float x, float y, float z) { Record("SetListenerVelocity(" + F(x) + "," + F(y) + "," + F(z) + ")"); };
    t.PlayChannel = [](int channel, int mode) {
        Record("PlayChannel(" + I(channel) + "," + I(mode) + ")");
        // A failed play (play_result 0) is still logged but leaves the status as it was; a
        // successful one stores 5 for a nonzero mode and 1 for mode 0.
        if (play_result) channel_status[channel] = mode ? 5 : 1;
        return play_result;
    };
    t.StopChannel = [](int channel) {
        Record("StopChannel(" + I(channel) + ")");
        channel_status[channel] = 32;
    };
    t.RestartChannel = [](int channel) { Record("RestartChannel(" + I(channel) + ")"); };
    t.SetChannelVolume = [](int channel, int volume) { Record("SetChannelVolume(" + I(channel) + "," + I(volume) + ")"); };
    t.SetChannelFrequency = [](int channel, int f) { Record("SetChannelFrequency(" + I(channel) + "," + I(f) + ")"); };
    t.SetChannelPosition = [](int channel, float x, float y, float z) {
        Record("SetChannelPosition(" + I(channel) + "," + F(x) + "," + F(y) + "," + F(z) + ")");
    };
    t.SetChannelVelocity = [](int channel, float x, float y, float z) {
        Record("SetChannelVelocity(" + I(channel) + "," + F(x) + "," + F(y) + "," + F(z) + ")");
    };
    t.SetChannelMode = [](int channel, unsigned long mode) { Record("SetChannelMode(" + I(channel) + "," + I(int(mode)) + ")"); };
    // Not logged, so status polling adds nothing to the sequence a test compares.
    t.GetChannelStatus = [](int channel, unsigned long* status) { *status = channel_status[channel]; };
    return t;
}

// Starts the layer over the real engine (tables only), then puts the recording table in place.
inline void StartRecordingLayer() {
    vomixInitializeTables();
    gAllowSounds = 1;
    gMasterVolume = 1.0f;
    gUseDoppler = 0;
    ASSERT_EQ(InitSoundSystem(0, 0, 0), 1);
    // Reached only when InitSoundSystem returned 1, since ASSERT_EQ returns from this function on
    // failure.
    real_calls = SoundCalls;
    SoundCalls = RecordingCalls();
    for (unsigned long& s : channel_status) s = 32;
    play_result = 1;
    // Done last, so nothing logged during startup shows in the test's first comparison.
    ClearCallLog();
}

inline void StopRecordingLayer() {
    // The real table goes back first, so that DeInitSoundSystem runs with the operations the layer
    // was started with and not the recorder.
    SoundCalls = real_calls;
    DeInitSoundSystem();
    vomixDestroy();
    gAllowSounds = 1;
    gMasterVolume = 1.0f;
    gUseDoppler = 0;
}

}  // namespace sound_test
