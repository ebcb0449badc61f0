/*
 * Loads ready-made triangle lists into index, vertex and normal arrays. The file reader takes the
 * whole file into a temporary buffer and hands it to the parser, which settles the counts against
 * the byte length before it allocates any array. The parser fills a local mesh and moves it to the
 * caller as its last step, so a failure at any point leaves the caller's old mesh intact.
 */
#include "Engine/batcher/zrm_mesh.h"

#include <cstdio>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"
#include "Core/runtime/memory.h"

bool ParseZRMMesh(std::span<const uint8_t> file, const char* name, ZRM_MESH* out) {
    if (!out) return false;
    if (file.size() < kZRMHeaderBytes)
        return LogFailure("Mesh %s: %zu bytes, shorter than its header", name, file.size());
    ByteReader r(file);
    // The reserved fields are read only to move on: 4 + 4 + 4 + 1 bytes put the index count at
    // byte 13.
    r.u32le();
    const int32_t vertex_count = r.s32le();
    r.u32le();
    r.u8();
    const int32_t index_count = r.s32le();
    if (vertex_count < 0 || index_count < 0)
        return LogFailure("Mesh %s: negative count (%d vertices, %d indices)", name, vertex_count, index_count);
    if (vertex_count > kZRMMaxVertices || index_count > kZRMMaxIndices)
        return LogFailure("Mesh %s: %d vertices and %d indices, more than the %d and %d a mesh may have", name,
                          vertex_count, index_count, kZRMMaxVertices, kZRMMaxIndices);
    // The 36 is 24 bytes of vertex plus 12 of normal. One triangle with 3 vertices and 3 indices
    // needs 17 + 6 + 108 = 131 bytes; 130 or 132 are refused, so the reads below neither run out
    // nor leave bytes over.
    const uint64_t expected = kZRMHeaderBytes + 2ull * uint64_t(index_count) + 36ull * uint64_t(vertex_count);
    if (expected != file.size())
        return LogFailure("Mesh %s: %d vertices and %d indices need %llu bytes, the file has %zu", name,
                          vertex_count, index_count, static_cast<unsigned long long>(expected), file.size());
    ZRM_MESH mesh;
    mesh.indices.resize(size_t(index_count));
    for (uint16_t& index : mesh.indices) {
        index = r.u16le();
        // With 65536 vertices every 16-bit index passes; with none, a single index is enough to
        // refuse the mesh.
        if (index >= vertex_count)
            return LogFailure("Mesh %s: index %u is not below the %d vertices", name, index, vertex_count);
    }
    mesh.vertices.resize(size_t(vertex_count));
    for (_OGLSMPVERTEX& v : mesh.vertices) {
        v.x = r.f32le();
        v.y = r.f32le();
        v.z = r.f32le();
        v.r = r.u8();
        v.g = r.u8();
        v.b = r.u8();
        v.a = r.u8();
        v.u = r.f32le();
        v.v = r.f32le();
    }
    mesh.normals.resize(3 * size_t(vertex_count));
    for (float& n : mesh.normals) n = r.f32le();
    if (!r.ok()) return LogFailure("Mesh %s: truncated", name);
    *out = std::move(mesh);
    return true;
}

bool ReadZRMMeshFile(const char* path, ZRM_MESH* out) {
    FILE* f = InternalFOpen(path, 1, "rb");
    if (!f) return false;
    // Read here rather than through FileLoadAlloc, so that an empty file is reported as damaged.
    const long length = FileSize(f);
    // The negative case is tested first, so the cast to size_t sees only real lengths.
    if (length < 0 || size_t(length) > kZRMMaxFileBytes) {
        std::fclose(f);
        if (length < 0) return LogFailure("Mesh %s: not a regular file", path);
        return LogFailure("Mesh %s: %ld bytes, longer than any mesh file (%zu)", path, length, kZRMMaxFileBytes);
    }
    uint8_t* bytes = length > 0 ? static_cast<uint8_t*>(DebugMalloc(size_t(length))) : nullptr;
    size_t got = bytes ? std::fread(bytes, 1, size_t(length), f) : 0;
    std::fclose(f);
    if (length > 0 && !bytes) return LogFailure("Mesh %s: no memory for %ld bytes", path, length);
    // A short read needs no check of its own: `got` is then below the length that the counts call
    // for, and the parser refuses it. An empty file arrives as zero bytes and fails the header
    // test.
    const bool ok = ParseZRMMesh(std::span<const uint8_t>(bytes, got), path, out);
    DebugFree(bytes);
    return ok;
}
