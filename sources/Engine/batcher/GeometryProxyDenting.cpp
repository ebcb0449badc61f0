// Denting of the player's car on its converted geometry: block 0 of the clean model's data moves
// toward block 0 of the damaged model's data, zone by zone, and its vertex alpha falls so that the
// car drawing fades to the damaged texture set.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Core/runtime/log.h"
#include "Core/shared/car_data.h"
#include "Core/shared/denting.h"
#include "Engine/3dfx/model.h"
#include "Engine/batcher/GeometryProxy.h"

namespace {

// Block 0 of both models, when the damaged one can serve as the target of the clean one: vertex n
// of both must be the same corner of the body, so their counts must agree.
bool Matching(const CModelData::_dataType* clean, const CModelData::_dataType* damaged) {
    return clean && damaged && damaged->vertex_count == clean->vertex_count;
}

}  // namespace

void CGeometryProxy::ConvertDentingInfo(const MODEL* clean, const MODEL* damaged) {
    CModelData* data = GetMdlDataByMODELPtr(clean);
    if (!data || !data->IsNewVersion()) return;
    CModelData::_dataType* block = data->GetData(0);
    if (!block) return;
    CModelData* damaged_data = GetMdlDataByMODELPtr(damaged);
    CModelData::_dataType* target = damaged_data ? damaged_data->GetData(0) : nullptr;
    if (!Matching(block, target)) {
        LogFailure("Denting: the damaged car model has %d vertices against the clean one's %d; no denting",
                   target ? target->vertex_count : 0, block->vertex_count);
        return;
    }
    if (!clean->vertices && clean->num_vertices) {
        LogFailure("Denting: the clean car model has no vertices in memory; no denting");
        return;
    }

    const int count = block->vertex_count;
    std::free(block->position_copy);
    std::free(block->normal_copy);
    block->position_copy = static_cast<float*>(std::malloc(12 * size_t(count) + 1));
    block->normal_copy = static_cast<float*>(std::malloc(12 * size_t(count) + 1));
    if (!block->position_copy || !block->normal_copy) {
        std::free(block->position_copy);
        std::free(block->normal_copy);
        block->position_copy = block->normal_copy = nullptr;
        LogFailure("Denting: no memory for %d vertices", count);
        return;
    }
    for (int n = 0; n < count; ++n) {
        block->position_copy[3 * n] = block->vertices[n].x;
        block->position_copy[3 * n + 1] = block->vertices[n].y;
        block->position_copy[3 * n + 2] = block->vertices[n].z;
    }
    std::memcpy(block->normal_copy, block->normals, 12 * size_t(count));

    int out_of_range = 0;
    for (int zone = kDamageZones - 1; zone >= 0; --zone) {
        int16_t* list = block->zones[zone];
        std::fill(list, list + kDamageZoneEntries, int16_t(-1));
        int filled = 0;
        for (int e = 0; e < kDamageZoneEntries; ++e) {
            const int vertex = gDamageZoneVerts[zone * kDamageZoneEntries + e];
            if (vertex == -1) break;    // the rest of the list is already -1
            if (vertex < 0 || vertex >= clean->num_vertices) {
                ++out_of_range;
                continue;
            }
            const VECTOR& p = clean->vertices[vertex];
            for (int n = 0; n < count; ++n) {
                const _OGLSMPVERTEX& v = block->vertices[n];
                if (v.x != p.x || v.y != p.y || v.z != p.z) continue;
                // A full list keeps its first 79 matches and the latest one.
                list[filled < kDamageZoneEntries ? filled++ : kDamageZoneEntries - 1] = int16_t(n);
            }
        }
    }
    if (out_of_range)
        LogFailure("Denting: %d zone entries name vertices past the clean model's %u; skipped", out_of_range,
                   clean->num_vertices);
}

void CGeometryProxy::ApplyDenting(const MODEL* clean, const MODEL* damaged) {
    CModelData* data = GetMdlDataByMODELPtr(clean);
    CModelData* damaged_data = GetMdlDataByMODELPtr(damaged);
    if (!data || !damaged_data || !data->IsNewVersion()) return;
    CModelData::_dataType* block = data->GetData(0);
    if (!block) return;
    const CModelData::_dataType* target = damaged_data->GetData(0);
    // Denting moves vertices only once prepared, and only toward a matching damaged block.
    const bool moves = block->position_copy && block->normal_copy && Matching(block, target);

    block->damage_total = 0;
    for (int zone = 0; zone < kDamageZones; ++zone) {
        const int32_t damage = car_data[0].zone_damage[zone];
        if (damage <= 0) continue;     // a zone back at 0 keeps its last dent
        block->damage_total += damage;
        if (!moves) continue;
        const float t = std::min(1.0f, float(damage) / 4095.5f);
        const uint8_t alpha = uint8_t(255 - int(t * 255.0f));
        for (int e = 0; e < kDamageZoneEntries; ++e) {
            const int n = block->zones[zone][e];
            if (n == -1) break;
            if (n < 0 || n >= block->vertex_count) continue;
            const float* p = &block->position_copy[3 * n];
            const float* q = &block->normal_copy[3 * n];
            const _OGLSMPVERTEX& to = target->vertices[n];
            const float* to_normal = &target->normals[3 * n];
            _OGLSMPVERTEX& v = block->vertices[n];
            v.x = p[0] + t * (to.x - p[0]);
            v.y = p[1] + t * (to.y - p[1]);
            v.z = p[2] + t * (to.z - p[2]);
            v.a = alpha;
            float* normal = &block->normals[3 * n];
            for (int c = 0; c < 3; ++c) normal[c] = q[c] + t * (to_normal[c] - q[c]);
        }
    }
}

void ConvertDenting_NEW(const MODEL* clean, const MODEL* damaged) {
    CGeometryProxy::Instance().ConvertDentingInfo(clean, damaged);
}

void ApplyDentingOnCar_NEW(const MODEL* clean, const MODEL* damaged) {
    CGeometryProxy::Instance().ApplyDenting(clean, damaged);
}
