// SDL 1.2 audio glue of the mixer: opening, starting and closing the output, and the callback.
#include "SoundEngine/vomix_sdl.h"

#include <SDL/SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Core/runtime/log.h"
#include "SoundEngine/vomix.h"
#include "SoundEngine/vomix_local.h"

namespace {
struct OutputState {
    bool open = false;
    int frame_bytes = 2;   // bytes per output frame (sdl_al_framesize)
    std::atomic<int> muted{0};   // set by the game thread, read by the audio thread
} output;

// The ALSA library, which SDL loads for its ALSA driver, prints every failed step of looking for
// a missing device to the standard error stream (eight lines on a machine without sound cards).
// While SDL looks for and opens its device, the library's reports go to a handler that drops them
// (the program's own log line tells of a missing device); the library's printing comes back
// afterwards. The library is reached by name, as SDL reaches it, so that the program does not
// link it; where it is missing nothing needs silencing.
class QuietAudioLibrary {
public:
    QuietAudioLibrary() {
        library_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!library_) return;
        set_handler_ = reinterpret_cast<SetHandler>(dlsym(library_, "snd_lib_error_set_handler"));
        if (set_handler_) set_handler_(Drop);
    }
    ~QuietAudioLibrary() {
        if (set_handler_) set_handler_(nullptr);   // the library's own printing again
        if (library_) dlclose(library_);
    }
    QuietAudioLibrary(const QuietAudioLibrary&) = delete;
    QuietAudioLibrary& operator=(const QuietAudioLibrary&) = delete;

private:
    // The library's error handler: source file, line, function, error number, printf format.
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    static void Drop(const char*, int, const char*, int, const char*, ...) {}

    void* library_ = nullptr;
    SetHandler set_handler_ = nullptr;
};
}  // namespace

int alSoundOpenPlayback() { return 1; }

namespace {
// Starts SDL's audio with the driver SDL picks (or the one named by SDL_AUDIODRIVER) and opens the
// output with the mixer callback; on failure `why` holds SDL's reason and audio is shut again.
bool OpenOutput(std::string& why) {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        why = SDL_GetError();
        return false;
    }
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
    if (SDL_OpenAudio(&wanted, nullptr) < 0) {
        why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// SDL's dummy driver, which SDL takes only when SDL_AUDIODRIVER names it: the variable is set for
// the opening and given back its old value afterwards.
bool OpenSilentOutput() {
    const char* before = getenv("SDL_AUDIODRIVER");
    const std::string old = before ? before : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    const bool opened = OpenOutput(why);
    if (before)
        setenv("SDL_AUDIODRIVER", old.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    return opened;
}
}  // namespace

int alSoundResetPlayback() {
    if (output.open) return 1;
    std::string why;
    {
        QuietAudioLibrary quiet;
        if (!OpenOutput(why)) {
            LogTextF("No sound device: the game runs silent (%s)", why.c_str());
            // Without a device the mix still runs in time, unheard, so that every sound ends when
            // it would have: the menus' waits for their click and the game's waits for speech end.
            if (!OpenSilentOutput()) return 0;
            output.open = true;
            SDL_PauseAudio(0);
            return 0;
        }
    }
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
    if (output.muted.load(std::memory_order_relaxed)) std::memset(stream, 0, size_t(length));
}

void alSoundSetMuted(int muted) { output.muted.store(muted ? 1 : 0, std::memory_order_relaxed); }

int alSoundMuted() { return output.muted.load(std::memory_order_relaxed); }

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
