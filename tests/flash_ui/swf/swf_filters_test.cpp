// Filters: the filter list of a PlaceObject3 tag read into its character (kinds kept, bevels and
// later kinds read past, fields a kind does not set kept from the filter before), the Gaussian blur
// passes with their worked example, the exchanges of apply, the raster operations and the
// square-root table; and the frame-buffer engine over a recording handler.
#include "flash_ui/swf/swf_filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "fixtures/swf_writer.h"
#include "flash_ui/swf/gameswf.h"
#include "flash_ui/swf/recording_render_handler.h"
#include "flash_ui/swf/swf_stream.h"
#include "flash_ui/swf/text_fixture.h"

namespace {

using gameswf::filter;
using gameswf::filter_engine;
using swf_fixture::Filter;

std::vector<filter> Read(const std::vector<Filter>& list, bool* ok = nullptr) {
    std::vector<uint8_t> bytes = swf_fixture::FilterListBytes(list);
    bytes.push_back(0x5A);   // what follows the list in its tag
    gameswf::swf_stream in(bytes);
    std::vector<filter> out;
    gameswf::read_filter_list(in, out);
    if (ok) *ok = in.ok() && in.read_u8() == 0x5A;
    return out;
}

TEST(FilterList, GlowStrengthBecomesItsCount) {
    struct Case {
        uint8_t low, high, flags;
        float low_byte;
        int count;
    };
    // Strength 2.0 (bytes 0x00 0x02) with flag byte 0xA3; strength 10.5 (0x80 0x0A).
    const Case cases[] = {{0x00, 0x02, 0xA3, 0, 2}, {0x80, 0x0A, 0x00, -128, 10}, {0x00, 0x25, 0, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.high) << "." << int(c.low));
        Filter glow;
        glow.kind = 2;
        glow.colour = {10, 20, 30, 40};
        glow.blur_x = 4;
        glow.blur_y = 6;
        glow.strength_low = c.low;
        glow.strength_high = c.high;
        glow.flags = c.flags;
        bool ok = false;
        std::vector<filter> got = Read({glow}, &ok);
        EXPECT_TRUE(ok);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].type, filter::GLOW);
        EXPECT_EQ(got[0].color, gameswf::rgba(10, 20, 30, 40));
        EXPECT_EQ(got[0].blur_x, 4);
        EXPECT_EQ(got[0].blur_y, 6);
        EXPECT_EQ(got[0].angle, c.low_byte);       // the strength's low byte
        EXPECT_EQ(got[0].distance, float(c.high >> 5));   // its high byte's three flag bits
        EXPECT_EQ(got[0].glow_count, c.count);
        EXPECT_EQ(got[0].passes, 1);
    }
}

TEST(FilterList, ABlurKeepsWhatTheDropShadowBeforeItSet) {
    Filter shadow;
    shadow.kind = 0;
    shadow.colour = {1, 2, 3, 200};
    shadow.blur_x = 2;
    shadow.blur_y = 3;
    shadow.angle = 0.785398;
    shadow.distance = 4;
    shadow.strength_low = 0x40;
    shadow.strength_high = 0xA3;   // flags 1, 0, 1 and count 3
    shadow.flags = 0x21;
    Filter blur;
    blur.kind = 1;
    blur.blur_x = 5;
    blur.blur_y = 0;
    blur.passes = 2;
    std::vector<filter> got = Read({shadow, blur});
    ASSERT_EQ(got.size(), 2u);
    const filter& s = got[0];
    EXPECT_EQ(s.type, filter::DROP_SHADOW);
    EXPECT_NEAR(s.angle, 0.785398, 1e-4);
    EXPECT_EQ(s.distance, 4);
    EXPECT_EQ(s.strength, 64);
    EXPECT_EQ(s.flags[0], 1);
    EXPECT_EQ(s.flags[1], 0);
    EXPECT_EQ(s.flags[2], 1);
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.standard_flags, 0x21);
    const filter& b = got[1];
    EXPECT_EQ(b.type, filter::BLUR);
    EXPECT_EQ(b.blur_x, 5);
    EXPECT_EQ(b.blur_y, 0);
    EXPECT_EQ(b.passes, 2);
    EXPECT_EQ(b.color, s.color);
    EXPECT_EQ(b.angle, s.angle);
    EXPECT_EQ(b.distance, s.distance);
    EXPECT_EQ(b.standard_flags, s.standard_flags);
}

TEST(FilterList, KindsNotKeptAreReadPastByTheirLayouts) {
    Filter glow;
    glow.kind = 2;
    glow.blur_x = 7;
    for (int kind : {3, 4, 5, 6, 7}) {
        SCOPED_TRACE(kind);
        Filter other;
        other.kind = kind;
        other.gradient_colours = 3;
        other.matrix_x = 2;
        other.matrix_y = 4;
        bool ok = false;
        std::vector<filter> got = Read({other, glow}, &ok);
        EXPECT_TRUE(ok);   // positioned right after the list
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].type, filter::GLOW);
        EXPECT_EQ(got[0].blur_x, 7);
    }
    // A kind past the published ones has no known length: the reading fails.
    Filter unknown;
    unknown.kind = 9;
    unknown.use_raw = true;
    bool ok = true;
    Read({unknown, glow}, &ok);
    EXPECT_FALSE(ok);
}

TEST(FilterList, APlacedCharacterKeepsItsFilters) {
    swf_fixture::SwfWriter w(100, 100);
    const int box = w.DefineRectangle(0, 0, 200, 200, {255, 0, 0, 255});
    swf_fixture::Place p;
    p.character = box;
    p.depth = 1;
    p.name = "boxed";
    p.blend_mode = 3;   // read after the list: its place proves the list's length
    Filter bevel;
    bevel.kind = 3;
    Filter glow;
    glow.kind = 2;
    glow.colour = {0, 255, 0, 255};
    glow.blur_x = glow.blur_y = 3;
    p.filters = {bevel, glow};
    w.Root().PlaceObject(p).ShowFrame();
    gameswf::player player;
    auto root = player.load_memory(w.Bytes());
    ASSERT_TRUE(root);
    gameswf::character* c = root->get_root_movie()->get_child_by_name("boxed");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->filters.size(), 1u);
    EXPECT_EQ(c->filters[0].type, filter::GLOW);
    EXPECT_EQ(c->blend_mode, 3);
    EXPECT_EQ(c->get_effect().filters, c->filters);
    // An unknown kind refuses the movie (a tag of unknown length).
    swf_fixture::SwfWriter bad(100, 100);
    const int b = bad.DefineRectangle(0, 0, 200, 200, {255, 0, 0, 255});
    swf_fixture::Place q;
    q.character = b;
    Filter unknown;
    unknown.kind = 12;
    unknown.use_raw = true;
    q.filters = {unknown};
    bad.Root().PlaceObject(q).ShowFrame();
    text_test::KitLog log;
    EXPECT_FALSE(player.load_memory(bad.Bytes()));
}

// One row of bytes blurred across.
std::vector<uint8_t> BlurRow(const std::vector<uint8_t>& row, float blur_x) {
    std::vector<uint8_t> src = row, dst(row.size(), 0xEE);
    filter f;
    f.type = filter::BLUR;
    f.blur_x = blur_x;
    filter_engine::params p;
    p.f = &f;
    p.source = {src.data(), 0, 0, int(src.size()), 1, int(src.size()), 1};
    p.destination = {dst.data(), 0, 0, int(dst.size()), 1, int(dst.size()), 1};
    filter_engine::apply_blur_h(p);
    return dst;
}

TEST(Blur, TheWorkedExample) {
    float kernel[5];
    gameswf::gaussian_kernel(kernel, 2);
    const float want[5] = {0.0545f, 0.2442f, 0.4026f, 0.2442f, 0.0545f};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(kernel[i], want[i], 5e-5f) << i;
    EXPECT_EQ(BlurRow({0, 0, 255, 0, 0}, 2), (std::vector<uint8_t>{13, 62, 102, 62, 13}));
    // At the row's ends the window is cut and the weights are not renormalised.
    EXPECT_EQ(BlurRow({255, 0, 0, 0, 0}, 2)[0], 102);
}

TEST(Blur, KernelsSumToOneAndLargeRadiiAreCut) {
    for (int r : {1, 3, 10, 127, 200, 255}) {
        SCOPED_TRACE(r);
        std::vector<float> k(size_t(2 * r + 1));
        gameswf::gaussian_kernel(k.data(), r);
        EXPECT_NEAR(std::accumulate(k.begin(), k.end(), 0.0), 1.0, 1e-4);
        EXPECT_GT(k[size_t(r)], k[0]);
    }
    float single = 0;
    gameswf::gaussian_kernel(&single, 0);
    EXPECT_EQ(single, 1.0f);
    // Radii past 127 (the 256-tap kernel the passes once had) and past 255 run whole.
    std::vector<uint8_t> row(700, 0);
    row[350] = 255;
    for (float blur : {200.0f, 300.0f, 1e9f}) {
        SCOPED_TRACE(blur);
        std::vector<uint8_t> out = BlurRow(row, blur);
        EXPECT_EQ(out.size(), 700u);
        EXPECT_EQ(out[0], 0);   // spread thin, truncated to 0
    }
    // A blur below a half pixel writes nothing.
    EXPECT_EQ(BlurRow({9, 9}, 0.4f), (std::vector<uint8_t>{0xEE, 0xEE}));
    // A blur of a half pixel up to one is radius 0: the row unchanged.
    EXPECT_EQ(BlurRow({9, 200}, 0.6f), (std::vector<uint8_t>{9, 200}));
}

TEST(Blur, ColourBlursArePremultiplied) {
    constexpr int w = 9, h = 3;
    std::vector<uint8_t> clear(w * h * 4, 0), white(w * h * 4, 255), out(w * h * 4, 0xEE);
    filter f;
    f.type = filter::BLUR;
    f.blur_x = 2;
    for (auto* src : {&clear, &white}) {
        filter_engine::params p;
        p.f = &f;
        p.source = {src->data(), 0, 0, w, h, w * 4, 4};
        p.destination = {out.data(), 0, 0, w, h, w * 4, 4};
        filter_engine::apply_blur_h(p);
        const int middle = (1 * w + 4) * 4;
        for (int n = 0; n < 4; ++n) {
            if (src == &clear) EXPECT_EQ(out[size_t(middle + n)], 0);
            else EXPECT_GE(out[size_t(middle + n)], 254);   // up to truncation
        }
    }
}

TEST(Blur, ApplyLeavesTheResultInTheDestinationRaster) {
    constexpr int w = 7, h = 7;
    std::vector<uint8_t> a(w * h, 0), b(w * h, 0);
    a[3 * w + 3] = 255;
    filter f;
    f.type = filter::BLUR;
    struct Case {
        float bx, by;
        bool in_a;   // the result lies in the buffer that was the source
    };
    const Case cases[] = {{3, 0, false}, {0, 3, false}, {2, 2, true}, {0, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bx << " x " << c.by);
        std::fill(b.begin(), b.end(), 0);
        std::vector<uint8_t> saved = a;
        f.blur_x = c.bx;
        f.blur_y = c.by;
        filter_engine::params p;
        p.f = &f;
        p.source = {a.data(), 0, 0, w, h, w, 1};
        p.destination = {b.data(), 0, 0, w, h, w, 1};
        filter_engine::apply(p);
        EXPECT_EQ(p.destination.pixels, c.in_a ? a.data() : b.data());
        const uint8_t* result = p.destination.pixels;
        if (c.bx == 0 && c.by == 0) {
            EXPECT_EQ(std::vector<uint8_t>(result, result + w * h), saved);
        } else {
            EXPECT_LT(result[3 * w + 3], 255);
            EXPECT_GT(c.bx > 0 ? result[3 * w + 2] : result[2 * w + 3], 0);
            // Blurred one way only: the other way stays dark.
            if (c.by == 0) {
                EXPECT_EQ(result[2 * w + 3], 0);
            }
            if (c.bx == 0) {
                EXPECT_EQ(result[3 * w + 2], 0);
            }
        }
        a = saved;
    }
}

TEST(Rasters, CopyClearBlendPrepareAndShadow) {
    // copy: the source's rows to the destination's corner.
    std::vector<uint8_t> src = {1, 2, 3, 4, 5, 6}, dst(16, 0);
    filter_engine::raster s{src.data(), 0, 0, 3, 2, 3, 1}, d{dst.data(), 1, 1, 3, 2, 4, 1};
    filter_engine::copy(s, d);
    EXPECT_EQ(dst, (std::vector<uint8_t>{0, 0, 0, 0, 0, 1, 2, 3, 0, 4, 5, 6, 0, 0, 0, 0}));
    // clear: `height` rows of `pitch` bytes from the raster's pixel pointer (not its corner).
    filter_engine::clear(d);
    EXPECT_EQ(dst, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 5, 6, 0, 0, 0, 0}));
    // blend: source over destination, min(255, s + d (255 - a) / 255).
    std::vector<uint8_t> over = {100, 0, 0, 128, 0, 0, 0, 0}, under = {200, 200, 200, 255, 50, 50, 50, 255};
    filter_engine::raster o{over.data(), 0, 0, 2, 1, 8, 4}, u{under.data(), 0, 0, 2, 1, 8, 4};
    filter_engine::blend(o, u);
    EXPECT_EQ(under, (std::vector<uint8_t>{199, 99, 99, 255, 50, 50, 50, 255}));
    // prepare: a drop shadow of distance 10 at angle 0 with blur 4 x 2.
    filter f;
    f.type = filter::DROP_SHADOW;
    f.distance = 10;
    f.blur_x = 4;
    f.blur_y = 2;
    filter_engine::params p;
    p.f = &f;
    p.source.width = 20;
    p.source.height = 10;
    filter_engine::prepare(p);
    EXPECT_EQ(p.destination.x, 10 - 2);
    EXPECT_EQ(p.destination.y, 0 - 1);
    EXPECT_EQ(p.destination.width, 20 + 10 + 4);
    EXPECT_EQ(p.destination.height, 10 + 0 + 2);
    // apply_shadow: each covered pixel's shadow lands distance away in the filter colour.
    std::vector<uint8_t> glyph(3 * 1 * 4, 0), shadow(6 * 1 * 4, 0);
    glyph[3] = 255;   // pixel 0 opaque
    f.distance = 2;
    f.color = {9, 8, 7, 100};
    p.source = {glyph.data(), 0, 0, 3, 1, 12, 4};
    p.destination = {shadow.data(), 0, 0, 6, 1, 24, 4};
    filter_engine::apply_shadow(p);
    EXPECT_EQ(std::vector<uint8_t>(shadow.begin() + 8, shadow.begin() + 12), (std::vector<uint8_t>{9, 8, 7, 100}));
    EXPECT_EQ(shadow[3], 0);
}

TEST(Rasters, TheSquareRootTable) {
    EXPECT_EQ(gameswf::sqrt_table[0], 0);
    EXPECT_EQ(gameswf::sqrt_table[1], 15);
    EXPECT_EQ(gameswf::sqrt_table[2], 22);
    EXPECT_EQ(gameswf::sqrt_table[100], 159);
    EXPECT_EQ(gameswf::sqrt_table[255], 255);
    for (int i = 1; i < 256; ++i) EXPECT_GE(gameswf::sqrt_table[i], gameswf::sqrt_table[i - 1]);
}

class FrameBufferEngine : public ::testing::Test {
protected:
    void SetUp() override { gameswf::set_render_handler(&handler); }
    void TearDown() override {
        gameswf::close_filter_engine();
        gameswf::set_render_handler(nullptr);
    }
    RecordingRenderHandler handler;
};

TEST_F(FrameBufferEngine, FilteredCharactersAreCachedAndDrawnFromTheAtlas) {
    EXPECT_EQ(filter_engine::s_instance, nullptr);
    swf_fixture::SwfWriter w(200, 200);
    const int box = w.DefineRectangle(0, 0, 40 * 20, 20 * 20, {255, 0, 0, 255});
    swf_fixture::Timeline clip;
    clip.PlaceAt(box, 1).ShowFrame();
    const int sprite = w.DefineSprite(clip);
    swf_fixture::Place p;
    p.character = sprite;
    p.depth = 1;
    p.name = "glowing";
    Filter glow;
    glow.kind = 2;
    p.filters = {glow};
    w.Root().PlaceObject(p).PlaceAt(box, 2, swf_fixture::Matrix::Translate(0, 2000), "plain").ShowFrame();
    gameswf::player player;
    auto root = player.load_memory(w.Bytes());
    ASSERT_TRUE(root);
    gameswf::character* glowing = root->get_root_movie()->get_child_by_name("glowing");
    gameswf::create_filter_engine();
    filter_engine* engine = filter_engine::s_instance;
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(engine->atlas(), nullptr);
    EXPECT_FALSE(engine->display_cached(glowing));   // nothing cached yet
    handler.calls.clear();
    engine->run(root.get());
    ASSERT_EQ(engine->filtered().size(), 1u);
    EXPECT_EQ(engine->filtered()[0], glowing);
    // Drawn once into the frame buffer for its image.
    EXPECT_EQ(std::count(handler.calls.begin(), handler.calls.end(), "begin_display"), 1);
    EXPECT_TRUE(engine->display_cached(glowing));
    // Hidden subtrees are not collected.
    glowing->set_visible(false);
    engine->run(root.get());
    EXPECT_TRUE(engine->filtered().empty());
}

TEST_F(FrameBufferEngine, ReadBackSwapsRedAndBlueAndUndoesPremultiplication) {
    class Pixels : public RecordingRenderHandler {
    public:
        void read_frame_buffer(int, int, int w, int h, uint8_t* out) override {
            for (int i = 0; i < w * h; ++i) {
                out[i * 4 + 0] = 10;
                out[i * 4 + 1] = 20;
                out[i * 4 + 2] = 30;
                out[i * 4 + 3] = uint8_t(i == 0 ? 255 : 1);
            }
        }
    } pixels;
    gameswf::set_render_handler(&pixels);
    filter_engine engine;
    engine.read_frame_buffer(0, 0, 2, 1);
    ASSERT_EQ(engine.scratch().size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(engine.scratch().begin(), engine.scratch().begin() + 4),
              (std::vector<uint8_t>{30, 20, 10, 255}));
    // Alpha 1: each byte (30, 20, 10, 1 once swapped) times 255 / 15 (sqrt table entry 1), held to 255.
    EXPECT_EQ(std::vector<uint8_t>(engine.scratch().begin() + 4, engine.scratch().end()),
              (std::vector<uint8_t>{255, 255, 170, 17}));
}

}  // namespace
