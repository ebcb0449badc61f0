// Frames per second drawing the sample city: the generated sample data in a temporary data root,
// a game of the first city brought up by the game's own initialisation, then whole frames
// (Game_Draw) from a fixed set of camera positions on the streets, 480 x 320 on the headless
// surface. Prints the frame rate per position and overall, and the share of the frame time spent in
// the vertex transform and lighting, in GL (clears, draw calls and the frame's end, which waits for
// the rasteriser), and in everything else: the world renderer's cell walk, culling and batching and
// the frame's other steps.
// Usage: bench_world_frame [frames per position]
#include <GLES/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "D3DGlide/car_draw/vertex_transform.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Game/replay/camera.h"
#include "Game/replay/camera_position.h"
#include "Game/replay/camera_projection.h"
#include "Game/shell/app.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_flags.h"
#include "Game/shell/game_init.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/maths.h"
#include "Game/world/world_draw.h"
#include "fixtures/bar_writer.h"
#include "fixtures/city_writer.h"
#include "fixtures/font_writer.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/mesh_writer.h"
#include "platform/display/display.h"

// ---- Timers around the transform functions and the GL draws (linked with --wrap).
namespace {
using Clock = std::chrono::steady_clock;
double TransformSeconds = 0, GlSeconds = 0;

struct Timed {
    double& total;
    Clock::time_point start = Clock::now();
    explicit Timed(double& t) : total(t) {}
    ~Timed() { total += std::chrono::duration<double>(Clock::now() - start).count(); }
};
}  // namespace

extern "C" {
// TransformVertArrayNonLit, TransformVertArrayAndLit and TransformVertArrayAndLit_AtlasUV.
void __real__Z24TransformVertArrayNonLitPK13_OGLSMPVERTEXPS_PK6MATRIXPK6VECTORi(const _OGLSMPVERTEX*, _OGLSMPVERTEX*,
                                                                                const MATRIX*, const VECTOR*, int);
void __wrap__Z24TransformVertArrayNonLitPK13_OGLSMPVERTEXPS_PK6MATRIXPK6VECTORi(const _OGLSMPVERTEX* in,
                                                                                _OGLSMPVERTEX* out, const MATRIX* m,
                                                                                const VECTOR* v, int count) {
    Timed t(TransformSeconds);
    __real__Z24TransformVertArrayNonLitPK13_OGLSMPVERTEXPS_PK6MATRIXPK6VECTORi(in, out, m, v, count);
}
void __real__Z24TransformVertArrayAndLitPK13_OGLSMPVERTEXPS_PKfPK6MATRIXPS5_PK6VECTORi(
    const _OGLSMPVERTEX*, _OGLSMPVERTEX*, const float*, const MATRIX*, MATRIX*, const VECTOR*, int);
void __wrap__Z24TransformVertArrayAndLitPK13_OGLSMPVERTEXPS_PKfPK6MATRIXPS5_PK6VECTORi(
    const _OGLSMPVERTEX* in, _OGLSMPVERTEX* out, const float* n, const MATRIX* m, MATRIX* r, const VECTOR* v,
    int count) {
    Timed t(TransformSeconds);
    __real__Z24TransformVertArrayAndLitPK13_OGLSMPVERTEXPS_PKfPK6MATRIXPS5_PK6VECTORi(in, out, n, m, r, v, count);
}
void __real__Z32TransformVertArrayAndLit_AtlasUVPK13_OGLSMPVERTEXPS_PKfPK6MATRIXPS5_PK6VECTORPK4vec3i(
    const _OGLSMPVERTEX*, _OGLSMPVERTEX*, const float*, const MATRIX*, MATRIX*, const VECTOR*, const vec3*, int);
void __wrap__Z32TransformVertArrayAndLit_AtlasUVPK13_OGLSMPVERTEXPS_PKfPK6MATRIXPS5_PK6VECTORPK4vec3i(
    const _OGLSMPVERTEX* in, _OGLSMPVERTEX* out, const float* n, const MATRIX* m, MATRIX* r, const VECTOR* v,
    const vec3* offset, int count) {
    Timed t(TransformSeconds);
    __real__Z32TransformVertArrayAndLit_AtlasUVPK13_OGLSMPVERTEXPS_PKfPK6MATRIXPS5_PK6VECTORPK4vec3i(in, out, n, m, r,
                                                                                                v, offset, count);
}
// The GL clears and draws and the frame's end (buffer swap: the surfaceless display finishes the frame there).
void __real_glDrawElements(GLenum, GLsizei, GLenum, const void*);
void __wrap_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    Timed t(GlSeconds);
    __real_glDrawElements(mode, count, type, indices);
}
void __real_glClear(GLbitfield);
void __wrap_glClear(GLbitfield mask) {
    Timed t(GlSeconds);
    __real_glClear(mask);
}
void __real_glDrawArrays(GLenum, GLint, GLsizei);
void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    Timed t(GlSeconds);
    __real_glDrawArrays(mode, first, count);
}
void __real__Z19Display_SwapBuffersv();
void __wrap__Z19Display_SwapBuffersv() {
    Timed t(GlSeconds);
    __real__Z19Display_SwapBuffersv();
}
}

namespace {

struct Spot {
    const char* name;
    float dx, dz;   // from the middle junction, in road units
    int heading;    // 4096 per turn; 0 looks along +z
    int pitch;
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;

    std::string root = (std::filesystem::temp_directory_path() / "bench-world-frame-XXXXXX").string();
    if (!mkdtemp(root.data())) return 1;
    root += "/";
    SetFSRootPath(root.c_str());
    if (!WriteSampleSineTable(root) || !WriteSampleTexts(root) || !WriteSampleFonts(root) ||
        !WriteSampleModels(root) || !WriteSampleCity(root)) {
        std::fprintf(stderr, "bench_world_frame: cannot write the sample data\n");
        return 1;
    }
    const std::optional<CityPlan> plan = PlanCity(CityLayout{});
    if (!plan) return 1;
    float jx = 0, jz = 0, best = 1e30f;
    for (const JunctionPositionRecord& j : plan->junction_positions) {
        const float x = float(j.x), z = -float(j.z_negated);
        if (x * x + z * z < best) {
            best = x * x + z * z;
            jx = x;
            jz = z;
        }
    }

    display_width = 480;
    display_height = 320;
    Display_ForceHeadless(true);
    grSetDevice(0, 0, 0);
    if (!InitDrawingSystem(0, 1, 0)) {
        std::fprintf(stderr, "bench_world_frame: no headless GL surface\n");
        return 1;
    }
    GameLevel = 0;
    GameMode = 0;
    exit_flag = 0;
    gDoMotelRoom = 0;
    if (GameInit() != 1) {
        std::fprintf(stderr, "bench_world_frame: the sample city did not load\n");
        return 1;
    }

    // Along the north-south roads (headings 0 and 2048 look along +z and -z), at junctions and
    // between them, in the middle of the city and at its edge, and one looking up at the skyline.
    const Spot spots[] = {
        {"middle junction, north", 0, 0, 0, 0},     {"middle junction, south", 0, 0, 2048, 0},
        {"mid-block, north", 0, -4, 0, 0},          {"mid-block, south", 0, 4, 2048, 0},
        {"edge junction, north", -16, -16, 0, 0},   {"middle junction, up", 0, 0, 0, 3900},
    };
    double total_seconds = 0, total_transform = 0, total_gl = 0;
    int total_frames = 0;
    std::printf("sample city, 480 x 320 headless, %d frames per position\n", frames);
    for (const Spot& s : spots) {
        camera_position = {jx + s.dx * 1500.0f, -1500.0f, jz + s.dz * 1500.0f, 0.0f};
        camera_angle = {int16_t(s.pitch), int16_t(s.heading), 0, 0};
        BuildWorldMatrix();
        DIST = 384.0f;
        SetupFrustrum();
        DrawMap(0);
        Game_Draw();   // warm-up
        TransformSeconds = GlSeconds = 0;
        const auto t0 = Clock::now();
        for (int f = 0; f < frames; ++f) Game_Draw();
        const double seconds = Seconds(Clock::now() - t0);
        std::printf("%-36s %7.1f frames/s  transform and lighting %4.1f%%  GL %4.1f%%  walk, batching, rest %4.1f%%\n",
                    s.name, frames / seconds, 100.0 * TransformSeconds / seconds, 100.0 * GlSeconds / seconds,
                    100.0 * (seconds - TransformSeconds - GlSeconds) / seconds);
        total_seconds += seconds;
        total_transform += TransformSeconds;
        total_gl += GlSeconds;
        total_frames += frames;
    }
    std::printf("%-36s %7.1f frames/s  transform and lighting %4.1f%%  GL %4.1f%%  walk, batching, rest %4.1f%%\n",
                "all positions", total_frames / total_seconds, 100.0 * total_transform / total_seconds,
                100.0 * total_gl / total_seconds,
                100.0 * (total_seconds - total_transform - total_gl) / total_seconds);

    GameExit();
    ShutdownDrawingSystem();
    Display_Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return 0;
}
