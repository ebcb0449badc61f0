/*
 * Checks the Glide-style wrapper layer: textured quads handed to a hook, and a table of entry
 * points that stays empty until grSetDevice fills it. Wrappers called without a device return
 * their fallback values instead of going through the table. The device choice, probe records and
 * quad hook are global, so the device tests reset them at both ends and the quad test disconnects
 * its hook.
 */
#include "D3DGlide/glide2x.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Engine/images_support/image_loaders.h"
#include "Game/glesDev/glesDev.h"
#include "support/gl_fixture.h"

namespace {

// Test double of the overlay renderer's textured 2-D quad: the arguments of the last call.
struct QuadCall {
    // Counts across calls, so a test can tell a repeated quad from one that never arrived.
    int calls = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float tu0 = 0, tv0 = 0, tu1 = 0, tv1 = 0;
    const _tag_ImageTexture_GL* texture = nullptr;
} quad;
void RecordQuad(int x0, int y0, int x1, int y1, float tu0, float tv0, float tu1, float tv1,
                const _tag_ImageTexture_GL* texture) {
    // The old count is read before the assignment replaces the whole record, so the count goes on
    // while the rest is overwritten.
    quad = {quad.calls + 1, x0, y0, x1, y1, tu0, tv0, tu1, tv1, texture};
}

TEST(Glide2x, TexturedQuadsReachTheOverlayRendererUnchanged) {
    _tag_ImageTexture_GL texture{};
    quad = {};
    SetGlesQuadHooks({nullptr});
    grDraw2DTexturedQuadTC(1, 2, 3, 4, 0.5f, 0.25f, 0.75f, 1.0f, &texture);   // not connected: nothing
    EXPECT_EQ(quad.calls, 0);

    // The odd, unequal numbers make swapped or rounded arguments visible; the exact float
    // comparisons hold because the values are only passed through.
    SetGlesQuadHooks({RecordQuad});
    grDraw2DTexturedQuadTC(133, 270, 250, 285, 0.125f, 0.25f, 0.455f, 0.875f, &texture);
    EXPECT_EQ(quad.calls, 1);
    EXPECT_EQ(quad.x0, 133);
    EXPECT_EQ(quad.y0, 270);
    EXPECT_EQ(quad.x1, 250);
    EXPECT_EQ(quad.y1, 285);
    EXPECT_EQ(quad.tu0, 0.125f);
    EXPECT_EQ(quad.tv0, 0.25f);
    EXPECT_EQ(quad.tu1, 0.455f);
    EXPECT_EQ(quad.tv1, 0.875f);
    EXPECT_EQ(quad.texture, &texture);

    // The whole-texture form: the same rectangle, texture (0, 0) to (1, 1).
    grDraw2DTexturedQuad(-5, 0, 480, 320, &texture);
    EXPECT_EQ(quad.calls, 2);
    EXPECT_EQ(quad.x0, -5);
    EXPECT_EQ(quad.y0, 0);
    EXPECT_EQ(quad.x1, 480);
    EXPECT_EQ(quad.y1, 320);
    EXPECT_EQ(quad.tu0, 0.0f);
    EXPECT_EQ(quad.tv0, 0.0f);
    EXPECT_EQ(quad.tu1, 1.0f);
    EXPECT_EQ(quad.tv1, 1.0f);
    EXPECT_EQ(quad.texture, &texture);
    // Disconnects the recorder, since the hook is global and would outlast the test.
    SetGlesQuadHooks({nullptr});
}

TEST(Glide2x, WrappersDoNothingUntilADeviceIsChosen) {
    ResetGlideDeviceForTest();
    GrHwConfiguration hw{};
    EXPECT_EQ(grSstControl(0), 1);
    EXPECT_EQ(grSstQueryHardware(&hw), 0);
    // Opening a window fails with 0 here; with a device and a screen, the last test gets 1 for the
    // same arguments.
    EXPECT_EQ(grSstWinOpen(0, 2, 0, 0, 0, 2, 1), 0);
    grGlideInit();
    grSstWinClose();
    grGlideShutdown();   // no device: nothing is called (the table is empty)

    grSetDevice(0, 0, 0);
    EXPECT_EQ(grSstControl(0), 1);
    EXPECT_EQ(grSstQueryHardware(&hw), 1);
    const int32_t want[8] = {1, 0, 2, 2, 1, 0, 1, 2};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(hw.words[i], want[i]) << i;
    GrHwConfiguration boards{};
    EXPECT_EQ(grSstQueryBoards(&boards), 1);
    EXPECT_EQ(boards.words[2], 2);
    EXPECT_EQ(grTexMaxAddress(0), 0x1FFFF8u);
    EXPECT_EQ(grTexMaxAddress(1), 0u);
    EXPECT_EQ(grLfbLock2(), 0);
    EXPECT_EQ(grLfbUnlock2(), 0);
    ResetGlideDeviceForTest();
}

TEST(Glide2x, DeviceNameOfRecordZero) {
    ResetGlideDeviceForTest();
    char name[68] = "untouched";
    // Without a device the call fails and must leave the caller's buffer alone.
    EXPECT_EQ(grDeviceName(0, name), -1);
    EXPECT_STREQ(name, "untouched");
    grSetDevice(0, 0, 0);
    // With no probed records the index is not used to pick one: a high or negative index gives the
    // same name as 0.
    for (int index : {0, 3, -2}) {
        // Leaves no terminator anywhere in the buffer, so the string comparison holds only if the
        // call writes its own.
        std::memset(name, 'x', sizeof name);
        EXPECT_EQ(grDeviceName(index, name), 0) << index;   // num_3d_devices stays 0
        EXPECT_STREQ(name, "OpenGL ES render");
    }
    EXPECT_EQ(grGetDeviceType(), 2);
    ResetGlideDeviceForTest();
    EXPECT_EQ(grGetDeviceType(), 0);
}

TEST(Glide2x, FirstEmptySlotIsNamed) {
    ResetGlideDeviceForTest();
    EXPECT_STREQ(FirstEmptyGlideEntryPoint(), "gr_GlideInit");
    grSetDevice(0, 0, 0);
    EXPECT_EQ(FirstEmptyGlideEntryPoint(), nullptr);
    // Emptying one slot of a full table proves that the search looks beyond the first entry. The
    // value is put back so that the table is complete again.
    const auto saved = guTexSource;
    guTexSource = nullptr;
    EXPECT_STREQ(FirstEmptyGlideEntryPoint(), "guTexSource");
    guTexSource = saved;
    ClearGlideEntryPoints();
    EXPECT_STREQ(FirstEmptyGlideEntryPoint(), "gr_GlideInit");
    EXPECT_EQ(grAlphaBlendFunction, nullptr);
    ResetGlideDeviceForTest();
}

TEST(Glide2x, AHardwareProbeKeepsItsDevice) {
    ResetGlideDeviceForTest();
    // Set before the device is chosen: grSetDevice then neither marks a device as chosen nor fills
    // the table.
    got_3d_hardware = 1;
    grSetDevice(0, 0, 0);
    EXPECT_EQ(got_3d_device, 0);
    EXPECT_EQ(grAlphaBlendFunction, nullptr);
    ResetGlideDeviceForTest();
}

TEST(Glide2x, FinalShutdownFreesProbedDeviceRecordsOnly) {
    ResetGlideDeviceForTest();
    grSetDevice(0, 0, 0);
    grGlideReallyShutdown();   // no probed records: the device stays chosen
    EXPECT_EQ(got_3d_device, 1);

    got_3d_hardware = 1;
    num_3d_devices = 2;
    // Ownership passes to the shutdown, which frees the block and nulls the pointer, so it has to
    // come from malloc. The second record has no memory, which must be accepted too.
    devices_3d[0].memory = std::malloc(16);
    devices_3d[1].memory = nullptr;
    grGlideReallyShutdown();
    EXPECT_EQ(devices_3d[0].memory, nullptr);
    EXPECT_EQ(num_3d_devices, 0);
    EXPECT_EQ(got_3d_hardware, 0);
    EXPECT_EQ(got_3d_device, 0);
    EXPECT_NE(grAlphaBlendFunction, nullptr);   // the table keeps its values
    ResetGlideDeviceForTest();
}

TEST(Glide2x, ShutdownClosesTheWindow) {
    HeadlessGlesScreen screen;
    ASSERT_TRUE(screen.open());
    // Serves as a probe for an open window: 1 while there is one, 0 after it is closed.
    EXPECT_EQ(grLfbUnlock(0, 0), 1);
    grGlideShutdown();
    EXPECT_EQ(grLfbUnlock(0, 0), 0);
    // A shutdown closes the window but does not prevent opening another, so the direct close can
    // be tested next.
    ASSERT_EQ(grSstWinOpen(0, 2, 0, 0, 0, 2, 1), 1);
    grSstWinClose();
    EXPECT_EQ(grLfbUnlock(0, 0), 0);
}

}  // namespace
