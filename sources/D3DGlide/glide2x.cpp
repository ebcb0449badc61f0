/*
 * Defines the table of Glide-style function pointers, the device flags and the render-state
 * caches, and wraps the device-level calls. grSetDevice has to run first: it calls UseGLESDevice
 * and keeps the result in got_3d_device, which the open, close, query and control wrappers test
 * before they go through a pointer. The texture and 2-D quad functions at the end go straight to
 * the OpenGL ES device code without that test.
 */
#include "D3DGlide/glide2x.h"

#include <cstdlib>
#include <cstring>

#include "Core/runtime/log.h"
#include "Game/glesDev/glesDev.h"
#include "Game/glesDev/glesDev_textures.h"

#define GLIDE_DEFINE_ENTRY_POINT(ret, name, params) ret(*name) params = nullptr;
GLIDE_ENTRY_POINTS(GLIDE_DEFINE_ENTRY_POINT)
#undef GLIDE_DEFINE_ENTRY_POINT

namespace {
#define GLIDE_COUNT_ENTRY_POINT(ret, name, params) +1
// The list expands to 0 +1 +1 ..., one +1 for each entry, so adding or removing an entry without
// changing kGlideEntryPoints stops the build.
static_assert(0 GLIDE_ENTRY_POINTS(GLIDE_COUNT_ENTRY_POINT) == kGlideEntryPoints);
#undef GLIDE_COUNT_ENTRY_POINT
}  // namespace

Device3D devices_3d[kMax3dDevices] = {};
int num_3d_devices = 0;
int current_3d_device = 0;
int device_type = 0;
int got_3d_device = 0;
int got_3d_hardware = 0;
int glide_origin = 0;

// The caches start at values that stand for no real state, so the first comparison differs and the
// state is really sent to the device.
int last_state = kCombineUnknown;
unsigned char last_trans_on = kBlendUnknown;
int last_tset = -1;
int gPreviousAlpha = -1;

const char* FirstEmptyGlideEntryPoint() {
#define GLIDE_CHECK_ENTRY_POINT(ret, name, params) \
    if (!name) return #name;
    // Expands to one test for each entry in table order, so the earliest null slot is the one
    // named.
    GLIDE_ENTRY_POINTS(GLIDE_CHECK_ENTRY_POINT)
#undef GLIDE_CHECK_ENTRY_POINT
    return nullptr;
}

void ClearGlideEntryPoints() {
#define GLIDE_CLEAR_ENTRY_POINT(ret, name, params) name = nullptr;
    GLIDE_ENTRY_POINTS(GLIDE_CLEAR_ENTRY_POINT)
#undef GLIDE_CLEAR_ENTRY_POINT
}

void grSetDevice(int display_device, int, int) {
    if (got_3d_hardware) return;
    const int installed = UseGLESDevice(display_device);
    // Set whatever UseGLESDevice returned; got_3d_device is the flag that tells success.
    device_type = 2;
    got_3d_device = installed;
}

void grGlideInit() {
    if (got_3d_device) gr_GlideInit();
}

void grGlideShutdown() {
    if (!got_3d_device) return;
    gr_SstWinClose();
    gr_GlideShutdown();
}

int grSstQueryHardware(GrHwConfiguration* hw) {
    return got_3d_device ? gr_SstQueryHardware(hw) : 0;
}

int grSstWinOpen(uint32_t window, int resolution, int refresh, int colour_format, int origin, int colour_buffers,
                 int aux_buffers) {
    if (!got_3d_device) return 0;
    // Stored before the open, so it keeps the new origin even if the open fails.
    glide_origin = origin;
    return gr_SstWinOpen(window, resolution, refresh, colour_format, origin, colour_buffers, aux_buffers);
}

void grSstWinClose() {
    if (got_3d_device) gr_SstWinClose();
}

int grSstControl(uint32_t code) {
    return got_3d_device ? gr_SstControl(code) : 1;
}

void grGlideReallyShutdown() {
    // Comes before the hardware test because got_3d_hardware stays 0 on this device, and the
    // textures would otherwise not be released here.
    ogles_ReleaseEmulatedTextures();
    if (!got_3d_hardware) return;
    for (int i = 0; i < num_3d_devices && i < kMax3dDevices; ++i) {
        if (devices_3d[i].memory) {
            std::free(devices_3d[i].memory);
            devices_3d[i].memory = nullptr;
        }
    }
    num_3d_devices = 0;
    got_3d_hardware = 0;
    got_3d_device = 0;
}

int grGetDeviceType() { return device_type; }

int grDeviceName(int index, char* buffer) {
    if (!got_3d_device) return -1;
    // With num_3d_devices at 0 every index falls back to record 0, so index 3 reads and returns 0.
    if (index < 0 || index >= num_3d_devices) index = 0;
    // Stops at 67 characters of the 68-byte field, which leaves room for the zero written below.
    const size_t length = strnlen(devices_3d[index].name, sizeof devices_3d[index].name - 1);
    std::memcpy(buffer, devices_3d[index].name, length);
    buffer[length] = '\0';
    return index;
}

void GetHWSettings(HW_SETTINGS* out) { ogl_GetD3DSettings(out); }

void grTexDownloadTable2(int tmu, int type, void* data, int palette) {
    ogles_TexDownloadTable2(tmu, type, data, palette);
}

void grDraw2DTexturedQuadTC(int x0, int y0, int x1, int y1, float tu0, float tv0, float tu1, float tv1,
                            const _tag_ImageTexture_GL* texture) {
    glesDev_Draw2DTexturedQuadTC(x0, y0, x1, y1, tu0, tv0, tu1, tv1, texture);
}

void grDraw2DTexturedQuad(int x0, int y0, int x1, int y1, const _tag_ImageTexture_GL* texture) {
    glesDev_Draw2DTexturedQuad(x0, y0, x1, y1, texture);
}

void ReplaceEmulatedTexture16(int texture_set, const uint16_t* pixels) { ogles_TexDownload16(texture_set, pixels); }

void grReleaseEmulatedTextures() { ogles_ReleaseEmulatedTextures(); }

int grLfbLock2() { return 0; }

int grLfbUnlock2() { return 0; }
