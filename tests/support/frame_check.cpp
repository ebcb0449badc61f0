/*
 * Judges a 480 x 320 RGB frame by counting pixels, and reports what is wrong as lines of text. The
 * colour predicates sort single pixels into sky, road or thing, and AreaShare turns one of them
 * into a fraction of a rectangle. CityFrameFaults first measures the whole frame against its own
 * median colour and against black, then asks AreaShare about each expected area. No state is kept
 * between calls.
 */
#include "support/frame_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "fixtures/city_writer.h"

namespace {

// Applies to each channel separately, and is wider than the gaps between the samples OfSky takes:
// the day sky's red runs from 70 to 190, so 20 steps lie 6 levels apart.
constexpr int kSkyTolerance = 20;

bool Near(const Rgba& c, const float want[3], int tolerance) {
    return std::abs(float(c.r) - want[0]) <= float(tolerance) && std::abs(float(c.g) - want[1]) <= float(tolerance) &&
           std::abs(float(c.b) - want[2]) <= float(tolerance);
}

// On the way from the sky picture's top colour to its bottom one, or at its haze.
bool OfSky(const Rgba& c, const CitySkyColours& sky) {
    for (int step = 0; step <= 20; ++step) {
        const float t = float(step) / 20.0f;
        const float at[3] = {float(sky.top[0]) + t * float(sky.bottom[0] - sky.top[0]),
                             float(sky.top[1]) + t * float(sky.bottom[1] - sky.top[1]),
                             float(sky.top[2]) + t * float(sky.bottom[2] - sky.top[2])};
        if (Near(c, at, kSkyTolerance)) return true;
    }
    const float sea[3] = {float(sky.sea[0]), float(sky.sea[1]), float(sky.sea[2])};
    return Near(c, sea, kSkyTolerance);
}

Rgba Pixel(const std::vector<uint8_t>& rgb, int x, int y) {
    // Rows are packed without padding, top row first. The index is not checked here: AreaShare
    // checks the buffer's size and clips x and y beforehand.
    const size_t i = size_t(3 * (y * kFrameWidth + x));
    return {rgb[i], rgb[i + 1], rgb[i + 2], 255};
}

std::string Percent(float f) {
    char text[16];
    std::snprintf(text, sizeof text, "%.0f %%", double(f) * 100.0);
    return text;
}

}  // namespace

bool IsSkyColour(const Rgba& c) { return OfSky(c, kCityDaySky); }
bool IsNightSkyColour(const Rgba& c) { return OfSky(c, kCityNightSky); }
bool IsWetSkyColour(const Rgba& c) { return OfSky(c, kCityWetSky); }

bool IsRoadColour(const Rgba& c) {
    // Judges spread and brightness, not hue: (120, 125, 133) has a spread of 13 and passes, while
    // (17, 17, 17) is neutral but too dark.
    const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi - lo <= 40 && hi >= 32 && lo <= 225;
}

bool IsThingColour(const Rgba& c) {
    return !(c.r == 0 && c.g == 0 && c.b == 0) && !IsRoadColour(c) && !IsSkyColour(c) && !IsNightSkyColour(c);
}

float AreaShare(const std::vector<uint8_t>& rgb, const ExpectedArea& area) {
    // The size check keeps Pixel's reads inside the buffer, and calling an empty std::function
    // would throw.
    if (rgb.size() != size_t(kFrameWidth) * kFrameHeight * 3 || !area.is) return 0.0f;
    const int x0 = std::clamp(area.x0, 0, kFrameWidth), x1 = std::clamp(area.x1, 0, kFrameWidth);
    const int y0 = std::clamp(area.y0, 0, kFrameHeight), y1 = std::clamp(area.y1, 0, kFrameHeight);
    if (x1 <= x0 || y1 <= y0) return 0.0f;
    int of_kind = 0, counted = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const bool covered = std::any_of(area.except.begin(), area.except.end(), [x, y](const PixelBox& b) {
                return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
            });
            if (covered) continue;
            ++counted;
            of_kind += area.is(Pixel(rgb, x, y)) ? 1 : 0;
        }
    // Excepted pixels leave both counts: with 300 of 480 sky columns under a panel the share is
    // 180/480, but 180/180 once the panel is excepted.
    return counted ? float(of_kind) / float(counted) : 0.0f;
}

std::vector<std::string> CityFrameFaults(const std::vector<uint8_t>& rgb, const std::vector<ExpectedArea>& areas) {
    std::vector<std::string> faults;
    const size_t pixels = size_t(kFrameWidth) * kFrameHeight;
    if (rgb.size() != pixels * 3) {
        faults.push_back("the frame holds " + std::to_string(rgb.size()) + " bytes, not 480 x 320 RGB");
        return faults;
    }
    // The median of each channel.
    int median[3] = {};
    for (int c = 0; c < 3; ++c) {
        int histogram[256] = {};
        for (size_t i = 0; i < pixels; ++i) ++histogram[rgb[3 * i + size_t(c)]];
        size_t seen = 0;
        for (int v = 0; v < 256; ++v) {
            seen += size_t(histogram[v]);
            // Takes the lower median: with half the pixels at 20 and half at 39, the count reaches
            // half at 20. Channels are handled apart, so the three medians together may be a
            // colour no pixel has.
            if (seen * 2 >= pixels) {
                median[c] = v;
                break;
            }
        }
    }
    size_t flat = 0, clear = 0, dark = 0;
    for (size_t i = 0; i < pixels; ++i) {
        const int r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
        // The three counts overlap, so an all-black frame gets all three whole-frame faults.
        flat += std::abs(r - median[0]) <= 16 && std::abs(g - median[1]) <= 16 && std::abs(b - median[2]) <= 16;
        clear += r == 0 && g == 0 && b == 0;
        dark += r < 40 && g < 40 && b < 40;
    }
    const float n = float(pixels);
    char colour[48];
    std::snprintf(colour, sizeof colour, "(%d, %d, %d)", median[0], median[1], median[2]);
    if (float(flat) > 0.7f * n)
        faults.push_back("mostly one colour: " + Percent(float(flat) / n) + " of the frame near " + colour);
    if (float(clear) > 0.4f * n) faults.push_back("mostly the clear colour: " + Percent(float(clear) / n) + " black");
    if (float(dark) > 0.7f * n) faults.push_back("mostly black: " + Percent(float(dark) / n) + " darker than 40");
    for (const ExpectedArea& area : areas) {
        const float share = AreaShare(rgb, area);
        // An area clipped away or fully covered has share 0, which fails any positive minimum.
        if (share < area.share) {
            char where[96];
            std::snprintf(where, sizeof where, " at (%d, %d)-(%d, %d): ", area.x0, area.y0, area.x1, area.y1);
            faults.push_back(area.what + where + Percent(share) + " of it, not " + Percent(area.share));
        }
    }
    return faults;
}
