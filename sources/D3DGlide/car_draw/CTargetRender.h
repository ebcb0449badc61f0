// The mission target markers of the 3-D scene: a spinning arrow (ordinary targets) or a marker
// model of the target-arrow drawer, standing on the road at the target, with a translucent
// textured checkpoint cylinder. One instance for the program; its two meshes
// ("data/mdls/target_effect_cylinder.zrm", "data/mdls/target_effect_arrow.zrm") and the checkpoint
// texture ("data\tex\checkpoint.pvr") are loaded on the first draw and kept until exit: a failed
// load is tried again on the next draw (only the first failure is logged), a successful one never
// again. Game thread, frame drawing.
#pragma once
#include <cstdint>

#include "Core/runtime/math_types.h"
#include "Engine/batcher/zrm_mesh.h"
#include "Engine/images_support/image_loaders.h"

// A marker model of the target-arrow drawer: 16-byte vertices (x, y used), three vertex indices per
// triangle, the triangle count.
struct _TARGET_MODEL {
    const float (*vertices)[4];
    const uint8_t* indices;
    int32_t triangles;
};
// The four marker models (ordinary target, lose the tail, too early, too fast).
extern const _TARGET_MODEL arrow_model, exclamation_model, watch_model, stop_model;

class CTargetRender {
public:
    struct TargetGeometry {
        ZRM_MESH mesh;
    };
    static CTargetRender& Instance();

    // One marker: position is the target (x, z used), offset moves it (x and z added, y taken off
    // the height), extra x of 8 leaves the cylinder out.
    void DrawTarget(const _TARGET_MODEL* model, const IVECTOR* position, const IVECTOR* offset, const IVECTOR* extra);
    // Loads the meshes and the texture unless loaded.
    void LoadTargetModel();
    // True when the slot is filled or the mesh was read into it.
    bool LoadTargetMesh(const char* path, TargetGeometry** slot);
    // The enabled, traced target nearest to the player's car, or -1.
    int GetNearestTarget() const;

    bool Loaded() const { return loaded_; }
    int TextureLoads() const { return texture_loads_; }   // checkpoint texture load attempts
    float ArrowPhase() const { return arrow_phase_; }
    // Frees everything (the program's end; tests).
    void Release();

private:
    TargetGeometry* cylinder_ = nullptr;
    TargetGeometry* arrow_ = nullptr;
    _tag_ImageTexture_GL texture_{};
    bool loaded_ = false;
    bool failure_logged_ = false;   // a failed load has been logged; later tries stay quiet
    int texture_loads_ = 0;
    std::vector<_OGLSMPVERTEX> scratch_;
    float arrow_phase_ = 4096.0f;
};

void CTargetRender_DrawTarget(const _TARGET_MODEL* model, const IVECTOR* position, const IVECTOR* offset,
                              const IVECTOR* extra);
// The bob of the marker models, 0 to 63: two more each drawn marker unless paused, back to 0 once
// above 63. The overlays' level set-up clears it.
extern int32_t arrow_phase;
// A red marker model standing above a target: `position` its base (x, y, z), `offset` moves it
// (x and z added, y lifted), the fourth argument is not used. Nothing during a cut scene, when
// the place cannot be seen from the camera's cell or when it is nearer than 50 in front of the
// camera. Its triangles go untextured and opaque to the batcher (in the caller's pass when one
// is open, else in a pass of their own).
void DrawTargetArrow_NEW(const _TARGET_MODEL* model, const IVECTOR* position, const IVECTOR* offset,
                         const IVECTOR* extra);
