// The Glide-style entry-point table: 126 global function pointers named after the Glide 2.x calls,
// through which the older drawing code sets render state, opens the screen and draws. One device
// fills them all once at start-up (UseGLESDevice, Game/glesDev/glesDev.h) and they never change
// afterwards; before that every pointer is null. Also the device-level wrapper functions (guarded
// by `got_3d_device`), the device flags and records, and the render-state caches that every
// drawer compares before it calls an entry point. Game thread only.
#pragma once
#include <cstdint>

#include "D3DGlide/glide_types.h"

struct _tag_ImageTexture_GL;

// The table: X(return type, entry point, parameter list). Arguments that this device reads are
// named in the contract comments below; every other argument is ignored.
//
// Device-level entries (called only by the wrappers further down, never directly):
//   gr_GlideInit: grey palette, depth bias 0.  gr_GlideShutdown / gr_SstWinClose: close the window.
//   gr_SstQueryHardware(hw): writes the eight probe words, returns 1.  gr_SstControl: returns 1.
//   gr_SstWinOpen(window, resolution, ...): opens the screen; 1 on success, 0 on failure.
// Render state (blend factors are Glide numbers 0 to 15, comparisons 0 never ... 7 always):
//   grAlphaBlendFunction(src, dst, -, -): colour blend factors; 4, 0 is opaque.
//   grAlphaCombine(-, -, local, other, -): any change turns the alpha test off.
//   grAlphaTestFunction(fn), grAlphaTestReferenceValue(0 to 255).
//   grDepthBufferMode(mode: 0 off), grDepthBufferFunction(fn), grDepthMask(1 writes on),
//   grColorMask(1 colour cleared by grBufferClear), grDepthBiasLevel(level): stored only.
//   grFogMode(0 off, else linear fog in the level's colour), grCullMode: no change.
//   grClipWindow(x0, y0, x1, y1): landscape pixels; viewport and scissor (window open only).
//   grBufferClear(-, -, depth: 0 or 0xFFFF clear to far), grBufferSwap(-): window open only.
//   grTexFilterMode(-, min, mag: 0 nearest, else linear): the texture bound to unit 0.
// Queries: grGlideGetVersion(buffer of at least 15 bytes) writes "2.43 ( OGLES )";
//   grSstScreenWidth/Height: the landscape screen size while open; grLfbUnlock: 1 while open;
//   grLfbLock: always 0 (a frame-buffer lock always fails); grTexMaxAddress(0) 0x1FFFF8.
// Textures: grTexSource (the texture set in `last_tset`) and grTexDownloadMipMap pick slots.
// Drawing: grDrawLine / gDrawLine draw one line now (screen pixels); every other draw does
//   nothing. Every remaining entry does nothing or returns a constant.
#define GLIDE_ENTRY_POINTS(X)                                                                                \
    X(void, gr_GlideInit, ())                                                                                \
    X(void, gr_GlideShutdown, ())                                                                            \
    X(int, gr_SstControl, (uint32_t code))                                                                   \
    X(int, gr_SstQueryHardware, (GrHwConfiguration * hw))                                                    \
    X(void, gr_SstWinClose, ())                                                                              \
    X(int, gr_SstWinOpen,                                                                                    \
      (uint32_t window, int resolution, int refresh, int colour_format, int origin, int colour_buffers,      \
       int aux_buffers))                                                                                     \
    X(void, gDrawLine, (const GrVertex* a, const GrVertex* b))                                               \
    X(void, gDrawPolygonVertexList, (int count, const GrVertex* vertices))                                   \
    X(void, gDrawPolygonVertexList_REAL3D, (int count, const GrVertex* vertices))                            \
    X(void, gDrawTriangle, (const GrVertex* a, const GrVertex* b, const GrVertex* c))                        \
    X(void, gDrawTriangle_REAL3D, (const GrVertex* a, const GrVertex* b, const GrVertex* c))                 \
    X(void, gDrawTriangleWithClip, (const GrVertex* a, const GrVertex* b, const GrVertex* c))                \
    X(void, gSetRenderMatrix, (const float* matrix))                                                         \
    X(void, grAADrawLine, (const GrVertex* a, const GrVertex* b))                                            \
    X(void, grAADrawPoint, (const GrVertex* p))                                                              \
    X(void, grAADrawPolygon, (int count, const int* indices, const GrVertex* vertices))                      \
    X(void, grAADrawPolygonVertexList, (int count, const GrVertex* vertices))                                \
    X(void, grAADrawTriangle,                                                                                \
      (const GrVertex* a, const GrVertex* b, const GrVertex* c, int ab_aa, int bc_aa, int ca_aa))            \
    X(void, grAlphaBlendFunction, (int rgb_src, int rgb_dst, int alpha_src, int alpha_dst))                  \
    X(void, grAlphaCombine, (int function, int factor, int local, int other, int invert))                    \
    X(void, grAlphaControlsITRGBLighting, (int enable))                                                      \
    X(void, grAlphaTestFunction, (int function))                                                             \
    X(void, grAlphaTestReferenceValue, (uint8_t value))                                                      \
    X(void, grBufferClear, (uint32_t colour, uint8_t alpha, uint16_t depth))                                 \
    X(int, grBufferNumPending, ())                                                                           \
    X(void, grBufferSwap, (int interval))                                                                    \
    X(void, grCheckForRoom, (int32_t bytes))                                                                 \
    X(void, grChromakeyMode, (int mode))                                                                     \
    X(void, grChromakeyValue, (uint32_t colour))                                                             \
    X(void, grClipWindow, (int min_x, int min_y, int max_x, int max_y))                                      \
    X(void, grColorCombine, (int function, int factor, int local, int other, int invert))                    \
    X(void, grColorMask, (int rgb, int alpha))                                                               \
    X(void, grConstantColorValue, (uint32_t colour))                                                         \
    X(void, grConstantColorValue4, (float a, float r, float g, float b))                                     \
    X(void, grCullMode, (int mode))                                                                          \
    X(void, grDepthBiasLevel, (int16_t level))                                                               \
    X(void, grDepthBufferFunction, (int function))                                                           \
    X(void, grDepthBufferMode, (int mode))                                                                   \
    X(void, grDepthMask, (int enable))                                                                       \
    X(void, grDisableAllEffects, ())                                                                         \
    X(void, grDitherMode, (int mode))                                                                        \
    X(void, grDrawLine, (const GrVertex* a, const GrVertex* b))                                              \
    X(void, grDrawPlanarPolygon, (int count, const int* indices, const GrVertex* vertices))                  \
    X(void, grDrawPlanarPolygonVertexList, (int count, const GrVertex* vertices))                            \
    X(void, grDrawPoint, (const GrVertex* p))                                                                \
    X(void, grDrawPolygon, (int count, const int* indices, const GrVertex* vertices))                        \
    X(void, grDrawPolygonVertexList, (int count, const GrVertex* vertices))                                  \
    X(void, grDrawTriangle, (const GrVertex* a, const GrVertex* b, const GrVertex* c))                       \
    X(void, grFogColorValue, (uint32_t colour))                                                              \
    X(void, grFogMode, (int mode))                                                                           \
    X(void, grFogTable, (const uint8_t* table))                                                              \
    X(void, grGammaCorrectionValue, (float value))                                                           \
    X(void, grGlideGetState, (void* state))                                                                  \
    X(void, grGlideGetVersion, (char* version))                                                              \
    X(void, grGlideSetState, (const void* state))                                                            \
    X(void, grGlideShamelessPlug, (int on))                                                                  \
    X(void, grHints, (int type, uint32_t mask))                                                              \
    X(void, grLfbConstantAlpha, (uint8_t alpha))                                                             \
    X(void, grLfbConstantDepth, (uint16_t depth))                                                            \
    X(int, grLfbLock, (int type, int buffer, int write_mode, int origin, int pixel_pipeline, void* info))   \
    X(int, grLfbReadRegion,                                                                                  \
      (int buffer, uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t stride, void* data))    \
    X(int, grLfbUnlock, (int type, int buffer))                                                              \
    X(void, grLfbWriteColorFormat, (int format))                                                             \
    X(void, grLfbWriteColorSwizzle, (int swizzle_bytes, int swap_words))                                     \
    X(int, grLfbWriteRegion,                                                                                 \
      (int buffer, uint32_t x, uint32_t y, int format, uint32_t width, uint32_t height, int32_t stride,      \
       void* data))                                                                                          \
    X(void, grRenderBuffer, (int buffer))                                                                    \
    X(void, grResetTriStats, ())                                                                             \
    X(void, grSplash, (float x, float y, float width, float height, uint32_t frame))                         \
    X(void, grSstIdle, ())                                                                                   \
    X(int, grSstIsBusy, ())                                                                                  \
    X(void, grSstOrigin, (int origin))                                                                       \
    X(void, grSstPerfStats, (void* stats))                                                                   \
    X(int, grSstQueryBoards, (GrHwConfiguration * hw))                                                       \
    X(void, grSstResetPerfStats, ())                                                                         \
    X(uint32_t, grSstScreenHeight, ())                                                                       \
    X(uint32_t, grSstScreenWidth, ())                                                                        \
    X(void, grSstSelect, (int which))                                                                        \
    X(uint32_t, grSstStatus, ())                                                                             \
    X(uint32_t, grSstVideoLine, ())                                                                          \
    X(int, grSstVRetraceOn, ())                                                                              \
    X(uint32_t, grTexCalcMemRequired, (int small_lod, int large_lod, int aspect, int format))                \
    X(void, grTexClampMode, (int tmu, int s_mode, int t_mode))                                               \
    X(void, grTexCombine,                                                                                    \
      (int tmu, int rgb_function, int rgb_factor, int alpha_function, int alpha_factor, int rgb_invert,      \
       int alpha_invert))                                                                                    \
    X(void, grTexCombineFunction, (int tmu, int function))                                                   \
    X(void, grTexDetailControl, (int tmu, int lod_bias, uint8_t detail_scale, float detail_max))             \
    X(void, grTexDownloadMipMap, (int tmu, uint32_t address, uint32_t even_odd, void* info))                 \
    X(void, grTexDownloadMipMapLevel,                                                                        \
      (int tmu, uint32_t address, int lod, int large_lod, int aspect, int format, uint32_t even_odd,         \
       void* data))                                                                                          \
    X(void, grTexDownloadMipMapLevelPartial,                                                                 \
      (int tmu, uint32_t address, int lod, int large_lod, int aspect, int format, uint32_t even_odd,         \
       void* data, int start, int end))                                                                      \
    X(void, grTexDownloadTable, (int tmu, int type, void* data))                                             \
    X(void, grTexDownloadTablePartial, (int tmu, int type, void* data, int start, int end))                  \
    X(void, grTexFilterMode, (int tmu, int min_filter, int mag_filter))                                      \
    X(void, grTexLodBiasValue, (int tmu, float bias))                                                        \
    X(uint32_t, grTexMaxAddress, (int tmu))                                                                  \
    X(uint32_t, grTexMinAddress, (int tmu))                                                                  \
    X(void, grTexMipMapMode, (int tmu, int mode, int lod_blend))                                             \
    X(void, grTexMultibase, (int tmu, int enable))                                                           \
    X(void, grTexMultibaseAddress, (int tmu, int range, uint32_t address, uint32_t even_odd, void* info))    \
    X(void, grTexNCCTable, (int tmu, int table))                                                             \
    X(void, grTexSource, (int tmu, uint32_t address, uint32_t even_odd, void* info))                         \
    X(uint32_t, grTexTextureMemRequired, (uint32_t even_odd, void* info))                                    \
    X(void, grTriStats, (uint32_t * processed, uint32_t * drawn))                                            \
    X(int, gu3dfGetInfo, (const char* file, void* info))                                                     \
    X(int, gu3dfLoad, (const char* file, void* data))                                                        \
    X(void, guAADrawTriangleWithClip, (const GrVertex* a, const GrVertex* b, const GrVertex* c))             \
    X(void, guAlphaSource, (int mode))                                                                       \
    X(void, guColorCombineFunction, (int function))                                                          \
    X(void, guDrawPolygonVertexListWithClip, (int count, const GrVertex* vertices))                          \
    X(void, guDrawTriangleWithClip, (const GrVertex* a, const GrVertex* b, const GrVertex* c))               \
    X(uint16_t, guEncodeRLE16, (void* dst, void* src, uint32_t width, uint32_t height))                      \
    X(uint32_t, guEndianSwapBytes, (uint32_t value))                                                         \
    X(uint16_t, guEndianSwapWords, (uint32_t value))                                                         \
    X(void, guFogGenerateExp, (uint8_t * table, float density))                                              \
    X(void, guFogGenerateExp2, (uint8_t * table, float density))                                             \
    X(void, guFogGenerateLinear, (uint8_t * table, float near_w, float far_w))                               \
    X(float, guFogTableIndexToW, (int index))                                                                \
    X(int, guTexAllocateMemory,                                                                              \
      (int tmu, uint8_t even_odd, int width, int height, int format, int mipmap_mode, int small_lod,         \
       int large_lod, int aspect, int s_clamp, int t_clamp, int min_filter, int mag_filter, float lod_bias,  \
       int trilinear))                                                                                       \
    X(int, guTexChangeAttributes,                                                                            \
      (int mipmap, int width, int height, int format, int mipmap_mode, int small_lod, int large_lod,         \
       int aspect, int s_clamp, int t_clamp, int min_filter, int mag_filter))                                \
    X(void, guTexCombineFunction, (int tmu, int function))                                                   \
    X(uint16_t*, guTexCreateColorMipMap, ())                                                                 \
    X(void, guTexDownloadMipMap, (int mipmap, const void* source, const void* ncc_table))                    \
    X(void, guTexDownloadMipMapLevel, (int mipmap, int lod, const void** source))                            \
    X(int, guTexGetCurrentMipMap, (int tmu))                                                                 \
    X(void*, guTexGetMipMapInfo, (int mipmap))                                                               \
    X(uint32_t, guTexMemQueryAvail, (int tmu))                                                               \
    X(void, guTexMemReset, ())                                                                               \
    X(void, guTexSource, (int mipmap))

#define GLIDE_DECLARE_ENTRY_POINT(ret, name, params) extern ret(*name) params;
GLIDE_ENTRY_POINTS(GLIDE_DECLARE_ENTRY_POINT)
#undef GLIDE_DECLARE_ENTRY_POINT

inline constexpr int kGlideEntryPoints = 126;

// The name of the first entry point that is null, or nullptr when every slot is filled.
const char* FirstEmptyGlideEntryPoint();
// Sets every entry point back to null (the state before grSetDevice).
void ClearGlideEntryPoints();

// One record per drawing device known to the program.
struct Device3D {
    int32_t type;      // 2: the OpenGL ES device
    char name[68];     // with its terminating zero
    void* memory;      // freed by grGlideReallyShutdown when not null (never set on this device)
};
inline constexpr int kMax3dDevices = 8;
extern Device3D devices_3d[kMax3dDevices];
extern int num_3d_devices;     // records in use; stays 0 (the device writes record 0 without counting it)

extern int current_3d_device;  // the display-device argument given to UseGLESDevice
extern int device_type;        // 2 once grSetDevice has chosen the OpenGL ES device, else 0
extern int got_3d_device;      // nonzero once a device is chosen; the wrappers do nothing while 0
extern int got_3d_hardware;    // set by a hardware probe that allocates device records; stays 0 here
extern int glide_origin;       // origin argument of the last grSstWinOpen (0 upper left); not read

// Render-state caches of the callers. Protocol: compare the wanted value with the cache; only when
// they differ call the entry point and store the new value; code that changes the state without
// the entry point stores the invalid value instead.
extern int last_state;             // grColorCombine mode: kCombine* (glide_types.h)
extern unsigned char last_trans_on;  // blend mode: kBlend* (glide_types.h)
extern int last_tset;              // texture set last given to grTexSource, -1 none
extern int gPreviousAlpha;         // alpha set-up: 0 test off, 1 test "greater", 2 test off after the
                                   // modulated combine, 128 alpha blending, -1 invalid

// Texture times iterated colour and additive blending through the caches.
inline void UseTextureCombine() {
    if (last_state == kCombineTextureTimesIterated) return;
    if (grColorCombine) grColorCombine(3, 1, 0, 1, 0);
    last_state = kCombineTextureTimesIterated;
}
inline void UseAdditiveBlend() {
    if (last_trans_on == kBlendAdditive) return;
    if (grAlphaBlendFunction) grAlphaBlendFunction(kGrBlendOne, kGrBlendOne, kGrBlendZero, kGrBlendZero);
    last_trans_on = kBlendAdditive;
}

// Chooses the OpenGL ES device (the display-device argument is kept, the other two are ignored).
// Does nothing when got_3d_hardware is set. got_3d_device becomes 1, or 0 when the table could not
// be completed (logged, naming the empty slot).
void grSetDevice(int display_device, int a, int b);

// Guarded device-level calls: each does nothing (returns 0) while no device is chosen, except
// grSstControl, which then returns 1.
void grGlideInit();
void grGlideShutdown();              // closes the window, then shuts the device down
int grSstQueryHardware(GrHwConfiguration* hw);   // 1: a device is present
int grSstWinOpen(uint32_t window, int resolution, int refresh, int colour_format, int origin, int colour_buffers,
                 int aux_buffers);   // 1 open, 0 failed (or no device); stores origin in glide_origin
void grSstWinClose();
int grSstControl(uint32_t code);

// Final release at program exit: the emulated textures, and the device records a hardware probe
// allocated (none on this device).
void grGlideReallyShutdown();

int grGetDeviceType();               // device_type
// Copies the name of device record `index` (0 when out of range) into `buffer`, which must hold
// 68 bytes; returns the index used, or -1 when no device is chosen.
int grDeviceName(int index, char* buffer);

// Fills the texel-format record (zeros until the window has opened).
void GetHWSettings(HW_SETTINGS* out);
// Makes `palette` the device's current palette; the palette data is not used.
void grTexDownloadTable2(int tmu, int type, void* data, int palette);
// A textured 2-D quad over the landscape rectangle (x0, y0)-(x1, y1), textured from (tu0, tv0) to
// (tu1, tv1) with the GL texture of `texture`; drawn by the overlay renderer (nothing while the
// start-up has not connected it). The HUD and overlay code use it.
void grDraw2DTexturedQuadTC(int x0, int y0, int x1, int y1, float tu0, float tv0, float tu1, float tv1,
                            const _tag_ImageTexture_GL* texture);
// The same over the whole texture, (0, 0) to (1, 1).
void grDraw2DTexturedQuad(int x0, int y0, int x1, int y1, const _tag_ImageTexture_GL* texture);
// Replaces the 256 x 256 image of a texture set's GL texture with 5551 texels.
void ReplaceEmulatedTexture16(int texture_set, const uint16_t* pixels);
// Releases the device's emulated textures.
void grReleaseEmulatedTextures();
// Frame-buffer lock and unlock of the device level: 0 (a lock always fails).
int grLfbLock2();
int grLfbUnlock2();
