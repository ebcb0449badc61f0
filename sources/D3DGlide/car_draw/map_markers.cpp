/*
 * Draws two markers at once when called: a countdown word through the text printer, and a spinning
 * flag through the model batcher. The flag sets its blend factors directly and records them in
 * last_trans_on, so later drawers know the current state.
 */
#include "D3DGlide/car_draw/map_markers.h"

#include "Core/runtime/app.h"
#include "Core/runtime/string_engine.h"
#include "D3DGlide/car_draw/CMapRender.h"
#include "D3DGlide/car_draw/text_print.h"
#include "D3DGlide/glide2x.h"
#include "Engine/batcher/CGameDrawFuncs.h"

void DrawWord_NEW(unsigned int index) {
    static const char* const kDigits[3] = {"3", "2", "1"};
    static const int kWordStrings[3] = {379, 377, 378};
    const char* text = nullptr;
    if (index < 3) text = kDigits[index];
    else if (index < 6) text = GetStringByID(kWordStrings[index - 3]);
    if (!text) return;
    // On a 480 x 320 display this gives the text position (320, 240).
    const int x = int(float(display_width) / 2.0f * 1.3333334f);
    const int y = int(float(display_height) / 2.0f * 1.5f);
    WriteNonShadowString(x, y, text, 2, 33, 255, 255, 255);
}

void DrawFlag_NEW(const MODEL* model, const VECTOR* position) {
    if (!model || !position) return;
    const int angle = CMapRender::Instance().SpinFlag();
    grAlphaBlendFunction(kGrBlendOne, kGrBlendOne, kGrBlendZero, kGrBlendZero);
    last_trans_on = kBlendAdditive;
    CGameDrawFuncs& batcher = CGameDrawFuncs::Instance();
    // A batch already being collected is joined and left open for its owner; otherwise this call
    // opens and closes its own.
    const bool own_pass = !batcher.IsCaching();
    if (own_pass) batcher.CACHING_FrameBegin();
    batcher.DrawObjectOSReuseMatrices(model, angle, position);
    if (own_pass) batcher.CACHING_FrameEnd();
}

void DrawFlag(const MODEL* model, const VECTOR* position) { DrawFlag_NEW(model, position); }
