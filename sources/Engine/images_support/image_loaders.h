// Image files as GL textures: every texture loaded from a file as a whole image (level texture
// pages and atlases, sky dome, markers, font images, logos, menu bitmaps as PVR files; the touch
// HUD's atlas as a PNG file). Each loader reads the file from the install directory, creates one
// GL texture and fills the texture-info record its owner keeps and later hands back to
// Image_Unload_GL_Texture. The loaders keep no state and leave texture 0 bound.
// Game thread only, with the GL context current.
#pragma once
#include <cstddef>
#include <cstdint>

// The texture-info record.
struct _tag_ImageTexture_GL {
    int width = 0;            // pixels
    int height = 0;           // pixels
    int bitsPerPixel = 0;     // PVR: the header's word; PNG: 8 x the file's channels (24 for RGB)
    uint32_t texture = 0;     // GL texture name; 0 = none
};

// A decoded PNG image.
struct DECODED_IMAGE {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;          // of the source file: 8 x its channels
    uint8_t* pixels = nullptr;     // width x height x 4 bytes R, G, B, A, rows from the top;
                                   // allocated with malloc, released with std::free by its owner
};

// Loads the PVR file at game path `path` into a new texture (wrap clamped to the edge, texture
// environment GL_MODULATE) and fills `info`. The header is read and checked first; then only the
// bytes it announces. 1 on success; 0 with `info` untouched, one log line and no GL texture left
// behind when `info` is null, the file is missing, is not a regular file (a name that maps to a
// folder), is longer than any PVR file (kPvrMaxFileBytes) or its data are rejected (see
// LoadPVRTexture).
int Image_LoadPVR_To_GL_Texture(const char* path, _tag_ImageTexture_GL* info);

// Uploads the PVR file `data` (`size` bytes) to the existing texture `texture`, every level of
// its mip chain: uncompressed types as they are, PVRTC compressed when the GL has the PVRTC
// extension and otherwise decoded to RGBA8 first. Magnification GL_LINEAR; minification
// GL_LINEAR_MIPMAP_LINEAR for a mip count of 2 or more whose chain goes down to 1 x 1, else
// GL_LINEAR. The non-null out arguments get width, height and the header's bits per pixel.
// 1 on success; 0 (GL untouched, one log line) when the header, the type, the sizes or the data
// length are rejected. GL errors of the upload are logged and the upload goes on.
int LoadPVRTexture(const void* data, size_t size, uint32_t texture, int* width, int* height, int* bits_per_pixel);

// Decodes the PNG file at game path `path` to RGBA (grey g as (g, g, g, 255), grey and alpha as
// (g, g, g, a), RGB with alpha 255) and fills `image`. 1 on success; 0 with `image` untouched
// when the path is null or empty, the record is null, the file is missing, not a regular file,
// empty or longer than any PNG file (kPngMaxFileBytes; refused before it is read), memory is short
// or the data do not decode as PNG (logged; a chunk before the image end whose length runs past the
// file is refused before decoding).
int Image_LoadPNG(const char* path, DECODED_IMAGE* image);
// The longest PNG file read: the largest picture decoded, a 4096-pixel square (the largest texture)
// of 16-bit RGBA, is 128 MB of pixels; as much again covers its filter bytes, stored deflate
// blocks, chunk framing and other chunks many times over. A longer file holds no picture this
// program can use.
inline constexpr uint64_t kPngMaxFileBytes = 2 * 4096ull * 4096ull * 8ull;

// Decodes as Image_LoadPNG and uploads level 0 to a new texture (wrap GL_REPEAT, filters
// GL_LINEAR, environment GL_MODULATE): mode 1 as 16-bit RGBA 5551 texels, any other mode as
// 32-bit RGBA. Fills `info` (bits per pixel of the file). 1 on success; 0 with `info` untouched
// as for Image_LoadPNG or when `info` is null.
int Image_LoadPNG_To_GL_Texture(const char* path, _tag_ImageTexture_GL* info, int mode);

// An RGBA pixel as the RGBA 5551 texel of the PNG mode 1 upload: the top five bits of red,
// green and blue, and the alpha bit set for alpha 128 or more.
uint16_t PackRgba5551(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

// Deletes the record's texture and clears all four fields; nothing for a null record or texture 0.
void Image_Unload_GL_Texture(_tag_ImageTexture_GL* info);

// Writes `image` to the install directory as an uncompressed true-colour TGA file (18-byte header,
// then width x height x bits/8 bytes of its pixels as they are). 1 on success; 0 for a null or
// empty image, bits per pixel other than 24 or 32, or a write failure (logged). Nothing calls it.
int Image_Save32bitTGA(const char* path, const DECODED_IMAGE* image);

// Left from the old texture handler; does nothing (the old drawing code that calls it has its
// pages uploaded through the texture sets instead).
void ReplaceTextureSet(int texture_set, void* image);
