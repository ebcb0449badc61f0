#include "flash_ui/swf/player_context.h"

#include "flash_ui/swf/bitmap_glyph_provider.h"
#include "flash_ui/swf/glyph_provider.h"

namespace gameswf {

namespace {
// One count for every context: a new context, and every emptying of one, takes the next number.
uint64_t s_next_generation = 1;
}  // namespace

player_context::player_context() : font_generation_(s_next_generation++) {}

player_context::~player_context() {
    delete m_glyph_provider;
    delete m_bitmap_glyph_provider;
    m_glyph_provider = nullptr;
    m_bitmap_glyph_provider = nullptr;
}

void player_context::bump_font_generation() { font_generation_ = s_next_generation++; }

}  // namespace gameswf
