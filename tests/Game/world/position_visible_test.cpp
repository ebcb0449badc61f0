/*
 * Checks how the flag of one map cell is looked up in a visibility set laid out around the
 * camera's cell. The set is a 31 by 31 square stored row by row along z, so a cell up to 15 away
 * on both axes has a flag and one further off has none. The tests ask by world position and by
 * cell number.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Game/world/streamed_city.h"
#include "Game/world/visibility.h"
#include "fixtures/region_writer.h"

namespace {

// A map of 40 x 40 cells; the camera in cell (20, 20).
class PositionVisibleTest : public StreamedCityTest {
protected:
    void SetUp() override {
        StreamedCityTest::SetUp();
        LoadEmptyMap40();
        // A fatal failure inside a helper only returns from that helper, so SetUp has to stop by
        // itself.
        if (HasFatalFailure()) return;
        std::memset(set_, 0, sizeof set_);
    }
    VECTOR InCell(int cell_x, int cell_z) const { return {CellCentre(cell_x, 40), -700.0f, CellCentre(cell_z, 40), 0.0f}; }

    uint8_t set_[kCurrentPVSBytes];
};

TEST_F(PositionVisibleTest, EachCellOfTheSquareReadsItsOwnFlag) {
    struct Case {
        int dx, dz;
    };
    // The centre, the four corners of the square and cells between.
    const Case cases[] = {{0, 0}, {15, 15}, {-15, -15}, {15, -15}, {-15, 15}, {1, 0}, {0, 1}, {-7, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dz);
        const VECTOR p = InCell(20 + c.dx, 20 + c.dz);
        std::memset(set_, 1, sizeof set_);
        // The centre is flag 15 * 31 + 15 = 480 and the corner (15, 15) is 960, the last of 961.
        // Clearing one flag among ones, then setting one among zeros, shows that no other flag
        // decides the answer.
        set_[(c.dz + 15) * 31 + c.dx + 15] = 0;
        EXPECT_EQ(PositionVisible(&p, set_, 20, 20), 0);
        std::memset(set_, 0, sizeof set_);
        set_[(c.dz + 15) * 31 + c.dx + 15] = 1;
        EXPECT_EQ(PositionVisible(&p, set_, 20, 20), 1);
        EXPECT_EQ(CellVisible((20 + c.dx) + 40 * (20 + c.dz), set_, 20, 20), 1);
    }
}

TEST_F(PositionVisibleTest, SixteenCellsAwayIsNeverVisible) {
    // With every flag set, a 0 can only come from the distance limit. Cells 20 + 16 = 36 and 20 -
    // 16 = 4 still lie on the 40-cell map, so its edge plays no part.
    std::memset(set_, 1, sizeof set_);
    for (const auto& [dx, dz] : {std::pair{16, 0}, std::pair{0, 16}, std::pair{-16, 3}, std::pair{2, -16}}) {
        SCOPED_TRACE(testing::Message() << dx << ", " << dz);
        const VECTOR p = InCell(20 + dx, 20 + dz);
        EXPECT_EQ(PositionVisible(&p, set_, 20, 20), 0);
        EXPECT_EQ(CellVisible((20 + dx) + 40 * (20 + dz), set_, 20, 20), 0);
    }
    // A camera cell far off the map: nothing is near it.
    const VECTOR p = InCell(5, 5);
    EXPECT_EQ(PositionVisible(&p, set_, 2000000000, -2000000000), 0);
}

}  // namespace
