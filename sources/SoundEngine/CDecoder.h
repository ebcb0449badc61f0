// The WAV decoder the sound objects and the music player read their files through: it finds the
// format and data chunks of a RIFF WAVE file (PCM, 8 or 16 bit, mono or stereo) and reads the
// sample bytes, optionally looping back to the data start. Game thread only.
//
// A file it cannot use leaves it empty (data size 0, every read returns 0) with one log line:
// missing, no format chunk before the data, a format chunk shorter than 16 bytes, a format tag
// other than PCM, channels other than 1 or 2, bits other than 8 or 16, a rate of 0. A data chunk
// longer than the file holds is cut to the bytes present (logged). Chunks are followed with the
// RIFF pad byte after an odd size; "fact", "bext", "minf" and "elm1" are skipped; any other chunk
// before the data ends the walk (logged), so its file has no data.
#pragma once
#include <cstdint>
#include <cstdio>

class CDecoder {
public:
    explicit CDecoder(const char* file);   // a game path in the install directory
    virtual ~CDecoder();
    CDecoder(const CDecoder&) = delete;
    CDecoder& operator=(const CDecoder&) = delete;

    // Copies up to `bytes` sample bytes into `buffer` and returns the count. Without looping it
    // stops at the end of the data; with looping it wraps to the data start until `bytes` are
    // copied (0 when there is no data). 0 at the end without looping.
    unsigned int GetData(void* buffer, unsigned int bytes, bool loop);
    // Seeks within the data: whence 0 from its start, 1 from the position, 2 from its end. The
    // result of the file seek (0 on success, -1 without a file).
    int DataSeek(unsigned int offset, int whence);

    uint32_t format() const { return format_; }            // 0x1100..0x1103
    uint32_t sample_rate() const { return sample_rate_; }  // Hz, 11025 until a format chunk is read
    uint32_t frame_size() const { return frame_size_; }    // bytes per frame, 0 without a format
    uint32_t data_size() const { return data_size_; }      // bytes of sample data, 0 when unusable
    uint32_t position() const { return position_; }

private:
    void Refuse(const char* file, const char* why);

    FILE* file_ = nullptr;
    uint32_t frame_size_ = 0;
    uint32_t position_ = 0;
    uint32_t data_size_ = 0;
    uint32_t data_offset_ = 0;
    uint32_t sample_rate_ = 11025;
    uint32_t format_ = 0x1100;
};
