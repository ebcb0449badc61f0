// Frames of the integration tests as the player sees them: the landscape screen read back as RGB
// rows (480 x 320, top row first) and written as PNG files to look at.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures/png_writer.h"
#include "support/gl_fixture.h"
#include "support/test_pictures.h"

inline std::vector<uint8_t> LandscapeRgb(const SurfaceSnapshot& shot, int orientation) {
    std::vector<uint8_t> rgb;
    rgb.reserve(480 * 320 * 3);
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x) {
            const Rgba c = shot.Landscape(x, y, orientation);
            rgb.insert(rgb.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)});
        }
    return rgb;
}

// Written with its note for the gallery (support/test_pictures.h): `what` the picture is meant to
// show. False when the file cannot be written.
inline bool WriteLandscapePng(const std::string& path, const std::vector<uint8_t>& rgb, const std::string& what = "") {
    return WriteTestPicture(path, PngBytes(480, 320, 3, rgb), what);
}

// The landscape frame of a snapshot; when `name` is given also written to dir/name (a failure to
// write fails the test) with `what` it shows, and the path printed for people to look at.
inline std::vector<uint8_t> SaveLandscapeFrame(const SurfaceSnapshot& shot, int orientation, const std::string& dir,
                                               const char* name, const std::string& what = "") {
    std::vector<uint8_t> rgb = LandscapeRgb(shot, orientation);
    if (name) {
        const std::string path = dir + "/" + name;
        EXPECT_TRUE(WriteLandscapePng(path, rgb, what)) << "could not write " << path;
        std::printf("The frame is in %s\n", path.c_str());
    }
    return rgb;
}
