// What is left of the old texture handler: an empty page replacement and a TGA writer.
#include <cstdio>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"
#include "Engine/images_support/image_loaders.h"

void ReplaceTextureSet(int, void*) {}

int Image_Save32bitTGA(const char* path, const DECODED_IMAGE* image) {
    if (!path || !image || !image->pixels || image->width <= 0 || image->height <= 0 || image->width > 0xFFFF ||
        image->height > 0xFFFF)
        return 0;
    if (image->bitsPerPixel != 24 && image->bitsPerPixel != 32)
        return LogFailure("TGA %s: %d bits per pixel", path, image->bitsPerPixel);
    ByteWriter header;
    header.zeros(2);
    header.u8(2);   // uncompressed true colour
    header.zeros(9);
    header.u16le(uint16_t(image->width));
    header.u16le(uint16_t(image->height));
    header.u8(uint8_t(image->bitsPerPixel));
    header.u8(0);
    FILE* file = InternalFOpen(path, 1, "wb");
    if (!file) return LogFailure("TGA %s: cannot open for writing", path);
    // The pixel buffer holds 4 bytes per pixel, so bits/8 bytes per pixel never read past it.
    const size_t pixel_bytes = size_t(image->width) * image->height * (image->bitsPerPixel / 8);
    bool ok = std::fwrite(header.data().data(), 1, header.size(), file) == header.size() &&
              std::fwrite(image->pixels, 1, pixel_bytes, file) == pixel_bytes;
    ok = std::fclose(file) == 0 && ok;
    return ok ? 1 : LogFailure("TGA %s: write failed", path);
}
