/*
 * Reads a text description of the on-screen controls and answers which control a point hits and
 * which finger owns it. LoadHudAtlas drives the loading: the Scanner cuts the text into tokens,
 * the section parsers store positions and pixel rectangles, and Compile loads the picture, takes
 * the sizes and scales the rectangles to fractions of it. Hit tests depend on those sizes, so
 * loading comes first. Highlights, owners and the layout sit in a main and a ghost state, switched
 * by SetHudState. The CHudRender_ functions forward to the shared instance.
 */
#include "D3DGlide/car_draw/CHudRender.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"

namespace {
// The place in this list is the element number used to index the positions, rectangles and touch
// owners, so the order must match the kHud element constants.
constexpr const char* kElementTokens[kHudElements] = {
    "D_PAD_UP", "D_PAD_RIGHT", "D_PAD_DOWN", "D_PAD_LEFT", "D_PAD_LU", "D_PAD_RU", "D_PAD_RD", "D_PAD_LD",
    "BAR_DAMAGE", "BAR_DAMAGE2", "BAR_FELONY", "SPEEDOMETR", "PAUSE", "BACK_PEDAL", "ACCEL_PEDAL",
    "ACC_BURNOUT", "ACC_BRAKE", "JOY_BACKER", "JOY_TABLET", "JOY_CROSS_PLUSHKA", "JOY_CROSS_UP",
    "JOY_CROSS_RIGHT", "JOY_CROSS_DOWN", "JOY_CROSS_LEFT", "RADIO_BAR", "RADIO_BUTTON_LEFT",
    "RADIO_BUTTON_RIGHT", "MINIMAP_LEFT", "MINIMAP_RIGHT"};
// The place in this list is the layout number: JOYSTICK is 1, the value the pedal cluster code
// tests hudScheme against.
constexpr const char* kSchemeTokens[kHudLayouts] = {"D_PAD", "JOYSTICK", "ACCELEROMETER"};

// Ring of radius 128 about the wedge centre (81, 248) at 22.5 + k x 45 degrees.
constexpr HudPointF kDPadPoints[8] = {{129.98f, 366.26f}, {199.26f, 296.98f}, {199.26f, 199.02f},
                                      {129.98f, 129.74f}, {32.02f, 129.74f},  {-37.26f, 199.02f},
                                      {-37.26f, 296.98f}, {32.02f, 366.26f}};
constexpr HudPointF kDPadCentre = {81.0f, 248.0f};
// The two ring points that close each D-pad element's wedge.
constexpr int kWedgePoints[8][2] = {{4, 3}, {2, 1}, {0, 7}, {6, 5}, {5, 4}, {3, 2}, {1, 0}, {7, 6}};

// The largest value of a position or rectangle corner, in pixels.
constexpr float kLargestHudValue = 100000.0f;

// The terminating zero is not a space, so the scanning loops test for it separately.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Signed area of a triangle; the sign depends on the order of the corners, so callers take the
// absolute value. (0,0), (4,0), (0,2) gives 0.5 x 8 = 4.
float Area(float x1, float y1, float x2, float y2, float x3, float y3) {
    return 0.5f * (x1 * y2 + y1 * x3 + x2 * y3 - y2 * x3 - x1 * y3 - y1 * x2);
}

// The scanner over one description text; `parsing` is the renderer's text-remains flag.
struct Scanner {
    const char* text;
    // The next character to read; it never moves past the terminating zero.
    const char* at;
    // A reference, so that reaching the end of the text here also ends the loop in
    // CHudRender::Parse.
    uint8_t& parsing;

    // Counts the line breaks from the start of the text on every call, which is cheap enough only
    // because the text is short and read once.
    int Line() const {   // line of the last token read, counted from 1
        int line = 1;
        for (const char* p = text; p < last; ++p) line += *p == '\n';
        return line;
    }
    void SkipWhitespaces() {
        while (*at && IsSpace(*at)) ++at;
        if (!*at) parsing = 0;
    }
    // Returns the next run of non-space characters, or an empty string at the end of the text.
    // Only white space separates tokens, so brackets, braces and '=' need spaces around them: "(
    // 10 20 )" is four tokens, "(10" is one.
    std::string NextToken() {
        if (!parsing) return {};
        SkipWhitespaces();
        if (!parsing) return {};
        // Remembered so that Line() can name the line of this token in a message.
        last = at;
        const char* start = at;
        while (*at && !IsSpace(*at)) ++at;
        return std::string(start, size_t(at - start));
    }
    // Moves past the rest of the line and any empty lines after it, and ends the parsing if
    // nothing follows.
    void SkipLine() {
        while (*at && *at != '\r' && *at != '\n') ++at;
        while (*at == '\r' || *at == '\n') ++at;
        if (!*at) parsing = 0;
    }
    const char* last = nullptr;
};

// Reads the values of an entry up to ")": "(" is skipped, at most `count` values are kept.
int ReadValues(Scanner& s, float* values, int count) {
    // Counts all values, also those beyond `count` that are not stored, so that the caller can
    // report a surplus.
    int read = 0;
    for (;;) {
        std::string token = s.NextToken();
        // The end of the text closes an entry too, so a missing ")" cannot loop for ever.
        if (token.empty() || token == ")") break;
        if (token == "(") continue;
        char* end = nullptr;
        float v = std::strtof(token.c_str(), &end);
        if (end == token.c_str() || *end)
            LogTextF("HUD description: line %d: '%s' is not a number, read as 0", s.Line(), token.c_str());
        if (end == token.c_str()) v = 0.0f;
        // Positions and sizes become whole numbers of pixels: a value no screen or atlas can hold
        // (or not finite) would not convert; it is refused.
        if (!(std::fabs(v) <= kLargestHudValue)) {
            LogTextF("HUD description: line %d: '%s' is out of range, read as 0", s.Line(), token.c_str());
            v = 0.0f;
        }
        // Keeps the write inside the caller's array; slots without a value keep the zeros the
        // caller put there.
        if (read < count) values[read] = v;
        ++read;
    }
    return read;
}

// Reads entries of the form NAME = ( x y ) into the positions of one layout, up to "}" or the end
// of the text.
int ParseHudSchemePoses(CHudRender& hud, Scanner& s, int layout) {
    for (;;) {
        std::string token = s.NextToken();
        if (token.empty() || token == "}") return 1;
        const int element = CHudRender::TokenToHudElement(token);
        if (element < 0) {
            LogTextF("HUD description: line %d: unknown position entry '%s' skipped", s.Line(), token.c_str());
            // Only the name is dropped. The loop then meets the rest of the entry token by token,
            // so "FOO = ( 1 2 )" logs six skipped tokens before the next known name is picked up.
            continue;
        }
        // Taken before more tokens are read, so the messages name the line where the entry starts.
        const int line = s.Line();
        if (s.NextToken() != "=") {
            LogTextF("HUD description: line %d: '%s' without '=' skipped", line, token.c_str());
            continue;
        }
        float values[2] = {0.0f, 0.0f};
        const int read = ReadValues(s, values, 2);
        if (read != 2) LogTextF("HUD description: line %d: %s has %d values, 2 expected", line, token.c_str(), read);
        // Stored even when the count is wrong, with 0 for a missing value. Fractions are cut off:
        // 12.9 becomes 12. ReadValues has bounded the size, so the conversion cannot overflow.
        hud.m_pos[layout][element] = {int32_t(values[0]), int32_t(values[1])};
    }
}

// Reads blocks of the form Scheme = NAME { ... }; ParseHudSchemePoses consumes each block with its
// closing brace, so the loop resumes at the next Scheme.
int ParseHudPositionsSection(CHudRender& hud, Scanner& s) {
    for (;;) {
        std::string token = s.NextToken();
        if (token.empty() || token == "}") return 1;
        if (token != "Scheme") {
            LogTextF("HUD description: line %d: unknown entry '%s' skipped", s.Line(), token.c_str());
            continue;
        }
        const int line = s.Line();
        if (s.NextToken() != "=") {
            LogTextF("HUD description: line %d: Scheme without '=' skipped", line);
            continue;
        }
        const std::string name = s.NextToken();
        const int layout = CHudRender::TokenToHudScheme(name);
        if (layout < 0) {
            LogTextF("HUD description: line %d: unknown scheme '%s' skipped", line, name.c_str());
            continue;
        }
        if (s.NextToken() != "{") {
            LogTextF("HUD description: line %d: scheme %s without '{' skipped", line, name.c_str());
            continue;
        }
        ParseHudSchemePoses(hud, s, layout);
    }
}

// Fills `rects` by element number with corners x0 y0 x1 y1 in atlas pixels; Compile later turns
// them into fractions. A repeated name overwrites the earlier rectangle.
int ParseAtlasSection(Scanner& s, HudRect* rects) {
    for (;;) {
        std::string token = s.NextToken();
        if (token.empty() || token == "}") return 1;
        const int element = CHudRender::TokenToHudElement(token);
        if (element < 0) {
            LogTextF("HUD description: line %d: unknown atlas entry '%s' skipped", s.Line(), token.c_str());
            continue;
        }
        const int line = s.Line();
        if (s.NextToken() != "=") {
            LogTextF("HUD description: line %d: '%s' without '=' skipped", line, token.c_str());
            continue;
        }
        float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        const int read = ReadValues(s, v, 4);
        if (read != 4) LogTextF("HUD description: line %d: %s has %d values, 4 expected", line, token.c_str(), read);
        rects[element] = {v[0], v[1], v[2], v[3]};
    }
}

// The two atlas sections: the elements' rectangles in the atlas picture, plain and highlighted.
int ParseAtlasElementsSection(CHudRender& hud, Scanner& s) { return ParseAtlasSection(s, hud.m_atlas); }
int ParseAtlasElementsHLSection(CHudRender& hud, Scanner& s) { return ParseAtlasSection(s, hud.m_atlasHL); }

int ParseImageSection(CHudRender& hud, Scanner& s) {
    const int line_before = s.Line();
    // The second token is read only if the first was "source", so a failure uses up one or two
    // tokens.
    if (s.NextToken() != "source" || s.NextToken() != "=") {
        LogTextF("HUD description: line %d: Image section without 'source =' skipped", line_before);
        return 0;
    }
    // The name is a single token, so it cannot contain spaces.
    hud.m_imageName = s.NextToken();
    // Anything else in the section is passed over without a message.
    for (;;) {
        std::string token = s.NextToken();
        if (token.empty() || token == "}") break;
    }
    return 1;
}
}  // namespace

// Writes the fields as 32-bit little-endian numbers. DeserialiseHudState reads them in the same
// order, so a change to one needs the same change in the other. `out` must have room for
// kHudStateBytes.
void SerialiseHudState(const SHudState& state, uint8_t* out) {
    ByteWriter w;
    for (int32_t v : state.highlighted) w.s32le(v);
    for (int32_t v : state.elementTouch) w.s32le(v);
    for (int32_t v : state.accZoneTouch) w.s32le(v);
    w.s32le(state.hudScheme);
    w.s32le(state.joystickOffset);
    std::memcpy(out, w.data().data(), kHudStateBytes);
}

// Fills a local state first and copies it to `out` only after the checks pass, so a rejected
// record leaves `out` as it was. Highlights and the joystick offset are taken over unchecked.
bool DeserialiseHudState(const uint8_t* in, SHudState* out) {
    ByteReader r(in, kHudStateBytes);
    SHudState state{};
    for (int32_t& v : state.highlighted) v = r.s32le();
    for (int32_t& v : state.elementTouch) v = r.s32le();
    for (int32_t& v : state.accZoneTouch) v = r.s32le();
    state.hudScheme = r.s32le();
    state.joystickOffset = r.s32le();
    // Owners are fingers 0..7 or -1 (none); the layout indexes the three layouts' tables.
    auto owner = [](int32_t touch) { return touch >= -1 && touch < 8; };
    for (int e = 0; e < kHudElements; ++e)
        if (!owner(state.elementTouch[e]))
            return LogFailure("HUD state: stored element %d is owned by finger %d", e, int(state.elementTouch[e]));
    for (int32_t touch : state.accZoneTouch)
        if (!owner(touch)) return LogFailure("HUD state: stored pedal cluster owned by finger %d", int(touch));
    // The layout picks a row of m_pos, so a stored number outside the table must not get through.
    if (state.hudScheme < 0 || state.hudScheme >= kHudLayouts)
        return LogFailure("HUD state: stored layout %d", int(state.hudScheme));
    *out = state;
    return true;
}

// Sets only these three fields; the highlights and the element owners are reset by Compile.
void SHudState_ctor(SHudState* state) {
    state->joystickOffset = 0;
    state->accZoneTouch[0] = -1;
    state->hudScheme = 0;
}

// The instance is built on the first call and shared by all later ones.
CHudRender& CHudRender::Instance() {
    static CHudRender m_Instance;
    return m_Instance;
}

CHudRender::CHudRender() {
    SHudState_ctor(&m_mainState);
    SHudState_ctor(&m_ghostState);
}

// The texture is released first, because the assignment replaces m_texture and its handle would be
// lost.
void CHudRender::Reset() {
    Image_Unload_GL_Texture(&m_texture);
    *this = CHudRender();
}

// The match is exact and case-sensitive; -1 tells the parsers that the name is unknown.
int CHudRender::TokenToHudElement(const std::string& token) {
    for (int e = 0; e < kHudElements; ++e)
        if (token == kElementTokens[e]) return e;
    return -1;
}

int CHudRender::TokenToHudScheme(const std::string& token) {
    for (int s = 0; s < kHudLayouts; ++s)
        if (token == kSchemeTokens[s]) return s;
    return -1;
}

// Needs m_parsing set to 1 beforehand, otherwise the loop does not run and it returns 1 at once.
// Returns 0 only when a section name is not followed by "{".
int CHudRender::Parse(const char* text) {
    Scanner s{text, text, m_parsing};
    while (m_parsing) {
        const std::string token = s.NextToken();
        if (token.empty()) break;
        // A comment is recognised only between sections and only when a space or line end follows
        // the two slashes.
        if (token == "//") {
            s.SkipLine();
            continue;
        }
        const bool image = token == "Image", atlas = token == "AtlasElements",
                   atlas_hl = token == "AtlasElementsHL", positions = token == "HudPositions";
        if (!image && !atlas && !atlas_hl && !positions) {
            LogTextF("HUD description: line %d: unknown entry '%s' skipped", s.Line(), token.c_str());
            continue;
        }
        const int line = s.Line();
        if (s.NextToken() != "{") {
            LogTextF("HUD description: line %d: section %s without '{'; parsing stops", line, token.c_str());
            return 0;
        }
        // The section results are not used: after a bad Image section, parsing goes on with the
        // next token.
        if (image) ParseImageSection(*this, s);
        else if (atlas) ParseAtlasElementsSection(*this, s);
        else if (atlas_hl) ParseAtlasElementsHLSection(*this, s);
        else ParseHudPositionsSection(*this, s);
    }
    return 1;
}

bool CHudRender::Compile() {
    // Deliberate: a reload releases the previous atlas texture before loading the new one.
    _tag_ImageTexture_GL texture;
    // The name alone picks the loader: ".png" anywhere in it means PNG, anything else is read as
    // PVR.
    const int loaded = m_imageName.find(".png") != std::string::npos
                           ? Image_LoadPNG_To_GL_Texture(m_imageName.c_str(), &texture, 0)
                           : Image_LoadPVR_To_GL_Texture(m_imageName.c_str(), &texture);
    // The sizes are divisors below, so a picture without width or height counts as not loaded.
    if (!loaded || texture.width <= 0 || texture.height <= 0) {
        LogTextF("HUD description: atlas image '%s' did not load", m_imageName.c_str());
        if (loaded) Image_Unload_GL_Texture(&texture);
        return false;
    }
    // Reached only when the new picture is in hand, so a failed load leaves the previous texture
    // in place.
    Image_Unload_GL_Texture(&m_texture);
    m_texture = texture;
    const float w = float(m_texture.width), h = float(m_texture.height);
    for (int e = 0; e < kHudElements; ++e) {
        for (int hl = 0; hl < 2; ++hl) {
            HudRect& r = hl ? m_atlasHL[e] : m_atlas[e];
            HudSize& size = hl ? m_sizeHL[e] : m_size[e];
            // The size has to be taken while the rectangle is still in pixels, before the line
            // that scales it. With x from 64 to 128 in a picture 512 wide, the width is 64 and the
            // stored range 0.125 to 0.25. The absolute value allows for swapped corners.
            size.width = std::abs(int32_t(r.x1 - r.x0));
            size.height = std::abs(int32_t(r.y1 - r.y0));
            r = {r.x0 / w, r.y0 / h, r.x1 / w, r.y1 / h};
        }
    }
    // New atlas data drops highlights and finger owners in both states; the chosen layout, pedal
    // owners and joystick offset stay.
    for (SHudState* state : {&m_mainState, &m_ghostState}) {
        for (int e = 0; e < kHudElements; ++e) {
            state->highlighted[e] = 0;
            state->elementTouch[e] = -1;
        }
    }
    // The wedge tests read this copy, so they work only after a Compile that got this far.
    std::memcpy(m_dpadPoints, kDPadPoints, sizeof m_dpadPoints);
    return true;
}

void CHudRender::LoadHudAtlas(const char* path) {
    // Cleared first, so the flag is 0 if the file does not open; it is set again only once there
    // is text to parse.
    m_parsing = 0;
    FILE* file = InternalFOpen(path, 1, "rb");
    if (!file) return;
    std::vector<char> text;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.insert(text.end(), chunk, chunk + got);
    std::fclose(file);
    // The scanner stops at this zero, and it gives an empty file a valid text as well.
    text.push_back('\0');
    m_parsing = 1;
    // The result is not looked at: Compile runs on whatever was read before the parsing stopped.
    Parse(text.data());
    Compile();
}

// Returns the previous choice, so a caller can switch states for a while and then put the old one
// back.
bool CHudRender::SetHudState(bool main) {
    const bool previous = m_useMainState;
    m_useMainState = main;
    return previous;
}

// Element numbers come from the game's own tables; one outside 0..28 reads as unowned and unlit
// and writes nothing.
void CHudRender::SetHighlighted(int element, bool on) {
    if (element >= 0 && element < kHudElements) Sel().highlighted[element] = on;
}
bool CHudRender::IsHighlighted(int element) const {
    return element >= 0 && element < kHudElements && Sel().highlighted[element] != 0;
}
void CHudRender::SetElementTouch(int touch, int element) {
    if (element >= 0 && element < kHudElements) Sel().elementTouch[element] = touch;
}
int CHudRender::GetElementTouch(int element) const {
    return element >= 0 && element < kHudElements ? Sel().elementTouch[element] : -1;
}

void CHudRender::SetAccZoneTouch(int touch) {
    SHudState& s = Sel();
    // Letting go clears both clusters, so no owner is left behind if the layout changed while the
    // finger was down. A finger is stored only in the slot of the current layout: 1 for the
    // joystick, 0 for the other two.
    if (touch == -1) s.accZoneTouch[0] = s.accZoneTouch[1] = -1;
    else s.accZoneTouch[s.hudScheme == 1 ? 1 : 0] = touch;
}
int CHudRender::GetAccZoneTouch() const {
    const SHudState& s = Sel();
    return s.accZoneTouch[s.hudScheme == 1 ? 1 : 0];
}

HudPoint CHudRender::GetElementPos(int element) const {
    const int layout = Sel().hudScheme;
    // The pair of -1 stands for no position; IsPtInElement takes any negative coordinate as not on
    // screen.
    if (element < 0 || element >= kHudElements || layout < 0 || layout >= kHudLayouts) return {-1, -1};
    return m_pos[layout][element];
}

// A point is inside the wedge when the three triangles it forms with the corners add up to the
// wedge's area; outside, the sum is larger. For element 0 the wedge is about 5792: (81, 200) gives
// 3441 + 1175.5 + 1175.5, also 5792, while (81, 100) gives about 8706. `element` must be 0 to 7,
// as the table index is not checked here.
bool CHudRender::IsDPadZone(int x, int y, int element) const {
    const HudPointF& a = m_dpadPoints[kWedgePoints[element][0]];
    const HudPointF& b = m_dpadPoints[kWedgePoints[element][1]];
    const HudPointF c = kDPadCentre;
    const float fx = float(x), fy = float(y);
    const float whole = std::fabs(Area(c.x, c.y, a.x, a.y, b.x, b.y));
    const float parts = std::fabs(Area(fx, fy, a.x, a.y, b.x, b.y)) + std::fabs(Area(c.x, c.y, fx, fy, b.x, b.y)) +
                        std::fabs(Area(c.x, c.y, a.x, a.y, fx, fy));
    // The tolerance absorbs float rounding; an exact comparison would miss points that are inside.
    return std::fabs(parts - whole) <= 0.1f;
}

HudPoint CHudRender::DPadWedgeMiddle(int element) const {
    const HudPointF& a = m_dpadPoints[kWedgePoints[element][0]];
    const HudPointF& b = m_dpadPoints[kWedgePoints[element][1]];
    const HudPointF c = kDPadCentre;
    // Halfway from the centre to the middle of the outer edge. For element 0 that edge has its
    // middle at (81, 129.74), which gives (81, 188).
    return {int32_t((c.x + (a.x + b.x) * 0.5f) * 0.5f), int32_t((c.y + (a.y + b.y) * 0.5f) * 0.5f)};
}

bool CHudRender::IsPtInElement(int x, int y, int element) const {
    if (element < 0 || element >= kHudElements) return false;
    const HudPoint p = GetElementPos(element);
    if (p.x < 0 || p.y < 0) return false;
    // For the D-pad the position only tells whether the layout has the element; the area tested is
    // the fixed wedge, not the picture's rectangle.
    if (element <= kHudDPadLD) return IsDPadZone(x, y, element);
    // Half sizes come from the plain picture, so highlighting an element does not change its touch
    // area.
    int hw = m_size[element].width >> 1, hh = m_size[element].height >> 1;
    int px = p.x;
    if (element == kHudJoyTablet) {
        // The touch area follows the tablet as it is moved sideways.
        px += Sel().joystickOffset;
    } else if (element >= kHudJoyCrossUp && element <= kHudJoyCrossLeft) {
        // The cross buttons react half as far again around their centre: a picture 50 wide has a
        // half width of 25, widened to 37.
        hw = int(1.5f * float(hw));
        hh = int(1.5f * float(hh));
    } else if (element == kHudRadioButtonLeft || element == kHudRadioButtonRight) {
        hw *= 4;
        hh *= 4;
    }
    // The edges themselves are outside, so an element whose size is 0 can never be hit.
    return px - hw < x && x < px + hw && p.y - hh < y && y < p.y + hh;
}

bool CHudRender::IsInAccZone(int x, int y) const {
    static constexpr int kJoystickCross[4] = {kHudJoyCrossUp, kHudJoyCrossRight, kHudJoyCrossDown, kHudJoyCrossLeft};
    static constexpr int kPedals[4] = {kHudAccelPedal, kHudBackPedal, kHudAccBurnout, kHudAccBrake};
    // Layout 1 uses the four cross buttons, the others the pedals. Elements the layout leaves at a
    // negative position fail in IsPtInElement, so the list may name them.
    const int* order = Sel().hudScheme == 1 ? kJoystickCross : kPedals;
    for (int i = 0; i < 4; ++i)
        if (IsPtInElement(x, y, order[i])) return true;
    return false;
}

int CHudRender_SetHudState(int main) { return CHudRender::Instance().SetHudState(main != 0); }
void CHudRender_SwitchControlsScheme(int layout) { CHudRender::Instance().SwitchControlScheme(layout); }
// Only the value 1 switches the highlight on; any other number switches it off.
void CHudRender_SetHighlighted(int element, int on) { CHudRender::Instance().SetHighlighted(element, on == 1); }
void CHudRender_SetElementTouch(int touch, int element) { CHudRender::Instance().SetElementTouch(touch, element); }
int CHudRender_GetElementTouch(int element) { return CHudRender::Instance().GetElementTouch(element); }
int CHudRender_GetElementPosX(int element) { return CHudRender::Instance().GetElementPos(element).x; }
int CHudRender_GetElementPosY(int element) { return CHudRender::Instance().GetElementPos(element).y; }
int CHudRender_IsPtInElement(int x, int y, int element) {
    return CHudRender::Instance().IsPtInElement(x, y, element);
}
int CHudRender_GetDPadWedgeMiddle(int element, int* x, int* y) {
    // DPadWedgeMiddle does not check its index, so other elements are turned away here; *x and *y
    // are then left unwritten.
    if (element < kHudDPadUp || element > kHudDPadLD || !x || !y) return 0;
    const HudPoint p = CHudRender::Instance().DPadWedgeMiddle(element);
    *x = p.x;
    *y = p.y;
    return 1;
}
int CHudRender_IsInAccZone(int x, int y) { return CHudRender::Instance().IsInAccZone(x, y); }
int CHudRender_GetAccZoneTouch() { return CHudRender::Instance().GetAccZoneTouch(); }
void CHudRender_SetAccZoneTouch(int touch) { CHudRender::Instance().SetAccZoneTouch(touch); }
int CHudRender_GetJoystickOffset() { return CHudRender::Instance().GetJoystickOffset(); }
void CHudRender_SetJoystickOffset(int offset) { CHudRender::Instance().SetJoystickOffset(offset); }
// Saves the currently selected state only; `stored` must hold kHudStateBytes.
void CHudRender_StoreCurrentState(void* stored) {
    SerialiseHudState(CHudRender::Instance().Sel(), static_cast<uint8_t*>(stored));
}
void CHudRender_RestoreCurrentState(const void* stored, int flag) {
    SHudState state{};
    // A null or rejected record leaves the current state untouched.
    if (!stored || !DeserialiseHudState(static_cast<const uint8_t*>(stored), &state)) return;
    CHudRender::Instance().RestoreCurrentState(&state, flag != 0);
}
void CHudRender_LoadHudAtlas(const char* path) { CHudRender::Instance().LoadHudAtlas(path); }
void CHudRender_Render() { CHudRender::Instance().Render(); }
void CHudRender_RenderPause() { CHudRender::Instance().Render_Pause(); }
void CHudRender_RenderMinimap() { CHudRender::Instance().Render_Minimap(); }
void CHudRender_RenderRadio(const char* name) { CHudRender::Instance().Render_Radio(name); }
void CHudRender_RenderSpeedometer(float ignored, int speed, int greenBlue) {
    CHudRender::Instance().Render_Speedometer(ignored, speed, greenBlue);
}
void CHudRender_RenderDamageBar(float fraction, const char* label) {
    CHudRender::Instance().Render_DamageBar(fraction, label);
}
void CHudRender_RenderDamageBar2(float fraction, const char* label) {
    CHudRender::Instance().Render_DamageBar2(fraction, label);
}
void CHudRender_RenderFelonyBar(float fraction, const char* label) {
    CHudRender::Instance().Render_FelonyBar(fraction, label);
}
