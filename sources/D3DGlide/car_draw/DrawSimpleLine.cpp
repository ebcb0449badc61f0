// The batcher's immediate line draw (declared in CGameDrawFuncs.h), in a file of its own so that
// tests of the device can put a recording fake in its place.
#include "D3DGlide/car_draw/CGameDrawFuncs.h"

#include "D3DGlide/car_draw/common_for_new_render.h"
#include "D3DGlide/gl_calls.h"

namespace {
constexpr const char* kModulePath = "..\\Win32/..\\..\\sources\\D3DGlide\\car_draw\\CGameDrawFuncs";

// A colour channel of a Glide vertex as a byte: truncated, held to 0 to 255.
uint8_t ChannelByte(float c) {
    if (c >= 255.0f) return 255;
    if (!(c > 0.0f)) return 0;
    return uint8_t(c);
}

_OGLSMPVERTEX LineEnd(const GrVertex& g) {
    return {g.x, g.y, 0.0f, ChannelByte(g.r), ChannelByte(g.g), ChannelByte(g.b), ChannelByte(g.a), 0.0f, 0.0f};
}
}  // namespace

void DrawSimpleLine(const GrVertex* a, const GrVertex* b) {
    if (!a || !b) return;
    static _OGLSMPVERTEX line[2];
    line[0] = LineEnd(*a);
    line[1] = LineEnd(*b);
    Begin2DProjection();
    glBindTexture(GL_TEXTURE_2D, 0);
    glVertexPointer(3, GL_FLOAT, GLsizei(kOglVertexBytes), &line[0].x);
    glColorPointer(4, GL_UNSIGNED_BYTE, GLsizei(kOglVertexBytes), &line[0].r);
    glTexCoordPointer(2, GL_FLOAT, GLsizei(kOglVertexBytes), &line[0].u);
    glDrawArrays(GL_LINES, 0, 2);
    CheckGLError(kModulePath, __LINE__);
}
