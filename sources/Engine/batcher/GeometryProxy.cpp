#include "Engine/batcher/GeometryProxy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/memory.h"
#include "Engine/3dfx/model.h"
#include "Engine/batcher/flat_cars.h"
#include "Engine/batcher/zrm_mesh.h"

namespace {

constexpr int kTextureLists = 257;          // sets 0 to 255, then the untextured list
constexpr int kUntexturedList = 256;

// Where a polygon kind keeps its colours and texture coordinates in the internal record (byte
// offsets; -1 none). Colours are one triple, or one per corner when `per_corner`.
struct WalkLayout {
    bool textured;
    bool per_corner;
    int rgb;            // first colour triple; per corner they follow 12 bytes apart
    int uv;             // u, v of each corner in turn
};

// By type & 31 (transparent variants draw like their base type). Valid types only.
WalkLayout WalkLayoutOf(int type) {
    switch (type & 31) {
        case 0: case 16: return {false, false, 20, -1};
        case 1: case 17: return {false, false, 24, -1};
        case 2: return {false, true, 20, -1};
        case 3: return {false, true, 24, -1};
        case 4: case 20: return {true, false, 44, 20};
        case 5: case 21: return {true, false, 56, 24};
        case 6: return {true, true, 44, 20};
        case 7: return {true, true, 56, 24};
        case 18: return {false, false, 32, -1};
        case 19: return {false, false, 40, -1};
        case 22: return {true, false, 56, 32};
        default: return {true, false, 72, 40};    // 23
    }
}

uint8_t ColourByte(float f) {
    // The floats hold byte values; clamped so that damaged values cannot overflow the conversion.
    return uint8_t(int(std::clamp(f, 0.0f, 255.0f)));
}

bool SameVertex(const _OGLSMPVERTEX& a, const _OGLSMPVERTEX& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a &&
           a.u == b.u && a.v == b.v;
}

// Appends three vertices per triangle of m to the list of its texture set. False when the walk
// ended early at a damaged record (logged).
bool PrepareVertsFromModel(const MODEL* m, std::vector<_OGLSMPVERTEX> (&lists)[kTextureLists]) {
    if (m->num_polygons == 0) return true;
    if (!m->polygons || !m->vertices)
        return LogFailure("Geometry: a model with %u polygons is not relocated", m->num_polygons);
    const uint8_t* p = m->polygons;
    for (unsigned i = 0; i < m->num_polygons; ++i) {
        const int type = p[0];
        if (!IsPolygonType(type))
            return LogFailure("Geometry: polygon %u has the invalid type %d; the rest is not converted", i, type);
        const WalkLayout l = WalkLayoutOf(type);
        const int corners = (type & 1) ? 4 : 3;
        _OGLSMPVERTEX v[4];
        for (int k = 0; k < corners; ++k) {
            const int32_t index = PolyInt(p, 8 + 4 * k);
            if (index < 0 || index >= m->num_vertices)
                return LogFailure("Geometry: polygon %u names vertex %d of %u; the rest is not converted", i, index,
                                  m->num_vertices);
            const VECTOR& pos = m->vertices[index];
            const int rgb = l.rgb + (l.per_corner ? 12 * k : 0);
            v[k].x = pos.x;
            v[k].y = pos.y;
            v[k].z = pos.z;
            v[k].r = ColourByte(PolyFloat(p, rgb));
            v[k].g = ColourByte(PolyFloat(p, rgb + 4));
            v[k].b = ColourByte(PolyFloat(p, rgb + 8));
            v[k].a = 255;
            v[k].u = l.uv >= 0 ? PolyFloat(p, l.uv + 8 * k) / 256.0f : 0.0f;
            v[k].v = l.uv >= 0 ? PolyFloat(p, l.uv + 8 * k + 4) / 256.0f : 0.0f;
        }
        std::vector<_OGLSMPVERTEX>& list = lists[l.textured ? p[2] : kUntexturedList];
        if (corners == 3) {
            list.insert(list.end(), {v[0], v[1], v[2]});
        } else {
            list.insert(list.end(), {v[1], v[2], v[0], v[0], v[2], v[3]});
        }
        p += PolySizes[type];
    }
    return true;
}

// The bits of a float with -0 taken as +0, so that values equal under == hash alike.
uint32_t FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return (bits << 1) ? bits : 0;
}

// Position and texture coordinates tell vertices apart well enough; equality still compares all.
size_t HashVertex(const _OGLSMPVERTEX& v) {
    const uint64_t a = uint64_t(FloatBits(v.x)) << 32 | FloatBits(v.y);
    const uint64_t b = uint64_t(FloatBits(v.z)) << 32 | FloatBits(v.u);
    const uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full);
    return size_t(h ^ (h >> 29));
}

// Welded vertices and indices of one block under construction. The vertices found so far are
// hashed, so welding a list costs time in proportion to its length.
struct BlockBuilder {
    std::vector<_OGLSMPVERTEX> vertices;
    std::vector<uint16_t> indices;
    std::vector<int32_t> slots;   // open addressing: a vertex index or -1; at least twice the vertices

    // Room for up to `expected` vertices (a block never holds more than kBlockMaxVertices).
    explicit BlockBuilder(size_t expected) {
        size_t size = 16;
        while (size < 2 * std::min(expected, size_t(kBlockMaxVertices) + 1)) size *= 2;
        slots.assign(size, -1);
    }

    // The slot holding a vertex equal to v (SameVertex), or the empty slot where it would go,
    // probing from `from` (a slot on v's probe path: its home, or a slot found for v before).
    size_t SlotFrom(const _OGLSMPVERTEX& v, size_t from) const {
        const size_t mask = slots.size() - 1;
        size_t i = from & mask;
        while (slots[i] >= 0 && !SameVertex(vertices[size_t(slots[i])], v)) i = (i + 1) & mask;
        return i;
    }
    size_t SlotOf(const _OGLSMPVERTEX& v) const { return SlotFrom(v, HashVertex(v)); }

    // Vertices the triangle would add; `at` receives each corner's slot for Add.
    int NewVertices(const _OGLSMPVERTEX* t, size_t at[3]) const {
        int fresh = 0;
        for (int k = 0; k < 3; ++k) {
            at[k] = SlotOf(t[k]);
            if (slots[at[k]] >= 0) continue;
            bool repeat = false;
            for (int j = 0; j < k; ++j) repeat = repeat || SameVertex(t[j], t[k]);
            if (!repeat) ++fresh;
        }
        return fresh;
    }
    // Adds v, whose probe had reached slot `at` before the vertices added since (their slots may
    // lie on v's path, so the probe goes on from there).
    void Add(const _OGLSMPVERTEX& v, size_t at) {
        const size_t slot = SlotFrom(v, at);
        if (slots[slot] < 0) {
            slots[slot] = int32_t(vertices.size());
            vertices.push_back(v);
        }
        indices.push_back(uint16_t(slots[slot]));
    }
};

// Per welded vertex the unit sum of the scaled face normals of its triangles.
std::vector<float> SmoothNormals(const BlockBuilder& b) {
    std::vector<float> sum(3 * b.vertices.size(), 0.0f);
    for (size_t t = 0; t + 2 < b.indices.size(); t += 3) {
        const uint16_t a = b.indices[t], q = b.indices[t + 1], r = b.indices[t + 2];
        const _OGLSMPVERTEX &P = b.vertices[a], &Q = b.vertices[q], &R = b.vertices[r];
        const float d1x = P.x - Q.x, d1y = P.y - Q.y, d1z = P.z - Q.z;
        const float d2x = P.x - R.x, d2y = P.y - R.y, d2z = P.z - R.z;
        const float nx = (d1y * d2z - d1z * d2y) * 0.002f;
        const float ny = (d1z * d2x - d1x * d2z) * 0.002f;
        const float nz = (d1x * d2y - d1y * d2x) * 0.002f;
        auto add = [&](uint16_t k) {
            sum[3 * k] += nx;
            sum[3 * k + 1] += ny;
            sum[3 * k + 2] += nz;
        };
        // Once per triangle for each distinct vertex.
        add(a);
        if (q != a) add(q);
        if (r != a && r != q) add(r);
    }
    for (size_t k = 0; k < b.vertices.size(); ++k) {
        float* n = &sum[3 * k];
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length > 0.0f && std::isfinite(length)) {
            n[0] /= length;
            n[1] /= length;
            n[2] /= length;
        } else {
            // Only zero-area triangles: the normal points up (world y grows downward).
            n[0] = 0.0f;
            n[1] = -1.0f;
            n[2] = 0.0f;
        }
    }
    return sum;
}

template <class T>
T* MallocCopy(const std::vector<T>& v) {
    T* p = static_cast<T*>(std::malloc(v.empty() ? 1 : v.size() * sizeof(T)));
    if (p && !v.empty()) std::memcpy(p, v.data(), v.size() * sizeof(T));
    return p;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CModelData

CModelData::CModelData() = default;

CModelData::~CModelData() { FreeBlocks(); }

void CModelData::FreeBlocks() {
    for (_dataType& d : m_datas) {
        std::free(d.vertices);
        std::free(d.indices);
        std::free(d.normals);
        std::free(d.position_copy);
        std::free(d.normal_copy);
    }
    m_datas.clear();
    m_sizeBytes = 0;
}

bool CModelData::AddBlock(const std::vector<_OGLSMPVERTEX>& vertices, const std::vector<uint16_t>& indices,
                          const std::vector<float>& normals, int texture_set) {
    // Checked here, once: the batcher takes a converted block's indices as they are every frame.
    if (vertices.size() > size_t(kBlockMaxVertices) || indices.size() > size_t(kBlockMaxIndices))
        return LogFailure("Geometry: a block of %zu vertices and %zu indices does not fit a bucket", vertices.size(),
                          indices.size());
    for (uint16_t index : indices)
        if (index >= vertices.size())
            return LogFailure("Geometry: index %u of a block of %zu vertices", unsigned(index), vertices.size());
    _dataType d{};
    d.vertices = MallocCopy(vertices);
    d.indices = MallocCopy(indices);
    d.normals = MallocCopy(normals);
    if (!d.vertices || !d.indices || !d.normals) {
        std::free(d.vertices);
        std::free(d.indices);
        std::free(d.normals);
        return LogFailure("Geometry: no memory for a block of %zu vertices", vertices.size());
    }
    d.index_count = int32_t(indices.size());
    d.vertex_count = int32_t(vertices.size());
    d.normal_count = d.vertex_count;
    d.texture_set = texture_set;
    std::memset(d.zones, 0xFF, sizeof d.zones);     // every zone list empty (-1)
    d.needs_lighting = 1;
    m_datas.push_back(d);
    m_sizeBytes += 24 * vertices.size() + 2 * indices.size() + 12 * vertices.size();
    return true;
}

bool CModelData::ConvertModel(const MODEL* m) {
    if (!m) return false;
    m_newVersion = m->version == 3 ? 1 : 0;
    if (m_newVersion && gDoMotelRoom) {
        const int row = (g_flatCar >= 0 && g_flatCar < kFlatCarRows) ? g_flatCar : 0;
        g_flatCarModels[row].model = m;
        g_flatCar = row + 1;
    }
    static std::vector<_OGLSMPVERTEX> lists[kTextureLists];   // reused between models
    for (auto& list : lists) list.clear();
    PrepareVertsFromModel(m, lists);    // a damaged record ends the walk; what came before stays

    for (int t = 0; t < kTextureLists; ++t) {
        const std::vector<_OGLSMPVERTEX>& list = lists[t];
        if (list.empty()) continue;
        const int texture_set = t == kUntexturedList ? kUntexturedSet : t;
        BlockBuilder block(list.size());
        for (size_t i = 0; i + 2 < list.size(); i += 3) {
            const _OGLSMPVERTEX* triangle = &list[i];
            size_t at[3];
            // Deliberate: a list that would overfill one batcher bucket continues in a new block.
            if (int(block.vertices.size()) + block.NewVertices(triangle, at) > kBlockMaxVertices ||
                int(block.indices.size()) + 3 > kBlockMaxIndices) {
                if (!AddBlock(block.vertices, block.indices, SmoothNormals(block), texture_set)) {
                    FreeBlocks();
                    return false;
                }
                block = BlockBuilder(list.size() - i);
                for (int k = 0; k < 3; ++k) at[k] = HashVertex(triangle[k]);
            }
            for (int k = 0; k < 3; ++k) block.Add(triangle[k], at[k]);
        }
        if (!AddBlock(block.vertices, block.indices, SmoothNormals(block), texture_set)) {
            FreeBlocks();
            return false;
        }
    }
    if (GameLevel == 2 && !m_newVersion && !lists[kUntexturedList].empty()) SetNeedLighting(false);
    return true;
}

bool CModelData::LoadZRM_Mesh(const char* path) {
    ZRM_MESH mesh;
    if (!ReadZRMMeshFile(path, &mesh)) return false;
    if (mesh.vertices.size() > size_t(kBlockMaxVertices) || mesh.indices.size() > size_t(kBlockMaxIndices))
        return LogFailure("Mesh %s: %zu vertices and %zu indices exceed a block", path, mesh.vertices.size(),
                          mesh.indices.size());
    return AddBlock(mesh.vertices, mesh.indices, mesh.normals, kUntexturedSet);
}

int CModelData::GetNumVertexes(int i) const {
    return i >= 0 && i < GetNumDatas() ? m_datas[i].vertex_count : 0;
}
int CModelData::GetNumIndexes(int i) const { return i >= 0 && i < GetNumDatas() ? m_datas[i].index_count : 0; }
_OGLSMPVERTEX* CModelData::GetVertexesPtr(int i) const {
    return i >= 0 && i < GetNumDatas() ? m_datas[i].vertices : nullptr;
}
uint16_t* CModelData::GetIndexesPtr(int i) const { return i >= 0 && i < GetNumDatas() ? m_datas[i].indices : nullptr; }
float* CModelData::GetNormalsPtr(int i) const { return i >= 0 && i < GetNumDatas() ? m_datas[i].normals : nullptr; }
int CModelData::GetTextureSet(int i) const {
    return i >= 0 && i < GetNumDatas() ? m_datas[i].texture_set : kUntexturedSet;
}
bool CModelData::IsNeedLighting(int i) const { return i >= 0 && i < GetNumDatas() && m_datas[i].needs_lighting; }
CModelData::_dataType* CModelData::GetData(int i) { return i >= 0 && i < GetNumDatas() ? &m_datas[i] : nullptr; }
int32_t* CModelData::GetDamage() { return m_datas.empty() ? nullptr : &m_datas[0].damage_total; }
float* CModelData::GetVertexesCopy(int i) const {
    return i >= 0 && i < GetNumDatas() ? m_datas[i].position_copy : nullptr;
}
float* CModelData::GetNormalsCopy(int i) const {
    return i >= 0 && i < GetNumDatas() ? m_datas[i].normal_copy : nullptr;
}
int16_t (*CModelData::GetDenting(int i))[80] { return i >= 0 && i < GetNumDatas() ? m_datas[i].zones : nullptr; }

void CModelData::ApplyRGBChange(uint8_t r, uint8_t g, uint8_t b) {
    for (_dataType& d : m_datas)
        for (int k = 0; k < d.vertex_count; ++k) {
            d.vertices[k].r = r;
            d.vertices[k].g = g;
            d.vertices[k].b = b;
        }
}

void CModelData::SetNeedLighting(bool on) {
    for (_dataType& d : m_datas) d.needs_lighting = on ? 1 : 0;
}

void CModelData::ApplyDayNightHack(uint8_t r, uint8_t g, uint8_t b) {
    for (_dataType& d : m_datas) {
        if (d.texture_set != kUntexturedSet) continue;
        for (int k = 0; k < d.vertex_count; ++k) {
            d.vertices[k].r = r;
            d.vertices[k].g = g;
            d.vertices[k].b = b;
        }
        d.needs_lighting = 0;
    }
}

void CModelData::BringUsOrigNormals(const MODEL* m, int block) {
    _dataType* d = GetData(block);
    if (!m || !d || !m->vertices || !m->point_normals) return;
    const unsigned count = std::min(m->num_vertices, m->num_point_normals);
    for (unsigned i = 0; i < count; ++i) {
        const VECTOR& p = m->vertices[i];
        for (int k = 0; k < d->vertex_count; ++k) {
            const _OGLSMPVERTEX& v = d->vertices[k];
            if (v.x != p.x || v.y != p.y || v.z != p.z) continue;
            d->normals[3 * k] = m->point_normals[i].x;
            d->normals[3 * k + 1] = m->point_normals[i].y;
            d->normals[3 * k + 2] = m->point_normals[i].z;
        }
    }
}

void CModelData::RememberTransform(const MATRIX* matrix, const VECTOR* vector) {
    if (matrix) m_matrix = *matrix;
    if (vector) m_vector = *vector;
}

bool CModelData::IsNeedToTransformAgain(const MATRIX* matrix, const VECTOR* vector) const {
    if (!matrix || !vector) return true;
    return std::memcmp(matrix, &m_matrix, sizeof m_matrix) != 0 || std::memcmp(vector, &m_vector, sizeof m_vector) != 0;
}

void CModelData::ClearDenting() {
    for (_dataType& d : m_datas) {
        std::free(d.position_copy);
        std::free(d.normal_copy);
        d.position_copy = nullptr;
        d.normal_copy = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// CGeometryProxy

namespace {
constexpr int kIndexSlots = 2 * kGeometryProxyEntries;   // a power of two: the index is at most half full

size_t HashKey(const MODEL* key) {
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(key)) >> 3) * 0x9E3779B97F4A7C15ull >> 32);
}
}  // namespace

CGeometryProxy::CGeometryProxy()
    : m_keys(new const MODEL*[kGeometryProxyEntries]()),
      m_values(new CModelData*[kGeometryProxyEntries]()),
      m_used(new uint8_t[kGeometryProxyEntries]()),
      m_next(new int32_t[kGeometryProxyEntries]),
      m_index(new int32_t[kIndexSlots]) {
    std::fill(m_index, m_index + kIndexSlots, -1);
}

CGeometryProxy::~CGeometryProxy() {
    Clear();
    delete[] m_keys;
    delete[] m_values;
    delete[] m_used;
    delete[] m_next;
    delete[] m_index;
}

int CGeometryProxy::IndexSlot(const MODEL* key) const {
    int i = int(HashKey(key) & (kIndexSlots - 1));
    while (m_index[i] >= 0 && m_keys[m_index[i]] != key) i = (i + 1) & (kIndexSlots - 1);
    return i;
}

void CGeometryProxy::IndexEntry(int entry) {
    const int slot = IndexSlot(m_keys[entry]);
    int head = m_index[slot];
    if (head < 0 || entry < head) {
        m_next[entry] = head;
        m_index[slot] = entry;
        return;
    }
    while (m_next[head] >= 0 && m_next[head] < entry) head = m_next[head];
    m_next[entry] = m_next[head];
    m_next[head] = entry;
}

void CGeometryProxy::UnindexEntry(int entry) {
    int slot = IndexSlot(m_keys[entry]);
    int head = m_index[slot];
    if (head < 0) return;
    if (head != entry) {
        while (head >= 0 && m_next[head] != entry) head = m_next[head];
        if (head >= 0) m_next[head] = m_next[entry];
        return;
    }
    if (m_next[entry] >= 0) {
        m_index[slot] = m_next[entry];
        return;
    }
    // The key's last entry: its slot is emptied, and the slots after it in the same run move back
    // where their probes would otherwise stop short (deletion from linear probing).
    constexpr int kMask = kIndexSlots - 1;
    for (int j = (slot + 1) & kMask; m_index[j] >= 0; j = (j + 1) & kMask) {
        const int home = int(HashKey(m_keys[m_index[j]]) & kMask);
        const bool stays = slot <= j ? (slot < home && home <= j) : (slot < home || home <= j);
        if (stays) continue;
        m_index[slot] = m_index[j];
        slot = j;
    }
    m_index[slot] = -1;
}

bool CGeometryProxy::Register(const MODEL* key, CModelData* data) {
    int entry = m_count;
    if (m_holes > 0) {   // the first entry freed below the count is taken again
        entry = 0;
        while (entry < m_count && m_used[entry]) ++entry;
        if (entry < m_count) --m_holes;
    }
    if (entry == kGeometryProxyEntries)
        return LogFailure("Geometry: all %d entries are taken; a model is not registered", kGeometryProxyEntries);
    if (entry == m_count) ++m_count;
    m_keys[entry] = key;
    m_values[entry] = data;
    m_used[entry] = 1;
    IndexEntry(entry);
    return true;
}

bool CGeometryProxy::ConvertModelDataAndLoadToVBO(const MODEL* m) {
    CModelData* data = new CModelData;
    data->ConvertModel(m);
    if (!Register(m, data)) {
        delete data;
        return false;
    }
    m_sizeBytes += data->GetAllSizeBytes();
    return true;
}

bool CGeometryProxy::LoadZRM_Mesh(const MODEL* key, const char* path) {
    CModelData* data = new CModelData;
    data->LoadZRM_Mesh(path);
    if (!Register(key, data)) {
        delete data;
        return false;
    }
    m_sizeBytes += data->GetAllSizeBytes();
    return true;
}

void CGeometryProxy::Clear() {
    for (int i = 0; i < m_count; ++i) {
        if (m_used[i] && m_values[i]) delete m_values[i];
        m_values[i] = nullptr;
    }
    m_count = 0;
    m_holes = 0;
    std::fill(m_index, m_index + kIndexSlots, -1);
    m_sizeBytes = 0;
    g_flatCar = 0;
}

CModelData* CGeometryProxy::GetMdlDataByMODELPtr(const MODEL* m) const {
    const int entry = m_index[IndexSlot(m)];
    return entry >= 0 ? m_values[entry] : nullptr;
}

bool CGeometryProxy::CreateModelFake(const MODEL* m, MODEL** out) {
    if (!out) return false;
    *out = nullptr;
    if (!m) return false;
    MODEL* fake = static_cast<MODEL*>(DebugMalloc(sizeof(MODEL)));
    if (!fake) return LogFailure("Geometry: no memory for a model header");
    std::memset(static_cast<void*>(fake), 0, sizeof(MODEL));
    *fake = *m;
    // Deliberate: the fake outlives the model memory its addresses point into; only the
    // collision table comes along.
    fake->extra = nullptr;
    fake->vertices = nullptr;
    fake->face_normals = nullptr;
    fake->point_normals = nullptr;
    fake->polygons = nullptr;
    fake->collision = nullptr;
    if (m->collision && m->collision->count >= 0) {
        const size_t bytes = CollisionTableBytes(m->collision->count);
        fake->collision = static_cast<MODEL_COLLISION_TABLE*>(DebugMalloc(bytes));
        if (!fake->collision) {
            DebugFree(fake);
            return LogFailure("Geometry: no memory for a collision table of %zu bytes", bytes);
        }
        std::memcpy(static_cast<void*>(fake->collision), m->collision, bytes);
    }
    *out = fake;
    return true;
}

void CGeometryProxy::ReplaceModelWithFake(const MODEL* m, const MODEL* fake) {
    CModelData* data = GetMdlDataByMODELPtr(m);
    if (data) {
        for (int i = 0; i < m_count; ++i) {
            if (!m_used[i] || m_values[i] != data) continue;
            UnindexEntry(i);        // a later entry of the same model, if any, is found from now on
            m_used[i] = 0;
            if (i == m_count - 1)
                --m_count;
            else
                ++m_holes;
            break;
        }
        Register(fake, data);       // the entry just freed is taken again
    }
    if (gDoMotelRoom)
        for (FLAT_CAR_MODEL& row : g_flatCarModels)
            if (row.model == m) row.model = fake;
}

void CGeometryProxy::ClearDenting() {
    for (int i = 0; i < m_count; ++i)
        if (m_used[i] && m_values[i]) m_values[i]->ClearDenting();
}

// ---------------------------------------------------------------------------------------------
// Plain functions

bool ConvModelGeometry_NEW(const MODEL* m) { return CGeometryProxy::Instance().ConvertModelDataAndLoadToVBO(m); }
void ClearGeometryProxy_NEW() { CGeometryProxy::Instance().Clear(); }
bool CGeometryProxy_CreateModelFake(const MODEL* m, MODEL** out) {
    return CGeometryProxy::Instance().CreateModelFake(m, out);
}
void CGeometryProxy_ReplaceModelWithFake(const MODEL* m, const MODEL* fake) {
    CGeometryProxy::Instance().ReplaceModelWithFake(m, fake);
}
bool LoadZRM_MeshFile(const MODEL* key, const char* path) {
    return CGeometryProxy::Instance().LoadZRM_Mesh(key, path);
}
