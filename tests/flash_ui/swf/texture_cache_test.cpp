// The texture atlas under the glyph caches: block bookkeeping after a reset, best-fit choice among
// free regions and the guillotine split, taking back the oldest used region, region bounds, the
// size rule, and the uploads of both glyph caches of a context.
#include "flash_ui/swf/texture_cache.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "flash_ui/swf/bitmap_glyph_provider.h"
#include "flash_ui/swf/bitmap_glyph_texture_cache.h"
#include "flash_ui/swf/gameswf.h"
#include "flash_ui/swf/glyph_provider.h"
#include "flash_ui/swf/glyph_texture_cache.h"
#include "flash_ui/swf/recording_render_handler.h"

namespace {

using gameswf::texture_cache;

// An atlas whose free list a test may lay out itself.
class Atlas : public texture_cache {
public:
    using texture_cache::texture_cache;
    // Free regions {record index, width, height} in blocks, in that order.
    void SetAvailable(const std::vector<std::array<int, 3>>& free) {
        available_.clear();
        for (const auto& [index, w, h] : free) {
            regions_[size_t(index)] = region{0, w, h};
            available_.push_back(&regions_[size_t(index)]);
        }
    }
    region* At(int index) { return &regions_[size_t(index)]; }
};

class AtlasTest : public ::testing::Test {
protected:
    void SetUp() override { gameswf::set_render_handler(&handler); }
    void TearDown() override { gameswf::set_render_handler(nullptr); }
    RecordingRenderHandler handler;
};

TEST_F(AtlasTest, AfterAResetTheWholeGridIsOneFreeRegion) {
    Atlas atlas(512, 512, 4, false);
    ASSERT_EQ(atlas.available().size(), 1u);
    const texture_cache::region* r = atlas.available()[0];
    EXPECT_EQ(atlas.index_of(r), 0);
    EXPECT_EQ(r->width, 32);
    EXPECT_EQ(r->height, 32);
    EXPECT_EQ(atlas.get_timestamp(), 0u);
    ASSERT_NE(atlas.get_bitmap(), nullptr);
    EXPECT_EQ(atlas.get_bitmap()->get_width(), 512);
    // Sizes that are no multiple of 16 are raised to one.
    Atlas odd(100, 7, 4, false);
    EXPECT_EQ(odd.get_width(), 112);
    EXPECT_EQ(odd.get_height(), 16);
}

TEST_F(AtlasTest, AFreeRegionIsCutToTheRequestAndItsRestFreed) {
    Atlas atlas(512, 512, 4, false);
    int w = 20, h = 20;
    texture_cache::get_region_size_requirement(w, h);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 32);
    texture_cache::region* r = atlas.find_available_region(w, h);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(atlas.index_of(r), 0);
    EXPECT_EQ(r->width, 2);
    EXPECT_EQ(r->height, 2);
    gameswf::rect b;
    atlas.get_region_bounds(r, b);
    EXPECT_EQ(b.x_min, 0);
    EXPECT_EQ(b.x_max, 32);
    EXPECT_EQ(b.y_min, 0);
    EXPECT_EQ(b.y_max, 32);
    // The piece to the right is only as high as the request; the piece below spans the width.
    ASSERT_EQ(atlas.available().size(), 2u);
    EXPECT_EQ(atlas.index_of(atlas.available()[0]), 2);
    EXPECT_EQ(atlas.available()[0]->width, 30);
    EXPECT_EQ(atlas.available()[0]->height, 2);
    EXPECT_EQ(atlas.index_of(atlas.available()[1]), 64);
    EXPECT_EQ(atlas.available()[1]->width, 32);
    EXPECT_EQ(atlas.available()[1]->height, 30);
    EXPECT_TRUE(atlas.verify_integrity());
}

TEST_F(AtlasTest, TheNarrowerOrElseLowerFreeRegionWins) {
    struct Case {
        const char* name;
        std::vector<std::array<int, 3>> free;
        int winner;   // record index
    };
    // 4 x 2 at record 0 and 3 x 5 at record 100 in a 32 x 32 grid.
    const Case cases[] = {
        {"wide first, narrower second", {{0, 4, 2}, {100, 3, 5}}, 100},
        {"narrow first, lower second", {{100, 3, 5}, {0, 4, 2}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Atlas atlas(512, 512, 4, false);
        atlas.SetAvailable(c.free);
        texture_cache::region* r = atlas.find_available_region(32, 32);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(atlas.index_of(r), c.winner);
    }
    // Nothing large enough: none, and nothing is taken from the list.
    Atlas atlas(512, 512, 4, false);
    atlas.SetAvailable({{0, 1, 1}});
    EXPECT_EQ(atlas.find_available_region(32, 16), nullptr);
    EXPECT_EQ(atlas.available().size(), 1u);
    // A request larger than the whole grid gets none, also right after a reset.
    atlas.reset();
    EXPECT_EQ(atlas.find_available_region(528, 16), nullptr);
    EXPECT_EQ(atlas.find_used_region(528, 16), nullptr);
}

TEST_F(AtlasTest, TheUsedRegionFilledEarliestIsTakenBack) {
    Atlas atlas(512, 512, 4, false);
    EXPECT_EQ(atlas.find_used_region(16, 16), nullptr);   // nothing used yet
    texture_cache::region* a = atlas.find_available_region(32, 32);
    texture_cache::region* b = atlas.find_available_region(32, 32);
    texture_cache::region* small = atlas.find_available_region(16, 16);
    ASSERT_TRUE(a && b && small);
    a->timestamp = 7;
    b->timestamp = 5;
    small->timestamp = 1;   // older, but too small for the request
    const texture_cache::key ka{&atlas, 1, 0, 0}, kb{&atlas, 2, 0, 0}, ks{&atlas, 3, 0, 0};
    atlas.insert(ka, a);
    atlas.insert(kb, b);
    atlas.insert(ks, small);
    EXPECT_EQ(atlas.find_used_region(32, 32), b);
    EXPECT_EQ(atlas.find(kb), nullptr);   // its key is gone
    EXPECT_EQ(atlas.find(ka), a);
    EXPECT_EQ(atlas.find(ks), small);
    // Taken back at a smaller size, the rest of it is freed.
    const size_t free_before = atlas.available().size();
    EXPECT_EQ(atlas.find_used_region(16, 16), small);
    texture_cache::region* cut = atlas.find_used_region(16, 16);
    EXPECT_EQ(cut, a);
    EXPECT_EQ(cut->width, 1);
    EXPECT_EQ(cut->height, 1);
    EXPECT_EQ(atlas.available().size(), free_before + 2);
}

TEST_F(AtlasTest, TheSizeRuleRaisesToWholeBlocks) {
    struct Case {
        int w, h, want_w, want_h;
    };
    const Case cases[] = {{33, 16, 48, 16}, {0, 0, 16, 16}, {16, 32, 16, 32}, {1, 17, 16, 32}, {-5, 31, 16, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        int w = c.w, h = c.h;
        texture_cache::get_region_size_requirement(w, h);
        EXPECT_EQ(w, c.want_w);
        EXPECT_EQ(h, c.want_h);
    }
}

TEST_F(AtlasTest, LockingClearsANewImageAndUnlockingUploadsIt) {
    Atlas atlas(32, 32, 4, false);
    auto* bitmap = static_cast<RecordingBitmap*>(atlas.get_bitmap());
    ASSERT_NE(bitmap, nullptr);
    std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), uint8_t(9));
    uint8_t* p = atlas.lock_pixels();
    ASSERT_EQ(p, bitmap->pixels.data());
    EXPECT_EQ(bitmap->pixels[0], 0);   // no key stored: the image starts cleared
    EXPECT_EQ(bitmap->pixels.back(), 0);
    atlas.insert({&atlas, 1, 0, 0}, atlas.find_available_region(16, 16));
    atlas.unlock();
    EXPECT_EQ(bitmap->uploads, 1);
    atlas.unlock();   // nothing locked: no upload
    EXPECT_EQ(bitmap->uploads, 1);
    // With a key stored, locking again keeps the pixels.
    bitmap->pixels[5] = 77;
    atlas.lock_pixels();
    EXPECT_EQ(bitmap->pixels[5], 77);
}

TEST_F(AtlasTest, UnlockAllUploadsBothGlyphCachesOfAContext) {
    gameswf::player_context context;
    context.m_glyph_provider = new gameswf::glyph_provider(64, 64, false);
    auto* bitmaps = new gameswf::default_bitmap_glyph_provider(false);
    bitmaps->set_texture_cache(std::make_unique<gameswf::bitmap_glyph_texture_cache>(64, 64));
    context.m_bitmap_glyph_provider = bitmaps;
    texture_cache* ft = context.m_glyph_provider->get_texture_cache();
    texture_cache* bm = bitmaps->get_texture_cache();
    ft->lock_pixels();
    bm->lock_pixels();
    texture_cache::unlock_all(&context);
    EXPECT_FALSE(ft->is_locked());
    EXPECT_FALSE(bm->is_locked());
    EXPECT_EQ(static_cast<RecordingBitmap*>(ft->get_bitmap())->uploads, 1);
    EXPECT_EQ(static_cast<RecordingBitmap*>(bm->get_bitmap())->uploads, 1);
    texture_cache::unlock_all(&context);   // nothing pending: nothing uploaded
    EXPECT_EQ(static_cast<RecordingBitmap*>(ft->get_bitmap())->uploads, 1);
    texture_cache::unlock_all(nullptr);
}

TEST_F(AtlasTest, WithoutARenderHandlerThereIsNoTextureToWrite) {
    gameswf::set_render_handler(nullptr);
    Atlas atlas(64, 64, 4, false);
    EXPECT_EQ(atlas.get_bitmap(), nullptr);
    EXPECT_EQ(atlas.lock_pixels(), nullptr);
    // The bookkeeping still works.
    EXPECT_NE(atlas.find_available_region(16, 16), nullptr);
}

TEST_F(AtlasTest, IntegrityWalksFindOverlaps) {
    Atlas atlas(64, 64, 4, false);
    EXPECT_TRUE(atlas.verify_integrity());
    texture_cache::region* r = atlas.find_available_region(32, 32);
    atlas.insert({&atlas, 1, 0, 0}, r);
    EXPECT_TRUE(atlas.verify_integrity());
    EXPECT_TRUE(atlas.verify_integrity(r));
    r->width = 5;   // now reaches over the free piece beside it and past the grid
    EXPECT_FALSE(atlas.verify_integrity(r));
    EXPECT_FALSE(atlas.verify_integrity());
}

}  // namespace
