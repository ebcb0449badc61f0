/*
 * Sets the hook-record log first, then fills one record with plain functions and a captureless
 * lambda that reads LastPaletteNo at call time, and hands it to the device's texture code.
 */
#include "Engine/3dfx/engine_wiring.h"

#include "Core/runtime/log.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Game/glesDev/glesDev_textures.h"
#include "platform/hook_records.h"

void WireEngine() {
    SetHookRecordLog(LogText);

    GLES_TEXTURE_HOOKS textures{};
    textures.gl_texture_of_set = CTexturesLoader_GetGLTextureByTSet;
    textures.is_old_8bit_texture = CTexturesLoader_IsOld8bitTexture;
    textures.last_palette = [] { return LastPaletteNo; };
    textures.slot_is_free = GameDrawFuncs_IsFreeSlot;
    SetGlesTextureHooks(textures);
}
