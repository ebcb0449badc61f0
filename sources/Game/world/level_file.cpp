#include "Game/world/level_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/shared/mission_record.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/fonts/sprite_font.h"
#include "Engine/images_support/image_loaders.h"
#include "Game/world/chair_lump.h"
#include "Game/world/lamp_chunk.h"
#include "Game/world/level.h"
#include "Game/world/level_file_local.h"
#include "Game/world/level_map.h"
#include "Game/world/level_names.h"
#include "Game/world/level_textures.h"
#include "Game/world/pvs_loader.h"
#include "Game/world/region_loader.h"
#include "Game/world/sky_textures.h"
#include "Game/world/wheel_models.h"

namespace {
// Bytes read at a time, so that the loading bar moves while a large level is read.
constexpr size_t kLevelReadPiece = 131072;

struct LevelFileState {
    bool texture_lump = false;   // the parsed file had a texture lump: UploadLevel loads the textures
} s;

// A malloc block freed when the scope ends.
struct FileBytes {
    ~FileBytes() { std::free(data); }
    uint8_t* data = nullptr;
    size_t size = 0;
};

// Lump 0: its payload is not read; the textures it stands for need GL and are loaded by
// UploadLevel once the whole file is parsed.
bool ProcessTextureLump(LumpReader& lump) {
    s.texture_lump = true;
    return lump.Skip(lump.size());
}

// Lump 19: the street lamps' owner reads its chunk; a rejected chunk counts as not read.
bool ReadLampLump(LumpReader& lump) {
    const int read = ProcessLampsLump(lump.Rest());
    return lump.Skip(read ? lump.remaining() : 0);
}

// Lump 20: the chairs' owner reads the whole lump, whatever it finds in it.
bool ReadChairLump(LumpReader& lump) {
    ProcessChairLump(lump.Rest());
    return lump.Skip(lump.remaining());
}

// Runs the handler of one lump. False when the file is to be rejected.
bool ProcessLump(LumpReader& lump) {
    switch (LumpType(lump.type())) {
        case LumpType::kTextures: return ProcessTextureLump(lump);
        case LumpType::kModels: return ProcessModelLump(lump);
        case LumpType::kMap: return ProcessMapLump(lump);
        case LumpType::kMoveables: return ProcessMoveableLump(lump);
        case LumpType::kTextureDetails: return ProcessTextInfoLump(lump);
        case LumpType::kRoadInfo: return ProcessRoadInfoLump(lump);
        case LumpType::kRoadMap: return ProcessRoadMapLump(lump);
        case LumpType::kRoads: return ProcessRoadsLump(lump);
        case LumpType::kJunctions: return ProcessJunctionsLump(lump);
        case LumpType::kRoadSurfaces: return ProcessRoadSurfLump(lump);
        case LumpType::kRoadHeights: return ProcessRoadHeightLump(lump);
        case LumpType::kModelNames: return ProcessModelNamesLump(lump);
        case LumpType::kEventModels: return ProcessEventModelLump(lump);
        case LumpType::kRegionTextureSets: return ProcessRegionTSets(lump);
        case LumpType::kRoadBounds: return ProcessRoadBoundsLump(lump);
        case LumpType::kJunctionPositions: return ProcessJuncBoundsLump(lump);
        case LumpType::kLamps: return ReadLampLump(lump);
        case LumpType::kChairs: return ReadChairLump(lump);
    }
    return lump.Skip(lump.size());   // not used: passed over by its size
}

// The least a level is: a map whose regions the streaming can load the player into.
bool CheckLevelComplete() {
    if (region_size <= 0) return LogFailure("Level file: no map lump; a level needs its map");
    if (num_regions <= 0) return LogFailure("Level file: the map has no regions; a level needs at least one");
    return true;
}

// Reads every lump of the level file's bytes. False (logged) when the file is rejected.
bool ReadLumps(std::span<const uint8_t> bytes) {
    ByteReader file(bytes);
    const int32_t lumps = file.s32le();
    if (!file.ok()) return LogFailure("Level file: no lump count");
    if (lumps < 0) return LogFailure("Level file: lump count %d", lumps);
    for (int32_t i = 0; i < lumps; ++i) {
        const int32_t type = file.s32le(), size = file.s32le();
        if (!file.ok()) return LogFailure("Level file: the file ends before lump %d of %d", i, lumps);
        if (size < 0 || size_t(size) > file.remaining())
            return LogFailure("Level file: lump %d (type %d) claims %d bytes; %zu are left", i, type, size,
                              file.remaining());
        LumpReader lump(type, file.rest().first(size_t(size)));
        if (!ProcessLump(lump)) return false;
        if (lump.consumed() != size_t(size))
            LogTextF("Level file: lump %d (type %d) of %d bytes: its handler read %zu", i, type, size, lump.consumed());
        file.skip(size_t(size));
    }
    return CheckLevelModelReferences() && CheckLevelRoadTables() && CheckLevelComplete();
}

// The whole level file in memory, read through the loading bar a bar step at a time. False
// (logged) when it cannot be opened or read.
bool ReadLevelFileBytes(FileBytes& out) {
    const char* name = GetLumpFileName();
    FILE* file = name[0] ? InternalFOpen(name, 1, "rb") : nullptr;
    if (!file) return LogFailure("Level file: cannot open \"%s\"", name);
    struct stat info {};
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(file);
        return LogFailure("Level file: \"%s\" is not a regular file", name);
    }
    const long size = FileSize(file);
    bool read = size >= 0 && uint64_t(size) <= kMaxLevelFileBytes;
    if (!read) LogFailure("Level file: \"%s\" holds %ld bytes (at most %zu)", name, size, kMaxLevelFileBytes);
    if (read && size > 0) {
        out.data = static_cast<uint8_t*>(std::malloc(size_t(size)));
        read = out.data != nullptr;
        if (!read) LogFailure("Level file: no memory for the %ld bytes of \"%s\"", size, name);
        for (size_t at = 0; read && at < size_t(size); at += kLevelReadPiece) {
            const size_t piece = std::min<size_t>(kLevelReadPiece, size_t(size) - at);
            read = KolvexFRead(out.data + at, piece, 1, file) == 1;
            if (!read) LogFailure("Level file: \"%s\" cannot be read at byte %zu", name, at);
        }
    }
    std::fclose(file);
    out.size = read ? size_t(size) : 0;
    return read;
}

// The sky domes of the current city: its own pictures where they exist, else the common ones.
void LoadSkyDomes() {
    const char* city = GetLevelName();
    struct Sky {
        _tag_ImageTexture_GL* texture;
        const char* name;
    };
    const Sky skies[] = {{&s_SkyBoxTexture, "skydom"},
                         {&s_SkyBoxTexture_e, "skydom_e"},
                         {&s_SkyBoxTexture_n, "skydom_n"},
                         {&s_SkyBoxTexture_w, "skydom_w"}};
    for (const Sky& sky : skies) {
        Image_Unload_GL_Texture(sky.texture);
        char own[kLevelNameBytes + 32], common[64];
        std::snprintf(own, sizeof own, "data\\tex\\%s\\%s.pvr", city, sky.name);
        std::snprintf(common, sizeof common, "data/tex/%s.pvr", sky.name);
        if (!LoadSkyTexture(own, sky.texture)) Image_LoadPVR_To_GL_Texture(common, sky.texture);
    }
}

}  // namespace

void ReleaseSkyDomes() {
    for (_tag_ImageTexture_GL* sky : {&s_SkyBoxTexture, &s_SkyBoxTexture_e, &s_SkyBoxTexture_n, &s_SkyBoxTexture_w})
        Image_Unload_GL_Texture(sky);
}

void ReleaseLevelTables() {
    ReleaseLevelModels();
    ReleaseLevelMap();
    ReleaseLevelRoads();
    ReleaseLevelTextures();
    ReleaseMoveableObjects();
    s = {};
}

bool ParseLevelBytes(std::span<const uint8_t> bytes) {
    ReleaseLevelTables();
    if (ReadLumps(bytes)) return true;
    ReleaseLevelTables();
    return false;
}

bool ParseLevelLump(int32_t type, std::span<const uint8_t> payload) {
    LumpReader lump(type, payload);
    return ProcessLump(lump);
}

void UploadLevel() {
    if (s.texture_lump) {
        LoadSkyDomes();
        CTexturesLoader_LoadTextures(GetLumpFileName());
    }
    ConvertLevelModels();
    CPVSLoader_Reset();
    CRegionLoader_Reset();
    SwapPalette(1);
    InitModelNames();
    if (LevelHooks().level_loaded) LevelHooks().level_loaded();
    InitWater();
    InitFontSprite();
}

FILE* GetLumpFileHandle() {
    const char* name = GetLumpFileName();
    return name[0] ? InternalFOpen(name, 1, "rb") : nullptr;
}

int LoadSkyTexture(const char* path, _tag_ImageTexture_GL* texture) {
    FILE* f = InternalFOpen(path, 1, "rb");
    if (!f) return 0;
    std::fclose(f);
    return Image_LoadPVR_To_GL_Texture(path, texture) ? 1 : 0;
}

int ReadLevelFile() {
    last_tset = -1;
    last_state = kCombineUnknown;
    SwapPalette(-1);
    ReleaseLevelTables();

    FileBytes bytes;
    if (!ReadLevelFileBytes(bytes)) return 0;
    if (!ParseLevelBytes(std::span<const uint8_t>(bytes.data, bytes.size))) {
        LogFailure("Level file: \"%s\" rejected; nothing of it is loaded", GetLumpFileName());
        return 0;
    }
    UploadLevel();
    return 1;
}

void CheckForFreeTextures() { CTexturesLoader_FreeTextures(); }
void InitPackedRegionMem() {}
void FreePackedRegionMem() {}
