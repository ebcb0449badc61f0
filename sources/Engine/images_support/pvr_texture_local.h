// Shared inside the image loaders only: the PVR level upload behind both PVR entry points.
#pragma once
#include <cstdint>
#include <span>

#include "Engine/images_support/pvr_format.h"

// Path that the GL error lines of the image loaders report.
inline constexpr const char* kImageLoaderGlPath = "..\\Win32/..\\..\\sources\\d3dglide/glesDev_stuff.c";

// Uploads every level of the checked `image` (whose bytes are `file`) to `texture`: binds it,
// sets the filters, uploads (decoding PVRTC when the GL lacks it) and restores the unpack
// alignment. Leaves `texture` bound and GL_TEXTURE_2D enabled.
void UploadPvrImage(const PvrImage& image, std::span<const uint8_t> file, uint32_t texture);
