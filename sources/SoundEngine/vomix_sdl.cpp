// SDL 1.2 audio glue of the mixer: opening, starting and closing the output, and the callback.
#include "SoundEngine/vomix_sdl.h"

#include <SDL/SDL.h>

#include <cstring>

#include "SoundEngine/vomix.h"
#include "SoundEngine/vomix_local.h"

namespace {
struct OutputState {
    bool open = false;
    int frame_bytes = 2;   // bytes per output frame (sdl_al_framesize)
} output;
}  // namespace

int alSoundOpenPlayback() { return 1; }

int alSoundResetPlayback() {
    if (output.open) return 1;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) return 0;
    SDL_AudioSpec wanted;
    std::memset(&wanted, 0, sizeof wanted);
    wanted.freq = kVomixOutputRate;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 1;
    wanted.samples = kVomixCallbackSamples;
    wanted.callback = mixAudio;
    wanted.userdata = nullptr;
    // Set before SDL starts its audio thread, which reads it in the callback.
    output.frame_bytes = wanted.channels * 2;
    // No obtained structure: SDL converts to whatever the device takes, so the callback always
    // gets the format asked for.
    if (SDL_OpenAudio(&wanted, nullptr) < 0) return 0;
    output.open = true;
    SDL_PauseAudio(0);
    return 1;
}

void alSoundStopPlayback() {
    if (!output.open) return;
    SDL_CloseAudio();
    output.open = false;
}

void alSoundClosePlayback() {}

void mixAudio(void*, uint8_t* stream, int length) {
    if (!stream || length <= 0) return;
    const int samples = length / output.frame_bytes;
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    // One mix call renders at most kVomixMaxMixSamples; a larger block is filled in pieces.
    for (int done = 0; done < samples;) {
        const int n = samples - done < kVomixMaxMixSamples ? samples - done : kVomixMaxMixSamples;
        vomixMixMono16(out + done, n);
        done += n;
    }
}

int vomixInitialize() {
    vomixInitializeTables();
    alSoundOpenPlayback();
    return alSoundResetPlayback();
}

void vomixDestroy() {
    alSoundStopPlayback();
    alSoundClosePlayback();
    VomixFreeTables();
}
