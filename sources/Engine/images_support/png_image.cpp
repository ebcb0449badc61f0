// PNG images through stb_image (its one implementation in the program lives here).
#include <cassert>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"
#include "D3DGlide/gl_calls.h"
#include "Engine/images_support/image_loaders.h"
#include "Engine/images_support/pvr_format.h"

// PNG only, from memory; a side beyond the largest texture is refused before any allocation.
static_assert(kPngMaxFileBytes == 2 * uint64_t(kPvrMaxSide) * kPvrMaxSide * 8, "the largest picture decoded");
static_assert(kPngMaxFileBytes <= INT32_MAX, "the decoder takes an int length");
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS kPvrMaxSide
// stb_image copies zero bytes to a null buffer when a file's first image-data chunk is empty:
// undefined behaviour (the sanitizers stop there), harmless in practice. Its copies go through
// this instead, which leaves empty copies out (every header stb_image includes is included above,
// so the name is replaced in its code only).
namespace {
inline void* StbCopy(void* to, const void* from, size_t n) { return n ? std::memcpy(to, from, n) : to; }
}  // namespace
#define memcpy StbCopy
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop
#undef memcpy

namespace {
constexpr size_t kPngSignatureBytes = 8;

// The first chunk, up to the image end, whose stated length runs past the file; npos when none
// does. stb_image sizes its image-data buffer by a chunk's stated length before it reads the data,
// so a file of a few bytes could make it ask for 2 GB; such a file never decodes anyway.
size_t ChunkPastTheEnd(const std::vector<uint8_t>& file) {
    size_t at = kPngSignatureBytes;
    while (file.size() - at >= 8) {
        const uint32_t length = uint32_t(file[at]) << 24 | uint32_t(file[at + 1]) << 16 | uint32_t(file[at + 2]) << 8 |
                                uint32_t(file[at + 3]);
        if (length > file.size() - at - 8) return at;
        if (std::memcmp(&file[at + 4], "IEND", 4) == 0) break;
        at += 8 + size_t(length);
        if (file.size() - at < 4) break;   // the chunk's check value, as stb_image reads it
        at += 4;
    }
    return std::string_view::npos;
}
}  // namespace

uint16_t PackRgba5551(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Deliberate: the alpha bit is the alpha's top bit, so 128 and above are opaque.
    return uint16_t((r >> 3) << 11 | (g >> 3) << 6 | (b >> 3) << 1 | (a >= 128 ? 1 : 0));
}

int Image_LoadPNG(const char* path, DECODED_IMAGE* image) {
    if (!path || !*path || !image) return 0;
    FILE* file = InternalFOpen(path, 1, "rb");
    if (!file) return LogFailure("PNG %s: file not found", path);
    const long length = FileSize(file);
    const char* refused = length < 0 ? "not a regular file" : length == 0 ? "empty file" : nullptr;
    if (refused) {
        std::fclose(file);
        return LogFailure("PNG %s: %s", path, refused);
    }
    if (uint64_t(length) > kPngMaxFileBytes) {
        std::fclose(file);
        return LogFailure("PNG %s: %ld bytes, longer than any PNG file (%llu)", path, length,
                          static_cast<unsigned long long>(kPngMaxFileBytes));
    }
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(size_t(length));
    } catch (const std::bad_alloc&) {
        std::fclose(file);
        return LogFailure("PNG %s: out of memory for %ld bytes", path, length);
    }
    const bool read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    if (!read) return LogFailure("PNG %s: read failed", path);

    if (bytes.size() > kPngSignatureBytes) {
        if (const size_t at = ChunkPastTheEnd(bytes); at != std::string_view::npos)
            return LogFailure("PNG %s: the chunk at byte %zu runs past the end of the file", path, at);
    }
    int width = 0, height = 0, channels = 0;
    uint8_t* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) return LogFailure("PNG %s: does not decode (%s)", path, stbi_failure_reason());
    image->width = width;
    image->height = height;
    image->bitsPerPixel = 8 * channels;
    image->pixels = pixels;   // stb_image allocates with malloc
    return 1;
}

int Image_LoadPNG_To_GL_Texture(const char* path, _tag_ImageTexture_GL* info, int mode) {
    if (!info) return 0;
    DECODED_IMAGE image;
    if (!Image_LoadPNG(path, &image)) return 0;
    std::vector<uint16_t> texels;
    if (mode == 1) {
        texels.resize(size_t(image.width) * image.height);
        const uint8_t* p = image.pixels;
        for (uint16_t& t : texels) {
            t = PackRgba5551(p[0], p[1], p[2], p[3]);
            p += 4;
        }
    }
    GLuint texture = 0;
    glEnable(GL_TEXTURE_2D);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Rows of 16-bit texels of an odd width are not 4-byte aligned.
    GLint alignment = 1;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    if (alignment != 1) glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (mode == 1)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1,
                     texels.data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.pixels);
    if (alignment != 1) glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBindTexture(GL_TEXTURE_2D, 0);
    std::free(image.pixels);
    info->width = image.width;
    info->height = image.height;
    info->bitsPerPixel = image.bitsPerPixel;
    info->texture = texture;
    return 1;
}
