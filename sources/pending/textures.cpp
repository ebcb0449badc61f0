/*
 * Accepts the texture calls without uploading, clearing or releasing anything. The data pointers
 * are neither read nor kept, so ownership of the pixels remains with the caller. Slot numbers are
 * not range-checked, because no slot is accessed.
 */
#include "Game/glesDev/glesDev_textures.h"
#include "pending/pending.h"

PENDING_WEAK void ogles_ReleaseEmulatedTextures() { PENDING_ONCE("ogles_ReleaseEmulatedTextures"); }
PENDING_WEAK void ReleaseTexture(int) { PENDING_ONCE("ReleaseTexture"); }
PENDING_WEAK void ogles_ClearTextureSlot(int) { PENDING_ONCE("ogles_ClearTextureSlot"); }
PENDING_WEAK void ogles_TexSource(int, uint32_t, uint32_t, void*) { PENDING_ONCE("ogles_TexSource"); }
PENDING_WEAK void ogles_TexDownloadMipMap(int, uint32_t, uint32_t, void*) { PENDING_ONCE("ogles_TexDownloadMipMap"); }
PENDING_WEAK void ogles_TexDownloadTable2(int, int, void*, int) { PENDING_ONCE("ogles_TexDownloadTable2"); }
PENDING_WEAK void ogles_TexDownload16(int, const uint16_t*) { PENDING_ONCE("ogles_TexDownload16"); }
