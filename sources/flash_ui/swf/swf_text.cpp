/*
 * Lays out and draws static texts and edit fields. Setting a text splits it into runs and marks
 * the layout stale; update_layout, which the size getters and the drawing code call first,
 * rebuilds the glyph records when the text, the player context or its font generation has changed.
 * Static texts keep the positions of their tag, while edit fields are broken into lines and
 * aligned here. display_glyph_records then walks the records with a pen in twips and draws
 * outlines, pictures or cached glyph images, and display_edit may run it several times to build
 * glows, shadows and blurs.
 */
#include "flash_ui/swf/swf_text.h"

#include <algorithm>
#include <cmath>

#include "Core/runtime/log.h"
#include "flash_ui/swf/bitmap_glyph_provider.h"
#include "flash_ui/swf/bitmap_glyph_texture_cache.h"
#include "flash_ui/swf/gameswf.h"
#include "flash_ui/swf/glyph_provider.h"
#include "flash_ui/swf/glyph_texture_cache.h"

namespace gameswf {

namespace {

// Glyph images are rendered at most this many pixels high (a quarter of the menus' glyph cache);
// larger texts draw them enlarged, so that a huge size neither renders at its size nor fills the
// cache with one letter.
constexpr int kMaxGlyphPixels = 128;
// The pixel size the glyph images of a text `twips` high are rendered at.
int GlyphPixels(float twips) {
    // The negated test also turns NaN into 0. A height of 250 twips gives 12 pixels, the fraction
    // dropped, and 4000 twips would be 200 but gives 128. Under 20 twips the result is 0, and
    // display_glyph_records skips cached glyph images of that size.
    if (!(twips > 0)) return 0;
    return int(std::min(twips / 20.0f, float(kMaxGlyphPixels)));
}

// Null when there is no character, or when it has no player.
player_context* context_of(const character* c) {
    player* p = c ? c->get_player() : nullptr;
    return p ? p->get_context() : nullptr;
}

// The offset is in the coordinates that m takes in, so it is itself scaled and turned by m.
matrix translated(const matrix& m, float x, float y) {
    matrix t;
    t.m[0][2] = x;
    t.m[1][2] = y;
    matrix out = m;
    out.concatenate(t);
    return out;
}

matrix scaled(const matrix& m, float sx, float sy) {
    matrix s;
    s.m[0][0] = sx;
    s.m[1][1] = sy;
    matrix out = m;
    out.concatenate(s);
    return out;
}

// The outline of a glyph, filled in the style's colour under the world colour transform.
void draw_outline(render_handler* h, const shape_character_def& shape, const matrix& m, const cxform& cx, rgba colour) {
    h->set_matrix(m);
    h->set_cxform(cx);
    for (const shape_mesh& mesh : shape.meshes) {
        h->fill_style_color(0, colour);
        // The count is in vertices, and each vertex is two floats.
        h->draw_triangle_list(mesh.triangles.data(), int(mesh.triangles.size() / 2));
    }
}

}  // namespace

// ---- drawing glyph records ----

void display_glyph_records(const matrix& m, character* c, std::vector<text_glyph_record>& records,
                           const movie_definition* movie, const rgba* color, uint8_t glow_radius, uint8_t blur_x,
                           uint8_t blur_y) {
    render_handler* h = get_render_handler();
    if (!h || !c) return;
    matrix base = c->get_world_matrix();
    base.concatenate(m);
    const cxform cx = c->get_world_cxform();
    // An alpha multiplier and addend both of 0 make everything transparent, so the work is
    // skipped. An addend alone can still make the text visible, hence both tests.
    if (cx.m[3][0] == 0 && cx.m[3][1] == 0) return;
    player_context* context = context_of(c);
    glyph_texture_cache* ft_cache =
        context && context->m_glyph_provider ? context->m_glyph_provider->get_texture_cache() : nullptr;
    bitmap_glyph_texture_cache* bm_cache =
        context && context->m_bitmap_glyph_provider ? context->m_bitmap_glyph_provider->get_texture_cache() : nullptr;

    // The pen lives outside the record loop: a record without an x or y offset goes on where the
    // one before it stopped.
    float pen_x = 0, pen_y = 0;
    for (text_glyph_record& record : records) {
        text_style& style = record.style;
        // The font found by id is stored in the record, so later draws of the same layout need no
        // lookup. This is why the records are passed by non-const reference.
        if (!style.fnt && style.font_by_id) {
            style.fnt = movie ? movie->get_font(style.font_id) : nullptr;
            if (!style.fnt) {
                log_error("error: text style with undefined font; font_id = %d\n", style.font_id);
                continue;
            }
        }
        const bool em_20 = style.fnt && style.fnt->em_20;
        // Converts font units to twips, with 1024 units to the text height, or 20 times as many
        // for an em_20 font. At 480 twips the scale is 0.46875, or 0.0234375 with em_20.
        float scale = style.text_height / 1024.0f;
        if (em_20) scale /= 20.0f;
        if (style.has_x_offset) pen_x = style.x_offset;
        if (style.has_y_offset) pen_y = style.y_offset;
        const rgba transformed = cx.transform(style.color);
        rgba colour = transformed;
        // An override colour keeps its own red, green and blue, but its alpha is weighted by the
        // text's transformed alpha, so that a glow fades with its text: 128 and 128 give 64.
        if (color) colour = rgba(color->r, color->g, color->b, uint8_t(int(transformed.a) * int(color->a) / 255));

        for (const glyph& g : record.glyphs) {
            // A glyph point is scaled to twips first, then moved by the pen, then placed in the
            // world; the pen is therefore not affected by the glyph scale.
            const matrix gm = scaled(translated(base, pen_x, pen_y), scale, scale);
            if (g.glyph_index == -1 && !g.bitmap) {
                // The empty-character box, in font units.
                static const float box[] = {32, 32, 480, 32, 480, -656, 32, -656, 32, 32};
                // The fifth point closes the box. Negative y is above the baseline, so the box
                // reaches from 32 units below it to 656 above.
                h->set_matrix(gm);
                h->line_style_color(colour);
                h->draw_line_strip(box, 5);
                pen_x += g.advance;
                continue;
            }
            // The advance is in twips but the line is drawn in font units, so it is divided by the
            // scale: 240 twips at 0.46875 are 512 units. The test for 0 guards that division. Each
            // piece spans its glyph's advance, so neighbours join up.
            if (style.underline && scale != 0) {
                const float line[] = {0, 60, g.advance / scale, 60};
                h->set_matrix(gm);
                h->line_style_color(colour);
                h->draw_line_strip(line, 2);
            }
            if (!g.bitmap) {
                const shape_character_def* shape = g.shape;
                if (!shape && style.fnt && g.glyph_index >= 0 && size_t(g.glyph_index) < style.fnt->glyphs.size())
                    shape = &style.fnt->glyphs[size_t(g.glyph_index)];
                // Passes the style's colour without the transform, because draw_outline hands the
                // transform to the handler separately. A glyph with no shape draws nothing but
                // still moves the pen.
                if (shape) draw_outline(h, *shape, gm, cx, style.color);
                pen_x += g.advance;
                continue;
            }
            // An inline picture from layout_edit: the whole texture is drawn, with its lower edge
            // on the baseline.
            if (g.bitmap_kind == 2) {
                h->draw_bitmap(gm, g.bitmap, rect{0, g.bounds.x_max, -g.bounds.y_max, 0}, rect{0, 1, 0, 1}, colour);
                pen_x += g.advance;
                continue;
            }
            // A glyph with no area, or with a pixel size of 0, only moves the pen. This also
            // guards the division by fontsize below.
            if (g.bounds.x_max <= 0 || g.bounds.y_max <= 0 || g.fontsize <= 0) {
                pen_x += g.advance;
                continue;
            }
            // The bounds are fractions of the glyph's region: the maxima give the part in use, the
            // minima where the origin lies in it. An x_min of 0.125 and x_max of 0.5 give a quad
            // from -0.125 to 0.375, which puts the origin at the pen.
            rect quad{-g.bounds.x_min, g.bounds.x_max - g.bounds.x_min, -g.bounds.y_min, g.bounds.y_max - g.bounds.y_min};
            // Font units per rendered pixel. At fontsize 32 this is 32, so a region 64 pixels wide
            // spans 2048 units, and a quad 0.5 wide covers 1024, the full text height.
            const float u = 1024.0f / float(g.fontsize);
            // The glyph does not say which cache it came from; comparing its bitmap with the
            // caches' own textures tells. The answer also decides which type provider_entity is
            // cast to below, so the two must agree.
            const bool in_ft = ft_cache && g.bitmap == ft_cache->get_bitmap();
            const bool in_bm = !in_ft && bm_cache && g.bitmap == bm_cache->get_bitmap();
            rect window;
            float sx, sy;
            if (!in_ft && !in_bm) {
                // A texture of the glyph's own (no glyph cache).
                window = rect{0, g.bounds.x_max, 0, g.bounds.y_max};
                sx = float(g.bitmap->get_width()) * u;
                sy = float(g.bitmap->get_height()) * u;
            } else {
                // A region that could not be had stays at the sentinel: the glyph is left out.
                const rect none{-1, -1, -1, -1};
                rect r = none;
                // The region is asked for at each draw and is not kept in the record.
                if (in_ft)
                    ft_cache->get_glyph_region(g.code, static_cast<face_entity*>(g.provider_entity), g.fontsize, {}, r);
                else
                    bm_cache->get_glyph_region(g.code, static_cast<bitmap_font_entity*>(g.provider_entity), g.fontsize,
                                               r);
                if (r.x_min < 0) {
                    pen_x += g.advance;
                    continue;
                }
                const float w = r.x_max - r.x_min, ht = r.y_max - r.y_min;
                // Blur takes precedence over glow: if either blur value is set, the glow radius is
                // ignored. Glow uses the same margin both ways.
                const int margin_x = blur_x || blur_y ? blur_x : glow_radius, margin_y = blur_x || blur_y ? blur_y : glow_radius;
                // Filtered images are requested only from the cache in ft_cache. Glyphs of the
                // other cache are drawn from their plain region whatever the margins.
                if (in_ft && (margin_x || margin_y)) {
                    glyph_texture_cache::filter_info variant;
                    if (blur_x || blur_y) {
                        variant.blur_x = blur_x;
                        variant.blur_y = blur_y;
                    } else {
                        variant.glow_size = glow_radius;
                    }
                    rect r2 = none;
                    ft_cache->get_glyph_region(g.code, static_cast<face_entity*>(g.provider_entity), g.fontsize, variant,
                                               r2);
                    if (r2.x_min < 0) {
                        pen_x += g.advance;
                        continue;
                    }
                    // The bounds are fractions of the plain region, so its size is used here too,
                    // with a margin added for each side. With a width of 64, x_max 0.5 and margin
                    // 4 the window is 32 + 8 = 40 pixels.
                    window = rect{r2.x_min, r2.x_min + g.bounds.x_max * w + 2.0f * float(margin_x), r2.y_min,
                                  r2.y_min + g.bounds.y_max * ht + 2.0f * float(margin_y)};
                    // Grows the quad by the same pixels as the window, so that the image is not
                    // stretched: 8 / 64 takes a width of 0.5 to 0.625, again 40 pixels. It grows
                    // right and down only; display_edit shifts the text back to make up for it.
                    quad.x_max += 2.0f * float(margin_x) / w;
                    quad.y_max += 2.0f * float(margin_y) / ht;
                } else {
                    window = rect{r.x_min, r.x_min + g.bounds.x_max * w, r.y_min, r.y_min + g.bounds.y_max * ht};
                }
                const texture_cache* cache = in_ft ? static_cast<const texture_cache*>(ft_cache) : bm_cache;
                const float tw = float(cache->get_width()), th = float(cache->get_height());
                // From pixels to the 0..1 texture coordinates that draw_bitmap is given.
                window = rect{window.x_min / tw, window.x_max / tw, window.y_min / th, window.y_max / th};
                sx = w * u;
                sy = ht * u;
            }
            // The glyph matrix of an em_20 font holds an extra 1/20, but image sizes were worked
            // out at 1024 units to the text height, so it is undone here.
            if (em_20) {
                sx *= 20.0f;
                sy *= 20.0f;
            }
            h->draw_bitmap(scaled(gm, sx, sy), g.bitmap, quad, window, colour);
            pen_x += g.advance;
        }
    }
}

// ---- text instances ----

text_instance::text_instance(std::shared_ptr<character_def> def, character* parent, std::shared_ptr<movie_definition> movie)
    : character(std::move(def), parent), movie_(std::move(movie)) {}

text_instance::~text_instance() = default;

// Keeps the source in text_ and derives both the formatted runs and the plain text from it. A null
// text counts as empty. Nothing is laid out yet: the dirty flag leaves that to the next
// update_layout.
void text_instance::set_text_value(const char* text, bool html) {
    text_ = text ? text : "";
    html_ = html;
    if (html) {
        runs_ = parse_html(text_.c_str());
        plain_ = runs_to_text(runs_);
    } else {
        runs_ = plain_text_runs(text_.c_str());
        plain_ = text_;
    }
    dirty_ = true;
}

// Gives the box of the definition, not the extent of the laid out text. `out` is left alone when
// false is returned.
bool text_instance::get_bounds(rect& out) {
    if (!def_) return false;
    if (def_->get_kind() == character_def::EDIT_TEXT) {
        out = static_cast<const edit_text_definition&>(*def_).bounds;
        return true;
    }
    if (def_->get_kind() == character_def::TEXT) {
        out = static_cast<const text_definition&>(*def_).bounds;
        return true;
    }
    return false;
}

bool text_instance::set_member(const std::string& name, const as_value& value) {
    const std::string key = as_key(name);
    if (key == "text") {
        set_text_value(value.to_string().c_str(), false);
        return true;
    }
    if (key == "htmltext") {
        set_text_value(value.to_string().c_str(), true);
        return true;
    }
    // Reported as handled, so the assignment is dropped here and does not reach the base class.
    if (key == "textheight" || key == "textwidth") return true;   // read-only
    return character::set_member(name, value);
}

bool text_instance::get_member(const std::string& name, as_value* value) {
    const std::string key = as_key(name);
    if (key == "text" || key == "htmltext") {
        // "text" gives the text without markup, "htmltext" the string as it was set. A null
        // `value` just asks whether the member exists.
        if (value) *value = as_value(key == "text" ? plain_ : text_);
        return true;
    }
    if (key == "textheight" || key == "textwidth") {
        if (value) *value = as_value(double(key == "textheight" ? get_text_height() : get_text_width()));
        return true;
    }
    return character::get_member(name, value);
}

// Brings the layout up to date first, then converts twips to pixels.
float text_instance::get_text_height() {
    update_layout();
    return text_height_ / 20.0f;
}

float text_instance::get_text_width() {
    update_layout();
    return text_width_ / 20.0f;
}

// The reference is to the live records: the next layout clears them, so glyph pointers taken from
// it must not be kept.
std::vector<text_glyph_record>& text_instance::get_records() {
    update_layout();
    return records_;
}

// Returns one shared font for each name, bold and italic combination, creating it on first use.
// All three must match exactly. The list lasts until update_layout sees another player context.
std::shared_ptr<font> text_instance::device_font(player* owner, const std::string& name, bool bold, bool italic) {
    for (const auto& f : device_fonts_)
        if (f->name == name && f->bold == bold && f->italic == italic) return f;
    auto f = std::make_shared<font>(owner);
    f->name = name;
    f->bold = bold;
    f->italic = italic;
    device_fonts_.push_back(f);
    return f;
}

void text_instance::update_layout() {
    player* owner = get_player();
    player_context* context = owner ? owner->get_context() : nullptr;
    const uint64_t generation = context ? context->font_generation() : 0;
    // All three must be unchanged for the old records to serve. A new font generation forces a new
    // layout even when the text is the same, and without a context the generation counts as 0.
    if (!dirty_ && context == layout_context_ && generation == layout_generation_) return;
    records_.clear();
    text_width_ = text_height_ = 0;
    // Fonts made for another context may hold faces of it: they are made again.
    if (context != layout_context_) device_fonts_.clear();
    // A definition of another kind, or none, ends up with no records and a size of 0.
    if (def_ && def_->get_kind() == character_def::EDIT_TEXT) layout_edit(owner);
    else if (def_ && def_->get_kind() == character_def::TEXT) layout_static(owner);
    dirty_ = false;
    layout_context_ = context;
    layout_generation_ = generation;
}

// Makes one output record for each record of the tag. No lines are broken: offsets and advances
// are the tag's, and the fonts supply only images and outlines.
void text_instance::layout_static(player*) {
    const auto& def = static_cast<const text_definition&>(*def_);
    for (const text_definition::record& in : def.records) {
        text_glyph_record out;
        out.style.font_id = in.font_id;
        out.style.fnt = movie_ ? movie_->get_font(in.font_id) : nullptr;
        out.style.color = in.color;
        out.style.text_height = std::min(float(in.height), kMaxTextPixels * 20.0f);
        out.style.has_x_offset = in.has_x;
        out.style.has_y_offset = in.has_y;
        out.style.x_offset = in.x;
        out.style.y_offset = in.y;
        const int pixel_size = GlyphPixels(in.height);
        for (const text_definition::glyph_entry& e : in.glyphs) {
            glyph g;
            g.glyph_index = e.index;
            font* f = out.style.fnt.get();
            // An index outside the font leaves the glyph without image or outline, but it keeps
            // its advance, so the glyphs after it stay in place.
            if (f && e.index >= 0 && size_t(e.index) < f->codes.size()) {
                g.code = f->codes[size_t(e.index)];
                glyph device;
                // Only the image, its bounds and its provider entity are taken from this glyph;
                // the tag's index and advance stay in force. Without an image, drawing falls back
                // to the outline.
                if (f->get_glyph(&device, g.code, pixel_size) && device.bitmap) {
                    g.bitmap = device.bitmap;
                    g.bounds = device.bounds;
                    g.provider_entity = device.provider_entity;
                }
                // A bare pointer into the font's glyph array; the record's style.fnt holds the
                // font that owns it.
                if (size_t(e.index) < f->glyphs.size()) g.shape = &f->glyphs[size_t(e.index)];
            }
            g.fontsize = pixel_size;
            g.advance = e.advance;   // the tag's own, in twips
            out.glyphs.push_back(g);
        }
        records_.push_back(std::move(out));
    }
    rect b;
    if (get_bounds(b)) {
        text_width_ = b.x_max - b.x_min;
        text_height_ = b.y_max - b.y_min;
    }
}

namespace {

// One item of an edit field before line breaking. Its advance is already in twips, and a hard line
// break is an item of its own.
struct laid_glyph {
    glyph g;
    size_t run = 0;         // index into the runs
    // Marks a place where a line may wrap and where justified text is stretched.
    bool space = false;
};

// Japanese closing punctuation, which never begins a wrapped line: the character before it goes
// down with it.
bool ClosesJapanese(uint16_t code) {
    switch (code) {
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF01: case 0xFF1F:   // 、。，．！？
    case 0x300D: case 0x300F: case 0xFF09: case 0x30FC: case 0x309B: case 0x309C:   // 」』）ー゛゜
        return true;
    default: return false;
    }
}

// The format of a run with the field's defaults filled in. The styles have the same order and
// indices as runs_, so laid_glyph::run serves for both.
struct run_style {
    std::shared_ptr<font> fnt;
    float height = 0;       // twips
    rgba color;
    bool underline = false;
    // 1 is right, 2 centred and 3 justified; other values place the line at the left.
    int align = 0;
    float ascent = 0, descent = 0;   // twips
    // Shares ownership of a run's picture, since the glyph holds only a bare pointer to the
    // bitmap; it is passed on to the record.
    std::shared_ptr<const void> picture;
};

}  // namespace

// Works in four steps, each using the result of the one before: a style for each run, a glyph item
// for each character, the lines as ranges of items, and last the records with their positions.
void text_instance::layout_edit(player* owner) {
    const auto& def = static_cast<const edit_text_definition&>(*def_);
    // The field's own font: the movie's by id, else a device font of its class name.
    std::shared_ptr<font> field_font = movie_ ? movie_->get_font(def.font_id) : nullptr;
    if (!field_font) field_font = device_font(owner, def.font_class.empty() ? "_sans" : def.font_class, false, false);

    std::vector<run_style> styles;
    for (const text_run& run : runs_) {
        run_style s;
        const text_format& f = run.format;
        // A run can add bold or italic to the field's font but cannot take them away.
        const bool bold = field_font->bold || f.bold, italic = field_font->italic || f.italic;
        if (!f.face.empty()) s.fnt = device_font(owner, f.face, bold, italic);
        else if (bold != field_font->bold || italic != field_font->italic)
            s.fnt = device_font(owner, field_font->name, bold, italic);
        else s.fnt = field_font;
        // A negative size means that the run sets none, and the field's height applies. A size is
        // in pixels: 12 becomes 240 twips. Both are capped.
        s.height = std::min(f.size >= 0 ? f.size * 20.0f : float(def.text_height), kMaxTextPixels * 20.0f);
        s.color = def.color;
        // The run's colour replaces red, green and blue; the alpha stays the field's.
        if (f.has_color) s.color = rgba(f.color.r, f.color.g, f.color.b, def.color.a);
        s.underline = f.underline;
        s.align = f.align >= 0 ? f.align : def.align;
        // Fractions of the text height: at 240 twips, 0.8 and 0.2 mean 192 above the baseline and
        // 48 below.
        float a = 0.8f, d = 0.2f;
        s.fnt->get_line_metrics(a, d);
        s.ascent = a * s.height;
        s.descent = d * s.height;
        styles.push_back(std::move(s));
    }

    // Every character as a glyph with its advance in twips.
    std::vector<laid_glyph> items;
    for (size_t r = 0; r < runs_.size(); ++r) {
        const text_run& run = runs_[r];
        run_style& s = styles[r];
        const int pixel_size = GlyphPixels(s.height);
        // Font advances come in font units: 512 of them at a height of 240 twips are 120 twips, or
        // 6 with an em_20 font.
        const float units_to_twips = s.height / 1024.0f / (s.fnt->em_20 ? 20.0f : 1.0f);
        for (uint16_t code : run.codes) {
            laid_glyph item;
            item.run = r;
            if (code == '\n') {
                // A single-line field drops the break, and the text runs on.
                if (!def.multiline) continue;
                item.g.code = '\n';
                items.push_back(item);
                continue;
            }
            if (!run.image.empty()) {
                // An inline picture: an exported bitmap of the movie, standing on the baseline.
                std::shared_ptr<bitmap_character_def> bitmap;
                if (movie_)
                    if (auto it = movie_->exports.find(run.image); it != movie_->exports.end())
                        bitmap = movie_->get_bitmap_character(it->second);
                if (!bitmap || !bitmap->bitmap) continue;
                const float w = run.image_width >= 0 ? run.image_width : float(bitmap->bitmap->get_width());
                const float h = run.image_height >= 0 ? run.image_height : float(bitmap->bitmap->get_height());
                // The picture's size is divided by the scale that drawing will apply, so the text
                // height cancels out. At 512 twips a unit is 0.5 twips, so 16 pixels (320 twips)
                // become 640 units and are drawn as 320 twips again.
                const float per_unit = s.height / 1024.0f / (s.fnt->em_20 ? 20.0f : 1.0f);
                if (per_unit <= 0) continue;
                item.g.bitmap_kind = 2;
                item.g.bitmap = bitmap->bitmap.get();
                item.g.fontsize = 1024;
                item.g.code = 0xFFFF;
                item.g.bounds = rect{0, w * 20.0f / per_unit, 0, h * 20.0f / per_unit};
                item.g.advance = w * 20.0f;
                s.picture = bitmap;
                // A picture taller than the text raises the ascent of its run, so that the line
                // makes room for it.
                s.ascent = std::max(s.ascent, h * 20.0f);
                items.push_back(item);
                continue;
            }
            // Password fields show a star for spaces too, so they offer no place to wrap at a
            // space. Hard breaks were dealt with above.
            const uint16_t shown = def.password ? uint16_t('*') : (code == '\t' ? uint16_t(' ') : code);
            glyph g;
            if (!s.fnt->get_glyph(&g, shown, pixel_size)) {
                g = glyph{};   // no source has it: the empty-character box
            }
            // The code actually shown must be stored, since drawing looks up the cached image by
            // it.
            g.code = shown;
            g.fontsize = pixel_size;
            g.advance *= units_to_twips;
            item.g = g;
            item.space = shown == ' ' || shown == 0xA0;
            items.push_back(item);
        }
    }

    // Lines: hard breaks, and with word wrap a break after the last space that fits (or before
    // the character that does not fit, for a word longer than the line, or before the one ahead of
    // it when that character is Japanese closing punctuation).
    const float box_width = def.bounds.x_max - def.bounds.x_min;
    // Width left for glyphs; the first line of a paragraph also loses the indent.
    const float room = box_width - 2 * kEditTextGutter - def.left_margin - def.right_margin;
    // A half-open range of items. The break that ends a paragraph lies in neither of the lines
    // around it.
    struct line { size_t begin, end; bool paragraph_start, paragraph_end; };
    std::vector<line> lines;
    size_t begin = 0;
    bool paragraph_start = true;
    // A text with no items makes no lines, which leaves its height at 0.
    while (!items.empty() && begin <= items.size()) {
        const float indent = paragraph_start ? def.indent : 0;
        float x = 0;
        size_t i = begin, last_space = SIZE_MAX;
        bool hard = false;
        for (; i < items.size(); ++i) {
            const laid_glyph& item = items[i];
            if (item.g.code == '\n' && item.g.bitmap_kind != 2) {
                hard = true;
                break;
            }
            // A space may run past the edge, as trailing spaces are not counted in the width
            // later. Requiring i > begin puts at least one item on each wrapped line, without
            // which a box narrower than a letter would loop forever.
            if (def.word_wrap && i > begin && !item.space && x + item.g.advance > room - indent) {
                // With "ab cd", advances of 100 and room for 450, the d would end at 500. The last
                // space is item 2, so the line ends before item 3 and the next one begins with the
                // c.
                if (last_space != SIZE_MAX) i = last_space + 1;
                else if (ClosesJapanese(item.g.code) && i > begin + 1) --i;
                break;
            }
            if (item.space) last_space = i;
            x += item.g.advance;
        }
        lines.push_back({begin, i, paragraph_start, hard || i >= items.size()});
        if (i >= items.size()) break;
        paragraph_start = hard;
        // A hard break is stepped over; after a wrap the next line starts at the very item that
        // ended this one.
        begin = hard ? i + 1 : i;
        // A text ending in a break gets an empty last line, whose height counts.
        if (hard && begin == items.size()) {
            lines.push_back({begin, begin, true, true});
            break;
        }
    }

    float y = def.bounds.y_min + kEditTextGutter;
    float previous_descent = 0;
    bool first = true;
    for (const line& l : lines) {
        // Height of the line: its runs' ascents and descents (an empty line: the run it lies in).
        float ascent = 0, descent = 0, width = 0, trailing = 0;
        // The first item decides the style of the line. For an empty line that is the break
        // itself, and past the last item it is the last run.
        size_t style_of_line = l.begin < items.size() ? items[l.begin].run : (runs_.empty() ? 0 : runs_.size() - 1);
        if (l.begin == l.end && !styles.empty()) {
            const run_style& s = styles[std::min(style_of_line, styles.size() - 1)];
            ascent = s.ascent;
            descent = s.descent;
        }
        for (size_t i = l.begin; i < l.end; ++i) {
            const run_style& s = styles[items[i].run];
            ascent = std::max(ascent, s.ascent);
            descent = std::max(descent, s.descent);
            width += items[i].g.advance;
            // Adds up spaces and starts again at 0 after any other glyph, so at the end it holds
            // just the spaces that close the line.
            trailing = items[i].space ? trailing + items[i].g.advance : 0;
        }
        if (styles.empty()) {
            float a = 0.8f, d = 0.2f;
            field_font->get_line_metrics(a, d);
            ascent = a * def.text_height;
            descent = d * def.text_height;
        }
        width -= trailing;
        // y is the baseline. With a descent of 48, a leading of 40 and an ascent of 192, baselines
        // lie 280 twips apart.
        y += first ? ascent : previous_descent + def.leading + ascent;
        first = false;
        previous_descent = descent;

        const int align = styles.empty() ? def.align : styles[std::min(style_of_line, styles.size() - 1)].align;
        const float indent = l.paragraph_start ? def.indent : 0;
        // Negative when the line is wider than its room; right-aligned and centred lines then
        // start further left, while justified ones are not squeezed.
        const float free = room - indent - width;
        float x = def.bounds.x_min + kEditTextGutter + def.left_margin + indent;
        float stretch = 0;
        if (align == 1) x += free;
        else if (align == 2) x += free / 2;
        else if (align == 3 && !l.paragraph_end && free > 0) {
            int spaces = 0;
            for (size_t i = l.begin; i < l.end; ++i) spaces += items[i].space;
            // Shares the free width among the spaces: 120 twips over 3 spaces add 40 to each
            // advance.
            if (spaces > 0) stretch = free / float(spaces);
        }
        // The widest line, without indent, trailing spaces or stretching.
        text_width_ = std::max(text_width_, width);

        // One record per run on the line, each placing its first glyph.
        float pen = x;
        // The inner loop advances i to the end of the run, so this loop has no step of its own.
        for (size_t i = l.begin; i < l.end;) {
            const size_t run = items[i].run;
            text_glyph_record record;
            const run_style& s = styles[run];
            record.style.fnt = s.fnt;
            // The font is already resolved, so drawing must not look one up by id.
            record.style.font_by_id = false;
            record.style.color = s.color;
            record.style.underline = s.underline;
            record.style.text_height = s.height;
            record.style.has_x_offset = record.style.has_y_offset = true;
            record.style.x_offset = pen;
            record.style.y_offset = y;
            record.keep = s.picture;
            for (; i < l.end && items[i].run == run; ++i) {
                glyph g = items[i].g;
                if (items[i].space) g.advance += stretch;
                record.glyphs.push_back(g);
                pen += g.advance;
            }
            records_.push_back(std::move(record));
        }
    }
    // From below the top gutter to the descent of the last line.
    if (!lines.empty()) text_height_ = y + previous_descent - (def.bounds.y_min + kEditTextGutter);
}

// ---- drawing texts ----

void text_instance::display(render_handler* handler, const matrix&, const cxform&) {
    if (!visible_) return;
    LogShownText(plain_.c_str());
    if (is_edit_text()) {
        display_edit(handler);
    } else if (def_ && def_->get_kind() == character_def::TEXT) {
        update_layout();
        // The tag's own matrix is placed under the world matrix. Edit fields pass an identity
        // instead, since their records are laid out in the field's coordinates.
        display_glyph_records(static_cast<const text_definition&>(*def_).m, this, records_, movie_.get(), nullptr, 0, 0,
                              0);
    }
    do_display_callback(handler);
}

void text_instance::display_edit(render_handler* handler) {
    const auto& def = static_cast<const edit_text_definition&>(*def_);
    update_layout();
    // The white box and its black outline go first, so that the glyphs land on top.
    if (def.border && handler) {
        const rect& b = def.bounds;
        handler->set_matrix(get_world_matrix());
        handler->set_cxform(get_world_cxform());
        handler->fill_style_color(0, rgba(255, 255, 255, 255));
        // Strip order: both top corners, then both bottom ones, which makes two triangles.
        const float strip[] = {b.x_min, b.y_min, b.x_max, b.y_min, b.x_min, b.y_max, b.x_max, b.y_max};
        handler->draw_mesh_strip(strip, 4);
        handler->line_style_color(rgba(0, 0, 0, 255));
        handler->line_style_width(0);
        const float outline[] = {b.x_min, b.y_min, b.x_max, b.y_min, b.x_max, b.y_max, b.x_min, b.y_max, b.x_min, b.y_min};
        handler->draw_line_strip(outline, 5);
    }
    const matrix identity;
    // With a filter engine present the text is drawn once, without the filtered glyph images used
    // below.
    if (filter_engine::s_instance) {
        display_glyph_records(identity, this, records_, movie_.get(), nullptr, 0, 0, 0);
        return;
    }
    // The filters of the text, or else of the nearest clip around it that has some.
    std::vector<filter> filters;
    // The first character with filters wins, starting from the text itself; filters of clips
    // further out are not added. fx is a local copy, so moving its list out leaves the character's
    // alone.
    for (character* c = this; c; c = c->get_parent()) {
        effect fx = c->get_effect();
        if (!fx.filters.empty()) {
            filters = std::move(fx.filters);
            break;
        }
    }
    // Blur values past what the glyph cache keeps (255 pixels) are cut to it.
    auto byte = [](double v) { return uint8_t(std::clamp(v, 0.0, 255.0)); };
    bool plain = true;
    // Goes backwards, so the first filter in the list is drawn last and lies above the others.
    for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
        const filter& f = *it;
        if (f.type == filter::GLOW) {
            // A glow_count of 10 leaves the alpha as it is: 100 with a count of 5 gives 50. 128
            // with 20 gives 256, which must be cut to 255 before the cast to a byte, where it
            // would wrap to 0.
            int alpha = int(float(f.color.a) * (float(f.glow_count) / 10.0f));
            if (alpha > 254) alpha = 255;
            if (alpha <= 0) continue;
            const int bx = int(std::trunc(f.blur_x)), by = int(std::trunc(f.blur_y));
            const rgba colour(f.color.r, f.color.g, f.color.b, uint8_t(alpha));
            const uint8_t radius = byte(std::trunc(std::max(f.blur_x, f.blur_y)));
            // Moves the copy back by the blur, at 20 twips a pixel, because the filtered quads
            // grow only right and down. Blurs of 4 move it 80 twips left and up.
            display_glyph_records(translated(identity, float(-bx * 20), float(-by * 20)), this, records_, movie_.get(),
                                  &colour, radius, 0, 0);
        } else if (f.type == filter::DROP_SHADOW) {
            const int x = byte(std::trunc(f.blur_x)), y = byte(std::trunc(f.blur_y));
            // The same shift back, plus the shadow's distance along its angle in radians. A blur
            // of 4, a distance of 5 and an angle of 0 give 20 twips right and 80 up.
            const double dx = (-x + double(f.distance) * std::cos(double(f.angle))) * 20.0;
            const double dy = (-y + double(f.distance) * std::sin(double(f.angle))) * 20.0;
            display_glyph_records(translated(identity, float(dx), float(dy)), this, records_, movie_.get(), &f.color, 0,
                                  uint8_t(x), uint8_t(y));
        } else if (f.type == filter::BLUR) {
            const uint8_t x = byte(std::trunc(f.blur_x)), y = byte(std::trunc(f.blur_y));
            // A blur of 0 both ways is skipped before `plain` is cleared, so the sharp text is
            // still drawn.
            if (!x && !y) continue;
            // A blurred copy takes the place of the sharp text, while glows and shadows lie
            // beneath it.
            plain = false;
            display_glyph_records(translated(identity, float(-x * 20), float(-y * 20)), this, records_, movie_.get(),
                                  nullptr, 0, x, y);
        }
    }
    if (plain) display_glyph_records(identity, this, records_, movie_.get(), nullptr, 0, 0, 0);
}

}  // namespace gameswf
