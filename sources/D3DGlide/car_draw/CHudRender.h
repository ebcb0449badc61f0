// The touch HUD: the layout read from the HUD description file (atlas image, element pictures and
// their positions in three layouts), two HUD states (highlights, element owners, pedal-cluster owner,
// layout, joystick offset), the hit tests the touch controls use and the HUD draws. One instance,
// reached by the game through the CHudRender_ plain functions. Game thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "Engine/images_support/image_loaders.h"

inline constexpr int kHudElements = 29;   // D_PAD_UP (0) to MINIMAP_RIGHT (28)
inline constexpr int kHudLayouts = 3;     // D_PAD 0, JOYSTICK 1, ACCELEROMETER 2

// Element numbers of the description file.
enum HudElement : int {
    kHudDPadUp = 0, kHudDPadRight, kHudDPadDown, kHudDPadLeft, kHudDPadLU, kHudDPadRU, kHudDPadRD,
    kHudDPadLD, kHudBarDamage, kHudBarDamage2, kHudBarFelony, kHudSpeedometer, kHudPause, kHudBackPedal,
    kHudAccelPedal, kHudAccBurnout, kHudAccBrake, kHudJoyBacker, kHudJoyTablet, kHudJoyCrossCentre,
    kHudJoyCrossUp, kHudJoyCrossRight, kHudJoyCrossDown, kHudJoyCrossLeft, kHudRadioBar,
    kHudRadioButtonLeft, kHudRadioButtonRight, kHudMinimapLeft, kHudMinimapRight
};

// HUD state: highlights and owners per element. Stored raw after the touch state in the first
// record of a touch pad stream, so its 248-byte layout is a file format (see the serialisers).
struct SHudState {
    int32_t highlighted[kHudElements];    // nonzero: drawn with the highlighted picture
    int32_t elementTouch[kHudElements];   // touch id 0..7 owning the element, -1 none
    int32_t accZoneTouch[2];              // pedal-cluster owner: [1] in layout 1, else [0]; -1 none
    int32_t hudScheme;                    // layout 0, 1 or 2
    int32_t joystickOffset;               // knob x offset, -80 to 80
};
inline constexpr size_t kHudStateBytes = 248;
static_assert(sizeof(SHudState) == kHudStateBytes);
static_assert(offsetof(SHudState, elementTouch) == 116);
static_assert(offsetof(SHudState, accZoneTouch) == 232);
static_assert(offsetof(SHudState, hudScheme) == 240);
static_assert(offsetof(SHudState, joystickOffset) == 244);

// Little-endian stored form, field by field (kHudStateBytes bytes). Reading refuses a record with
// an owner outside -1..7 or a layout outside 0..2: false (logged), `out` untouched.
void SerialiseHudState(const SHudState& state, uint8_t* out);
bool DeserialiseHudState(const uint8_t* in, SHudState* out);
// joystickOffset 0, accZoneTouch[0] -1, hudScheme 0; other fields untouched.
void SHudState_ctor(SHudState* state);

struct HudRect { float x0, y0, x1, y1; };
struct HudSize { int32_t width, height; };
struct HudPoint { int32_t x, y; };
struct HudPointF { float x, y; };

class CHudRender {
public:
    CHudRender();
    static CHudRender& Instance();
    // Back to the program-start state (tests; a new run in one process).
    void Reset();

    // Reads, parses and compiles the description at `path` (install directory). A missing file
    // changes nothing. A malformed entry is skipped with a log line naming its line number.
    void LoadHudAtlas(const char* path);
    // Parses description text (NUL-terminated) into the pixel tables; 0 when a section keyword
    // lacks its "{", else 1.
    int Parse(const char* text);
    // Loads the atlas and turns the pixel rectangles into sizes and texture coordinates; false
    // (nothing else done) when the image does not load.
    bool Compile();
    static int TokenToHudElement(const std::string& token);   // -1 none
    static int TokenToHudScheme(const std::string& token);    // -1 none

    bool SetHudState(bool main);   // returns the previous selection
    void SwitchControlScheme(int layout) { Sel().hudScheme = layout; }
    void SetHighlighted(int element, bool on);
    bool IsHighlighted(int element) const;
    void SetElementTouch(int touch, int element);
    int GetElementTouch(int element) const;
    void SetAccZoneTouch(int touch);
    int GetAccZoneTouch() const;
    void SetJoystickOffset(int offset) { Sel().joystickOffset = offset; }
    int GetJoystickOffset() const { return Sel().joystickOffset; }
    HudPoint GetElementPos(int element) const;
    void RestoreCurrentState(const SHudState* stored, bool) { Sel() = *stored; }

    bool IsPtInElement(int x, int y, int element) const;
    bool IsDPadZone(int x, int y, int element) const;
    // A point well inside the wedge of D-pad element `element` (kHudDPadUp..kHudDPadLD): halfway
    // from the wedges' centre to the middle of its outer edge, truncated to whole pixels. The
    // wedges lie about a fixed centre, wherever the description places the D-pad.
    HudPoint DPadWedgeMiddle(int element) const;
    bool IsInAccZone(int x, int y) const;

    void RenderElement(int element);
    void Render();
    void Render_Pause();
    void Render_Minimap();
    void Render_Radio(const char* name);
    void Render_Speedometer(float ignored, int speed, int greenBlue);
    void Render_DamageBar(float fraction, const char* label);
    void Render_DamageBar2(float fraction, const char* label);
    void Render_FelonyBar(float fraction, const char* label);

    SHudState& Sel() { return m_useMainState ? m_mainState : m_ghostState; }
    const SHudState& Sel() const { return m_useMainState ? m_mainState : m_ghostState; }
    SHudState& MainState() { return m_mainState; }
    SHudState& GhostState() { return m_ghostState; }

    std::string m_imageName;
    _tag_ImageTexture_GL m_texture;
    HudRect m_atlas[kHudElements] = {};
    HudRect m_atlasHL[kHudElements] = {};
    HudSize m_size[kHudElements] = {};
    HudSize m_sizeHL[kHudElements] = {};
    HudPoint m_pos[kHudLayouts][kHudElements] = {};
    HudPointF m_dpadPoints[8] = {};
    uint8_t m_parsing = 0;

private:
    void RenderBar(int element, float fraction, const char* label, uint32_t colour);
    SHudState m_mainState{};
    SHudState m_ghostState{};
    bool m_useMainState = true;
};

// Plain functions for the game; each reaches the single instance.
int CHudRender_SetHudState(int main);
void CHudRender_SwitchControlsScheme(int layout);
void CHudRender_SetHighlighted(int element, int on);   // only 1 highlights
void CHudRender_SetElementTouch(int touch, int element);
int CHudRender_GetElementTouch(int element);
int CHudRender_GetElementPosX(int element);
int CHudRender_GetElementPosY(int element);
int CHudRender_IsPtInElement(int x, int y, int element);
// DPadWedgeMiddle of a D-pad element into (x, y); 0 (and nothing written) for any other element.
int CHudRender_GetDPadWedgeMiddle(int element, int* x, int* y);
int CHudRender_IsInAccZone(int x, int y);
int CHudRender_GetAccZoneTouch();
void CHudRender_SetAccZoneTouch(int touch);
int CHudRender_GetJoystickOffset();
void CHudRender_SetJoystickOffset(int offset);
void CHudRender_StoreCurrentState(void* stored);                 // kHudStateBytes, stored form
void CHudRender_RestoreCurrentState(const void* stored, int);    // kHudStateBytes; a refused one changes nothing
void CHudRender_LoadHudAtlas(const char* path);
void CHudRender_Render();
void CHudRender_RenderPause();
void CHudRender_RenderMinimap();
void CHudRender_RenderRadio(const char* name);
void CHudRender_RenderSpeedometer(float ignored, int speed, int greenBlue);
void CHudRender_RenderDamageBar(float fraction, const char* label);
void CHudRender_RenderDamageBar2(float fraction, const char* label);
void CHudRender_RenderFelonyBar(float fraction, const char* label);
