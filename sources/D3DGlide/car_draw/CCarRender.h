// The car renderer: draws every car of the frame (the player's car with its damage blend, glass
// and shine; traffic, police and a mission's chase car batched by palette; the training runs'
// ghost car), each with its wheels, drop shadow and the light and smoke effects it adds for the
// frame, and keeps the glass meshes of the car models. The frame drawing reaches it through
// DrawCar and DrawCivilianCars (below). Writes float_body_mat for each car it
// draws, which the car effects read afterwards. Game thread only, inside the frame drawing.
#pragma once
#include <cstdint>

#include "Core/Singleton.h"
#include "Core/runtime/math_types.h"
#include "Core/shared/car_data.h"
#include "D3DGlide/ogl_vertex.h"

// Per car record: its rotation as the renderer uses it (the record's fixed-point mat / 4096 with
// rows 0 and 2 negated, row 1 kept). Rewritten each time a car is drawn, read by its wheels and by
// the effects the car draw adds.
extern MATRIX float_body_mat[kCarDataRecords];

// Draws car record `car`: `slot` -1 for the player's car (car is PlayerCar), else the traffic
// slot driving it (car = slot + 1). A car with no model, out of view or of a bad record or slot
// number draws nothing.
void DrawCar_NEW(int car, int slot);
// Draws every visible traffic car (slots 0 to 63, 64 too while a mission is recorded or
// replayed) in one batching pass, grouped by palette so that each palette is selected once.
void DrawCivilianCars_NEW();
// The frame drawing's names for the two above.
void DrawCar(int car, int slot);
void DrawCivilianCars();
// Advances the spin of the four wheels of car record `car` (not while the game is paused) and
// draws them into the open batching pass with the body rotation `body` (its float_body_mat).
void DrawCarWheels_NEW(int car, MATRIX* body);
// The same under the car drawing's own name: `spare` and `model` are not used. Nothing in the
// game calls it.
void DrawCarWheels(int car, MATRIX* body, int spare, int model);

// The spin angles of the wheels (0 to 4095) of each car record, kept from program start (a
// reused record keeps the old angles).
extern int FrontWheelRotation[kCarDataRecords];
extern int BackWheelRotation[kCarDataRecords];

// A glass mesh: arrays owned by the record (counts checked when read: every index below
// vertex_count).
struct CAR_GLASS_MESH {
    _OGLSMPVERTEX* vertices;
    uint16_t* indices;
    float* normals;             // three per vertex
    int vertex_count;
    int index_count;
};

// The glass meshes of the car models, read on first use from "data/mdls/car_%02d_glass.zrm"
// (model n in file n + 1) and kept to program exit.
class CCarRender : public Singleton<CCarRender> {
public:
    static constexpr int kSlots = 64;
    CCarRender() = default;
    virtual ~CCarRender();
    CCarRender(const CCarRender&) = delete;
    CCarRender& operator=(const CCarRender&) = delete;

    // The glass of car model `model`, read on first use; null when the model has no glass file or
    // the file is damaged (logged; looked for again next time).
    CAR_GLASS_MESH* GetGlassGeometry(int model);
    // Reads and stores the glass of `model`; false (nothing stored) when the file is missing or
    // damaged, or every slot is taken (logged).
    bool LoadCarGlassModel(int model);
    // Draws the glass of `model` as stored, untransformed. Nothing in the game calls it.
    void DrawGlassForCar(int model);
    // Lets every stored glass go, back to none read: the next use reads the files again.
    void Reset();

private:
    int keys[kSlots] = {};
    CAR_GLASS_MESH* values[kSlots] = {};
    bool filled[kSlots] = {};
    int count = 0;
};
