/*
 * Answers a texture load with 0 and ignores an unload.
 */
#include "Engine/images_support/image_loaders.h"
#include "pending/pending.h"

// The texture record is not written, so its fields keep what the caller put there.
PENDING_WEAK int Image_LoadPVR_To_GL_Texture(const char*, _tag_ImageTexture_GL*) {
    PENDING_ONCE("Image_LoadPVR_To_GL_Texture");
    return 0;
}
PENDING_WEAK void Image_Unload_GL_Texture(_tag_ImageTexture_GL*) { PENDING_ONCE("Image_Unload_GL_Texture"); }
