/*
 * Turns the raw bytes of a legacy PVR file into a PvrImage whose levels are offsets into those
 * same bytes, so no pixels are copied. ParsePvrHeader reads the fixed fields, rejects bad values
 * and computes each level's place from the type table alone. ParsePvrImage runs it first and then
 * holds the computed levels against the real length. Both fill a local image and move it out as
 * the last step, which is what keeps the caller's `out` unchanged on failure.
 */
#include "Engine/images_support/pvr_format.h"

#include <algorithm>

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/log.h"

namespace {
// Uncompressed rows use 1 x 1 blocks, which reduces the size formula to w x h x bits / 8. Both
// PVRTC rows describe 64-bit blocks (2 x 8 x 4 and 4 x 4 x 4).
constexpr PvrPixelType kPixelTypes[] = {
    {0x01, 16, 1, 1, 1, PvrUpload::kRgba5551},
    {0x10, 16, 1, 1, 1, PvrUpload::kRgba4444},
    {0x11, 16, 1, 1, 1, PvrUpload::kRgba5551},
    {0x12, 32, 1, 1, 1, PvrUpload::kRgba8888},
    {0x13, 16, 1, 1, 1, PvrUpload::kRgb565},
    {0x15, 24, 1, 1, 1, PvrUpload::kRgb888},
    {0x16, 8, 1, 1, 1, PvrUpload::kLuminance},
    {0x17, 16, 1, 1, 1, PvrUpload::kLuminanceAlpha},
    {0x18, 2, 8, 4, 2, PvrUpload::kPvrtc2},
    {0x19, 4, 4, 4, 2, PvrUpload::kPvrtc4},
};

bool IsPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

uint32_t Log2Floor(uint32_t v) {
    uint32_t n = 0;
    while (v > 1) {
        v >>= 1;
        ++n;
    }
    return n;
}

const char* Named(const char* name) { return name ? name : "(memory)"; }
}  // namespace

// The row lives in a static table, so the pointer kept in PvrImage::type never dangles.
const PvrPixelType* FindPvrPixelType(uint32_t type) {
    for (const PvrPixelType& row : kPixelTypes)
        if (row.type == type) return &row;
    return nullptr;
}

bool ParsePvrHeader(std::span<const uint8_t> file, const char* name, PvrImage& out, uint64_t& file_bytes) {
    if (file.size() < kPvrLegacyHeaderBytes)
        return LogFailure("PVR %s: %zu bytes, shorter than its header", Named(name), file.size());
    ByteReader r(file);
    const uint32_t header_size = r.u32le();
    PvrImage image;
    image.height = r.u32le();   // Deliberate: the legacy header stores the height before the width.
    image.width = r.u32le();
    image.mip_count = r.u32le();
    image.flags = r.u32le();
    r.skip(4);   // data size: not used
    image.header_bits_per_pixel = r.u32le();
    r.skip(16);  // channel masks: not used
    const uint32_t magic = r.u32le();
    if (header_size != kPvrLegacyHeaderBytes)
        return LogFailure("PVR %s: header size %u, not %u", Named(name), header_size, kPvrLegacyHeaderBytes);
    if (magic != kPvrLegacyMagic) return LogFailure("PVR %s: no \"PVR!\" magic", Named(name));
    image.type = FindPvrPixelType(image.flags & 0xFF);
    if (!image.type) return LogFailure("PVR %s: pixel type 0x%02x not supported", Named(name), image.flags & 0xFF);
    image.alpha = (image.flags & kPvrFlagAlpha) != 0;
    if (image.width == 0 || image.height == 0 || image.width > kPvrMaxSide || image.height > kPvrMaxSide)
        return LogFailure("PVR %s: size %u x %u out of range", Named(name), image.width, image.height);
    const bool compressed = image.type->upload == PvrUpload::kPvrtc2 || image.type->upload == PvrUpload::kPvrtc4;
    if (compressed && (!IsPowerOfTwo(image.width) || !IsPowerOfTwo(image.height)))
        return LogFailure("PVR %s: PVRTC size %u x %u is not a power of two", Named(name), image.width, image.height);
    // Must precede the level loop: with a count of 0xFFFFFFFF, `mip_count + 1` would wrap to 0 and
    // `level <= mip_count` would never turn false.
    if (image.mip_count > kPvrMaxMipCount)
        return LogFailure("PVR %s: mip count %u", Named(name), image.mip_count);

    const PvrPixelType& t = *image.type;
    uint64_t offset = kPvrLegacyHeaderBytes;
    uint32_t w = image.width, h = image.height;
    image.levels.reserve(image.mip_count + 1);
    for (uint32_t level = 0; level <= image.mip_count; ++level) {
        // A 4 x 4 level of 2 bpp PVRTC gives 4 / 8 = 0 across and 4 / 4 = 1 down, both raised to
        // 2, hence 2 x 8 x 4 x 2 x 2 / 8 = 32 bytes.
        const uint64_t across = std::max<uint64_t>(w / t.block_w, t.least_blocks);
        const uint64_t down = std::max<uint64_t>(h / t.block_h, t.least_blocks);
        const uint64_t bytes = uint64_t(t.bits) * t.block_w * t.block_h * across * down / 8;
        image.levels.push_back({w, h, size_t(offset), size_t(bytes)});
        offset += bytes;
        w = std::max<uint32_t>(w / 2, 1);
        h = std::max<uint32_t>(h / 2, 1);
    }
    // A 256 x 64 image needs 8 levels below the top, since the longer side decides.
    image.complete_chain = image.mip_count >= Log2Floor(std::max(image.width, image.height));
    file_bytes = offset;
    out = std::move(image);
    return true;
}

bool ParsePvrImage(std::span<const uint8_t> file, const char* name, PvrImage& out) {
    PvrImage image;
    uint64_t needed = 0;
    if (!ParsePvrHeader(file, name, image, needed)) return false;
    for (size_t level = 0; level < image.levels.size(); ++level) {
        const PvrLevel& l = image.levels[level];
        // The subtraction cannot wrap: level 0 starts at 52, which the header check has covered,
        // and each later offset is the end of a level that already passed here.
        if (l.bytes > file.size() - l.offset)
            return LogFailure("PVR %s: level %zu needs %zu bytes, %zu left of %zu", Named(name), level, l.bytes,
                              file.size() - l.offset, file.size());
    }
    out = std::move(image);
    return true;
}
