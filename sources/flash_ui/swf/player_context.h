// A player context: the services the players made with it share, here the two glyph providers
// (TrueType and bitmap fonts) with their glyph caches. The program makes one per set of menus and
// deletes it after the players it serves (deleting it deletes the providers). Game thread only.
#pragma once
#include <cstdint>

namespace gameswf {

class glyph_provider;
class bitmap_glyph_provider;

class player_context {
public:
    player_context();
    virtual ~player_context();
    player_context(const player_context&) = delete;
    player_context& operator=(const player_context&) = delete;

    // Owned; either may be null (a context without fonts of that kind).
    glyph_provider* m_glyph_provider = nullptr;
    bitmap_glyph_provider* m_bitmap_glyph_provider = nullptr;

    // Texts lay out against the fonts and glyph caches of a context; this number changes whenever
    // those are emptied (and no two contexts share one), so a text laid out before knows to lay
    // itself out again instead of drawing from faces or regions that are gone.
    uint64_t font_generation() const { return font_generation_; }
    void bump_font_generation();

private:
    uint64_t font_generation_;
};

}  // namespace gameswf
