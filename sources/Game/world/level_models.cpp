/*
 * Turns the stored models of a level into the tables the game uses, in steps that must keep their
 * order. ProcessModelLump converts the level models into one block, modelmem.
 * ProcessEventModelLump then converts the event models and relocates them against the level
 * models, giving each a block of its own. ConvertLevelModels passes the geometry of both to the
 * geometry proxy, puts header-only fakes in the tables and frees the originals. The names are kept
 * apart and lead a search to a model index.
 */
#include "Game/world/level_models.h"

#include <cstdio>
#include <cstring>
#include <span>
#include <strings.h>

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/memory.h"
#include "Core/shared/car_level_data.h"
#include "Core/shared/daylight.h"
#include "Core/shared/player_car_model.h"
#include "Engine/batcher/GeometryProxy.h"
#include "Game/world/level.h"
#include "Game/world/level_file.h"
#include "Game/world/level_file_local.h"
#include "Game/world/world_car_hooks.h"

MODEL* model_pointers[kMaxLevelModels] = {};
uint8_t draw_type[kMaxLevelModels] = {};
MODEL_BOUNDING_BOX model_bounding_box[kMaxLevelModels] = {};
int32_t ModelActive[kMaxLevelModels] = {};
int32_t num_level_models = 0;
MODEL* event_model_list[kMaxEventModels] = {};
int32_t num_event_models = 0;
MODEL* fake_models_headers[kFakeModelHeaders] = {};
uint8_t* modelmem = nullptr;
char* model_names = nullptr;

namespace {

// Event models are converted copies (DebugMalloc) until ConvertLevelModels replaces them by fakes.
constexpr size_t kEventModelConvertBytes = 3 * kEventModelStagingBytes;
// Where a stored model's header holds the offset of its sub-record (0: none).
constexpr size_t kStoredSubRecordAt = 48;

// event_copies decides who frees the entries of event_model_list: while it is true FreeEventCopies
// does, afterwards they are fakes that KillFakeModelMem frees through fake_models_headers. A wrong
// value means a leak or a double free.
struct ModelsState {
    size_t names_bytes = 0;          // bytes of model_names, its closing NUL not counted
    bool event_copies = false;       // event_model_list holds the converted copies
} s;

// The car code's denting set-up, through the world's record of the cars.
void SetUpDenting() {
    if (WorldCarHooks().set_up_denting) WorldCarHooks().set_up_denting();
}

// A DebugMalloc block freed when the scope ends.
struct ScopedBlock {
    explicit ScopedBlock(size_t n) : p(static_cast<uint8_t*>(DebugMalloc(n))) {}
    ~ScopedBlock() { DebugFree(p); }
    ScopedBlock(const ScopedBlock&) = delete;
    ScopedBlock& operator=(const ScopedBlock&) = delete;
    uint8_t* p;
};

void FreeEventCopies() {
    if (s.event_copies)
        for (int32_t k = 0; k < kMaxEventModels; ++k) DebugFree(event_model_list[k]);
    std::memset(event_model_list, 0, sizeof event_model_list);
    num_event_models = 0;
    s.event_copies = false;
}

// Stored models that carry a sub-record (a non-zero word at header byte 48): the converted form
// keeps none, so the sub-record is dropped. Counted per lump and logged once when the lump ends.
class SubRecords {
public:
    explicit SubRecords(const char* what) : what_(what) {}
    // Logging from the destructor reports the count on the early error returns as well.
    ~SubRecords() {
        if (count_)
            LogTextF("Level file: %s %d carries a sub-record at byte %u (%d in this lump); sub-records are not kept",
                     what_, first_, first_offset_, count_);
    }
    SubRecords(const SubRecords&) = delete;
    SubRecords& operator=(const SubRecords&) = delete;

    void Note(int index, std::span<const uint8_t> stored) {
        ByteReader r(stored);
        r.skip(kStoredSubRecordAt);
        const uint32_t offset = r.u32le();
        if (offset == 0) return;
        if (count_++ == 0) {
            first_ = index;
            first_offset_ = offset;
        }
    }

private:
    const char* what_;
    int count_ = 0, first_ = -1;
    uint32_t first_offset_ = 0;
};

// Walks the names in model order; calls `match` with each until it returns true. Returns the
// model index, or -1.
template <typename Match>
int FindName(Match match) {
    if (!model_names) return -1;
    // The names lie end to end, each closed by a NUL, so a three-letter name at byte 0 puts the
    // next at byte 4. The extra NUL after the last byte stops strlen on an unfinished name, and
    // the model limit keeps surplus names from giving an index past the loaded models.
    const char* p = model_names;
    const char* end = model_names + s.names_bytes;
    for (int32_t i = 0; i < num_level_models && p < end; ++i) {
        if (match(p)) return i;
        p += std::strlen(p) + 1;
    }
    return -1;
}

}  // namespace

// The first matching test decides, so the order matters: flags 0x808 give kDrawShadow although the
// transparent bit is set too. The night-only case reads gNight at the moment of the call;
// draw_type keeps the answer from the load and does not follow a later change.
uint8_t ModelDrawType(const MODEL* m) {
    if (m->flags & 0x800) return kDrawShadow;
    if (m->flags & 0x8) return kDrawTransparent;
    if (m->flags & 0x1000) return kDrawAlphaTested;
    if (m->flags & 0x80) return kDrawWater;
    if (m->flags & 0x40) return kDrawNotInCellWalk;
    if (m->kind & 0x2) return kDrawNeon;
    if (m->kind & 0x800) return gNight ? kDrawAtOnce : kDrawNever;
    return kDrawAtOnce;
}

bool InitModelMem() {
    KillModelMem();
    modelmem = static_cast<uint8_t*>(DebugMalloc(kModelMemBytes));
    return modelmem != nullptr;
}

void KillModelMem() {
    DebugFree(modelmem);
    modelmem = nullptr;
}

void KillEventsModelMem() {}

void KillFakeModelMem() {
    for (MODEL*& fake : fake_models_headers) {
        if (!fake) continue;
        DebugFree(fake->collision);
        DebugFree(fake);
        fake = nullptr;
    }
    // The tables held the fakes; nothing of them stays valid.
    if (!s.event_copies) {
        // Skipped while the table still holds converted copies, because clearing it would lose the
        // pointers needed to free them.
        std::memset(event_model_list, 0, sizeof event_model_list);
        num_event_models = 0;
    }
    // While modelmem is held the pointers refer to it and not to fakes. ConvertLevelModels calls
    // this in that state and needs them to survive.
    if (!modelmem) {
        std::memset(model_pointers, 0, sizeof model_pointers);
        num_level_models = 0;
    }
}

void ReleaseLevelModels() {
    // The geometry proxy's data are keyed by the fakes about to be freed.
    bool fakes = false;
    for (const MODEL* fake : fake_models_headers) fakes = fakes || fake;
    if (fakes) ClearGeometryProxy_NEW();
    KillFakeModelMem();
    KillModelMem();
    FreeEventCopies();
    // Needed again here: KillFakeModelMem leaves this table alone when modelmem was still held, as
    // after a load that broke off.
    std::memset(model_pointers, 0, sizeof model_pointers);
    std::memset(draw_type, 0, sizeof draw_type);
    std::memset(model_bounding_box, 0, sizeof model_bounding_box);
    num_level_models = 0;
    DebugFree(model_names);
    model_names = nullptr;
    s.names_bytes = 0;
}

// num_level_models stays 0 until the last step, so after a failure part way no model counts as
// loaded, though modelmem is still held and is left for ReleaseLevelModels to free.
bool ProcessModelLump(LumpReader& lump) {
    // Event models may borrow the geometry of the level models they were relocated against.
    if (modelmem || num_level_models) return LogFailure("Level file: a second model lump");
    KillFakeModelMem();
    KillModelMem();
    std::memset(model_pointers, 0, sizeof model_pointers);
    num_level_models = 0;
    if (!InitModelMem()) return LogFailure("Level file: no memory for the models");

    int32_t count = 0;
    if (!lump.S32(count)) return false;
    if (count <= 0) return true;
    if (count > kMaxLevelModels)
        return LogFailure("Level file: %d models, more than the %d the model tables hold", count, kMaxLevelModels);

    SubRecords sub_records("model");
    size_t used = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t size = 0;
        std::span<const uint8_t> stored;
        if (!lump.S32(size)) return false;
        if (size <= 0 || size_t(size) > kModelStagingBytes)
            return LogFailure("Level file: model %d has %d bytes (at most %zu)", i, size, kModelStagingBytes);
        if (!lump.Take(size_t(size), stored)) return false;
        // Converted models are packed one after the other, and the converter gets only the room
        // that is left: sizes 1000 and 600 put model 1 at byte 1000 and model 2 at 1600.
        const int converted = ConvertModelToInternalFormat(stored, modelmem + used, kModelMemBytes - used);
        if (converted <= 0) return LogFailure("Level file: model %d is damaged or the model memory is full", i);
        sub_records.Note(i, stored);
        model_pointers[i] = reinterpret_cast<MODEL*>(modelmem + used);
        used += size_t(converted);
    }

    // Models with their own geometry first: the instances take their addresses from them.
    const std::span<MODEL* const> models(model_pointers, size_t(count));
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t i = 0; i < count; ++i) {
            MODEL* m = model_pointers[i];
            // Pass 0 takes the models whose instance_of is -1, pass 1 the rest. If model 3 is an
            // instance of model 7, it is thus relocated after 7 although it comes first in the
            // lump.
            if ((m->instance_of == -1) != (pass == 0)) continue;
            if (!RelocateModel(m, models)) return LogFailure("Level file: model %d cannot be relocated", i);
            CalcBoundingSphere(m, 0);
            CalcBoundingSphere(m, 1);
        }
    for (int32_t i = 0; i < count; ++i) {
        MODEL* m = model_pointers[i];
        CalcBoundingBox(&model_bounding_box[i], m);
        SetAxisBits(m);
        CalcDuplicateNormals(m);
        draw_type[i] = ModelDrawType(m);
    }
    num_level_models = count;
    return true;
}

// Lack of memory for the models is not fatal here: the level loads without event models and the
// result is true. Damaged data give false. The level models must be in place, since event models
// are relocated against them.
bool ProcessEventModelLump(LumpReader& lump) {
    FreeEventCopies();
    int32_t count = 0;
    if (!lump.S32(count)) return false;
    if (count >= kMaxEventModels) return LogFailure("num_models >= MAX_EVENT_MODELS!");
    if (count <= 0) return true;
    ScopedBlock converted(kEventModelConvertBytes);
    if (!converted.p) {
        LogFailure("Not enogh memory for event models!");
        return true;
    }
    // Set before the first entry is stored, so that FreeEventCopies also frees the copies of a
    // load that fails part way.
    s.event_copies = true;
    SubRecords sub_records("event model");
    const std::span<MODEL* const> level_models(model_pointers, size_t(num_level_models));
    for (int32_t k = 0; k < count; ++k) {
        int32_t size = 0;
        std::span<const uint8_t> stored;
        if (!lump.S32(size)) return false;
        if (size <= 0 || size_t(size) > kEventModelStagingBytes)
            return LogFailure("Level file: event model %d has %d bytes (at most %zu)", k, size, kEventModelStagingBytes);
        if (!lump.Take(size_t(size), stored)) return false;
        const int n = ConvertModelToInternalFormat(stored, converted.p, kEventModelConvertBytes);
        if (n <= 0) return LogFailure("Level file: event model %d is damaged", k);
        sub_records.Note(k, stored);
        auto* m = static_cast<MODEL*>(DebugMalloc(size_t(n)));
        if (!m) {
            // The copies made so far are given up too, so a shortage leaves no event models rather
            // than some of them.
            FreeEventCopies();
            LogFailure("Not enogh memory for event models!");
            return true;
        }
        std::memcpy(static_cast<void*>(m), converted.p, size_t(n));
        // Entered before the relocation, which can fail, so that the table already owns the block
        // by then.
        event_model_list[k] = m;
        num_event_models = k + 1;
        if (!RelocateModel(m, level_models)) return LogFailure("Level file: event model %d cannot be relocated", k);
        CalcBoundingSphere(m, 0);
        CalcBoundingSphere(m, 1);
        SetAxisBits(m);
        CalcDuplicateNormals(m);
    }
    return true;
}

bool ProcessModelNamesLump(LumpReader& lump) {
    DebugFree(model_names);
    model_names = nullptr;
    s.names_bytes = 0;
    const size_t size = lump.size();
    // One byte more than stored: a closing NUL, so a last name without one still ends.
    char* names = static_cast<char*>(DebugMalloc(size + 1));
    // Names are optional: without them the searches find nothing and the load goes on. A lump that
    // cannot be read does fail.
    if (!names) {
        LogFailure("Level file: no memory for %zu bytes of model names", size);
        return true;
    }
    if (!lump.Read(names, size)) {
        DebugFree(names);
        return false;
    }
    names[size] = '\0';
    model_names = names;
    s.names_bytes = size;
    return true;
}

MODEL* FindModelPtrWithName(const char* name) {
    if (!name) return nullptr;
    // Case counts here, unlike in FindModelWithName. After the load the result is a fake, or null
    // when that model's fake could not be made.
    const int i = FindName([name](const char* n) { return std::strcmp(n, name) == 0; });
    return i >= 0 ? model_pointers[i] : nullptr;
}

int FindModelWithName(const char* name) {
    if (!name) return -1;
    return FindName([name](const char* n) { return strcasecmp(n, name) == 0; });
}

// The geometry of all models goes to the proxy before the first one is replaced, and the denting
// conversion runs while the clean and damaged car are still full models. modelmem may go only at
// the end, when no table points into it.
void ConvertLevelModels() {
    KillFakeModelMem();
    ClearGeometryProxy_NEW();
    for (int32_t j = 0; j < num_level_models; ++j) ConvModelGeometry_NEW(model_pointers[j]);
    for (int32_t k = 0; k < num_event_models; ++k) ConvModelGeometry_NEW(event_model_list[k]);

    if (!gDoMotelRoom) {
        char clean_name[32], damaged_name[32];
        // The names count from 1: type 0 looks for PLAYERCAR1CLEAN and PLAYERCAR1DAM. Either
        // pointer is null when the level lacks the name, and is passed on as it is.
        std::snprintf(clean_name, sizeof clean_name, "PLAYERCAR%dCLEAN", gPlayerCarModelType + 1);
        std::snprintf(damaged_name, sizeof damaged_name, "PLAYERCAR%dDAM", gPlayerCarModelType + 1);
        const MODEL* clean = FindModelPtrWithName(clean_name);
        const MODEL* damaged = FindModelPtrWithName(damaged_name);
        SetUpDenting();
        ConvertDenting_NEW(clean, damaged);
    }

    // Deliberate: a model whose fake cannot be made is dropped from its table (null) rather than
    // left pointing into the model memory freed below.
    for (int32_t j = 0; j < num_level_models; ++j) {
        MODEL* fake = nullptr;
        if (CGeometryProxy_CreateModelFake(model_pointers[j], &fake)) CGeometryProxy_ReplaceModelWithFake(model_pointers[j], fake);
        fake_models_headers[j] = fake;
        model_pointers[j] = fake;
    }
    for (int32_t k = 0; k < num_event_models; ++k) {
        MODEL* fake = nullptr;
        if (CGeometryProxy_CreateModelFake(event_model_list[k], &fake))
            CGeometryProxy_ReplaceModelWithFake(event_model_list[k], fake);
        // An event model has a block of its own and is freed at once, while the level models go
        // together with modelmem.
        DebugFree(event_model_list[k]);
        // Event fakes follow directly after the level fakes: with 800 level models, event model 5
        // is at 805.
        fake_models_headers[num_level_models + k] = fake;
        event_model_list[k] = fake;
    }
    s.event_copies = false;

    if (!gDoMotelRoom) SetUpDenting();
    KillModelMem();
}
