// The PVR level upload: uncompressed types as they are, PVRTC compressed or decoded in software.
#include <cstring>
#include <vector>

#include "D3DGlide/gl_calls.h"
#include "Engine/images_support/image_loaders.h"
#include "Engine/images_support/pvr_format.h"
#include "Engine/images_support/pvr_texture_local.h"
#include "Engine/images_support/pvrtc_decoder.h"

namespace {
struct GlFormat {
    GLenum format;
    GLenum type;
};

// The PVRTC cases are listed only to cover the enum; UploadPvrImage calls this for uncompressed
// types alone.
GlFormat UncompressedFormat(PvrUpload upload) {
    switch (upload) {
        case PvrUpload::kRgba5551: return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
        case PvrUpload::kRgba4444: return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
        case PvrUpload::kRgba8888: return {GL_RGBA, GL_UNSIGNED_BYTE};
        case PvrUpload::kRgb565: return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
        case PvrUpload::kRgb888: return {GL_RGB, GL_UNSIGNED_BYTE};
        case PvrUpload::kLuminance: return {GL_LUMINANCE, GL_UNSIGNED_BYTE};
        case PvrUpload::kLuminanceAlpha: return {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
        case PvrUpload::kPvrtc2:
        case PvrUpload::kPvrtc4: break;
    }
    return {GL_RGBA, GL_UNSIGNED_BYTE};
}

// Everything other than kPvrtc2 is taken as 4 bpp, so the caller must already know the type is
// PVRTC.
GLenum CompressedFormat(PvrUpload upload, bool alpha) {
    if (upload == PvrUpload::kPvrtc2)
        return alpha ? GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG : GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG;
    return alpha ? GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG : GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG;
}

// Needs a current GL context. A null extension string counts as no support, which selects the
// software decoder.
bool GlHasPvrtc() {
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, "GL_IMG_texture_compression_pvrtc") != nullptr;
}
}  // namespace

// Level offsets and sizes are used here without bounds checks, so `file` must be the same bytes
// that ParsePvrImage accepted; passing ParsePvrHeader alone does not prove that the levels fit.
void UploadPvrImage(const PvrImage& image, std::span<const uint8_t> file, uint32_t texture) {
    const PvrUpload upload = image.type->upload;
    const bool pvrtc = upload == PvrUpload::kPvrtc2 || upload == PvrUpload::kPvrtc4;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // An incomplete chain with a mipmap filter would leave the texture unusable, so mipmapping
    // needs every level down to 1 x 1.
    const bool mipmapped = image.mip_count >= 2 && image.complete_chain;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    CheckGLError(kImageLoaderGlPath, __LINE__);

    GLint alignment = 1;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Rows in the file have no padding. With an alignment of 4, GL would step 8 bytes per row
    // through a 2-pixel-wide RGB888 level whose rows take 6.
    if (alignment != 1) glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // Decided once for the whole chain, because levels with differing internal formats would make
    // the texture incomplete.
    const bool compressed_upload = pvrtc && GlHasPvrtc();
    // Shared by all levels: the first is the largest, so later resizes need no new allocation, and
    // glTexImage2D has read the pixels before it returns.
    std::vector<uint8_t> decoded;
    for (size_t i = 0; i < image.levels.size(); ++i) {
        const PvrLevel& level = image.levels[i];
        const uint8_t* data = file.data() + level.offset;
        const GLsizei w = GLsizei(level.width), h = GLsizei(level.height);
        if (compressed_upload) {
            glCompressedTexImage2D(GL_TEXTURE_2D, GLint(i), CompressedFormat(upload, image.alpha), w, h, 0,
                                   GLsizei(level.bytes), data);
        } else if (pvrtc) {
            decoded.resize(size_t(level.width) * level.height * 4);
            // The parser has already met the decoder's conditions: sides stay powers of two when
            // halved, and the byte counts agree, for example 128 for 16 x 16 at 4 bpp in both
            // formulas.
            DecodePvrtc(file.subspan(level.offset, level.bytes), level.width, level.height,
                        upload == PvrUpload::kPvrtc2 ? 2 : 4, image.alpha, decoded.data());
            glTexImage2D(GL_TEXTURE_2D, GLint(i), GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, decoded.data());
        } else {
            const GlFormat f = UncompressedFormat(upload);
            glTexImage2D(GL_TEXTURE_2D, GLint(i), GLint(f.format), w, h, 0, f.format, f.type, data);
        }
        CheckGLError(kImageLoaderGlPath, __LINE__);
    }
    if (alignment != 1) glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    CheckGLError(kImageLoaderGlPath, __LINE__);
}

// Returns 1 once the file parses and 0 otherwise; GL errors during the upload do not change the
// result. The optional outputs are written only after a successful parse.
int LoadPVRTexture(const void* data, size_t size, uint32_t texture, int* width, int* height, int* bits_per_pixel) {
    if (!data) return 0;
    const std::span<const uint8_t> file(static_cast<const uint8_t*>(data), size);
    PvrImage image;
    if (!ParsePvrImage(file, nullptr, image)) return 0;
    if (width) *width = int(image.width);
    if (height) *height = int(image.height);
    // This is the header's own word, which may differ from the table's bits that sized the levels.
    if (bits_per_pixel) *bits_per_pixel = int(image.header_bits_per_pixel);
    UploadPvrImage(image, file, texture);
    return 1;
}
