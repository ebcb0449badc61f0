// The device's GL texture slots: 32 slots that show the GL textures of texture sets for drawing,
// and the (unused) emulated 8-bit textures. These are the slot functions that the rest of the
// device reaches: the window close releases the slots, the window open empties slot 0, and the
// table's texture entry points choose slots. Game thread only.
#pragma once
#include <cstdint>

// Releases every emulated texture; afterwards the device has no current palette.
void ogles_ReleaseEmulatedTextures();
// Releases slot `slot` (0 to 31): deletes the GL texture it names and marks it released.
void ReleaseTexture(int slot);
// Marks slot `slot` (0 to 31) as showing no texture (GL name 0).
void ogles_ClearTextureSlot(int slot);
// Entry point grTexSource: chooses a slot for the texture set in `last_tset` (window open only).
void ogles_TexSource(int tmu, uint32_t address, uint32_t even_odd, void* info);
// Entry point grTexDownloadMipMap: marks or loads the slot of a texture-memory address.
void ogles_TexDownloadMipMap(int tmu, uint32_t address, uint32_t even_odd, void* info);
// Makes `palette` the device's current palette.
void ogles_TexDownloadTable2(int tmu, int type, void* data, int palette);
// Replaces the 256 x 256 image of a texture set's GL texture with 5551 texels.
void ogles_TexDownload16(int texture_set, const uint16_t* pixels);
