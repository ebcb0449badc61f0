// Rows of the shell's and the HUD's loaders: resource packs, the string pack, sprite fonts, the sine
// table, the determinism trace and the overhead map. Each reads only through the file layer, so each
// input is a file of the RAM data root.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/CFile.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/resource_pack.h"
#include "Core/runtime/string_engine.h"
#include "Engine/fonts/sprite_font.h"
#include "Game/hud/overhead_map.h"
#include "Game/shell/game_loop.h"
#include "fixtures/bar_writer.h"
#include "fixtures/font_writer.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/map_bmp_writer.h"
#include "fixtures/trace_writer.h"
#include "fuzz/fuzz_local.h"

namespace {

FuzzSeed Seed(std::string name, std::vector<uint8_t> bytes, bool accepted = true) {
    return {std::move(name), std::move(bytes), accepted};
}

void PrepareRoot() { PrepareFuzzDataRoot(); }

// ---- Resource packs: the table, then every entry as data and the first as a stream.

constexpr const char* kPackFile = "fuzz.bar";

bool RunResourcePack(std::span<const uint8_t> input) {
    BeginFuzzInput();
    if (!WriteRootFile(kPackFile, input)) return false;
    Lib pack;
    if (!pack.Open(kPackFile)) return false;
    volatile uint32_t sink = 0;
    for (int i = -1; i <= pack.Count(); ++i) {
        const int32_t size = pack.GetSize(i);
        if (std::unique_ptr<uint8_t[]> data = pack.GetData(i, 1))
            for (int32_t k = 0; k < size; ++k) sink = sink + data[size_t(k)];
    }
    if (CFile* stream = pack.GetDataStream(0)) sink = sink + uint32_t(stream->ReadInt());
    return true;
}

std::vector<FuzzSeed> ResourcePackSeeds() {
    BarPack decreasing = BarPackFromEntries({{1, 2}, {3}});
    decreasing.offsets[1] = 3;
    decreasing.offsets[2] = 1;
    BarPack no_offsets;
    return {Seed("three-entries", WriteBarPack(BarPackFromEntries({{1, 2, 3}, {}, {4, 5, 6, 7, 8}}))),
            Seed("no-entries", WriteBarPack(BarPackFromEntries({}))),
            Seed("offsets-decrease", WriteBarPack(decreasing), false),
            Seed("no-offsets", WriteBarPack(no_offsets), false)};
}

// ---- The string pack "texts.bar": every language loaded, every id looked up. Accepted: all six
// languages loaded.

bool RunStringPack(std::span<const uint8_t> input) {
    BeginFuzzInput();
    if (!WriteRootFile(kStringPackName, input)) return false;
    CStringEngine engine;
    bool all = true;
    volatile size_t sink = 0;
    for (int language = 0; language < kLanguageCount; ++language) {
        all = engine.Init(language) && all;
        for (int id = 0; id <= kLastStringId + 1; ++id) sink = sink + std::strlen(engine.GetString(id));
    }
    return all;
}

std::array<TextsLanguage, kSampleLanguages> FewTexts(int count) {
    std::array<TextsLanguage, kSampleLanguages> languages;
    for (int l = 0; l < kSampleLanguages; ++l) languages[size_t(l)] = MakeTextsLanguage(SampleTexts(l, count));
    return languages;
}

std::vector<FuzzSeed> StringPackSeeds() {
    std::array<TextsLanguage, kSampleLanguages> unended = FewTexts(3);
    unended[2].block.back() = 'x';
    std::array<TextsLanguage, kSampleLanguages> bad_offset = FewTexts(3);
    bad_offset[4].index = MakeTextIndex(3, {0, 9999});
    return {Seed("three-texts", WriteBarPack(TextsPack(FewTexts(3)))),
            Seed("one-text", WriteBarPack(TextsPack(FewTexts(1)))),
            Seed("last-text-not-ended", WriteBarPack(TextsPack(unended)), false),
            Seed("offset-past-block", WriteBarPack(TextsPack(bad_offset)), false)};
}

// ---- Sprite fonts: the input is a u32 (little-endian) length n, then n bytes of sprite file (fewer
// when the input ends first), then the char map. Both are read by InitSprite; the font image of
// the sample font is there to be loaded, so that drawing reaches the glyph quads (GL calls without
// a context do nothing). A loaded font measures and draws a text of every kind of character.

constexpr const char* kSpriteFile = "fonts/bin/font_en.bsprite";
constexpr const char* kCharMapFile = "charmaps/map_font_en.array";   // outside "fonts/", where images are

void PrepareSpriteFont() {
    PrepareFuzzDataRoot();
    MakeRootFolder("fonts/bin");
    MakeRootFolder("charmaps");
    static const std::vector<uint8_t> image = SampleFontImage();
    WriteRootFile(std::string("fonts/") + kSampleFontImage, image);
}

bool RunSpriteFont(std::span<const uint8_t> input) {
    BeginFuzzInput();
    ByteReader r(input);
    const uint32_t length = r.u32le();
    const std::span<const uint8_t> rest = r.rest();
    const size_t sprite_bytes = std::min<size_t>(length, rest.size());
    if (!WriteRootFile(kSpriteFile, rest.first(sprite_bytes)) || !WriteRootFile(kCharMapFile, rest.subspan(sprite_bytes)))
        return false;
    Sprite* sprite = InitSprite(kSpriteFile, kCharMapFile);
    if (!sprite) return false;
    static const char kText[] = "Ab 9|^1x^^\\\x01\n\r\xC3\xA9\xE2\x82\xAC~{}\n";
    int width = 0, height = 0;
    sprite->GetStringSize(kText, &width, &height, 0, 200);
    sprite->GetStringSize(kText, &width, &height, 7, 2);
    DrawString(sprite, kText, 10, 20, kFontCentreX | kFontBottom, 0);
    sprite->DrawString(kText, 240, 160, kFontRight | kFontCentreY, 3, 40, 0);
    for (uint32_t code = 0; code < 300; ++code) sprite->GetCharFrame(uint16_t(code * 7));
    DeinitSprite(sprite);
    return true;
}

std::vector<uint8_t> SpriteInput(const std::vector<uint8_t>& sprite, const std::vector<uint8_t>& char_map) {
    ByteWriter w;
    w.u32le(uint32_t(sprite.size()));
    w.bytes(sprite.data(), sprite.size());
    w.bytes(char_map.data(), char_map.size());
    return w.take();
}

std::vector<FuzzSeed> SpriteFontSeeds() {
    const std::vector<uint8_t> sprite = WriteBSprite(SampleFontSprite());
    const std::vector<uint8_t> char_map = WriteCharMap(SampleFontCharMap());
    BSpriteFile animated = SampleFontSprite();
    animated.anim_frames = {{{0, 3, 0, 0, 0}}, {{1, 1, 0, 0, 0}}};
    animated.animations = {{2, 0}};
    animated.frames.push_back({1, 0, {}, 2});
    animated.rects = {{{1, 2, 3, 4}}, {{5, 6, 7, 8}}};
    BSpriteFile no_modules = SampleFontSprite();
    no_modules.modules.clear();
    return {Seed("sample-font", SpriteInput(sprite, char_map)),
            Seed("animated", SpriteInput(WriteBSprite(animated), WriteCharMap(CharMapValues(3, {{'A', 2}, {'B', 3}, {'C', 4}, {'D', 5}})))),
            Seed("no-modules", SpriteInput(WriteBSprite(no_modules), char_map), false),
            Seed("char-map-cut", SpriteInput(sprite, std::vector<uint8_t>(char_map.begin(), char_map.begin() + 3)), false)};
}

// ---- The sine table "FSIN.DAT".

bool RunSineTable(std::span<const uint8_t> input) {
    BeginFuzzInput();
    return WriteRootFile("fsin.dat", input) && LoadSineTable();
}

std::vector<FuzzSeed> SineTableSeeds() {
    std::vector<float> values = SampleSineValues();
    values[1000] = 1.5f;
    const std::vector<uint8_t> sample = WriteSampleSineTableBytes();
    return {Seed("sample", sample), Seed("entry-above-one", WriteSineTableBytes(values), false),
            Seed("one-entry-short", std::vector<uint8_t>(sample.begin(), sample.end() - 4), false)};
}

// ---- The determinism trace "physics.log": a first game records two trace points; the input
// then stands in for the recording, and a game restarted from tick 0 checks against it, ticks 0
// to 5, then a third game from tick 0 to 2. Accepted: the check found every trace point equal
// (nothing logged by it).

constexpr const char* kTraceFile = "Documents/physics.log";
constexpr const char* kTraceSource = "fuzz_trace.cpp";
constexpr unsigned kTraceLine = 10;

std::vector<uint8_t> TracePointData(int tick) {
    return {uint8_t(tick), uint8_t(7 * tick), 0x5A, uint8_t(255 - tick)};
}

void TracePoint(int tick) {
    game_frame = tick;
    const std::vector<uint8_t> data = TracePointData(tick);
    PhysicsEngineCheckPoint(kTraceSource, kTraceLine, data.data(), uint32_t(data.size()));
}

// The trace and the debug log that tells its outcome live in the user-data folder.
void PrepareTrace() {
    PrepareFuzzDataRoot();
    MakeRootFolder("Documents");
}

bool RunTrace(std::span<const uint8_t> input) {
    BeginFuzzInput();
    TracePoint(0);
    TracePoint(5);
    if (!WriteRootFile(kTraceFile, input)) return false;
    for (int tick = 0; tick <= 5; ++tick) TracePoint(tick);
    for (int tick = 0; tick <= 2; ++tick) TracePoint(tick);
    game_frame = 0;
    std::ifstream in(FuzzRoot() + "Documents/debug.log", std::ios::binary);
    const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return log.find("Physics engine check") == std::string::npos && log.find("Check Physics Engine") == std::string::npos;
}

std::vector<FuzzSeed> TraceSeeds() {
    std::vector<TraceRecord> records;
    for (uint32_t tick = 0; tick <= 5; ++tick) records.push_back({tick, kTraceSource, kTraceLine, TracePointData(int(tick))});
    std::vector<TraceRecord> changed = records;
    changed[3].data[1] ^= 1;
    std::vector<uint8_t> no_tag = WriteTraceRecords(records);
    no_tag[8] = no_tag[9] = no_tag[10] = no_tag[11] = 0;   // record 0's tag size
    return {Seed("six-ticks", WriteTraceRecords(records)), Seed("tick-3-differs", WriteTraceRecords(changed), false),
            Seed("tag-size-0", no_tag, false)};
}

// ---- The overhead map: the input is "LEVEL5.MAP", the map of a level without a reference size (the
// bitmap is taken at its own size), read by LoadLevelMap. Accepted: a map is shown. An accepted map
// must have the size its pixels were allocated for, a refused one leave no map behind.

constexpr int32_t kLargestMapSide = 4320;

bool RunOverheadMap(std::span<const uint8_t> input) {
    BeginFuzzInput();
    GameLevel = 5;
    overhead_map[0] = '\0';
    if (!WriteRootFile("level5.map", input)) return false;
    LoadLevelMap();
    if (display_map == 0) {
        if (map_data != nullptr || map_bmp_width != 0 || map_bmp_height != 0) __builtin_trap();
        return false;
    }
    if (map_data == nullptr || map_bmp_width <= 0 || map_bmp_height <= 0 || map_bmp_width > kLargestMapSide ||
        map_bmp_height > kLargestMapSide || fs_map_width != map_bmp_width || fs_map_height != map_bmp_height)
        __builtin_trap();
    volatile uint16_t sink = map_data[size_t(map_bmp_width) * size_t(map_bmp_height) - 1];
    (void)sink;
    return true;
}

std::vector<FuzzSeed> OverheadMapSeeds() {
    const std::vector<uint8_t> good = EncodeMapBitmap(SampleCityMap(100, 60));
    MapBitmap no_width = SampleCityMap(8, 8);
    no_width.width = 0;
    MapBitmap too_tall = SampleCityMap(8, 8);
    too_tall.height = 4321;   // one past the largest side, four times 1,080
    MapBitmap deep = SampleCityMap(16, 16);
    deep.bits = 24;
    // The pixels follow the 14-byte file header, the 40-byte picture header and 256 x 4 palette bytes.
    return {Seed("city-100x60", good), Seed("city-1x1", EncodeMapBitmap(SampleCityMap(1, 1))),
            Seed("pixels-cut", std::vector<uint8_t>(good.begin(), good.begin() + 1078 + 100 * 59), false),
            Seed("palette-cut", std::vector<uint8_t>(good.begin(), good.begin() + 600), false),
            Seed("width-0", EncodeMapBitmap(no_width), false), Seed("height-4321", EncodeMapBitmap(too_tall), false),
            Seed("24-bit", EncodeMapBitmap(deep), false)};
}

const FuzzTarget kShellTargets[] = {
    {"resource_pack", "Lib::Open, GetData and GetDataStream", PrepareRoot, RunResourcePack, ResourcePackSeeds},
    {"string_pack", "\"texts.bar\" through CStringEngine::Init, every language and id", PrepareRoot, RunStringPack,
     StringPackSeeds},
    {"sprite_font", "InitSprite (sprite file and char map), then measuring and drawing", PrepareSpriteFont,
     RunSpriteFont, SpriteFontSeeds},
    {"sine_table", "\"FSIN.DAT\" through LoadSineTable", PrepareRoot, RunSineTable, SineTableSeeds},
    {"trace", "\"physics.log\" checked by PhysicsEngineCheckPoint", PrepareTrace, RunTrace, TraceSeeds},
    {"overhead_map", "\"LEVEL5.MAP\" through LoadLevelMap", PrepareRoot, RunOverheadMap, OverheadMapSeeds},
};

}  // namespace

std::span<const FuzzTarget> ShellFuzzTargets() { return kShellTargets; }
