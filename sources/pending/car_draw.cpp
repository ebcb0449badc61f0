#include "D3DGlide/car_draw/CGameDrawFuncs.h"
#include "D3DGlide/car_draw/CTargetRender.h"
#include "D3DGlide/car_draw/flat_cars.h"
#include "pending/pending.h"

PENDING_WEAK FLAT_CAR_MODEL g_flatCarModels[kFlatCarRows] = {
    {nullptr, 107, 3}, {nullptr, 108, 5}, {nullptr, 112, 8}, {nullptr, 110, 9}, {nullptr, 114, 12}};
PENDING_WEAK int g_flatCar = 0;
PENDING_WEAK bool CGameDrawFuncs::DrawMotelFlatCar(const MODEL*, int, const VECTOR*) {
    PENDING_ONCE("CGameDrawFuncs::DrawMotelFlatCar");
    return false;
}
PENDING_WEAK void DrawTargetArrow_NEW(const _TARGET_MODEL*, const IVECTOR*, const IVECTOR*, const IVECTOR*) {
    PENDING_ONCE("DrawTargetArrow_NEW");
}
