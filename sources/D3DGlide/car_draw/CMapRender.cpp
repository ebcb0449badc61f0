/*
 * Draws the level around the camera, and its transparent objects in a later call of their own.
 * DrawMap updates the map, then picks the cells to visit: a plain square for the high camera,
 * otherwise the cells of the view arc that are also marked visible. Each cell leads to a linked
 * list of objects, which are drawn at once or put on a deferred list by the draw type of their
 * model. The neon, alpha-tested and shadow lists are drawn before DrawMap returns. The transparent
 * list is kept for DrawTransparentObjects, which therefore has to follow the DrawMap call that
 * filled it.
 */
#include "D3DGlide/car_draw/CMapRender.h"

#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "D3DGlide/car_draw/map_render_local.h"
#include "D3DGlide/car_draw/world_draw.h"
#include "D3DGlide/common_for_new_render.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Game/replay/camera_control.h"
#include "Game/world/level_map.h"
#include "Game/world/level_models.h"
#include "Game/world/map_position.h"
#include "Game/world/map_stream.h"
#include "Game/world/scenery_counters.h"
#include "Game/world/view_arcs.h"
#include "Game/world/visibility.h"

// These lists hold pointers into cell_objects, not copies. Only the entries below the matching
// count in CMapRender are current, since a new pass resets the counts and leaves the old pointers
// in place.
_OUT_CELL_OBJECT* water_objects[kDeferredListEntries] = {};
_OUT_CELL_OBJECT* shadow_objects[kDeferredListEntries] = {};
_OUT_CELL_OBJECT* alpha_objects[kDeferredListEntries] = {};
_OUT_CELL_OBJECT* trans_objects[kDeferredListEntries] = {};
_OUT_CELL_OBJECT* neon_objects[kNeonListEntries] = {};

namespace {
constexpr int kVisibilitySide = 31;     // cells per side of the visibility square
constexpr int kVisibilityCentre = 15;   // the camera cell's row and column in it
constexpr int kTopDownView = 6;         // cameraview of the high camera: no arc, no visibility
constexpr int kWorldPalette = 1;
constexpr int kNeonPalette = 19;
constexpr float kShadowLift = 10.0f;    // shadow decals are drawn this far above their place
// Cell-list entries: kSlotCellData per slot. Entries from here on end a list (-1 included).
constexpr int32_t kCellEntries = kRegionSlots * kSlotCellData;

// Appends o to a deferred list unless it is full.
void Append(_OUT_CELL_OBJECT** list, int& count, int capacity, _OUT_CELL_OBJECT* o) {
    if (count < capacity) list[count++] = o;
}

// The size tests matter as much as the pointers: WalkCell divides by region_size.
bool MapLoaded() {
    return cell_ptrs && cells && cell_objects && region_size > 0 && cells_across > 0 && cells_down > 0;
}

// Draws each object of a list in one batch with one of the cell-object drawers.
template <class Draw>
void DrawList(_OUT_CELL_OBJECT* const* list, int count, Draw draw) {
    // Opens a batch of its own, so it is called only after DrawMap has ended the main one. The
    // caller sets the render state before the call and puts it back afterwards.
    CGameDrawFuncs& batcher = CGameDrawFuncs::Instance();
    batcher.CACHING_FrameBegin();
    for (int i = 0; i < count; ++i) draw(batcher, list[i]);
    batcher.CACHING_FrameEnd();
}
}  // namespace


CMapRender::CMapRender() = default;
CMapRender::~CMapRender() = default;

void CMapRender::Reset() {
    m_shadowCount = m_alphaCount = m_waterCount = m_transCount = m_neonCount = 0;
    m_savedDepthMask = 1;
    m_arc = nullptr;
    m_curEntry = -1;
    m_curObject = nullptr;
    m_cellX = m_cellZ = m_cellInRegion = 0;
    m_arcRow = m_arcColumn = 0;
    m_pvsRow = nullptr;
    m_regionRowLength = 0;
    m_savedPalette = -1;
    m_flagAngle = 0;
}

// With draw false, or without a 3D device, the map update and the visibility lookup still run and
// only the drawing is left out.
void CMapRender::DrawMap(bool draw) {
    gTreeCount = 0;
    const bool drawing = draw && got_3d_device;
    if (drawing) {
        GenerateAxisPrecalcs();
        if (!gDoMotelRoom) SwapPalette(kWorldPalette);
    }
    ControlMap(draw ? 1 : 0);
    // The second argument numbers the cell within its region row by row: with a region_size of 32,
    // column 3 of row 2 is cell 67.
    if (region_size > 0)
        GetPVSRegionCell(camera.region, camera.cell_in_region_x + region_size * camera.cell_in_region_z, CurrentPVS);
    if (!drawing) return;

    SetOpaqueTexturedState();
    EnableFaceCulling();

    // arc_view is preferred and view_arc stands in when it is null. The camera's y angle selects
    // the arc.
    const VIEW_ARC* arcs = arc_view ? arc_view : view_arc;
    m_arc = &arcs[ViewArcNumber(camera_angle.y)];
    m_shadowCount = m_alphaCount = m_waterCount = m_transCount = m_neonCount = 0;
    SetRotMatrix(&inv_camera_matrix);
    CGameDrawFuncs& batcher = CGameDrawFuncs::Instance();
    batcher.CACHING_FrameBegin();

    if (MapLoaded()) {
        m_regionRowLength = region_size;
        // Both loops run from -15 to 14, giving 30 by 30 cells about the camera. WalkCell drops
        // those that lie off the map.
        if (cameraview == kTopDownView) {
            for (int r = -kVisibilityCentre; r < kVisibilitySide - kVisibilityCentre - 1; ++r)
                for (int c = -kVisibilityCentre; c < kVisibilitySide - kVisibilityCentre - 1; ++c)
                    WalkCell(camera.cell_x + c, camera.cell_z + r);
        } else {
            // pairs[0] holds the first row and the row count, and pairs[r + 1] the first column
            // and column count of row r. With pairs[0] at 10 and 6, rows 10 to 15 are walked and
            // row 10 takes its columns from pairs[11]. A first column of -1 marks a row with
            // nothing to draw.
            const int first_row = m_arc->pairs[0][0], rows = m_arc->pairs[0][1];
            for (int r = first_row; r >= 0 && r < first_row + rows && r < kVisibilitySide; ++r) {
                const int first_column = m_arc->pairs[r + 1][0], columns = m_arc->pairs[r + 1][1];
                if (first_column == -1) continue;
                m_arcRow = r;
                m_pvsRow = r * pvs_square < int(kCurrentPVSBytes) ? &CurrentPVS[r * pvs_square] : nullptr;
                for (int c = first_column; c >= 0 && c < first_column + columns && c < kVisibilitySide; ++c) {
                    const int byte = r * pvs_square + c;
                    // A zero byte means the cell cannot be seen from the camera's cell. The range
                    // test comes first so that the index stays inside CurrentPVS whatever
                    // pvs_square is.
                    if (byte < 0 || byte >= int(kCurrentPVSBytes) || !CurrentPVS[byte]) continue;
                    m_arcColumn = c;
                    // Row and column 15 are the camera's own cell, so column 18 of row 12 is three
                    // cells up in x and three down in z.
                    WalkCell(camera.cell_x - kVisibilityCentre + c, camera.cell_z - kVisibilityCentre + r);
                }
            }
        }
    }
    batcher.CACHING_FrameEnd();

    if (m_neonCount) DrawNeonPass();
    if (m_alphaCount) DrawAlphaPass();
    if (gDrawShadows && m_shadowCount && !gNight) DrawShadowPass();
    // The alpha pass leaves gPreviousAlpha at 1 and the shadow pass at 2. The combine and test
    // state is put back once here, after whichever of them ran.
    if (gPreviousAlpha != 0) {
        grAlphaCombine(kGrCombineFunctionScaleOther, kGrCombineFactorOne, kGrCombineLocalIterated, kGrCombineOtherConstant, 1);
        grAlphaTestFunction(kGrCompareAlways);
        gPreviousAlpha = 0;
    }
    DisableFaceCulling();
}

// Regions share the slots by the parity of their coordinates, so direct neighbours never collide
// but regions two apart use the same slot. With a size of 32, cell (70, 40) is in region (2, 1),
// hence slot 2; its number in the region is 6 + 32 * 8 = 262, and its list starts at
// cell_ptrs[2310]. Negative coordinates must be refused before the division and remainder.
void CMapRender::WalkCell(int cell_x, int cell_z) {
    if (cell_x < 0 || cell_z < 0 || cell_x >= cells_across || cell_z >= cells_down) return;
    const int size = region_size;
    const int slot = ((cell_x / size) & 1) | (((cell_z / size) & 1) << 1);
    m_cellX = cell_x;
    m_cellZ = cell_z;
    m_cellInRegion = cell_x % size + size * (cell_z % size);
    WalkList(cell_ptrs[slot * size * size + m_cellInRegion]);
}

void CMapRender::WalkList(int32_t entry) {
    m_curEntry = entry;
    EnumCellObjects();
}

void CMapRender::EnumCellObjects() {
    if (!MapLoaded()) return;
    // A damaged list could run in a circle: no list is longer than all the entries there are.
    for (int steps = 0; m_curEntry >= 0 && m_curEntry < kCellEntries && steps < kCellEntries; ++steps) {
        const CELL_DATA& entry = cells[m_curEntry];
        HandleObject(entry.object);
        m_curEntry = entry.next;
    }
}

// An object can be reached through more than one cell, and the stamp keeps it from being drawn or
// listed again while current_object_computed_value stays the same.
void CMapRender::HandleObject(int32_t object) {
    if (object < 0 || object >= num_straddlers + kRegionSlots * kSlotObjects) return;
    _OUT_CELL_OBJECT* o = &cell_objects[object];
    m_curObject = o;
    const uint32_t stamp = uint32_t(current_object_computed_value);
    if (o->stamp == stamp || o->hidden) return;
    const int model = o->model;
    if (model >= 0 && model < num_level_models && model < kMaxLevelModels && ModelActive[model]) {
        // Only the first kind joins the batch DrawMap has open. The others wait on lists because
        // they need another palette, blend or depth state, and an object that finds its list full
        // is left out.
        switch (draw_type[model]) {
            case kDrawAtOnce: CGameDrawFuncs::Instance().DrawCellObjectCheckIfRoad(o); break;
            case kDrawWater: Append(water_objects, m_waterCount, kDeferredListEntries, o); break;
            case kDrawShadow: Append(shadow_objects, m_shadowCount, kDeferredListEntries, o); break;
            case kDrawAlphaTested: Append(alpha_objects, m_alphaCount, kDeferredListEntries, o); break;
            case kDrawTransparent: Append(trans_objects, m_transCount, kDeferredListEntries, o); break;
            case kDrawNeon: Append(neon_objects, m_neonCount, kNeonListEntries, o); break;
            default: break;
        }
    }
    // Also reached when the model is inactive or out of range, so such an object is not examined
    // again under this stamp. A hidden one returns earlier and stays unstamped.
    o->stamp = stamp;
}

void CMapRender::DrawNeonPass() {
    // The palette in use is remembered and put back, because the alpha and shadow passes that
    // follow must not draw with the neon one.
    m_savedPalette = LastPaletteNo;
    SwapPalette(kNeonPalette);
    DrawList(neon_objects, m_neonCount,
             [](CGameDrawFuncs& b, _OUT_CELL_OBJECT* o) { b.DrawCellObjectCheckIfRoad(o); });
    SwapPalette(m_savedPalette);
}

void CMapRender::DrawAlphaPass() {
    InvalidateRenderStateCaches();
    grAlphaCombine(kGrCombineFunctionScaleOther, kGrCombineFactorOne, kGrCombineLocalIterated, kGrCombineOtherTexture, 1);
    // Only pixels with an alpha above the reference value are drawn, which cuts out the clear
    // parts of a texture without blending or sorting.
    grAlphaTestFunction(kGrCompareGreater);
    gPreviousAlpha = 1;
    DrawList(alpha_objects, m_alphaCount, [](CGameDrawFuncs& b, _OUT_CELL_OBJECT* o) { b.DrawCellObject(o); });
    InvalidateRenderStateCaches();
}

void CMapRender::DrawShadowPass() {
    InvalidateRenderStateCaches();
    grAlphaCombine(kGrCombineFunctionScaleOtherAddLocal, kGrCombineFactorOne, kGrCombineLocalConstant, kGrCombineOtherTexture, 1);
    grAlphaTestFunction(kGrCompareAlways);
    gPreviousAlpha = 2;
    if (last_trans_on != kBlendMaskedDarkening) {
        // The source adds no colour and the ground is scaled by one minus the shadow's alpha: an
        // alpha of 0.25 leaves 75 percent of it.
        grAlphaBlendFunction(kGrBlendZero, kGrBlendOneMinusSrcAlpha, kGrBlendOne, kGrBlendZero);
        last_trans_on = kBlendMaskedDarkening;
    }
    // Decals do not write depth, so they cannot hide what is drawn after them. The earlier mask is
    // restored once the list is done.
    m_savedDepthMask = EnableDepthMask(0);
    DrawList(shadow_objects, m_shadowCount, [](CGameDrawFuncs& b, _OUT_CELL_OBJECT* o) {
        const float y = o->y;
        // Smaller y is higher. The object itself is moved for the draw, then gets its saved y
        // back; adding the lift again could leave a rounding error that grows from frame to frame.
        o->y = y - kShadowLift;
        b.DrawCellObject(o);
        o->y = y;
    });
    InvalidateRenderStateCaches();
    EnableDepthMask(m_savedDepthMask);
}

// Sets the matrix and culling again because this is a separate call, and DrawMap turned culling
// off at its end.
void CMapRender::DrawTransparentObjects() {
    if (!m_transCount || !got_3d_device) return;
    SetRotMatrix(&inv_camera_matrix);
    EnableFaceCulling();
    last_trans_on = kBlendUnknown;
    // Darkens what is behind by the source colour: a channel of 0.25 keeps 75 percent, and black
    // changes nothing. Lighting is off during the list so that it does not alter that amount.
    grAlphaBlendFunction(kGrBlendZero, kGrBlendOneMinusSrcColor, kGrBlendOne, kGrBlendZero);
    last_trans_on = kBlendDarkening;
    CGameDrawFuncs& batcher = CGameDrawFuncs::Instance();
    batcher.SetLightingEnabled(false);
    DrawList(trans_objects, m_transCount, [](CGameDrawFuncs& b, _OUT_CELL_OBJECT* o) { b.DrawCellObject(o); });
    batcher.SetLightingEnabled(true);
    // Marks the blend mode as unknown, so code that compares last_trans_on before setting a mode,
    // as DrawShadowPass does, sets it anew.
    last_trans_on = kBlendUnknown;
    DisableFaceCulling();
}

// Only a pass of 1 draws; with other values DrawMap still updates the map and visibility.
void DrawMap_NEW(int pass) { CMapRender::Instance().DrawMap(pass == 1); }

void DrawTransparentObjects_NEW() { CMapRender::Instance().DrawTransparentObjects(); }

void DrawFullscreenCopDots() {}

void SetStreetLampPolys_NEW(int) {}

void LightBillBoards_NEW() {}

// The map module's drawing entry points: the world renderer does the work.
void DrawMap(int pass) { DrawMap_NEW(pass); }

void DrawTransparentObjects() { DrawTransparentObjects_NEW(); }
