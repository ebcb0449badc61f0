#include "Game/sound/sound_wiring.h"

#include "D3DGlide/car_draw/CMapRender.h"
#include "D3DGlide/car_draw/map_markers.h"
#include "D3DGlide/car_draw/renderer_wiring.h"
#include "D3DGlide/car_draw/sky.h"
#include "Game/runtime/log.h"
#include "Game/sound/game_sound.h"
#include "Game/sound/sound_tasks.h"
#include "Game/vehicles/car_sound.h"
#include "Game/vehicles/night_beacons.h"
#include "Game/world/weather.h"
#include "SoundEngine/video_sound.h"
#include "platform/video/cinema.h"

void WireSound() {
    WireRenderers();

    SIMULATION_SOUND_HOOKS car{};
    car.Play3DSound = Play3DSound;
    car.SetSoundVol = SetSoundVol;
    car.SetSoundPos = SetSoundPos;
    car.SetSoundFreq = SetSoundFreq;
    car.SetTrackingSound = SetTrackingSound;
    car.TriggerAlarm = TriggerAlarm;
    car.ControlBitchingSounds = ControlBitchingSounds;
    car.PlaySpeech = PlaySpeech;
    car.PlaySpeechSeq = PlaySpeechSeq;
    car.TicksSinceSpeech = [] { return int(TimeSinceLastSpeech); };
    SetSimulationSoundHooks(car);

    WEATHER_HOOKS weather{};
    weather.sky_colour = ChangeSkyRGB_NEW;
    weather.street_lamps = SetStreetLampPolys_NEW;
    weather.thunder = TriggerThunder;
    weather.beacon_cars = NightBeaconCars;
    SetWeatherHooks(weather);

    COUNTDOWN_HOOKS countdown{};
    countdown.PlaySound = [](int sample, int channel, int frequency) { SimplePlaySound(sample, channel, frequency); };
    countdown.DrawWord = [](int word) { DrawWord_NEW(unsigned(word)); };
    SetCountdownHooks(countdown);

    // The video library's sound goes to the mixer, its lines to the log.
    CINEMA_HOOKS cinema{};
    cinema.OpenSound = VideoSound_Open;
    cinema.QueueSound = VideoSound_Queue;
    cinema.CloseSound = VideoSound_Close;
    cinema.Log = [](const char* line) { LogTextF("%s", line); };
    SetCinemaHooks(cinema);
}
