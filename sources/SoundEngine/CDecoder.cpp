/*
 * Opens a PCM WAV file, walks its chunks to the sample data and hands those bytes out on request,
 * once or looping. The constructor does all the parsing and ends by seeking to the first sample;
 * GetData then reads from wherever the file stands. The file pointer and position_, which counts
 * bytes from the start of the data, therefore have to move together, and DataSeek changes both.
 */
#include "SoundEngine/CDecoder.h"

#include <algorithm>
#include <cstring>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"

namespace {
constexpr uint32_t kMono8 = 0x1100, kMono16 = 0x1101, kStereo8 = 0x1102, kStereo16 = 0x1103;
constexpr uint16_t kTagPcm = 1, kTagExtensible = 0xFFFE;
}  // namespace

// Zeroing the length is what disables the decoder: GetData returns 0 once position_ reaches
// data_size_. The file stays open until the destructor closes it.
void CDecoder::Refuse(const char* file, const char* why) {
    LogFailure("WAV %s: %s", file ? file : "(null)", why);
    data_size_ = 0;
    data_offset_ = 0;
    position_ = 0;
}

CDecoder::CDecoder(const char* file) {
    file_ = file ? InternalFOpen(file, 1, "rb") : nullptr;
    if (!file_) {
        LogFailure("WAV %s: cannot open", file ? file : "(null)");
        return;
    }
    const long file_size = FileSize(file_);
    uint8_t header[12];
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fread(header, 1, 12, file_) != 12)
        { Refuse(file, "shorter than its header"); return; }
    // The walk ends at a chunk whose header reaches the RIFF size + 12: what follows the form is
    // not part of the sound.
    const int64_t riff_end = int64_t(ByteReader(header + 4, 4).u32le()) + 12;
    bool have_format = false;
    long at = 12;
    for (;;) {
        uint8_t chunk[8];
        if (std::fseek(file_, at, SEEK_SET) != 0 || std::fread(chunk, 1, 8, file_) != 8) break;
        ByteReader r(chunk, 8);
        char id[5] = {};
        r.bytes(id, 4);
        const uint32_t size = r.u32le();
        const long body = at + 8;
        if (body >= riff_end) break;
        const long left = file_size - body;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            uint8_t f[16];
            if (size < 16 || left < 16 || std::fread(f, 1, 16, file_) != 16)
                { Refuse(file, "format chunk too short"); return; }
            ByteReader fr(f, 16);
            const uint16_t tag = fr.u16le();
            const uint16_t channels = fr.u16le();
            const uint32_t rate = fr.u32le();
            // Byte rate and block align are read only to step over them. The frame size is
            // computed from the other fields: 16-bit stereo gives 2 * 16 / 8 = 4 bytes.
            fr.u32le();
            fr.u16le();
            const uint16_t bits = fr.u16le();
            if (tag != kTagPcm && tag != kTagExtensible) { Refuse(file, "not PCM"); return; }
            if (channels != 1 && channels != 2) { Refuse(file, "channels other than 1 or 2"); return; }
            if (bits != 8 && bits != 16) { Refuse(file, "bits other than 8 or 16"); return; }
            if (rate == 0) { Refuse(file, "sample rate 0"); return; }
            sample_rate_ = rate;
            frame_size_ = uint32_t(channels) * bits / 8;
            format_ = channels == 1 ? (bits == 8 ? kMono8 : kMono16) : (bits == 8 ? kStereo8 : kStereo16);
            have_format = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (!have_format) { Refuse(file, "no format chunk before the data"); return; }
            uint32_t usable = size;
            // A data chunk that claims more than the file holds is clipped, not refused: 1000
            // bytes declared with 600 left plays 600.
            if (left < 0 || uint64_t(size) > uint64_t(left)) {
                usable = left < 0 ? 0 : uint32_t(left);
                LogFailure("WAV %s: data chunk of %u bytes holds only %u", file, size, usable);
            }
            data_size_ = usable;
            data_offset_ = uint32_t(body);
            break;
        } else if (std::memcmp(id, "fact", 4) != 0 && std::memcmp(id, "bext", 4) != 0 &&
                   std::memcmp(id, "minf", 4) != 0 && std::memcmp(id, "elm1", 4) != 0) {
            LogFailure("WAV %s: chunk \"%s\" before the data ends the file", file, id);
            break;
        }
        // The body, then the pad byte that follows an odd size.
        at = body + long(size) + long(size & 1);
        if (at >= file_size) break;
    }
    if (data_size_ == 0 && !have_format) { Refuse(file, "no format chunk"); return; }
    // The walk leaves the file just past the last chunk header it read, so reading needs this seek
    // first.
    DataSeek(0, 0);
}

CDecoder::~CDecoder() {
    if (file_) std::fclose(file_);
}

// Returns the bytes copied, which may be fewer than asked. With 10 bytes of data, position 8 and a
// looping request for 6, it copies 2, rewinds, copies 4 and ends at position 4.
unsigned int CDecoder::GetData(void* buffer, unsigned int bytes, bool loop) {
    if (!file_ || !buffer || position_ >= data_size_) return 0;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    unsigned int copied = 0;
    while (copied < bytes) {
        const uint32_t want = std::min<uint32_t>(bytes - copied, data_size_ - position_);
        const size_t got = std::fread(out + copied, 1, want, file_);
        copied += unsigned(got);
        position_ += uint32_t(got);
        // A file that ends early gives no more; the read ends instead of spinning.
        if (got < want) {
            // The shortened length also applies to later calls, so a loop wraps where the file
            // really ended.
            data_size_ = position_;
            break;
        }
        if (!loop) break;
        // Rewinding as soon as the end is reached, even when the request is already filled, keeps
        // the next looping call from returning 0 at the entry check.
        if (position_ >= data_size_) {
            if (DataSeek(0, 0) != 0) break;
        }
    }
    return copied;
}

int CDecoder::DataSeek(unsigned int offset, int whence) {
    if (!file_) return -1;
    int result = -1;
    switch (whence) {
        case 0:
            result = std::fseek(file_, long(data_offset_) + long(offset), SEEK_SET);
            position_ = offset;
            break;
        case 1:
            // The offset is reinterpreted as signed to allow backward moves; the unsigned addition
            // wraps to match, so 0xFFFFFFFC at position 100 gives 96.
            result = std::fseek(file_, long(int(offset)), SEEK_CUR);
            position_ += offset;
            break;
        case 2:
            result = std::fseek(file_, long(int(offset)), SEEK_END);
            position_ = data_size_ + offset;
            break;
        default: break;
    }
    return result;
}
