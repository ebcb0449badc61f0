// Glyph preloading and font clearing of the Flash UI runtime: the glyphs of texts rendered into the
// glyph caches ahead of drawing (so that opening a screen renders nothing), both caches emptied,
// and every font dropped when the language changes.
#include <algorithm>
#include <cmath>
#include <vector>

#include "flash_ui/pradix.h"
#include "flash_ui/swf/bitmap_glyph_provider.h"
#include "flash_ui/swf/bitmap_glyph_texture_cache.h"
#include "flash_ui/swf/glyph_provider.h"
#include "flash_ui/swf/glyph_texture_cache.h"

namespace {

// A blur value as the glyph cache keys it: its whole pixels, held to 0..255 (the text drawing
// asks for the same variant).
uint8_t CachePixels(float v) {
    // Written as a negation so that NaN gives 0, just as zero and negative values do.
    if (!(v > 0)) return 0;
    // Capping before the cast keeps the value in the range of uint8_t: 12.9 gives 12 and 300 gives
    // 255.
    return v >= 255.0f ? 255 : uint8_t(std::trunc(v));
}

// Builds the part of the cache lookup that depends on the filter. No filter, or one of another
// type, returns the default info, the same one the plain pass looks up.
gameswf::glyph_texture_cache::filter_info FilterInfo(const gameswf::filter* f) {
    gameswf::glyph_texture_cache::filter_info info;
    if (!f) return info;
    if (f->type == gameswf::filter::GLOW) {
        // A glow has a single size here, so the larger blur stands for both: blurs of 3.5 and 6.2
        // give 6.
        info.glow_size = CachePixels(std::max(f->blur_x, f->blur_y));
    } else if (f->type == gameswf::filter::DROP_SHADOW || f->type == gameswf::filter::BLUR) {
        info.blur_x = CachePixels(f->blur_x);
        info.blur_y = CachePixels(f->blur_y);
    }
    return info;
}

}  // namespace

// Asks the font for each glyph, then the matching cache for its region. The region is thrown away;
// the lookup is made for its effect of rendering the glyph into the cache at this size and
// variant.
int Pradix::PreloadGlyphs(unsigned short* codes, int count, const char* font_name, int size, bool bold, bool italic,
                          const gameswf::filter* filter) {
    if (!codes || count <= 0) return 0;
    gameswf::font f(m_player.get());
    f.bold = bold;
    f.italic = italic;
    f.name = font_name ? font_name : "";
    gameswf::player_context* context = f.get_context();
    // Either cache can be null, for instance when the context was created with a cache width or
    // height of 0; glyphs of that kind are then passed over in the loop.
    gameswf::glyph_texture_cache* ft_cache =
        context && context->m_glyph_provider ? context->m_glyph_provider->get_texture_cache() : nullptr;
    gameswf::bitmap_glyph_texture_cache* bm_cache = context && context->m_bitmap_glyph_provider
                                                        ? context->m_bitmap_glyph_provider->get_texture_cache()
                                                        : nullptr;
    const gameswf::glyph_texture_cache::filter_info info = FilterInfo(filter);
    for (int i = 0; i < count; ++i) {
        gameswf::glyph g;
        // A code without a glyph is skipped but still counted in the returned value.
        if (!f.get_glyph(&g, codes[i], size)) continue;
        gameswf::rect region;
        // The bitmap tells which provider made the glyph, and so which type provider_entity may be
        // cast to. A glyph whose bitmap belongs to neither cache is left alone.
        if (ft_cache && g.bitmap && g.bitmap == ft_cache->get_bitmap()) {
            ft_cache->get_glyph_region(codes[i], static_cast<gameswf::face_entity*>(g.provider_entity), size, info,
                                       region);
        } else if (bm_cache && g.bitmap && g.bitmap == bm_cache->get_bitmap()) {
            // Only a glyph that came from a bitmap font names a bitmap font as its entity.
            bm_cache->get_glyph_region(codes[i], static_cast<gameswf::bitmap_font_entity*>(g.provider_entity), size,
                                       region);
        }
    }
    return count;
}

// Decodes the text up to its terminating zero and hands all codes over in one call, so the font
// and the caches are set up once per text and not once per character.
int Pradix::PreloadGlyphs(const char* text, const char* font_name, int size, bool bold, bool italic,
                          const gameswf::filter* filter) {
    if (!text) return 0;
    std::vector<unsigned short> codes;
    const char* p = text;
    while (uint32_t code = gameswf::decode_next_unicode_character(&p)) codes.push_back(static_cast<unsigned short>(code));
    if (codes.empty()) return 0;
    return PreloadGlyphs(codes.data(), int(codes.size()), font_name, size, bold, italic, filter);
}

bool Pradix::PreloadGlyphs(gameswf::character* start) {
    if (!start) start = GetFlashRoot();
    if (!start) return true;
    // A copy, because FindCharacters returns the object's shared result list, which the next
    // search refills.
    const CharacterIterator all = FindCharacters(start, nullptr, 0);
    for (gameswf::character* c : all) {
        if (!c->get_definition() || c->get_definition()->get_kind() != gameswf::character_def::EDIT_TEXT) continue;
        auto* text = static_cast<gameswf::text_instance*>(c);
        const auto& def = static_cast<const gameswf::edit_text_definition&>(*c->get_definition());
        // The movie's font supplies the name, bold and italic. Without one, the field's font_class
        // serves as the name and both styles are off.
        std::shared_ptr<gameswf::font> f =
            m_root ? m_root->get_movie_definition()->get_font(def.font_id) : std::shared_ptr<gameswf::font>();
        const std::string name = f ? f->name : def.font_class;
        const bool bold = f && f->bold, italic = f && f->italic;
        // Twips to whole pixels: a text height of 250 gives 12.5 and so 12.
        const int size = int(std::trunc(def.text_height / 20.0f));
        const std::string value = text->get_text_value();
        for (const gameswf::filter& filter : c->get_effect().filters)
            PreloadGlyphs(value.c_str(), name.c_str(), size, bold, italic, &filter);
        PreloadGlyphs(value.c_str(), name.c_str(), size, bold, italic, nullptr);
    }
    return true;
}

void Pradix::InitializeGlyphTextureCache(int, int) {
    gameswf::log_msg(
        "Pradix::InitializeGlyphTextureCache(int width, int height) deprecated. Use "
        "Pradix::Initialize(InitializationParameters& parameters) instead.\n");
}

void Pradix::ClearGlyphTextureCaches(gameswf::player_context* context) {
    if (!context) context = s_default_context;
    if (!context) return;
    // Provider and cache are tested separately, because a provider can exist without a cache.
    if (context->m_glyph_provider)
        if (gameswf::texture_cache* c = context->m_glyph_provider->get_texture_cache()) c->reset();
    if (context->m_bitmap_glyph_provider)
        if (gameswf::texture_cache* c = context->m_bitmap_glyph_provider->get_texture_cache()) c->reset();
}

void Pradix::ClearFonts(gameswf::player_context* context) {
    if (!context) context = s_default_context;
    if (!context) return;
    if (context->m_glyph_provider) context->m_glyph_provider->clear_fonts();
    if (context->m_bitmap_glyph_provider) context->m_bitmap_glyph_provider->clear_fonts();
    // Texts laid out with the faces just dropped lay themselves out again.
    context->bump_font_generation();
    // The texts are emptied last, after the fonts are gone and the generation is raised, for every
    // object with a movie on this context.
    for (Pradix* o : LoadedObjects(context)) {
        const CharacterIterator all = o->FindCharacters(o->GetFlashRoot(), nullptr, 0);
        for (gameswf::character* c : all)
            if (c->get_definition() && c->get_definition()->get_kind() == gameswf::character_def::EDIT_TEXT)
                static_cast<gameswf::text_instance*>(c)->set_text_value("", false);
    }
}
