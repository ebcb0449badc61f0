// The level's texture loader: the texture sets of the current level (0 to 2047, one texture page
// each) and their palette variants as GL textures, read from the level's "info.txt", the level's
// one texture atlas ("atlas.txt" and its PVR image), and the palette selection. One object of
// CTexturesLoader (Singleton, built on first use), reached by the procedural code through the plain
// functions below: the level file loads the sets, the game end frees them, the slot choice and the
// renderers look GL textures up. Game thread only, GL context current.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "Core/Singleton.h"

inline constexpr int kMaxTextureSets = 2048;
inline constexpr int kMaxPaletteVariants = 64;   // variant entries per texture set
inline constexpr int kPaletteCount = 50;         // palettes of gPalette
inline constexpr int kCarModelTypes = 18;
inline constexpr int kCarPaintLevels = 7;        // levels with a row of car paint pairs

extern int LastPaletteNo;   // the selected palette number, -1 none; 0 after the drawing-system start
// The game's palettes: 50 of 256 entries of 4 bytes, filled by the level. Selecting palette n hands
// palette n to the device, which keeps only its number.
extern uint8_t gPalette[kPaletteCount][256][4];
// 1 for each palette of gPalette that holds a palette (the overhead map's palette is slot 23).
extern int32_t gPalettePresent[kPaletteCount];

// Texture sets of each car model's clean and damaged paint per level (-1: none), rows 0 to 6.
struct CarTexSetsPair {
    int clean;
    int damaged;
};
extern const CarTexSetsPair s_carTexSetsPairs[kCarPaintLevels][kCarModelTypes];
// The pair of car model `model` on level `level`; (-1, -1) for a level or model outside the table
// (the level files include a level 7, which has no car paint pairs).
CarTexSetsPair GetCarTexSetsPair(int level, int model);

struct vec3 {
    float x = 0, y = 0, z = 0;
};

// A texture into which the palette variants of one texture set are packed as cells of a quarter
// of the texture's width and height.
class CAtlas {
public:
    CAtlas() = default;
    ~CAtlas();
    CAtlas(const CAtlas&) = delete;
    CAtlas& operator=(const CAtlas&) = delete;

    // Reads the atlas list at game path `path` ("<level>\atlas.txt") and loads the PVR image of the
    // same name with ".pvr" for ".txt". 0 (logged) when the list does not open; 1 otherwise (GL
    // texture 0 when the image does not load).
    int Create(const char* path);
    int GetLinkedTSet() const { return m_linkedTSet; }
    uint32_t GetOpenGLTexture() const { return m_texture; }
    // The cell offset of `palette` (u, v, 0); a missing palette gets offset (0, 0, 0) inserted.
    vec3* GetOffsetByPalette(int palette);
    // Moves a texture coordinate into the palette's cell: u := offset u + u / 4, v likewise.
    void FixupUV(float& u, float& v, int palette);
    // Deletes the GL texture (if any).
    void DeleteTexture();

private:
    int m_linkedTSet = -1;          // -1: not set
    uint32_t m_texture = 0;         // GL name, 0 none
    std::map<int, vec3> m_offsets;  // palette -> cell offset
};

// One texture set's palette variants; only the entries below count are read.
struct texElement {
    int palettes[kMaxPaletteVariants] = {};
    uint32_t textures[kMaxPaletteVariants] = {};   // GL names, 0 none
    uint8_t used[kMaxPaletteVariants] = {};
    int count = 0;                                 // entries in use or free, at most 64
};

class CTexturesLoader : public Singleton<CTexturesLoader> {
public:
    CTexturesLoader();
    ~CTexturesLoader() = default;   // at program exit the GL context is gone: nothing to delete
    CTexturesLoader(const CTexturesLoader&) = delete;
    CTexturesLoader& operator=(const CTexturesLoader&) = delete;

    // Loads the texture sets of the level whose file name is `level_name` ("Levels\City_01.lev"):
    // releases the previous ones, reads "<name up to its first '_' (or '.')>\info.txt" and its PVR
    // files, and the atlas list beside it. 1 on success; 0 (logged, nothing loaded) when the list
    // is missing or its set count is not a number from 0 to 2048. Lines with a set outside the
    // count, a palette outside 0 to 49 or too many variants, or longer than 259 characters, are
    // skipped with a log line. The paint of car models other than the player's is left out
    // (GL name 0) outside the car-park scene.
    int LoadTextures(const char* level_name);
    // Releases every texture set and the atlas.
    void FreeTextures();
    // The GL texture of texture set `texture_set` for the selected palette; 0 for a set outside
    // the level, a set left out, or a set with no variant for that palette.
    uint32_t GetGLTextureByTSet(int texture_set);
    // 1 when the set is in the level and has more than one variant entry.
    int IsOld8bitTexture(int texture_set) const;
    CAtlas* GetAtlas() const { return m_atlas; }
    CAtlas* GetAtlas2() const { return m_atlas2; }
    int GetSetCount() const { return m_setCount; }
    const texElement* GetElement(int texture_set) const;

private:
    // Stores variant (palette, texture) in set t; false (texture not kept) when the set is full.
    bool RegisterVariant(int t, int palette, uint32_t texture);
    void DeleteSet(int t);

    std::vector<texElement> m_sets;    // kMaxTextureSets
    std::vector<uint8_t> m_loaded;     // kMaxTextureSets; 1 for every set below the count after a load
    int m_setCount = 0;
    CAtlas* m_atlas = nullptr;
    CAtlas* m_atlas2 = nullptr;        // nothing sets it
};

// Plain functions for the procedural code (each reaches the single loader object).
int CTexturesLoader_LoadTextures(const char* level_name);
void CTexturesLoader_FreeTextures();
uint32_t CTexturesLoader_GetGLTextureByTSet(int texture_set);
int CTexturesLoader_IsOld8bitTexture(int texture_set);
CTexturesLoader& CTexturesLoader_Instance();

// Selects palette `palette` (-1: none) and returns the palette selected before. A new palette
// 0 to 49 is handed to the device (grTexDownloadTable2); the same one again is not. Another
// number is refused (logged) and changes nothing.
int SwapPalette(int palette);
