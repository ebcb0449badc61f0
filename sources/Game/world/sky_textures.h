// The sky dome's four pictures (day, dawn or dusk, night, wet weather), loaded by the level file's
// texture lump and drawn by the sky renderer. Defined with the level's textures.
#pragma once

struct _tag_ImageTexture_GL;

extern _tag_ImageTexture_GL s_SkyBoxTexture;
extern _tag_ImageTexture_GL s_SkyBoxTexture_e;
extern _tag_ImageTexture_GL s_SkyBoxTexture_n;
extern _tag_ImageTexture_GL s_SkyBoxTexture_w;

