#include "SoundEngine/sound_engine_wiring.h"

#include "Core/runtime/log.h"
#include "SoundEngine/video_sound.h"
#include "platform/hook_records.h"
#include "platform/video/cinema.h"

void WireSoundEngine() {
    SetHookRecordLog(LogText);

    // The video library's sound goes to the mixer, its lines to the log.
    CINEMA_HOOKS cinema{};
    cinema.OpenSound = VideoSound_Open;
    cinema.QueueSound = VideoSound_Queue;
    cinema.CloseSound = VideoSound_Close;
    cinema.Log = VideoSound_Log;
    SetCinemaHooks(cinema);
}
