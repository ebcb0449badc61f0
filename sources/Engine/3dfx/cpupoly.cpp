/*
 * Keeps one static software screen: a palette, a pixel table and a 640 x 480 byte buffer. Set-up
 * calls fill these and the accessors at the end read them back, while the span calls pass their
 * arguments to empty routines, so the buffer changes only in CreateCPUPaletteLookup.
 */
#include "Engine/3dfx/cpupoly.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {
using CopyRoutine = void (*)(const uint8_t* source, void* destination, int pixels);

// The span and copy routines of the software screen: nothing is shown through them here.
void COPY8TO16(const uint8_t*, void*, int) {}
void COPY8TO32(const uint8_t*, void*, int) {}
void DP8(int, int, int, uint8_t, uint8_t, int, int) {}
void DP8S(int, int, int, uint8_t, uint8_t, int, int) {}

struct CPUScreen {
    CopyRoutine copy = nullptr;
    int screen_format = 0;
    uint8_t palette[kCPUPaletteBytes] = {};
    uint32_t pixel_lookup[256] = {};   // screen pixel (0xAARRGGBB) of each palette index
    uint8_t pixels[kCPUScreenWidth * kCPUScreenHeight] = {};
};
CPUScreen s;

// The palette index nearest to (r, g, b); stops at the first index closer than 97.
int NearestIndex(const uint8_t* palette, int r, int g, int b) {
    int best = 0, best_distance = INT_MAX;
    for (int i = 0; i < 256; ++i) {
        const uint8_t* c = palette + i * 4;
        const int distance = 16 * (std::abs(r - c[0]) + std::abs(g - c[1]) + std::abs(b - c[2]));
        // The strict comparison keeps the lowest index among equal distances.
        if (distance < best_distance) {
            best = i;
            best_distance = distance;
        }
        // Distances are multiples of 16, so the search ends once the channel differences sum to 6
        // or less (96); a sum of 7 gives 112 and it goes on. A closer colour at a higher index can
        // therefore be passed over.
        if (distance < 97) break;
    }
    return best;
}
}  // namespace

int InitCPUPolyInterface() {
    s.copy = COPY8TO32;
    s.screen_format = 0;
    (void)COPY8TO16;
    return 1;
}

void CreateCPUPaletteLookup(const uint8_t* palette, uint8_t* lookup, int chroma_index, int fill_index) {
    if (!palette || !lookup) return;
    for (int i = 0; i < 256; ++i) {
        const uint8_t* c = palette + i * 4;
        // Red 255, green 128, blue 0 packs to 0xFFFF8000.
        s.pixel_lookup[i] = 0xFF000000u | (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
    }
    for (int j = 0; j < 256; ++j) {
        const uint8_t* a = palette + j * 4;
        for (int k = 0; k < 256; ++k) {
            if (k == chroma_index) {
                lookup[j * 256 + k] = uint8_t(j);
                continue;
            }
            const uint8_t* b = palette + k * 4;
            // Integer halves round down: 255 and 0 average to 127.
            lookup[j * 256 + k] = uint8_t(NearestIndex(palette, (a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2));
        }
    }
    // Only the low byte of fill_index is used.
    std::memset(s.pixels, fill_index & 0xFF, sizeof s.pixels);
}

void SetCPUPalette(const uint8_t* palette) {
    if (palette) std::memcpy(s.palette, palette, sizeof s.palette);
}

void CPUTextPolygon(int x, int y, int page, uint8_t u, uint8_t v, int w, int h) { DP8(x, y, page, u, v, w, h); }

void CPUTextPolygonS(int x, int y, int page, uint8_t u, uint8_t v, int w, int h) { DP8S(x, y, page, u, v, w, h); }

const uint8_t* CPUScreenPixels() { return s.pixels; }
const uint8_t* CPUPalette() { return s.palette; }
