// The renderer layer's fakes (fakes.h): the world's drawing passes (the pedestrians' too), the sky
// and the water.
#include "fakes/fakes.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "D3DGlide/car_draw/sky.h"
#include "Game/vehicles/cars.h"
#include "Game/world/pedestrians.h"
#include "D3DGlide/car_draw/world_draw.h"

// Turns the drawing and HUD calls of the game layer into lines of text, so a test can compare
// their order and arguments without a graphics context. Arguments are joined by commas without
// spaces, through std::to_string in some functions and through Args in others, and the two write
// floats differently. Queries return constants and setters store nothing, so a value that was set
// can't be read back. The definitions are strong: a test that defines one of these names itself
// clashes with this object once the linker pulls it in.
int32_t horizon_angle = 0;

void DrawMap(int pass) { FakeRecorder("DrawMap(" + std::to_string(pass) + ")"); }
void DrawTransparentObjects() { FakeRecorder("DrawTransparentObjects"); }
void DisplayPedestrians() { FakeRecorder("DisplayPedestrians"); }
void DrawSmashable_sprites(int pass) { FakeRecorder("DrawSmashable_sprites(" + std::to_string(pass) + ")"); }
void InitHorizon() { FakeRecorder("InitHorizon"); }
void DrawHorizon() { FakeRecorder("DrawHorizon"); }
void DrawWater() { FakeRecorder("DrawWater"); }
// Car 3 in slot 1 is recorded as "DrawCar(3,1)".
void DrawCar(int car, int slot) {
    FakeRecorder("DrawCar(" + std::to_string(car) + "," + std::to_string(slot) + ")");
}
void DrawCivilianCars() { FakeRecorder("DrawCivilianCars"); }

// The mission target markers.
#include "D3DGlide/car_draw/CTargetRender.h"

// A const at namespace scope has internal linkage in C++ unless an earlier declaration says
// extern, so the header with those declarations has to be included above this line. The models
// hold no data, but each has its own address.
const _TARGET_MODEL arrow_model{}, exclamation_model{}, watch_model{}, stop_model{};
// Reads position without a null check, so the caller must pass a real vector. Only its x and z are
// recorded; the model and the other two vectors are ignored, so the log can't tell an arrow from a
// stop marker.
void CTargetRender_DrawTarget(const _TARGET_MODEL*, const IVECTOR* position, const IVECTOR*, const IVECTOR*) {
    FakeRecorder("CTargetRender_DrawTarget(" + std::to_string(position->x) + "," + std::to_string(position->z) + ")");
}

// The set pieces' drawing and the helicopter's flight.
#include "Game/missions/set_pieces.h"

void ControlChopper(int pass) { FakeRecorder("ControlChopper(" + std::to_string(pass) + ")"); }
void DrawCrate() { FakeRecorder("DrawCrate"); }
void DrawExplosion() { FakeRecorder("DrawExplosion"); }

// The touch HUD, the text printer and the 2-D primitives.
#include "D3DGlide/car_draw/CHudRender.h"
#include "D3DGlide/car_draw/CMapRender.h"
#include "D3DGlide/car_draw/map_markers.h"
#include "D3DGlide/car_draw/overlay_primitives.h"
#include "D3DGlide/car_draw/text_print.h"

namespace {
// Formats the values as "(a,b,c)"; an empty list gives "()". Braces refuse a narrowing conversion,
// and int to double from a variable counts as one, hence the double(...) casts at the callers.
// Floats widen without a cast.
std::string Args(std::initializer_list<double> values) {
    std::string s = "(";
    bool first = true;
    for (double v : values) {
        if (!first) s += ",";
        first = false;
        // The longest finite %.9g result is 16 characters (sign, nine digits, point, and an
        // exponent such as e-308), so 32 bytes leave room for the terminator.
        char buffer[32];
        // Nine significant digits are enough to tell any two floats apart. 0.5f prints as "0.5",
        // but 0.1f prints as "0.100000001", which is what an expected string must contain. Whole
        // numbers print plainly up to 999999999; from ten digits on they take exponent form.
        std::snprintf(buffer, sizeof buffer, "%.9g", v);
        s += buffer;
    }
    return s + ")";
}
}  // namespace

float font_subpixel_adjust = 0.5f;
// The HUD state a pad stream's first record stores: zeros out, nothing in.
void CHudRender_StoreCurrentState(void* stored) { std::memset(stored, 0, kHudStateBytes); }
// Neither the stored bytes nor the integer is read or recorded. The zeros written by
// CHudRender_StoreCurrentState are therefore accepted like any other state.
void CHudRender_RestoreCurrentState(const void*, int) { FakeRecorder("CHudRender_RestoreCurrentState"); }
// Returns 1 for either state and keeps nothing.
int CHudRender_SetHudState(int main) { FakeRecorder("CHudRender_SetHudState" + Args({double(main)})); return 1; }
void CHudRender_SwitchControlsScheme(int layout) { FakeRecorder("CHudRender_SwitchControlsScheme" + Args({double(layout)})); }
void CHudRender_SetHighlighted(int element, int on) { FakeRecorder("CHudRender_SetHighlighted" + Args({double(element), double(on)})); }
// The touch comes first and the element second, the reverse of CHudRender_SetHighlighted, which
// starts with the element. Touch 2 on element 5 is recorded as "(2,5)".
void CHudRender_SetElementTouch(int touch, int element) { FakeRecorder("CHudRender_SetElementTouch" + Args({double(touch), double(element)})); }
// Returns -1 even after CHudRender_SetElementTouch, because that call is only recorded.
int CHudRender_GetElementTouch(int element) { FakeRecorder("CHudRender_GetElementTouch" + Args({double(element)})); return -1; }
int CHudRender_GetElementPosX(int element) { FakeRecorder("CHudRender_GetElementPosX" + Args({double(element)})); return 0; }
int CHudRender_GetElementPosY(int element) { FakeRecorder("CHudRender_GetElementPosY" + Args({double(element)})); return 0; }
// Answers 0 for every point, so no touch lands on an element unless this is changed.
int CHudRender_IsPtInElement(int x, int y, int element) { FakeRecorder("CHudRender_IsPtInElement" + Args({double(x), double(y), double(element)})); return 0; }
// The two output pointers are neither written nor recorded. A caller that reads them after the 0
// result sees whatever it put there before.
int CHudRender_GetDPadWedgeMiddle(int element, int*, int*) { FakeRecorder("CHudRender_GetDPadWedgeMiddle" + Args({double(element)})); return 0; }
int CHudRender_IsInAccZone(int x, int y) { FakeRecorder("CHudRender_IsInAccZone" + Args({double(x), double(y)})); return 0; }
// A call without arguments is recorded as the bare name, with no "()" after it.
int CHudRender_GetAccZoneTouch() { FakeRecorder("CHudRender_GetAccZoneTouch"); return -1; }
void CHudRender_SetAccZoneTouch(int touch) { FakeRecorder("CHudRender_SetAccZoneTouch" + Args({double(touch)})); }
// Stays 0 whatever CHudRender_SetJoystickOffset was given.
int CHudRender_GetJoystickOffset() { FakeRecorder("CHudRender_GetJoystickOffset"); return 0; }
void CHudRender_SetJoystickOffset(int offset) { FakeRecorder("CHudRender_SetJoystickOffset" + Args({double(offset)})); }
// The path must not be null, since it is appended to a std::string as a C string.
void CHudRender_LoadHudAtlas(const char* path) { FakeRecorder(std::string("CHudRender_LoadHudAtlas(") + path + ")"); }
void CHudRender_Render() { FakeRecorder("CHudRender_Render"); }
void CHudRender_RenderPause() { FakeRecorder("CHudRender_RenderPause"); }
void InitFontDrawing() { FakeRecorder("InitFontDrawing"); }
void PrintReset() { FakeRecorder("PrintReset"); }
// The casts make the bytes print as numbers: 255 appears as "255", not as a character.
void SetTextColour(uint8_t r, uint8_t g, uint8_t b) { FakeRecorder("SetTextColour" + Args({double(r), double(g), double(b)})); }
// The height is 0 for every slot, so a layout that steps by it places its lines at the same y.
int GetFontHeight(int slot) {
    FakeRecorder("GetFontHeight" + Args({double(slot)}));
    return 0;
}
// std::to_string writes floats with six decimals, so x = 1.5 is recorded as "1.500000", where Args
// would give "1.5". The text goes in unquoted, commas included, and must not be null.
void WriteScaledStringWithMode(float x, float y, const char* text, int font, int mode) {
    FakeRecorder(std::string("WriteScaledStringWithMode(") + std::to_string(x) + "," + std::to_string(y) + "," + text +
                 "," + std::to_string(font) + "," + std::to_string(mode) + ")");
}
// Returns -1 for every font, and the slot number is only recorded.
int LoadFont(const char* name, int slot, int spacing, int gap, int size) {
    FakeRecorder(std::string("LoadFont(") + name + "," + std::to_string(slot) + "," + std::to_string(spacing) + "," +
                 std::to_string(gap) + "," + std::to_string(size) + ")");
    return -1;
}
// Every number here is an int, so "GO" at 10,20 in font 1, mode 0 and white is recorded as
// "WriteNonShadowString(10,20,GO,1,0,255,255,255)".
void WriteNonShadowString(int x, int y, const char* text, int font, int mode, int r, int g, int b) {
    FakeRecorder(std::string("WriteNonShadowString(") + std::to_string(x) + "," + std::to_string(y) + "," + text + "," +
                 std::to_string(font) + "," + std::to_string(mode) + "," + std::to_string(r) + "," +
                 std::to_string(g) + "," + std::to_string(b) + ")");
}
// The packed colour is recorded as a decimal number, not in hex: 0x000000FF gives "255", while
// 0xFF000000 is 4278190080 and gives "4.27819008e+09".
void DrawQuad_NEW(float x, float y, float w, float h, uint32_t colour) {
    FakeRecorder("DrawQuad_NEW" + Args({x, y, w, h, double(colour)}));
}
void DrawQuadTrans_NEW(float x, float y, float w, float h, uint32_t colour) {
    FakeRecorder("DrawQuadTrans_NEW" + Args({x, y, w, h, double(colour)}));
}
// Records sixteen values: x, y, w and h, then four red, green, blue triples in the order they were
// passed.
void DrawGouraudQuad_NEW(float x, float y, float w, float h, unsigned char r0, unsigned char g0, unsigned char b0,
                         unsigned char r1, unsigned char g1, unsigned char b1, unsigned char r2, unsigned char g2,
                         unsigned char b2, unsigned char r3, unsigned char g3, unsigned char b3) {
    FakeRecorder("DrawGouraudQuad_NEW" + Args({x, y, w, h, double(r0), double(g0), double(b0), double(r1), double(g1),
                                               double(b1), double(r2), double(g2), double(b2), double(r3), double(g3),
                                               double(b3)}));
}
void DrawScaledGouraudQuad_NEW(float x, float y, float w, float h, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3) {
    FakeRecorder("DrawScaledGouraudQuad_NEW" + Args({x, y, w, h, double(c0), double(c1), double(c2), double(c3)}));
}
// The texture is recorded as 1 or 0 for present or null, since its address would differ between
// runs. A test can see that a texture was passed, but not which one.
void DrawTexturedQuad_NEW(float x, float y, float x_scale, float y_scale, const TEXTURE_DETAILS* t, int r, int g, int b,
                          uint8_t blend) {
    FakeRecorder("DrawTexturedQuad_NEW" +
                 Args({x, y, x_scale, y_scale, double(t != nullptr), double(r), double(g), double(b), double(blend)}));
}
// The four corners are ints and the four texture coordinates floats; a closing 1 or 0 says whether
// a texture was given.
void Draw2DTexturedQuadTC_NEW(int x0, int y0, int x1, int y1, float tu0, float tv0, float tu1, float tv1,
                              const _tag_ImageTexture_GL* texture) {
    FakeRecorder("Draw2DTexturedQuadTC_NEW" + Args({double(x0), double(y0), double(x1), double(y1), tu0, tv0, tu1, tv1,
                                                    double(texture != nullptr)}));
}
void DrawGouraudBar_NEW(float x, float y, float w, float h, unsigned char r0, unsigned char g0, unsigned char b0,
                        unsigned char r1, unsigned char g1, unsigned char b1, unsigned char r2, unsigned char g2,
                        unsigned char b2, unsigned char r3, unsigned char g3, unsigned char b3) {
    FakeRecorder("DrawGouraudBar_NEW" + Args({x, y, w, h, double(r0), double(g0), double(b0), double(r1), double(g1),
                                              double(b1), double(r2), double(g2), double(b2), double(r3), double(g3),
                                              double(b3)}));
}
// The hooks are not kept, so nothing in this file calls them back.
void SetLoadingScreenHooks(const LOADING_SCREEN_HOOKS&) {}   // a hook installer: nothing to observe
// 50.0f is recorded as "(50)", but 33.3f as "(33.2999992)".
void DrawLoadingScreenImages(float percentage) { FakeRecorder("DrawLoadingScreenImages" + Args({percentage})); }
void KillLoadingBarImages() { FakeRecorder("KillLoadingBarImages"); }
void WriteDropShadowedString(int x, int y, const char* text, int font, int mode, int r, int g, int b) {
    FakeRecorder(std::string("WriteDropShadowedString(") + std::to_string(x) + "," + std::to_string(y) + "," + text +
                 "," + std::to_string(font) + "," + std::to_string(mode) + "," + std::to_string(r) + "," +
                 std::to_string(g) + "," + std::to_string(b) + ")");
}
// The scale k comes last and has six decimals, so 0.75 is recorded as "0.750000" after the
// whole-number colours.
void WriteDropShadowedStringScale(int x, int y, const char* text, int font, int mode, int r, int g, int b, float k) {
    FakeRecorder(std::string("WriteDropShadowedStringScale(") + std::to_string(x) + "," + std::to_string(y) + "," +
                 text + "," + std::to_string(font) + "," + std::to_string(mode) + "," + std::to_string(r) + "," +
                 std::to_string(g) + "," + std::to_string(b) + "," + std::to_string(k) + ")");
}

// The tyre-track renderer.
void DrawTyreTracks() { FakeRecorder("DrawTyreTracks"); }

// The weather renderer.
void DrawSnow() { FakeRecorder("DrawSnow"); }
void DrawRainDrops() { FakeRecorder("DrawRainDrops"); }

// Recorded without the CWeatherEffects_ prefix, so a test has to look for "SetWeatherFog(2)" when
// weather is 2.
void CWeatherEffects_SetWeatherFog(int weather) { FakeRecorder("SetWeatherFog(" + std::to_string(weather) + ")"); }

// The effects renderer.
void DrawLensFlare() { FakeRecorder("DrawLensFlare"); }
void DisplayLightReflections() { FakeRecorder("DisplayLightReflections"); }

// The per-frame overlays' bars, speedometer, radio caption and police indicators.
void CHudRender_RenderDamageBar(float fraction, const char*) { FakeRecorder("CHudRender_RenderDamageBar" + Args({fraction})); }
// The string is left out of the record, so only the function name separates this bar from the
// first damage bar.
void CHudRender_RenderDamageBar2(float fraction, const char*) { FakeRecorder("CHudRender_RenderDamageBar2" + Args({fraction})); }
void CHudRender_RenderFelonyBar(float fraction, const char*) { FakeRecorder("CHudRender_RenderFelonyBar" + Args({fraction})); }
// The first argument is recorded despite its name, so expected text needs all three values: 0, 60
// and 255 give "(0,60,255)".
void CHudRender_RenderSpeedometer(float ignored, int speed, int green_blue) {
    FakeRecorder("CHudRender_RenderSpeedometer" + Args({ignored, double(speed), double(green_blue)}));
}
// The caption is dropped, so a test sees that the radio was drawn but not what it said.
void CHudRender_RenderRadio(const char*) { FakeRecorder("CHudRender_RenderRadio"); }
void CopIndicator_NEW(int position, int intensity) { FakeRecorder("CopIndicator_NEW" + Args({double(position), double(intensity)})); }
void CHudRender_RenderMinimap() { FakeRecorder("CHudRender_RenderMinimap"); }
void DrawFullscreenCopDots() { FakeRecorder("DrawFullscreenCopDots"); }
void DrawWord_NEW(unsigned int index) { FakeRecorder("DrawWord_NEW" + Args({double(index)})); }
// Nothing in this file advances it; a test sets the phase it wants.
int32_t arrow_phase = 0;
// Of the four points only the first is recorded, followed by the colour. The texture and the last
// pointer are ignored.
void DrawMiniMap_NEW(const float p[4][2], float r, float g, float b, const TEXTURE_DETAILS*, const int*) {
    FakeRecorder("DrawMiniMap_NEW" + Args({p[0][0], p[0][1], r, g, b}));
}
void Overlay2DCombine(int mode) { FakeRecorder("Overlay2DCombine" + Args({double(mode)})); }
void Overlay2DBlend(int mode) { FakeRecorder("Overlay2DBlend" + Args({double(mode)})); }
// The vertices are not read, so the record shows how many were drawn and with which texture, but
// not where.
void Overlay2DDraw(const _OGLSMPVERTEX*, int count, int strip, unsigned texture) {
    FakeRecorder("Overlay2DDraw" + Args({double(count), double(strip), double(texture)}));
}
// Every page gives texture 0, so a caller that passes the result to Overlay2DDraw leaves 0 as the
// last recorded value there.
unsigned Overlay2DPageTexture(int page) { FakeRecorder("Overlay2DPageTexture" + Args({double(page)})); return 0; }

// The motel scene's screen scale, read by the car select's arrow test that the event pump reaches.
float motel_xscale = 1.0f, motel_yscale = 1.0f;
