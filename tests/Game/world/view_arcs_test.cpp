#include "Game/world/view_arcs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <span>

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/memory.h"
#include "Core/shared/detail_options.h"
#include "Engine/3dfx/object.h"
#include "Game/world/city_test_files.h"
#include "fixtures/visibility_writer.h"

namespace {

// The arc as the writer encodes it: 32 pairs.
VIEW_ARC Encoded(const ViewArcFlags& flags) {
    const std::vector<uint8_t> bytes = EncodeViewArc(flags);
    ByteReader r(bytes);
    VIEW_ARC arc;
    for (auto& pair : arc.pairs) {
        pair[0] = r.s16le();
        pair[1] = r.s16le();
    }
    return arc;
}

bool SameArc(const VIEW_ARC& a, const VIEW_ARC& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class ViewArcsTest : public ::testing::Test {
protected:
    void TearDown() override {
        KillMirrorViewArc();
        std::memset(view_arc, 0, sizeof view_arc);
    }
    bool WriteArcs(const std::vector<uint8_t>& bytes) { return WriteFixtureFile(root_.path(), "frustrum.dat", bytes); }
    std::string Log() const { return DebugLogText(root_); }

    TempDataRoot root_;
};

TEST_F(ViewArcsTest, WedgesLoadArcByArc) {
    std::vector<ViewArcFlags> arcs;
    for (int a = 0; a < kFrustrumArcs; ++a) arcs.push_back(ConeViewArc(16 * a + 8, 512));
    ASSERT_TRUE(WriteArcs(FrustrumFile(arcs)));
    ASSERT_EQ(LoadViewArc(), 0);
    for (int a = 0; a < kViewArcs; ++a) ASSERT_TRUE(SameArc(view_arc[a], Encoded(arcs[size_t(a)]))) << "arc " << a;
    // A wedge looking along +z (arc 0) has no cell behind the camera and its far rows in front.
    EXPECT_EQ(view_arc[0].pairs[0][0], 14);        // from the row behind the centre (its neighbours)
    EXPECT_EQ(view_arc[0].pairs[0][1], 17);        // to the last row
    EXPECT_EQ(view_arc[0].pairs[14][0], -1);       // row 13, behind the camera: no cells
    EXPECT_EQ(view_arc[0].pairs[15][0], 14);       // row 14: the centre's neighbours
    EXPECT_EQ(view_arc[0].pairs[15][1], 3);
    // Looking along -z (arc 128) the same wedge lies in the rows before the centre.
    EXPECT_EQ(view_arc[128].pairs[0][0], 0);
    EXPECT_EQ(view_arc[128].pairs[0][1], 17);
}

TEST_F(ViewArcsTest, TheArcOfAHeading) {
    struct Case {
        int heading, arc;
    };
    for (const Case& c : {Case{0, 0}, Case{15, 0}, Case{16, 1}, Case{2048, 128}, Case{4080, 255}, Case{4095, 255},
                          Case{4096, 0}, Case{-1, 255}}) {
        SCOPED_TRACE(c.heading);
        EXPECT_EQ(ViewArcNumber(c.heading), c.arc);
    }
}

TEST_F(ViewArcsTest, AMissingOrShortFileLeavesTheArcsAsTheyWere) {
    view_arc[3].pairs[0][0] = 7;
    std::remove(root_.install("frustrum.dat").c_str());
    EXPECT_EQ(LoadViewArc(), -1);
    EXPECT_EQ(view_arc[3].pairs[0][0], 7);
    std::vector<uint8_t> bytes = FrustrumFile(std::vector<ViewArcFlags>(kFrustrumArcs, FullViewArc()));
    bytes.resize(bytes.size() - 1);
    ASSERT_TRUE(WriteArcs(bytes));
    EXPECT_EQ(LoadViewArc(), -1);
    EXPECT_EQ(view_arc[3].pairs[0][0], 7);
    EXPECT_NE(Log().find("FRUSTRUM.DAT"), std::string::npos);
}

TEST_F(ViewArcsTest, ArcsParseFromMemory) {
    std::vector<ViewArcFlags> arcs;
    for (int a = 0; a < kFrustrumArcs; ++a) arcs.push_back(ConeViewArc(16 * a + 8, 300));
    std::vector<uint8_t> bytes = FrustrumFile(arcs);
    bytes.push_back(0xEE);   // past the file's arcs: not read
    ASSERT_EQ(ParseViewArcBytes(bytes), 0);
    for (int a = 0; a < kViewArcs; ++a) ASSERT_TRUE(SameArc(view_arc[a], Encoded(arcs[size_t(a)]))) << "arc " << a;
    const VIEW_ARC before = view_arc[9];
    EXPECT_EQ(ParseViewArcBytes(std::span<const uint8_t>(bytes.data(), kViewArcFileBytes - 1)), -1);
    EXPECT_EQ(ParseViewArcBytes({}), -1);
    EXPECT_TRUE(SameArc(view_arc[9], before));
}

TEST_F(ViewArcsTest, AnArcThatLeavesTheSquareSeesNothing) {
    std::vector<uint8_t> bytes = FrustrumFile(std::vector<ViewArcFlags>(kFrustrumArcs, FullViewArc()));
    auto put = [&](int arc, int pair, int16_t first, int16_t count) {
        const size_t at = 4 + size_t(arc) * kViewArcBytes + 4 * size_t(pair);
        bytes[at] = uint8_t(first);
        bytes[at + 1] = uint8_t(uint16_t(first) >> 8);
        bytes[at + 2] = uint8_t(count);
        bytes[at + 3] = uint8_t(uint16_t(count) >> 8);
    };
    put(5, 0, 20, 12);    // rows 20 to 31
    put(6, 3, 25, 7);     // row 2: columns 25 to 31
    put(7, 10, 4, -1);    // a negative column count
    put(8, 0, -3, 2);     // a row before the first
    ASSERT_TRUE(WriteArcs(bytes));
    ASSERT_EQ(LoadViewArc(), 0);
    for (int a = 5; a <= 8; ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(view_arc[a].pairs[0][0], -1);
        EXPECT_EQ(view_arc[a].pairs[0][1], 0);
    }
    EXPECT_TRUE(SameArc(view_arc[4], Encoded(FullViewArc())));
    EXPECT_TRUE(SameArc(view_arc[9], Encoded(FullViewArc())));
    EXPECT_NE(Log().find("4 arcs"), std::string::npos) << Log();
}

TEST_F(ViewArcsTest, CompressionOfFlagGrids) {
    // Row 2: columns 3, 4 and 9 (the count runs to the end of the row); row 4: column 30.
    uint8_t flags[31 * 31] = {};
    flags[2 * 31 + 3] = flags[2 * 31 + 4] = flags[2 * 31 + 9] = 1;
    flags[4 * 31 + 30] = 1;
    VIEW_ARC arc;
    CompressViewArc(flags, &arc);
    EXPECT_EQ(arc.pairs[0][0], 2);
    EXPECT_EQ(arc.pairs[0][1], 2);
    EXPECT_EQ(arc.pairs[1][0], -1);
    EXPECT_EQ(arc.pairs[3][0], 3);
    EXPECT_EQ(arc.pairs[3][1], 3);
    EXPECT_EQ(arc.pairs[4][0], -1);
    EXPECT_EQ(arc.pairs[4][1], 0);
    EXPECT_EQ(arc.pairs[5][0], 30);
    EXPECT_EQ(arc.pairs[5][1], 1);
    const uint8_t none[31 * 31] = {};
    CompressViewArc(none, &arc);
    EXPECT_EQ(arc.pairs[0][0], -1);
    EXPECT_EQ(arc.pairs[0][1], 0);
}

TEST_F(ViewArcsTest, DerivedTablesClipByTheirDistance) {
    ASSERT_TRUE(WriteArcs(FrustrumFile(std::vector<ViewArcFlags>(kFrustrumArcs, FullViewArc()))));
    ASSERT_EQ(LoadViewArc(), 0);
    // The game's far distance is in world units: nothing of the square is cut.
    frustrum_far_clip = 15000.0f;
    CalculateNormalViewArc();
    ASSERT_NE(normal_view_arc, nullptr);
    for (int a = 0; a < kViewArcs; ++a) ASSERT_TRUE(SameArc(normal_view_arc[a], view_arc[a])) << a;
    DebugFree(normal_view_arc);
    normal_view_arc = nullptr;

    // The mirror's distance of 15 cuts the square to a disc of 15 cells.
    gDoRearViewMirror = 1;
    CalculateMirrorViewArc(15.0f);
    ASSERT_NE(mirror_view_arc, nullptr);
    EXPECT_EQ(gRearViewMirrorAvailable, 1);
    const VIEW_ARC& m = mirror_view_arc[200];
    EXPECT_EQ(m.pairs[0][0], 0);
    EXPECT_EQ(m.pairs[0][1], 31);
    EXPECT_EQ(m.pairs[1][0], 15);    // row 0 (dz -15): only dx 0
    EXPECT_EQ(m.pairs[1][1], 1);
    EXPECT_EQ(m.pairs[16][0], 0);    // the centre row: all of it
    EXPECT_EQ(m.pairs[16][1], 31);
    EXPECT_EQ(m.pairs[6][0], 15 - 11);   // row 5 (dz -10): dx up to 11 (121 + 100 <= 225)
    EXPECT_EQ(m.pairs[6][1], 23);
    EXPECT_EQ(gDoRearViewMirror, 1);
    KillMirrorViewArc();
    EXPECT_EQ(mirror_view_arc, nullptr);
    EXPECT_EQ(gRearViewMirrorAvailable, 0);
}

// Derived arcs are what clearing the far cells of each arc's flag grid and compressing it gives,
// for arcs of every shape (random runs per row, empty rows among them) and several distances.
TEST_F(ViewArcsTest, DerivedArcsAreTheCompressedGridsWithTheFarCellsCleared) {
    uint32_t state = 12345;
    auto next = [&](uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    std::vector<ViewArcFlags> arcs(kFrustrumArcs);
    for (ViewArcFlags& flags : arcs) {
        flags.assign(31 * 31, 0);
        const int first_row = int(next(31)), rows = int(next(uint32_t(32 - first_row)));
        for (int r = first_row; r < first_row + rows; ++r) {
            if (next(5) == 0) continue;   // an empty row inside the arc
            const int first = int(next(31)), count = 1 + int(next(uint32_t(31 - first)));
            for (int c = first; c < first + count; ++c) flags[size_t(r * 31 + c)] = 1;
        }
    }
    ASSERT_TRUE(WriteArcs(FrustrumFile(arcs)));
    ASSERT_EQ(LoadViewArc(), 0);
    for (float distance : {0.0f, 1.0f, 3.5f, 10.0f, 15.0f, 22.0f, 40.0f}) {
        SCOPED_TRACE(distance);
        gDoRearViewMirror = 1;
        CalculateMirrorViewArc(distance);
        ASSERT_NE(mirror_view_arc, nullptr);
        for (int a = 0; a < kViewArcs; ++a) {
            uint8_t grid[31 * 31] = {};
            const VIEW_ARC& in = view_arc[a];
            if (in.pairs[0][0] >= 0)
                for (int r = in.pairs[0][0]; r < in.pairs[0][0] + in.pairs[0][1]; ++r)
                    for (int c = in.pairs[r + 1][0]; in.pairs[r + 1][0] >= 0 && c < in.pairs[r + 1][0] + in.pairs[r + 1][1];
                         ++c)
                        grid[r * 31 + c] = 1;
            for (int r = 0; r < 31; ++r)
                for (int c = 0; c < 31; ++c)
                    if (float((r - 15) * (r - 15) + (c - 15) * (c - 15)) > distance * distance) grid[r * 31 + c] = 0;
            VIEW_ARC want;
            CompressViewArc(grid, &want);
            ASSERT_TRUE(SameArc(mirror_view_arc[a], want)) << "arc " << a;
        }
        KillMirrorViewArc();
    }
}

}  // namespace
