#include "Game/world/level.h"
#include "pending/pending.h"

PENDING_WEAK uint8_t* SurfaceData = nullptr;
PENDING_WEAK uint8_t* MapInfo = nullptr;
PENDING_WEAK uint8_t* MapData = nullptr;
PENDING_WEAK char* model_names = nullptr;
PENDING_WEAK uint8_t* map_data = nullptr;
PENDING_WEAK uint8_t* moveable_object_mem = nullptr;
PENDING_WEAK uint8_t* moveable_object_mem_originals = nullptr;
PENDING_WEAK int32_t num_moveable_objects = 0;
PENDING_WEAK TEXTURE_DETAILS* tinfo_block = nullptr;
PENDING_WEAK int32_t num_textures = 0;
PENDING_WEAK uint8_t* gRamTextureRawDataDump = nullptr;
PENDING_WEAK uint32_t gRamTextureRawDataDumpSize = 0;
PENDING_WEAK int ReadLevelFile() {
    PENDING_ONCE("ReadLevelFile");
    return 0;
}
PENDING_WEAK void LoadCosmeticsAndDentData() {
    PENDING_ONCE("LoadCosmeticsAndDentData");
}
PENDING_WEAK void InitPackedRegionMem() {
    PENDING_ONCE("InitPackedRegionMem");
}
PENDING_WEAK void FreePackedRegionMem() {
    PENDING_ONCE("FreePackedRegionMem");
}
PENDING_WEAK void KillModelMem() {
    PENDING_ONCE("KillModelMem");
}
PENDING_WEAK void KillEventsModelMem() {
    PENDING_ONCE("KillEventsModelMem");
}
PENDING_WEAK void KillFakeModelMem() {
    PENDING_ONCE("KillFakeModelMem");
}
PENDING_WEAK void KillCellData() {
    PENDING_ONCE("KillCellData");
}
PENDING_WEAK void CheckForFreeTextures() {
    PENDING_ONCE("CheckForFreeTextures");
}
