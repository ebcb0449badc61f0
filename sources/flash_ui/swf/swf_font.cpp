/*
 * Answers what the text code asks of a font: the glyph for a character, the size of the em, the
 * height, and the shares of a line above and below the baseline. Each of these starts from
 * get_context() and looks the font up by name, bold and italic again on each call, so no provider
 * result is cached here. A bitmap font goes before a TrueType face, and the movie's own data or a
 * fixed default comes last. Without a live player the provider steps drop out and only that last
 * part answers.
 */
#include "flash_ui/swf/swf_font.h"

#include "flash_ui/swf/bitmap_glyph_provider.h"
#include "flash_ui/swf/gameswf.h"
#include "flash_ui/swf/glyph_provider.h"

namespace gameswf {

font::font(player* owner) {
    if (owner) owner_ = owner->weak_self();
}

player_context* font::get_context() const {
    // The weak pointer leads to a cell holding a player pointer, so both the cell and the pointer
    // in it are tested.
    std::shared_ptr<player*> p = owner_.lock();
    return p && *p ? (*p)->get_context() : nullptr;
}

int font::glyph_of(uint16_t code) const {
    // The position in codes is also the index into glyphs and advances; if a code is listed twice,
    // the first one wins.
    for (size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == code) return int(i);
    return -1;
}

bool font::get_glyph(glyph* out, uint16_t code, int font_size) {
    if (!out) return false;
    out->advance = 512;
    out->glyph_index = -1;
    player_context* context = get_context();
    bool from_provider = false;
    if (context && context->m_bitmap_glyph_provider) {
        out->bitmap_kind = 0;
        bitmap_font_entity* entity = context->m_bitmap_glyph_provider->get_font_entity(name, bold, italic);
        out->provider_entity = entity;
        if (entity) {
            out->bitmap = entity->get_char_image(code, font_size, &out->bounds, &out->advance);
            // Knowing the font is not enough: with no image for this character the next provider
            // is asked.
            from_provider = out->bitmap != nullptr;
        }
    }
    if (!from_provider && context && context->m_glyph_provider) {
        glyph_provider* provider = context->m_glyph_provider;
        out->bitmap_kind = 0;
        out->bitmap = provider->get_char_image(code, name, bold, italic, font_size, &out->bounds, &out->advance);
        out->provider_entity = provider->get_face_entity(name, bold, italic).get();
        from_provider = out->bitmap != nullptr;
    }
    if (!from_provider) {
        const int index = glyph_of(code);
        if (index < 0 || size_t(index) >= glyphs.size()) return false;
        out->glyph_index = index;
        out->shape = &glyphs[size_t(index)];
        // Advances read from a DefineFont3 are already at the 20-times scale, so this path returns
        // before the multiplication below.
        if (size_t(index) < advances.size()) {
            out->advance = advances[size_t(index)];
            return true;
        }
    }
    // Advances from a provider, or the default, are brought to the outline scale: 512 becomes
    // 10240.
    if (em_20) out->advance *= 20.0f;
    return true;
}

float font::get_units_per_em() {
    if (player_context* context = get_context()) {
        if (context->m_bitmap_glyph_provider && context->m_bitmap_glyph_provider->get_font_entity(name, bold, italic))
            return 1024.0f;
        if (context->m_glyph_provider) {
            int units = 0, ascender = 0, descender = 0;
            std::shared_ptr<face_entity> face = context->m_glyph_provider->get_face_entity(name, bold, italic);
            if (glyph_provider::get_face_metrics(face.get(), units, ascender, descender)) return float(units);
        }
    }
    return 1.0f;
}

float font::get_height() {
    if (player_context* context = get_context()) {
        if (context->m_bitmap_glyph_provider)
            if (bitmap_font_entity* e = context->m_bitmap_glyph_provider->get_font_entity(name, bold, italic))
                return e->get_height() * 20.0f;
        if (context->m_glyph_provider) {
            int units = 0, ascender = 0, descender = 0;
            std::shared_ptr<face_entity> face = context->m_glyph_provider->get_face_entity(name, bold, italic);
            if (glyph_provider::get_face_metrics(face.get(), units, ascender, descender))
                return float(ascender - descender);
        }
    }
    return 0.0f;
}

void font::get_line_metrics(float& ascent_share, float& descent_share) {
    ascent_share = 0.8f;
    descent_share = 0.2f;
    if (player_context* context = get_context())
        if (context->m_glyph_provider &&
            !(context->m_bitmap_glyph_provider && context->m_bitmap_glyph_provider->get_font_entity(name, bold, italic))) {
            // Reached only when no bitmap font answers to this name.
            int units = 0, ascender = 0, descender = 0;
            std::shared_ptr<face_entity> face = context->m_glyph_provider->get_face_entity(name, bold, italic);
            if (glyph_provider::get_face_metrics(face.get(), units, ascender, descender) && units > 0) {
                ascent_share = float(ascender) / float(units);
                // The descender is negative below the baseline, hence the sign change: 1000 units
                // with ascender 800 and descender -200 give 0.8 and 0.2.
                descent_share = float(-descender) / float(units);
                return;
            }
        }
    if (has_layout && ascent + descent > 0) {
        const float em = em_20 ? 20480.0f : 1024.0f;
        ascent_share = ascent / em;
        descent_share = descent / em;
    }
}

}  // namespace gameswf
