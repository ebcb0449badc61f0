#include "platform/video/cinema.h"

#include <GLES/gl.h>
#include <SDL/SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/hook_records.h"
#include "platform/video/cinema_decoder.h"

namespace {
using Clock = std::chrono::steady_clock;

int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

constexpr size_t kPicturesAhead = 8;                          // decoded pictures kept ahead of the clock
constexpr size_t kSoundAhead = size_t(kCinemaSoundRate) * 8;  // samples kept for the sink at most
constexpr int kTextureSide = 512;                             // power of two holding 480 x 320
constexpr int kLongestWaitMs = 20;                            // the thread looks at the clock at least this often
constexpr int kLongestWaitSetClockMs = 1;                     // the same under a clock set by CIN_SetClock
constexpr int kSoundPerFrame = kCinemaSoundRate;              // samples offered to the sink per frame at most

bool NoOpenSound(int) { return false; }
int NoQueueSound(const int16_t*, int) { return 0; }
void NoCloseSound() {}
void NoLog(const char*) {}

// Everything the decoding thread and the game thread share is guarded by `lock`; the decoder itself
// belongs to the thread while it runs and to the game thread otherwise.
struct CinemaState {
    CINEMA_HOOKS installed{};   // as the wiring handed it in (registered: its empty slots are reported)
    CINEMA_HOOKS hooks{NoOpenSound, NoQueueSound, NoCloseSound, NoLog};   // with each empty slot doing nothing
    bool ready = false;        // CIN_Init done
    bool opened = false;       // a video is opened and not yet played
    bool playing = false;      // CIN_Play started the thread; until CIN_Stop
    bool sound_open = false;   // the sink's OpenSound succeeded
    std::string path;
    CinemaDecoder decoder;
    std::thread thread;
    CinemaClock clock = SteadyMs;      // set only while no video plays
    int longest_wait_ms = kLongestWaitMs;   // a set clock's readings need not follow real time
    int64_t start = 0;                 // the clock's reading at CIN_Play
    bool paused = false;               // written by the game thread under `lock`
    int64_t pause_began = 0;           // the clock's reading when the pause began
    int64_t paused_for = 0;            // ms spent paused since CIN_Play
    GLuint texture = 0;
    bool texture_filled = false;

    std::mutex lock;
    std::condition_variable wake;
    bool stop = false;
    bool input_done = false;           // the decoder has given its last picture
    bool end_posted = false;
    bool frame_event_waiting = false;  // a frame event is in SDL's queue and no frame was taken since
    int64_t last_start_ms = 0;
    std::deque<CinemaPicture> pictures;
    std::vector<CinemaPicture> spare;  // picture buffers for reuse
    std::deque<int16_t> sound;
    std::string failure;               // for the game thread to log
    CIN_STATS stats;
};
CinemaState s;

void Logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Logf(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    s.hooks.Log(line);
}

// The video's clock at the clock's reading `now`: time since CIN_Play less the time spent paused.
// Caller holds the lock, or is the game thread (the only writer of the pause fields).
int64_t ElapsedMs(int64_t now) { return (s.paused ? s.pause_began : now) - s.start - s.paused_for; }
int64_t ElapsedMs() { return ElapsedMs(s.clock()); }

bool PostEvent(int type) {
    SDL_Event event{};
    event.type = Uint8(type);
    event.user.type = Uint8(type);
    return SDL_PushEvent(&event) == 0;
}

// Caller holds the lock. Keeps the newest kSoundAhead samples.
void KeepSound(const std::vector<int16_t>& sound) {
    s.sound.insert(s.sound.end(), sound.begin(), sound.end());
    s.stats.samples_decoded += int64_t(sound.size());
    if (s.sound.size() > kSoundAhead) {
        const size_t drop = s.sound.size() - kSoundAhead;
        s.sound.erase(s.sound.begin(), s.sound.begin() + std::ptrdiff_t(drop));
        s.stats.samples_dropped += int64_t(drop);
    }
}

// Caller holds the lock. The end on the video's clock: the last picture's time out, or the sound's end.
void FinishInput() {
    s.input_done = true;
    const int64_t pictures_end = s.last_start_ms + s.decoder.FrameMs();
    const int64_t sound_end = s.stats.samples_decoded * 1000 / kCinemaSoundRate;
    s.stats.end_ms = std::max(pictures_end, sound_end);
}

// Caller holds the lock. Adds a decoded picture.
void KeepPicture(CinemaPicture&& picture) {
    s.last_start_ms = picture.start_ms;
    s.pictures.push_back(std::move(picture));
    ++s.stats.pictures_decoded;
}

CinemaPicture SparePicture() {
    if (s.spare.empty()) return {};
    CinemaPicture p = std::move(s.spare.back());
    s.spare.pop_back();
    return p;
}

void DecodeLoop() {
    std::unique_lock<std::mutex> held(s.lock);
    while (!s.stop) {
        const int64_t clock = s.clock();
        if (s.paused) {
            s.stats.settled_clock_ms = clock;
            s.wake.wait_for(held, std::chrono::milliseconds(s.longest_wait_ms));
            continue;
        }
        const int64_t now = ElapsedMs(clock);
        if (!s.pictures.empty() && s.pictures.front().start_ms <= now && !s.frame_event_waiting)
            s.frame_event_waiting = PostEvent(kCinemaFrameEvent);
        if (s.input_done && now >= s.stats.end_ms) {
            // A full event queue refuses the end: it is posted again on the next look.
            if (PostEvent(kCinemaEndEvent)) {
                s.end_posted = s.stats.ended = true;
                break;
            }
        } else if (!s.input_done && s.pictures.size() < kPicturesAhead) {
            CinemaPicture picture = SparePicture();
            std::vector<int16_t> sound;
            std::string why;
            held.unlock();
            const CinemaDecoder::Step step = s.decoder.Next(&picture, &sound, &why);
            held.lock();
            KeepSound(sound);
            if (step == CinemaDecoder::Step::kPicture) {
                KeepPicture(std::move(picture));
            } else {
                if (step == CinemaDecoder::Step::kFailed) s.failure = why;
                FinishInput();
            }
            continue;
        }
        int64_t wait = s.longest_wait_ms;
        if (!s.pictures.empty() && !s.frame_event_waiting) wait = std::min(wait, s.pictures.front().start_ms - now);
        if (s.input_done) wait = std::min(wait, s.stats.end_ms - now);
        s.stats.settled_clock_ms = clock;
        if (wait > 0) s.wake.wait_for(held, std::chrono::milliseconds(wait));
    }
}

// This library's events still in SDL's queue are taken out, so that a loop after the video never
// sees them.
void DropOwnEvents() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Event events[16];
    while (SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_EVENTMASK(kCinemaEndEvent) | SDL_EVENTMASK(kCinemaFrameEvent)) > 0) {
    }
}

void UploadPicture(const CinemaPicture& picture) {
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    if (!s.texture) {
        glGenTextures(1, &s.texture);
        glBindTexture(GL_TEXTURE_2D, s.texture);
        const std::vector<uint8_t> black(size_t(kTextureSide) * kTextureSide * 4, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureSide, kTextureSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, black.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, s.texture);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kCinemaWidth, kCinemaHeight, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    s.texture_filled = true;
}

// Passes the waiting sound to the sink, as much as it takes.
void FeedSound() {
    std::vector<int16_t> chunk;
    {
        std::lock_guard<std::mutex> held(s.lock);
        const size_t n = std::min(s.sound.size(), size_t(kSoundPerFrame));
        chunk.assign(s.sound.begin(), s.sound.begin() + std::ptrdiff_t(n));
    }
    if (chunk.empty()) return;
    const int taken = std::clamp(s.hooks.QueueSound(chunk.data(), int(chunk.size())), 0, int(chunk.size()));
    std::lock_guard<std::mutex> held(s.lock);
    // Only this thread takes from the front, so the first `taken` samples are still those offered.
    s.sound.erase(s.sound.begin(), s.sound.begin() + std::min<std::ptrdiff_t>(taken, std::ptrdiff_t(s.sound.size())));
    s.stats.samples_queued += taken;
}

void LogFailure() {
    std::string failure;
    {
        std::lock_guard<std::mutex> held(s.lock);
        failure.swap(s.failure);
    }
    if (!failure.empty()) Logf("Video: %s stops early: %s", s.path.c_str(), failure.c_str());
}

void ResetShared() {
    std::lock_guard<std::mutex> held(s.lock);
    s.stop = false;
    s.input_done = s.end_posted = s.frame_event_waiting = false;
    s.last_start_ms = 0;
    // The picture buffers (600 KB each) and the sound are freed, not kept for a next video: a video
    // ends long before another starts.
    std::deque<CinemaPicture>().swap(s.pictures);
    std::vector<CinemaPicture>().swap(s.spare);
    std::deque<int16_t>().swap(s.sound);
    s.failure.clear();
}

// Caller holds the lock. Bytes of the picture buffers and the sound held now.
int64_t HeldBytes() {
    size_t bytes = s.sound.size() * sizeof(int16_t);
    for (const CinemaPicture& p : s.pictures) bytes += p.rgba.capacity();
    for (const CinemaPicture& p : s.spare) bytes += p.rgba.capacity();
    return int64_t(bytes);
}
}  // namespace

void SetCinemaHooks(const CINEMA_HOOKS& hooks) {
    static constexpr const char* kSlots[] = {"OpenSound", "QueueSound", "CloseSound", "Log"};
    s.installed = hooks;
    InstallHookRecord("CINEMA_HOOKS", s.installed, kSlots);
    s.hooks.OpenSound = hooks.OpenSound ? hooks.OpenSound : NoOpenSound;
    s.hooks.QueueSound = hooks.QueueSound ? hooks.QueueSound : NoQueueSound;
    s.hooks.CloseSound = hooks.CloseSound ? hooks.CloseSound : NoCloseSound;
    s.hooks.Log = hooks.Log ? hooks.Log : NoLog;
}

int CIN_Init() {
    if (s.ready) return 1;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        Logf("Video library: SDL's event queue is not running; no video can play");
        return 0;
    }
    s.ready = true;
    return 1;
}

int CIN_LoadCIN(const char* path) {
    const char* name = path ? path : "(none)";
    if (!s.ready) {
        Logf("Video: %s not played: the video library is not ready", name);
        return 0;
    }
    CIN_Stop();
    s.decoder.Close();
    s.opened = false;
    ResetShared();
    s.stats = CIN_STATS{};
    s.texture_filled = false;   // the last video's picture is not shown for this one
    s.path = name;
    std::string why;
    if (!s.decoder.Open(path, &why)) {
        Logf("Video: %s not played: %s", name, why.c_str());
        return 0;
    }
    // The first picture proves the file decodes.
    CinemaPicture picture;
    std::vector<int16_t> sound;
    const CinemaDecoder::Step step = s.decoder.Next(&picture, &sound, &why);
    if (step != CinemaDecoder::Step::kPicture) {
        Logf("Video: %s not played: %s", name, step == CinemaDecoder::Step::kFailed ? why.c_str() : "it holds no picture");
        s.decoder.Close();
        return 0;
    }
    {
        std::lock_guard<std::mutex> held(s.lock);
        KeepSound(sound);
        KeepPicture(std::move(picture));
    }
    Logf("Video: %s opened (%d x %d, %d ms a picture, %s)", name, s.decoder.SourceWidth(), s.decoder.SourceHeight(),
         s.decoder.FrameMs(), s.decoder.HasSound() ? "with sound" : "silent");
    s.opened = true;
    return 1;
}

void CIN_Play() {
    if (!s.ready || !s.opened || s.playing) return;
    s.opened = false;
    s.sound_open = s.decoder.HasSound() && s.hooks.OpenSound(kCinemaSoundRate);
    s.start = s.clock();
    {
        std::lock_guard<std::mutex> held(s.lock);
        s.stop = false;
        s.paused = false;
        s.paused_for = 0;
        // The first picture is due at once: its event is posted here, so that it is the same one
        // event whether the thread or the first frame comes first.
        if (!s.pictures.empty() && s.pictures.front().start_ms <= 0) s.frame_event_waiting = PostEvent(kCinemaFrameEvent);
    }
    s.playing = true;
    s.thread = std::thread(DecodeLoop);
}

void CIN_Stop() {
    if (s.thread.joinable()) {
        {
            std::lock_guard<std::mutex> held(s.lock);
            s.stop = true;
        }
        s.wake.notify_all();
        s.thread.join();
    }
    if (s.playing) {
        LogFailure();
        if (s.stats.ended)
            Logf("Video: %s played to its end (%lld pictures shown)", s.path.c_str(), (long long)s.stats.pictures_shown);
        else
            Logf("Video: %s stopped at %lld ms (%lld pictures shown)", s.path.c_str(), (long long)ElapsedMs(),
                 (long long)s.stats.pictures_shown);
    }
    if (s.sound_open) s.hooks.CloseSound();
    s.sound_open = false;
    s.playing = false;
    s.opened = false;
    s.paused = false;
    ResetShared();
    DropOwnEvents();
}

void CIN_Pause(int paused) {
    if (!s.playing) return;
    {
        std::lock_guard<std::mutex> held(s.lock);
        if (paused && !s.paused) {
            s.pause_began = s.clock();
            s.paused = true;
        } else if (!paused && s.paused) {
            s.paused_for += s.clock() - s.pause_began;
            s.paused = false;
        }
    }
    s.wake.notify_all();
}

void CIN_DeInit() {
    CIN_Stop();
    s.decoder.Close();
    if (s.texture) glDeleteTextures(1, &s.texture);
    s.texture = 0;
    s.texture_filled = false;
    s.ready = false;
}

int CIN_UpdateFrame(CIN_FRAME* frame) {
    if (!frame || !s.playing) return 0;
    CinemaPicture due;
    bool have = false;
    {
        std::lock_guard<std::mutex> held(s.lock);
        s.frame_event_waiting = false;
        const int64_t now = ElapsedMs();
        while (s.pictures.size() >= 2 && s.pictures[1].start_ms <= now) {
            s.spare.push_back(std::move(s.pictures.front()));
            s.pictures.pop_front();
        }
        if (!s.pictures.empty() && s.pictures.front().start_ms <= now) {
            due = std::move(s.pictures.front());
            s.pictures.pop_front();
            have = true;
        }
    }
    s.wake.notify_all();
    if (have) {
        UploadPicture(due);
        std::lock_guard<std::mutex> held(s.lock);
        ++s.stats.pictures_shown;
        s.spare.push_back(std::move(due));
    }
    if (s.sound_open && !s.paused) FeedSound();
    LogFailure();
    if (!s.texture_filled) return 0;
    frame->texture = s.texture;
    frame->width = kCinemaWidth;
    frame->height = kCinemaHeight;
    frame->texture_width = frame->texture_height = kTextureSide;
    return 1;
}

void CIN_SetClock(CinemaClock clock) {
    s.clock = clock ? clock : SteadyMs;
    s.longest_wait_ms = clock ? kLongestWaitSetClockMs : kLongestWaitMs;
}

void CIN_GetStats(CIN_STATS* stats) {
    if (!stats) return;
    std::lock_guard<std::mutex> held(s.lock);
    *stats = s.stats;
    stats->held_bytes = HeldBytes();
}
