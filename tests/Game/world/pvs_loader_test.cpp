/*
 * Follows the mapping of a level's visibility file through its life: made by a reset, made again
 * by a second one, dropped by a clear, and absent once the file is gone. The loader keeps its
 * state between calls, so each step builds on the one before.
 */
#include "Game/world/pvs_loader.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "Game/world/city_test_files.h"

namespace {

TEST(PvsLoader, MapsTheLevelsVisibilityFileAndLetsItGo) {
    TempDataRoot root;
    SelectFirstCity();
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7};
    ASSERT_TRUE(WriteFixtureFile(root.path(), "levels/miami_01.lev.pvs", bytes));
    CPVSLoader_Reset();
    // Only the step of one after the next reset matters, so the test assumes no starting number.
    const uint32_t first = CPVSLoader_GetMappingNumber();
    ASSERT_NE(CPVSLoader_GetMappedBase(), nullptr);
    EXPECT_EQ(CPVSLoader_GetMappedLength(), bytes.size());
    EXPECT_EQ(CPVSLoader_GetMappedBase()[6], 7);

    // Reset maps it afresh; Clear lets it go.
    CPVSLoader_Reset();
    EXPECT_EQ(CPVSLoader_GetMappingNumber(), first + 1);
    EXPECT_NE(CPVSLoader_GetMappedBase(), nullptr);
    CPVSLoader_Clear();
    EXPECT_EQ(CPVSLoader_GetMappedBase(), nullptr);
    EXPECT_EQ(CPVSLoader_GetMappedLength(), 0u);
    CPVSLoader_Clear();   // twice is fine

    // Without the file nothing is mapped.
    std::remove(root.install("levels/miami_01.lev.pvs").c_str());
    CPVSLoader_Reset();
    EXPECT_EQ(CPVSLoader_GetMappedBase(), nullptr);
}

}  // namespace
