#include "Game/vehicles/car_sound.h"

namespace {
int NoPlay(int, int, float, float, float) { return -1; }
void NoVol(int, int) {}
void NoPos(int, float, float, float) {}
void NoTrack(int, const int32_t*) {}
void NoCar(int) {}

constexpr CAR_SOUND_HOOKS kSilent = {NoPlay, NoVol, NoPos, NoVol, NoTrack, NoCar, NoCar};
CAR_SOUND_HOOKS hooks = kSilent;
}  // namespace

void SetCarSoundHooks(const CAR_SOUND_HOOKS& in) {
    hooks.Play3DSound = in.Play3DSound ? in.Play3DSound : kSilent.Play3DSound;
    hooks.SetSoundVol = in.SetSoundVol ? in.SetSoundVol : kSilent.SetSoundVol;
    hooks.SetSoundPos = in.SetSoundPos ? in.SetSoundPos : kSilent.SetSoundPos;
    hooks.SetSoundFreq = in.SetSoundFreq ? in.SetSoundFreq : kSilent.SetSoundFreq;
    hooks.SetTrackingSound = in.SetTrackingSound ? in.SetTrackingSound : kSilent.SetTrackingSound;
    hooks.TriggerAlarm = in.TriggerAlarm ? in.TriggerAlarm : kSilent.TriggerAlarm;
    hooks.ControlBitchingSounds = in.ControlBitchingSounds ? in.ControlBitchingSounds : kSilent.ControlBitchingSounds;
}

const CAR_SOUND_HOOKS& CarSound() { return hooks; }
