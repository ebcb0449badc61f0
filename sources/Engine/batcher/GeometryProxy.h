// The geometry proxy: every level model converted once, at level load, into drawing arrays (per
// texture set one block of welded vertices, 16-bit triangle indices and smoothed normals), kept in
// a flat map keyed by the MODEL pointer with a hash index for lookups. A block's indices are
// checked against its vertex count once, when it is made; the batcher relies on that. The renderers ask it for a model's data and hand the
// blocks to the batcher or draw them directly; it also holds meshes read from mesh files and the
// denting state of the player's car. Filled and cleared by the level loader; game thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core/Singleton.h"
#include "Core/runtime/math_types.h"
#include "D3DGlide/ogl_vertex.h"

struct MODEL;

// Map capacity: registrations past it are refused (logged) and their model draws nothing.
inline constexpr int kGeometryProxyEntries = 4096;
// A block never holds more than one batcher bucket takes: larger texture-set lists are split
// into several blocks of the same texture set at load.
inline constexpr int kBlockMaxVertices = 3999;
inline constexpr int kBlockMaxIndices = 7999;
// Texture set of the untextured block.
inline constexpr int kUntexturedSet = -1;

// One model's converted geometry (owned by the proxy's map).
class CModelData {
public:
    // One block per texture set, in increasing texture-set order, the untextured block last.
    struct _dataType {
        _OGLSMPVERTEX* vertices;    // welded vertices (malloc)
        uint16_t* indices;          // three per triangle (malloc)
        int32_t index_count;
        float* normals;             // three unit floats per vertex (malloc)
        int32_t normal_count;       // equal to vertex_count
        int32_t vertex_count;
        int32_t texture_set;        // 0 to 255, or -1 for untextured
        float* position_copy;       // three floats per vertex, undented; null until denting is prepared
        float* normal_copy;         // likewise for the normals
        int16_t zones[6][80];       // per damage zone, block vertices it moves, -1 after the last
        int32_t damage_total;       // sum of the zone damage last applied
        uint8_t needs_lighting;     // 1: lit by the batcher when its lighting flag is on
    };

    CModelData();
    virtual ~CModelData();          // frees every block's arrays
    CModelData(const CModelData&) = delete;
    CModelData& operator=(const CModelData&) = delete;

    // Builds the blocks of a relocated model. A polygon of an unknown type or naming a vertex past
    // the model's count ends the walk (logged); a model without polygons gives no blocks. False
    // (logged, no blocks kept) when memory runs out. Every block's indices are below its vertex
    // count and its counts fit a batcher bucket (kBlockMaxVertices, kBlockMaxIndices).
    bool ConvertModel(const MODEL* m);
    // Reads a mesh file into one untextured block; false, with no block, when the file is missing,
    // damaged or larger than a block may be (logged).
    bool LoadZRM_Mesh(const char* path);

    // Block fields; an index out of range gives 0 or null.
    int GetNumDatas() const { return int(m_datas.size()); }
    int GetNumVertexes(int i) const;
    int GetNumIndexes(int i) const;
    _OGLSMPVERTEX* GetVertexesPtr(int i) const;
    uint16_t* GetIndexesPtr(int i) const;
    float* GetNormalsPtr(int i) const;
    int GetTextureSet(int i) const;
    bool IsNeedLighting(int i) const;
    // The whole record of block i, or null (denting works on it).
    _dataType* GetData(int i);
    // Address of block 0's damage total; null when there are no blocks.
    int32_t* GetDamage();
    // Sets the colour bytes r, g, b (not a) of every vertex of every block.
    void ApplyRGBChange(uint8_t r, uint8_t g, uint8_t b);
    // Sets the needs-lighting flag of every block.
    void SetNeedLighting(bool on);
    bool IsNewVersion() const { return m_newVersion != 0; }

    // Members nothing in the game calls.
    // Colours every vertex of the untextured blocks and clears their needs-lighting flag.
    void ApplyDayNightHack(uint8_t r, uint8_t g, uint8_t b);
    // Gives each vertex of block `block` at exactly the position of vertex i of m m's own point
    // normal i (for i below both counts).
    void BringUsOrigNormals(const MODEL* m, int block);
    void RememberTransform(const MATRIX* matrix, const VECTOR* vector);
    // True when the pair differs bytewise from the remembered transform.
    bool IsNeedToTransformAgain(const MATRIX* matrix, const VECTOR* vector) const;
    bool IsNeedTnLCaching() const { return m_tnlCaching != 0; }
    float* GetVertexesCopy(int i) const;
    float* GetNormalsCopy(int i) const;
    int16_t (*GetDenting(int i))[80];
    size_t GetAllSizeBytes() const { return m_sizeBytes; }
    // Frees the position and normal copies of every block.
    void ClearDenting();

private:
    bool AddBlock(const std::vector<_OGLSMPVERTEX>& vertices, const std::vector<uint16_t>& indices,
                  const std::vector<float>& normals, int texture_set);
    void FreeBlocks();

    std::vector<_dataType> m_datas;
    size_t m_sizeBytes = 0;         // bytes of all block arrays
    uint8_t m_newVersion = 0;       // 1: the model's version is 3 (it may be dented)
    uint8_t m_tnlCaching = 0;       // always 0
    MATRIX m_matrix{};              // remembered transform
    VECTOR m_vector{};
};

class CGeometryProxy : public Singleton<CGeometryProxy> {
public:
    CGeometryProxy();
    virtual ~CGeometryProxy();
    CGeometryProxy(const CGeometryProxy&) = delete;
    CGeometryProxy& operator=(const CGeometryProxy&) = delete;

    // Converts m and registers the result under m. False (logged) when the map is full or memory
    // runs out; the model then draws nothing.
    bool ConvertModelDataAndLoadToVBO(const MODEL* m);
    // Deletes every registered model data and empties the map; the motel parked-car counter
    // goes back to 0.
    void Clear();
    // The data registered under m (the earliest entry), or null. Constant time.
    CModelData* GetMdlDataByMODELPtr(const MODEL* m) const;
    // A header-only copy of m (DebugMalloc, sizeof(MODEL)) that outlives the level's model memory:
    // its collision table, when m has one, is copied into a second DebugMalloc block; its other
    // addresses are null. False (logged, *out null) when memory runs out.
    bool CreateModelFake(const MODEL* m, MODEL** out);
    // Re-keys the data of m under fake; in the motel scene parked-car rows holding m then hold fake.
    void ReplaceModelWithFake(const MODEL* m, const MODEL* fake);
    // Creates a model data, loads the mesh file `path` into it and registers it under key (empty
    // when the file is missing or damaged). False when the map is full.
    bool LoadZRM_Mesh(const MODEL* key, const char* path);

    // Denting of the player's car (the clean and the damaged model, both converted). Prepares
    // block 0 of the clean model's data: its undented copies and the zone lists from
    // gDamageZoneVerts. Only version-3 models whose damaged data has a block 0 of the same vertex
    // count take part; otherwise denting stays off for the car (logged).
    void ConvertDentingInfo(const MODEL* clean, const MODEL* damaged);
    // Moves the zone vertices of the clean data toward the damaged data by the player's zone
    // damage (car_data record 0) and sets block 0's damage total.
    void ApplyDenting(const MODEL* clean, const MODEL* damaged);
    // Frees the denting copies of every registered model data.
    void ClearDenting();
    size_t GetAllSizeBytes() const { return m_sizeBytes; }

private:
    bool Register(const MODEL* key, CModelData* data);
    // The index slot of key's earliest entry, or the empty slot where it would go.
    int IndexSlot(const MODEL* key) const;
    // Puts entry `entry` (in use) into the index: first of its key's chain when it is the earliest.
    void IndexEntry(int entry);
    // Takes entry `entry` out of the index (its key's next entry becomes the one found).
    void UnindexEntry(int entry);

    const MODEL** m_keys;
    CModelData** m_values;
    uint8_t* m_used;
    // Hash index of the keys (linear probing, twice the entries): per slot the earliest entry in
    // use with that key, or -1; m_next chains an entry to the next later one of the same key (-1
    // none). Lookups take constant time, whatever the number of models.
    int32_t* m_next;
    int32_t* m_index;
    int m_count = 0;                // entries in use or once used: 0 .. m_count - 1
    int m_holes = 0;                // entries below m_count freed by re-keying
    size_t m_sizeBytes = 0;         // bytes of the arrays of all registered model data
};

// Plain functions over CGeometryProxy::Instance().
bool ConvModelGeometry_NEW(const MODEL* m);
void ClearGeometryProxy_NEW();
bool CGeometryProxy_CreateModelFake(const MODEL* m, MODEL** out);
void CGeometryProxy_ReplaceModelWithFake(const MODEL* m, const MODEL* fake);
void ConvertDenting_NEW(const MODEL* clean, const MODEL* damaged);
void ApplyDentingOnCar_NEW(const MODEL* clean, const MODEL* damaged);
bool LoadZRM_MeshFile(const MODEL* key, const char* path);
