/*
 * Takes a target model and three vectors and draws nothing, following none of the pointers.
 */
#include "D3DGlide/car_draw/CTargetRender.h"
#include "pending/pending.h"

PENDING_WEAK void DrawTargetArrow_NEW(const _TARGET_MODEL*, const IVECTOR*, const IVECTOR*, const IVECTOR*) {
    PENDING_ONCE("DrawTargetArrow_NEW");
}
