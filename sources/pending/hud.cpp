/*
 * Accepts the overlay's quad and bar calls and draws nothing. No argument is read and no state is
 * shared, so the calls can come in any order and the texture pointers are not followed.
 */
#include "D3DGlide/car_draw/overlay_primitives.h"
#include "pending/pending.h"

PENDING_WEAK void DrawQuad_NEW(float, float, float, float, uint32_t) { PENDING_ONCE("DrawQuad_NEW"); }
PENDING_WEAK void DrawQuadTrans_NEW(float, float, float, float, uint32_t) { PENDING_ONCE("DrawQuadTrans_NEW"); }
// Takes twelve separate bytes where DrawScaledGouraudQuad_NEW takes four 32-bit values, so
// arguments cannot move from one call to the other unchanged.
PENDING_WEAK void DrawGouraudQuad_NEW(float, float, float, float, unsigned char, unsigned char, unsigned char,
                                      unsigned char, unsigned char, unsigned char, unsigned char, unsigned char,
                                      unsigned char, unsigned char, unsigned char, unsigned char) {
    PENDING_ONCE("DrawGouraudQuad_NEW");
}
PENDING_WEAK void DrawScaledGouraudQuad_NEW(float, float, float, float, uint32_t, uint32_t, uint32_t, uint32_t) {
    PENDING_ONCE("DrawScaledGouraudQuad_NEW");
}
PENDING_WEAK void DrawTexturedQuad_NEW(float, float, float, float, const TEXTURE_DETAILS*, int, int, int, uint8_t) {
    PENDING_ONCE("DrawTexturedQuad_NEW");
}
// The first four arguments are ints, unlike the floats of the other quads: a fractional position
// loses its fraction at the call, 10.75 arriving as 10.
PENDING_WEAK void Draw2DTexturedQuadTC_NEW(int, int, int, int, float, float, float, float,
                                           const _tag_ImageTexture_GL*) {
    PENDING_ONCE("Draw2DTexturedQuadTC_NEW");
}
// Has the same parameter types as DrawGouraudQuad_NEW, so the compiler cannot catch one being
// called in place of the other.
PENDING_WEAK void DrawGouraudBar_NEW(float, float, float, float, unsigned char, unsigned char, unsigned char,
                                     unsigned char, unsigned char, unsigned char, unsigned char, unsigned char,
                                     unsigned char, unsigned char, unsigned char, unsigned char) {
    PENDING_ONCE("DrawGouraudBar_NEW");
}
