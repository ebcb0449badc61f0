// The check every test runs on a frame of the city it writes as a picture, so that a black, flat or
// washed-out frame, or one showing nothing of what it should, cannot pass a test's own probes: a
// frame fails when it is mostly one colour, mostly the clear colour or mostly black, or when an
// area expected to show sky, road or a car shows too little of it. Frames are landscape RGB, 480 x
// 320, top row first (LandscapeRgb). The camera-based areas are in support/city_frame.h.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/gl_fixture.h"

inline constexpr int kFrameWidth = 480, kFrameHeight = 320;

// What counts as each kind of thing in the sample city's pictures.
// Sky: a colour of the sky-dome picture (from its top colour to its bottom one) or of the haze the
// far sea fades into, within a few levels: by day, at night, in the wet.
bool IsSkyColour(const Rgba& c);
bool IsNightSkyColour(const Rgba& c);
bool IsWetSkyColour(const Rgba& c);
// Road: the grey road and pavement pictures however lit: nearly neutral (channels within 40),
// brighter than 31 in one channel at least, not white (darkest channel above 225).
bool IsRoadColour(const Rgba& c);
// Something standing on the road (a car, a figure): neither road nor sky nor the clear colour.
bool IsThingColour(const Rgba& c);

// A rectangle of landscape pixels, x1 and y1 excluded.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct ExpectedArea {
    std::string what;                      // for the failure line: "sky above the horizon"
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;    // landscape pixels, x1 and y1 excluded; clipped to the frame
    std::function<bool(const Rgba&)> is;   // the kind expected there
    float share = 0.5f;                    // the least part of the area's pixels that must be of it
    std::vector<PixelBox> except;          // pixels drawn over the scene (the HUD's): not counted
};

// The faults of `rgb`, one line each; none when the frame passes. The whole-frame faults: more
// than 70 % of the pixels within 16 levels of the frame's median colour (mostly one colour), more
// than 40 % at the clear colour (black, 0 0 0), more than 70 % darker than 40 in every channel
// (mostly black). Then each expected area with too small a share of its kind (an area left empty
// by the clipping counts as a fault: what was expected is not in view).
std::vector<std::string> CityFrameFaults(const std::vector<uint8_t>& rgb, const std::vector<ExpectedArea>& areas);

// The share of the area's pixels that are of its kind, of those outside its `except` boxes (0 when
// none is left: the area is empty, off the frame or covered).
float AreaShare(const std::vector<uint8_t>& rgb, const ExpectedArea& area);
