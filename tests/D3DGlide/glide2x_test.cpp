#include "D3DGlide/glide2x.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "support/gl_fixture.h"

namespace {

TEST(Glide2x, WrappersDoNothingUntilADeviceIsChosen) {
    ResetGlideDeviceForTest();
    GrHwConfiguration hw{};
    EXPECT_EQ(grSstControl(0), 1);
    EXPECT_EQ(grSstQueryHardware(&hw), 0);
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
    EXPECT_EQ(grDeviceName(0, name), -1);
    EXPECT_STREQ(name, "untouched");
    grSetDevice(0, 0, 0);
    for (int index : {0, 3, -2}) {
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
    EXPECT_EQ(grLfbUnlock(0, 0), 1);
    grGlideShutdown();
    EXPECT_EQ(grLfbUnlock(0, 0), 0);
    ASSERT_EQ(grSstWinOpen(0, 2, 0, 0, 0, 2, 1), 1);
    grSstWinClose();
    EXPECT_EQ(grLfbUnlock(0, 0), 0);
}

}  // namespace
