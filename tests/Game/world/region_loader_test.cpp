/*
 * Checks that the region loader returns each region's packed block byte for byte, and null where
 * it cannot read one. City files built from a plan are written and loaded, and the expected bytes
 * come from packing the same plan separately. Each block obtained is handed back through
 * CRegionLoader_UnLoadRegion.
 */
#include "Game/world/region_loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "Game/world/streamed_city.h"

namespace {

class RegionLoaderTest : public StreamedCityTest {};

TEST_F(RegionLoaderTest, EachRegionsBlockComesBackAsWritten) {
    const CityPlan& plan = SmallCity();
    ASSERT_TRUE(LoadCityFiles(root_, TestCityFiles(plan)));
    const CityRegions packed = PackCityRegions(plan);
    ASSERT_TRUE(CRegionLoader::Instance().IsOpen());
    // Read out of order: each read seeks to its own block.
    for (int region : {3, 0, 2, 1}) {
        SCOPED_TRACE(region);
        void* block = CRegionLoader_LoadRegion(region);
        ASSERT_NE(block, nullptr);
        const std::vector<uint8_t>& want = packed.blocks[size_t(region)];
        // The sizes must agree before the memcmp, which reads want.size() bytes from the block.
        ASSERT_EQ(size_t(packed_region_sizes[region]), want.size());
        EXPECT_EQ(std::memcmp(block, want.data(), want.size()), 0);
        CRegionLoader_UnLoadRegion(block);
    }
}

TEST_F(RegionLoaderTest, NoBlockForARegionOffTheMapAMissingFileOrAShortOne) {
    const CityPlan& plan = SmallCity();
    CityFiles files = TestCityFiles(plan);
    ASSERT_TRUE(LoadCityFiles(root_, files));
    // The regions are numbered 0 to 3, so 4 and -1 are the nearest numbers outside on either side.
    EXPECT_EQ(CRegionLoader_LoadRegion(4), nullptr);
    EXPECT_EQ(CRegionLoader_LoadRegion(-1), nullptr);
    EXPECT_NE(Log().find("region 4 of 4 has no block"), std::string::npos);

    // Cutting the end off the region data leaves the last block, region 3, incomplete, while
    // region 2 before it still loads.
    files.regions.resize(files.regions.size() - 1);
    ASSERT_TRUE(LoadCityFiles(root_, files));
    EXPECT_EQ(CRegionLoader_LoadRegion(3), nullptr);
    void* block = CRegionLoader_LoadRegion(2);
    EXPECT_NE(block, nullptr);
    CRegionLoader_UnLoadRegion(block);
    EXPECT_NE(Log().find("Levels\\Miami_01.lev.rgn\" ends inside region 3"), std::string::npos) << Log();

    std::remove(root_.install("levels/miami_01.lev.rgn").c_str());
    // The reset makes the loader look for the file again, now that it is gone.
    CRegionLoader_Reset();
    EXPECT_FALSE(CRegionLoader::Instance().IsOpen());
    EXPECT_EQ(CRegionLoader_LoadRegion(0), nullptr);
    EXPECT_NE(Log().find("cannot open \"Levels\\Miami_01.lev.rgn\""), std::string::npos);
    // Closing with no file open and unloading null must both be harmless.
    CRegionLoader::Instance().Outit();
    CRegionLoader_UnLoadRegion(nullptr);
}

}  // namespace
