/*
 * Supplies the half-pixel font adjustment; LoadFont reads no file and WriteNonShadowString draws
 * nothing.
 */
#include "Game/hud/text_print.h"
#include "pending/pending.h"

PENDING_WEAK float font_subpixel_adjust = 0.5f;
PENDING_WEAK void LoadFont(const char*, int, int, int, int) {
    PENDING_ONCE("LoadFont");
}
PENDING_WEAK void WriteNonShadowString(float, float, const char*, int, int, int, int, int) {
    PENDING_ONCE("WriteNonShadowString");
}
