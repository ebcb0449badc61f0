// The device's GL texture slots: 32 slots through which the texture sets of the level are drawn
// (the batcher sorts geometry by slot; slot 32 means untextured), the choice of a slot for a
// texture set, binding a slot, replacing a texture set's pixels, the device's current palette,
// and the release of the slots at window close. The GL textures the slots name belong to the
// texture loader (Engine/3dfx/TexturesLoader.h); the device creates none on the paths the game
// uses, and the emulated 8-bit textures of the old interface are not built (their list stays
// empty). Game thread only.
#pragma once
#include <cstdint>

// What the device asks of the layers above it about textures: the texture loader's GL names and
// palette, and the batcher's use of each slot. The engine fills it; the wiring installs it before
// the drawing system starts.
struct GLES_TEXTURE_HOOKS {
    uint32_t (*gl_texture_of_set)(int texture_set);   // GL name drawing a texture set, 0 none
    int (*is_old_8bit_texture)(int texture_set);      // 1 for a set of the emulated 8-bit kind
    int (*last_palette)();                            // the palette the texture loader chose last
    int (*slot_is_free)(int slot);                    // 1 while the batcher's bucket of slot is empty
};
// Installs `hooks`; a null slot answers 0 (no texture, not 8-bit, palette 0, slot busy).
void SetGlesTextureHooks(const GLES_TEXTURE_HOOKS& hooks);

inline constexpr int kTextureSlots = 32;
inline constexpr int kUntexturedSlot = 32;   // the batcher's bucket of untextured geometry

// One slot of the table.
struct TextureSlot {
    uint32_t gl_name = 0;             // the GL texture the slot shows, 0 = none
    int format = 0;                   // 16: a 256 x 256 16-bit texture of the device's own; -1 released
    int emulated = 0;                 // 1 for an emulated 8-bit texture (never here)
    int palette = 0;                  // -1 in released slots
    void* emulated_texture = nullptr; // the emulated texture shown (null)
    int texture_set = 0;              // the texture set whose texture the slot holds
};

// The slot (0 to 31) whose texture draws `texture_set` for the current palette: a slot already
// showing that GL texture (even while its bucket holds geometry), else the first slot whose
// batcher bucket is empty, which is taken over. kUntexturedSlot, with nothing changed, when every
// bucket holds geometry and no slot shows the texture. Records the choice as the current slot.
int GetSurfFromTSet_T16(int texture_set);
// Binds the GL texture of slot `slot` to GL_TEXTURE_2D, or no texture for kUntexturedSlot (or
// any slot outside 0 to 31).
void ogl_BindSurfTextureToGL(int slot);
// Binds the texture of the slot chosen last. Nothing calls it.
void ogl_BindCurTextureToGL();
// For a slot whose texture set has more than one palette variant: makes the selected palette
// (LastPaletteNo) the device's current palette, looks the set's texture up again and stores it in
// the slot; returns that GL name. 0 for other slots. Nothing calls it.
uint32_t SetEmulatedTexture16(int slot);
// Replaces the whole 256 x 256 level-0 image of the texture set's GL texture (current palette)
// with RGBA 5551 texels. Nothing happens (logged) when the set has no texture or `pixels` is null.
void ReplaceTexture16(int texture_set, const uint16_t* pixels);
// The GL name chosen last through the slot table. Nothing in the game calls it.
uint32_t ogl_GetCurGlesDevTexture();
// The slot table entry (0 to 31), null outside.
const TextureSlot* ogles_GetTextureSlot(int slot);
// The palette number last given to grTexDownloadTable2; -1 after the emulated textures were released.
int ogles_GetCurrentPalette();
// The slot chosen last (current_tset).
int ogles_GetCurrentSlot();

// Releases every emulated texture (none exist); afterwards the device has no current palette.
void ogles_ReleaseEmulatedTextures();
// Releases slot `slot` (0 to 31): deletes the GL texture it names (unless already released) and
// marks it released. The window close releases all 32.
void ReleaseTexture(int slot);
// Marks slot `slot` (0 to 31) as showing no texture (GL name 0).
void ogles_ClearTextureSlot(int slot);
// Entry point grTexSource: while the window is open, chooses a slot for the texture set in
// `last_tset`; binds nothing.
void ogles_TexSource(int tmu, uint32_t address, uint32_t even_odd, void* info);
// Entry point grTexDownloadMipMap: the emulated-texture path, not built; does nothing.
void ogles_TexDownloadMipMap(int tmu, uint32_t address, uint32_t even_odd, void* info);
// Makes `palette` the device's current palette (the palette data is not used).
void ogles_TexDownloadTable2(int tmu, int type, void* data, int palette);
// ReplaceEmulatedTexture16: forwards to ReplaceTexture16.
void ogles_TexDownload16(int texture_set, const uint16_t* pixels);

// Back to the start state of a run: every slot zero, no current slot or texture, no palette.
// No GL call. For tests and a new run in one process.
void ResetTextureSlots();
