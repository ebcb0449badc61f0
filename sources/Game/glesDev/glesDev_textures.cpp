#include "Game/glesDev/glesDev_textures.h"

#include "Core/runtime/log.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/glide2x.h"
#include "Game/glesDev/glesDev.h"
#include "platform/hook_records.h"

namespace {
constexpr const char* kModulePath = "..\\Win32/..\\..\\sources\\Game\\glesDev";
#define CHECK_GL() CheckGLError(kModulePath, __LINE__)

struct SlotState {
    TextureSlot textures[kTextureSlots];
    int current_tset = 0;             // the slot chosen last
    uint32_t last_texture = 0;        // the GL name chosen last
    int emulated_texture = -1;        // slot of the emulated texture shown last, -1 none
    int current_ogl_palette = -1;     // palette last given to grTexDownloadTable2
    int num_created_gl_textures = 0;  // GL textures the device created, minus those it deleted
};
SlotState s;
GLES_TEXTURE_HOOKS services{};
constexpr const char* kGlesTextureHookSlots[] = {"gl_texture_of_set", "is_old_8bit_texture", "last_palette",
                                                 "slot_is_free"};

uint32_t GLTextureOfSet(int texture_set) { return services.gl_texture_of_set ? services.gl_texture_of_set(texture_set) : 0; }
int SlotIsFree(int slot) { return services.slot_is_free ? services.slot_is_free(slot) : 0; }

bool ValidSlot(int slot) { return slot >= 0 && slot < kTextureSlots; }

// The slot choice without recording it: a slot showing `g`, else the first slot with an empty
// bucket, else kUntexturedSlot.
int ChooseSlot(uint32_t g) {
    int candidate = -1;
    for (int i = 0; i < kTextureSlots; ++i) {
        if (candidate < 0 && SlotIsFree(i)) {
            candidate = i;   // the first empty bucket; its own GL name is not compared
        } else if (s.textures[i].gl_name == g) {
            return i;        // a match anywhere wins over the first empty slot
        }
    }
    return candidate >= 0 ? candidate : kUntexturedSlot;
}

void RecordChoice(int slot, uint32_t g, int texture_set) {
    s.current_tset = slot;
    s.last_texture = g;
    s.textures[slot].gl_name = g;
    s.textures[slot].texture_set = texture_set;
}
}  // namespace

void SetGlesTextureHooks(const GLES_TEXTURE_HOOKS& hooks) {
    services = hooks;
    InstallHookRecord("GLES_TEXTURE_HOOKS", services, kGlesTextureHookSlots);
}

int GetSurfFromTSet_T16(int texture_set) {
    const uint32_t g = GLTextureOfSet(texture_set);
    const int slot = ChooseSlot(g);
    if (slot == kUntexturedSlot) return kUntexturedSlot;
    RecordChoice(slot, g, texture_set);
    return slot;
}

void ogles_TexSource(int, uint32_t, uint32_t, void*) {
    if (!glesDev_IsWindowOpen()) return;
    const uint32_t g = GLTextureOfSet(last_tset);
    const int slot = ChooseSlot(g);
    if (slot != kUntexturedSlot) RecordChoice(slot, g, last_tset);
    s.emulated_texture = -1;
}

void ogl_BindSurfTextureToGL(int slot) {
    glBindTexture(GL_TEXTURE_2D, ValidSlot(slot) ? s.textures[slot].gl_name : 0);
    s.emulated_texture = -1;
}

void ogl_BindCurTextureToGL() { ogl_BindSurfTextureToGL(s.current_tset); }

uint32_t SetEmulatedTexture16(int slot) {
    if (!ValidSlot(slot)) return 0;
    const int texture_set = s.textures[slot].texture_set;
    if (!services.is_old_8bit_texture || !services.is_old_8bit_texture(texture_set)) return 0;
    s.current_ogl_palette = services.last_palette ? services.last_palette() : 0;
    const uint32_t g = GLTextureOfSet(texture_set);
    s.textures[slot].gl_name = g;
    return g;
}

void ReplaceTexture16(int texture_set, const uint16_t* pixels) {
    const uint32_t g = GLTextureOfSet(texture_set);
    // Texture 0 holds no image to replace, so the call would only raise a GL error. Logged once: the
    // map draws call this for each tile of each frame.
    if (g == 0 || !pixels) {
        static LogOnce nothing_to_replace;
        nothing_to_replace("ReplaceTexture16: texture set %d has no texture to replace", texture_set);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, g);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 256, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, pixels);
    CHECK_GL();
    glBindTexture(GL_TEXTURE_2D, 0);
    CHECK_GL();
}

void ogles_TexDownload16(int texture_set, const uint16_t* pixels) { ReplaceTexture16(texture_set, pixels); }

void ReleaseTexture(int slot) {
    if (!ValidSlot(slot)) return;
    TextureSlot& t = s.textures[slot];
    if (t.format != -1) {
        if (t.gl_name != 0) {
            if (s.last_texture == t.gl_name) s.last_texture = 0;
            const GLuint name = t.gl_name;
            glDeleteTextures(1, &name);
            --s.num_created_gl_textures;
            t.gl_name = 0;
        }
        t.texture_set = 0;
        t.palette = -1;
        t.format = -1;
        t.emulated = 0;
        t.emulated_texture = nullptr;
    }
    CHECK_GL();
}

void ogles_ReleaseEmulatedTextures() {
    // The emulated-texture list is never filled on this device, so there is nothing to delete.
    s.emulated_texture = -1;
    s.current_ogl_palette = -1;
}

void ogles_ClearTextureSlot(int slot) {
    if (ValidSlot(slot)) s.textures[slot].gl_name = 0;
}

void ogles_TexDownloadMipMap(int, uint32_t, uint32_t, void*) {}

void ogles_TexDownloadTable2(int, int, void*, int palette) { s.current_ogl_palette = palette; }

uint32_t ogl_GetCurGlesDevTexture() { return s.last_texture; }

const TextureSlot* ogles_GetTextureSlot(int slot) { return ValidSlot(slot) ? &s.textures[slot] : nullptr; }

int ogles_GetCurrentPalette() { return s.current_ogl_palette; }

int ogles_GetCurrentSlot() { return s.current_tset; }

void ResetTextureSlots() { s = {}; }
