// The HUD draws of CHudRender: elements as textured quads of the atlas in the 480 x 320 frame, texts
// through the design frame of the text printer (HUD points times 4/3 in x and 1.5 in y).
#include <cstdio>

#include "Core/runtime/string_engine.h"
#include "D3DGlide/car_draw/CHudRender.h"
#include "D3DGlide/car_draw/overlay_primitives.h"
#include "D3DGlide/car_draw/text_print.h"
#include "D3DGlide/glide2x.h"

namespace {
constexpr int kSpeedTextId = 267;
// Takes HUD points to the text frame, so the middle of the HUD, (240, 160), becomes (320, 240).
// The cast drops any fraction.
int DesignX(float x) { return int(x * 4.0f / 3.0f); }
int DesignY(float y) { return int(y * 1.5f); }
}  // namespace

// The position is the centre of the picture, so half the size goes to each side; an odd width of
// 65 gives a half of 32 and a quad 64 wide. An element with a negative coordinate in the selected
// layout is not drawn.
void CHudRender::RenderElement(int element) {
    if (element < 0 || element >= kHudElements) return;
    const HudPoint p = GetElementPos(element);
    if (p.x < 0 || p.y < 0) return;
    const bool hl = Sel().highlighted[element] != 0;
    const HudRect& r = hl ? m_atlasHL[element] : m_atlas[element];
    const HudSize& s = hl ? m_sizeHL[element] : m_size[element];
    const int hw = s.width >> 1, hh = s.height >> 1;
    const int dx = element == kHudJoyTablet ? Sel().joystickOffset : 0;
    grDraw2DTexturedQuadTC(p.x - hw + dx, p.y - hh, p.x + hw + dx, p.y + hh, r.x0, r.y0, r.x1, r.y1, &m_texture);
}

// Relies on the order of the element numbers: the two ranges leave out the bars, speedometer and
// pause button between them and the radio and minimap after them, which have draws of their own.
void CHudRender::Render() {
    for (int e = kHudDPadUp; e <= kHudDPadLD; ++e) RenderElement(e);
    for (int e = kHudBackPedal; e <= kHudJoyCrossLeft; ++e) RenderElement(e);
}

void CHudRender::Render_Pause() { RenderElement(kHudPause); }

void CHudRender::Render_Minimap() {
    RenderElement(kHudMinimapLeft);
    RenderElement(kHudMinimapRight);
}

void CHudRender::Render_Radio(const char* name) {
    RenderElement(kHudRadioBar);
    RenderElement(kHudRadioButtonLeft);
    RenderElement(kHudRadioButtonRight);
    const HudPoint p = GetElementPos(kHudRadioBar);
    WriteNonShadowString(DesignX(float(p.x + 5)), DesignY(float(p.y - 3)), name ? name : "", 1, 1, 255, 255, 255);
}

void CHudRender::Render_Speedometer(float, int speed, int greenBlue) {
    RenderElement(kHudSpeedometer);
    const HudPoint p = GetElementPos(kHudSpeedometer);
    const char* label = GetStringByID(kSpeedTextId);
    WriteDropShadowedStringScale(DesignX(float(p.x)), DesignY(float(p.y - 2 + (m_size[kHudSpeedometer].height >> 1))),
                                 label ? label : "", 0, 1, 255, 255, 255, 1.0f);
    char digits[16];
    // Pads to three digits, so 7 shows as 007. A greenBlue of 255 below gives white digits and 0
    // gives red ones.
    std::snprintf(digits, sizeof digits, "%03d", speed);
    WriteDropShadowedStringScale(DesignX(float(p.x)), DesignY(float(p.y)), digits, 0, 1, 255, greenBlue & 255,
                                 greenBlue & 255, 1.0f);
}

// Lays the filling over the frame picture, starting 3 units inside its left and top edges. For a
// 100 by 20 picture the halves are 50 and 10, so a full bar is 92 wide and 14 high, and a fraction
// of 0.5 makes it 46 wide.
void CHudRender::RenderBar(int element, float fraction, const char* label, uint32_t colour) {
    RenderElement(element);
    if (fraction > 1.0f) fraction = 1.0f;
    const HudPoint p = GetElementPos(element);
    const int hw = m_size[element].width >> 1, hh = m_size[element].height >> 1;
    DrawQuad_NEW(float(p.x - hw + 3), float(p.y - hh + 3), float(hw - 4) * 2.0f * fraction, float(hh - 3) * 2.0f,
                 colour);
    WriteDropShadowedStringScale(DesignX(float(p.x)), DesignY(float(p.y - hh - 10)), label ? label : "", 0, 1, 255,
                                 255, 255, 1.0f);
}

void CHudRender::Render_DamageBar(float fraction, const char* label) {
    RenderBar(kHudBarDamage, fraction, label, 0xFF0000);
}
void CHudRender::Render_DamageBar2(float fraction, const char* label) {
    RenderBar(kHudBarDamage2, fraction, label, 0xFF0000);
}
void CHudRender::Render_FelonyBar(float fraction, const char* label) {
    RenderBar(kHudBarFelony, fraction, label, 0x0060FF);
}
