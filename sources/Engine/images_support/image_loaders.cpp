#include "Engine/images_support/image_loaders.h"

#include <cstdio>
#include <sys/stat.h>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "D3DGlide/gl_calls.h"
#include "Engine/images_support/pvr_format.h"
#include "Engine/images_support/pvr_texture_local.h"
#include "Game/shell/log.h"

namespace {
// The whole file, or false (logged) when it is missing, not a regular file or cannot be read in full.
bool ReadWholeFile(const char* path, std::vector<uint8_t>& bytes) {
    FILE* file = InternalFOpen(path, 1, "rb");
    if (!file) return LogFailure("image %s: file not found", path);
    // A folder opens too, and on some file systems reports the largest file size there is.
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(file);
        return LogFailure("image %s: not a regular file", path);
    }
    const long length = FileSize(file);
    bool ok = length >= 0;
    if (ok) {
        bytes.resize(size_t(length));
        ok = bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return ok || LogFailure("image %s: read failed", path);
}
}  // namespace

int Image_LoadPVR_To_GL_Texture(const char* path, _tag_ImageTexture_GL* info) {
    if (!info || !path) return 0;
    std::vector<uint8_t> file;
    if (!ReadWholeFile(path, file)) return 0;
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
