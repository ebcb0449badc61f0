// The tyre-track renderer: every segment of every ring is one quad, walked from the ring's oldest
// segment with the wrap at the ring's size; nothing with tracks switched off; the depth writes
// are restored and the darkening blend chosen.
#include "D3DGlide/car_draw/CShadowsDraw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Core/runtime/fpu.h"
#include "Core/shared/detail_options.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Game/vehicles/tyre_tracks.h"
#include "support/gl_fixture.h"
#include "support/level_scene.h"
#include "support/temp_root.h"

namespace {

class TyreTrackRenderer : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        ASSERT_TRUE(PrepareSceneMath(root.path()));
        grClipWindow(0, 0, 480, 320);
        CGameDrawFuncs::Instance().Reset();
        PlaceTestCamera(0, -1000, 0, 0);
        gDoTyreTracks = 1;
        gDoTexturedTyreTracks = 0;
        gTyreTexture = nullptr;
        num_tracks = kTyreTracksUsed;
        std::memset(track_buffer, 0, sizeof track_buffer);
        // Counts and offsets start at zero while every slot is filled below, so a test chooses
        // what is drawn by setting these two arrays alone.
        for (int w = 0; w < 4; ++w) num_tyre_tracks[w] = tyre_track_offset[w] = 0;
        // Every segment a small quad on the ground ahead of the camera.
        for (auto& ring : track_buffer)
            for (TYRE_TRACK& s : ring) {
                const float corners[4][3] = {{50, 0, 2000}, {0, 0, 2000}, {50, 0, 2100}, {0, 0, 2100}};
                for (int c = 0; c < 4; ++c)
                    for (int k = 0; k < 3; ++k) s.corner[c][k] = corners[c][k];
            }
    }
    void TearDown() override {
        CGameDrawFuncs::Instance().Reset();
        FPURestore();
    }
    // Adds up the index counts, the second argument of glDrawElements, so the total is the same
    // however the quads are split into draw calls.
    static int DrawnIndices(const GlCallRecorder& log) {
        int n = 0;
        for (const GlCall& c : log.calls())
            if (std::string(c.name) == "glDrawElements") n += int(c.args[1]);
        return n;
    }

    TempDataRoot root;
    HeadlessGlesScreen screen;
};

TEST_F(TyreTrackRenderer, EverySegmentOfEveryRingIsOneQuad) {
    struct Case {
        const char* name;
        int counts[4], offsets[4];
        int quads;
    };
    // In the third row the first ring starts at slot 127 with 128 segments, so the walk takes one
    // segment and must then go on from slot 0; with the fourth wheel's single segment that makes
    // 129 quads.
    const Case cases[] = {
        {"empty rings", {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
        {"a strip on two wheels", {3, 0, 2, 0}, {0, 0, 0, 0}, 5},
        {"a full ring that has wrapped", {128, 0, 0, 1}, {127, 0, 0, 0}, 129},
        {"all four rings full", {128, 128, 128, 128}, {5, 0, 64, 127}, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int w = 0; w < 4; ++w) {
            num_tyre_tracks[w] = c.counts[w];
            tyre_track_offset[w] = c.offsets[w];
        }
        // Set before the draw so that the check for 1 afterwards shows the renderer putting the
        // depth writes back.
        EnableDepthMask(1);
        GlCallRecorder log;
        DrawTyreTracks();
        // A quad is two triangles, so 129 quads give 774 indices. The log is read straight after
        // the call, so DrawTyreTracks has to flush its own batch.
        EXPECT_EQ(DrawnIndices(log), 6 * c.quads) << log.Describe();
        EXPECT_EQ(bDepthBufferStatus, 1);
        // Empty rings choose no blend, so the state is checked only where something was drawn.
        if (c.quads) {
            EXPECT_EQ(last_trans_on, 2);   // darkening
            EXPECT_EQ(last_state, 0);      // untextured: vertex colour only
        }
    }
}

TEST_F(TyreTrackRenderer, NothingIsDrawnWithTracksSwitchedOff) {
    // Ten segments are waiting, so a count of zero can only come from the switch.
    num_tyre_tracks[0] = 10;
    gDoTyreTracks = 0;
    GlCallRecorder log;
    DrawTyreTracks();
    EXPECT_EQ(DrawnIndices(log), 0);
    EXPECT_EQ(log.Count("glDepthMask"), 0);
}

}  // namespace
