// The video library: our stand-in on Linux for the phone's full-screen video player. It plays one
// video file at a time: a decoding thread reads it with FFmpeg's libraries (cinema_decoder.h), keeps
// a few pictures and the resampled sound ahead, and posts SDL user events; the game thread hands
// the current picture to GL as a texture once per drawn frame (CIN_UpdateFrame), since under GL
// there is no video plane for the library to show it on, and with it passes the sound on to the
// sink the game installs (the mixer lives above this layer). The end of a video arrives as SDL
// user event 24; while a video plays an event of type kCinemaFrameEvent arrives for each new
// picture, so that a loop waiting on the event queue draws every picture.
// Calls: game thread only (the GL context current for CIN_UpdateFrame and CIN_DeInit).
#pragma once
#include <cstdint>

inline constexpr int kCinemaEndEvent = 24;     // SDL_USEREVENT: the video has ended
inline constexpr int kCinemaFrameEvent = 25;   // a new picture is due (at most one waits in the queue)

// What the layer needs from above, installed by the game's wiring (the sound layer's). Every slot
// is called on the game thread.
struct CINEMA_HOOKS {
    // Opens the video's sound output: mono signed 16-bit at `rate_hz` (22050). False: the video
    // plays without sound.
    bool (*OpenSound)(int rate_hz);
    // Hands over up to `count` samples of the sound, in order; returns how many were taken (0 to
    // `count`; 0 while the output is full). The rest are offered again at the next frame.
    int (*QueueSound)(const int16_t* samples, int count);
    // Stops the sound at once and drops what is queued. Called only after a successful OpenSound.
    void (*CloseSound)();
    // Writes one line to the program's log.
    void (*Log)(const char* line);
};

// Installs the hooks: reports each empty slot and registers the record (platform/hook_records.h).
// An empty slot does nothing: no sound taken, no log line.
void SetCinemaHooks(const CINEMA_HOOKS& hooks);

// Makes the library ready. Non-zero when ready; 0 when SDL's event queue is not running (the end
// of a video could not be reported). A second call while ready changes nothing.
int CIN_Init();
// Opens the video file at `path` (a real path) and decodes its first picture. Non-zero when the
// video opened; 0 (one log line naming the file and why) when the library is not ready, the file is
// missing, damaged, not a video or of a kind FFmpeg cannot decode. A video already open is stopped
// and closed first.
int CIN_LoadCIN(const char* path);
// Starts the opened video: its clock starts, the sound output opens, the first picture's frame event
// is posted and the decoding thread runs. Nothing without an opened video or when it already plays.
void CIN_Play();
// Stops the video at once: the thread ends, the sound output closes, the pictures and sound not yet
// shown are dropped and their buffers freed, and this library's events still waiting in SDL's queue
// are taken out. The video
// stays opened (CIN_Play does not restart it). Safe at any time.
void CIN_Stop();
// Pauses (non-zero) or resumes (0) the playing video: while paused its clock stands still, no
// events are posted and no sound is passed on; a resumed video goes on where it stood. Used while the
// application has lost the screen, so that the pictures, their sound and the subtitles wait together.
void CIN_Pause(int paused);
// CIN_Stop, then closes the file and deletes the picture texture; the library is no longer ready.
void CIN_DeInit();

// The picture texture as the game draws it: the picture fills `width` x `height` (the landscape
// screen, 480 x 320) from the texture's top-left corner; the texture is `texture_width` x
// `texture_height` (powers of two).
struct CIN_FRAME {
    uint32_t texture = 0;        // GL texture name
    int width = 0, height = 0;
    int texture_width = 0, texture_height = 0;
};
// Once per drawn frame while a video plays: takes the newest due picture into the texture (older
// ones are dropped), passes the waiting sound to the sink, and fills `frame`. 1 when a picture is in
// the texture; 0 before the first one is due, when nothing plays, or for a null `frame`. Leaves the
// GL texture binding as it found it.
int CIN_UpdateFrame(CIN_FRAME* frame);

// Counts since the last CIN_LoadCIN, for tests and the benchmark.
struct CIN_STATS {
    int64_t pictures_decoded = 0;   // pictures the thread decoded
    int64_t pictures_shown = 0;     // pictures taken into the texture
    int64_t samples_decoded = 0;    // samples of sound decoded (22050 Hz)
    int64_t samples_queued = 0;     // samples the sink took
    int64_t samples_dropped = 0;    // samples dropped because the sink did not take them in time
    int64_t end_ms = 0;             // when the video ends on its clock; 0 until the whole file is read
    bool ended = false;             // the end event was posted
    // The clock's reading (CIN_SetClock's milliseconds) at which the decoding thread last found
    // nothing left to do: every picture due by then has had its event, the end too when it was
    // due, and the pictures ahead are decoded. -1 while the thread has not got there.
    int64_t settled_clock_ms = -1;
    // Not a count: the bytes of decoded pictures and sound the library holds at the call (none once
    // a video has stopped).
    int64_t held_bytes = 0;
};
void CIN_GetStats(CIN_STATS* stats);

// The clock the videos play by, in milliseconds from any origin, never going back; read on the
// game thread and the decoding thread. Null (the start state) puts the steady system clock back.
// Tests set their own to step a video's time exactly, waiting for settled_clock_ms to reach each
// reading; the decoding thread looks at a set clock every millisecond. Set it only while no video
// plays.
using CinemaClock = int64_t (*)();
void CIN_SetClock(CinemaClock clock);
