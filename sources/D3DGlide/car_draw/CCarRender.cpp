/*
 * Draws the cars of a game with their wheels, shadows, lights and smoke, and keeps the glass
 * meshes of the player's car models. DrawCivilianCars_NEW picks the visible AI slots, groups them
 * by palette and sends each through DrawCar_NEW inside one batcher pass; the player's car enters
 * DrawCar_NEW directly with slot -1. DrawCar_NEW culls, builds the body matrix, then adds the
 * wheels and effects before the body. The steps share the current rotation matrix and the blend
 * state remembered in last_trans_on, so code that changes either must restore or update it.
 * CCarRender loads a glass mesh at its first request and owns it until Reset.
 */
#include "D3DGlide/car_draw/CCarRender.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <new>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/player_car_model.h"
#include "Core/shared/shiny_texture.h"
#include "Core/shared/texture_details_types.h"
#include "D3DGlide/car_draw/car_lights.h"
#include "D3DGlide/car_draw/car_render_externals.h"
#include "D3DGlide/car_draw/car_shadow.h"
#include "D3DGlide/common_for_new_render.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/model.h"
#include "Engine/3dfx/object.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Engine/batcher/GeometryProxy.h"
#include "Engine/batcher/zrm_mesh.h"
#include "Game/replay/camera_control.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/car_pad.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/dent_queue.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/world/map_position.h"
#include "Game/world/visibility.h"
#include "Game/world/wheel_models.h"

// Indexed by car record and rebuilt by DrawCar_NEW once the car has passed its visibility checks,
// so the entry of a culled car keeps its last drawn rotation.
MATRIX float_body_mat[kCarDataRecords];
// Wheel spin angles per car record, kept in 0 to 4095 by masking. They advance in
// DrawCarWheels_NEW, so the wheels of a car that is not drawn stand still.
int FrontWheelRotation[kCarDataRecords];
int BackWheelRotation[kCarDataRecords];

namespace {
constexpr const char* kModulePath = "..\\Win32/..\\..\\sources\\D3DGlide\\car_draw\\CCarRender";
// A macro rather than a function, so that __LINE__ gives the line of the call being checked.
#define CHECK_GL() CheckGLError(kModulePath, __LINE__)

constexpr int kCarModels = 12;             // rows of the car model tables
constexpr int kGhostCar = 65;              // the recorded chase car of the training runs
constexpr float kFarTrafficDepth = 10000.0f;
constexpr int kPalettes = 50;
constexpr int32_t kGlassDamagedFrom = 12000;

// Skips the Glide call when last_trans_on already says opaque. Code that sets a blend directly
// must therefore update last_trans_on too, or the next call here would wrongly do nothing.
void SetOpaqueBlend() {
    if (last_trans_on == kBlendOpaque) return;
    grAlphaBlendFunction(kGrBlendOne, kGrBlendZero, kGrBlendOne, kGrBlendZero);
    last_trans_on = kBlendOpaque;
}

// The player's paint on this level: the first row for a level the table has no row for.
CarTexSetsPair PlayerPaint() {
    int level = GameLevel;
    if (level < 0 || level >= kCarPaintLevels) {
        static LogOnce unknown_level;
        unknown_level("Car drawing: no car paint for level %d; the paint of level 0 is used", level);
        level = 0;
    }
    return GetCarTexSetsPair(level, gPlayerCarModelType);
}

// float_body_mat[car] from the record's fixed-point rotation.
void BuildBodyMatrix(int car) {
    const _CAR_DATA& c = car_data[car];
    MATRIX& b = float_body_mat[car];
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) {
            const float e = float(c.mat[r * 3 + k]) / 4096.0f;
            // Rows 0 and 2 change sign and row 1 keeps it: an identity rotation (4096 on the
            // diagonal) becomes -1, 1, -1, a half turn about the vertical axis.
            b.m[r][k] = r == 1 ? e : -e;
        }
}

// (x, -y, z) of the car's world position.
VECTOR WorldPosition(const _CAR_DATA& c) {
    return {float(c.world_pos[0]), float(-c.world_pos[1]), float(c.world_pos[2]), 0.0f};
}

// A world point (y down) into camera space; leaves inv_camera_matrix the current rotation.
VECTOR ToCamera(const VECTOR& p) {
    VECTOR v = {p.x - camera_position.x, p.y - camera_position.y, p.z - camera_position.z, 0.0f};
    // This replaces the current rotation for whoever called, so DrawCar_NEW and DrawCarWheels_NEW
    // save theirs first and put it back afterwards.
    SetRotMatrix(&inv_camera_matrix);
    MatrixRotate(&v);
    return v;
}

// A model drawn through the batcher inside a pass of its own (or the pass already open).
void DrawBatched(const MODEL* m, const MATRIX* combined, MATRIX* body, const VECTOR* position) {
    CGameDrawFuncs& draw = CGameDrawFuncs::Instance();
    // If a pass is already open, this model joins it and the pass is left for its opener to end;
    // ending it here would cut the outer pass short.
    const bool was_caching = draw.IsCaching();
    draw.CACHING_FrameBegin();
    draw.AddGeometryToCache(m, combined, body, position);
    if (!was_caching) draw.CACHING_FrameEnd();
}

// The ghost car of the training runs: additive, the clean paint of the player's car model.
void DrawGhost(const MODEL* m, const MATRIX* combined, MATRIX* body, const VECTOR* position) {
    SetOpaqueBlend();
    if (m->version <= 2) {
        DrawBatched(m, combined, body, position);
        return;
    }
    if (!Singleton<CGeometryProxy>::Instance().GetMdlDataByMODELPtr(m)) return;
    UseAdditiveBlend();
    CGameDrawFuncs::Instance().Cars_DrawGhostCarModel(m, combined, body, position, PlayerPaint().clean);
}

// Draws the player's body in layers: the painted body first, then the blended glass, then the
// additive shine. Models up to version 2 go through the batcher whole and get neither glass nor
// shine; later ones need converted geometry, and nothing is drawn without it.
void DrawPlayerBody(int car, const MODEL* m, const MATRIX* combined, MATRIX* body, const VECTOR* position) {
    SetOpaqueBlend();
    if (m->version <= 2) {
        DrawBatched(m, combined, body, position);
        return;
    }
    CModelData* data = Singleton<CGeometryProxy>::Instance().GetMdlDataByMODELPtr(m);
    if (!data) return;
    CGameDrawFuncs& draw = CGameDrawFuncs::Instance();
    const CarTexSetsPair paint = PlayerPaint();
    draw.Cars_DrawCarModel(m, combined, body, position, paint.clean, paint.damaged);
    grAlphaBlendFunction(kGrBlendSrcAlpha, kGrBlendOneMinusSrcAlpha, kGrBlendZero, kGrBlendZero);
    // The blend was set directly, so the remembered state is marked unknown; otherwise a later
    // SetOpaqueBlend could trust a stale value and leave the glass blend on.
    last_trans_on = kBlendUnknown;
    if (cameraview != kViewInCar) {
        const int32_t* damage = data->GetDamage();
        // The whole glass switches texture set at once: a damage of 11999 still uses the clean
        // set, 12000 the damaged one. Without a damage value the clean set is used.
        const int set = damage && *damage >= kGlassDamagedFrom ? paint.damaged : paint.clean;
        if (CAR_GLASS_MESH* glass = Singleton<CCarRender>::Instance().GetGlassGeometry(gPlayerCarModelType))
            draw.Cars_DrawCarGlass(glass->vertices, glass->indices, glass->normals, glass->vertex_count,
                                   glass->index_count, combined, body, position, set);
    }
    if (!gShinyTexture) return;   // no shine picture on this level: no shine layer
    UseTextureCombine();
    UseAdditiveBlend();
    draw.Cars_DrawCarShiny(&car_data[car], m, combined, body, position, gShinyTexture->tpage, paint.clean);
}

// Brake and side lights exclude each other, while the reverse light comes on top of the side
// lights. Negative torque means braking when the car rolls forward and reversing when it already
// rolls backward.
void AddPlayerLights(int car) {
    _CAR_DATA* c = &car_data[car];
    const int32_t speed = c->forward_speed, torque = c->drive_torque;
    if (speed > 0 && torque < 0)
        AddBrakeLight(car);
    else
        AddSideLights(car);
    if (speed < 0 && torque < 0) AddReverseLight(c);
    // Indicators need forward movement below 307200, and a wheel angle beyond 200 either way, so
    // small steering corrections do not flash them.
    if (speed >= 1 && speed <= 307199) {
        if (c->wheel_angle > 200)
            AddIndicatorLight(car, 0);
        else if (c->wheel_angle < -200)
            AddIndicatorLight(car, 1);
    }
}

// Picks smoke, flames and exhaust from the damage of zones 0 and 1 and the car's speed. With zone
// 0 at 4050 and a speed of 50000 a car gets the heavier smoke but no flames, since flames stop
// beyond 29999. A slot of -1 means there is no AI record to consult.
void AddSmoke(int car, int slot) {
    const _CAR_DATA& c = car_data[car];
    const int32_t speed = c.forward_speed;
    const int32_t d0 = c.zone_damage[0], d1 = c.zone_damage[1];
    const CIVILIAN_AI_DATA* ai = slot >= 0 ? &civilian_ai_data[slot] : nullptr;
    // cop_slot is one-based with 0 for none, hence the - 1. A police car past its wipe-out damage
    // smokes like a wreck even if zones 0 and 1 are barely hit.
    const bool wrecked_cop = ai && ai->cop_slot && CopDamage(ai->cop_slot - 1) > gCopCarWipedOutDamage;
    const bool fast_cheat = car == 0 && gCheatFlags[1];
    if (!gSinking) {
        if (d0 > 4000 || d1 > 4000 || wrecked_cop) {
            if (speed >= -199999 && speed <= 399999) AddSmokingEngine(car, 1, speed);
            if (speed >= -29999 && speed <= 29999) AddFlamingEngine(car);
        } else if (d0 > 3000 || d1 > 3000) {
            if (speed >= -199999 && speed <= 399999) AddSmokingEngine(car, 0, speed);
        }
        if (speed >= -59999 && speed <= 59999 && (car == 0 || (ai && ai->state != kAiParked)))
            AddExhaustSmoke(car, speed);
        else if (fast_cheat)
            AddExhaustSmoke(car, speed);
    } else if (fast_cheat) {
        AddExhaustSmoke(car, speed);
    }
    if (car == 0 && gPlayerCarModelType == 10 && gPlayerSirenOn) {
        // The light call takes a pointer to a 16-bit phase, so it gets a narrowed copy and not the
        // siren clock itself.
        int16_t phase = int16_t(gPlayerSirenClock);
        AddCopCarLight(car, &phase, 1.0f);
    }
}
}  // namespace

// Draws one car, rejecting it by the cheap tests first. Slot -1 selects the player's path and
// model 0; any other slot s must come with car s + 1, for example slot 4 with car 5. Traffic
// bodies are added straight to the batcher, so the caller must have a caching pass open for them,
// as DrawCivilianCars_NEW does.
void DrawCar_NEW(int car, int slot) {
    if (car < 0 || car >= kCarDataRecords || slot < -1 || slot >= kAiRecords || (slot >= 0 && car != slot + 1)) {
        static LogOnce bad_call;
        bad_call("DrawCar_NEW: no car %d of slot %d", car, slot);
        return;
    }
    const bool player = slot == -1;
    if (player) {
        if (cameraview == kViewBumper) return;
        // In the in-car view the car is also left out once the head turn, whose whole part sits
        // above the low 16 bits, passes 1024 to either side.
        if (cameraview == kViewInCar && std::abs(gHeadTurn >> 16) > 1024) return;
    }
    _CAR_DATA& c = car_data[car];
    const VECTOR world = WorldPosition(c);
    // The high view skips the map visibility test, leaving the frustum and distance checks to
    // reject the car.
    if (cameraview != kViewHigh && !PositionVisible(&world, CurrentPVS, camera.cell_x, camera.cell_z)) return;

    const int model = player ? 0 : civilian_ai_data[slot].model;
    if (model < 0 || model >= kCarModels) {
        static LogOnce bad_model;
        bad_model("DrawCar_NEW: car %d has no car model %d", car, model);
        return;
    }
    const MODEL* full = gCarCleanModelPtr[model];
    if (!full) {
        static LogOnce missing_model;
        missing_model("DrawCar_NEW: car model %d has no body model; car %d is not drawn", model, car);
        return;
    }
    if (!FrustrumCheck(&world, full->radius)) return;
    const bool ghost = car == kGhostCar && gDoTraining;
    // A body drawn from converted geometry must have it: without it the car is left out whole
    // (no shadow or wheels standing alone).
    if (player && !ghost && full->version > 2 && !Singleton<CGeometryProxy>::Instance().GetMdlDataByMODELPtr(full)) {
        static LogOnce no_geometry;
        no_geometry("DrawCar_NEW: car model %d has no converted geometry; car %d is not drawn", model, car);
        return;
    }

    BuildBodyMatrix(car);
    MATRIX* body = &float_body_mat[car];
    MATRIX* const caller_rotation = GetRotMatrix();
    const VECTOR position = ToCamera(world);
    // Restored before the distance test, so that the early return also leaves the caller's
    // rotation in place.
    SetRotMatrix(caller_rotation);
    if (position.z > frustrum_far_clip - 1000.0f) return;
    MATRIX combined{};
    MulMatrixB(&camera_matrix, body, &combined);
    CGameDrawFuncs& draw = CGameDrawFuncs::Instance();

    // From a depth of 10000 on, traffic is only its low-detail body: the return skips shadow,
    // wheels, lights and smoke. A model without a low version vanishes at that depth.
    if (!player && position.z >= kFarTrafficDepth) {
        const MODEL* low = gCarLowModelPtr[model];
        if (!low) return;
        if (ghost)
            DrawGhost(low, &combined, body, &position);
        else
            draw.AddGeometryToCache(low, &combined, body, &position);
        return;
    }

    const bool sinking = player && gSinking;
    if (!sinking) DrawCarShadow(car);
    if (!sinking) AddHeadLights(car);
    if (player) {
        // The player's car may be drawn outside any pass, so its wheels get one of their own
        // unless one is already open. Traffic wheels below rely on the caller's pass.
        const bool was_caching = draw.IsCaching();
        draw.CACHING_FrameBegin();
        DrawCarWheels_NEW(car, body);
        SetOpaqueBlend();
        if (!was_caching) draw.CACHING_FrameEnd();
    } else {
        DrawCarWheels_NEW(car, body);
    }
    if (car == PlayerCar && !gSinking) AddPlayerLights(car);
    AddSmoke(car, slot);

    if (ghost)
        DrawGhost(full, &combined, body, &position);
    else if (player)
        DrawPlayerBody(car, full, &combined, body, &position);
    else
        draw.AddGeometryToCache(full, &combined, body, &position);
}

// Collects the visible slots first, then walks the palettes over that list, so each palette is
// loaded at most once per call however the cars are mixed. A car whose palette is outside 0 to 49
// is not drawn.
void DrawCivilianCars_NEW() {
    if (gDoTraining && gTrainingMode == 2) return;
    // Mission recording and replay go through all the AI records; normal play stops at the traffic
    // slots.
    const int slots = (gMissionRecording || gMissionReplaying) ? kAiRecords : kTrafficSlots;
    int visible[kAiRecords];
    int count = 0;
    for (int s = 0; s < slots; ++s) {
        const CIVILIAN_AI_DATA& ai = civilian_ai_data[s];
        if (ai.state == kAiEmpty) continue;
        const _CAR_DATA& c = car_data[s + 1];
        const VECTOR p = {float(c.world_pos[0]), float(c.world_pos[1]), float(c.world_pos[2]), 0.0f};
        if (PositionVisible(&p, CurrentPVS, camera.cell_x, camera.cell_z)) visible[count++] = s;
    }
    if (!count) return;
    SetOpaqueBlend();
    EnableFaceCulling();
    CGameDrawFuncs& draw = CGameDrawFuncs::Instance();
    draw.CACHING_FrameBegin();
    for (int palette = 0; palette < kPalettes; ++palette) {
        bool swapped = false;
        for (int i = 0; i < count; ++i) {
            const int s = visible[i];
            if (civilian_ai_data[s].palette != palette) continue;
            if (!swapped) {
                // Palette 7 is replaced by 17 on level 2 only. Swapping waits for the first car
                // that uses the palette, so unused ones cost nothing.
                SwapPalette(palette == 7 && GameLevel == 2 ? 17 : palette);
                swapped = true;
            }
            DrawCar_NEW(s + 1, s);
            DrawCarExtras(&car_data[s + 1], &civilian_ai_data[s]);
        }
    }
    draw.CACHING_FrameEnd();
    DisableFaceCulling();
}

// Advances the spin angles, then places the four wheels around the body. The angles move on per
// call and not by elapsed time, except while the game is paused.
void DrawCarWheels_NEW(int car, MATRIX* body) {
    if (car < 0 || car >= kCarDataRecords || !body) return;
    const _CAR_DATA& c = car_data[car];
    if (!GamePaused) {
        const int32_t spin = c.forward_speed >> 8;
        // Wheel 0 decides locking for both front wheels and wheel 3 for both back ones. A speed of
        // 25600 adds 100 per call; the mask also wraps backward turning, so 10 - 20 gives 4086. A
        // burnout spins the back wheels at a fixed -700 whatever the speed.
        if (!c.wheel[0].locked) FrontWheelRotation[car] = (FrontWheelRotation[car] + spin) & 4095;
        if (!c.wheel[3].locked) BackWheelRotation[car] = (BackWheelRotation[car] + (c.burnout ? -700 : spin)) & 4095;
    }
    MATRIX front = *body, back = *body;
    // Steering is applied before the spin, and the order matters because rotations do not commute.
    // The mask turns a negative angle into its positive equal: -200 becomes 3896.
    RotMatrixY(&front, c.wheel_angle & 4095);
    RotMatrixX(&front, FrontWheelRotation[car]);
    RotMatrixX(&back, BackWheelRotation[car]);

    const CAR_MODEL_DATA& model = CarModel(c);
    const VECTOR world = WorldPosition(c);
    MATRIX* const caller_rotation = GetRotMatrix();
    for (int w = 0; w < 4; ++w) {
        const int16_t* p = model.wheel_points[w];
        // Wheels 0 and 1 are shifted by 25 and wheels 2 and 3 by -25 across the car. Since y runs
        // downward here, a suspension compression of 30 lifts the wheel 30 units towards the body.
        VECTOR v = {float((w < 2 ? 25 : -25) - p[0]), float(-p[1] - 50 - c.wheel[w].susp), float(-p[2]), 0.0f};
        // Set again for every wheel, because ToCamera at the end of the previous round left the
        // inverse camera rotation current.
        SetRotMatrix(body);
        MatrixRotateB(&v);
        v.x += world.x;
        v.y += world.y;
        v.z += world.z;
        const VECTOR at = ToCamera(v);
        CGameDrawFuncs::Instance().DrawObjectOS(gCleanWheelModelPtr, (w == 0 || w == 2) ? &front : &back, &at);
    }
    SetRotMatrix(caller_rotation);
}

void DrawCar(int car, int slot) { DrawCar_NEW(car, slot); }
// The wheels need no model of their own: the car record names its model data.
void DrawCarWheels(int car, MATRIX* body, int, int) { DrawCarWheels_NEW(car, body); }
void DrawCivilianCars() { DrawCivilianCars_NEW(); }

// ---- The glass store

CCarRender::~CCarRender() { Reset(); }

// Frees the meshes with their three arrays and empties the table, so pointers handed out by
// GetGlassGeometry are dead afterwards. Calling it again is harmless, as count is then 0.
void CCarRender::Reset() {
    for (int i = 0; i < count; ++i)
        if (filled[i] && values[i]) {
            delete[] values[i]->vertices;
            delete[] values[i]->indices;
            delete[] values[i]->normals;
            delete values[i];
        }
    std::fill(std::begin(keys), std::end(keys), 0);
    std::fill(std::begin(values), std::end(values), nullptr);
    std::fill(std::begin(filled), std::end(filled), false);
    count = 0;
}

// The first pass looks for a stored mesh and loads it on a miss; the second finds what was just
// loaded. Null means the load failed. The store keeps ownership, so callers must not free the
// result.
CAR_GLASS_MESH* CCarRender::GetGlassGeometry(int model) {
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < count; ++i)
            if (filled[i] && keys[i] == model && values[i]) return values[i];
        if (pass == 0 && !LoadCarGlassModel(model)) return nullptr;
    }
    return nullptr;
}

bool CCarRender::LoadCarGlassModel(int model) {
    if (model < 0 || model > 98) return false;   // the file names number 01 to 99
    char path[64];
    // Models count from 0 and files from 1: model 10 reads car_11_glass.zrm.
    std::snprintf(path, sizeof path, "data/mdls/car_%02d_glass.zrm", model + 1);
    ZRM_MESH mesh;
    if (!ReadZRMMeshFile(path, &mesh)) {
        // Looked for again every frame: named once per model.
        static LogOnce missing[99];
        missing[model]("CCarRender: no glass for car model %d: %s cannot be read", model, path);
        return false;
    }
    // Takes the first free entry below count, and only when there is none extends count, up to
    // kSlots.
    int at = -1;
    for (int i = 0; i < count && at < 0; ++i)
        if (!filled[i]) at = i;
    if (at < 0) {
        if (count >= kSlots) {
            LogTextF("CCarRender: no slot left for the glass of car model %d", model);
            return false;
        }
        at = count++;
    }
    CAR_GLASS_MESH* g = new (std::nothrow) CAR_GLASS_MESH{};
    if (!g) return false;
    g->vertex_count = int(mesh.vertices.size());
    g->index_count = int(mesh.indices.size());
    g->vertices = new _OGLSMPVERTEX[mesh.vertices.size()];
    g->indices = new uint16_t[mesh.indices.size()];
    g->normals = new float[mesh.normals.size()];
    std::copy(mesh.vertices.begin(), mesh.vertices.end(), g->vertices);
    std::copy(mesh.indices.begin(), mesh.indices.end(), g->indices);
    std::copy(mesh.normals.begin(), mesh.normals.end(), g->normals);
    keys[at] = model;
    values[at] = g;
    filled[at] = true;
    return true;
}

// Draws the glass with whatever matrices, texture, blend and enabled arrays are current, as it
// sets only the array pointers. Position, colour and texture coordinates are interleaved in one
// vertex record, so all three share the same stride.
void CCarRender::DrawGlassForCar(int model) {
    CAR_GLASS_MESH* g = GetGlassGeometry(model);
    if (!g || g->index_count <= 0) return;
    glVertexPointer(3, GL_FLOAT, GLsizei(kOglVertexBytes), &g->vertices->x);
    glColorPointer(4, GL_UNSIGNED_BYTE, GLsizei(kOglVertexBytes), &g->vertices->r);
    glTexCoordPointer(2, GL_FLOAT, GLsizei(kOglVertexBytes), &g->vertices->u);
    // The indices are passed as a pointer into memory, which OpenGL reads as such only while no
    // element array buffer is bound.
    glDrawElements(GL_TRIANGLES, GLsizei(g->index_count), GL_UNSIGNED_SHORT, g->indices);
    CHECK_GL();
}
