/*
 * Defines the four sky box texture records with empty braces; no image is loaded here, so they
 * describe no picture yet.
 */
#include "D3DGlide/car_draw/sky_textures.h"
#include "Engine/images_support/image_loaders.h"
#include "pending/pending.h"

PENDING_WEAK _tag_ImageTexture_GL s_SkyBoxTexture = {};
PENDING_WEAK _tag_ImageTexture_GL s_SkyBoxTexture_e = {};
PENDING_WEAK _tag_ImageTexture_GL s_SkyBoxTexture_n = {};
PENDING_WEAK _tag_ImageTexture_GL s_SkyBoxTexture_w = {};
