/*
 * Holds the four sky pictures and releases them together.
 */
#include "Game/world/sky_textures.h"

#include <initializer_list>

#include "Engine/images_support/image_loaders.h"

_tag_ImageTexture_GL s_SkyBoxTexture = {};
_tag_ImageTexture_GL s_SkyBoxTexture_e = {};
_tag_ImageTexture_GL s_SkyBoxTexture_n = {};
_tag_ImageTexture_GL s_SkyBoxTexture_w = {};

void ReleaseSkyDomes() {
    for (_tag_ImageTexture_GL* sky : {&s_SkyBoxTexture, &s_SkyBoxTexture_e, &s_SkyBoxTexture_n, &s_SkyBoxTexture_w}) {
        // The record is cleared after the unload, so a second call finds no texture to unload.
        if (sky->texture) Image_Unload_GL_Texture(sky);
        *sky = {};
    }
}
