// Image files as GL textures: the texture-info record the game keeps for every loaded image and
// the loader and unloader of PVR files (install directory). Game thread, GL context current.
#pragma once
#include <cstdint>

struct _tag_ImageTexture_GL {
    int width = 0;            // pixels
    int height = 0;           // pixels
    int bitsPerPixel = 0;     // as stored in the file header
    uint32_t texture = 0;     // GL texture name; 0 = none
};

// Loads the PVR file at game path `path` into a new texture and fills `info`. 1 on success; 0
// with `info` untouched when `info` is null, the file is missing or its data are rejected.
int Image_LoadPVR_To_GL_Texture(const char* path, _tag_ImageTexture_GL* info);
// Deletes the texture and clears the record; nothing for a null record or texture 0.
void Image_Unload_GL_Texture(_tag_ImageTexture_GL* info);
