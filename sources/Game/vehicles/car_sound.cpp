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

constexpr CAR_SOUND_HOOKS kSilent = {NoPlay, NoVol, NoPos, NoVol, NoTrack, NoCar, NoCar, NoCar, NoSeq, NoTicks};
constexpr const char* kCarSoundHookSlots[] = {"Play3DSound",  "SetSoundVol",           "SetSoundPos", "SetSoundFreq",
                                              "SetTrackingSound", "TriggerAlarm", "ControlBitchingSounds",
                                              "PlaySpeech",   "PlaySpeechSeq",         "TicksSinceSpeech"};
CAR_SOUND_HOOKS installed{};   // as handed in (what the wiring check reads)
CAR_SOUND_HOOKS hooks = kSilent;

template <class F>
F Or(F given, F silent) {
    return given ? given : silent;
}
}  // namespace

void SetCarSoundHooks(const CAR_SOUND_HOOKS& in) {
    installed = in;
    InstallHookRecord("CAR_SOUND_HOOKS", installed, kCarSoundHookSlots);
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
}

const CAR_SOUND_HOOKS& CarSound() { return hooks; }
