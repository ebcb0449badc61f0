// The effects renderer: debris pieces as opaque textured triangles, and every entry of the frame's
// effects list (smoke puffs, flames, sparks, car-lamp glows, light flares and haze) as a
// camera-facing textured quad, all through the per-texture batcher; the sun's lens flare and the
// wet-road light streaks of rain. Positions handed to the batcher are camera-space (x right, y
// down, z depth). Holds no state between calls. Game thread only, inside frame drawing.
#pragma once
#include <cstdint>

struct _SMOKE;
struct _DEBRIS;
struct _FLARE_DATA;

class CEffectsDraw {
public:
    static CEffectsDraw* Instance() { return &m_Instance; }
    virtual ~CEffectsDraw() = default;

    // The same steps as DisplayDebris_NEW and DisplaySortedEffectsList_NEW.
    void DisplayDebris() const;
    void DisplaySortedEffectsList() const;

    void DrawDebris(_DEBRIS* piece) const;
    void DisplaySmoke(_SMOKE* puff) const;
    void DisplayFlame(_SMOKE* flame) const;
    void DisplaySpark(_SMOKE* spark) const;
    void DrawBrakeLight(_SMOKE* lamp) const;
    void DrawReverseLight(_SMOKE* lamp) const;
    void DrawFrontIndicatorLight(_SMOKE* lamp) const;
    void DrawBackIndicatorEffect(_SMOKE* lamp) const;
    void DrawLightHazeEffect(_SMOKE* haze) const;
    void DrawLightFlareEffect(_SMOKE* flare) const;

    // The sun's lens flare for the current camera (the same steps as DrawLensFlare_NEW).
    void DrawLensFlare() const;
    // One flare disc at its screen position; the float is not used.
    void DisplayFlare(_FLARE_DATA* flare, float unused) const;
    // The sun's own disc from the `sun` descriptor.
    void DisplaySunFlare() const;
    // An additive wash of grey `level` over the view rectangle.
    void DrawPseudoHDRFlare(unsigned char level) const;
    // Every wet-road light streak stored this frame.
    void DisplayLightReflections() const;

private:
    static CEffectsDraw m_Instance;
};

void DisplayDebris_NEW();
// Draws the effects list and sets lastcameraview to cameraview.
void DisplaySortedEffectsList_NEW();
void DrawLensFlare_NEW();
void DisplayLightReflections_NEW();


// The light-flare colour brightness of a directional flare, worked out for DrawLightFlareEffect:
// drawn false when the flare faces away; b is the half size, c and c_blue the brightness of the
// red and green channels and of the blue channel, angle the quad's turn.
struct FLARE_LOOK {
    bool drawn;
    float c, c_blue, b;
    int angle;
};
FLARE_LOOK LightFlareLook(const _SMOKE& flare);

// The camera-space corners of one wet-road light streak: the near row under the lamp, the far row
// on the road between the camera and the lamp, and their depths.
struct LIGHT_STREAK {
    int near_left, near_right, near_y;
    int far_left, far_middle, far_right, far_y;
    float near_depth, far_depth;
};
struct STORED_REFLECTION;
// The streak of a stored wet-road light for the current camera; false when it lies off the screen
// or outside the depth range (or names no light kind).
bool LightStreakCorners(const STORED_REFLECTION& entry, LIGHT_STREAK* out);
