// The legacy PVR image file (version-2 header of 52 bytes, then every mip level, largest first):
// the table of pixel types and a parser that checks a whole file's bytes and lays out its levels
// before anything reaches GL. Pure: no GL, no file access; the PVR loader (pvr_texture.cpp) and
// the tests use it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr uint32_t kPvrLegacyHeaderBytes = 52;
inline constexpr uint32_t kPvrLegacyMagic = 0x21525650;   // "PVR!" read as a little-endian word
inline constexpr uint32_t kPvrFlagAlpha = 0x8000;         // chooses the RGBA form of PVRTC
// Largest accepted side in pixels: no texture of the game is larger, and anything beyond is a
// damaged header rather than a picture.
inline constexpr uint32_t kPvrMaxSide = 4096;
// Most levels below the top level a file may name (a chain of a 2^31-pixel side).
inline constexpr uint32_t kPvrMaxMipCount = 31;

// How a pixel type's levels are uploaded.
enum class PvrUpload {
    kRgba5551,          // GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1
    kRgba4444,          // GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4
    kRgba8888,          // GL_RGBA, GL_UNSIGNED_BYTE
    kRgb565,            // GL_RGB, GL_UNSIGNED_SHORT_5_6_5
    kRgb888,            // GL_RGB, GL_UNSIGNED_BYTE
    kLuminance,         // GL_LUMINANCE, GL_UNSIGNED_BYTE
    kLuminanceAlpha,    // GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE
    kPvrtc2,            // PVRTC 2 bits per pixel, compressed
    kPvrtc4,            // PVRTC 4 bits per pixel, compressed
};

// One row of the pixel-type table. A level of w x h pixels holds
// bits x block_w x block_h x max(w / block_w, least_blocks) x max(h / block_h, least_blocks) / 8 bytes.
struct PvrPixelType {
    uint32_t type;        // bits 0 to 7 of the flags word
    uint32_t bits;        // bits per pixel of the type (the sizes come from here, not the header)
    uint32_t block_w, block_h, least_blocks;
    PvrUpload upload;
};

// The table row of `type`, or null for a type outside the table.
const PvrPixelType* FindPvrPixelType(uint32_t type);

struct PvrLevel {
    uint32_t width = 0, height = 0;   // pixels, each halved per level and at least 1
    size_t offset = 0;                // from the start of the file
    size_t bytes = 0;
};

// A checked file: header fields and the levels' places in the file bytes.
struct PvrImage {
    uint32_t width = 0, height = 0;
    uint32_t mip_count = 0;           // levels below the top level
    uint32_t flags = 0;
    uint32_t header_bits_per_pixel = 0;   // as stored; reported, never used for sizes
    const PvrPixelType* type = nullptr;
    bool alpha = false;               // the alpha flag 0x8000
    bool complete_chain = false;      // the levels go down to 1 x 1
    std::vector<PvrLevel> levels;     // mip_count + 1 entries
};

// The longest file the format can describe: the header, then a chain of kPvrMaxMipCount levels
// below a kPvrMaxSide square of the widest pixel type (32 bits). Anything longer is not a PVR file.
inline constexpr uint64_t PvrLongestFileBytes() {
    uint64_t bytes = kPvrLegacyHeaderBytes;
    uint64_t side = kPvrMaxSide;
    for (uint32_t level = 0; level <= kPvrMaxMipCount; ++level) {
        bytes += side * side * 4;
        side = side > 1 ? side / 2 : 1;
    }
    return bytes;
}
inline constexpr uint64_t kPvrMaxFileBytes = PvrLongestFileBytes();

// Checks the 52-byte header at the start of `header` (the rest of the file need not be there)
// and fills `out` with its fields and the levels' places; `file_bytes` gets the length the levels
// need from the start of the file. False, with one log line naming `name`, for every fault of
// ParsePvrImage below except the levels' fit in the file. `out` is untouched on failure.
bool ParsePvrHeader(std::span<const uint8_t> header, const char* name, PvrImage& out, uint64_t& file_bytes);

// Checks `file` (the whole PVR file) and fills `out`. False, with one log line naming `name`
// and the fault, when the file is shorter than the header, the header size word is not 52, the
// magic is not "PVR!", the type is outside the table, a side is 0 or above kPvrMaxSide, a PVRTC
// side is not a power of two, the mip count is above kPvrMaxMipCount, or the levels do not fit
// in the file's length. `out` is untouched on failure.
bool ParsePvrImage(std::span<const uint8_t> file, const char* name, PvrImage& out);
