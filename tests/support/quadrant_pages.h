// Test helper for primitives that draw from texture pages: loads a texture list of 256 x 256
// pages whose quadrants hold four colours each (top left, top right, bottom left, bottom right)
// and connects the device's texture slots to it, so texture set i draws page i. Needs an open
// HeadlessGlesScreen and a TempDataRoot; ReleaseQuadrantPages undoes it.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "Engine/3dfx/TexturesLoader.h"
#include "Game/glesDev/glesDev_textures.h"
#include "fixtures/fixture_files.h"
#include "fixtures/pvr_writer.h"
#include "fixtures/texture_set_writer.h"

using QuadrantColours = std::array<PvrRgba, 4>;

inline bool LoadQuadrantPages(const std::string& root, const std::vector<QuadrantColours>& pages) {
    ResetTextureSlots();
    SetGlesTextureHooks(
        {CTexturesLoader_GetGLTextureByTSet, CTexturesLoader_IsOld8bitTexture, [] { return LastPaletteNo; },
         [](int) { return 1; }});
    LastPaletteNo = 0;
    std::vector<TextureListLine> lines;
    for (size_t i = 0; i < pages.size(); ++i) {
        const std::string name = "quad" + std::to_string(i) + ".pvr";
        PvrWriter pvr(kPvrType8888, 256, 256);
        pvr.AddLevel(PvrQuadrantLevel(kPvrType8888, 256, 256, pages[i].data()));
        if (!WriteFixtureFile(root, "levels/quads/" + name, pvr.Build())) return false;
        lines.push_back({int(i), "\\quads\\" + name});
    }
    if (!WriteFixtureText(root, "levels/quads/info.txt", TextureListText(int(pages.size()), lines))) return false;
    return CTexturesLoader_LoadTextures("Levels\\Quads_01.lev") == 1;
}

inline void ReleaseQuadrantPages() {
    CTexturesLoader_FreeTextures();
    SetGlesTextureHooks({});
    ResetTextureSlots();
}
