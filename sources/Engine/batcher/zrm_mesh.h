// Mesh files: ready-made triangle lists in the drawing format (".zrm" under "data/mdls/" in the
// install directory: the glass of each player car model, "car_%02d_glass.zrm" numbered from 1, and
// the mission-target "target_effect_cylinder.zrm" and "target_effect_arrow.zrm"). Read here for
// the geometry proxy and for the glass and target renderers, which keep the arrays in records of
// their own. Game thread.
//
// File layout, little-endian, each field straight after the previous one: u32 reserved, s32 vertex
// count V, u32 reserved, u8 reserved, s32 index count I (at byte 13), I u16 indices (three per
// triangle), V vertices of 24 bytes (_OGLSMPVERTEX field by field), V normals of three floats. The
// file is exactly 17 + 2I + 36V bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "D3DGlide/ogl_vertex.h"

inline constexpr size_t kZRMHeaderBytes = 17;
// The largest mesh a file may hold: 16-bit indices reach 65536 vertices, and a closed surface
// over them has about twice as many triangles (six indices per vertex). Larger counts, and
// longer files, are damage.
inline constexpr int32_t kZRMMaxVertices = 65536;
inline constexpr int32_t kZRMMaxIndices = 6 * kZRMMaxVertices;
inline constexpr size_t kZRMMaxFileBytes = kZRMHeaderBytes + 2 * size_t(kZRMMaxIndices) + 36 * size_t(kZRMMaxVertices);

struct ZRM_MESH {
    std::vector<_OGLSMPVERTEX> vertices;
    std::vector<uint16_t> indices;      // each below vertices.size()
    std::vector<float> normals;         // three per vertex
};

// Parses a whole mesh file. False, logged with `name`, when a count is negative or above its
// largest, the size is not 17 + 2I + 36V or an index is not below V; `out` is untouched then.
bool ParseZRMMesh(std::span<const uint8_t> file, const char* name, ZRM_MESH* out);
// Reads and parses the mesh file `path` of the install directory. False when it does not open
// (the file layer logs the attempt), is not a regular file or is longer than kZRMMaxFileBytes
// (logged, nothing read) or is damaged (logged); `out` is untouched then.
bool ReadZRMMeshFile(const char* path, ZRM_MESH* out);
