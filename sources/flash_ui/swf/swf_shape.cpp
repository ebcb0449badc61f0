/*
 * Reads shape and glyph outlines from a movie stream, turns them into triangles and line strips,
 * and then draws or hit-tests the result. Reading fills the style arrays and splits the edge
 * records into paths, where a path carries a fill index for either side and a line index.
 * Tessellation comes last: curves become straight pieces, the pieces around one fill are cut into
 * horizontal slabs, and the slabs become trapezoids. Style indices are 1-based, with 0 meaning
 * none. Drawing and point tests work from the finished meshes, so they depend on a read having
 * succeeded.
 */
#include "flash_ui/swf/swf_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "flash_ui/swf/swf_movie.h"
#include "flash_ui/swf/swf_stream.h"

namespace gameswf {

namespace {

// Reads one style record and advances the stream past it, including values that are not kept. An
// unknown type has to fail, because its length is unknown and whatever follows could not be
// located.
bool read_one_fill_style(swf_stream& in, int tag_type, movie_definition* movie, fill_style& f) {
    bool alpha = tag_type == 32 || tag_type == 83;
    f.type = in.read_u8();
    if (f.type == 0x00) {
        f.color = alpha ? in.read_rgba() : in.read_rgb();
    } else if (f.type == 0x10 || f.type == 0x12 || f.type == 0x13) {
        f.m = in.read_matrix();
        in.align();
        in.read_uint(4);   // spread and interpolation modes
        // Four bits, so a gradient has at most 15 stops.
        int stops = int(in.read_uint(4));
        for (int g = 0; g < stops; ++g) {
            gradient_record r;
            r.ratio = in.read_u8();
            r.color = alpha ? in.read_rgba() : in.read_rgb();
            f.gradient.push_back(r);
        }
        if (f.type == 0x13) in.read_s16();   // focal point
        // The render handler has no gradients: such a fill shows its first colour.
        if (!f.gradient.empty()) f.color = f.gradient.front().color;
    } else if (f.is_bitmap()) {
        f.bitmap_id = in.read_u16();
        f.m = in.read_matrix();
        // Id 0xFFFF skips the lookup and leaves the bitmap unset; display() then falls back to the
        // plain colour.
        if (movie && f.bitmap_id != 0xFFFF) f.bitmap = movie->get_bitmap_character(f.bitmap_id);
    } else {
        log_error("swf: shape: unknown fill style type 0x%02x\n", f.type);
        return false;
    }
    return in.ok();
}

bool read_fill_styles(swf_stream& in, int tag_type, movie_definition* movie, std::vector<fill_style>& out) {
    int count = in.read_u8();
    // For tag 2 a count of 255 is literal; for the other tags it announces a 16-bit count.
    if (count == 0xFF && tag_type != 2) count = in.read_u16();
    for (int i = 0; i < count && in.ok(); ++i) {
        fill_style f;
        if (!read_one_fill_style(in, tag_type, movie, f)) return false;
        out.push_back(std::move(f));
    }
    return in.ok();
}

bool read_line_styles(swf_stream& in, int tag_type, movie_definition* movie, std::vector<line_style>& out) {
    int count = in.read_u8();
    if (count == 0xFF && tag_type != 2) count = in.read_u16();
    bool alpha = tag_type == 32 || tag_type == 83;
    for (int i = 0; i < count && in.ok(); ++i) {
        line_style l;
        l.width = float(in.read_u16());
        if (tag_type == 83) {
            in.read_uint(2);                       // start cap
            int join = int(in.read_uint(2));
            bool has_fill = in.read_uint(1) != 0;
            in.read_uint(11);                      // scaling, hinting, reserved, no-close, end cap
            if (join == 2) in.read_u16();          // miter limit
            if (has_fill) {
                fill_style f;
                if (!read_one_fill_style(in, tag_type, movie, f)) return false;
                // Lines are drawn in one colour, so a filled line keeps just the fill's colour,
                // which for a gradient is its first stop.
                l.color = f.color;
            } else {
                l.color = in.read_rgba();
            }
        } else {
            l.color = alpha ? in.read_rgba() : in.read_rgb();
        }
        out.push_back(l);
    }
    return in.ok();
}

// Straight pieces of a quadratic curve, about a quarter pixel from the curve at most.
int curve_pieces(float x0, float y0, float cx, float cy, float x1, float y1) {
    float dx = (x0 + x1) * 0.5f - cx, dy = (y0 + y1) * 0.5f - cy;
    float deviation = std::sqrt(dx * dx + dy * dy) * 0.5f;
    // Converting a NaN or infinite value to int is undefined, so such a curve becomes a single
    // piece.
    if (!std::isfinite(deviation)) return 1;
    // Splitting into n pieces divides the deviation by n squared, and 5 units are a quarter pixel.
    // A control point 200 units from the chord's midpoint deviates by 100: sqrt(20) rounds up to 5
    // pieces, each off by 4 units. The cap of 32 holds the bound up to a deviation of 5120.
    int n = int(std::ceil(std::sqrt(deviation / 5.0f)));
    return std::clamp(n, 1, 32);
}

// Calls emit(x0, y0, x1, y1) for the pieces of a path in order, each starting where the one before
// it ended. At i == n, t is exactly 1 and u is 0, so a curve ends exactly on its anchor and leaves
// no gap to the next edge.
template <typename F>
void flatten_path(const shape_path& p, F&& emit) {
    float x = p.sx, y = p.sy;
    for (const shape_edge& e : p.edges) {
        bool straight = e.cx == e.ax && e.cy == e.ay;
        if (straight) {
            emit(x, y, e.ax, e.ay);
        } else {
            int n = curve_pieces(x, y, e.cx, e.cy, e.ax, e.ay);
            float px = x, py = y;
            for (int i = 1; i <= n; ++i) {
                float t = float(i) / float(n), u = 1 - t;
                float qx = u * u * x + 2 * u * t * e.cx + t * t * e.ax;
                float qy = u * u * y + 2 * u * t * e.cy + t * t * e.ay;
                emit(px, py, qx, qy);
                px = qx;
                py = qy;
            }
        }
        x = e.ax;
        y = e.ay;
    }
}

}  // namespace

bool shape_character_def::read(swf_stream& in, int tag_type, movie_definition* movie) {
    bounds = in.read_rect();
    if (tag_type == 83) {
        in.read_rect();   // edge bounds
        uint8_t flags = in.read_u8();
        // Selects the nonzero rule for fill_segments(); otherwise overlaps are resolved by
        // even-odd.
        winding_rule_nonzero = (flags & 0x04) != 0;
    }
    // The stream stores the fill array before the line array, so the order of these two calls
    // matters.
    if (!read_fill_styles(in, tag_type, movie, fills) || !read_line_styles(in, tag_type, movie, lines)) {
        log_error("swf: shape %d: truncated style arrays\n", id);
        return false;
    }
    if (!read_records(in, tag_type, true, movie)) return false;
    return tessellate();
}

bool shape_character_def::read_glyph(swf_stream& in) {
    fills.push_back(fill_style{});   // glyphs fill with style 1; the text sets the colour
    // Without styles in the stream, the single fill pushed above is the one index a glyph record
    // may name besides 0.
    if (!read_records(in, 2, false, nullptr)) return false;
    // A glyph carries no bounds of its own: they are those of its outline.
    bool first = true;
    for (const shape_path& p : paths)
        flatten_path(p, [&](float x0, float y0, float x1, float y1) {
            if (first) bounds = {x0, x0, y0, y0};
            first = false;
            bounds = {std::min({bounds.x_min, x0, x1}), std::max({bounds.x_max, x0, x1}),
                      std::min({bounds.y_min, y0, y1}), std::max({bounds.y_max, y0, y1})};
        });
    return tessellate();
}

// Decodes the bit-packed records into paths. The pen position and the current styles carry over
// from record to record, and a style change ends the path being built. With with_styles false, the
// new-styles flag is ignored.
bool shape_character_def::read_records(swf_stream& in, int tag_type, bool with_styles, movie_definition* movie) {
    in.align();
    int fill_bits = int(in.read_uint(4));
    int line_bits = int(in.read_uint(4));
    int fill_base = 0, line_base = 0;   // new style arrays are appended; indices are relative to them
    int fill_count = int(fills.size()), line_count = int(lines.size());
    float x = 0, y = 0;
    shape_path current;
    bool open = false;
    size_t edge_total = 0;
    auto close_path = [&] {
        // The path is copied, not moved, so its fill and line indices stay in effect for the next
        // one. Paths without edges are dropped, which makes repeated style changes harmless.
        if (open && !current.edges.empty()) paths.push_back(current);
        current.edges.clear();
        current.sx = x;
        current.sy = y;
        open = true;
    };
    close_path();
    for (;;) {
        if (!in.ok()) {
            log_error("swf: shape %d: truncated shape records\n", id);
            return false;
        }
        bool edge = in.read_uint(1) != 0;
        if (!edge) {
            uint32_t flags = in.read_uint(5);
            if (flags == 0) break;   // end of shape
            close_path();
            if (flags & 0x01) {   // move to
                int bits = int(in.read_uint(5));
                // A move is an absolute position in shape coordinates, unlike the edge deltas
                // below.
                x = float(in.read_sint(bits));
                y = float(in.read_sint(bits));
                current.sx = x;
                current.sy = y;
            }
            // -1 means the record leaves that style alone, while an explicit 0 switches it off.
            int f0 = -1, f1 = -1, l = -1;
            if (flags & 0x02) f0 = int(in.read_uint(fill_bits));
            if (flags & 0x04) f1 = int(in.read_uint(fill_bits));
            if (flags & 0x08) l = int(in.read_uint(line_bits));
            if ((flags & 0x10) && with_styles) {
                fill_base = int(fills.size());
                line_base = int(lines.size());
                // The new arrays are read separately to get their own counts, then appended, so
                // paths already stored keep valid indices.
                std::vector<fill_style> new_fills;
                std::vector<line_style> new_lines;
                if (!read_fill_styles(in, tag_type, movie, new_fills) ||
                    !read_line_styles(in, tag_type, movie, new_lines)) {
                    log_error("swf: shape %d: truncated new styles\n", id);
                    return false;
                }
                fills.insert(fills.end(), new_fills.begin(), new_fills.end());
                lines.insert(lines.end(), new_lines.begin(), new_lines.end());
                fill_count = int(new_fills.size());
                line_count = int(new_lines.size());
                in.align();
                // The new widths apply from the next record on; the indices of this one were
                // already read with the old widths.
                fill_bits = int(in.read_uint(4));
                line_bits = int(in.read_uint(4));
                // Styles from the old arrays end here; the ones this record names are set again
                // below.
                current.fill0 = current.fill1 = current.line = 0;
            }
            if (f0 > fill_count || f1 > fill_count || l > line_count) {
                log_error("swf: shape %d: style index past the %d fill and %d line styles\n", id, fill_count,
                          line_count);
                return false;
            }
            // With three fills already stored and a new array appended, index 2 becomes 5. Zero is
            // not shifted, since it means no fill.
            if (f0 >= 0) current.fill0 = f0 ? f0 + fill_base : 0;
            if (f1 >= 0) current.fill1 = f1 ? f1 + fill_base : 0;
            if (l >= 0) current.line = l ? l + line_base : 0;
            continue;
        }
        shape_edge e;
        bool straight = in.read_uint(1) != 0;
        // The stored width is two less than the real one, which gives 2 to 17 bits.
        int bits = int(in.read_uint(4)) + 2;
        if (straight) {
            float dx = 0, dy = 0;
            // A set bit means both deltas follow. Otherwise the next bit picks a vertical line
            // when set and a horizontal one when clear.
            if (in.read_uint(1)) {
                dx = float(in.read_sint(bits));
                dy = float(in.read_sint(bits));
            } else if (in.read_uint(1)) {
                dy = float(in.read_sint(bits));
            } else {
                dx = float(in.read_sint(bits));
            }
            x += dx;
            y += dy;
            // Control point equal to anchor is how flatten_path() recognises a straight edge.
            e.cx = e.ax = x;
            e.cy = e.ay = y;
        } else {
            // The control point is relative to the pen, and the anchor is relative to the control
            // point.
            e.cx = x + float(in.read_sint(bits));
            e.cy = y + float(in.read_sint(bits));
            e.ax = e.cx + float(in.read_sint(bits));
            e.ay = e.cy + float(in.read_sint(bits));
            if (e.cx == e.ax && e.cy == e.ay) e.cx += 0.0f;   // a degenerate curve is a line
            x = e.ax;
            y = e.ay;
        }
        if (++edge_total > kMaxShapeSegments) {
            log_error("swf: shape %d: more than %zu edges\n", id, kMaxShapeSegments);
            return false;
        }
        current.edges.push_back(e);
    }
    close_path();
    return true;
}

// Appends the filled area to out as triangles of six floats. It sweeps from the lowest y to the
// highest, one slab between neighbouring y values at a time, and pairs the edges crossing that
// slab from left to right. No segments is a success with no output. On failure out keeps the
// contents it came with.
bool fill_segments(std::vector<fill_segment> segments, bool nonzero, std::vector<float>& out,
                   size_t max_triangles) {
    // Horizontal segments bound no area.
    std::erase_if(segments, [](const fill_segment& s) { return !(s.y0 != s.y1) || !std::isfinite(s.x0 + s.y0 + s.x1 + s.y1); });
    if (segments.empty()) return true;
    // Pointing every segment towards larger y simplifies the sweep; the negated winding remembers
    // the original direction.
    for (fill_segment& s : segments)
        if (s.y0 > s.y1) {
            std::swap(s.x0, s.x1);
            std::swap(s.y0, s.y1);
            s.winding = -s.winding;
        }
    std::vector<float> ys;
    ys.reserve(segments.size() * 2);
    for (const fill_segment& s : segments) {
        ys.push_back(s.y0);
        ys.push_back(s.y1);
    }
    // Crossings split slabs so that the edges keep their order inside each; shapes with very many
    // edges skip this (well-formed shapes meet only at their ends).
    if (segments.size() <= 2000) {
        for (size_t i = 0; i < segments.size(); ++i)
            for (size_t j = i + 1; j < segments.size(); ++j) {
                const fill_segment& a = segments[i];
                const fill_segment& b = segments[j];
                float lo = std::max(a.y0, b.y0), hi = std::min(a.y1, b.y1);
                // Segments that share no height, or just a single one, cannot swap order inside a
                // slab.
                if (!(lo < hi)) continue;
                auto x_at = [](const fill_segment& s, float y) { return s.x0 + (s.x1 - s.x0) * (y - s.y0) / (s.y1 - s.y0); };
                float d0 = x_at(a, lo) - x_at(b, lo), d1 = x_at(a, hi) - x_at(b, hi);
                // The horizontal distance must change sign strictly, so segments that merely meet
                // at an end add no split.
                if ((d0 < 0 && d1 > 0) || (d0 > 0 && d1 < 0)) {
                    if (ys.size() - segments.size() * 2 >= kMaxShapeCrossings) return false;
                    // Linear interpolation to the height of zero distance: for lo 0, hi 10, d0 -2
                    // and d1 3 the split is at 10 * -2 / -5 = 4.
                    ys.push_back(lo + (hi - lo) * d0 / (d0 - d1));
                }
            }
    }
    std::sort(ys.begin(), ys.end());
    // Duplicates would produce slabs of zero height.
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // The sweep admits segments through a cursor, which needs them ordered by y0. The active list
    // points into this vector, so it must not change after this sort.
    std::sort(segments.begin(), segments.end(), [](const fill_segment& a, const fill_segment& b) { return a.y0 < b.y0; });

    struct Crossing {
        float top, bottom, mid;
        int winding;
    };
    std::vector<const fill_segment*> active;
    std::vector<Crossing> row;
    size_t next = 0;
    const size_t start = out.size();
    // Saturates instead of letting the multiplication wrap for a huge limit.
    const size_t max_floats = max_triangles > (SIZE_MAX / 6) ? SIZE_MAX : max_triangles * 6;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        float y0 = ys[k], y1 = ys[k + 1];
        while (next < segments.size() && segments[next].y0 <= y0) active.push_back(&segments[next++]);
        std::erase_if(active, [&](const fill_segment* s) { return s->y1 <= y0; });
        row.clear();
        float ym = (y0 + y1) * 0.5f;
        for (const fill_segment* s : active) {
            if (s->y0 > y0 || s->y1 < y1) continue;
            auto x_at = [&](float y) { return s->x0 + (s->x1 - s->x0) * (y - s->y0) / (s->y1 - s->y0); };
            row.push_back({x_at(y0), x_at(y1), x_at(ym), s->winding});
        }
        // Edges may touch at the top or bottom of a slab, where their order is ambiguous; halfway
        // down they are apart.
        std::sort(row.begin(), row.end(), [](const Crossing& a, const Crossing& b) { return a.mid < b.mid; });
        int count = 0;
        for (size_t i = 0; i + 1 < row.size(); ++i) {
            // Four edges with windings 1, 1, -1, -1 give nonzero counts 1, 2, 1, so all three
            // spans are filled. Even-odd counts 1, 2, 3 and leaves the middle span as a hole.
            count += nonzero ? row[i].winding : 1;
            bool inside = nonzero ? count != 0 : (count & 1) != 0;
            if (!inside) continue;
            const Crossing& a = row[i];
            const Crossing& b = row[i + 1];
            if (out.size() - start + 12 > max_floats) {
                out.resize(start);
                return false;
            }
            // The trapezoid between two neighbouring edges, as two triangles sharing the diagonal
            // from b.top to a.bottom.
            const float quad[12] = {a.top, y0, b.top, y0, a.bottom, y1, b.top, y0, b.bottom, y1, a.bottom, y1};
            out.insert(out.end(), quad, quad + 12);
        }
    }
    return true;
}

// Rebuilds meshes and strips from paths, so it can run again. Both stay empty when it fails.
bool shape_character_def::tessellate() {
    meshes.clear();
    strips.clear();
    size_t pieces = 0;
    for (const shape_path& p : paths) flatten_path(p, [&](float, float, float, float) { ++pieces; });
    // Reading limits the edge records; this limits what they flatten to, as one curve can yield up
    // to 32 pieces.
    if (pieces > kMaxShapeSegments) {
        log_error("swf: shape %d: %zu straight pieces, more than %zu\n", id, pieces, kMaxShapeSegments);
        return false;
    }
    size_t triangles = 0;
    for (int style = 1; style <= int(fills.size()); ++style) {
        std::vector<fill_segment> segments;
        for (const shape_path& p : paths) {
            bool left = p.fill0 == style, right = p.fill1 == style;
            if (left == right) continue;   // both sides the same fill: no boundary
            // The fill lies on opposite sides in the two cases, so the sign flips to keep the
            // direction around the area consistent.
            int winding = right ? 1 : -1;
            flatten_path(p, [&](float x0, float y0, float x1, float y1) { segments.push_back({x0, y0, x1, y1, winding}); });
        }
        if (segments.empty()) continue;
        shape_mesh mesh;
        mesh.style = style;
        // The triangle limit is shared by the whole shape, so a fill gets what the earlier ones
        // left over.
        if (!fill_segments(std::move(segments), winding_rule_nonzero, mesh.triangles, kMaxShapeTriangles - triangles)) {
            log_error("swf: shape %d: fill %d crosses itself too often or needs more than %zu triangles\n", id, style,
                      kMaxShapeTriangles);
            meshes.clear();
            strips.clear();
            return false;
        }
        triangles += mesh.triangles.size() / 6;
        if (!mesh.triangles.empty()) meshes.push_back(std::move(mesh));
    }
    for (const shape_path& p : paths) {
        if (p.line == 0) continue;
        shape_line line;
        line.style = p.line;
        // The start goes in once; after that just the end of each piece is added, since its
        // beginning is already there.
        line.points = {p.sx, p.sy};
        flatten_path(p, [&](float, float, float x1, float y1) {
            line.points.push_back(x1);
            line.points.push_back(y1);
        });
        // Consecutive paths of the same line that continue each other make one strip.
        if (!strips.empty() && strips.back().style == line.style) {
            std::vector<float>& prev = strips.back().points;
            // Exact comparison works because both positions come from the same pen value. The
            // insert skips the first point, which would repeat the joint.
            if (prev[prev.size() - 2] == p.sx && prev.back() == p.sy) {
                prev.insert(prev.end(), line.points.begin() + 2, line.points.end());
                continue;
            }
        }
        strips.push_back(std::move(line));
    }
    return true;
}

// Draws the fills in style order and then the lines, so that outlines lie on top.
void shape_character_def::display(render_handler* handler, const matrix& world, const cxform& cx) const {
    if (!handler) return;
    handler->set_matrix(world);
    handler->set_cxform(cx);
    for (const shape_mesh& mesh : meshes) {
        // Safe from going out of range because tessellate() gives a mesh a style between 1 and the
        // number of fills.
        const fill_style& f = fills[size_t(mesh.style - 1)];
        if (f.is_bitmap() && f.bitmap && f.bitmap->bitmap) {
            // The handler gets the inverse matrix, which leads from shape coordinates back to the
            // bitmap.
            handler->fill_style_bitmap(0, f.bitmap->bitmap.get(), f.m.inverse(),
                                       f.is_clamped() ? render_handler::WRAP_CLAMP : render_handler::WRAP_REPEAT);
        } else {
            handler->fill_style_color(0, f.color);
        }
        // Two floats make a vertex, so the count passed is vertices, not triangles.
        handler->draw_triangle_list(mesh.triangles.data(), int(mesh.triangles.size() / 2));
    }
    for (const shape_line& line : strips) {
        const line_style& l = lines[size_t(line.style - 1)];
        handler->line_style_color(l.color);
        handler->line_style_width(l.width);
        handler->draw_line_strip(line.points.data(), int(line.points.size() / 2));
    }
}

// Takes a point in shape coordinates. The bounds give a quick rejection, then the fill triangles
// decide; line strips are not tested.
bool shape_character_def::point_test(float x, float y) const {
    if (!bounds.contains(x, y)) return false;
    for (const shape_mesh& mesh : meshes) {
        const std::vector<float>& t = mesh.triangles;
        for (size_t i = 0; i + 5 < t.size(); i += 6) {
            auto side = [&](size_t a, size_t b) {
                return (t[b] - t[a]) * (y - t[a + 1]) - (t[b + 1] - t[a + 1]) * (x - t[a]);
            };
            // The signs tell on which side of each edge the point lies. For the triangle (0,0),
            // (10,0), (0,10), the point (2,2) gives 20, 60, 20 and is inside, while (8,8) gives
            // 80, -60, 80 and is outside.
            float d0 = side(i, i + 2), d1 = side(i + 2, i + 4), d2 = side(i + 4, i);
            bool has_neg = d0 < 0 || d1 < 0 || d2 < 0, has_pos = d0 > 0 || d1 > 0 || d2 > 0;
            // Equal signs of either kind pass, so the triangle's orientation does not matter, and
            // a point on an edge counts as a hit.
            if (!(has_neg && has_pos)) return true;
        }
    }
    return false;
}

}  // namespace gameswf
