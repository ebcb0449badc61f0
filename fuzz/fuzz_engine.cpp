// Rows of the engine's loaders: stored models, mesh files, PVR and PNG images, and the texture-set
// lists. Models, meshes and PVR images are read from memory through their byte entry points; PNG
// images and the lists only through the file layer, from the RAM data root.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/memory.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/model.h"
#include "Engine/batcher/GeometryProxy.h"
#include "Engine/batcher/zrm_mesh.h"
#include "Engine/images_support/image_loaders.h"
#include "Engine/images_support/pvr_format.h"
#include "Engine/images_support/pvrtc_decoder.h"
#include "Game/world/level_models.h"
#include "fixtures/city_writer.h"
#include "fixtures/mesh_writer.h"
#include "fixtures/model_writer.h"
#include "fixtures/png_writer.h"
#include "fixtures/pvr_writer.h"
#include "fixtures/pvrtc_writer.h"
#include "fixtures/texture_set_writer.h"
#include "fuzz/fuzz_local.h"

namespace {

// Seeds count as accepted unless told otherwise, so one the loader must refuse passes false as its
// last argument.
FuzzSeed Seed(std::string name, std::vector<uint8_t> bytes, bool accepted = true) {
    return {std::move(name), std::move(bytes), accepted};
}

// The text goes in without a closing zero byte, so a list reader meets the end of the file right
// after the last character.
FuzzSeed TextSeed(std::string name, const std::string& text, bool accepted = true) {
    return {std::move(name), std::vector<uint8_t>(text.begin(), text.end()), accepted};
}

void PrepareRoot() { PrepareFuzzDataRoot(); }

// A whole-input touch, so that the sanitizers see every byte a consumer would read.
uint32_t Touch(const uint8_t* bytes, size_t n) {
    // The sum is unsigned and may wrap; only the reads matter. Callers put the result in a
    // volatile, since otherwise the compiler could drop the whole loop.
    uint32_t sum = 0;
    for (size_t i = 0; i < n; ++i) sum += bytes[i];
    return sum;
}

// ---- Stored models: converted, relocated and summed as the model lump does, then converted into
// the geometry proxy's blocks and given a fake header, as the end of the level load does.

struct AlignedFree {
    // Memory from the aligned operator new[] must go back through the aligned operator delete[];
    // the default deleter of unique_ptr would call the wrong one.
    void operator()(uint8_t* p) const { ::operator delete[](p, std::align_val_t(kModelAlignment)); }
};
using ModelBlock = std::unique_ptr<uint8_t[], AlignedFree>;

ModelBlock NewModelBlock(size_t bytes) {
    return ModelBlock(static_cast<uint8_t*>(::operator new[](bytes, std::align_val_t(kModelAlignment))));
}

// True means that both conversions and the relocation succeeded. The steps after those run for the
// sanitizers' sake and cannot turn the answer to false.
bool RunModel(std::span<const uint8_t> input) {
    BeginFuzzInput();
    // The level loader's largest stored model, converted into its staging room.
    if (input.size() > kEventModelStagingBytes) return false;
    // Made for the first input that gets this far and kept for later ones, so it still holds bytes
    // of an earlier model. Only the reported size is taken from it; everything below works on the
    // exact block.
    static const ModelBlock room = NewModelBlock(3 * kEventModelStagingBytes);
    const int size = ConvertModelToInternalFormat(input, room.get(), 3 * kEventModelStagingBytes);
    if (size <= 0) return false;
    // Again into a block of exactly the size it reported, so that writing past it is caught.
    ModelBlock block = NewModelBlock(size_t(size));
    // The same input must convert to the same size when given just that much room. A mismatch
    // traps, so the fuzzer records a crash instead of an ordinary refusal.
    if (ConvertModelToInternalFormat(input, block.get(), size_t(size)) != size) __builtin_trap();
    MODEL* m = reinterpret_cast<MODEL*>(block.get());
    // A table of one entry: the model is offered to relocation as number 0, with no neighbours.
    // The load-time sums below run only once relocation has accepted it.
    MODEL* const models[] = {m};
    if (!RelocateModel(m, models)) return false;
    CalcBoundingSphere(m, 0);
    CalcBoundingSphere(m, 1);
    MODEL_BOUNDING_BOX box;
    CalcBoundingBox(&box, m);
    SetAxisBits(m);
    CalcDuplicateNormals(m);
    ModelDrawType(m);
    CModelData data;
    data.ConvertModel(m);
    // A fake that cannot be made is no refusal: the pointer stays null and the clean-up is
    // skipped. Otherwise collision is freed first, because its address is read from the fake
    // itself.
    MODEL* fake = nullptr;
    if (CGeometryProxy_CreateModelFake(m, &fake) && fake) {
        DebugFree(fake->collision);
        DebugFree(fake);
    }
    return true;
}

std::vector<FuzzSeed> ModelSeeds() {
    std::vector<FuzzSeed> seeds = {Seed("small", SmallStoredModel())};
    for (const CityModel& model : FuzzCity().models) {
        // Models are compared by their stored bytes, not by name, and against the small model too.
        // Of several identical ones, only the first becomes a seed and gives it its name.
        bool seen = false;
        for (const FuzzSeed& s : seeds) seen = seen || s.bytes == model.stored;
        if (!seen) seeds.push_back(Seed("city-" + model.name, model.stored));
    }
    StoredModelWriter bad_type;
    bad_type.Vertex(0, 0, 0);
    // The one vertex is there so that the polygon's type, 9, is what gets the model refused, not
    // an empty vertex list.
    bad_type.RawPolygon({9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    seeds.push_back(Seed("polygon-type-9", bad_type.Build(), false));
    StoredModelWriter past_vertices;
    past_vertices.Vertex(0, 0, 0);
    StoredPolygon tri;
    // With a single vertex only index 0 is valid, so 5 points past the end of the vertices.
    tri.vertices[2] = 5;
    past_vertices.Polygon(tri);
    seeds.push_back(Seed("vertex-index-past-count", past_vertices.Build(), false));
    return seeds;
}

// ---- Mesh files, parsed from memory.

bool RunMesh(std::span<const uint8_t> input) {
    BeginFuzzInput();
    ZRM_MESH mesh;
    // The name is only a label here: the bytes come from memory and no such file is written.
    return ParseZRMMesh(input, "fuzz.zrm", &mesh);
}

std::vector<FuzzSeed> MeshSeeds() {
    ZrmMesh mesh;
    mesh.vertices = {{0, 0, 0, 255, 0, 0, 255, 0, 0}, {1, 0, 0, 0, 255, 0, 255, 1, 0}, {0, 1, 0, 0, 0, 255, 128, 0, 1}};
    mesh.indices = {0, 1, 2};
    mesh.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    // Each bad mesh differs from the good triangle in one thing. With three vertices the last
    // valid index is 2, so 3 is the first one past them; a count of 4 claims one index more than
    // the three stored.
    ZrmMesh bad_index = mesh;
    bad_index.indices = {0, 1, 3};
    ZrmMesh bad_count = mesh;
    bad_count.index_count = 4;
    return {Seed("triangle", WriteZrmMesh(mesh)), Seed("empty-mesh", WriteZrmMesh({})),
            Seed("index-past-vertices", WriteZrmMesh(bad_index), false),
            Seed("index-count-past-file", WriteZrmMesh(bad_count), false)};
}

// ---- PVR images: parsed from memory, then every level read as the upload reads it on a GL
// without PVRTC (this one): compressed levels decoded in software, others read whole by GL.

size_t GlBytesPerPixel(PvrUpload upload) {
    // The compressed formats take less than a byte per pixel, so they have no answer here and fall
    // out to 0. RunPvr sends them to the decoder before it would ask.
    switch (upload) {
        case PvrUpload::kRgba8888: return 4;
        case PvrUpload::kRgb888: return 3;
        case PvrUpload::kLuminance: return 1;
        case PvrUpload::kRgba5551:
        case PvrUpload::kRgba4444:
        case PvrUpload::kRgb565:
        case PvrUpload::kLuminanceAlpha: return 2;
        case PvrUpload::kPvrtc2:
        case PvrUpload::kPvrtc4: break;
    }
    return 0;
}

bool RunPvr(std::span<const uint8_t> input) {
    BeginFuzzInput();
    PvrImage image;
    if (!ParsePvrImage(input, "fuzz.pvr", image)) return false;
    // Shared by all levels and resized for each one to four bytes per pixel: a 16 x 16 level needs
    // 1024.
    std::vector<uint8_t> decoded;
    // Volatile, so the reads in Touch are not optimised away. Uncompressed levels are read by
    // their dimensions, not by level.bytes: a 4 x 4 level of kRgb565 reads 32 bytes, and a level
    // shorter than that at the end of the input shows up as a read past it.
    volatile uint32_t sink = 0;
    for (const PvrLevel& level : image.levels) {
        const PvrUpload upload = image.type->upload;
        if (upload == PvrUpload::kPvrtc2 || upload == PvrUpload::kPvrtc4) {
            decoded.resize(size_t(level.width) * level.height * 4);
            // The parser laid the level out for the decoder: a refusal would upload unset pixels.
            if (!DecodePvrtc(input.subspan(level.offset, level.bytes), level.width, level.height,
                             upload == PvrUpload::kPvrtc2 ? 2 : 4, image.alpha, decoded.data()))
                __builtin_trap();
        } else {
            // What glTexImage2D reads from the level's first byte (rows packed, alignment 1).
            sink = sink + Touch(input.data() + level.offset, size_t(level.width) * level.height * GlBytesPerPixel(upload));
        }
    }
    return true;
}

std::vector<uint8_t> QuadrantImage(uint32_t type, uint32_t size, bool chain) {
    const PvrRgba q[4] = {{200, 40, 40, 255}, {40, 200, 40, 128}, {40, 40, 200, 0}, {220, 220, 40, 255}};
    PvrWriter pvr(type, size, size);
    // The loop ends only at the break: after level 0 without a chain, else after the 1 x 1 level.
    // A size of 4 gives 4 x 4, 2 x 2 and 1 x 1.
    for (uint32_t level = 0;; ++level) {
        pvr.AddLevel(PvrQuadrantLevel(type, pvr.LevelWidth(level), pvr.LevelHeight(level), q));
        if (!chain || (pvr.LevelWidth(level) == 1 && pvr.LevelHeight(level) == 1)) break;
    }
    return pvr.Build();
}

std::vector<uint8_t> PvrtcImage(int bits, uint32_t width, uint32_t height, bool alpha) {
    PvrWriter pvr(bits == 4 ? kPvrTypePvrtc4 : kPvrTypePvrtc2, width, height);
    pvr.SetAlpha(alpha);
    // The words alternate like a chessboard: block (1, 0) gets b, block (1, 1) gets a. PVRTC
    // blends the colours of neighbouring blocks, so unlike neighbours make the decoder mix two
    // different words.
    const PvrtcWord a{PvrtcUniformModulation4(1), PvrtcColourWord({200, 40, 40, 255}, {40, 40, 200, 128}, false)};
    const PvrtcWord b{0x5A5A5A5Au, PvrtcColourWord({10, 200, 10, 64}, {250, 250, 250, 255}, true)};
    for (uint32_t level = 0;; ++level) {
        pvr.AddLevel(PvrtcLevel(pvr.LevelWidth(level), pvr.LevelHeight(level), bits,
                                [&](uint32_t x, uint32_t y) { return ((x ^ y) & 1) ? b : a; }));
        // Both sides must reach 1, so for an oblong image the short side stays at 1 while the long
        // one goes on halving: 32 x 8 takes six levels.
        if (pvr.LevelWidth(level) == 1 && pvr.LevelHeight(level) == 1) break;
    }
    return pvr.Build();
}

std::vector<FuzzSeed> PvrSeeds() {
    std::vector<FuzzSeed> seeds;
    for (uint32_t type : kPvrUncompressedTypes)
        seeds.push_back(Seed("type-" + std::to_string(type), QuadrantImage(type, type == kPvrType8888 ? 8 : 4, true)));
    seeds.push_back(Seed("no-chain", QuadrantImage(kPvrType565, 8, false)));
    seeds.push_back(Seed("pvrtc4", PvrtcImage(4, 16, 16, false)));
    seeds.push_back(Seed("pvrtc2-alpha", PvrtcImage(2, 32, 8, true)));
    // The last level is a single pixel of three bytes; dropping one leaves the header and the
    // larger levels whole.
    std::vector<uint8_t> cut = QuadrantImage(kPvrType888, 4, true);
    cut.pop_back();
    seeds.push_back(Seed("last-level-cut", cut, false));
    PvrWriter wrong_magic(kPvrType565, 2, 2);
    wrong_magic.AddLevel(std::vector<uint8_t>(wrong_magic.LevelBytes(0), 7));
    // Changed after the level was added, so the magic is the only thing wrong with this image.
    wrong_magic.header().magic = 0x21525651;
    seeds.push_back(Seed("wrong-magic", wrong_magic.Build(), false));
    return seeds;
}

// ---- PNG images, read through the file layer and decoded.

constexpr const char* kPngFile = "fuzz.png";

bool RunPng(std::span<const uint8_t> input) {
    BeginFuzzInput();
    // A file that cannot be written gives the same answer as a refused picture. Each input
    // overwrites the one before.
    if (!WriteRootFile(kPngFile, input)) return false;
    DECODED_IMAGE image;
    if (!Image_LoadPNG(kPngFile, &image)) return false;
    // Decoded pixels take four bytes whatever the file stores: a 5 x 3 picture is 60 bytes with
    // one channel or with four.
    volatile uint32_t sink = Touch(image.pixels, size_t(image.width) * size_t(image.height) * 4);
    (void)sink;
    // The pixels belong to the caller after a successful load; without this, each accepted input
    // would leak them.
    std::free(image.pixels);
    return true;
}

std::vector<FuzzSeed> PngSeeds() {
    std::vector<FuzzSeed> seeds;
    for (int channels = 1; channels <= 4; ++channels) {
        std::vector<uint8_t> pixels(size_t(5 * 3 * channels));
        // The cast keeps the low eight bits, so the values run on past 255: byte 7 is 259, stored
        // as 3.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 37);
        seeds.push_back(Seed("channels-" + std::to_string(channels), PngBytes(5, 3, channels, pixels)));
    }
    std::vector<uint8_t> cut = PngBytes(2, 2, 3, std::vector<uint8_t>(12, 9));
    cut.resize(cut.size() / 2);
    seeds.push_back(Seed("cut-in-half", cut, false));
    return seeds;
}

// ---- Texture-set lists of level 0 ("Levels\Miami_01.lev"): "info.txt" read by the texture loader
// (whose PVR pages are not there: each line's page is looked for and refused), and "atlas.txt".

constexpr const char* kTextureListFile = "levels/miami/info.txt";
constexpr const char* kAtlasListFile = "levels/miami/atlas.txt";

// Both list rows share this folder and these globals. Each starts with neither list present, then
// writes its own, so nothing left by the other row can be read.
void PrepareTextureLists() {
    PrepareFuzzDataRoot();
    MakeRootFolder("levels/miami");
    RemoveRootFile(kTextureListFile);
    RemoveRootFile(kAtlasListFile);
    GameLevel = 0;
    gDoMotelRoom = 0;
}

bool RunTextureList(std::span<const uint8_t> input) {
    BeginFuzzInput();
    if (!WriteRootFile(kTextureListFile, input)) return false;
    const bool loaded = CTexturesLoader_LoadTextures("Levels\\Miami_01.lev") == 1;
    // Goes one step beyond the sets at each end: with eight sets, t runs from -1 to 8. The lookups
    // must take such numbers, and must come before the textures are freed.
    for (int t = -1; t <= CTexturesLoader_Instance().GetSetCount(); ++t) {
        CTexturesLoader_GetGLTextureByTSet(t);
        CTexturesLoader_IsOld8bitTexture(t);
    }
    // Runs after a failed load as well: the loader is a single shared instance, and sets left in
    // it would carry over into the next input.
    CTexturesLoader_FreeTextures();
    return loaded;
}

// Accepted: the list opened and its first line named the linked texture set.
bool RunAtlasList(std::span<const uint8_t> input) {
    BeginFuzzInput();
    if (!WriteRootFile(kAtlasListFile, input)) return false;
    CAtlas atlas;
    // Names the file just written, but with backslashes and capitals; the file layer has to match
    // the two spellings.
    const bool opened = atlas.Create("Levels\\Miami\\atlas.txt") == 1;
    // Palettes -1 and 4 lie just outside the four cells of the first seed, so lookups that miss
    // are tried too. The coordinates are set afresh each time, so one fix-up does not feed the
    // next.
    for (int palette = -1; palette < 5; ++palette) {
        float u = 0.5f, v = 0.25f;
        atlas.FixupUV(u, v, palette);
    }
    atlas.DeleteTexture();
    // Read after DeleteTexture, so the linked set has to outlive the texture. It is -1 when the
    // first line named none.
    return opened && atlas.GetLinkedTSet() != -1;
}

std::vector<FuzzSeed> TextureListSeeds() {
    const std::vector<TextureListLine> lines = {{0, "\\miami\\tex_000.pvr", "page"},
                                                {1, "\\miami\\tex_001_pal0.pvr", "page"},
                                                {1, "\\miami\\tex_001_pal1.pvr", "page"},
                                                {6, "\\miami\\tex_006_pal12.pvr", "page"},
                                                {7, "\\miami\\tex_007.pvr", "page"}};
    // Only the count line decides acceptance in these seeds. Missing pages, set 5 in a list of
    // two, palette 50 and an overlong line all still load; a count that is no number, or 2049, is
    // refused.
    return {TextSeed("eight-sets", TextureListText(8, lines)), TextSeed("line-feeds", TextureListText(8, lines, "\n")),
            TextSeed("set-and-palette-out-of-range",
                     TextureListText(2, {{5, "\\miami\\tex_005.pvr"}, {1, "\\miami\\tex_001_pal50.pvr"}})),
            TextSeed("long-line", "1\n0,page," + std::string(300, 'x') + "\n"),
            TextSeed("count-not-a-number", "sets\n0,page,\\miami\\tex_000.pvr\n", false),
            TextSeed("count-over-2048", TextureListText(2049, {}), false)};
}

std::vector<FuzzSeed> AtlasListSeeds() {
    // An atlas without cells is still accepted, since its first line names a set.
    return {TextSeed("four-cells", AtlasText(7, {{0, 0.0f, 0.0f}, {1, 0.25f, 0.0f}, {2, 0.5f, 0.0f}, {3, 0.75f, 0.0f}})),
            TextSeed("no-cells", AtlasText(2, {}, "\n")),
            TextSeed("first-line-not-a-set", "atlas\n0 = 0.5 0.5\n", false)};
}

// The first string is the key by which rows are named elsewhere: the row field in
// fuzz/crash_inputs.cpp uses "model", "png" and "texture_list", so a renamed row must be renamed
// there too.
const FuzzTarget kEngineTargets[] = {
    {"model", "ConvertModelToInternalFormat, relocation, load-time sums, geometry-proxy conversion", PrepareRoot,
     RunModel, ModelSeeds},
    {"mesh", "ParseZRMMesh", PrepareRoot, RunMesh, MeshSeeds},
    {"pvr", "ParsePvrImage, then every level read as the upload reads it", PrepareRoot, RunPvr, PvrSeeds},
    {"png", "Image_LoadPNG on a file", PrepareRoot, RunPng, PngSeeds},
    {"texture_list", "\"info.txt\" through CTexturesLoader_LoadTextures", PrepareTextureLists, RunTextureList,
     TextureListSeeds},
    {"atlas_list", "\"atlas.txt\" through CAtlas::Create", PrepareTextureLists, RunAtlasList, AtlasListSeeds},
};

}  // namespace

// The span points at a static table, so it stays valid for the whole run.
std::span<const FuzzTarget> EngineFuzzTargets() { return kEngineTargets; }
