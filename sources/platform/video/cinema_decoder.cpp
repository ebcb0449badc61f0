/*
 * Opens a video file with FFmpeg and turns it into screen-sized RGBA pictures and mono 16-bit
 * sound, both timed from one origin in milliseconds. Open chooses the streams and starts their
 * decoders; the caller then repeats Next, which reads packets until a picture is ready and appends
 * the sound met on the way. Picture times come from stamps, while sound is placed by counting
 * samples, with silence added where its stamps jump ahead. Both paths reuse one frame and one
 * packet without a lock, so calls must not overlap. Close returns the decoder to its unopened
 * state, also when Open fails.
 */
#include "platform/video/cinema_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// A damaged file may decode nothing for a long time: this many video packets without a picture
// and it is given up.
constexpr int kPacketsWithoutPicture = 256;
// Sound timestamps further ahead than this are a gap filled with silence; gaps are filled up to
// kLongestGapMs, so that a damaged timestamp cannot ask for hours of silence.
constexpr int64_t kGapSamples = kCinemaSoundRate / 10;
constexpr int64_t kLongestGapMs = 10000;

// Converts a stamp in stream ticks to milliseconds after `start`, rounded to the nearest. With a
// time base of 1/90000, a stamp 3003 ticks after the start is 33.37 ms and gives 33. A stamp
// before the start gives a negative result, which the callers have to allow for.
int64_t MsFrom(int64_t stamp, int64_t start, double time_base) {
    return int64_t(std::llround(double(stamp - start) * time_base * 1000.0));
}

std::string ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}
}  // namespace

CinemaDecoder::CinemaDecoder() = default;
CinemaDecoder::~CinemaDecoder() { Close(); }

// Works on a decoder that is unopened, half opened or already closed, since the FFmpeg calls used
// here accept null. Open relies on that for its failure path, and on the resets below for a fresh
// start with the next file.
void CinemaDecoder::Close() {
    avcodec_free_context(&video_);
    avcodec_free_context(&sound_);
    avformat_close_input(&format_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    sws_freeContext(scaler_);
    // sws_freeContext takes the pointer by value and cannot clear it, unlike the calls around it;
    // left as it was, ConvertPicture would hand a freed scaler to sws_getCachedContext.
    scaler_ = nullptr;
    swr_free(&resampler_);
    video_index_ = sound_index_ = -1;
    video_time_base_ = sound_time_base_ = 0;
    video_start_ = sound_start_ = 0;
    frame_ms_ = 40;
    duration_ms_ = 0;
    source_w_ = source_h_ = 0;
    resampler_rate_ = resampler_channels_ = 0;
    resampler_format_ = -1;
    sound_samples_ = 0;
    last_start_ms_ = -1;
    input_done_ = video_done_ = false;
    pictures_ = video_packets_ = 0;
    convert_.clear();
}

bool CinemaDecoder::Open(const char* path, std::string* why) {
    Close();
    // A failure at any step goes through here, so a failed Open leaves the decoder closed and a
    // later Next returns kEnd.
    auto fail = [&](const std::string& text) {
        if (why) *why = text;
        Close();
        return false;
    };
    if (!path || !*path) return fail("no file name");
    av_log_set_level(AV_LOG_QUIET);   // failures are reported through `why`, once
    int code = avformat_open_input(&format_, path, nullptr, nullptr);
    if (code < 0) return fail("cannot be opened (" + ErrorText(code) + ")");
    code = avformat_find_stream_info(format_, nullptr);
    if (code < 0) return fail("no readable streams (" + ErrorText(code) + ")");

    const AVCodec* video_codec = nullptr;
    video_index_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &video_codec, 0);
    if (video_index_ < 0 || !video_codec) return fail("no video stream that can be decoded");
    AVStream* stream = format_->streams[video_index_];
    const AVCodecParameters* par = stream->codecpar;
    if (par->width <= 0 || par->height <= 0 || par->width > kCinemaMaxSourceSide || par->height > kCinemaMaxSourceSide)
        return fail("unsupported picture size " + std::to_string(par->width) + " x " + std::to_string(par->height));
    video_ = avcodec_alloc_context3(video_codec);
    if (!video_ || avcodec_parameters_to_context(video_, par) < 0) return fail("out of memory");
    video_->thread_count = 1;   // the video library's own thread is the decoding thread
    code = avcodec_open2(video_, video_codec, nullptr);
    if (code < 0) return fail("its video decoder does not start (" + ErrorText(code) + ")");
    source_w_ = par->width;
    source_h_ = par->height;

    // One origin for both streams: the container's start, else each stream's own.
    const int64_t origin_us = format_->start_time != AV_NOPTS_VALUE ? format_->start_time : 0;
    video_time_base_ = av_q2d(stream->time_base);
    // The container's start is in microseconds and is turned into this stream's ticks, so that
    // MsFrom can subtract it from raw stamps: 1400000 us at a time base of 1/90000 is tick 126000.
    // Without a container start the origin is tick 0.
    video_start_ = int64_t(std::llround(double(origin_us) / 1e6 / (video_time_base_ > 0 ? video_time_base_ : 1)));
    AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    // Used as the length of a picture where stamps are missing: 25 pictures a second give 40 ms,
    // 30000/1001 give 33. The 40 ms set by Close stays when the file states no usable rate.
    if (rate.num > 0 && rate.den > 0) frame_ms_ = std::clamp(int(std::lround(1000.0 / av_q2d(rate))), 1, 1000);
    if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0) duration_ms_ = format_->duration / 1000;

    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!frame_ || !packet_) return fail("out of memory");
    std::string sound_why;
    // A sound failure does not fail the video. Freeing the context also sets `sound_` to null,
    // which is what the code below and TakeSound test; it may be half set up when OpenSound
    // returns false.
    if (!OpenSound(&sound_why)) avcodec_free_context(&sound_);   // the video plays silent
    if (sound_) {
        sound_time_base_ = av_q2d(format_->streams[sound_index_]->time_base);
        sound_start_ = int64_t(std::llround(double(origin_us) / 1e6 / (sound_time_base_ > 0 ? sound_time_base_ : 1)));
    } else {
        // No packet has stream index -1, so Next cannot send one to the missing sound decoder.
        sound_index_ = -1;
    }
    // Packets of other streams are not read at all.
    for (unsigned i = 0; i < format_->nb_streams; ++i)
        if (int(i) != video_index_ && int(i) != sound_index_) format_->streams[i]->discard = AVDISCARD_ALL;
    return true;
}

// Passing the video stream as the related one makes FFmpeg prefer sound that belongs with it. On
// false, `sound_` may still be allocated; the caller frees it.
bool CinemaDecoder::OpenSound(std::string* why) {
    const AVCodec* codec = nullptr;
    sound_index_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, video_index_, &codec, 0);
    if (sound_index_ < 0 || !codec) return false;
    const AVCodecParameters* par = format_->streams[sound_index_]->codecpar;
    if (par->sample_rate <= 0 || par->sample_rate > 384000 || par->ch_layout.nb_channels <= 0 ||
        par->ch_layout.nb_channels > 64) {
        *why = "unsupported sound format";
        return false;
    }
    sound_ = avcodec_alloc_context3(codec);
    if (!sound_ || avcodec_parameters_to_context(sound_, par) < 0) return false;
    sound_->thread_count = 1;
    if (avcodec_open2(sound_, codec, nullptr) < 0) {
        *why = "sound decoder does not start";
        return false;
    }
    return true;
}

bool CinemaDecoder::ConvertPicture(const AVFrame* frame, CinemaPicture* picture) {
    // The size is checked again for each frame, because a stream can change its size after Open
    // looked at it.
    if (frame->width <= 0 || frame->height <= 0 || frame->width > kCinemaMaxSourceSide ||
        frame->height > kCinemaMaxSourceSide)
        return false;
    // Fit into the screen with the picture's shape (its sample aspect ratio included).
    double aspect = double(frame->width) / double(frame->height);
    if (frame->sample_aspect_ratio.num > 0 && frame->sample_aspect_ratio.den > 0)
        aspect *= av_q2d(frame->sample_aspect_ratio);
    int w = kCinemaWidth, h = kCinemaHeight;
    // A picture wider than the screen's shape keeps the full width, any other the full height; the
    // other side is rounded down to an even number. On the 480 x 320 screen, 640 x 360 becomes 480
    // x 270 with 25 rows free above, and 640 x 480 becomes 426 x 320 with 27 columns free on the
    // left.
    if (aspect > double(kCinemaWidth) / kCinemaHeight)
        h = std::clamp(int(std::lround(kCinemaWidth / aspect)) & ~1, 2, kCinemaHeight);
    else
        w = std::clamp(int(std::lround(kCinemaHeight * aspect)) & ~1, 2, kCinemaWidth);
    // Keeps the present scaler while sizes and format stay the same, and replaces it when one of
    // them changes.
    scaler_ = sws_getCachedContext(scaler_, frame->width, frame->height, AVPixelFormat(frame->format), w, h,
                                   AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_) return false;
    // The buffer may be a reused one, so it is cleared in full: the bars beside the picture would
    // otherwise show an older picture. The loop after it makes them opaque black.
    picture->rgba.assign(size_t(kCinemaWidth) * kCinemaHeight * 4, 0);
    for (size_t i = 3; i < picture->rgba.size(); i += 4) picture->rgba[i] = 255;
    const int x0 = (kCinemaWidth - w) / 2, y0 = (kCinemaHeight - h) / 2;
    // Output starts at the corner of the centred box but steps by whole screen rows, so each
    // scaled row lands inside the box.
    uint8_t* planes[4] = {picture->rgba.data() + (size_t(y0) * kCinemaWidth + size_t(x0)) * 4, nullptr, nullptr, nullptr};
    const int strides[4] = {kCinemaWidth * 4, 0, 0, 0};
    return sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, planes, strides) > 0;
}

// Null `samples` means silence. The count advances even when `sound` is null, because
// `sound_samples_` is the position on the sound's timeline that ResampleFrame compares stamps
// with.
void CinemaDecoder::Append(std::vector<int16_t>* sound, const int16_t* samples, int count) {
    if (count <= 0) return;
    if (sound) {
        if (samples)
            sound->insert(sound->end(), samples, samples + count);
        else
            sound->insert(sound->end(), size_t(count), int16_t(0));
    }
    sound_samples_ += count;
}

void CinemaDecoder::ResampleFrame(const AVFrame* frame, std::vector<int16_t>* sound) {
    const int channels = frame->ch_layout.nb_channels;
    if (frame->nb_samples <= 0 || channels <= 0 || frame->sample_rate <= 0) return;
    if (!resampler_ || frame->sample_rate != resampler_rate_ || frame->format != resampler_format_ ||
        channels != resampler_channels_) {
        // The old resampler still holds the tail of the earlier format; it has to come out before
        // the new one is made, or that sound is lost.
        FlushResampler(sound);
        swr_free(&resampler_);
        AVChannelLayout in_layout{};
        if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&in_layout, channels);
        else if (av_channel_layout_copy(&in_layout, &frame->ch_layout) < 0)
            return;
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        const int code = swr_alloc_set_opts2(&resampler_, &mono, AV_SAMPLE_FMT_S16, kCinemaSoundRate, &in_layout,
                                             AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in_layout);
        if (code < 0 || swr_init(resampler_) < 0) {
            // With no resampler left, the next frame tries to make one again.
            swr_free(&resampler_);
            return;
        }
        resampler_rate_ = frame->sample_rate;
        resampler_format_ = frame->format;
        resampler_channels_ = channels;
    }
    // A gap before this block of sound (or a late first block) becomes silence.
    if (frame->pts != AV_NOPTS_VALUE && sound_time_base_ > 0) {
        const int64_t at_ms = MsFrom(frame->pts, sound_start_, sound_time_base_);
        // The sample position where this block should begin, at most 10 s beyond the sound made so
        // far. At 22050 Hz, with 22050 samples made, none pending and a stamp of 2000 ms, it is
        // 44100, so 22050 samples of silence are added. Gaps up to 2205 samples (100 ms) are left
        // alone, which keeps stamp jitter from adding silence, and a stamp that lies behind adds
        // nothing.
        const int64_t wanted = std::min(at_ms, sound_samples_ * 1000 / kCinemaSoundRate + kLongestGapMs) *
                               kCinemaSoundRate / 1000;
        const int64_t pending = swr_get_delay(resampler_, kCinemaSoundRate);
        if (wanted > sound_samples_ + pending + kGapSamples) Append(sound, nullptr, int(wanted - sound_samples_ - pending));
    }
    // An upper bound that includes what the resampler holds back; the count really written is
    // `got`. The output is mono, so samples and array elements are the same number.
    const int room = swr_get_out_samples(resampler_, frame->nb_samples);
    if (room <= 0) return;
    convert_.resize(size_t(room));
    uint8_t* out = reinterpret_cast<uint8_t*>(convert_.data());
    const int got = swr_convert(resampler_, &out, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (got > 0) Append(sound, convert_.data(), got);
}

// Null input makes swr_convert give out the samples it was holding back for its filter.
void CinemaDecoder::FlushResampler(std::vector<int16_t>* sound) {
    if (!resampler_) return;
    const int room = swr_get_out_samples(resampler_, 0);
    if (room <= 0) return;
    convert_.resize(size_t(room));
    uint8_t* out = reinterpret_cast<uint8_t*>(convert_.data());
    const int got = swr_convert(resampler_, &out, room, nullptr, 0);
    if (got > 0) Append(sound, convert_.data(), got);
}

// Empties the sound decoder after each packet, so it has room for the next one. It uses the same
// `frame_` as Next, which has released its picture by the time it calls this.
void CinemaDecoder::TakeSound(std::vector<int16_t>* sound) {
    while (sound_ && avcodec_receive_frame(sound_, frame_) == 0) {
        ResampleFrame(frame_, sound);
        av_frame_unref(frame_);
    }
}

// Returns one picture per call and appends to `sound` without clearing it, so sound can also come
// with kEnd or kFailed. With a null `picture` the frame is still counted and timed but not
// converted.
CinemaDecoder::Step CinemaDecoder::Next(CinemaPicture* picture, std::vector<int16_t>* sound, std::string* why) {
    if (!format_) return Step::kEnd;
    for (;;) {
        // The video decoder is asked first, since one packet can yield several pictures or none.
        // When it wants more input, control falls through to reading a packet; an error before the
        // input's end does the same, so decoding goes on after damage.
        if (!video_done_) {
            const int code = avcodec_receive_frame(video_, frame_);
            if (code == 0) {
                const int64_t stamp = frame_->best_effort_timestamp;
                int64_t start = stamp != AV_NOPTS_VALUE ? MsFrom(stamp, video_start_, video_time_base_)
                                                        : last_start_ms_ + frame_ms_;
                // Pictures never go back in time: a damaged stamp shows the picture at once.
                if (start < last_start_ms_) start = last_start_ms_;
                // `last_start_ms_` begins at -1, so a first picture stamped before the origin is
                // moved to 0 here. Later, after a picture at 40, a stamp of 10 is shown at 40.
                if (start < 0) start = 0;
                const bool converted = picture ? ConvertPicture(frame_, picture) : true;
                av_frame_unref(frame_);
                if (converted) {
                    if (picture) picture->start_ms = start;
                    last_start_ms_ = start;
                    ++pictures_;
                    return Step::kPicture;
                }
                continue;
            }
            // After the end of the input the decoder has nothing more to wait for.
            if (code == AVERROR_EOF || (input_done_ && code == AVERROR(EAGAIN)) || (code < 0 && code != AVERROR(EAGAIN)))
                video_done_ = input_done_ || code == AVERROR_EOF;
        }
        // The order matters: the decoder's last frames go through the resampler before its tail is
        // taken. Calling Next again after this returns kEnd with no more sound.
        if (input_done_ && video_done_) {
            TakeSound(sound);
            FlushResampler(sound);
            swr_free(&resampler_);
            return Step::kEnd;
        }
        if (input_done_) continue;
        // Applies only until the first picture, so that opening a damaged file does not read all
        // of it.
        if (pictures_ == 0 && video_packets_ >= kPacketsWithoutPicture) {
            if (why) *why = "no picture decodes";
            return Step::kFailed;
        }
        const int read = av_read_frame(format_, packet_);
        // A read error ends the input just as the end of the file does. The null packets tell both
        // decoders to give out what they hold back; the loop then collects the remaining pictures
        // one per call.
        if (read < 0) {
            input_done_ = true;
            avcodec_send_packet(video_, nullptr);
            if (sound_) {
                avcodec_send_packet(sound_, nullptr);
                TakeSound(sound);
            }
            continue;
        }
        if (packet_->stream_index == video_index_) {
            ++video_packets_;
            avcodec_send_packet(video_, packet_);   // a damaged packet is skipped
        } else if (packet_->stream_index == sound_index_) {
            avcodec_send_packet(sound_, packet_);   // likewise
            TakeSound(sound);
        }
        // The packet is reused for each read, so its data is released here whichever stream it
        // came from.
        av_packet_unref(packet_);
    }
}
