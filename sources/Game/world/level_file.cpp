#include "Game/world/level_file.h"

#include <cstdio>
#include <cstring>

#include "Core/FileSystem/FileSystem.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/images_support/image_loaders.h"
#include "Game/missions/mission_record.h"
#include "Game/shell/game_flags.h"
#include "Game/shell/log.h"
#include "Game/shell/sprite_font.h"
#include "Game/world/chair_lump.h"
#include "Game/world/lamp_chunk.h"
#include "Game/world/level.h"
#include "Game/world/level_file_local.h"
#include "Game/world/level_textures.h"
#include "Game/world/pvs_loader.h"
#include "Game/world/region_loader.h"
#include "Game/world/sky_textures.h"
#include "Game/world/wheel_models.h"

bool LumpReader::Fail(const char* what, size_t n) {
    if (!failed_)
        LogFailure("Level file: lump of type %d (%u bytes): %s %zu bytes at byte %u", type_, size_, what, n, consumed_);
    failed_ = true;
    return false;
}

bool LumpReader::Read(void* out, size_t n) {
    if (failed_) return false;
    if (n > remaining()) return Fail("reading past its end:", n);
    if (n && !KolvexFRead(out, n, 1, file_)) return Fail("the file ends while reading", n);
    consumed_ += uint32_t(n);
    return true;
}

bool LumpReader::S32(int32_t& v) {
    uint8_t b[4];
    if (!Read(b, 4)) return false;
    v = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    return true;
}

bool LumpReader::Bytes(std::vector<uint8_t>& out, size_t n) {
    if (failed_) return false;
    if (n > remaining()) return Fail("reading past its end:", n);
    out.resize(n);
    return Read(out.data(), n);
}

bool LumpReader::Skip(size_t n) {
    if (failed_) return false;
    if (n > remaining()) return Fail("skipping past its end:", n);
    if (n && std::fseek(file_, long(n), SEEK_CUR) != 0) return Fail("cannot skip", n);
    consumed_ += uint32_t(n);
    return true;
}

namespace {

struct LevelFileState {
    char lump_file_name[kLevelNameBytes] = {};
    char level_name[kLevelNameBytes] = {};
} s;

int32_t DecodeS32(const uint8_t* b) {
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

const char* const kCityNames[] = {"miami", "frisco", "la", "ny", "miami", "miami", "nc"};

// The city name of a level number; a number with no row of its own uses the first city's.
const char* CityName(int level) {
    if (level < 0 || level >= int(sizeof kCityNames / sizeof kCityNames[0])) return kCityNames[0];
    return kCityNames[level];
}

// Lump 0: the sky domes (the city's own pictures where they exist, else the common ones) and the
// level's texture sets. The payload itself is not read.
bool ProcessTextureLump(LumpReader& lump) {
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
        if (sky.texture->texture) Image_Unload_GL_Texture(sky.texture);
        char own[kLevelNameBytes + 32], common[64];
        std::snprintf(own, sizeof own, "data\\tex\\%s\\%s.pvr", city, sky.name);
        std::snprintf(common, sizeof common, "data/tex/%s.pvr", sky.name);
        if (!LoadSkyTexture(own, sky.texture)) Image_LoadPVR_To_GL_Texture(common, sky.texture);
    }
    if (!lump.Skip(lump.size())) return false;
    CTexturesLoader_LoadTextures(GetLumpFileName());
    return true;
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
        // The lamp and chair chunks are read from the file by their owners.
        case LumpType::kLamps: ProcessLampsLump(lump.file(), int(lump.size())); return true;
        case LumpType::kChairs: ProcessChairLump(lump.file(), int(lump.size())); return true;
    }
    return true;   // not used: skipped by its size
}

void ReleaseLevelTables() {
    ReleaseLevelModels();
    ReleaseLevelMap();
    ReleaseLevelRoads();
    ReleaseLevelTextures();
    ReleaseMoveableObjects();
}

// Reads every lump of the open file. False (logged) when the file is rejected.
bool ReadLumps(FILE* file) {
    const long file_size = FileSize(file);
    uint8_t count[4];
    if (!KolvexFRead(count, sizeof count, 1, file)) return LogFailure("Level file: no lump count");
    const int32_t lumps = DecodeS32(count);
    if (lumps < 0) return LogFailure("Level file: lump count %d", lumps);
    for (int32_t i = 0; i < lumps; ++i) {
        uint8_t head[8];
        if (!KolvexFRead(head, sizeof head, 1, file))
            return LogFailure("Level file: the file ends before lump %d of %d", i, lumps);
        const int32_t type = DecodeS32(head), size = DecodeS32(head + 4);
        const long start = std::ftell(file);
        if (size < 0 || start < 0 || long(size) > file_size - start)
            return LogFailure("Level file: lump %d (type %d) claims %d bytes; %ld are left", i, type, size,
                              start < 0 ? 0L : file_size - start);
        LumpReader lump(file, type, uint32_t(size));
        if (!ProcessLump(lump)) return false;
        const long end = std::ftell(file);
        const long consumed = type == int32_t(LumpType::kLamps) || type == int32_t(LumpType::kChairs)
                                  ? end - start
                                  : long(lump.consumed());
        if (consumed != size && gDebugLogKeyLoadMap)
            LogTextF("Level file: lump %d (type %d) of %d bytes: its handler read %ld", i, type, size, consumed);
        if (std::fseek(file, start + size, SEEK_SET) != 0)
            return LogFailure("Level file: cannot move to the lump after lump %d", i);
    }
    return CheckLevelModelReferences() && CheckLevelRoadTables();
}

}  // namespace

char* GetLumpFileName() {
    char* out = s.lump_file_name;
    if (gDoMotelRoom) {
        std::snprintf(out, kLevelNameBytes, "Levels\\flat.lev");
    } else if (GameLevel == 4 || gDoInterview) {
        std::snprintf(out, kLevelNameBytes, "Levels\\iview.lev");
    } else if (GameLevel == 5 || gRecordTraining) {
        std::snprintf(out, kLevelNameBytes, "Levels\\train.lev");
    } else if (GameLevel == 7) {
        std::snprintf(out, kLevelNameBytes, "Levels\\fake_miami_01.lev");
    } else if (mission.map_name) {
        const int n = std::snprintf(out, kLevelNameBytes, "Levels\\%s", mission.map_name);
        if (n < 0 || size_t(n) >= kLevelNameBytes) {
            LogFailure("Level file: the mission's level name is too long (%d characters)", n);
            out[0] = '\0';
        }
    } else {
        std::snprintf(out, kLevelNameBytes, "Levels\\Miami_01.lev");
    }
    return out;
}

char* GetLevelName() {
    const char* name;
    if (gDoMotelRoom)
        name = "flat";
    else if (GameLevel == 4 || gDoInterview)
        name = "iview";
    else if (GameLevel == 5 || gRecordTraining)
        name = "train";
    else if (GameLevel == 7)
        name = "fake_miami";
    else if (mission.map_name)
        name = CityName(GameLevel);
    else
        name = "miami";
    std::snprintf(s.level_name, kLevelNameBytes, "%s", name);
    return s.level_name;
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

namespace {
void (*level_loaded_hook)() = nullptr;
}

void SetLevelLoadedHook(void (*hook)()) { level_loaded_hook = hook; }

int ReadLevelFile() {
    last_tset = -1;
    last_state = -1;
    SwapPalette(-1);
    ReleaseLevelTables();

    FILE* file = GetLumpFileHandle();
    if (!file) {
        LogFailure("Level file: cannot open \"%s\"", s.lump_file_name);
        return 0;
    }
    const bool read = ReadLumps(file);
    std::fclose(file);
    if (!read) {
        LogFailure("Level file: \"%s\" rejected; nothing of it is loaded", s.lump_file_name);
        ReleaseLevelTables();
        return 0;
    }

    ConvertLevelModels();
    CPVSLoader_Reset();
    CRegionLoader_Reset();
    SwapPalette(1);
    InitModelNames();
    if (level_loaded_hook) level_loaded_hook();
    InitWater();
    InitFontSprite();
    return 1;
}

void CheckForFreeTextures() { CTexturesLoader_FreeTextures(); }
void InitPackedRegionMem() {}
void FreePackedRegionMem() {}
