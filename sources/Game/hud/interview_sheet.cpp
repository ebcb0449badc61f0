// The interview's task sheet image (interview_draw.h), in a file of its own: every game start frees
// it, whatever draws.
#include <string>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "Game/hud/interview_draw.h"
#include "Game/missions/interview_display.h"
#include "saves/profiles.h"

int32_t bIsIviewTextureLoaded = 0;
_tag_ImageTexture_GL glTexture_IviewTexture = {};

int LoadIviewTaskTexture() {
    if ((!gDoInterview && !gDoTraining) || bIsIviewTextureLoaded) return bIsIviewTextureLoaded;
    const std::string name = IviewTaskTextureName(GetCurrentStringMngPack(), CProfileManager_getMissionDifficult());
    bIsIviewTextureLoaded = Image_LoadPVR_To_GL_Texture(name.c_str(), &glTexture_IviewTexture) ? 1 : 0;
    return bIsIviewTextureLoaded;
}

void UnloadIviewTaskTexture() {
    if (!bIsIviewTextureLoaded) return;
    Image_Unload_GL_Texture(&glTexture_IviewTexture);
    bIsIviewTextureLoaded = 0;
}

