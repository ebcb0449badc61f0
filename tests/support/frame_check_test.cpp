// The frame check shared by the tests that write pictures of the city: made-up frames for each
// fault it finds, and a frame the sample mission wrote while every frame after the first kept the
// depth of the one before (its city hidden, 80 % flat dark grey: only the texts, the timer and
// the lens flare showed), which must fail.
#include "support/frame_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "fixtures/city_writer.h"
#include "support/temp_root.h"

#ifndef FRAME_FIXTURE_DIR
#define FRAME_FIXTURE_DIR "."
#endif

namespace {

// A 480 x 320 RGB frame read from a PNG file; empty when it cannot be read or has another size.
std::vector<uint8_t> ReadFrame(const std::string& path) {
    const std::vector<unsigned char> file = ReadWholeFile(path);
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_memory(file.data(), int(file.size()), &w, &h, &channels, 3);
    std::vector<uint8_t> rgb;
    if (pixels && w == kFrameWidth && h == kFrameHeight) rgb.assign(pixels, pixels + size_t(w) * size_t(h) * 3);
    stbi_image_free(pixels);
    return rgb;
}

void Fill(std::vector<uint8_t>& rgb, int x0, int y0, int x1, int y1, int r, int g, int b) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const size_t i = size_t(3 * (y * kFrameWidth + x));
            rgb[i] = uint8_t(r);
            rgb[i + 1] = uint8_t(g);
            rgb[i + 2] = uint8_t(b);
        }
}

// A street seen level: the day sky's picture from its top colour (70, 130, 220) at row 0 to half
// way to its bottom colour (190, 210, 240) at the horizon (row 160), the road's greys below in
// squares of 40 (60 and 110), and a green car (50, 190, 60) of 60 x 40 standing at (210, 200).
std::vector<uint8_t> Street() {
    std::vector<uint8_t> rgb(size_t(kFrameWidth) * kFrameHeight * 3);
    for (int y = 0; y < 160; ++y) {
        const float t = 0.5f * float(y) / 160.0f;
        Fill(rgb, 0, y, kFrameWidth, y + 1, int(70 + t * 120), int(130 + t * 80), int(220 + t * 20));
    }
    for (int y = 160; y < kFrameHeight; y += 40)
        for (int x = 0; x < kFrameWidth; x += 40) {
            const int grey = ((x + y) / 40) % 2 ? 60 : 110;
            Fill(rgb, x, y, x + 40, std::min(y + 40, kFrameHeight), grey, grey, grey + 4);
        }
    Fill(rgb, 210, 200, 270, 240, 50, 190, 60);
    return rgb;
}

std::vector<ExpectedArea> StreetAreas() {
    return {{"sky above the horizon", 0, 0, kFrameWidth, 150, IsSkyColour, 0.5f, {}},
            {"road below the horizon", 0, 170, kFrameWidth, kFrameHeight, IsRoadColour, 0.5f, {}},
            {"the player's car", 234, 214, 247, 227, IsThingColour, 0.5f, {}}};
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

TEST(FrameCheck, AStreetWithItsSkyRoadAndCarPasses) {
    EXPECT_EQ(CityFrameFaults(Street(), StreetAreas()), std::vector<std::string>{});
}

TEST(FrameCheck, EachFaultIsNamed) {
    struct Case {
        const char* name;
        void (*spoil)(std::vector<uint8_t>& rgb);
        std::vector<std::string> want;   // each must be in one fault line, and no other fault
    };
    const Case cases[] = {
        {"one grey wash", [](std::vector<uint8_t>& rgb) { Fill(rgb, 0, 0, kFrameWidth, kFrameHeight, 150, 230, 155); },
         // A wash of a colour that is neither sky nor road passes for the car: the wash itself fails.
         {"mostly one colour: 100 % of the frame near (150, 230, 155)", "sky above the horizon", "road below the horizon"}},
        // Rows 0 to 191 (60 %) left at the clear colour: the sky gone, the road's area a seventh
        // black (rows 170 to 191 of 170 to 319) and the car (rows 200 to 239) untouched.
        {"the clear colour over the top", [](std::vector<uint8_t>& rgb) { Fill(rgb, 0, 0, kFrameWidth, 192, 0, 0, 0); },
         {"mostly the clear colour: 60 % black", "sky above the horizon"}},
        // A dark frame of two greys in alternate rows, 20 and 39: half of it within 16 of the
        // median (20), none black; dark greys pass for road, not for sky or a car.
        {"dark", [](std::vector<uint8_t>& rgb) {
             for (int y = 0; y < kFrameHeight; ++y) Fill(rgb, 0, y, kFrameWidth, y + 1, y % 2 ? 20 : 39, y % 2 ? 20 : 39, y % 2 ? 20 : 39);
         },
         {"mostly black: 100 % darker than 40", "sky above the horizon", "the player's car"}},
        // Rows 0 to 159 grey as the road's light squares: with those squares below (a quarter of
        // the frame, less the car's 2400 pixels) 74 % of the frame is that grey.
        {"road where the sky should be", [](std::vector<uint8_t>& rgb) { Fill(rgb, 0, 0, kFrameWidth, 160, 110, 110, 114); },
         {"sky above the horizon at (0, 0)-(480, 150): 0 % of it, not 50 %",
          "mostly one colour: 74 % of the frame near (110, 110, 114)"}},
        {"no car", [](std::vector<uint8_t>& rgb) { Fill(rgb, 210, 200, 270, 240, 110, 110, 114); },
         {"the player's car at (234, 214)-(247, 227): 0 % of it, not 50 %"}},
        {"sky below the horizon", [](std::vector<uint8_t>& rgb) { Fill(rgb, 0, 160, kFrameWidth, kFrameHeight, 130, 170, 230); },
         {"road below the horizon at (0, 170)-(480, 320): ", "the player's car"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> rgb = Street();
        c.spoil(rgb);
        const std::vector<std::string> faults = CityFrameFaults(rgb, StreetAreas());
        EXPECT_EQ(faults.size(), c.want.size()) << Joined(faults);
        for (const std::string& want : c.want) {
            bool found = false;
            for (const std::string& f : faults) found = found || f.find(want) != std::string::npos;
            EXPECT_TRUE(found) << want << " not in\n" << Joined(faults);
        }
    }
}

// An area the camera does not see (clipped away whole) is a fault: what was expected is not in view.
TEST(FrameCheck, AnAreaOffTheFrameFails) {
    const std::vector<ExpectedArea> off = {{"the player's car", 500, 10, 520, 30, IsThingColour, 0.5f, {}}};
    EXPECT_EQ(CityFrameFaults(Street(), off).size(), 1u);
    EXPECT_EQ(AreaShare(Street(), off[0]), 0.0f);
}

// Pixels drawn over the scene (the HUD's controls) are left out of an area's share: the street's
// sky under a purple panel over its left 300 columns (62 % of the sky's area) fails as it is,
// passes with the panel's box excepted, and an area the boxes cover whole fails.
TEST(FrameCheck, ThePixelsOfTheBoxesExceptedDoNotCount) {
    std::vector<uint8_t> rgb = Street();
    Fill(rgb, 0, 0, 300, 150, 160, 60, 200);
    std::vector<ExpectedArea> areas = StreetAreas();
    EXPECT_NE(Joined(CityFrameFaults(rgb, areas)).find("sky above the horizon at (0, 0)-(480, 150): 38 % of it, not 50 %"),
              std::string::npos)
        << Joined(CityFrameFaults(rgb, areas));
    areas[0].except = {{0, 0, 300, 150}};
    EXPECT_EQ(CityFrameFaults(rgb, areas), std::vector<std::string>{});
    EXPECT_FLOAT_EQ(AreaShare(rgb, areas[0]), 1.0f);
    // Two boxes that cover the car's area between them: nothing of it is left to show the car.
    areas[2].except = {{200, 200, 240, 260}, {240, 200, 260, 260}};
    EXPECT_EQ(AreaShare(rgb, areas[2]), 0.0f);
    EXPECT_EQ(CityFrameFaults(rgb, areas).size(), 1u);
}

TEST(FrameCheck, TheColoursOfEachKind) {
    struct Case {
        Rgba c;
        bool sky, night_sky, wet_sky, road, thing;
    };
    const Case cases[] = {
        {{70, 130, 220, 255}, true, false, false, false, false},     // the day sky's top
        {{130, 170, 230, 255}, true, false, false, false, false},    // half way down
        {{169, 212, 239, 255}, true, false, true, false, false},     // the wet sky's haze is the day's
        {{5, 5, 20, 255}, false, true, false, false, false},         // the night sky's top
        {{58, 83, 112, 255}, false, true, false, false, false},      // the night haze
        {{120, 125, 133, 255}, false, false, true, true, false},     // the wet sky half way: grey as a road
        {{110, 110, 114, 255}, false, false, true, true, false},     // road, or the wet sky a third of the way
        {{48, 48, 52, 255}, false, false, false, true, false},       // the road's dark squares at night
        {{50, 190, 60, 255}, false, false, false, false, true},      // green paint
        {{0, 0, 0, 255}, false, true, false, false, false},          // the clear colour (near the night sky's top)
        {{17, 17, 17, 255}, false, true, false, false, false},       // too dark for road
        {{250, 250, 250, 255}, false, false, false, false, true},    // white
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.c));
        EXPECT_EQ(IsSkyColour(c.c), c.sky);
        EXPECT_EQ(IsNightSkyColour(c.c), c.night_sky);
        EXPECT_EQ(IsWetSkyColour(c.c), c.wet_sky);
        EXPECT_EQ(IsRoadColour(c.c), c.road);
        EXPECT_EQ(IsThingColour(c.c), c.thing);
    }
}

// The sample mission's mid-way frame as it was written before every frame cleared its depth:
// it fails as a whole (mostly one colour, mostly black) and for what its view should show (no
// sky over the street's end, no road, no car where the car stood).
TEST(FrameCheck, TheMissionFrameThatKeptTheLastFramesDepthFails) {
    const std::vector<uint8_t> rgb = ReadFrame(std::string(FRAME_FIXTURE_DIR) + "/mission_frame_midway_stale_depth.png");
    ASSERT_EQ(rgb.size(), size_t(kFrameWidth) * kFrameHeight * 3);
    const std::vector<ExpectedArea> view = {
        {"sky above the horizon", 0, 0, kFrameWidth, 70, IsSkyColour, 0.15f, {}},
        {"road below the horizon", 0, 88, kFrameWidth, kFrameHeight, IsRoadColour, 0.4f, {}},
        {"the player's car", 234, 187, 247, 200, IsThingColour, 0.5f, {}}};
    const std::vector<std::string> faults = CityFrameFaults(rgb, view);
    const std::string all = Joined(faults);
    for (const char* want : {"mostly one colour", "mostly black", "sky above the horizon", "road below the horizon"})
        EXPECT_NE(all.find(want), std::string::npos) << want << " not in\n" << all;
    EXPECT_EQ(all.find("mostly the clear colour"), std::string::npos) << all;   // its grey is #111111, not black
}

}  // namespace
