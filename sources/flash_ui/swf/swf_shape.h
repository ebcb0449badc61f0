// Shape definitions (the four DefineShape tags and font glyph outlines): fill and line styles, the
// edge records, and the triangles the kit makes of them. Fills are cut into trapezoids between the
// y values of all edge ends and crossings, so any outline (holes, self-crossing, several fill
// styles meeting) fills by the SWF side rules with even-odd or non-zero counting. Curves are
// flattened. The render handler gets triangle lists and line strips in shape coordinates (twips).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "flash_ui/swf/render_handler.h"
#include "flash_ui/swf/swf_types.h"

namespace gameswf {

class swf_stream;

// A definition in a movie's dictionary, shared by every instance of it.
class character_def {
public:
    enum kind { SHAPE, SPRITE, BITMAP, EDIT_TEXT, TEXT, FONT, BUTTON };
    virtual ~character_def() = default;
    virtual kind get_kind() const = 0;
    int id = 0;
};

// A bitmap character: the render handler's bitmap (a placeholder without a handler).
class bitmap_character_def : public character_def {
public:
    kind get_kind() const override { return BITMAP; }
    std::shared_ptr<bitmap_info> bitmap;
};

struct gradient_record {
    uint8_t ratio = 0;
    rgba color;
};

struct fill_style {
    // SWF fill types: 0x00 solid, 0x10 linear, 0x12 radial, 0x13 focal gradient, 0x40..0x43 bitmap.
    int type = 0;
    rgba color;
    matrix m;                                      // gradient or bitmap matrix (into shape twips)
    std::vector<gradient_record> gradient;
    int bitmap_id = 0;
    std::shared_ptr<bitmap_character_def> bitmap;  // null when the id names no bitmap
    bool is_bitmap() const { return type >= 0x40 && type <= 0x43; }
    bool is_clamped() const { return type == 0x41 || type == 0x43; }
};

struct line_style {
    float width = 0;   // twips
    rgba color;
};

struct shape_edge {
    float cx = 0, cy = 0;  // control point (equal to the anchor for a straight edge)
    float ax = 0, ay = 0;  // end point
};

// A run of connected edges under one set of styles; style numbers index the shape's arrays
// from 1 (0 = none).
struct shape_path {
    int fill0 = 0, fill1 = 0, line = 0;
    float sx = 0, sy = 0;  // start point
    std::vector<shape_edge> edges;
};

struct shape_mesh {
    int style = 0;               // 1-based fill style
    std::vector<float> triangles;  // x, y pairs, three vertices per triangle
};

struct shape_line {
    int style = 0;               // 1-based line style
    std::vector<float> points;   // x, y pairs of one strip
};

class movie_definition;

class shape_character_def : public character_def {
public:
    kind get_kind() const override { return SHAPE; }

    // Reads a DefineShape tag body (tag_type 2, 22, 32 or 83) after the character id. Bitmap fills
    // are resolved in `movie` (null: left unresolved). False (logged) on a truncated record or a
    // style index past the styles in force.
    bool read(swf_stream& in, int tag_type, movie_definition* movie);
    // Reads a glyph outline (a shape with no style arrays; its fill is style 1).
    bool read_glyph(swf_stream& in);

    // Draws the meshes and lines under the world matrix and colour transform.
    void display(render_handler* handler, const matrix& world, const cxform& cx) const;
    // Whether the shape-coordinate point lies in a filled triangle.
    bool point_test(float x, float y) const;

    rect bounds;
    bool winding_rule_nonzero = false;
    std::vector<fill_style> fills;
    std::vector<line_style> lines;
    std::vector<shape_path> paths;
    std::vector<shape_mesh> meshes;
    std::vector<shape_line> strips;

private:
    bool read_records(swf_stream& in, int tag_type, bool with_styles, movie_definition* movie);
    bool tessellate();   // false (logged) when the shape has too many pieces
};

// Even-odd (or non-zero) fill of a set of segments (x0, y0, x1, y1 each, with a winding sign):
// appends triangles to `out`, at most `max_triangles` of them. False (nothing appended) when the
// fill would need more, or its segments cross more than kMaxShapeCrossings times. Exposed for tests.
struct fill_segment {
    float x0, y0, x1, y1;
    int winding;   // +1 or -1
};
bool fill_segments(std::vector<fill_segment> segments, bool nonzero, std::vector<float>& out,
                   size_t max_triangles);

// Largest number of edges one shape may have, and of straight pieces once its curves are
// flattened; a shape past either is refused (filling costs about pieces squared at worst).
inline constexpr size_t kMaxShapeSegments = 20000;
// Most crossings of a shape's outlines with each other, and most triangles its fills may make
// together; a shape past either is refused. Outlines of authored shapes meet only at their ends,
// and a shape of a million triangles could not be drawn at frame rate: only damaged or hostile
// shapes come near these, and without them a few thousand edges could ask for gigabytes.
inline constexpr size_t kMaxShapeCrossings = 20000;
inline constexpr size_t kMaxShapeTriangles = 1000000;

}  // namespace gameswf
