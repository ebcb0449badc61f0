// The drawing of the sprite fonts: glyph quads batched per font image in one static vertex buffer
// and drawn through GL under the caller's 2-D projection and blending.
#include "Engine/fonts/sprite_font.h"

#include <algorithm>
#include <vector>

#include "Core/runtime/log.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/ogl_vertex.h"
#include "Engine/fonts/sprite_font_local.h"
#include "Engine/images_support/image_loaders.h"

using sprite_font_local::ClampCharRange;
using sprite_font_local::DecodeChar;
using sprite_font_local::IsSelfGlyph;

namespace {
constexpr const char* kModulePath = "..\\Win32/..\\..\\sources\\Game\\shell\\sprite_font";
// A macro rather than a function, so that __LINE__ gives the line of the use and not of a shared
// helper.
#define CHECK_GL() CheckGLError(kModulePath, __LINE__)

// Shared by all sprites; empty between calls of Sprite::DrawString. s_vBuffImage is a copy of the
// texture record of the image every buffered quad lies on (valid while s_vBuffCount > 0).
_OGLSMPVERTEX s_vBuff[kSpriteVertexBufferSize];
// Counts vertices, not quads: PaintModule adds kSpriteQuadVertices at a time.
int s_vBuffCount = 0;
_tag_ImageTexture_GL s_vBuffImage;

// Index of the character that ends the line starting at character `index` (decoded from `p`): the
// next line feed, or `last` when none comes first.
int LineEnd(const unsigned char* p, int index, int last) {
    // `p` is a copy, so the caller's position stays put while this decodes ahead. In "ab\ncd" from
    // index 0 with last 4, the result is 2.
    for (; index < last && *p; ++index)
        if (DecodeChar(p) == '\n') return index;
    return last;
}

// The right flag wins when both are set. With x 200 and width 101, right gives 99 and centre gives
// 150.
int AlignX(int x, int width, int flags) {
    if (flags & kFontRight) return x - width;
    if (flags & kFontCentreX) return x - (width >> 1);
    return x;
}
}  // namespace

// Draws the buffered triangles with `texture` and empties the buffer. With a null texture the
// vertices are dropped undrawn. The vertex, colour and texture-coordinate arrays are not enabled
// here, so the GL state must already have them on.
void Sprite::FlushVertexBuffer(const _tag_ImageTexture_GL* texture) {
    if (s_vBuffCount > 0 && texture) {
        glBindTexture(GL_TEXTURE_2D, texture->texture);
        // These are addresses in client memory; with a buffer object bound to GL_ARRAY_BUFFER, GL
        // would read them as offsets into it.
        glVertexPointer(3, GL_FLOAT, GLsizei(kOglVertexBytes), &s_vBuff[0].x);
        glColorPointer(4, GL_UNSIGNED_BYTE, GLsizei(kOglVertexBytes), &s_vBuff[0].r);
        glTexCoordPointer(2, GL_FLOAT, GLsizei(kOglVertexBytes), &s_vBuff[0].u);
        glDrawArrays(GL_TRIANGLES, 0, s_vBuffCount);
        CHECK_GL();
    }
    s_vBuffCount = 0;
}

// Queues one quad; it reaches the screen only at a flush, so each public drawing method ends with
// one. The unnamed float and int are ignored, so the frame-module flags passed by the callers
// change nothing.
void Sprite::PaintModule(int module, int x, int y, float, int, int width, int height) {
    // A negative bound switches off that side of the module range.
    if (m_firstModule >= 0 && module < m_firstModule) return;
    if (m_lastModule >= 0 && module > m_lastModule) return;
    if (module < 0 || module >= int(m_modules.size())) return;
    const SpriteModule& m = m_modules[size_t(module)];
    if (m.type != 0) return;
    // The size can only shrink. The texture coordinates below still span the whole module, so a
    // smaller size scales the picture down instead of cropping it.
    width = std::min(width, int(m.width));
    height = std::min(height, int(m.height));
    if (width < 1 || height < 1) return;
    const _tag_ImageTexture_GL* image = m.image < m_images.size() ? m_images[m.image].get() : nullptr;
    // The image size divides the texture coordinates below, so it must not be zero.
    if (!image || image->width <= 0 || image->height <= 0) return;

    // The buffer is drawn with one texture: quads of another image (of this font or of the font
    // drawn last) go out first with their own.
    if (s_vBuffCount > 0 && s_vBuffImage.texture != image->texture) FlushVertexBuffer(&s_vBuffImage);
    if (s_vBuffCount + kSpriteQuadVertices > kSpriteVertexBufferSize) FlushVertexBuffer(&s_vBuffImage);
    // Must follow both flushes, which still need the record of the older quads.
    s_vBuffImage = *image;

    const float x0 = float(x), y0 = float(y), x1 = float(x + width), y1 = float(y + height);
    const float iw = float(image->width), ih = float(image->height);
    // A module at x 64, 32 wide, on an image 256 wide gets u from 0.25 to 0.375.
    const float u0 = float(m.x) / iw, v0 = float(m.y) / ih;
    const float u1 = float(m.x + m.width) / iw, v1 = float(m.y + m.height) / ih;
    // Colour 0xFF8040 gives red 255, green 128, blue 64; higher bits are ignored and the vertex
    // alpha is fixed at 255.
    const uint8_t r = uint8_t(m_color >> 16), g = uint8_t(m_color >> 8), b = uint8_t(m_color);
    const _OGLSMPVERTEX quad[kSpriteQuadVertices] = {
        {x0, y0, 0.0f, r, g, b, 255, u0, v0}, {x1, y0, 0.0f, r, g, b, 255, u1, v0},
        {x0, y1, 0.0f, r, g, b, 255, u0, v1}, {x0, y1, 0.0f, r, g, b, 255, u0, v1},
        {x1, y0, 0.0f, r, g, b, 255, u1, v0}, {x1, y1, 0.0f, r, g, b, 255, u1, v1},
    };
    std::copy(quad, quad + kSpriteQuadVertices, s_vBuff + s_vBuffCount);
    s_vBuffCount += kSpriteQuadVertices;
}

// Draws characters `first` to `last`, both inclusive and counted in characters, not bytes. The
// final parameter is ignored.
void Sprite::DrawString(const char* text, int x, int y, int flags, int first, int last, uint8_t) {
    if (!text || !*text || m_modules.empty() || m_frameModules.empty()) return;
    LogShownText(text);
    // The clamp works on the byte length, so with multi-byte characters `last` may lie beyond the
    // final character; the loops therefore also stop at the NUL.
    ClampCharRange(text, first, last);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    for (int i = 0; i < first && *p; ++i) DecodeChar(p);

    // Placed by the first line's size; each later line again horizontally by its own width.
    int width = 0, height = 0;
    GetStringSize(text, &width, &height, first, LineEnd(p, first, last));
    const int start_x = x;
    x = AlignX(start_x, width, flags);
    if (flags & kFontBottom) y -= height;
    else if (flags & kFontCentreY) y -= height >> 1;

    const int spacing = m_frameModules[0].x;
    const int line_height = m_modules[0].height;
    const size_t frame_offset = m_frames.empty() ? 0 : m_frames[0].firstFrameModule;
    for (int i = first; i <= last && *p; ++i) {
        const uint16_t c = DecodeChar(p);
        if (c == '|') {
            // With spacing 2 and a module 0 that is 6 wide, "|" advances 2 and a space 8; neither
            // draws anything.
            x += spacing;
            continue;
        } else if (c == ' ') {
            x += spacing + m_modules[0].width;
            continue;
        } else if (c == '\n') {
            y += line_height + m_lineSpacing;
            // `p` is already past the line feed, at character i + 1, hence the index given to
            // LineEnd. The null height leaves the vertical placement as the first line set it.
            GetStringSize(text, &width, nullptr, i, LineEnd(p, i + 1, last));
            x = AlignX(start_x, width, flags);
            continue;
        } else if (c == '\r') {
            continue;
        }
        const int g = ValidGlyph(IsSelfGlyph(c) ? c : GetCharFrame(c));
        const size_t drawn = size_t(g) + frame_offset;   // frame 0's frame-modules
        if (drawn < m_frameModules.size()) {
            const SpriteFrameModule& fm = m_frameModules[drawn];
            if (fm.module < m_modules.size()) {
                const SpriteModule& m = m_modules[fm.module];
                PaintModule(fm.module, x + fm.x, y + fm.y, 0.0f, fm.flags, m.width, m.height);
            }
        }
        const SpriteFrameModule& advance = m_frameModules[size_t(g)];
        // An offset of 1, a width of 10 and spacing 2 move the pen 13 pixels.
        x += advance.x + m_modules[advance.module].width + spacing;
    }
    if (s_vBuffCount > 0) FlushVertexBuffer(&s_vBuffImage);
}

void Sprite::PaintFModule(int frame, int fmodule, int x, int y) {
    int rect[4];
    // `frame` and `fmodule` are used as indexes only after this succeeds; nothing else here checks
    // them.
    if (GetFModuleRect(frame, fmodule, x, y, rect)) {
        const SpriteFrameModule& fm = m_frameModules[size_t(m_frames[size_t(frame)].firstFrameModule) + size_t(fmodule)];
        // The rectangle holds left, top, right, bottom: 10, 20, 42, 36 gives a size of 32 x 16.
        PaintModule(fm.module, rect[0], rect[1], 0.0f, fm.flags, rect[2] - rect[0], rect[3] - rect[1]);
    }
    if (s_vBuffCount > 0) FlushVertexBuffer(&s_vBuffImage);
}

void Sprite::PaintFrame(int frame, int x, int y) {
    // Needed before the loop, whose condition already reads m_frames[frame].
    if (frame < 0 || frame >= int(m_frames.size())) return;
    for (int i = 0; i < m_frames[size_t(frame)].frameModuleCount; ++i) {
        int rect[4];
        if (!GetFModuleRect(frame, i, x, y, rect)) continue;
        const SpriteFrameModule& fm = m_frameModules[size_t(m_frames[size_t(frame)].firstFrameModule) + size_t(i)];
        PaintModule(fm.module, rect[0], rect[1], 0.0f, fm.flags, rect[2] - rect[0], rect[3] - rect[1]);
    }
    if (s_vBuffCount > 0) FlushVertexBuffer(&s_vBuffImage);
}

// Draws each line through its own DrawString call, so every line is aligned by its own size.
void Sprite::DrawPage(const char* text, int x, int y, int flags) {
    if (!text || !*text || m_modules.empty()) return;
    // The characters of the text and where its lines end.
    std::vector<int> line_feeds;
    int count = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++count)
        if (DecodeChar(p) == '\n') line_feeds.push_back(count);
    const int line_height = m_modules[0].height + m_lineSpacing;
    // Covers only the lines after the first, because DrawString moves each line by its own height
    // as well. Three lines at a line height of 20 shift by 40 for bottom and 20 for centre.
    const int shift = int(line_feeds.size()) * line_height;
    if (flags & kFontBottom) y -= shift;
    else if (flags & kFontCentreY) y -= shift >> 1;

    int first = 0;
    line_feeds.push_back(count);   // the last line ends with the text
    for (int end : line_feeds) {
        // "ab\n\ncd" has ends 2, 3 and 6: it draws 0 to 1, skips the empty line and draws 4 to 5,
        // with y advancing each time. Without the test, the empty line's range 3 to 2 would be
        // swapped by ClampCharRange and taken as two line feeds.
        if (end > first) DrawString(text, x, y, flags, first, end - 1, 0);
        first = end + 1;
        y += line_height;
    }
}

void Sprite::DrawString(const char* text, int x, int y, int flags, uint8_t transform) {
    ::DrawString(this, text, x, y, flags, transform);
}

void DrawString(Sprite* sprite, const char* text, int x, int y, int flags, uint8_t transform) {
    if (!sprite || !text) return;
    int count = 0;
    // Counts characters by decoding, since the range passed on is in characters; strlen would
    // count bytes.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++count) DecodeChar(p);
    if (count > 0) sprite->DrawString(text, x, y, flags, 0, count - 1, transform);
}

// Fonts other than 0 to 2 draw nothing, and a null sprite is turned away by the DrawString it is
// passed to.
void DrawFontString(const char* text, int x, int y, int flags, uint8_t transform, int font) {
    Sprite* sprite = nullptr;
    switch (font) {
        case 0: sprite = g_FontSprite; break;
        case 1: sprite = g_FontRadioSprite; break;
        case 2: sprite = g_FontDGSprite; break;
        default: return;
    }
    DrawString(sprite, text, x, y, flags, transform);
}
