#include "Engine/3dfx/cpupoly.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A palette whose entries are all far from each other except those set by the test.
std::vector<uint8_t> SpreadPalette() {
    std::vector<uint8_t> palette(kCPUPaletteBytes, 0);
    for (int i = 0; i < 256; ++i) {
        palette[size_t(i) * 4 + 0] = uint8_t(i);
        palette[size_t(i) * 4 + 1] = uint8_t(255 - i);
        palette[size_t(i) * 4 + 2] = uint8_t((i * 7) & 255);
    }
    return palette;
}

void SetEntry(std::vector<uint8_t>& palette, int index, uint8_t r, uint8_t g, uint8_t b) {
    palette[size_t(index) * 4 + 0] = r;
    palette[size_t(index) * 4 + 1] = g;
    palette[size_t(index) * 4 + 2] = b;
}

TEST(CPUPoly, InterfaceStartsAndThePaletteIsCopied) {
    EXPECT_EQ(InitCPUPolyInterface(), 1);
    std::vector<uint8_t> palette = SpreadPalette();
    SetCPUPalette(palette.data());
    EXPECT_EQ(std::vector<uint8_t>(CPUPalette(), CPUPalette() + kCPUPaletteBytes), palette);
    SetCPUPalette(nullptr);   // nothing
    EXPECT_EQ(CPUPalette()[4], palette[4]);
    CPUTextPolygon(10, 10, 0, 0, 0, 16, 16);   // no screen effect
    CPUTextPolygonS(10, 10, 0, 0, 0, 16, 16);
}

TEST(CPUPoly, BlendLookupTakesTheNearestAverageAndKeepsTheChromaKey) {
    std::vector<uint8_t> palette = SpreadPalette();
    SetEntry(palette, 10, 0, 0, 0);
    SetEntry(palette, 20, 200, 100, 50);
    SetEntry(palette, 30, 100, 50, 25);      // exactly the average of 10 and 20
    SetEntry(palette, 40, 180, 100, 60);
    SetEntry(palette, 41, 190, 100, 60);     // exactly the average of 40 and 42
    SetEntry(palette, 42, 200, 100, 60);
    SetEntry(palette, 5, 191, 100, 64);      // 5 from it: closer than 97 and earlier, so it wins
    std::vector<uint8_t> lookup(kCPUBlendLookupEntries, 0xEE);
    CreateCPUPaletteLookup(palette.data(), lookup.data(), 255, 7);

    EXPECT_EQ(lookup[10 * 256 + 20], 30);
    EXPECT_EQ(lookup[20 * 256 + 10], 30);
    EXPECT_EQ(lookup[40 * 256 + 42], 5);
    EXPECT_EQ(lookup[20 * 256 + 20], 20);    // a colour with itself
    for (int j : {0, 10, 99, 255}) EXPECT_EQ(lookup[size_t(j) * 256 + 255], j) << j;   // the chroma key
    const uint8_t* screen = CPUScreenPixels();
    EXPECT_EQ(screen[0], 7);
    EXPECT_EQ(screen[kCPUScreenWidth * kCPUScreenHeight - 1], 7);
}

}  // namespace
