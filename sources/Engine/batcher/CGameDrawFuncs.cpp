/*
 * Collects triangles in fixed vertex and index arrays, one pair per bucket, and draws each pair
 * with a single indexed call. The appending methods choose or check a bucket, flush it if the new
 * geometry would not fit, then write at the position given by its two counters and raise them.
 * DrawBucket zeroes the counters again, whether one bucket is flushed or a whole pass ends.
 * Appending does not test whether a pass is open, so geometry added outside one waits for a later
 * flush or pass end. DrawSimplePoly4 bypasses the buckets and draws at once.
 */
#include "Engine/batcher/CGameDrawFuncs.h"

#include "Core/runtime/log.h"
#include "D3DGlide/common_for_new_render.h"
#include "D3DGlide/gl_calls.h"
#include "Game/glesDev/glesDev_textures.h"

namespace {
constexpr const char* kModulePath = "..\\Win32/..\\..\\sources\\D3DGlide\\car_draw\\CGameDrawFuncs";
// A macro, not a function, so that __LINE__ gives the line of the draw being checked.
#define CHECK_GL() CheckGLError(kModulePath, __LINE__)

bool ValidBucket(int k) { return k >= 0 && k < kBatcherBuckets; }

// Points the three client arrays at `v` (stride 24).
void SetArrays(const _OGLSMPVERTEX* v) {
    // OpenGL reads client arrays at the draw call, not here, so `v` must stay valid and filled
    // until then.
    glVertexPointer(3, GL_FLOAT, GLsizei(kOglVertexBytes), &v->x);
    glColorPointer(4, GL_UNSIGNED_BYTE, GLsizei(kOglVertexBytes), &v->r);
    glTexCoordPointer(2, GL_FLOAT, GLsizei(kOglVertexBytes), &v->u);
}

// Binds no texture for the untextured bucket, else the slot's texture.
void BindBucketTexture(int k) {
    if (k == kUntexturedBucket)
        glBindTexture(GL_TEXTURE_2D, 0);
    else
        ogl_BindSurfTextureToGL(k);
}
}  // namespace


CGameDrawFuncs::CGameDrawFuncs() = default;
CGameDrawFuncs::~CGameDrawFuncs() = default;

void CGameDrawFuncs::CACHING_FrameBegin() { m_caching = 1; }

void CGameDrawFuncs::CACHING_FrameEnd() {
    if (!m_caching) return;
    Begin3DProjection();
    // A bucket with vertices but no indices is skipped and keeps its vertex count.
    for (int k = kUntexturedBucket; k >= 0; --k)
        if (m_numIndexes[k] > 0) DrawBucket(k);
    m_caching = 0;
}

void CGameDrawFuncs::CACHING_Flush() {
    // With no pass open this draws nothing, yet it still leaves a pass open.
    CACHING_FrameEnd();
    CACHING_FrameBegin();
}

void CGameDrawFuncs::CACHING_FlushTSET(int slot) {
    if (!ValidBucket(slot)) {
        LogTextF("CACHING_FlushTSET: no bucket %d", slot);
        return;
    }
    Begin3DProjection();
    if (m_numIndexes[slot] > 0) DrawBucket(slot);
    // Repeats what DrawBucket does, for the case where it was not called: AddBlock accepts
    // vertices without indices, and their room must be released too.
    m_numVertexes[slot] = 0;
    m_numIndexes[slot] = 0;
}

void CGameDrawFuncs::DrawBucket(int k) {
    BindBucketTexture(k);
    SetArrays(m_vertexes[k]);
    glDrawElements(GL_TRIANGLES, GLsizei(m_numIndexes[k]), GL_UNSIGNED_SHORT, m_indexes[k]);
    CHECK_GL();
    // glDrawElements has finished with client memory when it returns, so the storage can be
    // refilled immediately.
    m_numVertexes[k] = 0;
    m_numIndexes[k] = 0;
}

int CGameDrawFuncs::GetBucket(int tset) {
    if (tset == -1) return kUntexturedBucket;
    const int slot = GetSurfFromTSet_T16(tset);
    // Without a usable slot the geometry is still drawn, but untextured.
    return ValidBucket(slot) ? slot : kUntexturedBucket;
}

void CGameDrawFuncs::AddPolygon3ToCache(const _OGLSMPVERTEX* a, const _OGLSMPVERTEX* b, const _OGLSMPVERTEX* c,
                                        int tset) {
    if (!a || !b || !c) return;
    const int k = GetBucket(tset);
    // At 3996 vertices a triangle still fits, making 3999; at 3997 the bucket is drawn first.
    if (m_numVertexes[k] > kBucketMaxVertices - 3 || m_numIndexes[k] > kBucketMaxIndices - 3) CACHING_FlushTSET(k);
    // Read after the possible flush, which sets the count back to 0.
    const int n = m_numVertexes[k];
    _OGLSMPVERTEX* v = &m_vertexes[k][n];
    v[0] = *a;
    v[1] = *b;
    v[2] = *c;
    uint16_t* i = &m_indexes[k][m_numIndexes[k]];
    i[0] = uint16_t(n);
    i[1] = uint16_t(n + 1);
    i[2] = uint16_t(n + 2);
    m_numVertexes[k] += 3;
    m_numIndexes[k] += 3;
}

void CGameDrawFuncs::AddPolygon4ToCache(const _OGLSMPVERTEX* a, const _OGLSMPVERTEX* b, const _OGLSMPVERTEX* c,
                                        const _OGLSMPVERTEX* d, int tset) {
    if (!a || !b || !c || !d) return;
    const int k = GetBucket(tset);
    if (m_numVertexes[k] > kBucketMaxVertices - 4 || m_numIndexes[k] > kBucketMaxIndices - 6) CACHING_FlushTSET(k);
    const int n = m_numVertexes[k];
    _OGLSMPVERTEX* v = &m_vertexes[k][n];
    v[0] = *a;
    v[1] = *b;
    v[2] = *c;
    v[3] = *d;
    uint16_t* i = &m_indexes[k][m_numIndexes[k]];
    // With n = 8 the indices are 9, 10, 8 and 8, 10, 11: two triangles sharing the edge a-c.
    i[0] = uint16_t(n + 1);
    i[1] = uint16_t(n + 2);
    i[2] = uint16_t(n);
    i[3] = uint16_t(n);
    i[4] = uint16_t(n + 2);
    i[5] = uint16_t(n + 3);
    m_numVertexes[k] += 4;
    m_numIndexes[k] += 6;
}

void CGameDrawFuncs::DrawSimplePoly4(const _OGLSMPVERTEX* a, const _OGLSMPVERTEX* b, const _OGLSMPVERTEX* c,
                                     const _OGLSMPVERTEX* d, int tset) {
    if (!a || !b || !c || !d) return;
    static _OGLSMPVERTEX strip[4];
    // A strip needs zigzag corner order. Its triangles share the edge b-d, not a-c as in
    // AddPolygon4ToCache, so a quad that is not flat folds the other way.
    strip[0] = *c;
    strip[1] = *b;
    strip[2] = *d;
    strip[3] = *a;
    Begin3DProjection();
    // The bucket number serves just to pick the texture. Geometry already waiting in buckets is
    // drawn after this quad, despite being added earlier.
    BindBucketTexture(GetBucket(tset));
    SetArrays(strip);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    CHECK_GL();
}

_OGLSMPVERTEX* CGameDrawFuncs::AddBlockToCache(int bucket, int vertex_count, const uint16_t* indices,
                                               int index_count) {
    return AddBlock(bucket, vertex_count, indices, index_count, true);
}

_OGLSMPVERTEX* CGameDrawFuncs::AddCheckedBlockToCache(int bucket, int vertex_count, const uint16_t* indices,
                                                      int index_count) {
    return AddBlock(bucket, vertex_count, indices, index_count, false);
}

_OGLSMPVERTEX* CGameDrawFuncs::AddBlock(int bucket, int vertex_count, const uint16_t* indices, int index_count,
                                        bool check_indices) {
    if (vertex_count <= 0 && index_count <= 0) return nullptr;
    if (!ValidBucket(bucket)) {
        LogTextF("AddBlockToCache: no bucket %d", bucket);
        return nullptr;
    }
    // Indices without vertices are refused here, while vertices without indices pass.
    if (vertex_count <= 0 || vertex_count > kBucketMaxVertices || index_count < 0 ||
        index_count > kBucketMaxIndices || (index_count > 0 && !indices)) {
        LogTextF("AddBlockToCache: a block of %d vertices and %d indices does not fit a bucket", vertex_count,
                 index_count);
        return nullptr;
    }
    // All refusals come before the flush, so a rejected block neither changes nor draws the
    // bucket.
    if (check_indices) {
        for (int i = 0; i < index_count; ++i) {
            if (indices[i] >= vertex_count) {
                LogTextF("AddBlockToCache: index %d of a block of %d vertices", int(indices[i]), vertex_count);
                return nullptr;
            }
        }
    }
    // With 3900 vertices held, a block of 150 would make 4050, so the bucket is drawn first. The
    // block then fits, as its own size was checked above.
    if (m_numVertexes[bucket] + vertex_count > kBucketMaxVertices ||
        m_numIndexes[bucket] + index_count > kBucketMaxIndices)
        CACHING_FlushTSET(bucket);
    const int base = m_numVertexes[bucket];
    uint16_t* out = &m_indexes[bucket][m_numIndexes[bucket]];
    // Block indices start at 0: with base 120, index 5 becomes 125.
    for (int i = 0; i < index_count; ++i) out[i] = uint16_t(indices[i] + base);
    // The counters now include vertices the caller has yet to write; a flush before that would
    // draw stale data.
    m_numVertexes[bucket] += vertex_count;
    m_numIndexes[bucket] += index_count;
    return &m_vertexes[bucket][base];
}

int CGameDrawFuncs::IsFreeSlot(int slot) const {
    // An invalid slot reports "not free", so it is not offered for reuse.
    if (!ValidBucket(slot)) return 0;
    return m_numIndexes[slot] == 0 ? 1 : 0;
}

int GameDrawFuncs_IsFreeSlot(int slot) { return CGameDrawFuncs::Instance().IsFreeSlot(slot); }

int CGameDrawFuncs::GetNumVertexes(int bucket) const { return ValidBucket(bucket) ? m_numVertexes[bucket] : 0; }

int CGameDrawFuncs::GetNumIndexes(int bucket) const { return ValidBucket(bucket) ? m_numIndexes[bucket] : 0; }

const _OGLSMPVERTEX* CGameDrawFuncs::GetVertexes(int bucket) const {
    // Points into live storage, which later appends and flushes reuse.
    return ValidBucket(bucket) ? m_vertexes[bucket] : nullptr;
}

void CGameDrawFuncs::Reset() {
    m_caching = 0;
    m_lighting = 1;
    // Waiting geometry is discarded. Clearing the counters is enough, since they alone define what
    // a bucket holds.
    for (int k = 0; k < kBatcherBuckets; ++k) {
        m_numVertexes[k] = 0;
        m_numIndexes[k] = 0;
    }
}
