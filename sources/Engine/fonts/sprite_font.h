// Sprite fonts: bitmap fonts stored as sprites. A sprite file (".bsprite") places rectangles
// ("modules") of one or more font images (PVR, "fonts/" + name) and groups them into frames of
// placed modules ("frame-modules"); a char-map file (".array") maps each character code to the
// frame-module that draws it. Three fonts are loaded by InitFontSprite (level loading, and the
// video player before a video) and freed by DeinitFontSprite (game end, video done): the main
// font and "dg" in the current language, the radio font in English only. Every file is checked
// at load: a damaged sprite file or char map gives a null font. Strings are drawn as textured
// quads batched in one small vertex buffer shared by all fonts (sprite_font_draw.cpp), empty
// again whenever a drawing call returns. Game thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CFile;
struct _tag_ImageTexture_GL;

// Stored records, in file order (little-endian). Sizes are those on disk.
struct SpriteModule {            // 12 bytes
    uint16_t type = 0;           // 0 = drawable rectangle; others are not drawn (253: skipped by size computations)
    uint16_t image = 0;          // index into the image table
    uint16_t x = 0, y = 0;       // pixels on the image
    uint16_t width = 0, height = 0;
};
struct SpriteFrameModule {       // 8 bytes
    uint16_t module = 0;         // module index
    int16_t x = 0, y = 0;        // offset in pixels; frame-module 0's x is the letter spacing
    uint16_t flags = 0;          // bits 0 and 1: one of four transforms (not applied)
};
struct SpriteFrame {             // 14 bytes on disk; firstRect is added in memory
    uint16_t frameModuleCount = 0;
    uint16_t firstFrameModule = 0;
    uint16_t unused[4] = {};
    uint16_t rectCount = 0;
    uint32_t firstRect = 0;      // sum of the rectangle counts of the frames before it
};
struct SpriteRect {              // 8 bytes, kept and not used
    int16_t values[4] = {};
};
struct SpriteAnimFrame {         // 10 bytes; values[1] is the repeat count
    uint16_t values[5] = {};
};
struct SpriteAnimation {         // 4 bytes
    uint16_t frameCount = 0;
    uint16_t firstFrame = 0;
};
inline constexpr size_t kSpriteModuleBytes = 12, kSpriteFrameModuleBytes = 8, kSpriteFrameBytes = 14,
                        kSpriteRectBytes = 8, kSpriteAnimFrameBytes = 10, kSpriteAnimationBytes = 4;
inline constexpr int kSpriteImageNameBytes = 250;     // a name holds at most 249 characters
inline constexpr long kSpriteFileMaxBytes = 16L << 20;   // sprite and char-map files beyond this are refused

// Placement flags of the string drawing: where (x, y) lies on the first line's box.
inline constexpr int kFontCentreX = 0x01;   // x - width / 2
inline constexpr int kFontRight = 0x02;     // x - width (wins over kFontCentreX)
inline constexpr int kFontCentreY = 0x10;   // y - height / 2
inline constexpr int kFontBottom = 0x20;    // y - height (wins over kFontCentreY)

// The shared vertex buffer: six vertices per glyph quad, drawn when the next quad would not fit.
inline constexpr int kSpriteVertexBufferSize = 200;
inline constexpr int kSpriteQuadVertices = 6;

// One char-map bucket: its first pair, then the further pairs in order.
struct CharMapPair {
    int16_t key = 0;     // character code (16 bits, stored signed)
    int16_t value = 0;   // frame-module index of its glyph
};
struct CharMapBucket {
    CharMapPair first;
    std::vector<CharMapPair> further;
};

class Sprite {
public:
    static constexpr int kLineSpacing = 5;          // set by InitSprite
    static constexpr int kCharNotFound = 1;         // frame-module of a character missing from the map
    static constexpr uint32_t kWhite = 0xFFFFFFFFu;

    Sprite();
    ~Sprite();   // frees the tables and the char map, unloads and deletes the image textures
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // Loads the sprite from the stream's current position to its end; with `with_images` each
    // image is loaded from "fonts/" + name (one that fails leaves its slot empty, logged). False
    // (logged, sprite cleared) when the data are cut short or inconsistent: a negative count, a
    // frame or animation outside its table, a drawable module (or module 0) on an image that is
    // not in the table, no module 0 or frame-module 0, frame-module 0 on a missing module, or
    // more than 32767 expanded animation frames. `name` is only for the log.
    bool Load(CFile* stream, bool with_images, const char* name);

    // Builds the char map from `count` values (bucket count B, B first pairs, then overflow groups
    // of bucket index, pair count n and n pairs), replacing the old one. False (logged, no map
    // left) when B is below 1, the first pairs are cut short, or a group names a bucket outside
    // 0 to B - 1, has a negative count or runs past the values.
    bool SetCharMap(const int16_t* values, int count);
    void FreeCharMap();
    // The frame-module index that the char map gives `code`; kCharNotFound when it is not in the
    // map (or there is no map).
    int GetCharFrame(uint16_t code) const;

    // Width and height in pixels of characters `first` to `last` of the UTF-8 `text` (indexes
    // of decoded characters, clamped to 0 and to the text's byte length - 1, swapped when
    // reversed; decoding stops at the NUL). Lines are split at line feeds; the width is the widest
    // line's, the height counts every line with the line spacing between. A null text measures
    // 0 by 0. Each out may be null.
    void GetStringSize(const char* text, int* width, int* height, int first, int last) const;

    // Draws characters `first` to `last` of the UTF-8 `text` (range as GetStringSize) with the top
    // left of the first glyph at (x, y), landscape screen pixels, moved by the placement flags
    // (kFont*) by the size of the first line measured with its line feed (so a bottom-aligned
    // two-line text ends at y); each line feed starts a line lower (module 0's height + line
    // spacing), placed again horizontally by its own width. "|" and space advance
    // without drawing; "\" and control characters draw frame-module c; others the char map's
    // glyph. The transform is ignored. The caller has begun the 2-D projection, set the blending
    // and enabled the vertex, colour and texture-coordinate arrays. Nothing for a null text.
    // Glyphs are drawn in batches of at most 33, one texture each; the buffer is empty on return.
    void DrawString(const char* text, int x, int y, int flags, int first, int last, uint8_t transform);

    // Appends the quad of module `module` at (x, y), `width` x `height` pixels but no larger than
    // the module (a smaller quad shows the whole module squeezed), in the sprite's colour with
    // alpha 255. The float and the flags are ignored. Nothing for a module outside the table or
    // the module limits, of a type other than 0, on an image that has not loaded, or a size below
    // 1. The buffer is drawn first when the quad would not fit or lies on another image.
    void PaintModule(int module, int x, int y, float, int, int width, int height);

    // Draws the shared vertex buffer as triangles with `texture` bound and empties it. Nothing is
    // drawn for an empty buffer or a null record (the vertices are dropped).
    static void FlushVertexBuffer(const _tag_ImageTexture_GL* texture);

    void SetColor(uint32_t color) { m_color = color; }

    // Members that nothing in the game calls; each keeps the data model above.
    // Loads the sprite with its images from the stream's position (a failed load leaves it empty,
    // logged).
    explicit Sprite(CFile* stream);
    // Clears the object: no tables, images or char map, line spacing 0, no module limits, white,
    // scales 1.
    void InitSprite();
    // Reads only the flags value and the modules from the stream's position (the rest of the
    // tables are emptied). False (logged, sprite cleared) when the modules are cut short.
    bool loadSprite_0(CFile* stream);
    // Bits 0 and 1 of a frame-module's flags: one of four transforms, 0 to 3.
    static int GetTransformFromFlags(int flags) { return flags & 3; }
    // Frame-module `fmodule` of frame `frame` (the frame's first frame-module + fmodule): its
    // offset and its module's size in pixels; 0 when the frame, the frame-module or its module is
    // outside its table.
    int GetFrameModuleX(int frame, int fmodule) const;
    int GetFrameModuleY(int frame, int fmodule) const;
    int GetFrameModuleWidth(int frame, int fmodule) const;
    int GetFrameModuleHeight(int frame, int fmodule) const;
    // Its rectangle {left, top, right, bottom} with the frame placed at (x, y); false (rect
    // untouched) when it does not exist.
    bool GetFModuleRect(int frame, int fmodule, int x, int y, int rect[4]) const;
    // The size of the box around the modules of frame `frame` (modules of type 253 skipped; 0 by 0
    // for an unknown frame or one without such modules). Each out may be null.
    void ComputeFrameWH(int frame, int* width, int* height) const;
    // That box as {left, top, right, bottom} placed at (x, y) by the placement flags (kFont*): its
    // left (right, centre) edge at x and its top (bottom, centre) at y.
    void ComputeFrameRect(int frame, int x, int y, int flags, int rect[4]) const;
    // Draws frame-module `fmodule` of frame `frame`, or every module of the frame, with the frame
    // placed at (x, y); the buffer is drawn and empty on return. Nothing for an unknown frame.
    void PaintFModule(int frame, int fmodule, int x, int y);
    void PaintFrame(int frame, int x, int y);
    // Draws the text line by line, each line placed at (x, y + line * line height) by the flags;
    // with kFontBottom the first line starts higher by the number of line feeds times the line
    // height (module 0's height + line spacing), with kFontCentreY by half of that.
    void DrawPage(const char* text, int x, int y, int flags);
    // The whole text measured, or drawn (as the ranged forms over every character).
    void GetStringSize(const char* text, int* width, int* height) const;
    void DrawString(const char* text, int x, int y, int flags, uint8_t transform);
    void SetScale(float x, float y) { m_scaleX = x; m_scaleY = y; }

    int m_lineSpacing = 0;                 // extra pixels between lines
    int m_firstModule = -1, m_lastModule = -1;   // drawable module limits; -1 = none
    int m_filePosition = 0;                // stream position after loading
    int m_imageCount = 0;
    std::vector<SpriteModule> m_modules;
    std::vector<SpriteFrame> m_frames;
    std::vector<SpriteRect> m_rects;
    std::vector<SpriteFrameModule> m_frameModules;
    std::vector<SpriteAnimation> m_animations;
    std::vector<SpriteAnimFrame> m_animFrames;
    int16_t m_flags = 0;                   // the file's flags value
    std::vector<std::unique_ptr<_tag_ImageTexture_GL>> m_images;   // null where an image did not load
    uint32_t m_color = kWhite;             // 0xAARRGGBB; drawn with alpha 255
    std::vector<CharMapBucket> m_charMap;  // B buckets; empty when there is no map
    float m_scaleX = 1.0f, m_scaleY = 1.0f;   // stored, not applied

private:
    void Clear();
    void UnloadImages();
    // The one parser of the sprite format, from the stream's position: the flags value and the
    // modules, then (unless `modules_only`) every further table and the image names, loading the
    // images when `with_images`. Log lines start with "name: " when a name is given.
    bool Parse(CFile* stream, const char* name, bool modules_only, bool with_images);
    // The frame-module `fmodule` of frame `frame`, or null when it or its module does not exist.
    const SpriteFrameModule* FrameModule(int frame, int fmodule) const;
    // Glyph `g` itself, or 0 when g is outside the frame-module table or its module is outside the
    // module table; GlyphFrameModule is that frame-module. Both need frame-module 0 (Load checks it).
    int ValidGlyph(int g) const;
    const SpriteFrameModule& GlyphFrameModule(int g) const;
};

extern Sprite* g_FontSprite;        // main font; null when not loaded
extern Sprite* g_FontRadioSprite;   // radio font (English only); null when not loaded
extern Sprite* g_FontDGSprite;      // dg font; null when not loaded

// Opens the sprite file (install directory, "rb"), loads it with its images, then the char map
// when that file opens (a font without one maps every character through the map to frame-module
// 1; logged); line spacing 5. Null (logged) when the sprite file does not open, or the sprite
// file or the char map is damaged.
Sprite* InitSprite(const char* sprite_name, const char* char_map_name);
// Frees the sprite, its images and its char map; nothing for null.
void DeinitSprite(Sprite* sprite);

// Draws the whole `text` with `sprite` (Sprite::DrawString over every character); nothing for a
// null sprite or a null or empty text.
void DrawString(Sprite* sprite, const char* text, int x, int y, int flags, uint8_t transform);
// DrawString with font `font`: 0 the main font, 1 the radio font, 2 the dg font; another number,
// or a font that is not loaded, draws nothing. Called by the overlay text printing.
void DrawFontString(const char* text, int x, int y, int flags, uint8_t transform, int font);

// Frees the three fonts and loads them again for the current language's file suffix:
// "fonts/bin/font_<sfx>.bsprite" + "fonts/map_font_<sfx>.array", "fonts/bin/font_radio_en.bsprite"
// + "fonts/map_font_radio_en.array", "fonts/bin/font_dg_<sfx>.bsprite" + "fonts/map_font_dg_<sfx>.array".
void InitFontSprite();
// Frees the three fonts and clears the globals.
void DeinitFontSprite();
// Colour (0x00RRGGBB) of the main font; nothing while it is not loaded.
void SetFontColor(uint32_t color);
// Scales stored in the main font, without effect on the drawing; nothing while it is not loaded.
void SetFontScale(float x, float y);
