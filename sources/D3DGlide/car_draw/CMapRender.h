// The world renderer: draws the static city once per frame. It walks the cells that the camera can
// see (the heading's view arc and the camera cell's visibility set) through the streamed cell
// lists, draws ordinary scenery at once through the batcher, and collects the other kinds of
// scenery by their model's draw type into lists drawn in passes of their own render state: neon
// signs, alpha-tested objects and shadow decals at the end of the same call, water (water.cpp)
// and transparent objects later in the frame. Without drawing (once per tick) it only updates the
// map positions and streaming and decodes the camera cell's visibility set. One instance for the
// program's life; the procedural code reaches it through the plain functions below. Game thread
// only; drawing needs the drawing device.
#pragma once
#include <cstdint>

#include "Core/Singleton.h"

struct _OUT_CELL_OBJECT;
struct VIEW_ARC;

// Deferred lists of one frame, rebuilt by each drawing DrawMap; a full list takes no more entries
// for the rest of the frame (the counts are CMapRender's).
inline constexpr int kDeferredListEntries = 1024;
inline constexpr int kNeonListEntries = 512;
extern _OUT_CELL_OBJECT* water_objects[kDeferredListEntries];
extern _OUT_CELL_OBJECT* shadow_objects[kDeferredListEntries];
extern _OUT_CELL_OBJECT* alpha_objects[kDeferredListEntries];
extern _OUT_CELL_OBJECT* trans_objects[kDeferredListEntries];
extern _OUT_CELL_OBJECT* neon_objects[kNeonListEntries];

class CMapRender : public Singleton<CMapRender> {
public:
    CMapRender();
    virtual ~CMapRender();
    CMapRender(const CMapRender&) = delete;
    CMapRender& operator=(const CMapRender&) = delete;


    // With draw false (each tick): tree count 0, map positions and streaming (ControlMap(0)) and
    // the camera cell's visibility set into CurrentPVS. With draw true (each frame): the same
    // without streaming (ControlMap(1)), then the cell walk and the neon, alpha-tested and shadow
    // passes, with palette 1 selected (outside the car-park scene). Every object is handled at
    // most once per frame (its stamp); hidden objects and objects of inactive models are not drawn.
    void DrawMap(bool draw);
    // The object loop of the walk for one cell list, from the stored list cursor. Nothing in the
    // game calls it.
    void EnumCellObjects();
    // The transparent list of this frame, darkening what lies behind, unlit.
    void DrawTransparentObjects();
    // The active pedestrians, palette by palette, standing 224 units above the road (ped_draw.cpp).
    // Nothing while max_pedestrians is 0.
    void DisplayPedestrians();
    // The smashed objects in flight (smashable_draw.cpp), those of transparent models (flag 0x8)
    // in the late pass, the others in the early one, each at its true position with the spin of
    // its flight, alpha-tested; a piece out of sight is not drawn. Every piece is hidden again
    // afterwards, and the alpha test is off again after either pass.
    void DrawSmashableSprites(bool transparent);

    // What this frame's walk collected (until the next drawing DrawMap).
    int WaterCount() const { return m_waterCount; }
    int ShadowCount() const { return m_shadowCount; }
    int AlphaCount() const { return m_alphaCount; }
    int TransparentCount() const { return m_transCount; }
    int NeonCount() const { return m_neonCount; }

    // Back to the start state: empty lists, no cursors, the flag unturned.
    void Reset();
    // Moves the spinning flag on by 30 (of 4096) and returns its new angle, 0 to 4095.
    int SpinFlag() { return m_flagAngle = (m_flagAngle + 30) & 4095; }

private:
    // Visits one cell (map cell coordinates), when it lies on the map.
    void WalkCell(int cell_x, int cell_z);
    // Handles the objects of the list that starts at cell entry `entry`.
    void WalkList(int32_t entry);
    // One object of a list: drawn now, listed for a later pass, or nothing; then stamped.
    void HandleObject(int32_t object);
    void DrawNeonPass();
    void DrawAlphaPass();
    void DrawShadowPass();


    int m_shadowCount = 0, m_alphaCount = 0, m_waterCount = 0, m_transCount = 0, m_neonCount = 0;
    int m_savedDepthMask = 1;            // depth-write flag saved across the shadow pass
    const VIEW_ARC* m_arc = nullptr;     // the view arc of this frame's heading
    // Cursors of the walk.
    int32_t m_curEntry = -1;             // current cell-list entry
    _OUT_CELL_OBJECT* m_curObject = nullptr;
    int m_cellX = 0, m_cellZ = 0;        // cell being walked
    int m_cellInRegion = 0;              // its number inside its region
    int m_arcRow = 0, m_arcColumn = 0;   // place in the visibility square
    const uint8_t* m_pvsRow = nullptr;   // visibility row of m_arcRow
    int m_regionRowLength = 0;           // cells per region side
    int m_savedPalette = -1;             // palette selected before the neon pass
    int m_flagAngle = 0;                 // the spinning flag's angle
};

// Plain functions of the procedural code.
// DrawMap_NEW(1) draws (CMapRender::DrawMap(true)); any other pass is the tick's update.
void DrawMap_NEW(int pass);
void DrawTransparentObjects_NEW();
// The smashed objects' pass: 1 the late (transparent) pass, any other value the early one.
void DrawSmashable_sprites_NEW(int pass);
// 2 while the smashed objects' late pass draws, else 0 (nothing reads it).
extern int32_t force_transparency;
// Entry points that do nothing: the police dots of the full-screen map, the lit and unlit look of
// the street lamps (dawn, dusk and the animated-object set-up) and the lit billboards.
void DrawFullscreenCopDots();
void SetStreetLampPolys_NEW(int night);
void LightBillBoards_NEW();
