// The police grid's debug picture on the headless screen, drawn with the game's own 2-D quads (the
// drawer the game installs): after several frames of a changing grid, the last one shows cell by
// cell in its cost colours.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "Core/runtime/game_flags.h"
#include "D3DGlide/glide2x.h"
#include "Game/shell/screen_utils.h"
#include "Game/vehicles/pathfind.h"
#include "fixtures/png_writer.h"
#include "support/hud_screen.h"
#include "support/pictures_read.h"

TEST_FILE_READS_PICTURES();

namespace {

int Cell(int col, int row) { return row * kGridSide + col; }

class GridPicture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(OpenHudScreen(screen, root));
        InitPathFind();
        SetOccupancyGridHooks({DrawQuad});
    }
    void TearDown() override {
        SetOccupancyGridHooks({});
        InitPathFind();
    }
    static void Fill(int32_t cost) {
        for (int i = 0; i < kGridCells; ++i) CostGrid[i] = cost, OccupancyGrid[i] = 0;
    }
    // The landscape pixel (x, y) of `shot`.
    static Rgba At(const SurfaceSnapshot& shot, int x, int y) { return shot.Landscape(x, y, GetGameOrientation()); }

    TempDataRoot root;
    HeadlessGlesScreen screen;
};

TEST_F(GridPicture, TheLastFramesGridShowsInItsCostColours) {
    // Frame 1 all impassable, frame 2 all of cost 3, frame 3 open with a few cells set apart.
    for (int frame = 0; frame < 3; ++frame) {
        grBufferClear(0, 0, 0xFFFF);
        Fill(frame == 0 ? kImpassable : frame == 1 ? 3 : 7);
        if (frame == 2) {
            CostGrid[Cell(0, 0)] = 3;
            CostGrid[Cell(10, 5)] = kImpassable;
            CostGrid[Cell(20, 3)] = 8;
            OccupancyGrid[Cell(20, 3)] = (1 << 1) | (1 << 4);   // quarters 0 and 3 solid
            CostGrid[Cell(30, 8)] = 9;
            OccupancyGrid[Cell(30, 8)] = 32 | (1 << 2);          // a car over quarter 1
        }
        DisplayOccupancyGrid();
    }
    const SurfaceSnapshot shot;
    ASSERT_TRUE(shot.ok());
    {
        std::vector<uint8_t> rgb;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 480; ++x) {
                const Rgba c = At(shot, x, y);
                rgb.insert(rgb.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)});
            }
        const std::vector<uint8_t> png = PngBytes(480, 320, 3, rgb);
        std::ofstream(testing::TempDir() + "police_grid.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    struct Probe { const char* what; int x, y; Rgba want; };
    const Probe probes[] = {
        {"cost 3, dark blue", 1, 2, {0, 0, 64, 255}},
        {"an open cell, green", 6, 2, {0, 127, 0, 255}},
        {"an open cell far down", 200, 150, {0, 127, 0, 255}},
        {"impassable, red", 42, 22, {127, 0, 0, 255}},
        {"cost 8: solid quarter 0", 80, 12, {127, 0, 0, 255}},
        {"cost 8: free quarter 1", 83, 12, {0, 127, 0, 255}},
        {"cost 8: free quarter 2", 80, 15, {0, 127, 0, 255}},
        {"cost 8: solid quarter 3", 83, 15, {127, 0, 0, 255}},
        {"cost 9: free quarter 0", 120, 32, {0, 127, 0, 255}},
        {"cost 9: the car's quarter 1", 123, 32, {127, 127, 0, 255}},
        {"the centre cell, grey", 110, 110, {127, 127, 127, 255}},
        {"beyond the picture: the cleared screen", 300, 150, {0, 0, 0, 255}},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_TRUE(NearColour(At(shot, p.x, p.y), p.want, 3)) << ToString(At(shot, p.x, p.y));
    }
}

}  // namespace
