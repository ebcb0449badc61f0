// Triangles per second through the scenery geometry path: level models converted by the geometry
// proxy, transformed and lit in software (sun, ambient and two lamps) straight into the batcher's
// buckets, and drawn at the end of each pass into the headless 320 x 480 surface. Prints the
// figures for the CPU part alone (buckets emptied without drawing) and for whole frames (drawn,
// glFinish), as medians and spreads over repeated runs. Usage: bench_batcher [FRAMES [RUNS]] (frames
// per run)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/app.h"
#include "Core/runtime/fpu.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/shared/daylight.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/model.h"
#include "Engine/3dfx/object.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Engine/batcher/GeometryProxy.h"
#include "Engine/batcher/vertex_transform.h"
#include "Game/world/weather.h"
#include "common/bench_args.h"
#include "common/bench_stats.h"
#include "fixtures/fixture_files.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/model_writer.h"
#include "fixtures/pvr_writer.h"
#include "fixtures/texture_set_writer.h"
#include "platform/display/display.h"
#include "support/model_block.h"

namespace {

// Writes flat-coloured textures and eight generated grid models, builds a scene of turned
// instances from them, and times one frame function in two modes. Setup follows what each step
// needs: files are written before they are loaded, the window opens before the textures load, and
// the models are relocated before the proxy converts them. A frame takes each instance's converted
// batches, asks the batcher for room in the bucket of the batch's texture set, and transforms the
// vertices into it. It ends by drawing the buckets or by dropping them, which separates processor
// work from drawing.
constexpr int kTextureSets = 4;
constexpr int kGrid = 8;            // quads per side of one model: 128 triangles
constexpr int kInstances = 40;      // models drawn per frame: 5120 triangles
constexpr float kModelSize = 400.0f;

// Makes one flat 64 x 64 texture with a single level per set, then the info.txt that lists them.
// Set number and file name both come from t, so the values 0 to 3 that GridModel stores each have
// a texture. Stops with false at the first file that cannot be written.
bool WriteTextures(const std::string& root) {
    std::vector<TextureListLine> lines;
    for (int t = 0; t < kTextureSets; ++t) {
        // Set 3 gives (210, 80, 180). With a fifth set red would be 60 + 200 = 260, which wraps to
        // 4 in a byte.
        const PvrRgba colour = {uint8_t(60 + 50 * t), uint8_t(200 - 40 * t), uint8_t(90 + 30 * t), 255};
        std::vector<uint8_t> pixels;
        for (int i = 0; i < 64 * 64; ++i) {
            const std::vector<uint8_t> texel = PvrPackTexel(kPvrType8888, colour);
            pixels.insert(pixels.end(), texel.begin(), texel.end());
        }
        PvrWriter pvr(kPvrType8888, 64, 64);
        pvr.AddLevel(std::move(pixels));
        const std::string name = "tex_00" + std::to_string(t) + ".pvr";
        if (!WriteFixtureFile(root, "levels/bench/" + name, pvr.Build())) return false;
        lines.push_back({t, "\\bench\\" + name});
    }
    return WriteFixtureText(root, "levels/bench/info.txt", TextureListText(kTextureSets, lines));
}

// A bumpy square of kGrid x kGrid textured, shaded quads; each row of quads uses one texture set.
std::vector<uint8_t> GridModel(int seed) {
    // Vertices go in row by row, kGrid + 1 to a row (81 in all). The quads find them by that order
    // alone, so z must stay the outer loop.
    StoredModelWriter w;
    for (int z = 0; z <= kGrid; ++z)
        for (int x = 0; x <= kGrid; ++x) {
            // Heights run from -30 to 30 in steps of 6: x = 1, z = 1, seed 0 gives 20 % 11 = 9,
            // less 5 is 4, times 6 is 24. The seed shifts the pattern so that the models differ; a
            // negative sum would give a negative remainder and leave this range.
            const float h = float(((x * 7 + z * 13 + seed) % 11) - 5) * 6.0f;
            w.Vertex(float(x) * kModelSize / kGrid - kModelSize / 2, h, float(z) * kModelSize / kGrid - kModelSize / 2);
        }
    for (int z = 0; z < kGrid; ++z)
        for (int x = 0; x < kGrid; ++x) {
            StoredPolygon p;
            p.type = 7;   // shaded textured quad
            // Eight rows over four sets put two rows, 16 quads, on each set, so every model brings
            // batches for all four; the seed only shifts which rows they are.
            p.texture_set = uint8_t((z + seed) % kTextureSets);
            const int i = z * (kGrid + 1) + x;
            // Corners run round the quad's edge: x = 7, z = 0 gives 7, 8, 17, 16. The texture
            // coordinates below rely on that order: (0, 0), (255, 0), (255, 255), (0, 255).
            const int corners[4] = {i, i + 1, i + kGrid + 2, i + kGrid + 1};
            for (int k = 0; k < 4; ++k) {
                p.vertices[k] = uint16_t(corners[k]);
                p.uv[k][0] = (k == 1 || k == 2) ? 255 : 0;
                p.uv[k][1] = k >= 2 ? 255 : 0;
                p.rgb[k][0] = uint8_t(150 + 20 * k);
                p.rgb[k][1] = uint8_t(180 - 10 * k);
                p.rgb[k][2] = uint8_t(120 + 30 * (x % 3));
            }
            w.Polygon(p);
        }
    return w.Build();
}


}  // namespace

int main(int argc, char** argv) {
    long frames_given = 100, runs_given = 9;
    if (const int status = ParseBenchArgs(
            argc, argv, "bench_batcher",
            "Converts level models through the geometry proxy, transforms and lights them in\n"
            "software straight into the batcher's buckets and draws them into the headless surface;\n"
            "prints the scene's triangles per frame, the milliseconds per frame and million\n"
            "triangles per second of the processor part alone and of whole drawn frames (medians\n"
            "and spreads over the runs), and the share of the surface the last frame covers.\n",
            {{"FRAMES", "frames per run", &frames_given, 1, 100000}, {"RUNS", "runs", &runs_given, 1, 1000}});
        status >= 0)
        return status;
    SetLogConsole(LogConsole::kOff);
    const int frames = int(frames_given), runs = int(runs_given);

    std::string root = (std::filesystem::temp_directory_path() / "bench-batcher-XXXXXX").string();
    // mkdtemp fills in the X's in place and needs them at the very end, so the slash is added
    // afterwards.
    if (!mkdtemp(root.data())) return 1;
    root += "/";
    SetFSRootPath(root.c_str());
    // The order of these tests matters: the sine table has to be written before it can be loaded.
    if (!WriteTextures(root) || !WriteSampleSineTable(root) || !LoadSineTable()) return 1;

    display_width = 480;
    display_height = 320;
    Display_ForceHeadless(true);
    grSetDevice(0, 0, 0);
    if (grSstWinOpen(0, 2, 0, 0, 0, 2, 1) != 1) {
        std::fprintf(stderr, "bench_batcher: no headless GL surface\n");
        return 1;
    }
    grClipWindow(0, 0, 480, 320);
    if (CTexturesLoader_LoadTextures("Levels\\Bench_01.lev") != 1) return 1;

    ModelBlock block(8 << 20);
    constexpr int kDistinctModels = 8;
    for (int i = 0; i < kDistinctModels; ++i)
        if (block.Add(GridModel(i)) < 0) return 1;
    // Relocation comes once, after the last Add and before the proxy reads any model.
    if (!block.RelocateAll()) return 1;
    CGeometryProxy& proxy = CGeometryProxy::Instance();
    for (MODEL* m : block.models())
        if (!proxy.ConvertModelDataAndLoadToVBO(m)) return 1;

    // Instances spread ahead of the camera, each turned differently.
    struct Instance {
        // Points into the model block, which has to outlive the scene.
        const MODEL* model;
        MATRIX rotation;
        VECTOR position;   // camera space
    };
    std::vector<Instance> scene;
    for (int i = 0; i < kInstances; ++i) {
        Instance inst{};
        // i % 8 picks both the model and the column below, so the five instances of a column share
        // a shape and differ in their angles.
        inst.model = block[i % kDistinctModels];
        const SHORT_VECTOR angles = {int16_t(200 + 37 * i), int16_t(97 * i), 0};
        CalcMatrixXYZ(&inst.rotation, &angles);
        // Columns are 500 apart, rows 300, with five depths. Instance 13 is in column 5 (x = 500)
        // and row 1 (y = -300), and 13 % 5 = 3 gives z = 2950.
        inst.position = {float((i % 8) - 4) * 500.0f, float((i / 8) - 2) * 300.0f, 2500.0f + 150.0f * float(i % 5),
                         0.0f};
        scene.push_back(inst);
    }
    // Counted from the converted index lists, three indexes to a triangle, so the rates rest on
    // the proxy's output and not on the constants above.
    int triangles_per_frame = 0;
    for (const Instance& inst : scene) {
        const CModelData* data = proxy.GetMdlDataByMODELPtr(inst.model);
        for (int b = 0; b < data->GetNumDatas(); ++b) triangles_per_frame += data->GetNumIndexes(b) / 3;
    }

    FPUInit();
    SetLightVector(0.3f, 0.8f, -0.5f);
    ambient_light_level = 0.4f;
    num_lamps = 2;
    // The last two numbers follow from the fourth: 900 squared is 810000, then its reciprocal; 700
    // gives 490000 in the next lamp. They have to be changed together.
    lamps[0] = {-800.0f, 0.0f, 2600.0f, 900, 255.0f, 200.0f, 120.0f, 810000.0f, 1.0f / 810000.0f};
    lamps[1] = {900.0f, 200.0f, 2900.0f, 700, 120.0f, 160.0f, 255.0f, 490000.0f, 1.0f / 490000.0f};
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);

    CGameDrawFuncs& batcher = CGameDrawFuncs::Instance();
    auto frame = [&](bool draw) {
        batcher.CACHING_FrameBegin();
        for (const Instance& inst : scene) {
            CModelData* data = proxy.GetMdlDataByMODELPtr(inst.model);
            // Called for each instance ahead of its batches, so that their lighting works with the
            // lamps for this position.
            CalcVisibleLamps(&inst.position, inst.model);
            // One rotation serves both matrix arguments, as the scene is already in camera space.
            // The second is a copy, so a write through it could not alter the scene for later
            // frames.
            MATRIX rotation = inst.rotation;
            for (int b = 0; b < data->GetNumDatas(); ++b) {
                const int bucket = CGameDrawFuncs::GetBucket(data->GetTextureSet(b));
                // Hands over the batch's indexes and gets back the place for its vertices, still
                // to be filled: the transform below must write the same number of vertices as is
                // asked for here.
                _OGLSMPVERTEX* place = batcher.AddCheckedBlockToCache(bucket, data->GetNumVertexes(b),
                                                                      data->GetIndexesPtr(b), data->GetNumIndexes(b));
                if (!place) continue;
                TransformVertArrayAndLit(data->GetVertexesPtr(b), place, data->GetNormalsPtr(b), &inst.rotation,
                                         &rotation, &inst.position, data->GetNumVertexes(b));
            }
        }
        if (draw) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            batcher.CACHING_FrameEnd();
            // Waits for GL to finish, so the drawing falls inside the timed span and does not run
            // over into the next one.
            glFinish();
        } else {
            batcher.Reset();
        }
    };

    frame(true);   // warm-up
    std::vector<double> cpu_ms, whole_ms, cpu_rate, whole_rate;
    // Each run times both kinds one after the other, so a slow spell of the machine is likelier to
    // touch both figures. Drawn frames come last, and the surface read afterwards holds one of
    // them.
    for (int r = 0; r < runs; ++r) {
        auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < frames; ++f) frame(false);
        const double cpu = SecondsSince(start);
        start = std::chrono::steady_clock::now();
        for (int f = 0; f < frames; ++f) frame(true);
        const double whole = SecondsSince(start);
        cpu_ms.push_back(1000.0 * cpu / frames);
        whole_ms.push_back(1000.0 * whole / frames);
        // 5120 triangles over 100 frames in 0.05 s are 512000 / 0.05 / 1.0e6 = 10.24 million per
        // second, at 0.5 ms per frame.
        cpu_rate.push_back(double(triangles_per_frame) * frames / cpu / 1.0e6);
        whole_rate.push_back(double(triangles_per_frame) * frames / whole / 1.0e6);
    }
    FPURestore();

    // Share of the surface the scene covers, to show that the frames did draw.
    std::vector<uint8_t> surface(size_t(kSurfaceWidth) * kSurfaceHeight * 4);
    // A pixel counts when its red, green or blue is not zero; alpha is ignored. If the surface
    // cannot be read the count stays 0 and 0.0% is printed.
    int covered = 0;
    if (Display_ReadSurfaceRGBA(surface.data()))
        for (size_t i = 0; i < surface.size(); i += 4) covered += (surface[i] | surface[i + 1] | surface[i + 2]) != 0;

    std::printf("scene: %d models, %d triangles per frame; %d runs of %d frames (median, smallest .. largest)\n",
                kInstances, triangles_per_frame, runs, frames);
    // Rates are summarised from each run's own rate, not derived from the median time. With an
    // even number of runs the two can differ: 1 ms and 2 ms have the median 1.5 ms, while their
    // rates for 5120 triangles, 5.12 and 2.56, have the median 3.84 and not 3.41.
    std::printf("transform, lighting and batching: %s ms/frame, %s million triangles/s\n",
                Describe(Summarise(cpu_ms), "%.3f").c_str(), Describe(Summarise(cpu_rate), "%.2f").c_str());
    std::printf("whole frames into the surface:    %s ms/frame, %s million triangles/s\n",
                Describe(Summarise(whole_ms), "%.3f").c_str(), Describe(Summarise(whole_rate), "%.2f").c_str());
    std::printf("surface covered by the last frame: %.1f%%\n", 100.0 * covered / (kSurfaceWidth * kSurfaceHeight));

    // Textures are released while the window that they were loaded under is still open.
    CTexturesLoader_FreeTextures();
    grSstWinClose();
    Display_Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return 0;
}
