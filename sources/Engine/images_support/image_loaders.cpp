#include "Engine/images_support/image_loaders.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"
#include "D3DGlide/gl_calls.h"
#include "Engine/images_support/pvr_format.h"
#include "Engine/images_support/pvr_texture_local.h"

namespace {
// The PVR file at `path`, header first: only a regular file no longer than the format can hold
// is read, and only as many bytes as its checked header announces (trailing bytes are left
// unread). False (logged) when it is missing, not a regular file, too long, its header is
// rejected or it is shorter than its levels.
bool ReadPvrFile(const char* path, std::vector<uint8_t>& bytes) {
    FILE* file = InternalFOpen(path, 1, "rb");
    if (!file) return LogFailure("image %s: file not found", path);
    const long length = FileSize(file);
    bool ok = false;
    if (length < 0) {
        LogFailure("image %s: not a regular file", path);
    } else if (uint64_t(length) > kPvrMaxFileBytes) {
        LogFailure("image %s: %ld bytes, longer than any PVR file", path, length);
    } else {
        bytes.resize(std::min<size_t>(size_t(length), kPvrLegacyHeaderBytes));
        PvrImage header;
        uint64_t needed = 0;
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
            LogFailure("image %s: read failed", path);
        } else if (ParsePvrHeader(bytes, path, header, needed)) {
            if (needed > uint64_t(length)) {
                LogFailure("image %s: %ld bytes, its levels need %llu", path, length,
                           static_cast<unsigned long long>(needed));
            } else {
                bytes.resize(size_t(needed));
                const size_t rest = bytes.size() - kPvrLegacyHeaderBytes;
                ok = std::fread(bytes.data() + kPvrLegacyHeaderBytes, 1, rest, file) == rest ||
                     LogFailure("image %s: read failed", path);
            }
        }
    }
    std::fclose(file);
    return ok;
}
}  // namespace

int Image_LoadPVR_To_GL_Texture(const char* path, _tag_ImageTexture_GL* info) {
    if (!info || !path) return 0;
    std::vector<uint8_t> file;
    if (!ReadPvrFile(path, file)) return 0;
    // Checked before a texture name exists, so a rejected file leaves none behind.
    PvrImage image;
    if (!ParsePvrImage(file, path, image)) return 0;

    GLuint texture = 0;
    glEnable(GL_TEXTURE_2D);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    CheckGLError(kImageLoaderGlPath, __LINE__);
    UploadPvrImage(image, file, texture);
    glBindTexture(GL_TEXTURE_2D, 0);
    CheckGLError(kImageLoaderGlPath, __LINE__);
    info->width = int(image.width);
    info->height = int(image.height);
    info->bitsPerPixel = int(image.header_bits_per_pixel);
    info->texture = texture;
    return 1;
}

void Image_Unload_GL_Texture(_tag_ImageTexture_GL* info) {
    if (!info || info->texture == 0) return;
    const GLuint texture = info->texture;
    glDeleteTextures(1, &texture);
    *info = {};
}
