// The level's models: the model lump (1), the event-model lump (13) and the model names (12) of the
// level file. ReadLevelFile converts and relocates every stored model into the model memory, runs
// the load-time sums, hands each model to the geometry proxy and then replaces it by a header-only
// copy (a "fake", with its own collision table) so that the model memory can be freed: after the
// load the tables below hold fakes, and the drawing data live in the geometry proxy under them.
// Game thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Engine/3dfx/model.h"

inline constexpr int kMaxLevelModels = 1152;
inline constexpr int kMaxEventModels = 512;
inline constexpr int kFakeModelHeaders = kMaxLevelModels + kMaxEventModels;   // level models, then event models
// The model number an event object carries in the scenery collision's object views: this plus its
// index in event_model_list (level models are numbered below it).
inline constexpr int kEventModelNumber = kMaxLevelModels;
inline constexpr size_t kModelStagingBytes = 131072;        // largest stored level model
inline constexpr size_t kEventModelStagingBytes = 524288;   // largest stored event model
// The model memory: the stored models' converted size, plus the wider in-memory header of each.
inline constexpr size_t kModelMemBytes =
    4909560 + size_t(kMaxLevelModels) * (sizeof(MODEL) - kStoredModelHeaderBytes + kModelAlignment);

// Draw passes of the world renderer by model (draw_type).
enum : uint8_t {
    kDrawNever = 0,           // night-only models by day
    kDrawAtOnce = 1,
    kDrawWater = 2,
    kDrawShadow = 3,
    kDrawAlphaTested = 4,
    kDrawNotInCellWalk = 5,
    kDrawTransparent = 6,
    kDrawNeon = 7,
};

extern MODEL* model_pointers[kMaxLevelModels];          // entries below num_level_models; null past it
extern uint8_t draw_type[kMaxLevelModels];              // pass of each model, decided at load
extern MODEL_BOUNDING_BOX model_bounding_box[kMaxLevelModels];
extern int32_t ModelActive[kMaxLevelModels];            // nonzero: shown and colliding (set by the map)
extern int32_t num_level_models;                        // models of the level, 0 when none are loaded
extern MODEL* event_model_list[kMaxEventModels];        // entries below num_event_models
extern int32_t num_event_models;
extern MODEL* fake_models_headers[kFakeModelHeaders];   // the fakes the tables hold (DebugMalloc)
extern uint8_t* modelmem;                               // the model memory; held only during the load
extern char* model_names;                               // one NUL-ended name per model (DebugMalloc)

// The draw pass of a model from its flags and kind (gNight decides the night-only models).
uint8_t ModelDrawType(const MODEL* m);

// The level model whose name is exactly `name`, or null (also while no names are loaded).
MODEL* FindModelPtrWithName(const char* name);
// The index of the first model whose name equals `name` ignoring case, or -1.
int FindModelWithName(const char* name);

// Frees the model memory if it is still held.
void KillModelMem();
// Does nothing: event models live as converted geometry and fakes.
void KillEventsModelMem();
// Frees every fake and its collision table and clears the model tables (game exit).
void KillFakeModelMem();
// Allocates the model memory (as the model lump does); false when memory is short. Nothing in
// the game calls it.
bool InitModelMem();
