/*
 * Turns the content of an edit text into runs of 16-bit codes that share a format, and turns runs
 * back into UTF-8. parse_html walks the bytes once and keeps a stack of open tags, where each
 * entry holds the complete format in force inside that tag. A character joins the last run while
 * that run's format equals the top of the stack, and otherwise starts a new run. Plain text skips
 * the stack and fills a single run. Both readers stop at the null byte or at kMaxFieldTextBytes,
 * whichever comes first.
 */
#include "flash_ui/swf/swf_html.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace gameswf {

// The high bits of the first byte tell how many continuation bytes follow, and each of those adds
// six bits. For E2 82 AC the first byte gives 2, the second makes it 0x82 and the third 0x20AC.
uint32_t decode_next_unicode_character(const char** utf8) {
    if (!utf8 || !*utf8) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(*utf8);
    const unsigned c = p[0];
    if (c == 0) return 0;
    int extra = 0;
    uint32_t code = 0;
    if (c < 0x80) {
        *utf8 += 1;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
        code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        code = c & 0x07;
    } else {
        *utf8 += 1;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        // The terminating null fails this test too, so a sequence cut off by the end of the string
        // is not read past it. Only the first byte is passed, and the next call starts at the byte
        // after it.
        if ((p[i] & 0xC0) != 0x80) {
            *utf8 += 1;
            return 0xFFFD;
        }
        code = code << 6 | (p[i] & 0x3F);
    }
    *utf8 += 1 + extra;
    return code;
}

// The reverse of the decoder: 0x20AC becomes E2 82 AC. The four-byte form is not reached from
// runs_to_text, whose codes have 16 bits.
void encode_unicode_character(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | code >> 6);
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | code >> 12);
        out += char(0x80 | (code >> 6 & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18 & 0x07));
        out += char(0x80 | (code >> 12 & 0x3F));
        out += char(0x80 | (code >> 6 & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

namespace {

// A size attribute in pixels, within the sizes the screen can show (-kMaxTextPixels to
// kMaxTextPixels); `none` for a value that is not a number.
float BoundedPixels(const char* text, float none) {
    const double v = std::atof(text);
    // This test comes before the clamp because a NaN would pass through it unchanged. Infinities
    // and huge values are cut by the clamp, so 1e30 gives 480.
    if (std::isnan(v)) return none;
    return float(std::clamp(v, -double(kMaxTextPixels), double(kMaxTextPixels)));
}


// Appends the characters of `text` (up to `end`) to the run, with line breaks as '\n'.
void append_text(text_run& run, const char* text, const char* end) {
    const char* p = text;
    while (p < end && *p) {
        if (*p == '\r') {
            run.codes.push_back('\n');
            ++p;
            // "\r\n" counts as one break; a lone '\n' goes through the decoder unchanged.
            if (p < end && *p == '\n') ++p;
            continue;
        }
        const uint32_t code = decode_next_unicode_character(&p);
        if (code == 0) break;
        run.codes.push_back(uint16_t(code));   // above 0xFFFF: the low 16 bits
    }
}

const char* limit_of(const char* text) {
    // strnlen looks at no byte past the limit. If the limit falls inside a character, the decoder
    // still finishes that character, and the loops then stop because p is no longer below end.
    const size_t n = strnlen(text, kMaxFieldTextBytes);
    return text + n;
}

std::string lower(std::string s) {
    // The cast matters: tolower is undefined for negative values, which a plain char above 0x7F
    // may have.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct html_tag {
    std::string name;      // lower case
    bool closing = false;
    std::vector<std::pair<std::string, std::string>> attributes;   // names in lower case
    const std::string* get(const char* attribute) const {
        // When an attribute is repeated, the first one counts.
        for (const auto& [n, v] : attributes)
            if (n == attribute) return &v;
        return nullptr;
    }
};

// Reads the tag between '<' and '>' (exclusive).
html_tag read_tag(const char* p, const char* end) {
    // A '/' ends the tag name and is skipped between attributes, so "br/" reads as "br".
    html_tag tag;
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (p < end && space(*p)) ++p;
    if (p < end && *p == '/') {
        tag.closing = true;
        ++p;
    }
    while (p < end && !space(*p) && *p != '/') tag.name += *p++;
    tag.name = lower(tag.name);
    while (p < end) {
        while (p < end && (space(*p) || *p == '/')) ++p;
        std::string name;
        while (p < end && !space(*p) && *p != '=' && *p != '/') name += *p++;
        // Either the tag is used up or a stray '=' stands where a name should; whatever follows is
        // dropped.
        if (name.empty()) break;
        while (p < end && space(*p)) ++p;
        std::string value;
        if (p < end && *p == '=') {
            ++p;
            while (p < end && space(*p)) ++p;
            // A quoted value may hold spaces, and without its closing quote it runs to the end of
            // the tag. A bare value ends only at white space, so slashes in a path stay in it.
            if (p < end && (*p == '"' || *p == '\'')) {
                const char quote = *p++;
                while (p < end && *p != quote) value += *p++;
                if (p < end) ++p;
            } else {
                while (p < end && !space(*p)) value += *p++;
            }
        }
        tag.attributes.emplace_back(lower(name), value);
    }
    return tag;
}

// An entity at p ('&' included) of at most 10 characters up to ';': its code, or 0.
uint32_t read_entity(const char* p, const char* end, const char** after) {
    const char* semi = nullptr;
    // The ';' must be among the nine characters after the '&', which leaves room for names of up
    // to eight characters.
    for (const char* q = p + 1; q < end && q < p + 10; ++q)
        if (*q == ';') {
            semi = q;
            break;
        }
    if (!semi) return 0;
    const std::string name(p + 1, semi);
    uint32_t code = 0;
    if (name == "lt") code = '<';
    else if (name == "gt") code = '>';
    else if (name == "amp") code = '&';
    else if (name == "quot") code = '"';
    else if (name == "apos") code = '\'';
    else if (name == "nbsp") code = 0xA0;
    else if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) return 0;
        // The digits are checked one by one because strtoul would also accept a sign or leading
        // spaces.
        for (char c : digits)
            if (!(hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c))))
                return 0;
        const unsigned long v = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
        // "&#65;" and "&#x41;" both give 65. Zero and values above the last Unicode code point
        // count as no entity, and the caller then keeps the text as written.
        code = v > 0 && v <= 0x10FFFF ? uint32_t(v) : 0;
    }
    // Written only on success, so the caller's pointer stays at the '&' otherwise.
    if (code) *after = semi + 1;
    return code;
}

}  // namespace

bool parse_html_color(const std::string& value, rgba& out) {
    std::string digits;
    if (value.size() == 7 && value[0] == '#') digits = value.substr(1);
    else if (value.size() == 8 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) digits = value.substr(2);
    else return false;
    for (char c : digits)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    // "#FF8000" gives 0xFF8000, which splits into 255, 128 and 0; alpha is 255 in each case. A
    // value that is refused leaves out untouched.
    const unsigned long v = std::strtoul(digits.c_str(), nullptr, 16);
    out = rgba(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255);
    return true;
}

std::vector<text_run> plain_text_runs(const char* text) {
    // The single run exists even for null text, whereas parse_html returns an empty list for null.
    std::vector<text_run> runs(1);
    if (text) append_text(runs[0], text, limit_of(text));
    return runs;
}

std::vector<text_run> parse_html(const char* html) {
    std::vector<text_run> runs;
    if (!html) return runs;
    const char* end = limit_of(html);
    struct open { std::string tag; text_format format; };
    // The bottom entry stands for the field's own format. No closing tag can remove it, so
    // stack.back() is valid throughout.
    std::vector<open> stack{{"", text_format{}}};
    bool pending_break = false;   // a paragraph ended; the break comes before the next character
    bool any_text = false;
    auto run_for = [&]() -> text_run& {
        const text_format& f = stack.back().format;
        // A picture's run is not extended, so text after a picture starts a run of its own even in
        // the same format.
        if (runs.empty() || !(runs.back().format == f) || !runs.back().image.empty()) {
            runs.push_back({});
            runs.back().format = f;
        }
        return runs.back();
    };
    // Holding the paragraph break back until a character follows avoids a trailing break and
    // merges the end of one paragraph with the start of the next: "<p>a</p><p>b</p>" gives "a",
    // one break, "b".
    auto put = [&](uint16_t code) {
        if (pending_break) {
            pending_break = false;
            run_for().codes.push_back('\n');
        }
        run_for().codes.push_back(code);
        any_text = true;
    };
    const char* p = html;
    while (p < end && *p) {
        if (*p == '<') {
            const char* close = static_cast<const char*>(std::memchr(p, '>', size_t(end - p)));
            // A '<' with no '>' after it is ordinary text. Otherwise the first '>' ends the tag,
            // even one inside a quoted value.
            if (!close) {
                put('<');
                ++p;
                continue;
            }
            const html_tag tag = read_tag(p + 1, close);
            p = close + 1;
            if (tag.name.empty()) continue;
            if (tag.closing) {
                // Searches from the innermost tag outward and also drops the tags opened inside
                // the match: in "<b><i>x</b>y" the y is neither bold nor italic. A closing tag
                // with no partner changes no format.
                for (size_t i = stack.size(); i-- > 1;)
                    if (stack[i].tag == tag.name) {
                        stack.resize(i);
                        break;
                    }
                if (tag.name == "p" && any_text) pending_break = true;
                continue;
            }
            if (tag.name == "br" || tag.name == "sbr") {
                put('\n');
                continue;
            }
            if (tag.name == "img") {
                const std::string* src = tag.get("src");
                if (!src || src->empty()) continue;
                if (pending_break) put('\n');
                text_run image;
                image.format = stack.back().format;
                image.image = *src;
                if (const std::string* w = tag.get("width")) image.image_width = BoundedPixels(w->c_str(), -1);
                if (const std::string* h = tag.get("height")) image.image_height = BoundedPixels(h->c_str(), -1);
                image.codes.push_back(0xFFFF);
                runs.push_back(std::move(image));
                any_text = true;
                continue;
            }
            // The new format starts as a copy of the enclosing one, so nested tags add to each
            // other.
            text_format f = stack.back().format;
            if (tag.name == "font") {
                if (const std::string* face = tag.get("face")) f.face = *face;
                if (const std::string* color = tag.get("color")) {
                    rgba c;
                    if (parse_html_color(*color, c)) {
                        f.has_color = true;
                        f.color = c;
                    }
                }
                if (const std::string* size = tag.get("size"); size && !size->empty() && !std::isnan(std::atof(size->c_str()))) {
                    const float v = BoundedPixels(size->c_str(), 0);
                    // A leading sign makes the size relative to the enclosing one: "+4" inside
                    // size 20 gives 24, and "+20" inside 470 is cut to 480. If no enclosing tag
                    // set a size, a relative one is ignored, because the field's own size is not
                    // known here.
                    const bool relative = (*size)[0] == '+' || (*size)[0] == '-';
                    const float base = f.size >= 0 ? f.size : -1;
                    if (!relative) f.size = v;
                    else if (base >= 0) f.size = std::min(base + v, kMaxTextPixels);
                    if (f.size < 0 && !relative) f.size = -1;
                }
            } else if (tag.name == "b") {
                f.bold = true;
            } else if (tag.name == "i") {
                f.italic = true;
            } else if (tag.name == "u") {
                f.underline = true;
            } else if (tag.name == "p") {
                if (any_text) pending_break = true;
                if (const std::string* align = tag.get("align")) {
                    const std::string a = lower(*align);
                    f.align = a == "right" ? 1 : a == "center" || a == "centre" ? 2 : a == "justify" ? 3 : 0;
                }
            } else {
                continue;   // a tag of no effect: its text is kept
            }
            // A tag that is not closed stays in force until a tag around it closes or the text
            // ends.
            stack.push_back({tag.name, f});
            continue;
        }
        if (*p == '&') {
            const char* after = p;
            if (const uint32_t code = read_entity(p, end, &after)) {
                put(uint16_t(code));
                p = after;
                continue;
            }
            // No entity was recognised, so only the '&' is taken as text and the characters after
            // it are read in the usual way.
            put('&');
            ++p;
            continue;
        }
        if (*p == '\r' || *p == '\n') {
            const bool pair = *p == '\r' && p + 1 < end && p[1] == '\n';
            put('\n');
            p += pair ? 2 : 1;
            continue;
        }
        const uint32_t code = decode_next_unicode_character(&p);
        if (code == 0) break;
        put(uint16_t(code));
    }
    // HTML made of nothing but tags still gives one empty run.
    if (runs.empty()) runs.push_back({});
    return runs;
}

std::string runs_to_text(const std::vector<text_run>& runs) {
    std::string out;
    for (const text_run& run : runs) {
        if (!run.image.empty()) continue;
        for (uint16_t code : run.codes) encode_unicode_character(out, code);
    }
    return out;
}

}  // namespace gameswf
