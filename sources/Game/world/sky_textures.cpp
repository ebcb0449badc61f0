#include "Game/world/sky_textures.h"

#include "Engine/images_support/image_loaders.h"

_tag_ImageTexture_GL s_SkyBoxTexture = {};
_tag_ImageTexture_GL s_SkyBoxTexture_e = {};
_tag_ImageTexture_GL s_SkyBoxTexture_n = {};
_tag_ImageTexture_GL s_SkyBoxTexture_w = {};
