// The video file reader under the video library: opens a video file with FFmpeg's libraries,
// decodes its pictures one at a time, each scaled (aspect kept, black borders) into the landscape
// screen of kCinemaWidth x kCinemaHeight RGBA, and its sound on the way, resampled to the mixer's
// format (22050 Hz, mono, signed 16-bit). Synchronous and single-threaded: the video library runs
// one on its decoding thread; the benchmark drives one directly.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
struct SwrContext;

inline constexpr int kCinemaWidth = 480;        // the landscape screen the pictures are fitted into
inline constexpr int kCinemaHeight = 320;
inline constexpr int kCinemaSoundRate = 22050;  // Hz of the sound handed out
// Larger pictures are refused as unsupported: no video the game plays needs more.
inline constexpr int kCinemaMaxSourceSide = 4096;

struct CinemaPicture {
    std::vector<uint8_t> rgba;   // kCinemaWidth x kCinemaHeight x 4 bytes, top row first
    int64_t start_ms = 0;        // when it is due, from the start of the video
};

class CinemaDecoder {
public:
    CinemaDecoder();
    ~CinemaDecoder();
    CinemaDecoder(const CinemaDecoder&) = delete;
    CinemaDecoder& operator=(const CinemaDecoder&) = delete;

    // Opens the file at `path` (a real path) and its first video stream's decoder, and the first
    // sound stream's when there is one (a sound stream that cannot be decoded is left out). False,
    // with nothing open and `why` saying it in a few words, for a missing or unreadable file, a
    // file FFmpeg cannot read, no video stream, an unknown codec or a picture larger than
    // kCinemaMaxSourceSide. Closes what was open first.
    bool Open(const char* path, std::string* why);
    void Close();
    bool IsOpen() const { return format_ != nullptr; }

    enum class Step { kPicture, kEnd, kFailed };
    // Decodes on to the next picture: kPicture with `picture` filled; kEnd when the file has no
    // more (a file cut short ends where its data end); kFailed when no picture at all could be
    // decoded from the first 256 packets of video (`why` says so). The sound decoded on the way is
    // appended to `sound` (may be null: the sound is then dropped).
    Step Next(CinemaPicture* picture, std::vector<int16_t>* sound, std::string* why);

    bool HasSound() const { return sound_ != nullptr; }
    // Length of one picture in ms, from the stream's frame rate (40 when it gives none); 1 to 1000.
    int FrameMs() const { return frame_ms_; }
    // The container's stated length in ms; 0 when unknown.
    int64_t DurationMs() const { return duration_ms_; }
    int SourceWidth() const { return source_w_; }
    int SourceHeight() const { return source_h_; }
    // Samples of sound handed out since Open, silence put in for gaps included.
    int64_t SoundSamples() const { return sound_samples_; }

private:
    bool OpenSound(std::string* why);
    bool ConvertPicture(const AVFrame* frame, CinemaPicture* picture);
    void TakeSound(std::vector<int16_t>* sound);
    void ResampleFrame(const AVFrame* frame, std::vector<int16_t>* sound);
    void FlushResampler(std::vector<int16_t>* sound);
    void Append(std::vector<int16_t>* sound, const int16_t* samples, int count);

    AVFormatContext* format_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* sound_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    SwrContext* resampler_ = nullptr;
    int video_index_ = -1;
    int sound_index_ = -1;
    double video_time_base_ = 0;     // seconds per unit of the video stream's timestamps
    double sound_time_base_ = 0;
    int64_t video_start_ = 0;        // the stream's first timestamp (0 when unknown)
    int64_t sound_start_ = 0;
    int frame_ms_ = 40;
    int64_t duration_ms_ = 0;
    int source_w_ = 0, source_h_ = 0;
    // The resampler's input format, to notice a change mid-stream.
    int resampler_rate_ = 0, resampler_format_ = -1, resampler_channels_ = 0;
    int64_t sound_samples_ = 0;
    int64_t last_start_ms_ = -1;
    bool input_done_ = false;        // every packet read (or the file ended early)
    bool video_done_ = false;        // the video decoder has given its last picture
    int pictures_ = 0;               // pictures handed out since Open
    int video_packets_ = 0;          // video packets read since Open
    std::vector<int16_t> convert_;   // resampler output before it is appended
};
