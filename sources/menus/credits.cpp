#include "menus/credits.h"

#include "Core/runtime/app.h"
#include "Core/runtime/string_engine.h"
#include "D3DGlide/car_draw/text_print.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/images_support/image_loaders.h"
#include "Game/world/texture_details.h"

namespace {
constexpr int kLastLine = 455;          // an entry lower than this ends the walk
constexpr int kLogoTop = 32, kPictureTop = -32, kTextTop = 96;
constexpr float kPanelLeft = 320.0f, kPanelWidth = 320.0f, kCentre = 480.0f;
constexpr int kFramePalette = 31;
constexpr float kHiddenAbove = -512.0f;   // a quad above this line is not drawn

struct Colour {
    float r, g, b;
};
constexpr Colour kBlack{0, 0, 0}, kWhite{255, 255, 255};

bool IsText(uint8_t type) { return type >= kCreditText && type <= kCreditStringLarge; }
bool IsLiteral(uint8_t type) { return type == kCreditText || type == kCreditTextMedium || type == kCreditTextLarge; }

const char* EntryText(const CREDIT& c) {
    if (IsLiteral(c.type)) return c.literal;
    return c.id == -1 ? nullptr : GetStringByID(c.id);
}

// Design position to display position, about the screen centre by screen_scale.
float ScreenX(float x) {
    const float w = float(display_width);
    return w / 2.0f + (x * w / 640.0f - w / 2.0f) * screen_scale;
}
float ScreenY(float y) {
    const float h = float(display_height);
    return h / 2.0f + (y * h / 480.0f - h / 2.0f) * screen_scale;
}

GrVertex Vertex(float x, float y, Colour c) {
    GrVertex p{};
    p.x = ScreenX(x);
    p.y = ScreenY(y);
    p.r = c.r;
    p.g = c.g;
    p.b = c.b;
    p.a = 255.0f;
    p.ooz = 1.0f;
    p.oow = 1.0f;
    return p;
}

void Submit(const GrVertex (&quad)[4]) {
    if (grDrawPolygonVertexList) grDrawPolygonVertexList(4, quad);
}

// A one-colour quad, or with corner colours top and bottom: iterated colour, blending off.
void ColourQuad(float x, float y, float w, float h, Colour top, Colour bottom) {
    if (y < kHiddenAbove) return;
    if (last_state != kCombineIterated) {
        if (grColorCombine)
            grColorCombine(kGrCombineFunctionLocal, kGrCombineFactorZero, kGrCombineLocalIterated, 0, 0);
        last_state = kCombineIterated;
    }
    if (last_trans_on != kBlendOpaque) {
        if (grAlphaBlendFunction) grAlphaBlendFunction(kGrBlendOne, kGrBlendZero, kGrBlendOne, kGrBlendZero);
        last_trans_on = kBlendOpaque;
    }
    const GrVertex quad[4] = {Vertex(x, y, top), Vertex(x + w, y, top), Vertex(x + w, y + h, bottom),
                              Vertex(x, y + h, bottom)};
    Submit(quad);
}
void ColourQuad(float x, float y, float w, float h, Colour c) { ColourQuad(x, y, w, h, c, c); }

// The shading bands: the destination is multiplied by one minus the band's colour.
void ShadingBand(float y, Colour top, Colour bottom) {
    const GrVertex quad[4] = {Vertex(kPanelLeft, y, top), Vertex(kPanelLeft + kPanelWidth, y, top),
                              Vertex(kPanelLeft + kPanelWidth, y + 32.0f, bottom), Vertex(kPanelLeft, y + 32.0f, bottom)};
    if (last_state != kCombineIterated) {
        if (grColorCombine)
            grColorCombine(kGrCombineFunctionLocal, kGrCombineFactorZero, kGrCombineLocalIterated, 0, 0);
        last_state = kCombineIterated;
    }
    if (grAlphaBlendFunction) grAlphaBlendFunction(kGrBlendZero, kGrBlendOneMinusSrcColor, kGrBlendOne, kGrBlendZero);
    last_trans_on = kBlendUnknown;
    Submit(quad);
}

float Extent(uint8_t stored) { return float(stored) + 1.0f; }

// A texture rectangle drawn at (x, y) in its own size, in white. This device's screen vertex
// carries no texture coordinates, and its polygon entry draws nothing.
void TexturedQuad(float x, float y, const TEXTURE_DETAILS& t) {
    if (y < kHiddenAbove) return;
    UseTextureCombine();
    const float w = Extent(t.width), h = Extent(t.height);
    const GrVertex quad[4] = {Vertex(x, y, kWhite), Vertex(x + w, y, kWhite), Vertex(x + w, y + h, kWhite),
                              Vertex(x, y + h, kWhite)};
    Submit(quad);
}

// The cache slot of picture `index`: the one holding it, else the next slot in turn, loaded with
// it. -1 when the picture's texture is missing (the entry is skipped, the slots unchanged).
int PictureSlot(CREDIT& c) {
    for (int k = 0; k < 3; ++k)
        if (tsets[k].picture == c.sub && tsets[k].details) return c.slot = int16_t(k);
    if (c.sub >= kCreditPictures) return -1;
    const TEXTURE_DETAILS* details = GetTextureDetails(piccies[c.sub]);
    if (!details) return -1;
    current_tset = (current_tset + 1) % 3;
    tsets[current_tset].picture = c.sub;
    tsets[current_tset].details = details;
    ReplaceTextureSet(tsets[current_tset].tset, nullptr);
    c.slot = int16_t(current_tset);
    return current_tset;
}

void DrawEntry(CREDIT& c, int d) {
    const float y = float(d);
    if (c.type == kCreditLogo) {
        const TEXTURE_DETAILS* logo = GetTextureDetails(c.sub == 1 ? "QX" : "QUILST");
        if (logo) TexturedQuad(kCentre - Extent(logo->width) / 2.0f, y, *logo);
        return;
    }
    if (c.type == kCreditPicture) {
        const int slot = PictureSlot(c);
        if (slot < 0) return;
        const TEXTURE_DETAILS& picture = *tsets[slot].details;
        const float w = Extent(picture.width), h = Extent(picture.height);
        ColourQuad(kCentre - w / 2.0f - 6.0f, y - 6.0f, w + 12.0f, h + 12.0f, kWhite);
        SwapPalette(kFramePalette);
        TexturedQuad(kCentre - w / 2.0f, y, picture);
        return;
    }
    const uint8_t* pen = pens[c.sub < 3 ? c.sub : 0];
    SetTextColour(pen[0], pen[1], pen[2]);
    WriteScaledStringWithMode(kCentre, y, EntryText(c), 0, 1);
}
}  // namespace

void ControlCredits() { ++scrollpos; }

int VisibleCredits(int font_height, CreditsLine* out, int max) {
    int written = 0;
    for (int i = 0; i < kCreditEntries && written < max; ++i) {
        const CREDIT& c = credits[i];
        if (c.type == kCreditEnd) break;
        const int d = c.y - scrollpos;
        if (d > kLastLine) break;
        if (c.type == kCreditLogo && d < kLogoTop) continue;
        if (c.type == kCreditPicture && d < kPictureTop) continue;
        if (IsText(c.type) && (!EntryText(c) || d < kTextTop - font_height)) continue;
        out[written++] = CreditsLine{i, d};
    }
    return written;
}

void DrawCredits() {
    ColourQuad(kPanelLeft, 96.0f, kPanelWidth, 360.0f, kBlack);
    CreditsLine lines[kCreditEntries];
    const int count = VisibleCredits(GetFontHeight(0), lines, kCreditEntries);
    for (int i = 0; i < count; ++i) DrawEntry(credits[lines[i].entry], lines[i].screen_y);
    ColourQuad(kPanelLeft, 0.0f, kPanelWidth, 96.0f, kBlack);
    if (const TEXTURE_DETAILS* title = GetTextureDetails("KLOGO"))
        TexturedQuad(kCentre - Extent(title->width) / 2.0f, 10.0f, *title);
    ShadingBand(96.0f, kWhite, kBlack);
    ShadingBand(424.0f, kBlack, kWhite);
    ColourQuad(kPanelLeft, 456.0f, kPanelWidth, 24.0f, kBlack);
}
