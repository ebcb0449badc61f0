/*
 * Fills view_arc from the file's bytes and derives from it two tables cut to a far distance, one
 * for the normal view and one for the mirror. The bytes pass from LoadViewArc to
 * ParseViewArcBytes, which empties an arc that breaks the square's bounds, because DeriveArcs
 * later uses the stored row numbers as array indexes unchecked. Loading therefore has to come
 * before CalculateNormalViewArc and CalculateMirrorViewArc. The derived tables are allocated on
 * first use, and later calls refill the same block.
 */
#include "Game/world/view_arcs.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"
#include "Core/runtime/memory.h"
#include "Core/shared/detail_options.h"
#include "Engine/3dfx/object.h"

VIEW_ARC view_arc[kViewArcs] = {};
VIEW_ARC* arc_view = nullptr;
VIEW_ARC* normal_view_arc = nullptr;
VIEW_ARC* mirror_view_arc = nullptr;
int32_t gRearViewMirrorAvailable = 0;

namespace {

constexpr int kCentre = kViewArcSquare / 2;

// A run [first, first + count) that lies inside the square; first -1 is an empty run.
bool RunFits(int first, int count) {
    // With 31 cells a side, a run from 28 may hold 3 columns (28 + 3 = 31) but not 4. A start of
    // -1 passes whatever its count, since the readers here skip a negative start.
    if (count < 0) return false;
    if (first == -1 || count == 0) return first >= -1 && first < kViewArcSquare;
    return first >= 0 && first + count <= kViewArcSquare;
}

bool ArcFits(const VIEW_ARC& arc) {
    // Pair 0 is checked first because its rows index pairs in the loop: a last row of 30 reaches
    // pairs[31], the array's end.
    const int first_row = arc.pairs[0][0], rows = arc.pairs[0][1];
    if (!RunFits(first_row, rows)) return false;
    if (first_row < 0) return true;
    for (int r = first_row; r < first_row + rows; ++r)
        if (!RunFits(arc.pairs[r + 1][0], arc.pairs[r + 1][1])) return false;
    return true;
}

VIEW_ARC EmptyArc() {
    VIEW_ARC arc;
    for (auto& pair : arc.pairs) {
        // The -1 also tells the code that fills an arc that no first row has been set yet.
        pair[0] = -1;
        pair[1] = 0;
    }
    return arc;
}

// Every arc of view_arc, without the cells beyond `distance` (in cells of the square). The cells
// within the distance form, in each row, one run around the centre column, so each row of an arc
// (itself one run) is cut to the overlap of the two runs: the result is what compressing the
// arc's cell flags with the far cells cleared gives (CompressViewArc), without the flags.
void DeriveArcs(VIEW_ARC* out, float distance) {
    // Squares are compared, so no root is needed. With distance 2 the limit is 4: row 15 keeps
    // columns 13 to 17, row 13 keeps column 15 alone and row 12 keeps nothing.
    const float limit = distance * distance;
    int keep_from[kViewArcSquare], keep_to[kViewArcSquare];   // kept columns per row; from > to: none
    for (int r = 0; r < kViewArcSquare; ++r) {
        keep_from[r] = kViewArcSquare;
        keep_to[r] = -1;
        const int dz = r - kCentre;
        for (int c = 0; c < kViewArcSquare; ++c) {
            const int dx = c - kCentre;
            if (float(dx * dx + dz * dz) > limit) continue;
            keep_from[r] = std::min(keep_from[r], c);
            keep_to[r] = std::max(keep_to[r], c);
        }
    }
    for (int a = 0; a < kViewArcs; ++a) {
        const VIEW_ARC& in = view_arc[a];
        VIEW_ARC& arc = out[a];
        arc = EmptyArc();
        const int first_row = in.pairs[0][0];
        if (first_row < 0) continue;
        for (int r = first_row; r < first_row + in.pairs[0][1]; ++r) {
            const int first = in.pairs[r + 1][0];
            if (first < 0) continue;
            // A run of 8 from column 10 ends at 17; against kept columns 13 to 17 it becomes a run
            // of 5 from 13. A row with no kept columns gives from 31 and to -1, so the next test
            // drops it.
            const int from = std::max(first, keep_from[r]), to = std::min(first + in.pairs[r + 1][1] - 1, keep_to[r]);
            if (from > to) continue;
            arc.pairs[r + 1][0] = int16_t(from);
            arc.pairs[r + 1][1] = int16_t(to - from + 1);
            if (arc.pairs[0][0] < 0) arc.pairs[0][0] = int16_t(r);
            ++arc.pairs[0][1];
        }
    }
}

}  // namespace

int ParseViewArcBytes(std::span<const uint8_t> bytes) {
    if (bytes.size() < kViewArcFileBytes) {
        LogFailure("View arcs: \"FRUSTRUM.DAT\" holds %zu bytes, not %zu; the arcs are not loaded", bytes.size(),
                   kViewArcFileBytes);
        return -1;
    }
    ByteReader r(bytes);
    r.skip(4);
    int damaged = 0;
    for (VIEW_ARC& arc : view_arc) {
        for (auto& pair : arc.pairs) {
            pair[0] = r.s16le();
            pair[1] = r.s16le();
        }
        if (!ArcFits(arc)) {
            // A bad arc costs its own heading alone; the rest of the table stays in use and the
            // load still returns 0.
            arc = EmptyArc();
            ++damaged;
        }
    }
    if (damaged) LogFailure("View arcs: %d arcs of \"FRUSTRUM.DAT\" leave the square; they see nothing", damaged);
    return 0;
}

int LoadViewArc() {
    FILE* file = InternalFOpen("FRUSTRUM.DAT", 1, "rb");
    if (!file) {
        LogFailure("View arcs: cannot open \"FRUSTRUM.DAT\"");
        return -1;
    }
    std::vector<uint8_t> bytes(kViewArcFileBytes);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    // Cutting the buffer to what was read lets the parse's length check catch a short file.
    bytes.resize(got);
    return ParseViewArcBytes(bytes);
}

void CompressViewArc(const uint8_t* flags, VIEW_ARC* out) {
    if (!flags || !out) return;
    *out = EmptyArc();
    for (int r = 0; r < kViewArcSquare; ++r) {
        const uint8_t* row = flags + r * kViewArcSquare;
        int first = -1, count = 0;
        for (int c = 0; c < kViewArcSquare; ++c) {
            if (!row[c]) continue;
            if (first < 0) first = c;
            ++count;
        }
        out->pairs[r + 1][0] = int16_t(first);
        out->pairs[r + 1][1] = int16_t(count);
        if (first < 0) continue;
        if (out->pairs[0][0] < 0) out->pairs[0][0] = int16_t(r);
        ++out->pairs[0][1];
    }
}

void CalculateNormalViewArc() {
    if (!normal_view_arc) normal_view_arc = static_cast<VIEW_ARC*>(DebugMalloc(kViewArcTableBytes));
    if (!normal_view_arc) {
        LogFailure("View arcs: no memory for the normal arcs");
        return;
    }
    DeriveArcs(normal_view_arc, frustrum_far_clip);
}

void CalculateMirrorViewArc(float distance) {
    if (!mirror_view_arc) mirror_view_arc = static_cast<VIEW_ARC*>(DebugMalloc(kViewArcTableBytes));
    if (!mirror_view_arc) {
        LogFailure("View arcs: no memory for the mirror's arcs; no rear-view mirror");
        gDoRearViewMirror = 0;
        return;
    }
    DeriveArcs(mirror_view_arc, distance);
    // Set last, once the table is filled.
    gRearViewMirrorAvailable = 1;
}

void KillMirrorViewArc() {
    DebugFree(mirror_view_arc);
    // The null pointer makes the next CalculateMirrorViewArc allocate a new table.
    mirror_view_arc = nullptr;
    gRearViewMirrorAvailable = 0;
}
