/*
 * Gathers the rows of several areas into one table, finds a row by its name, and looks after the
 * folder the rows share: made once per process, written through small file helpers, removed at
 * exit. PrepareFuzzDataRoot has to succeed before those helpers are used, because they put the
 * root in front of a relative name and the root is empty until then. A small city, a stored model
 * and the hexadecimal form of bytes round off what the rows draw on. The root and the table sit in
 * one static object without a lock.
 */
#include "fuzz/fuzz_targets.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"
#include "Game/world/level_file.h"
#include "fixtures/city_writer.h"
#include "fixtures/model_writer.h"
#include "fuzz/fuzz_local.h"

namespace {

struct FuzzState {
    std::string root;                 // "" until made
    std::vector<FuzzTarget> targets;  // every area's rows, filled on first use
} s;

// Runs from atexit, registered after `s` was constructed, so the string is still alive here. The
// error code keeps a failed removal from throwing during exit.
void RemoveRoot() {
    if (s.root.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(s.root, ec);
}

// Two by two blocks of four road units on a map of two by two regions of six cells: every lump and
// companion of a city, small enough to load thousands of times a second.
CityLayout SmallLayout() {
    CityLayout layout;
    layout.blocks_across = 2;
    layout.blocks_down = 2;
    layout.block_units = 4;
    layout.region_cells = 6;
    layout.player_car_types = 2;
    return layout;
}

}  // namespace

std::span<const FuzzTarget> FuzzTargets() {
    // Filled once and then left alone, so the spans and row pointers handed out stay valid.
    if (s.targets.empty()) {
        for (auto area : {LevelFuzzTargets(), WorldFuzzTargets(), EngineFuzzTargets(), ShellFuzzTargets(),
                          SavesFuzzTargets(),
                          MenusFuzzTargets(),
                          FlashFuzzTargets()})
            s.targets.insert(s.targets.end(), area.begin(), area.end());
    }
    return s.targets;
}

const FuzzTarget* FindFuzzTarget(std::string_view name) {
    for (const FuzzTarget& t : FuzzTargets())
        if (name == t.name) return &t;
    return nullptr;
}

bool PrepareFuzzDataRoot() {
    std::error_code ec;
    // Later calls keep the folder, so files written by earlier rows are still there.
    if (!s.root.empty()) {
        std::filesystem::remove_all(s.root + "Documents", ec);
        return true;
    }
    std::filesystem::path parent = "/dev/shm";
    // An empty variable counts as unset. A chosen folder is not checked here; a bad one shows up
    // when mkdtemp fails.
    if (const char* chosen = std::getenv("FUZZ_DATA_DIR"); chosen && *chosen) parent = chosen;
    else if (!std::filesystem::is_directory(parent, ec) || access(parent.c_str(), W_OK) != 0)
        parent = std::filesystem::temp_directory_path(ec);
    std::string pattern = parent / "game-fuzz-XXXXXX";
    // mkdtemp replaces the X's in place, so `pattern` then holds the real folder name.
    if (!mkdtemp(pattern.data())) return false;
    // The slash matters: relative names are appended directly.
    s.root = pattern + "/";
    std::atexit(RemoveRoot);
    ResetLog();
    if (!SetFSRootPath(s.root.c_str())) return false;
    std::filesystem::remove_all(s.root + "Documents", ec);
    return true;
}

const std::string& FuzzRoot() { return s.root; }

bool WriteRootFile(const std::string& relative, std::span<const uint8_t> bytes) {
    FILE* f = std::fopen((s.root + relative).c_str(), "wb");
    if (!f) return false;
    // An empty input skips fwrite, since its data pointer may be null, and leaves a file of zero
    // bytes.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing comes first so the file is closed even after a short write; buffered bytes that
    // cannot be written are reported here.
    return std::fclose(f) == 0 && written;
}

bool WriteRootText(const std::string& relative, const std::string& text) {
    return WriteRootFile(relative, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void RemoveRootFile(const std::string& relative) { std::remove((s.root + relative).c_str()); }

bool MakeRootFolder(const std::string& relative) {
    std::error_code ec;
    std::filesystem::create_directories(s.root + relative, ec);
    return !ec;
}

void BeginFuzzInput() {
    ResetLog();
    RemoveRootFile("Documents/debug.log");
}

const CityPlan& FuzzCity() {
    static const CityPlan plan = *PlanCity(SmallLayout());
    return plan;
}

std::vector<uint8_t> FuzzCityLevel() {
    LevelFileWriter w = CityLevelFile(FuzzCity());
    w.Remove(kLumpTextures);
    return w.Build();
}

bool LoadFuzzCity() {
    // The bytes are built once but parsed on each call, which puts the city back after another
    // level was loaded.
    static const std::vector<uint8_t> level = FuzzCityLevel();
    return ParseLevelBytes(level);
}

std::vector<uint8_t> SmallStoredModel() {
    StoredModelWriter m;
    for (int i = 0; i < 4; ++i) m.Vertex(float(i & 1) * 100.0f, -50.0f, float(i >> 1) * 100.0f);
    m.PointNormal(0, -1, 0);
    StoredPolygon quad;
    quad.type = 21;
    quad.texture_set = 3;
    // Vertices 0 to 3 lie at (0,0), (100,0), (0,100) and (100,100) in x and z, so 0, 1, 3, 2 walks
    // round the square; 0, 1, 2, 3 would cross itself.
    quad.vertices[0] = 0;
    quad.vertices[1] = 1;
    quad.vertices[2] = 3;
    quad.vertices[3] = 2;
    m.Polygon(quad);
    StoredPolygon tri;
    tri.type = 0;
    tri.vertices[1] = 1;
    tri.vertices[2] = 2;
    tri.rgb[0][0] = 200;
    m.Polygon(tri);
    m.CollisionBox({0, 0, -50, 0, 0, 0, 0, 100, 100, 100});
    m.Extra({1, 2, 3});
    return m.Build();
}

std::string ToHex(std::span<const uint8_t> bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(2 * bytes.size());
    for (uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

bool FromHex(std::string_view hex, std::vector<uint8_t>& out) {
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // An odd length is refused before `out` is cleared, so the caller's bytes survive.
    if (hex.size() % 2) return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]), low = digit(hex[i + 1]);
        // A bad digit leaves the pairs before it in `out`: "12G4" returns false with 0x12 stored.
        if (high < 0 || low < 0) return false;
        out.push_back(uint8_t(high << 4 | low));
    }
    return true;
}
