/*
 * Builds a movie_definition from the bytes of an SWF file. load_movie_definition unpacks the body
 * and gives it to a loader, whose read_timeline takes one tag after another: placing, removing,
 * action and label tags go to the timeline being read, and definition tags of the root go to the
 * movie's dictionary. A definition must come before the tags that place it, export it or add zones
 * to it. The stream position, the dictionary and the two budgets are shared by all these steps,
 * sprites included. A step that returns false makes the whole movie be refused.
 */
#include "flash_ui/swf/swf_movie.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace gameswf {

namespace {

// Asked while the exports of a movie are read, so a callback registered later has no effect on
// movies already loaded.
texture_loader_fn s_texture_loader_callback = nullptr;

// Stand-in bitmap when no render handler is installed: keeps only the size.
class placeholder_bitmap : public bitmap_info {
public:
    placeholder_bitmap(int w, int h) : w_(w), h_(h) {}
    int get_width() const override { return w_; }
    int get_height() const override { return h_; }

private:
    int w_, h_;
};

// These are the numbers found in the stream, so they cannot be renumbered.
enum tag_code {
    TAG_END = 0, TAG_SHOW_FRAME = 1, TAG_DEFINE_SHAPE = 2, TAG_PLACE_OBJECT = 4, TAG_REMOVE_OBJECT = 5,
    TAG_DEFINE_BITS = 6, TAG_SET_BACKGROUND_COLOR = 9, TAG_DEFINE_TEXT = 11, TAG_DO_ACTION = 12,
    TAG_DEFINE_BITS_LOSSLESS = 20, TAG_DEFINE_BITS_JPEG2 = 21, TAG_DEFINE_SHAPE2 = 22, TAG_PLACE_OBJECT2 = 26,
    TAG_REMOVE_OBJECT2 = 28, TAG_DEFINE_SHAPE3 = 32, TAG_DEFINE_TEXT2 = 33, TAG_DEFINE_BUTTON2 = 34,
    TAG_DEFINE_BITS_JPEG3 = 35, TAG_DEFINE_BITS_LOSSLESS2 = 36, TAG_DEFINE_EDIT_TEXT = 37, TAG_DEFINE_SPRITE = 39,
    TAG_FRAME_LABEL = 43, TAG_DEFINE_FONT2 = 48, TAG_EXPORT_ASSETS = 56, TAG_PLACE_OBJECT3 = 70,
    TAG_DEFINE_FONT_ALIGN_ZONES = 73, TAG_DEFINE_FONT3 = 75, TAG_DEFINE_SHAPE4 = 83, TAG_NATIVE_IMAGE = 200,
};

// One loader serves a whole movie. Sprite timelines are read through the same object, so both
// budgets run across the root and its sprites. It only refers to the movie and the stream, which
// must outlive it.
struct loader {
    movie_definition& movie;
    swf_stream& in;
    size_t bitmap_bytes = 0;   // decoded pixels of the bitmaps read so far

    // Counts a bitmap of w x h pixels against the movie's budget; false (logged) past it.
    bool take_bitmap_bytes(int id, int width, int height) {
        size_t bytes = size_t(width) * size_t(height) * 4;
        // Comparing with what is left, instead of adding first, cannot overflow, and bitmap_bytes
        // never exceeds the limit, so the subtraction cannot wrap. A bitmap of 1024 x 512 takes
        // 2097152 bytes.
        if (bytes > kMaxMovieBitmapBytes - bitmap_bytes) {
            log_error("swf: bitmap %d of %d x %d pixels passes the %zu bytes of pixels a movie may hold\n", id, width,
                      height, kMaxMovieBitmapBytes);
            return false;
        }
        bitmap_bytes += bytes;
        return true;
    }

    size_t triangles = 0;   // made by the shapes and glyphs read so far

    // Counts the triangles of a shape or glyph against the movie's budget; false (logged) past it.
    bool take_triangles(int id, const shape_character_def& shape) {
        size_t made = 0;
        // The list holds six numbers for each triangle, so 600 entries count as 100.
        for (const shape_mesh& m : shape.meshes) made += m.triangles.size() / 6;
        if (made > kMaxMovieTriangles - triangles) {
            log_error("swf: shape %d: its %zu triangles pass the %zu a movie may have\n", id, made, kMaxMovieTriangles);
            return false;
        }
        triangles += made;
        return true;
    }

    std::shared_ptr<bitmap_info> make_bitmap_rgba(const image_rgba& image) {
        render_handler* h = get_render_handler();
        if (!h) return std::make_shared<placeholder_bitmap>(image.width, image.height);
        return std::shared_ptr<bitmap_info>(h->create_bitmap_info_rgba(&image));
    }

    bool add_character(int id, std::shared_ptr<character_def> def) {
        // An id is defined once; a second definition could make a sprite place itself.
        if (movie.dictionary.count(id)) {
            log_error("swf: character %d defined twice\n", id);
            return false;
        }
        def->id = id;
        movie.dictionary[id] = std::move(def);
        return true;
    }

    // The first form of the tag has fixed fields; the later two begin with flags that say which
    // fields follow. The fields carry no marks of their own, so they must be read in exactly this
    // order, and those the kit has no use for must still be read to reach the next.
    bool place_object(int tag, std::vector<frame_tag>& frame) {
        frame_tag t;
        t.kind = frame_tag::PLACE;
        place_record& p = t.place;
        if (tag == TAG_PLACE_OBJECT) {
            p.has_character = true;
            p.character_id = in.read_u16();
            p.depth = in.read_u16();
            p.has_matrix = true;
            p.m = in.read_matrix();
            // This form has no flag for its colour transform; bytes left in the tag are the only
            // sign of it.
            if (in.remaining() > 0) {
                p.has_cxform = true;
                p.cx = in.read_cxform_rgb();
            }
        } else {
            uint8_t flags = in.read_u8();
            // Only PlaceObject3 has the second flag byte. Zero for the older tag turns off the
            // tests on it below.
            uint8_t flags3 = tag == TAG_PLACE_OBJECT3 ? in.read_u8() : 0;
            p.depth = in.read_u16();
            p.move = flags & 0x01;
            if (flags3 & 0x08) in.read_string();   // class name
            if (flags & 0x02) {
                p.has_character = true;
                p.character_id = in.read_u16();
            }
            if (flags & 0x04) {
                p.has_matrix = true;
                p.m = in.read_matrix();
            }
            if (flags & 0x08) {
                p.has_cxform = true;
                p.cx = in.read_cxform_rgba();
            }
            if (flags & 0x10) {
                p.has_ratio = true;
                p.ratio = in.read_u16();
            }
            if (flags & 0x20) {
                p.has_name = true;
                p.name = in.read_string();
            }
            if (flags & 0x40) {
                p.has_clip_depth = true;
                p.clip_depth = in.read_u16();
            }
            if (flags3 & 0x01) {
                p.has_filters = true;
                read_filter_list(in, p.filters);
            }
            if (flags3 & 0x02) {
                p.has_blend_mode = true;
                p.blend_mode = in.read_u8();
            }
            if (flags3 & 0x04) in.read_u8();   // cache as bitmap
            if (flags3 & 0x20) {
                p.has_visible = true;
                p.visible = in.read_u8() != 0;
            }
            // Clip actions (flag 0x80) are for the action half; the rest of the tag is skipped.
        }
        // One test covers the reads above, and it comes before the record can enter the frame.
        if (!in.ok()) return log_error("swf: truncated place object at depth %d\n", p.depth), false;
        // A sprite enters the dictionary only after its own timeline has been read, so a sprite
        // that places itself is refused here.
        if (p.has_character && !movie.get_character(p.character_id)) {
            log_error("swf: place object names character %d, which is not defined\n", p.character_id);
            return false;
        }
        frame.push_back(std::move(t));
        return true;
    }

    // Records gather in frame until a ShowFrame tag moves them into the timeline as one finished
    // frame. Definition tags are read for the root only, so a sprite inside a sprite is skipped
    // and this method never nests deeper than one level.
    bool read_timeline(timeline& tl, bool is_root) {
        std::vector<frame_tag> frame;
        bool ended = false;
        while (in.remaining() > 0) {
            int tag = in.open_tag();
            if (tag < 0) {
                log_error("swf: tag runs past the end of its container\n");
                return false;
            }
            bool ok = true;
            switch (tag) {
                case TAG_END: ended = true; break;
                case TAG_SHOW_FRAME:
                    if (tl.frames.size() >= kMaxFrames) {
                        log_error("swf: more than %zu frames\n", kMaxFrames);
                        return false;
                    }
                    tl.frames.push_back(std::move(frame));
                    // A vector that has been moved from has no guaranteed content, so it is
                    // emptied before the next frame uses it.
                    frame.clear();
                    break;
                case TAG_PLACE_OBJECT:
                case TAG_PLACE_OBJECT2:
                case TAG_PLACE_OBJECT3: ok = place_object(tag, frame); break;
                case TAG_REMOVE_OBJECT:
                case TAG_REMOVE_OBJECT2: {
                    frame_tag t;
                    t.kind = frame_tag::REMOVE;
                    // The older tag names the character before the depth; the depth alone decides
                    // what is removed, so the id is read and dropped.
                    if (tag == TAG_REMOVE_OBJECT) in.read_u16();
                    t.depth = in.read_u16();
                    ok = in.ok();
                    if (ok) frame.push_back(std::move(t));
                    break;
                }
                case TAG_DO_ACTION: {
                    frame_tag t;
                    t.kind = frame_tag::ACTION;
                    // The action code is copied because the span points into the unpacked body,
                    // which is gone once loading ends.
                    std::span<const uint8_t> code = in.read_span(in.remaining());
                    t.actions.assign(code.begin(), code.end());
                    frame.push_back(std::move(t));
                    break;
                }
                case TAG_FRAME_LABEL: {
                    std::string label = in.read_string();
                    ok = in.ok();
                    // The number of finished frames is the zero-based index of the frame being
                    // read: after two ShowFrame tags a label gets 2. The first use of a label
                    // wins.
                    if (ok && !tl.labels.count(label)) tl.labels[label] = int(tl.frames.size());
                    break;
                }
                default:
                    if (is_root) ok = definition_tag(tag);
                    // Other tags inside a sprite are not allowed there and are skipped.
                    break;
            }
            if (!ok) {
                log_error("swf: damaged tag %d\n", tag);
                return false;
            }
            // Goes on to the next tag even when the reader above left part of this one unread.
            in.close_tag();
            if (ended) break;
        }
        // Records after the last ShowFrame become a final frame, and a timeline without any gets
        // one empty frame. The count is therefore at least 1 and the label limit below cannot
        // become -1.
        if (!frame.empty() || tl.frames.empty()) tl.frames.push_back(std::move(frame));
        tl.frame_count = int(tl.frames.size());
        // Labels past the last frame name the last frame.
        for (auto& [name, at] : tl.labels) at = std::min(at, tl.frame_count - 1);
        return true;
    }

    bool definition_tag(int tag) {
        switch (tag) {
            case TAG_SET_BACKGROUND_COLOR: movie.background = in.read_rgb(); return in.ok();
            case TAG_DEFINE_SHAPE:
            case TAG_DEFINE_SHAPE2:
            case TAG_DEFINE_SHAPE3:
            case TAG_DEFINE_SHAPE4: {
                auto shape = std::make_shared<shape_character_def>();
                shape->id = in.read_u16();
                // The triangles can be counted only once the shape is built, but a shape over the
                // budget does not reach the dictionary.
                if (!in.ok() || !shape->read(in, tag, &movie) || !take_triangles(shape->id, *shape)) return false;
                return add_character(shape->id, shape);
            }
            case TAG_DEFINE_SPRITE: {
                auto sprite = std::make_shared<sprite_definition>();
                int id = in.read_u16();
                in.read_u16();   // the declared frame count; the frames read are what counts
                // The timeline is complete before the sprite is registered, and a fault inside it
                // refuses the movie as one at the root does.
                if (!in.ok() || !read_timeline(sprite->tl, false)) return false;
                return add_character(id, sprite);
            }
            case TAG_DEFINE_BITS_LOSSLESS:
            case TAG_DEFINE_BITS_LOSSLESS2: return define_bits_lossless(tag);
            case TAG_NATIVE_IMAGE: return define_native_image_loader();
            case TAG_EXPORT_ASSETS: return export_assets();
            case TAG_DEFINE_EDIT_TEXT: return define_edit_text();
            case TAG_DEFINE_TEXT:
            case TAG_DEFINE_TEXT2: return define_text(tag);
            case TAG_DEFINE_FONT2:
            case TAG_DEFINE_FONT3: return define_font(tag);
            case TAG_DEFINE_FONT_ALIGN_ZONES: return define_font_align_zones();
            case TAG_DEFINE_BITS:
            case TAG_DEFINE_BITS_JPEG2:
            case TAG_DEFINE_BITS_JPEG3: return define_jpeg_bitmap();
            default: return true;   // tags the menus do not need: skipped
        }
    }

    // The unpacked data is a palette, if there is one, followed by rows of pixels. Three layouts
    // are read: palette indices (3), 15-bit colour (4, without alpha only) and four bytes per
    // pixel (5). All of them end up as four bytes of straight-alpha RGBA.
    bool define_bits_lossless(int tag) {
        int id = in.read_u16();
        int format = in.read_u8();
        int width = in.read_u16();
        int height = in.read_u16();
        // The count is stored less one, so a byte of 255 means 256 colours.
        int palette_size = format == 3 ? in.read_u8() + 1 : 0;
        if (!in.ok()) return false;
        if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) {
            log_error("swf: bitmap %d of %d x %d pixels\n", id, width, height);
            return false;
        }
        // Counted before the buffers below are allocated, so a bitmap over the budget costs no
        // memory.
        if (!take_bitmap_bytes(id, width, height)) return false;
        // With alpha the palette entries have four bytes and the colours are divided by alpha at
        // the end of the pixel loop: 64 at alpha 128 becomes 64 * 255 / 128 = 127. Alpha 0 is left
        // out because it would divide by zero, and a colour larger than its alpha is capped at
        // 255.
        bool alpha = tag == TAG_DEFINE_BITS_LOSSLESS2;
        size_t colour_bytes = alpha ? 4 : 3;
        // Rows are padded to a multiple of four bytes: five indexed pixels take 8 bytes, and three
        // 15-bit pixels take 8 instead of 6. Four-byte pixels need no padding.
        size_t row;
        if (format == 3)
            row = (size_t(width) + 3) & ~size_t(3);
        else if (format == 4 && !alpha)
            row = (size_t(width) * 2 + 3) & ~size_t(3);
        else if (format == 5)
            row = size_t(width) * 4;
        else {
            log_error("swf: bitmap %d has unknown format %d\n", id, format);
            return false;
        }
        // For 16 colours of three bytes and 4 rows of 8 bytes this is 48 + 32 = 80 bytes.
        std::vector<uint8_t> raw(size_t(palette_size) * colour_bytes + row * size_t(height));
        if (!inflate_exact(in.read_span(in.remaining()), raw)) {
            log_error("swf: bitmap %d: damaged pixel data\n", id);
            return false;
        }
        image_rgba image(width, height);
        const uint8_t* palette = raw.data();
        const uint8_t* pixels = raw.data() + size_t(palette_size) * colour_bytes;
        for (int y = 0; y < height; ++y) {
            const uint8_t* src = pixels + row * size_t(y);
            uint8_t* dst = image.data() + size_t(image.pitch) * size_t(y);
            for (int x = 0; x < width; ++x, dst += 4) {
                if (format == 3) {
                    int i = src[x];
                    // An index past the palette gives a transparent pixel instead of a read into
                    // the pixel data; the loop header still moves dst on.
                    if (i >= palette_size) {
                        dst[0] = dst[1] = dst[2] = dst[3] = 0;
                        continue;
                    }
                    const uint8_t* c = palette + size_t(i) * colour_bytes;
                    dst[0] = c[0];
                    dst[1] = c[1];
                    dst[2] = c[2];
                    dst[3] = alpha ? c[3] : 255;
                } else if (format == 4) {
                    // Two bytes, high one first, with five bits per colour. Scaling by 255 / 31
                    // maps 31 to 255 and 16 to 131.
                    unsigned v = unsigned(src[x * 2]) << 8 | src[x * 2 + 1];
                    dst[0] = uint8_t(((v >> 10) & 31) * 255 / 31);
                    dst[1] = uint8_t(((v >> 5) & 31) * 255 / 31);
                    dst[2] = uint8_t((v & 31) * 255 / 31);
                    dst[3] = 255;
                } else {
                    const uint8_t* c = src + x * 4;   // alpha (or padding), red, green, blue
                    dst[3] = alpha ? c[0] : 255;
                    dst[0] = c[1];
                    dst[1] = c[2];
                    dst[2] = c[3];
                }
                // Lossless2 colours are premultiplied by alpha; the handler blends straight alpha.
                if (alpha && dst[3] > 0 && dst[3] < 255)
                    for (int k = 0; k < 3; ++k) dst[k] = uint8_t(std::min(255, dst[k] * 255 / dst[3]));
            }
        }
        auto def = std::make_shared<bitmap_character_def>();
        def->bitmap = make_bitmap_rgba(image);
        return add_character(id, def);
    }

    // The menu movies use lossless bitmaps; a JPEG one is not decoded but gets an empty picture
    // under its id, so that the shapes filled with it and its export (which the texture loader
    // may replace by a loaded texture) still find it.
    bool define_jpeg_bitmap() {
        int id = in.read_u16();
        if (!in.ok()) return false;
        if (get_verbose_parse()) log_error("swf: JPEG bitmap %d is not decoded\n", id);
        // No pixels are kept for it, so nothing is counted against the bitmap budget.
        auto def = std::make_shared<bitmap_character_def>();
        render_handler* h = get_render_handler();
        if (h)
            def->bitmap.reset(h->create_bitmap_info_empty());
        else
            def->bitmap = std::make_shared<placeholder_bitmap>(0, 0);
        return add_character(id, def);
    }

    // A damaged native image never stops the movie's loading: the kit moves on to the next tag.
    bool define_native_image_loader() {
        int id = in.read_u16();
        int width = in.read_u16();
        int height = in.read_u16();
        int compressed = in.read_u8();
        // This is the size of the unpacked pixels, whether or not they are compressed in the tag:
        // 64 x 32 pixels must state 8192. The comparison below is made in 64 bits so that the
        // product cannot overflow.
        uint32_t length = in.read_u32();
        if (!in.ok()) {
            log_error("swf: native image tag too short for its header\n");
            return true;
        }
        // The pixel block must be exactly an RGBA image of the stated size, under the bitmap limits;
        // any other one is left out (logged) rather than handed on with a size it does not have.
        if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
            uint64_t(length) != uint64_t(width) * uint64_t(height) * 4) {
            log_error("swf: native image %d: %u bytes for %d x %d pixels\n", id, length, width, height);
            return true;
        }
        if (!take_bitmap_bytes(id, width, height)) return true;
        image_rgba image(width, height);   // starts cleared
        // A view of the image's own storage, so both branches write the pixels in place.
        std::span<uint8_t> out(image.pixels);
        if (compressed) {
            // A zlib error is logged by the inflater; what did inflate stays, the rest stays cleared.
            inflate_exact(in.read_span(in.remaining()), out);
        } else {
            // Takes no more than both the tag and the image hold. Surplus bytes stay unread, and a
            // short block leaves the rest of the picture cleared.
            size_t have = std::min<size_t>(in.remaining(), out.size());
            std::span<const uint8_t> raw = in.read_span(have);
            std::copy(raw.begin(), raw.end(), out.begin());
            if (have < out.size())
                log_error("swf: native image %d: pixel data ends after %zu of %zu bytes\n", id, have, out.size());
        }
        auto def = std::make_shared<bitmap_character_def>();
        render_handler* h = get_render_handler();
        if (h)
            def->bitmap.reset(h->create_bitmap_info_native(width, height, &image.pixels));
        else
            def->bitmap = std::make_shared<placeholder_bitmap>(width, height);
        return add_character(id, def);
    }

    bool export_assets() {
        int count = in.read_u16();
        for (int i = 0; i < count && in.ok(); ++i) {
            int id = in.read_u16();
            std::string name = in.read_string();
            if (!in.ok()) break;
            std::shared_ptr<character_def> def = movie.get_character(id);
            if (!def) {
                log_error("export error: don't know how to export resource '%s'\n", name.c_str());
                // An export of an unknown character is logged and passed over while the remaining
                // names are still read; only a truncated tag fails.
                continue;
            }
            // If a name is exported twice, the later character replaces the earlier one.
            movie.exports[name] = id;
            // The kind test is what makes the cast valid. The replacement is made here because the
            // export is what ties a name to the picture.
            if (def->get_kind() == character_def::BITMAP) substitute_bitmap_character(name, static_cast<bitmap_character_def&>(*def));
        }
        return in.ok();
    }

    void substitute_bitmap_character(const std::string& name, bitmap_character_def& def) {
        if (!s_texture_loader_callback || !def.bitmap) return;
        video_texture* t = s_texture_loader_callback(name.c_str(), def.bitmap->get_width(), def.bitmap->get_height());
        // A null answer from the callback leaves the bitmap with the picture the movie gave it.
        if (t) def.bitmap->set_texture(t);
    }

    bool define_edit_text() {
        auto t = std::make_shared<edit_text_definition>();
        int id = in.read_u16();
        t->bounds = in.read_rect();
        // Sixteen single-bit flags in the order of the format. The has_ ones say which of the
        // fields further down are present, so a bit left out or swapped would shift all that
        // follows.
        bool has_text = in.read_uint(1), has_color, has_max, has_font, has_class, has_layout;
        t->word_wrap = in.read_uint(1);
        t->multiline = in.read_uint(1);
        t->password = in.read_uint(1);
        t->read_only = in.read_uint(1);
        has_color = in.read_uint(1);
        has_max = in.read_uint(1);
        has_font = in.read_uint(1);
        has_class = in.read_uint(1);
        t->auto_size = in.read_uint(1);
        has_layout = in.read_uint(1);
        t->no_select = in.read_uint(1);
        t->border = in.read_uint(1);
        in.read_uint(1);   // was static
        t->html = in.read_uint(1);
        t->use_outlines = in.read_uint(1);
        if (has_font) t->font_id = in.read_u16();
        if (has_class) t->font_class = in.read_string();
        // One height serves both ways of naming the font, so it is present if either flag is set.
        if (has_font || has_class) t->text_height = in.read_u16();
        if (has_color) t->color = in.read_rgba();
        if (has_max) t->max_length = in.read_u16();
        if (has_layout) {
            t->align = in.read_u8();
            t->left_margin = in.read_u16();
            t->right_margin = in.read_u16();
            t->indent = in.read_u16();
            t->leading = in.read_s16();
        }
        // This string has no flag: it is in the tag even when it is empty, and must be read before
        // the initial text.
        t->variable_name = in.read_string();
        if (has_text) t->initial_text = in.read_string();
        if (!in.ok()) return false;
        return add_character(id, t);
    }

    bool define_text(int tag) {
        auto t = std::make_shared<text_definition>();
        int id = in.read_u16();
        t->bounds = in.read_rect();
        t->m = in.read_matrix();
        int glyph_bits = in.read_u8(), advance_bits = in.read_u8();
        if (glyph_bits > 32 || advance_bits > 32) return false;
        // Font, colour and height carry over from one record to the next until a record changes
        // them. The position does not: x and y count only where has_x and has_y are set.
        text_definition::record style;
        // Ends at a flag byte of zero, or when the stream runs out, which the check after the loop
        // turns into a failure.
        while (in.ok()) {
            uint8_t flags = in.read_u8();
            if (flags == 0) break;
            text_definition::record r;
            r.font_id = style.font_id;
            r.color = style.color;
            r.height = style.height;
            if (flags & 0x08) r.font_id = in.read_u16();
            if (flags & 0x04) r.color = tag == TAG_DEFINE_TEXT2 ? in.read_rgba() : in.read_rgb();
            if (flags & 0x01) {
                r.has_x = true;
                r.x = in.read_s16();
            }
            if (flags & 0x02) {
                r.has_y = true;
                r.y = in.read_s16();
            }
            // The same flag as the font id, but the height is stored after the colour and
            // position, so the two reads cannot be joined.
            if (flags & 0x08) r.height = in.read_u16();
            int count = in.read_u8();
            for (int i = 0; i < count; ++i)
                r.glyphs.push_back({int(in.read_uint(glyph_bits)), float(in.read_sint(advance_bits))});
            // The glyph entries are packed bit by bit, while the next record starts on a whole
            // byte.
            in.align();
            style = r;
            t->records.push_back(std::move(r));
        }
        if (!in.ok()) return false;
        return add_character(id, t);
    }

    bool define_font(int tag) {
        auto f = std::make_shared<font>();
        int id = in.read_u16();
        uint8_t flags = in.read_u8();
        f->has_layout = flags & 0x80;
        bool wide_offsets = flags & 0x08;
        f->wide_codes = flags & 0x04;
        f->italic = flags & 0x02;
        f->bold = flags & 0x01;
        // Tells get_glyph and get_line_metrics which scale the stored numbers have.
        f->em_20 = tag == TAG_DEFINE_FONT3;
        in.read_u8();   // language
        f->name = in.read_string_with_length();
        int glyphs = in.read_u16();
        if (!in.ok()) return false;
        // The offsets count from here, not from the start of the tag.
        size_t table_start = in.position();
        std::vector<uint32_t> offsets;
        // There is one offset more than there are glyphs, and the extra one marks the end of the
        // last outline. Two glyphs with 16-bit offsets make a table of 6 bytes, so the first
        // offset must be 6.
        for (int i = 0; i <= glyphs; ++i) offsets.push_back(wide_offsets ? in.read_u32() : in.read_u16());
        if (!in.ok()) return false;
        // Glyph outlines lie between their offsets (counted from the offset table).
        for (int i = 0; i < glyphs; ++i) {
            size_t begin = table_start + offsets[size_t(i)], end = table_start + offsets[size_t(i) + 1];
            // Each outline has to start exactly where the one before ended and must end within the
            // tag, so the outlines follow each other without gaps or overlaps.
            if (begin != in.position() || end < begin || end > in.limit()) {
                log_error("swf: font %d: glyph %d offsets out of order\n", id, i);
                return false;
            }
            shape_character_def glyph;
            if (!glyph.read_glyph(in) || !take_triangles(id, glyph)) return false;
            in.align();
            // Reading past the stated end means a damaged outline. Stopping short of it is
            // allowed, and the rest is skipped so that the next glyph starts in the right place.
            if (in.position() > end) return false;
            in.skip(end - in.position());
            f->glyphs.push_back(std::move(glyph));
        }
        // One code per glyph in the same order, which is what lets glyph_of use a position in
        // codes as a glyph index.
        for (int i = 0; i < glyphs; ++i) f->codes.push_back(f->wide_codes ? in.read_u16() : in.read_u8());
        if (f->has_layout) {
            f->ascent = in.read_u16();
            f->descent = in.read_u16();
            f->leading = in.read_s16();
            for (int i = 0; i < glyphs; ++i) f->advances.push_back(in.read_s16());
            // The glyph bounds are not kept; they are read only to reach the kerning pairs behind
            // them.
            for (int i = 0; i < glyphs; ++i) in.read_rect();
            int kernings = in.read_u16();
            for (int i = 0; i < kernings && in.ok(); ++i) {
                font::kerning k{};
                k.a = f->wide_codes ? in.read_u16() : in.read_u8();
                k.b = f->wide_codes ? in.read_u16() : in.read_u8();
                k.adjustment = in.read_s16();
                f->kernings.push_back(k);
            }
        }
        if (!in.ok()) return false;
        return add_character(id, f);
    }

    // The alignment zones of a font defined before: one zone record per glyph.
    bool define_font_align_zones() {
        const int id = in.read_u16();
        const uint8_t hint = in.read_u8();
        if (!in.ok()) return false;
        // This is the font already in the dictionary, which is completed in place; the tag adds no
        // character of its own.
        std::shared_ptr<font> f = movie.get_font(id);
        if (!f) {
            log_error("swf: alignment zones for font %d, which is not defined\n", id);
            return false;
        }
        // Only the top two bits hold the hint, so the value is 0 to 3.
        f->csm_table_hint = hint >> 6;
        // A second tag for the same font replaces its zones instead of adding to them.
        f->zones.clear();
        for (size_t i = 0; i < f->glyphs.size() && in.ok(); ++i) {
            font::zone_record z;
            const int count = in.read_u8();
            for (int k = 0; k < count && in.ok(); ++k) {
                const float position = half_float(in.read_u16());
                const float size = half_float(in.read_u16());
                z.data.push_back({position, size});
            }
            const uint8_t mask = in.read_u8();
            z.has_y = mask & 0x02;
            z.has_x = mask & 0x01;
            f->zones.push_back(std::move(z));
        }
        return in.ok();
    }

    // Widens a 16-bit float: one sign bit, five of exponent and ten of mantissa. 0x3C00 has
    // exponent 15 and mantissa 0, so 1024 * 2^-10 gives 1; 0xC000 gives -2. An exponent of 0 marks
    // the small numbers that have no implied leading bit.
    static float half_float(uint16_t h) {
        const int sign = h >> 15, exponent = h >> 10 & 0x1F, mantissa = h & 0x3FF;
        float v;
        if (exponent == 0) v = std::ldexp(float(mantissa), -24);
        else if (exponent == 31) v = mantissa ? 0.0f : 65504.0f;   // no infinities or NaNs in a layout
        else v = std::ldexp(float(mantissa | 0x400), exponent - 25);
        return sign ? -v : v;
    }
};

}  // namespace

int timeline::find_label(const char* label) const {
    if (!label) return -1;
    auto it = labels.find(label);
    // An exact match goes first, so labels that differ only in case can still be told apart. The
    // slower search that ignores case runs only when there is none; -1 means that no label fits.
    if (it != labels.end()) return it->second;
    for (const auto& [name, frame] : labels)
        if (strcasecmp(name.c_str(), label) == 0) return frame;
    return -1;
}

std::shared_ptr<character_def> movie_definition::get_character(int id) const {
    auto it = dictionary.find(id);
    return it == dictionary.end() ? nullptr : it->second;
}

std::shared_ptr<bitmap_character_def> movie_definition::get_bitmap_character(int id) const {
    std::shared_ptr<character_def> def = get_character(id);
    // A missing id and a character of another kind both give null; past this test the static cast
    // is valid.
    if (!def || def->get_kind() != character_def::BITMAP) return nullptr;
    return std::static_pointer_cast<bitmap_character_def>(def);
}

std::shared_ptr<font> movie_definition::get_font(int id) const {
    std::shared_ptr<character_def> def = get_character(id);
    if (!def || def->get_kind() != character_def::FONT) return nullptr;
    return std::static_pointer_cast<font>(def);
}

std::vector<std::shared_ptr<bitmap_info>> movie_definition::bitmaps() const {
    std::vector<std::shared_ptr<bitmap_info>> out;
    for (const auto& [id, def] : dictionary)
        if (def->get_kind() == character_def::BITMAP) {
            auto& b = static_cast<bitmap_character_def&>(*def);
            // Definitions without a picture are left out, so the result holds no null pointers.
            // The caller shares ownership of the pictures.
            if (b.bitmap) out.push_back(b.bitmap);
        }
    return out;
}

// Replaces the previous callback; null turns the replacement of exported bitmaps off.
void register_texture_loader_callback(texture_loader_fn callback) { s_texture_loader_callback = callback; }

std::shared_ptr<movie_definition> load_movie_definition(std::span<const uint8_t> file) {
    auto movie = std::make_shared<movie_definition>();
    std::vector<uint8_t> body;
    if (!read_swf_header(file, movie->header, body)) return nullptr;
    // The stream reads from the local body, so nothing kept in the movie may point into it.
    swf_stream in(body);
    loader l{*movie, in};
    // The caller gets a completely read movie or null; one that fails halfway is released here
    // with all it had defined.
    if (!l.read_timeline(movie->tl, true)) {
        log_error("swf: damaged movie refused\n");
        return nullptr;
    }
    return movie;
}

}  // namespace gameswf
