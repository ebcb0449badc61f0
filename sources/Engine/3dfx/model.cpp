/*
 * Turns stored level models into single memory blocks and computes the data derived from them.
 * ConvertModelToInternalFormat checks every part it will read, then lays out and fills the block;
 * RelocateModel turns the offsets into addresses, which the later sums walk. One layout table
 * drives both the check and the conversion of polygon records, so the two agree on where each
 * index sits. Records differ in length, so each walk over internal records steps by PolySizes of
 * the type byte. SetAxisBits must run before CalcDuplicateNormals, because it overwrites the byte
 * in which the latter sets a bit.
 */
#include "Engine/3dfx/model.h"

#include <cmath>
#include <cstdint>
#include <new>

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/log.h"

namespace {

// Where the fields of one polygon layout sit, in the stored and in the internal record (byte
// offsets; -1 = the layout has no such field). Vertex indices are always uint16 from stored byte
// 2 and int32 from internal byte 8; the texture set of the textured layouts is stored byte 1 and
// internal byte 2.
struct PolyLayout {
    int corners;                    // 3 or 4
    bool textured;
    int stored_normal, normal;      // face normal index (lit flat layouts)
    int stored_points, points;      // first of `corners` point normal indices (lit smooth)
    // Stored as two bytes per corner, written as two floats, so corners are 2 bytes apart in the
    // stored record and 8 in the internal one.
    int stored_uv, uv;              // u, v of each corner in turn
    int colours;                    // 1, or one per corner
    // Offset of the red value of each colour, with green and blue directly after it. Entries from
    // `colours` onward are not read.
    int stored_rgb[4], rgb[4];
};

// Indexed by type & 31: the transparent variants (+32) share their base type's layout.
constexpr PolyLayout kLayouts[24] = {
    {3, false, -1, -1, -1, -1, -1, -1, 1, {8}, {20}},
    {4, false, -1, -1, -1, -1, -1, -1, 1, {12}, {24}},
    {3, false, -1, -1, -1, -1, -1, -1, 3, {8, 12, 16}, {20, 32, 44}},
    {4, false, -1, -1, -1, -1, -1, -1, 4, {12, 16, 20, 24}, {24, 36, 48, 60}},
    {3, true, -1, -1, -1, -1, 10, 20, 1, {16}, {44}},
    {4, true, -1, -1, -1, -1, 12, 24, 1, {20}, {56}},
    {3, true, -1, -1, -1, -1, 10, 20, 3, {16, 20, 24}, {44, 56, 68}},
    {4, true, -1, -1, -1, -1, 12, 24, 4, {20, 24, 28, 32}, {56, 68, 80, 92}},
    {}, {}, {}, {}, {}, {}, {}, {},
    {3, false, 10, 4, -1, -1, -1, -1, 1, {12}, {20}},
    {4, false, 10, 4, -1, -1, -1, -1, 1, {12}, {24}},
    {3, false, -1, -1, 10, 20, -1, -1, 1, {16}, {32}},
    {4, false, -1, -1, 12, 24, -1, -1, 1, {20}, {40}},
    {3, true, 8, 4, -1, -1, 10, 20, 1, {16}, {44}},
    {4, true, 10, 4, -1, -1, 12, 24, 1, {20}, {56}},
    {3, true, -1, -1, 8, 20, 14, 32, 1, {20}, {56}},
    {4, true, -1, -1, 12, 24, 20, 40, 1, {28}, {72}},
};

// Type 37 gives entry 5, the opaque textured quad. The type must have passed IsPolygonType: 24 to
// 31 would index past the table, and 8 to 15 would give an empty layout without corners.
const PolyLayout& LayoutOf(int type) { return kLayouts[type & 31]; }

// Low byte first whatever the host's order: bytes 0x34 0x12 give 0x1234. The caller must have
// checked that both bytes exist.
uint16_t U16At(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// Rounds up to a multiple of `to`, which must not be 0: 13 with 8 gives 20 / 8 = 2, so 16.
size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

struct StoredHeader {
    int16_t version;
    uint16_t flags;
    int32_t instance_of;
    uint32_t kind;
    float radius, xz_radius;
    uint16_t num_vertices, num_polygons, num_point_normals, extra_size;
    uint32_t extra, vertices, face_normals, point_normals, polygons, sub_record, collision;
};

// Reads field by field, so neither struct padding nor host byte order matters. The order of the
// reads is the file format and adds up to 56 bytes. The sub_record offset is read only to keep the
// position right for the collision offset after it.
StoredHeader ReadStoredHeader(std::span<const uint8_t> stored) {
    ByteReader r(stored);
    StoredHeader h;
    h.version = r.s16le();
    h.flags = r.u16le();
    h.instance_of = r.s32le();
    h.kind = r.u32le();
    h.radius = r.f32le();
    h.xz_radius = r.f32le();
    h.num_vertices = r.u16le();
    h.num_polygons = r.u16le();
    h.num_point_normals = r.u16le();
    h.extra_size = r.u16le();
    h.extra = r.u32le();
    h.vertices = r.u32le();
    h.face_normals = r.u32le();
    h.point_normals = r.u32le();
    h.polygons = r.u32le();
    h.sub_record = r.u32le();
    h.collision = r.u32le();
    return h;
}

// True when `bytes` bytes from `offset` lie inside the stored model.
bool Inside(std::span<const uint8_t> stored, uint64_t offset, uint64_t bytes) {
    // Written as a subtraction so that a huge offset or size cannot wrap around. With 100 bytes
    // stored, 8 bytes at 96 fail because only 4 remain; 0 bytes at 100 pass.
    return offset <= stored.size() && bytes <= stored.size() - offset;
}

// Checks the polygon records and returns the bytes their internal form takes; -1 (logged) when a
// record is damaged.
int64_t CheckPolygons(std::span<const uint8_t> stored, const StoredHeader& h) {
    uint64_t at = h.polygons;
    int64_t internal = 0;
    for (unsigned i = 0; i < h.num_polygons; ++i) {
        // The type byte must be readable before it can tell how long the record is.
        if (!Inside(stored, at, 1)) {
            LogFailure("Model: polygon %u of %u starts past the model's %zu bytes", i, h.num_polygons, stored.size());
            return -1;
        }
        const int type = stored[at];
        // Comes before the size and layout lookups, which this type indexes. A type of size 0
        // would also leave the walk standing still.
        if (!IsPolygonType(type)) {
            LogFailure("Model: polygon %u has the invalid type %d", i, type);
            return -1;
        }
        if (!Inside(stored, at, StoredPolySizes[type])) {
            LogFailure("Model: polygon %u (type %d) runs past the model's end", i, type);
            return -1;
        }
        const PolyLayout& l = LayoutOf(type);
        for (int k = 0; k < l.corners; ++k) {
            const unsigned v = U16At(stored, at + 2 + 2 * k);
            // For an instance this compares with its own vertex count, although the vertices
            // belong to another model. RelocateModel closes the gap by requiring the source to
            // have at least as many.
            if (v >= h.num_vertices) {
                LogFailure("Model: polygon %u names vertex %u of %u", i, v, h.num_vertices);
                return -1;
            }
            if (l.stored_points < 0) continue;
            const unsigned p = U16At(stored, at + l.stored_points + 2 * k);
            if (p >= h.num_point_normals) {
                LogFailure("Model: polygon %u names point normal %u of %u", i, p, h.num_point_normals);
                return -1;
            }
        }
        // Only lit flat layouts store a face normal index. The limit is num_polygons because there
        // is one face normal per polygon.
        if (l.stored_normal >= 0) {
            const unsigned n = U16At(stored, at + l.stored_normal);
            if (n >= h.num_polygons) {
                LogFailure("Model: polygon %u names face normal %u of %u", i, n, h.num_polygons);
                return -1;
            }
        }
        // The two sizes advance separately: an opaque textured quad, type 5, takes 24 stored bytes
        // and 68 internal ones.
        at += StoredPolySizes[type];
        internal += PolySizes[type];
    }
    return internal;
}

// Writes the internal form of the stored record at `in` to `out` (PolySizes[type] bytes, zeroed).
void ConvertPolygon(const uint8_t* in, uint8_t* out) {
    int type = in[0];
    const PolyLayout& l = LayoutOf(type);
    out[0] = uint8_t(type);
    if (l.textured) out[2] = in[1];
    auto u16 = [in](int at) { return int32_t(in[at] | in[at + 1] << 8); };
    for (int k = 0; k < l.corners; ++k) {
        // For corner 2 of a type 5 quad, the index moves from stored byte 6 to internal byte 16,
        // and its u from byte 16 to byte 40.
        SetPolyInt(out, 8 + 4 * k, u16(2 + 2 * k));
        if (l.points >= 0) SetPolyInt(out, l.points + 4 * k, u16(l.stored_points + 2 * k));
        if (l.uv >= 0) {
            SetPolyFloat(out, l.uv + 8 * k, float(in[l.stored_uv + 2 * k]));
            SetPolyFloat(out, l.uv + 8 * k + 4, float(in[l.stored_uv + 2 * k + 1]));
        }
    }
    // Provisional: CalcDuplicateNormals overwrites these four bytes with the first polygon that
    // has an equal normal.
    if (l.normal >= 0) SetPolyInt(out, l.normal, u16(l.stored_normal));
    for (int c = 0; c < l.colours; ++c)
        for (int j = 0; j < 3; ++j) SetPolyFloat(out, l.rgb[c] + 4 * j, float(in[l.stored_rgb[c] + j]));
}

void WriteVector(uint8_t* at, float x, float y, float z, float w) {
    VECTOR v{x, y, z, w};
    std::memcpy(at, &v, sizeof v);
}

}  // namespace

int ConvertModelToInternalFormat(std::span<const uint8_t> stored, uint8_t* out, size_t capacity) {
    if (stored.size() < kStoredModelHeaderBytes)
        return LogFailure("Model: %zu bytes, shorter than its header", stored.size());
    // The block starts with a MODEL, which holds native pointers and is built in place, so the
    // address must suit its alignment.
    if (!out || reinterpret_cast<uintptr_t>(out) % kModelAlignment != 0)
        return LogFailure("Model: destination not aligned to %zu bytes", kModelAlignment);
    const StoredHeader h = ReadStoredHeader(stored);
    // An instance borrows its vertices, face normals and collision table, so those stored parts
    // are neither checked nor copied for it.
    const bool own = h.instance_of == -1;

    // Every part that is read must lie inside the stored model.
    if (own && !Inside(stored, h.vertices, 12ull * h.num_vertices))
        return LogFailure("Model: %u vertices at %u do not fit its %zu bytes", h.num_vertices, h.vertices,
                          stored.size());
    if (own && !Inside(stored, h.face_normals, 16ull * h.num_polygons))
        return LogFailure("Model: %u face normals at %u do not fit its %zu bytes", h.num_polygons, h.face_normals,
                          stored.size());
    if (!Inside(stored, h.point_normals, 12ull * h.num_point_normals))
        return LogFailure("Model: %u point normals at %u do not fit its %zu bytes", h.num_point_normals,
                          h.point_normals, stored.size());
    if (!Inside(stored, h.extra, h.extra_size))
        return LogFailure("Model: extra block of %u bytes at %u does not fit its %zu bytes", h.extra_size, h.extra,
                          stored.size());
    int32_t collisions = 0;
    const bool has_collision = own && h.collision != 0;
    if (has_collision) {
        // The count itself must be inside before it is read; only then can the size of the whole
        // table be tested.
        if (!Inside(stored, h.collision, 4))
            return LogFailure("Model: collision table at %u past its %zu bytes", h.collision, stored.size());
        collisions = int32_t(ByteReader(stored.subspan(h.collision)).s32le());
        // A negative count is refused first, since CollisionTableBytes would convert it to an
        // enormous unsigned size.
        if (collisions < 0 || !Inside(stored, h.collision, CollisionTableBytes(collisions)))
            return LogFailure("Model: collision table of %d boxes does not fit its %zu bytes", collisions,
                              stored.size());
    }
    // The total of the internal record sizes is needed for the layout below. On failure the reason
    // has already been logged.
    const int64_t polygon_bytes = CheckPolygons(stored, h);
    if (polygon_bytes < 0) return 0;
    if (own) {
        // The load-time sums turn coordinates and their spans into integers (the box height);
        // a coordinate that is not finite or too large for that would make them undefined.
        ByteReader r(stored.subspan(h.vertices));
        for (unsigned i = 0; i < 3 * h.num_vertices; ++i) {
            const float c = r.f32le();
            // Negated on purpose: a NaN makes the comparison false, so it is rejected along with
            // infinities and oversized values.
            if (!(std::fabs(c) < kLargestModelCoordinate))
                return LogFailure("Model: vertex %u has coordinate %g, not a finite value below %g", i / 3, double(c),
                                  double(kLargestModelCoordinate));
        }
    }

    // Places of the converted parts, in order.
    size_t o = sizeof(MODEL);
    // These stay 0 for parts the block does not hold, and RelocateModel reads a collision offset
    // of 0 as no table.
    size_t vertices = 0, face_normals = 0, collision = 0;
    if (own) {
        vertices = o;
        // Each stored vertex of three floats, 12 bytes, grows to a 16-byte VECTOR.
        o += 16 * size_t(h.num_vertices);
        face_normals = o;
        o += 16 * size_t(h.num_polygons);
    }
    const size_t point_normals = o;
    o += 16 * size_t(h.num_point_normals);
    const size_t extra = o;
    // Padding keeps the collision table and the polygon records on 4-byte boundaries: an extra
    // block of 10 bytes takes 12.
    o += RoundUp(h.extra_size, 4);
    if (has_collision) {
        collision = o;
        o += CollisionTableBytes(collisions);
    }
    // Records come last and are packed without gaps, since each internal size is a multiple of 4.
    const size_t polygons = o;
    o += size_t(polygon_bytes);
    const size_t total = RoundUp(o, kModelAlignment);
    // The second limit is there because the size is returned as an int; it also guarantees that
    // each offset fits its 32-bit field. Nothing has been written up to this point, so a failure
    // leaves the destination as it was.
    if (total > capacity || total > size_t(INT32_MAX))
        return LogFailure("Model: converted size %zu exceeds the %zu bytes left", total, capacity);

    // Clears padding and the record bytes that ConvertPolygon skips, so the same input gives the
    // same block.
    std::memset(out, 0, total);
    // Builds the header in place. Address fields start null and sub_record_offset stays 0.
    MODEL* m = new (out) MODEL{};
    m->version = h.version;
    // Deliberate: a stored relocated bit would make relocation skip the model and leave it
    // without addresses; the converted block holds offsets.
    m->flags = h.flags & ~kModelRelocated;
    m->instance_of = h.instance_of;
    m->kind = h.kind;
    m->radius = h.radius;
    m->xz_radius = h.xz_radius;
    m->num_vertices = h.num_vertices;
    m->num_polygons = h.num_polygons;
    m->num_point_normals = h.num_point_normals;
    m->extra_size = h.extra_size;
    m->extra_offset = uint32_t(extra);
    m->vertices_offset = uint32_t(vertices);
    m->face_normals_offset = uint32_t(face_normals);
    m->point_normals_offset = uint32_t(point_normals);
    m->polygons_offset = uint32_t(polygons);
    m->collision_offset = uint32_t(collision);

    if (own) {
        ByteReader r(stored.subspan(h.vertices));
        for (unsigned i = 0; i < h.num_vertices; ++i) {
            float x = r.f32le(), y = r.f32le(), z = r.f32le();
            WriteVector(out + vertices + 16 * i, x, y, z, 1.0f);
        }
        ByteReader n(stored.subspan(h.face_normals));
        for (unsigned i = 0; i < h.num_polygons; ++i) {
            // The fourth stored float is the plane distance, which is kept, whereas vertices and
            // point normals get a fixed 1.0.
            float x = n.f32le(), y = n.f32le(), z = n.f32le(), d = n.f32le();
            WriteVector(out + face_normals + 16 * i, x, y, z, d);
        }
    }
    ByteReader pn(stored.subspan(h.point_normals));
    for (unsigned i = 0; i < h.num_point_normals; ++i) {
        float x = pn.f32le(), y = pn.f32le(), z = pn.f32le();
        WriteVector(out + point_normals + 16 * i, x, y, z, 1.0f);
    }
    std::memcpy(out + extra, stored.data() + h.extra, h.extra_size);
    if (has_collision) {
        // Skips the 4-byte count, which was read and checked above.
        ByteReader r(stored.subspan(h.collision + 4));
        MODEL_COLLISION_TABLE table{collisions};
        std::memcpy(out + collision, &table, sizeof table);
        MODEL_COLLISION_BOX* boxes = CollisionBoxes(reinterpret_cast<MODEL_COLLISION_TABLE*>(out + collision));
        for (int32_t i = 0; i < collisions; ++i) {
            // Read value by value because the stored numbers are little-endian; the order must
            // match the struct.
            MODEL_COLLISION_BOX b;
            b.kind = r.s16le();
            b.x = r.s16le();
            b.y = r.s16le();
            b.z = r.s16le();
            b.reserved8 = r.s16le();
            b.yaw = r.s16le();
            b.reserved12 = r.s16le();
            b.width = r.s16le();
            b.height = r.s16le();
            b.depth = r.s16le();
            std::memcpy(&boxes[i], &b, sizeof b);
        }
    }
    // Two cursors run side by side because the record lengths differ. CheckPolygons walked the
    // same stored bytes, so no range tests are needed here.
    size_t from = h.polygons, to = polygons;
    for (unsigned i = 0; i < h.num_polygons; ++i) {
        int type = stored[from];
        ConvertPolygon(stored.data() + from, out + to);
        from += StoredPolySizes[type];
        to += PolySizes[type];
    }
    return int(total);
}

bool RelocateModel(MODEL* m, std::span<MODEL* const> level_models) {
    if (!m) return false;
    if (m->flags & kModelRelocated) return true;
    uint8_t* base = reinterpret_cast<uint8_t*>(m);
    if (m->instance_of != -1) {
        const int32_t i = m->instance_of;
        const MODEL* source = (i >= 0 && size_t(i) < level_models.size()) ? level_models[i] : nullptr;
        // The source must come first, so a model that names itself fails. A source that is itself
        // an instance works, since its borrowed addresses are already filled in.
        if (!source || !(source->flags & kModelRelocated))
            return LogFailure("Model: instance of model %d, which is missing or not relocated yet", i);
        // The instance's polygon indices were checked against its own counts only; a smaller
        // source would let them reach past the borrowed arrays.
        if (source->num_vertices < m->num_vertices || source->num_polygons < m->num_polygons)
            return LogFailure("Model: instance of model %d needs %u vertices and %u face normals, it has %u and %u",
                              i, m->num_vertices, m->num_polygons, source->num_vertices, source->num_polygons);
        m->vertices = source->vertices;
        m->face_normals = source->face_normals;
        m->collision = source->collision;
    } else {
        // An empty part gets null rather than an address at which the next part begins, so later
        // code can test the pointer.
        m->vertices = m->num_vertices ? reinterpret_cast<VECTOR*>(base + m->vertices_offset) : nullptr;
        m->face_normals = m->num_polygons ? reinterpret_cast<VECTOR*>(base + m->face_normals_offset) : nullptr;
        m->collision =
            m->collision_offset ? reinterpret_cast<MODEL_COLLISION_TABLE*>(base + m->collision_offset) : nullptr;
    }
    // Extra block, point normals and polygons belong to each model, instances included.
    m->extra = m->extra_size ? base + m->extra_offset : nullptr;
    m->point_normals = m->num_point_normals ? reinterpret_cast<VECTOR*>(base + m->point_normals_offset) : nullptr;
    m->polygons = m->num_polygons ? base + m->polygons_offset : nullptr;
    // Set after the last exit that can fail. From here on the block must stay where it is, because
    // the addresses point into it.
    m->flags |= kModelRelocated;
    return true;
}

void UndoRelocateModel(MODEL* m) {
    if (!m || !(m->flags & kModelRelocated)) return;
    // The offsets remain, so RelocateModel can fill the addresses again, even after the block has
    // moved.
    m->extra = nullptr;
    m->vertices = nullptr;
    m->face_normals = nullptr;
    m->point_normals = nullptr;
    m->polygons = nullptr;
    m->collision = nullptr;
    m->flags &= ~kModelRelocated;
}

void CalcBoundingSphere(MODEL* m, int mode) {
    if (!m) return;
    float largest = 0.0f;
    if (m->vertices) {
        for (unsigned i = 0; i < m->num_vertices; ++i) {
            const VECTOR& v = m->vertices[i];
            // A vertex at (3, 12, 4) counts as 13 in mode 0 and as 5 otherwise, where y is
            // ignored. Any mode other than 0 writes xz_radius.
            float d = mode == 0 ? std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) : std::sqrt(v.x * v.x + v.z * v.z);
            if (d > largest) largest = d;
        }
    }
    if (mode == 0)
        m->radius = largest;
    else
        m->xz_radius = largest;
}

void CalcBoundingBox(MODEL_BOUNDING_BOX* out, const MODEL* m) {
    if (!out) return;
    // Starts inside out so that the first vertex replaces both the minimums and the maximums.
    MODEL_BOUNDING_BOX b{1000000.0f, 1000000.0f, 1000000.0f, -1000000.0f, -1000000.0f, -1000000.0f, 0.0f, 0};
    if (m && m->vertices && m->polygons) {
        const uint8_t* p = m->polygons;
        for (unsigned i = 0; i < m->num_polygons; ++i) {
            const int type = p[0];
            // The low bit of the type tells quads from triangles, in the transparent types too.
            const int corners = (type & 1) ? 4 : 3;
            for (int k = 0; k < corners; ++k) {
                // Going through the polygons leaves out vertices that no polygon uses, unlike
                // CalcBoundingSphere, which takes them all.
                const VECTOR& v = m->vertices[PolyInt(p, 8 + 4 * k)];
                b.min_x = std::fmin(b.min_x, v.x);
                b.min_y = std::fmin(b.min_y, v.y);
                b.min_z = std::fmin(b.min_z, v.z);
                b.max_x = std::fmax(b.max_x, v.x);
                b.max_y = std::fmax(b.max_y, v.y);
                b.max_z = std::fmax(b.max_z, v.z);
            }
            p += PolySizes[type];
        }
    }
    b.height = b.max_y - b.min_y;
    // The cast drops the fraction: 12.9 becomes 12. The coordinate limit enforced at conversion
    // keeps the span within an int32.
    b.int_height = int32_t(b.height);
    *out = b;
}

// Expects a normal of unit length, where one component near 1 in size means the others are near 0.
// For (0.01, -0.9999, 0), x fails the test, y passes and is negative, so the code is 5.
int GetAxisAllignmentState(const VECTOR* v) {
    auto near_one = [](float c) {
        double a = std::fabs(double(c));
        return a > 0.999 && a < 1.001;
    };
    if (near_one(v->x)) return v->x < 0 ? 1 : 2;
    if (near_one(v->y)) return v->y < 0 ? 5 : 6;
    if (near_one(v->z)) return v->z < 0 ? 4 : 3;
    return 0;
}

void SetAxisBits(MODEL* m) {
    if (!m) return;
    // A model without polygons counts as fully aligned, and this is settled before the null test
    // because its polygon address is null.
    if (m->num_polygons == 0) {
        m->flags |= kModelAllAxisAligned;
        return;
    }
    if (!m->polygons || !m->face_normals) return;
    unsigned coded = 0;
    uint8_t* p = m->polygons;
    for (unsigned i = 0; i < m->num_polygons; ++i) {
        const int code = GetAxisAllignmentState(&m->face_normals[i]);
        // Replaces the whole byte, including the 0x8 bit of an earlier CalcDuplicateNormals.
        p[1] = uint8_t(code);
        if (code) ++coded;
        p += PolySizes[p[0]];
    }
    // The value for all contains the bit for some, so testing that one bit finds both cases. Flags
    // are only added here, so bits from an earlier run remain.
    if (coded == m->num_polygons)
        m->flags |= kModelAllAxisAligned;
    else if (coded)
        m->flags |= kModelSomeAxisAligned;
}

int CalcDuplicateNormals(MODEL* m) {
    if (!m || !m->polygons || !m->face_normals) return 0;
    int repeats = 0;
    const VECTOR* n = m->face_normals;
    uint8_t* p = m->polygons;
    for (unsigned i = 0; i < m->num_polygons; ++i) {
        // A normal holding a NaN equals nothing, not even itself: it refers to its own polygon.
        unsigned j = 0;
        while (j < i && !(n[j].x == n[i].x && n[j].y == n[i].y && n[j].z == n[i].z && n[j].pad == n[i].pad)) ++j;
        // With normals A, B, A the references become 0, 1, 0 and the function returns 1.
        SetPolyInt(p, 4, int32_t(j));
        if (j == i)
            p[1] |= 0x8;
        else
            ++repeats;
        p += PolySizes[p[0]];
    }
    return repeats;
}

void GetPolyPtrs(const MODEL* m, uint8_t** out) {
    // The array needs room for num_polygons pointers. They point into the model's block and are
    // good only while it stays in place.
    if (!m || !m->polygons || !out) return;
    uint8_t* p = m->polygons;
    for (unsigned i = 0; i < m->num_polygons; ++i) {
        out[i] = p;
        p += PolySizes[p[0]];
    }
}

void ScaleModelVertices(MODEL* m, float sx, float sy, float sz) {
    if (!m || !m->vertices) return;
    // An instance shares its source's vertices, so scaling through either changes both. Radii and
    // boxes computed earlier are not updated and must be worked out again.
    for (unsigned i = 0; i < m->num_vertices; ++i) {
        m->vertices[i].x *= sx;
        m->vertices[i].y *= sy;
        m->vertices[i].z *= sz;
    }
}

void ScaleModelNormals(MODEL* m, float s) {
    if (!m || !m->face_normals) return;
    // Here pad holds the plane distance. A uniform scale leaves directions alone and multiplies
    // distances, so a plane 10 units out moves to 20 for s = 2.
    for (unsigned i = 0; i < m->num_polygons; ++i) m->face_normals[i].pad *= s;
}
