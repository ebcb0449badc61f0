// Level models. Every building, prop, car body and piece of scenery of a level is a MODEL. The level
// file stores each one in a compact form (a 56-byte header, then vertices, normals and polygon
// records addressed by 32-bit offsets from the model's first byte); the level loader converts it
// into the internal form below, relocates it (offsets become addresses) and runs the load-time
// sums: bounding sphere and box, axis codes and shared face normals. Game thread, level load only.
//
// In memory a converted model is one block: the MODEL header, then (own geometry only) vertices
// and face normals, point normals, the extra block padded to 4 bytes, (own geometry only) the
// collision table, and the polygon records. The header keeps the stored header's fields, with the
// seven place fields as byte offsets within that block, so the block may be copied before it is
// relocated; RelocateModel then fills the native address fields that follow. The stored 32-bit
// offset fields cannot hold 64-bit addresses, hence the wider header: a converted model is
// sizeof(MODEL) - 56 bytes longer than the same model with a 56-byte header, and its size is
// rounded up to kModelAlignment so that models may be packed back to back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "Core/runtime/math_types.h"

inline constexpr size_t kStoredModelHeaderBytes = 56;

// Header flag bits set at load; the other bits are model properties read by the level loader and
// the renderers.
inline constexpr uint16_t kModelRelocated = 0x8000;         // the address fields are valid
inline constexpr uint16_t kModelSomeAxisAligned = 0x0010;   // some polygons have an axis code
inline constexpr uint16_t kModelAllAxisAligned = 0x0030;    // all polygons have one

// One collision box of a model (stored and in memory alike: ten signed 16-bit values).
struct MODEL_COLLISION_BOX {
    int16_t kind;           // 0 turned with the object and by yaw; 1 square, object only; 4 cover
    int16_t x, y, z;        // centre offset from the object's origin, object frame
    int16_t reserved8;
    int16_t yaw;            // the box's own rotation, 0 to 4095
    int16_t reserved12;
    int16_t width;          // full size across the box's x axis
    int16_t height;         // full height
    int16_t depth;          // full size along the box's z axis
};
static_assert(sizeof(MODEL_COLLISION_BOX) == 20);

// The collision table: an int32 count followed directly by `count` boxes (4 + 20 * count bytes).
struct MODEL_COLLISION_TABLE {
    int32_t count;
};
inline constexpr size_t CollisionTableBytes(int32_t count) { return 4 + 20 * size_t(count); }
inline MODEL_COLLISION_BOX* CollisionBoxes(MODEL_COLLISION_TABLE* t) {
    return reinterpret_cast<MODEL_COLLISION_BOX*>(reinterpret_cast<uint8_t*>(t) + 4);
}
inline const MODEL_COLLISION_BOX* CollisionBoxes(const MODEL_COLLISION_TABLE* t) {
    return reinterpret_cast<const MODEL_COLLISION_BOX*>(reinterpret_cast<const uint8_t*>(t) + 4);
}

struct MODEL {
    // The stored header's fields, in stored order.
    int16_t version;                // 3 marks the newer models
    uint16_t flags;
    int32_t instance_of;            // -1: own geometry; else the level model whose vertices,
                                    // face normals and collision table this one uses
    uint32_t kind;                  // kind bits for the level loader and renderers
    float radius;                   // largest distance of a vertex from the origin (load)
    float xz_radius;                // largest distance of a vertex from the y axis (load)
    uint16_t num_vertices;
    uint16_t num_polygons;          // also the number of face normals
    uint16_t num_point_normals;
    uint16_t extra_size;            // bytes of the extra block
    // Byte offsets within the converted block (instances: 0 for the three borrowed parts).
    uint32_t extra_offset;
    uint32_t vertices_offset;
    uint32_t face_normals_offset;
    uint32_t point_normals_offset;
    uint32_t polygons_offset;
    uint32_t sub_record_offset;     // always 0: a converted model carries no sub-record
    uint32_t collision_offset;      // 0: no collision table
    // Native addresses, valid while `flags` has kModelRelocated. Any may be null: a model with an
    // empty part, and the fake headers that outlive the level's model memory (which keep only
    // the header and their own copy of the collision table).
    uint8_t* extra;
    VECTOR* vertices;               // x, y, z, 1.0
    VECTOR* face_normals;           // x, y, z and the plane distance, one per polygon
    VECTOR* point_normals;          // x, y, z, 1.0
    uint8_t* polygons;              // internal polygon records, back to back (PolySizes)
    MODEL_COLLISION_TABLE* collision;
};
static_assert(offsetof(MODEL, flags) == 2);
static_assert(offsetof(MODEL, instance_of) == 4);
static_assert(offsetof(MODEL, radius) == 12);
static_assert(offsetof(MODEL, num_vertices) == 20);
static_assert(offsetof(MODEL, extra_offset) == 28);
static_assert(offsetof(MODEL, collision_offset) == 52);
static_assert(offsetof(MODEL, extra) == kStoredModelHeaderBytes);

inline constexpr size_t kModelAlignment = alignof(MODEL);

// One box per level model (model_bounding_box), from CalcBoundingBox.
struct MODEL_BOUNDING_BOX {
    float min_x, min_y, min_z;
    float max_x, max_y, max_z;
    float height;                   // max_y - min_y
    int32_t int_height;             // height truncated to an int
};
static_assert(sizeof(MODEL_BOUNDING_BOX) == 32);

// Polygon record sizes in bytes by type byte: 0 for the types that do not exist (8 to 15, 24 to 31,
// 40 to 47). Types 0 to 7 are unlit, 16 to 23 lit, +32 the transparent variant of the same
// layout; odd types are quads, even ones triangles.
inline constexpr int kPolygonTypeCount = 56;
inline constexpr int StoredPolySizes[kPolygonTypeCount] = {
    12, 16, 20, 28, 20, 24, 28, 36, 0, 0, 0, 0, 0, 0, 0, 0,
    16, 16, 20, 24, 20, 24, 24, 32, 0, 0, 0, 0, 0, 0, 0, 0,
    12, 16, 20, 28, 20, 24, 28, 36, 0, 0, 0, 0, 0, 0, 0, 0,
    16, 16, 20, 24, 20, 24, 24, 32};
inline constexpr int PolySizes[kPolygonTypeCount] = {
    32, 36, 56, 72, 56, 68, 80, 104, 0, 0, 0, 0, 0, 0, 0, 0,
    32, 36, 44, 52, 56, 68, 68, 84,  0, 0, 0, 0, 0, 0, 0, 0,
    32, 36, 56, 72, 56, 68, 80, 104, 0, 0, 0, 0, 0, 0, 0, 0,
    32, 36, 44, 52, 56, 68, 68, 84};
inline constexpr bool IsPolygonType(int type) {
    return type >= 0 && type < kPolygonTypeCount && PolySizes[type] != 0;
}

// Internal polygon record: byte 0 type, byte 1 axis code (SetAxisBits; bit 0x8 from
// CalcDuplicateNormals), byte 2 texture set (textured types), bytes 4 to 7 the face-normal
// reference, vertex indices as int32 from byte 8; the rest by type (colours and texture
// coordinates as floats holding the stored byte values). Records are read through these.
inline int32_t PolyInt(const uint8_t* record, int offset) {
    int32_t v;
    std::memcpy(&v, record + offset, 4);
    return v;
}
inline float PolyFloat(const uint8_t* record, int offset) {
    float v;
    std::memcpy(&v, record + offset, 4);
    return v;
}
inline void SetPolyInt(uint8_t* record, int offset, int32_t v) { std::memcpy(record + offset, &v, 4); }
inline void SetPolyFloat(uint8_t* record, int offset, float v) { std::memcpy(record + offset, &v, 4); }

// Vertex coordinates of a stored model lie strictly below this in size (2^30 model units, far
// beyond any city), so every span between two of them fits an int32.
inline constexpr float kLargestModelCoordinate = 1073741824.0f;

// Converts the stored model in `stored` (exactly its bytes in the level file) into the converted
// form at `out`, which must be aligned to kModelAlignment and hold `capacity` bytes. Every count,
// offset, polygon type and index is checked against the stored bytes first, and every vertex
// coordinate must be finite and below kLargestModelCoordinate in size. Returns the converted
// size in bytes (a multiple of kModelAlignment); 0 with a logged line when the stored model is
// damaged or does not fit `capacity` (nothing written then). The converted header has
// kModelRelocated clear and no sub-record; `stored` is not changed.
int ConvertModelToInternalFormat(std::span<const uint8_t> stored, uint8_t* out, size_t capacity);

// Turns a converted model's offsets into addresses, once (a relocated model is left alone and
// gives true). An instance takes the vertices, face normals and collision table of entry
// `instance_of` of `level_models`, which must already be relocated and have at least the
// instance's vertex and polygon counts; otherwise false, logged, and the model stays unrelocated.
bool RelocateModel(MODEL* m, std::span<MODEL* const> level_models);
// Clears the addresses and the relocated flag (the offsets are kept). Nothing calls it.
void UndoRelocateModel(MODEL* m);

// Mode 0 sets the bounding radius from the vertices, mode 1 the horizontal radius (from 0; a
// model without vertices gets 0).
void CalcBoundingSphere(MODEL* m, int mode);
// The box of the vertices that m's polygons name. Without polygons: minimums 1,000,000,
// maximums -1,000,000, height -2,000,000.
void CalcBoundingBox(MODEL_BOUNDING_BOX* out, const MODEL* m);
// Axis code of one face normal: 1/2 for x about -1/+1, 5/6 for y, 4/3 for z, else 0.
int GetAxisAllignmentState(const VECTOR* v);
// Stores each polygon's axis code in its byte 1 and sets the model's axis flags.
void SetAxisBits(MODEL* m);
// Stores in each polygon the index of the first polygon with an equal face normal (bit 0x8 of
// byte 1 when that is itself); returns how many polygons repeat an earlier normal.
int CalcDuplicateNormals(MODEL* m);

// Functions nothing in the game calls.
// Writes the address of each polygon record, in order, into out[0 .. num_polygons - 1].
void GetPolyPtrs(const MODEL* m, uint8_t** out);
void ScaleModelVertices(MODEL* m, float sx, float sy, float sz);
// Scales the plane distance of each face normal.
void ScaleModelNormals(MODEL* m, float s);
