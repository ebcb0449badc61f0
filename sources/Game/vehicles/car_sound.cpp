#include "Game/vehicles/car_sound.h"

#include "platform/hook_records.h"

namespace {
int NoPlay(int, int, float, float, float) { return -1; }
void NoVol(int, int) {}
void NoPos(int, float, float, float) {}
void NoTrack(int, const int32_t*) {}
void NoCar(int) {}
void NoSeq(int, int, int, int) {}
int NoTicks() { return 0; }
void NoFlat(int, int, int) {}
void NoCall() {}
void NoPlace(float, float, float) {}

constexpr SIMULATION_SOUND_HOOKS kSilent = {NoPlay,  NoVol, NoPos,   NoVol,  NoTrack, NoCar,  NoCar, NoCar,
                                            NoSeq,   NoTicks, NoFlat, NoCar, NoCar,  NoTicks, NoCall, NoCall,
                                            NoPlace};
constexpr const char* kSimulationSoundHookSlots[] = {
    "Play3DSound", "SetSoundVol",   "SetSoundPos",  "SetSoundFreq",  "SetTrackingSound",    "TriggerAlarm",
    "ControlBitchingSounds", "PlaySpeech", "PlaySpeechSeq", "TicksSinceSpeech", "PlaySound", "LoadSoundBank",
    "QueueSpeech", "SpeechPlaying", "PauseSounds", "UnPauseSounds", "SetListenerPosition"};
SIMULATION_SOUND_HOOKS installed{};   // as handed in (what the wiring check reads)
SIMULATION_SOUND_HOOKS hooks = kSilent;

template <class F>
F Or(F given, F silent) {
    return given ? given : silent;
}
}  // namespace

void SetSimulationSoundHooks(const SIMULATION_SOUND_HOOKS& in) {
    installed = in;
    InstallHookRecord("SIMULATION_SOUND_HOOKS", installed, kSimulationSoundHookSlots);
    hooks.Play3DSound = Or(in.Play3DSound, kSilent.Play3DSound);
    hooks.SetSoundVol = Or(in.SetSoundVol, kSilent.SetSoundVol);
    hooks.SetSoundPos = Or(in.SetSoundPos, kSilent.SetSoundPos);
    hooks.SetSoundFreq = Or(in.SetSoundFreq, kSilent.SetSoundFreq);
    hooks.SetTrackingSound = Or(in.SetTrackingSound, kSilent.SetTrackingSound);
    hooks.TriggerAlarm = Or(in.TriggerAlarm, kSilent.TriggerAlarm);
    hooks.ControlBitchingSounds = Or(in.ControlBitchingSounds, kSilent.ControlBitchingSounds);
    hooks.PlaySpeech = Or(in.PlaySpeech, kSilent.PlaySpeech);
    hooks.PlaySpeechSeq = Or(in.PlaySpeechSeq, kSilent.PlaySpeechSeq);
    hooks.TicksSinceSpeech = Or(in.TicksSinceSpeech, kSilent.TicksSinceSpeech);
    hooks.PlaySound = Or(in.PlaySound, kSilent.PlaySound);
    hooks.LoadSoundBank = Or(in.LoadSoundBank, kSilent.LoadSoundBank);
    hooks.QueueSpeech = Or(in.QueueSpeech, kSilent.QueueSpeech);
    hooks.SpeechPlaying = Or(in.SpeechPlaying, kSilent.SpeechPlaying);
    hooks.PauseSounds = Or(in.PauseSounds, kSilent.PauseSounds);
    hooks.UnPauseSounds = Or(in.UnPauseSounds, kSilent.UnPauseSounds);
    hooks.SetListenerPosition = Or(in.SetListenerPosition, kSilent.SetListenerPosition);
}

const SIMULATION_SOUND_HOOKS& SimulationSound() { return hooks; }
