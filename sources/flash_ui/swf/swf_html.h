// Edit-text content as runs of formatted characters: plain text as one run, or the HTML subset the
// menus write: <font face= size= color=>, <b>, <i>, <u>, <p align=>, <br>, <img src= width= height=>,
// the entities &lt; &gt; &amp; &quot; &apos; &nbsp; and numeric ones; any other tag is dropped with
// its text kept. Attribute values may be quoted with " or ' or bare, with spaces around the "=".
// Characters are UTF-8, kept as 16-bit codes; a line break is the code '\n'. Game thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "flash_ui/swf/swf_types.h"

namespace gameswf {

// The format a run adds to the field's own.
struct text_format {
    std::string face;          // "": the field's font
    float size = -1;           // pixels; below 0: the field's
    bool has_color = false;
    rgba color{0, 0, 0, 255};
    bool bold = false, italic = false, underline = false;
    int align = -1;            // 0 left, 1 right, 2 centre, 3 justify; -1: the field's
    bool operator==(const text_format&) const = default;
};

struct text_run {
    text_format format;
    std::vector<uint16_t> codes;
    std::string image;          // an inline picture (its export name): the run holds one 0xFFFF code
    float image_width = -1, image_height = -1;   // pixels as the tag gives them; below 0: the picture's
};

// Reads the next UTF-8 character and moves past it; 0 at the end. A byte that starts no valid
// sequence reads as U+FFFD and is passed alone.
uint32_t decode_next_unicode_character(const char** utf8);
void encode_unicode_character(std::string& out, uint32_t code);

// The largest text or picture size, in pixels, a layout takes: the longer side of the screen.
// Larger sizes (an HTML size of 1e30, an edit text 65535 twips high) are cut to it; a size that is
// not a number is ignored.
inline constexpr float kMaxTextPixels = 480.0f;

// Longest text (bytes) a field lays out; the rest is dropped.
inline constexpr size_t kMaxFieldTextBytes = 64 * 1024;

// The runs of a plain text (one run, breaks at "\n", "\r" and "\r\n").
std::vector<text_run> plain_text_runs(const char* text);
// The runs of an HTML text.
std::vector<text_run> parse_html(const char* html);
// The characters of the runs as UTF-8 (breaks as "\n", pictures left out): the text a field shows.
std::string runs_to_text(const std::vector<text_run>& runs);
// "#RRGGBB" (or "0xRRGGBB") into a colour; false when it is not one.
bool parse_html_color(const std::string& value, rgba& out);

}  // namespace gameswf
