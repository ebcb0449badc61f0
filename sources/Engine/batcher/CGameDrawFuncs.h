// The per-texture batcher of the OpenGL ES renderers and its immediate draws. The scene renderers
// append triangles of _OGLSMPVERTEX (already in camera space) to one of 33 buckets of the single
// CGameDrawFuncs object: one per GL texture slot (0 to 31) and bucket 32 for untextured geometry.
// A bucket is drawn with one glDrawElements when it fills up, when a caller flushes it, or at the
// end of a batching pass (buckets 32, 31, ..., 0). The batcher sets no render state but the bound
// texture and the array pointers: callers set blending and combine state before the geometry they
// append is drawn. It is also the arbiter of texture-slot reuse: a slot may change hands only
// while its bucket holds no indices. All storage is preallocated; nothing allocates while
// batching. Game thread only; the GL context must be current whenever something is drawn.
//
// The object drawers of the same class (CGameDrawFuncs_scenery.cpp, CGameDrawFuncs_animated.cpp)
// turn positioned level models into batched triangles: a model's converted blocks (geometry
// proxy) are transformed into camera space and lit straight into bucket storage. Positions handed
// to them are camera-relative and already turned into camera space (world position minus
// camera_position, rotated by inv_camera_matrix); rotations come from the object rotation table
// matrix_mem. They only append: whoever opens the pass sets the render state and closes it.
#pragma once
#include <cstdint>

#include "Core/Singleton.h"
#include "Core/runtime/math_types.h"
#include "D3DGlide/glide_types.h"
#include "D3DGlide/ogl_vertex.h"

struct MODEL;
struct _CAR_DATA;
struct _OUT_CELL_OBJECT;

inline constexpr int kBatcherBuckets = 33;
inline constexpr int kUntexturedBucket = 32;
inline constexpr int kBucketVertexStorage = 4000;
inline constexpr int kBucketIndexStorage = 8000;
// The flush thresholds keep a bucket at no more than these; the last storage entry is never used.
inline constexpr int kBucketMaxVertices = 3999;
inline constexpr int kBucketMaxIndices = 7999;

class CGameDrawFuncs : public Singleton<CGameDrawFuncs> {
public:
    CGameDrawFuncs();
    virtual ~CGameDrawFuncs();
    CGameDrawFuncs(const CGameDrawFuncs&) = delete;
    CGameDrawFuncs& operator=(const CGameDrawFuncs&) = delete;

    // The single object (constructed before main: no pass open, lighting on, every bucket empty).

    // Opens a batching pass (no effect while one is open).
    void CACHING_FrameBegin();
    // Closes the pass: 3-D projection once, then draws every bucket that holds indices in the
    // order 32, 31, ..., 0 and empties it. Does nothing at all, and keeps what the buckets hold,
    // when no pass is open.
    void CACHING_FrameEnd();
    // CACHING_FrameEnd, then a new pass. Nothing in the game calls it.
    void CACHING_Flush();
    // Switches to the 3-D projection, draws bucket `slot` (0 to 32) if it holds indices and
    // empties it, whether or not a pass is open. A bucket outside 0 to 32 is refused (logged).
    void CACHING_FlushTSET(int slot);

    // Appends one triangle (a, b, c copied) to the bucket of texture set `tset` (-1 untextured),
    // flushing that bucket first when it holds more than 3996 vertices or 7996 indices.
    void AddPolygon3ToCache(const _OGLSMPVERTEX* a, const _OGLSMPVERTEX* b, const _OGLSMPVERTEX* c, int tset);
    // Appends one quad as the triangles (b, c, a) and (a, c, d), flushing first above 3995
    // vertices or 7993 indices.
    void AddPolygon4ToCache(const _OGLSMPVERTEX* a, const _OGLSMPVERTEX* b, const _OGLSMPVERTEX* c,
                            const _OGLSMPVERTEX* d, int tset);
    // Draws one quad at once under the 3-D projection as the strip c, b, d, a (the triangles
    // (c, b, d) and (d, b, a)) with the texture of `tset`; the buckets are not touched.
    void DrawSimplePoly4(const _OGLSMPVERTEX* a, const _OGLSMPVERTEX* b, const _OGLSMPVERTEX* c,
                         const _OGLSMPVERTEX* d, int tset);

    // The bucket of texture set `tset`: 32 for -1 (the slot allocator is not asked), else the
    // texture slot GetSurfFromTSet_T16 gives it (32 when none could be given).
    static int GetBucket(int tset);
    // Room for one block of a converted model in bucket `bucket`: flushes the bucket first when
    // the block would take it past 3999 vertices or 7999 indices, appends the block's indices
    // (each moved by the bucket's vertex count before the block) and returns the place of the
    // block's `vertex_count` vertices, which the caller writes at once, before anything can draw
    // the bucket. Null, with nothing changed, for an empty block; null and logged for a block no
    // bucket can hold (more than 3999 vertices or 7999 indices), an index not below vertex_count,
    // or a bucket outside 0 to 32.
    _OGLSMPVERTEX* AddBlockToCache(int bucket, int vertex_count, const uint16_t* indices, int index_count);
    // AddBlockToCache for a block whose indices are known to lie below vertex_count: a converted
    // model's block, whose indices the geometry proxy checked once when it made the block. The
    // counts and the bucket are still checked (a few comparisons); the indices are not read again.
    _OGLSMPVERTEX* AddCheckedBlockToCache(int bucket, int vertex_count, const uint16_t* indices, int index_count);

    // The lighting flag that the model drawing reads: whether converted-model geometry is lit
    // when appended (on at start).
    void SetLightingEnabled(bool on) { m_lighting = on ? 1 : 0; }
    bool IsLightingEnabled() const { return m_lighting != 0; }
    // 1 while a batching pass is open.
    bool IsCaching() const { return m_caching != 0; }
    // 1 when bucket `slot` (0 to 32) holds no indices, else 0 (also 0 outside 0 to 32).
    int IsFreeSlot(int slot) const;
    // What bucket `bucket` holds (0 outside 0 to 32).
    int GetNumVertexes(int bucket) const;
    int GetNumIndexes(int bucket) const;
    // The vertices bucket `bucket` holds (GetNumVertexes of them); null outside 0 to 32.
    const _OGLSMPVERTEX* GetVertexes(int bucket) const;

    // Back to the start state without drawing: every bucket empty, no pass, lighting on.
    void Reset();

    // ---- Scenery object drawing

    // Appends every block of m's converted data, vertices through `combined` (the camera matrix
    // times the object's rotation, MulMatrixB) plus `position`. Blocks that need lighting are lit
    // while the lighting flag is on (sun and ambient through `rotation`, the object's rotation
    // alone, plus the frame's lamps that reach m's bounding sphere), moved into the atlas cell of
    // the selected palette when their texture set is an atlas's linked set; other blocks keep
    // their stored colours. A bucket that cannot take a block is drawn first. Nothing for a null
    // model or one without converted data. The current rotation matrix is the same afterwards.
    void AddGeometryToCache(const MODEL* m, const MATRIX* combined, MATRIX* rotation, const VECTOR* position);
    // Draws m with `rotation`, or turned to face the camera when m has flag 0x4000.
    void DrawObjectOS(const MODEL* m, MATRIX* rotation, const VECTOR* position);
    // Draws m with the table rotation for `angle` (any int; the table is read modulo 4096), or
    // facing the camera when m has flag 0x4000. In the car-park scene a model of version 3 or
    // more is drawn as a parked car instead when it has a parked-car row.
    void DrawObjectOSReuseMatrices(const MODEL* m, int angle, const VECTOR* position);
    // As DrawObjectOSReuseMatrices, always with the table rotation (flag 0x4000 is ignored).
    void DrawObjectOSUseAxisChecks(const MODEL* m, int angle, const VECTOR* position);
    // The table rotation for `angle`, combined with the camera, appended (flat road-level objects).
    void DrawFlatObject(const MODEL* m, int angle, const VECTOR* position);
    // The same body as DrawFlatObject; nothing in the game calls it.
    void DrawWaterObject(const MODEL* m, int angle, const VECTOR* position);
    // One cell object of the streamed map (model index, world position, angle): nothing when its
    // model is not a level model or its bounding sphere lies outside the frustum; animated models
    // go to DrawAnimatingObject. Trees and alley objects are counted, and every 16th of them
    // (1st, 17th, ...) is queued for ground debris while the queue has room (scenery_counters.h).
    // Leaves inv_camera_matrix the current rotation.
    void DrawCellObject(_OUT_CELL_OBJECT* o);
    // As DrawCellObject, with the flat-object path for flags 0x2400 and no own-rotation path
    // (flag 0x80); the world renderer's ordinary objects go through it.
    void DrawCellObjectCheckIfRoad(_OUT_CELL_OBJECT* o);
    // An animated cell object (model flag 0x4) with its traffic lights, glows and smoke from the
    // level's animated-object table; bobbing objects are drawn moved by their bob. Nothing at all
    // on levels above 4. Leaves inv_camera_matrix the current rotation.
    void DrawAnimatingObject(const MODEL* m, _OUT_CELL_OBJECT* o);

    // The car-park scene's parked car: m (of version 3 or more) drawn as the car of its
    // parked-car row with the table rotation for `angle`, and its glass. False, with nothing
    // drawn, when m is in no row (the object drawers then draw it as an ordinary model).
    bool DrawMotelFlatCar(const MODEL* m, int angle, const VECTOR* position);

    // ---- Car model drawing (CGameDrawFuncs_cars.cpp). Each draws block 0 of a model's converted
    // data (or a mesh) at once with one glDrawElements through the vertex storage of bucket 0:
    // bucket 0 is drawn first when it holds indices and is empty afterwards. Arguments as for the
    // object drawers: `combined` the camera matrix with the car's rotation (MulMatrixB),
    // `rotation` the car's rotation alone, `position` the car's origin in camera space. Every draw
    // leaves texture unit 0 active with GL_MODULATE and unit 1 disabled. Nothing is drawn for a
    // model without converted data, or (logged once) a mesh of more than 4000 vertices.

    // The player's car: lit, its clean set on unit 0 and its damaged set on unit 1 mixed in by one
    // minus the vertex alpha (the denting lowers the alpha of dented vertices). A set of -1 binds
    // no texture.
    void Cars_DrawCarModel(const MODEL* m, const MATRIX* combined, MATRIX* rotation, const VECTOR* position,
                           int clean_set, int damaged_set);
    // The shine layer over a car: sphere-map coordinates in the shine picture (`shine_set`) on
    // unit 0, masked by the alpha of the car's own texture (`car_set`) on unit 1. The caller sets
    // the additive blend first; the lamps chosen for the body are kept.
    void Cars_DrawCarShiny(const _CAR_DATA* car, const MODEL* m, const MATRIX* combined, const MATRIX* rotation,
                           const VECTOR* position, int shine_set, int car_set);
    // The training runs' ghost car: the texture's own colours, unlit, with alpha 0.3.
    void Cars_DrawGhostCarModel(const MODEL* m, const MATRIX* combined, MATRIX* rotation, const VECTOR* position,
                                int set);
    // A lit mesh with one texture set under the current environment (the car glass); the lamps
    // chosen for the body are kept. Indices must lie below vertex_count (mesh files are checked
    // when read).
    void Cars_DrawCarGlass(const _OGLSMPVERTEX* vertices, const uint16_t* indices, const float* normals,
                           int vertex_count, int index_count, const MATRIX* combined, MATRIX* rotation,
                           const VECTOR* position, int set);

private:
    // combined := camera_matrix with `rotation` (MulMatrixB), then AddGeometryToCache.
    void DrawWithRotation(const MODEL* m, MATRIX* rotation, const VECTOR* position);
    // The cell-object drawers' shared start: the model of o when it is drawn at all (a level model
    // whose sphere passes the frustum), after counting trees and alley objects; null otherwise.
    // Animated models are drawn here and also give null.
    const MODEL* CellObjectModel(_OUT_CELL_OBJECT* o);

    // Binds the bucket's texture, points the arrays at its storage, draws its indices, empties it.
    void DrawBucket(int k);
    // The one block adder behind AddBlockToCache and AddCheckedBlockToCache: checks the bucket and
    // the counts, the indices too when `check_indices`, then appends.
    _OGLSMPVERTEX* AddBlock(int bucket, int vertex_count, const uint16_t* indices, int index_count,
                            bool check_indices);


    uint8_t m_caching = 0;    // 1 while a batching pass is open
    uint8_t m_lighting = 1;   // converted-model geometry is lit when appended
    int32_t m_numVertexes[kBatcherBuckets] = {};
    int32_t m_numIndexes[kBatcherBuckets] = {};
    _OGLSMPVERTEX m_vertexes[kBatcherBuckets][kBucketVertexStorage];
    uint16_t m_indexes[kBatcherBuckets][kBucketIndexStorage];   // relative to the bucket's vertices
};

// 1 when the batcher's bucket of texture slot `slot` (0 to 31) holds no indices, else 0; the
// texture-slot choice may give such a slot to another texture set.
int GameDrawFuncs_IsFreeSlot(int slot);
