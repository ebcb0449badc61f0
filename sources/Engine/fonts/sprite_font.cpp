/*
 * Loads bitmap fonts and measures text set in them. InitFontSprite builds each font through
 * InitSprite, which parses the sprite file into tables, loads its images and then adds the char
 * map. Measuring decodes the text into character codes, turns each into a frame-module index
 * through the char map, and follows that to a module for its width. Parsing checks the entries
 * that measuring falls back on, so later lookups replace a bad index with entry 0 instead of
 * failing. The three global fonts are owned here and are replaced as a set.
 */
#include "Engine/fonts/sprite_font.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/CFile.h"
#include "Core/runtime/log.h"
#include "Core/runtime/string_engine.h"
#include "Engine/fonts/sprite_font_local.h"
#include "Engine/images_support/image_loaders.h"

// Owning pointers: DeinitFontSprite deletes the objects, so a copy of one of these pointers must
// not be kept across a reload.
Sprite* g_FontSprite = nullptr;
Sprite* g_FontRadioSprite = nullptr;
Sprite* g_FontDGSprite = nullptr;

using sprite_font_local::DecodeChar;
using sprite_font_local::IsSelfGlyph;

namespace {
constexpr int kOpenReadBinary = 6;   // CFile mask of "rb"
constexpr int kMaxAnimFrames = 32767;

// The rest of an open stream, from its position to its end; false when it is longer than the
// limit or cannot be read in full.
bool ReadRest(CFile* stream, std::vector<uint8_t>& out) {
    // Size and position are compared before the subtraction is used as a length. A stream already
    // at its end gives an empty vector and true, and the parser then reports what is missing.
    const long start = stream->Tell(), size = stream->Size();
    if (start < 0 || size < start || size - start > kSpriteFileMaxBytes) return false;
    out.resize(size_t(size - start));
    return stream->Read(out.data(), 1, out.size()) == out.size();
}

// One word as CFile::ReadString reads it: up to a delimiter (consumed) or the end, at most
// length - 1 bytes; the byte read when the buffer is full is dropped and ends the word.
void ReadWord(ByteReader& r, char* out, int length) {
    // One byte is kept for the terminator: with the 250-byte buffer used for image names, 249
    // characters are stored and a 250th is consumed and lost, so the next word starts after it.
    int stored = 0;
    while (r.remaining() > 0) {
        const int c = r.u8();
        if (!CFile::NotTerm(c)) break;
        if (stored >= length - 1) break;
        out[stored++] = char(c);
    }
    out[stored] = 0;
}

// A map that does not open still counts as success, because GetCharFrame works without one; only a
// map that opens and is damaged makes the font fail.
bool LoadCharMapFile(Sprite& sprite, const char* name) {
    CFile file;
    if (!name || !file.Open(name, kOpenReadBinary)) {
        LogFailure("%s: no char map; characters map to frame-module %d", name ? name : "(null)", Sprite::kCharNotFound);
        return true;
    }
    std::vector<uint8_t> bytes;
    if (!ReadRest(&file, bytes)) return LogFailure("%s: char map unreadable or too large", name);
    // The file is a plain run of 16-bit values; an odd last byte is left out by the division.
    std::vector<int16_t> values(bytes.size() / 2);
    ByteReader r(bytes);
    for (int16_t& v : values) v = r.s16le();
    if (!sprite.SetCharMap(values.data(), int(values.size()))) return LogFailure("%s: damaged char map", name);
    return true;
}
}  // namespace

Sprite::Sprite() = default;

Sprite::~Sprite() {
    UnloadImages();
}

// Each texture is unloaded while its record still exists, since clearing the vector deletes the
// records. Null slots belong to images that did not load.
void Sprite::UnloadImages() {
    for (auto& image : m_images)
        if (image) Image_Unload_GL_Texture(image.get());
    m_images.clear();
}

// Empties only what came from the sprite file. The char map, colour, scales, line spacing and
// module limits stay, so loading another sprite into the same object keeps them.
void Sprite::Clear() {
    UnloadImages();
    m_imageCount = 0;
    m_modules.clear();
    m_frames.clear();
    m_rects.clear();
    m_frameModules.clear();
    m_animations.clear();
    m_animFrames.clear();
    m_flags = 0;
    m_filePosition = 0;
}

bool Sprite::Load(CFile* stream, bool with_images, const char* name) {
    return Parse(stream, name ? name : "(sprite)", false, with_images);
}

// Reads the rest of the stream into memory and walks it once, table by table, in file order. Old
// contents are dropped first, so even a stream that is not open leaves the sprite empty. Counts
// are at most 16 bits wide, which bounds each table before its data are known to be there; r.ok()
// is then tested after the table or a group of them.
bool Sprite::Parse(CFile* stream, const char* name, bool modules_only, bool with_images) {
    Clear();
    const std::string who = name ? std::string(name) + ": " : std::string();
    if (!stream || !stream->Valid()) return LogFailure("%ssprite stream not open", who.c_str());
    const long start = stream->Tell();
    std::vector<uint8_t> bytes;
    if (!ReadRest(stream, bytes)) return LogFailure("%ssprite file unreadable or too large", who.c_str());

    // Every failure past this point goes through here, so that a half-filled set of tables is
    // never left behind.
    auto fail = [&](const char* why) {
        Clear();
        return LogFailure("%sdamaged sprite file: %s", who.c_str(), why);
    };
    ByteReader r(bytes);
    m_flags = r.s16le();

    m_modules.resize(r.u16le());
    for (SpriteModule& m : m_modules) {
        m.type = r.u16le();
        m.image = r.u16le();
        m.x = r.u16le();
        m.y = r.u16le();
        m.width = r.u16le();
        m.height = r.u16le();
    }
    if (!r.ok()) return fail("modules cut short");
    if (modules_only) {
        // The stream itself has been read to its end, so the position is worked out from where
        // parsing began plus the bytes parsed.
        m_filePosition = int(start + long(r.position()));
        return true;
    }

    const int16_t frame_module_count = r.s16le();
    if (frame_module_count < 0) return fail("negative frame-module count");
    m_frameModules.resize(size_t(frame_module_count));
    for (SpriteFrameModule& fm : m_frameModules) {
        fm.module = r.u16le();
        fm.x = r.s16le();
        fm.y = r.s16le();
        fm.flags = r.u16le();
    }
    if (!r.ok()) return fail("frame-modules cut short");

    m_frames.resize(r.u16le());
    uint64_t rect_total = 0;
    for (SpriteFrame& f : m_frames) {
        f.frameModuleCount = r.u16le();
        f.firstFrameModule = r.u16le();
        for (uint16_t& u : f.unused) u = r.u16le();
        f.rectCount = r.u16le();
        // The file holds only the count per frame; the start is the running sum. Frames with 2, 0
        // and 3 rectangles start at 0, 2 and 2. The largest sum, 65535 x 65535, still fits in 32
        // bits.
        f.firstRect = uint32_t(rect_total);
        rect_total += f.rectCount;
        // Added as int, because 65535 + 1 would wrap to 0 in 16 bits and pass.
        if (int(f.firstFrameModule) + int(f.frameModuleCount) > int(frame_module_count))
            return fail("a frame lies outside the frame-modules");
    }
    if (!r.ok()) return fail("frames cut short");
    // Tested before the resize, since the sum could ask for billions of records. Dividing the
    // bytes left avoids a multiplication: 20 bytes left hold at most 2 rectangles of 8.
    if (rect_total > r.remaining() / kSpriteRectBytes) return fail("rectangles cut short");
    m_rects.resize(size_t(rect_total));
    for (SpriteRect& rect : m_rects)
        for (int16_t& v : rect.values) v = r.s16le();

    const int16_t anim_frame_count = r.s16le();
    if (anim_frame_count < 0) return fail("negative animation-frame count");
    m_animFrames.resize(size_t(anim_frame_count));
    for (SpriteAnimFrame& af : m_animFrames)
        for (uint16_t& v : af.values) v = r.u16le();
    const int16_t animation_count = r.s16le();
    if (animation_count < 0) return fail("negative animation count");
    m_animations.resize(size_t(animation_count));
    for (SpriteAnimation& a : m_animations) {
        a.frameCount = r.u16le();
        a.firstFrame = r.u16le();
        if (int(a.firstFrame) + int(a.frameCount) > int(anim_frame_count))
            return fail("an animation lies outside the animation frames");
    }
    if (!r.ok()) return fail("animations cut short");

    const int16_t image_count = r.s16le();
    // Checked before the count is used, because the name loop below tests only the bytes remaining
    // and not the reader's state.
    if (!r.ok()) return fail("image count cut short");
    if (image_count < 0) return fail("negative image count");
    std::vector<std::string> image_names(static_cast<size_t>(image_count));
    for (std::string& image_name : image_names) {
        // Tells a missing name from an empty one: an empty name still has its delimiter to
        // consume, and is accepted here and reported when the images load.
        if (r.remaining() == 0) return fail("image names cut short");
        char word[kSpriteImageNameBytes];
        ReadWord(r, word, kSpriteImageNameBytes);
        image_name = word;
    }

    // Everything the measuring and drawing index must exist.
    if (m_modules.empty()) return fail("no module 0");
    // Frame-module 0 is the replacement for any glyph that is out of range, and its x is the
    // letter spacing.
    if (m_frameModules.empty()) return fail("no frame-module 0");
    if (m_frameModules[0].module >= m_modules.size()) return fail("frame-module 0 on a missing module");
    for (size_t i = 0; i < m_modules.size(); ++i)
        if ((i == 0 || m_modules[i].type == 0) && m_modules[i].image >= size_t(image_count))
            return fail("a module on a missing image");

    // Repeated animation frames are expanded into single frames, animation by animation.
    const bool repeats = std::any_of(m_animFrames.begin(), m_animFrames.end(),
                                     [](const SpriteAnimFrame& af) { return af.values[1] > 1; });
    // Animations are rebuilt one after another into a new table. One with frames A (repeat 3) and
    // B (repeat 1) becomes A A A B, each with repeat 1, and its frame count goes from 2 to 4.
    // Frames shared by two animations are copied for each of them.
    if (repeats) {
        std::vector<SpriteAnimFrame> expanded;
        for (SpriteAnimation& a : m_animations) {
            const size_t new_first = expanded.size();
            for (int j = 0; j < a.frameCount; ++j) {
                SpriteAnimFrame copy = m_animFrames[size_t(a.firstFrame) + size_t(j)];
                const int repeat = copy.values[1];
                // Tested before the insert; the limit also keeps the new first index and count
                // within their 16-bit fields.
                if (expanded.size() + size_t(repeat) > size_t(kMaxAnimFrames)) return fail("too many animation frames");
                copy.values[1] = 1;
                expanded.insert(expanded.end(), size_t(repeat), copy);
            }
            // Overwritten only after the inner loop, which still needs the old first frame and
            // count to find its source frames.
            a.firstFrame = uint16_t(new_first);
            a.frameCount = uint16_t(expanded.size() - new_first);
        }
        m_animFrames = std::move(expanded);
    }

    m_filePosition = int(start + long(r.position()));
    m_imageCount = image_count;
    // One slot per image even when images are not loaded, so a module's image index is valid for
    // this table and a null slot means nothing to draw.
    m_images.resize(size_t(image_count));
    if (with_images) {
        for (size_t i = 0; i < image_names.size(); ++i) {
            if (image_names[i].empty()) {
                LogFailure("%s: image %zu has no name; its glyphs are not drawn", name, i);
                // A missing or unloadable image costs only its own glyphs; the load still succeeds
                // and measuring, which needs no texture, is unaffected.
                continue;
            }
            const std::string path = "fonts/" + image_names[i];
            auto image = std::make_unique<_tag_ImageTexture_GL>();
            if (Image_LoadPVR_To_GL_Texture(path.c_str(), image.get())) m_images[i] = std::move(image);
            else LogFailure("%s: font image %s does not load; its glyphs are not drawn", name, path.c_str());
        }
    }
    return true;
}

void Sprite::FreeCharMap() {
    m_charMap.clear();
    m_charMap.shrink_to_fit();
}

// The old map is freed before any check, and the new one is built aside and moved in at the end,
// so a failure leaves no map rather than a partial one.
bool Sprite::SetCharMap(const int16_t* values, int count) {
    FreeCharMap();
    if (!values || count < 1 || values[0] < 1) {
        LogFailure("char map: no buckets");
        return false;
    }
    const int buckets = values[0];
    // The first pairs take 2 values per bucket after the count: 3 buckets need at least 7 values.
    if (1 + 2 * buckets > count) {
        LogFailure("char map: %d buckets cut short", buckets);
        return false;
    }
    std::vector<CharMapBucket> map(static_cast<size_t>(buckets));
    int at = 1;
    for (CharMapBucket& b : map) {
        b.first = {values[at], values[at + 1]};
        at += 2;
    }
    while (at < count) {
        if (at + 2 > count) {
            LogFailure("char map: group cut short at value %d", at);
            return false;
        }
        const int bucket = values[at], pairs = values[at + 1];
        // The pair count is held against the values left after the group's two header values. With
        // 20 values and a group at 15, 3 are left, room for 1 pair, so a count of 2 is refused.
        if (bucket < 0 || bucket >= buckets || pairs < 0 || pairs > (count - at - 2) / 2) {
            LogFailure("char map: bad group at value %d (bucket %d, %d pairs)", at, bucket, pairs);
            return false;
        }
        at += 2;
        std::vector<CharMapPair> further(static_cast<size_t>(pairs));
        for (CharMapPair& p : further) {
            p = {values[at], values[at + 1]};
            at += 2;
        }
        map[size_t(bucket)].further = std::move(further);   // a later group replaces an earlier one
    }
    m_charMap = std::move(map);
    return true;
}

// The bucket is the code modulo the bucket count: with 100 buckets, code 233 is looked up in
// bucket 33, first pair first. Keys are stored signed and compared as unsigned, so code 65313,
// stored as -223, is still found.
int Sprite::GetCharFrame(uint16_t code) const {
    if (m_charMap.empty()) return kCharNotFound;
    const CharMapBucket& b = m_charMap[code % m_charMap.size()];
    if (uint16_t(b.first.key) == code) return b.first.value;
    for (const CharMapPair& p : b.further)
        if (uint16_t(p.key) == code) return p.value;
    return kCharNotFound;
}

// Parsing checks the module index of frame-module 0 only, so a glyph's own module has to be
// checked at each use. Index 0 is the one answer known to lead to an existing module.
int Sprite::ValidGlyph(int g) const {
    if (g < 0 || g >= int(m_frameModules.size()) || m_frameModules[size_t(g)].module >= m_modules.size()) return 0;
    return g;
}

const SpriteFrameModule& Sprite::GlyphFrameModule(int g) const { return m_frameModules[size_t(ValidGlyph(g))]; }

// Walks the text once, adding up the current line and keeping the widest finished one. Both outs
// are set to 0 first, so they hold a value on the early return too.
void Sprite::GetStringSize(const char* text, int* width, int* height, int first, int last) const {
    if (width) *width = 0;
    if (height) *height = 0;
    if (!text || m_modules.empty() || m_frameModules.empty()) return;

    const int spacing = m_frameModules[0].x;
    const int line_height = m_modules[0].height;
    sprite_font_local::ClampCharRange(text, first, last);

    int h = line_height, line = 0, widest = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    // Skipped characters are decoded, not stepped over by bytes, because one character may take
    // several bytes. Markers and line feeds count as characters here as well.
    for (int i = 0; i < first && *p; ++i) DecodeChar(p);
    for (int i = first; i <= last && *p; ++i) {
        uint16_t c = DecodeChar(p);
        if (c == '^') {
            if (!*p) break;            // a lone marker at the end adds nothing
            const uint16_t next = DecodeChar(p);
            // The character after the marker uses up an index of its own, so the range counts
            // both. "^^" goes on with the second marker measured as an ordinary glyph.
            ++i;
            if (next != '^') continue;  // "^x": a marker, measured as nothing
        }
        int g;
        if (c == '|') {
            line += spacing;
            continue;
        } else if (c == ' ') {
            line += spacing + m_modules[0].width;
            continue;
        } else if (c == '\n') {
            widest = std::max(widest, line);
            line = 0;
            // Each line feed adds a full line, even with nothing after it: with a line height of
            // 20 and 5 extra pixels, "A\nB" and "A\n" both measure 45 high.
            h += line_height + m_lineSpacing;
            continue;
        } else if (c == '\r') {
            continue;
        } else if (IsSelfGlyph(c)) {
            g = c;
        } else {
            g = GetCharFrame(c);
        }
        // The index may be a missing character's, or beyond the table in a small font;
        // GlyphFrameModule turns the latter into entry 0.
        const SpriteFrameModule& fm = GlyphFrameModule(g);
        line += fm.x + m_modules[fm.module].width + spacing;
    }
    // The spacing after the last glyph does not count; a text with nothing to measure stays at 0.
    int w = std::max(line, widest);
    // Two glyphs 10 and 12 wide with spacing 2 and no offsets add up to 24 and measure 22. The
    // clamp keeps an empty text from going to -2; a zero or negative spacing is left in.
    if (spacing > 0) w = std::max(w - spacing, 0);
    if (width) *width = w;
    if (height) *height = h;
}

// The result of the load is dropped, so a caller can tell a failed load only by the empty tables.
// The line spacing stays 0, unlike in a font made by the free InitSprite.
Sprite::Sprite(CFile* stream) { Load(stream, true, nullptr); }

void Sprite::InitSprite() {
    Clear();
    FreeCharMap();
    m_lineSpacing = 0;
    m_firstModule = m_lastModule = -1;
    m_color = kWhite;
    m_scaleX = m_scaleY = 1.0f;
}

bool Sprite::loadSprite_0(CFile* stream) { return Parse(stream, nullptr, true, false); }

// The one bounds check behind the frame accessors. The module index is tested as well, because
// parsing verifies it for frame-module 0 alone; callers may index m_modules with it once the
// result is not null.
const SpriteFrameModule* Sprite::FrameModule(int frame, int fmodule) const {
    if (frame < 0 || frame >= int(m_frames.size())) return nullptr;
    const SpriteFrame& f = m_frames[size_t(frame)];
    if (fmodule < 0 || fmodule >= f.frameModuleCount) return nullptr;
    const size_t index = size_t(f.firstFrameModule) + size_t(fmodule);
    if (index >= m_frameModules.size() || m_frameModules[index].module >= m_modules.size()) return nullptr;
    return &m_frameModules[index];
}

int Sprite::GetFrameModuleX(int frame, int fmodule) const {
    const SpriteFrameModule* fm = FrameModule(frame, fmodule);
    return fm ? fm->x : 0;
}

int Sprite::GetFrameModuleY(int frame, int fmodule) const {
    const SpriteFrameModule* fm = FrameModule(frame, fmodule);
    return fm ? fm->y : 0;
}

int Sprite::GetFrameModuleWidth(int frame, int fmodule) const {
    const SpriteFrameModule* fm = FrameModule(frame, fmodule);
    return fm ? m_modules[fm->module].width : 0;
}

int Sprite::GetFrameModuleHeight(int frame, int fmodule) const {
    const SpriteFrameModule* fm = FrameModule(frame, fmodule);
    return fm ? m_modules[fm->module].height : 0;
}

// The right and bottom edges lie one past the last pixel, so width is right minus left. A module
// 10 wide at offset 3, placed at x = 100, gives 103 to 113.
bool Sprite::GetFModuleRect(int frame, int fmodule, int x, int y, int rect[4]) const {
    const SpriteFrameModule* fm = FrameModule(frame, fmodule);
    if (!fm || !rect) return false;
    const SpriteModule& m = m_modules[fm->module];
    rect[0] = x + fm->x;
    rect[1] = y + fm->y;
    rect[2] = rect[0] + m.width;
    rect[3] = rect[1] + m.height;
    return true;
}

namespace {
// The box around the modules of a frame (type 253 skipped), relative to the frame's origin; false
// when there is nothing to box.
bool FrameBox(const Sprite& s, int frame, int box[4]) {
    bool any = false;
    const int count = frame >= 0 && frame < int(s.m_frames.size()) ? s.m_frames[size_t(frame)].frameModuleCount : 0;
    for (int i = 0; i < count; ++i) {
        int r[4];
        if (!s.GetFModuleRect(frame, i, 0, 0, r)) continue;
        // Needed to reach the module's type, which the rectangle does not carry; the index is
        // valid because GetFModuleRect has just accepted the same pair.
        const size_t index = size_t(s.m_frames[size_t(frame)].firstFrameModule) + size_t(i);
        if (s.m_modules[s.m_frameModules[index].module].type == 253) continue;
        // The first rectangle sets the box outright. Starting from zeros would stretch it to the
        // frame's origin even when all modules lie away from it.
        if (!any) {
            std::copy(r, r + 4, box);
            any = true;
        } else {
            box[0] = std::min(box[0], r[0]);
            box[1] = std::min(box[1], r[1]);
            box[2] = std::max(box[2], r[2]);
            box[3] = std::max(box[3], r[3]);
        }
    }
    return any;
}
}  // namespace

void Sprite::ComputeFrameWH(int frame, int* width, int* height) const {
    // FrameBox leaves the box untouched when it finds nothing, so these zeros are what make an
    // unknown frame measure 0 by 0.
    int box[4] = {0, 0, 0, 0};
    FrameBox(*this, frame, box);
    if (width) *width = box[2] - box[0];
    if (height) *height = box[3] - box[1];
}

// Uses only the size of the frame's box, not the box's own offset from the frame's origin. A frame
// 50 wide placed at x = 200 spans 200 to 250 without flags, 150 to 200 with kFontRight and 175 to
// 225 with kFontCentreX.
void Sprite::ComputeFrameRect(int frame, int x, int y, int flags, int rect[4]) const {
    if (!rect) return;
    int w = 0, h = 0;
    ComputeFrameWH(frame, &w, &h);
    if (flags & kFontRight) x -= w;
    else if (flags & kFontCentreX) x -= w >> 1;
    if (flags & kFontBottom) y -= h;
    else if (flags & kFontCentreY) y -= h >> 1;
    rect[0] = x;
    rect[1] = y;
    rect[2] = x + w;
    rect[3] = y + h;
}

void Sprite::GetStringSize(const char* text, int* width, int* height) const {
    // The byte length is never less than the number of characters, so as a last index it covers
    // the whole text; the ranged form clamps it.
    GetStringSize(text, width, height, 0, text ? int(std::strlen(text)) : 0);
}

Sprite* InitSprite(const char* sprite_name, const char* char_map_name) {
    CFile file;
    if (!sprite_name || !file.Open(sprite_name, kOpenReadBinary)) {
        LogFailure("%s: sprite file does not open", sprite_name ? sprite_name : "(null)");
        return nullptr;
    }
    // Held by a unique_ptr until the end, so each failing return also frees the sprite and the
    // textures it has loaded.
    std::unique_ptr<Sprite> sprite(new (std::nothrow) Sprite);
    if (!sprite || !sprite->Load(&file, true, sprite_name)) return nullptr;
    file.Close();
    if (!LoadCharMapFile(*sprite, char_map_name)) return nullptr;
    // Set here and not by the loader, because a new Sprite starts with no extra spacing.
    sprite->m_lineSpacing = Sprite::kLineSpacing;
    return sprite.release();
}

void DeinitSprite(Sprite* sprite) { delete sprite; }

void DeinitFontSprite() {
    DeinitSprite(g_FontSprite);
    DeinitSprite(g_FontRadioSprite);
    DeinitSprite(g_FontDGSprite);
    // Clearing the pointers makes a second call harmless and lets the null checks in SetFontColor
    // and SetFontScale work between unloading and loading.
    g_FontSprite = g_FontRadioSprite = g_FontDGSprite = nullptr;
}

// The old fonts go first, so old and new textures are not held together. The fonts load
// independently: one that fails stays null and the others are still tried.
void InitFontSprite() {
    DeinitFontSprite();
    const char* suffix = GetLanguageName();
    if (!suffix) suffix = "en";
    const std::string sfx = suffix;
    g_FontSprite = InitSprite(("fonts/bin/font_" + sfx + ".bsprite").c_str(), ("fonts/map_font_" + sfx + ".array").c_str());
    g_FontRadioSprite = InitSprite("fonts/bin/font_radio_en.bsprite", "fonts/map_font_radio_en.array");
    g_FontDGSprite =
        InitSprite(("fonts/bin/font_dg_" + sfx + ".bsprite").c_str(), ("fonts/map_font_dg_" + sfx + ".array").c_str());
}

// The colour is kept in the sprite object, so it goes back to white whenever InitFontSprite makes
// a new one and has to be set again after that.
void SetFontColor(uint32_t color) {
    if (g_FontSprite) g_FontSprite->SetColor(color);
}

// Kept in the sprite object as well, so a reload brings both scales back to 1.
void SetFontScale(float x, float y) {
    if (g_FontSprite) g_FontSprite->SetScale(x, y);
}
