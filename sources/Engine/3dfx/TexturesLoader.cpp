/*
 * Turns a level's info.txt into GL textures, grouped into numbered sets whose entries differ by
 * palette number. LoadTextures empties the loader, reads the list line by line and files each PVR
 * image through RegisterVariant, then tries the level's atlas. Drawing code first picks a palette
 * with SwapPalette and then asks GetGLTextureByTSet, which reads the shared LastPaletteNo, so the
 * same set number can give different textures between two calls. GL name 0 stands for no texture
 * throughout, and a GL context must be current for loading and freeing.
 */
#include "Engine/3dfx/TexturesLoader.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Core/FileSystem/FileSystem.h"
#include "Core/Singleton.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/shared/player_car_model.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/glide2x.h"
#include "Engine/images_support/image_loaders.h"

int LastPaletteNo = 0;
uint8_t gPalette[kPaletteCount][256][4];
int32_t gPalettePresent[kPaletteCount] = {};

// clang-format off
const CarTexSetsPair s_carTexSetsPairs[kCarPaintLevels][kCarModelTypes] = {
    {{134, 135}, {66, 81}, {70, 95}, {68, 89}, {74, 101}, {69, 94}, {72, 107}, {67, 86}, {73, 112}, {71, 99},
     {77, 79}, {76, 106}, {75, 88}, {122, 125}, {118, 121}, {-1, -1}, {126, 130}, {127, 133}},
    {{3, 5}, {64, 81}, {68, 95}, {66, 89}, {72, 101}, {67, 92}, {70, 107}, {65, 86}, {71, 110}, {69, 98},
     {75, 78}, {74, 104}, {73, 113}, {118, 121}, {114, 117}, {-1, -1}, {128, 132}, {129, 135}},
    {{133, 135}, {65, 83}, {69, 96}, {67, 90}, {73, 102}, {68, 93}, {71, 108}, {66, 87}, {72, 111}, {70, 99},
     {76, 79}, {75, 105}, {74, 114}, {119, 122}, {115, 118}, {-1, -1}, {125, 129}, {126, 132}},
    {{136, 138}, {63, 82}, {67, 94}, {65, 88}, {71, 100}, {66, 91}, {69, 106}, {64, 85}, {70, 109}, {68, 97},
     {74, 77}, {73, 103}, {72, 112}, {117, 120}, {113, 116}, {-1, -1}, {128, 132}, {129, 135}},
    {{3, 5}, {18, 37}, {22, 49}, {20, 43}, {26, 55}, {21, 46}, {24, 61}, {19, 40}, {25, 64}, {23, 52},
     {29, 32}, {28, 58}, {27, 67}, {72, 75}, {68, 71}, {-1, -1}, {-1, -1}, {-1, -1}},
    {{13, 15}, {18, 37}, {22, 49}, {20, 43}, {26, 55}, {21, 46}, {24, 61}, {19, 40}, {25, 64}, {23, 52},
     {29, 32}, {28, 58}, {27, 40}, {72, 75}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}},
    {{27, 29}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1},
     {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {8, 13}, {-1, -1}, {-1, -1}},
};
// clang-format on

namespace {
constexpr size_t kLineBytes = 261;   // zeroed line buffer: at most 259 characters and the NUL
// Added for each line after the count, skipped and blank ones included, so 200 lines add up to
// 1.0.
constexpr float kLoadingBarPerLine = 0.005f;

// A line of the list without its line break. False at the end of the file; `too_long` is set
// (and the rest of the line skipped) when it does not fit in 259 characters.
bool ReadListLine(FILE* file, std::string& line, bool& too_long) {
    char buffer[kLineBytes] = {};
    too_long = false;
    if (!std::fgets(buffer, int(kLineBytes - 1), file)) return false;
    line = buffer;
    // A last line without a line break is complete, which the end-of-file test tells apart from a
    // cut one. For a cut line the remainder is read away here, or the next call would take the
    // tail for a line of its own.
    if (line.find('\n') == std::string::npos && !std::feof(file)) {
        too_long = true;
        int c;
        while ((c = std::fgetc(file)) != EOF && c != '\n') {
        }
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return true;
}

// The decimal number at the start of `text` (after spaces); false when there is none or it does
// not fit in an int.
bool LeadingInt(const char* text, int& value) {
    char* end = nullptr;
    // strtol sets errno only on failure, so an old ERANGE must be cleared first. Text after the
    // number is ignored: "12,abc" gives 12. The explicit int bounds matter where long is 64 bits
    // wide. On failure `value` keeps what it held.
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    value = int(v);
    return true;
}

// True when `t` is the clean or damaged paint of a car model other than the player's on the
// current level, outside the car-park scene: such sets are not loaded.
bool IsOtherCarsPaint(int t) {
    if (gDoMotelRoom) return false;
    for (int model = 0; model < kCarModelTypes; ++model) {
        // A level without a row in the table gives (-1, -1) for each model, and the caller passes
        // only sets from 0 up, so nothing is left out there. On level 1, set 64 is the clean paint
        // of model 1 and is left out unless the player drives model 1.
        const CarTexSetsPair pair = GetCarTexSetsPair(GameLevel, model);
        if ((pair.clean == t || pair.damaged == t) && model != gPlayerCarModelType) return true;
    }
    return false;
}

void DeleteGLTexture(uint32_t name) {
    if (name == 0) return;
    const GLuint n = name;
    glDeleteTextures(1, &n);
}
}  // namespace

CarTexSetsPair GetCarTexSetsPair(int level, int model) {
    if (level < 0 || level >= kCarPaintLevels || model < 0 || model >= kCarModelTypes) return {-1, -1};
    return s_carTexSetsPairs[level][model];
}

// ---- CAtlas

CAtlas::~CAtlas() = default;

int CAtlas::Create(const char* path) {
    FILE* file = InternalFOpen(path, 1, "r");
    if (!file) {
        LogFailure("atlas %s: cannot be opened; the level has no atlas", path);
        return 0;
    }
    std::string line;
    bool too_long = false;
    // The first line names the set that the atlas stands in for. When it holds no number the link
    // stays at -1, and GetGLTextureByTSet then never picks the atlas.
    if (ReadListLine(file, line, too_long) && !LeadingInt(line.c_str(), m_linkedTSet)) {
        LogTextF("atlas %s: first line \"%s\" is not a texture set", path, line.c_str());
        m_linkedTSet = -1;
    }
    while (ReadListLine(file, line, too_long)) {
        if (too_long) {
            LogTextF("atlas %s: line longer than 259 characters skipped", path);
            continue;
        }
        int palette = 0;
        // "5 = 0.25 0.5" puts palette 5 at offset (0.25, 0.5). One converted field is enough, so
        // "5 =" is stored with offset (0, 0), and a later line for the same palette replaces the
        // earlier one.
        float u = 0, v = 0;
        // A line that names no palette is not a cell (a blank line at the end, for one).
        if (std::sscanf(line.c_str(), "%d = %f %f", &palette, &u, &v) < 1) continue;
        m_offsets[palette] = {u, v, 0.0f};
    }
    std::fclose(file);
    std::string image = path;
    const size_t dot = image.find(".txt");
    if (dot != std::string::npos) image.replace(dot, 4, ".pvr");
    _tag_ImageTexture_GL info;
    // A failed image still leaves a usable atlas object with name 0. Its linked set then yields 0
    // and does not fall back to its own variants.
    m_texture = Image_LoadPVR_To_GL_Texture(image.c_str(), &info) ? info.texture : 0;
    return 1;
}

// The pointer leads into the map, whose entries stay in place when others are inserted, so it
// holds until the atlas is deleted.
vec3* CAtlas::GetOffsetByPalette(int palette) { return &m_offsets[palette]; }

// With offset u 0.5, a coordinate of 0.8 becomes 0.5 + 0.2 = 0.7. The coordinates are changed in
// place, so a second call on the same pair would shrink and shift them again.
void CAtlas::FixupUV(float& u, float& v, int palette) {
    const vec3& offset = m_offsets[palette];
    u = offset.x + u * 0.25f;
    v = offset.y + v * 0.25f;
}

// The destructor does not release the GL texture, so this has to run before the object is deleted.
// Clearing the name makes a repeated call harmless.
void CAtlas::DeleteTexture() {
    DeleteGLTexture(m_texture);
    m_texture = 0;
}

// ---- CTexturesLoader

CTexturesLoader::CTexturesLoader() : m_sets(kMaxTextureSets), m_loaded(kMaxTextureSets, 0) {}

// The bound is the table size, not the level's set count: a set past the count gives an element
// with count 0, not null.
const texElement* CTexturesLoader::GetElement(int texture_set) const {
    if (texture_set < 0 || texture_set >= kMaxTextureSets) return nullptr;
    return &m_sets[size_t(texture_set)];
}

void CTexturesLoader::DeleteSet(int t) {
    texElement& e = m_sets[size_t(t)];
    for (int j = 0; j < e.count; ++j) {
        if (!e.used[j]) continue;
        DeleteGLTexture(e.textures[j]);
        e.textures[j] = 0;
        e.used[j] = 0;
    }
    e.count = 0;
}

// The loop needs the old m_setCount, so it is reset last. A second call finds no atlas and no sets
// and does nothing.
void CTexturesLoader::FreeTextures() {
    if (m_atlas) {
        m_atlas->DeleteTexture();
        delete m_atlas;
        m_atlas = nullptr;
    }
    for (int t = 0; t < m_setCount; ++t) {
        DeleteSet(t);
        m_loaded[size_t(t)] = 0;
    }
    m_setCount = 0;
}

bool CTexturesLoader::RegisterVariant(int t, int palette, uint32_t texture) {
    texElement& e = m_sets[size_t(t)];
    for (int j = 0; j < e.count; ++j) {
        if (e.used[j] && e.palettes[j] == palette) {
            // The later file wins; the texture it replaces would otherwise stay behind unnamed.
            if (e.textures[j] != texture) DeleteGLTexture(e.textures[j]);
            e.textures[j] = texture;
            return true;
        }
    }
    int j = 0;
    while (j < e.count && e.used[j]) ++j;
    // The first free entry is taken, and count grows only when there is none below it. This test
    // must come before the writes, as index 64 is past the arrays. On false the caller still owns
    // `texture`.
    if (j == kMaxPaletteVariants) return false;
    if (j == e.count) ++e.count;
    e.palettes[j] = palette;
    e.used[j] = 1;
    e.textures[j] = texture;
    return true;
}

int CTexturesLoader::LoadTextures(const char* level_name) {
    // Freed before any check, so a failed load leaves the loader empty and not with the previous
    // level's textures.
    FreeTextures();
    if (!level_name) return LogFailure("textures: no level name");
    std::string base = level_name;
    size_t cut = base.find('_');
    // The dot counts only when there is no underscore: "Levels\City_01.lev" is cut to
    // "Levels\City", which gives "Levels\City\info.txt".
    if (cut == std::string::npos) cut = base.find('.');
    if (cut != std::string::npos) base.resize(cut);

    const std::string list_path = base + "\\info.txt";
    FILE* file = InternalFOpen(list_path.c_str(), 1, "r");
    if (!file) return LogFailure("textures: %s not found; no texture sets loaded", list_path.c_str());
    std::string line;
    bool too_long = false;
    int count = 0;
    // The count becomes the upper bound for indexing m_sets below, so it must be checked against
    // the table size before use.
    if (!ReadListLine(file, line, too_long) || too_long || !LeadingInt(line.c_str(), count) || count < 0 ||
        count > kMaxTextureSets) {
        std::fclose(file);
        return LogFailure("textures: %s: the set count \"%s\" is not a number from 0 to %d", list_path.c_str(),
                          line.c_str(), kMaxTextureSets);
    }
    for (int t = 0; t < count; ++t) {
        DeleteSet(t);
        m_loaded[size_t(t)] = 1;
    }
    m_setCount = count;

    int line_number = 1;
    while (ReadListLine(file, line, too_long)) {
        ++line_number;
        ReportLoadProgress(kLoadingBarPerLine);
        if (too_long) {
            LogTextF("textures: %s line %d longer than 259 characters; skipped", list_path.c_str(), line_number);
            continue;
        }
        if (line.find_first_not_of(" \t") == std::string::npos) continue;   // blank line
        int t = 0;
        if (!LeadingInt(line.c_str(), t) || t < 0 || t >= m_setCount) {
            LogTextF("textures: %s line %d: texture set of \"%s\" outside 0 to %d; skipped", list_path.c_str(),
                     line_number, line.c_str(), m_setCount - 1);
            continue;
        }
        const size_t comma = line.rfind(',');
        // The text after the last comma is joined straight to "levels" and so must bring its own
        // separator: "12,\city\wall_pal3.pvr" gives "levels\city\wall_pal3.pvr" for set 12,
        // palette 3.
        const std::string path = "levels" + (comma == std::string::npos ? line : line.substr(comma + 1));
        int palette = -1;
        const size_t pal = path.find("_pal");
        if (pal != std::string::npos) {
            // A name without "_pal" keeps palette -1 and skips the range check. "_pal" with no
            // number after it counts as palette 0.
            if (!LeadingInt(path.c_str() + pal + 4, palette)) palette = 0;
            if (palette < 0 || palette >= kPaletteCount) {
                LogTextF("textures: %s line %d: palette %d of %s outside 0 to %d; skipped", list_path.c_str(),
                         line_number, palette, path.c_str(), kPaletteCount - 1);
                continue;
            }
        }
        // A paint left out or an image that fails to load is still registered, with name 0, so the
        // set's variant count does not depend on which car the player has.
        uint32_t texture = 0;
        if (!IsOtherCarsPaint(t)) {
            _tag_ImageTexture_GL info;
            if (Image_LoadPVR_To_GL_Texture(path.c_str(), &info)) texture = info.texture;
        }
        if (!RegisterVariant(t, palette, texture)) {
            LogTextF("textures: %s line %d: set %d already has %d variants; %s skipped", list_path.c_str(),
                     line_number, t, kMaxPaletteVariants, path.c_str());
            // The refused texture is in no set, so FreeTextures could not reach it later.
            DeleteGLTexture(texture);
        }
    }
    std::fclose(file);

    // The loader takes ownership only when the list opened. A level without an atlas still counts
    // as loaded.
    auto* atlas = new CAtlas;
    if (atlas->Create((base + "\\atlas.txt").c_str())) {
        m_atlas = atlas;
    } else {
        atlas->DeleteTexture();
        delete atlas;
    }
    return 1;
}

uint32_t CTexturesLoader::GetGLTextureByTSet(int t) {
    if (t < 0 || t >= m_setCount) return 0;
    // The atlas texture is the same for every palette; the cell is chosen by the texture
    // coordinates, through FixupUV.
    if (m_atlas && m_atlas->GetLinkedTSet() != -1 && m_atlas->GetLinkedTSet() == t) return m_atlas->GetOpenGLTexture();
    texElement& e = m_sets[size_t(t)];
    const int n = e.count;
    // A lone entry is returned whatever palette is selected, which is how sets registered with
    // palette -1 draw under any selection.
    if (n == 1) return e.textures[0];
    const int p = LastPaletteNo;
    for (int j = 0; j < n; ++j)
        if (e.used[j] && e.palettes[j] == p) return e.textures[j];
    // No variant for the selected palette: an entry is reserved for it, with no texture, so the
    // set draws untextured.
    int j = 0;
    while (j < n && e.used[j]) ++j;
    // The next lookup for this palette finds the reserved entry in the loop above. Reserving can
    // raise count from 0 to 1 but never from 1 to 2, so it does not alter what IsOld8bitTexture
    // reports.
    if (j == kMaxPaletteVariants) return 0;
    if (j == n) ++e.count;
    e.palettes[j] = p;
    e.used[j] = 1;
    e.textures[j] = 0;
    return 0;
}

int CTexturesLoader::IsOld8bitTexture(int t) const {
    return t >= 0 && t < m_setCount && m_sets[size_t(t)].count > 1 ? 1 : 0;
}

// ---- Plain functions

CTexturesLoader& CTexturesLoader_Instance() { return CTexturesLoader::Instance(); }
int CTexturesLoader_LoadTextures(const char* level_name) { return CTexturesLoader_Instance().LoadTextures(level_name); }
void CTexturesLoader_FreeTextures() { CTexturesLoader_Instance().FreeTextures(); }
uint32_t CTexturesLoader_GetGLTextureByTSet(int t) { return CTexturesLoader_Instance().GetGLTextureByTSet(t); }
int CTexturesLoader_IsOld8bitTexture(int t) { return CTexturesLoader_Instance().IsOld8bitTexture(t); }

// A caller can restore the earlier selection by passing the result back in, -1 included. The
// result is the same for a refused number, so it does not tell whether the change took place.
int SwapPalette(int palette) {
    const int previous = LastPaletteNo;
    if (palette == -1) {
        LastPaletteNo = -1;
    } else if (palette != previous) {
        if (palette < 0 || palette >= kPaletteCount) {
            LogTextF("SwapPalette: palette %d outside 0 to %d; ignored", palette, kPaletteCount - 1);
            return previous;
        }
        grTexDownloadTable2(0, 2, gPalette[palette], palette);
        LastPaletteNo = palette;
    }
    return previous;
}
