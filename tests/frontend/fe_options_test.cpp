// The first edition's detail and gameplay settings: the texts each setting shows, what each choice
// and slider step changes, the custom detail level, the knobs, the rows' moves and flashing pair,
// and the detail screen over the motel room.
#include "frontend/fe_options.h"

#include <string>
#include <vector>

#include "Core/shared/detail_options.h"
#include "Engine/3dfx/object.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/traffic.h"
#include "Game/world/pedestrians.h"
#include "saves/options.h"
#include "support/first_edition.h"

namespace {
// Whole lines are copied, not pointed to, because the flash colours in the screen's table change
// from one frame to the next.
std::vector<std::vector<MOTEL_TEXT>> Frames;   // the text lines of each motel frame drawn
void RecordFrame(MOTEL_TEXT* texts, MotelIconHook icons) {
    std::vector<MOTEL_TEXT> lines;
    // The walk ends at the first line with a null text, and a null table records an empty frame,
    // so the number of frames still matches the number of draw calls.
    for (MOTEL_TEXT* t = texts; t && t->text; ++t) lines.push_back(*t);
    Frames.push_back(lines);
    // The hook may be null, so it is tested before the call.
    if (icons) icons();
}

// The settings are globals that outlive a test, so the fixture gives them known values before each
// one. Its two helpers run a check from inside a live screen, where the row table and the texts
// can be reached.
class Options : public FirstEditionTest {
protected:
    void SetUp() override {
        FirstEditionTest::SetUp();
        Frames.clear();
        // Level 1 is neither the custom level, 4, nor the value most checks look for, so a change
        // to custom is visible. The distances and the pedestrian count lie within their ranges, so
        // entering the detail screen leaves them as set here.
        gDetailLevel = 1;
        mirror_far_clip = 15000.0f;
        frustrum_far_clip = 30000.0f;
        max_pedestrians = 8;
        gTrafficDensity = 32;
        gNightBrightness = 0;
    }
    void TearDown() override {
        // Cleared before the base class tears down, so that a later test does not take the motel
        // path by accident.
        gDoMotelRoom = 0;
        FirstEditionTest::TearDown();
    }
    // Runs the detail screen for one pass and hands `check` its rows and texts.
    static void InDetail(const std::function<void(FMENU*, FTEXT*)>& check) {
        LoopScript script;
        script.EndAt("SelectDetail", 1);
        // The check runs in pass 0, while the screen is open; EndAt then ends the loop after that
        // single pass. Rows come from the pass, texts from the record of the current screen.
        script.At("SelectDetail", 0, [&](const FrontendPass& p) { check(p.rows, CurrentFrontendTexts()); });
        EXPECT_EQ(SelectDetail(), 0);
        // Without this count a screen that never reached its loop would skip the check and the
        // test would still pass.
        EXPECT_EQ(script.Passes("SelectDetail"), 1);
    }
    // The same arrangement for the gameplay screen: the check is called in pass 0 and the script
    // ends the screen after it.
    static void InGameplay(const std::function<void(FMENU*, FTEXT*)>& check) {
        LoopScript script;
        script.EndAt("SelectGameplay", 1);
        script.At("SelectGameplay", 0, [&](const FrontendPass& p) { check(p.rows, CurrentFrontendTexts()); });
        EXPECT_EQ(SelectGameplay(), 0);
    }
};

TEST_F(Options, EnteringTheDetailScreenHoldsTheDistancesAndPedestriansInRange) {
    struct Case {
        float view, mirror;
        int32_t pedestrians;
        float want_view, want_mirror;
        int32_t want_pedestrians;
    };
    // The view distance is held to 15000..45000, the mirror distance to 15000..42000 and the
    // pedestrians to 0..32. The first row leaves two ranges at the top and one at the bottom, the
    // second does the reverse, and the third lies inside and must come out unchanged.
    const Case cases[] = {{50000, 10000, 40, 45000, 15000, 32},
                          {10000, 50000, -3, 15000, 42000, 0},
                          {27000, 33000, 12, 27000, 33000, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        frustrum_far_clip = c.view;
        mirror_far_clip = c.mirror;
        max_pedestrians = c.pedestrians;
        // The check is empty because the limits are applied on entry; running the screen once is
        // enough.
        InDetail([](FMENU*, FTEXT*) {});
        EXPECT_EQ(frustrum_far_clip, c.want_view);
        EXPECT_EQ(mirror_far_clip, c.want_mirror);
        EXPECT_EQ(max_pedestrians, c.want_pedestrians);
    }
}

TEST_F(Options, TheDetailScreenNamesEverySettingAndItsValue) {
    gDetailLevel = 2;
    // The settings are set before the screen is entered, as its value texts are checked without
    // any choice being made.
    gDrawShadows = 1, gDoDetailedShadows = 0;
    gDoSmoke = 1, gDoDebris = 0, gDoLensFlare = 1, gDoLightFlare = 0, gDoRearViewMirror = 1, gDoShinyCars = 0;
    gDoMultiColouredCars = 1;
    gDoTyreTracks = 1, gDoTexturedTyreTracks = 1;
    gRealTimeLights = 0, gUltraLamps = 0;
    gDrawMap = 1, gFogAllowed = 0, DrawSubmergedObjects = 1;
    InDetail([](FMENU*, FTEXT* t) {
        struct Row {
            int label, value;   // string ids
        };
        // Labels and values alternate in the table: row r has its label at 2r and its value at 2r
        // + 1. Row 9, for example, is at 18 and 19, and with both tyre track flags set its value
        // is string 7.
        const Row rows[14] = {{196, 194}, {42, 5}, {43, 1}, {44, 2}, {48, 1},  {197, 2}, {45, 1},
                              {47, 2},    {56, 1}, {46, 7}, {51, 8}, {50, 1},  {54, 2},  {49, 1}};
        for (int r = 0; r < 14; ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(Str(t[2 * r].text), Text(rows[r].label));
            EXPECT_EQ(Str(t[2 * r + 1].text), Text(rows[r].value));
        }
        // The sliders have a label but no value text, so they take one entry each, 28 to 32, and
        // the end mark follows at 33.
        const int sliders[5] = {55, 53, 52, 215, 199};
        for (int k = 0; k < 5; ++k) EXPECT_EQ(Str(t[28 + k].text), Text(sliders[k]));
        EXPECT_EQ(t[33].x, kTextEndMark);
        // Row 0 reset highlighted, the flashing pair its label and value.
        EXPECT_EQ(t[0].style, kStyleSettingHighlighted);
        EXPECT_EQ(t[2].style, kStyleResting);
        EXPECT_EQ(flashsel1, 0);
        EXPECT_EQ(flashsel2, 1);
    });
}

TEST_F(Options, EachDetailChoiceChangesItsSettingAndMakesTheLevelCustom) {
    struct Case {
        int row;
        int32_t* first;
        int32_t* second;   // null for an on/off row
        int32_t before1, before2, after1, after2;
        int text;          // the value text after the choice
    };
    // A setting with three steps is kept in two flags and goes 0,0 to 1,0 to 1,1 and back to 0,0.
    // The tyre track case starts from 0,1: the second flag is left over while the first is off,
    // and the choice must clear it to give 1,0 and not jump to the last step.
    const Case cases[] = {
        {1, &gDrawShadows, &gDoDetailedShadows, 0, 0, 1, 0, 5},
        {1, &gDrawShadows, &gDoDetailedShadows, 1, 0, 1, 1, 7},
        {1, &gDrawShadows, &gDoDetailedShadows, 1, 1, 0, 0, 2},
        {9, &gDoTyreTracks, &gDoTexturedTyreTracks, 0, 1, 1, 0, 6},
        {10, &gRealTimeLights, &gUltraLamps, 0, 0, 1, 0, 7},
        {10, &gRealTimeLights, &gUltraLamps, 1, 0, 1, 1, 200},
        {10, &gRealTimeLights, &gUltraLamps, 1, 1, 0, 0, 8},
        {2, &gDoSmoke, nullptr, 0, 0, 1, 0, 1},
        {3, &gDoDebris, nullptr, 1, 0, 0, 0, 2},
        {4, &gDoLensFlare, nullptr, 0, 0, 1, 0, 1},
        {5, &gDoLightFlare, nullptr, 1, 0, 0, 0, 2},
        {6, &gDoRearViewMirror, nullptr, 0, 0, 1, 0, 1},
        {7, &gDoShinyCars, nullptr, 0, 0, 1, 0, 1},
        {8, &gDoMultiColouredCars, nullptr, 1, 0, 0, 0, 2},
        {11, &gDrawMap, nullptr, 0, 0, 1, 0, 1},
        {12, &gFogAllowed, nullptr, 1, 0, 0, 0, 2},
        {13, &DrawSubmergedObjects, nullptr, 0, 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " from " << c.before1 << "," << c.before2);
        *c.first = c.before1;
        if (c.second) *c.second = c.before2;
        // Put back for each case, because the previous choice has left the level at 4.
        gDetailLevel = 1;
        InDetail([&](FMENU* rows, FTEXT* t) {
            EXPECT_EQ(rows[c.row].choose(), 0);
            EXPECT_EQ(*c.first, c.after1);
            if (c.second) {
                // The on/off rows have no second flag, hence the null test around this check.
                EXPECT_EQ(*c.second, c.after2);
            }
            // The value text is refreshed by the choice itself, within the same pass: row 10 is
            // read from entry 21.
            EXPECT_EQ(Str(t[2 * c.row + 1].text), Text(c.text));
            EXPECT_EQ(gDetailLevel, 4);
            EXPECT_EQ(Str(t[1].text), Text(195));   // "custom"
        });
    }
    // Tyre tracks chosen three times from off are off again.
    gDoTyreTracks = gDoTexturedTyreTracks = 0;
    InDetail([](FMENU* rows, FTEXT* t) {
        // Three choices in one visit go once round the cycle, so each must start from the flags
        // the one before it left.
        for (int i = 0; i < 3; ++i) rows[9].choose();
        EXPECT_EQ(gDoTyreTracks, 0);
        EXPECT_EQ(gDoTexturedTyreTracks, 0);
        EXPECT_EQ(Str(t[19].text), Text(2));
    });
    // Choosing a slider row only makes the level custom.
    gDetailLevel = 2;
    InDetail([](FMENU* rows, FTEXT*) {
        // Row 15 is the view distance slider, the second one after the fourteen setting rows. Its
        // choice must not move the distance, which stays at the fixture's 30000.
        EXPECT_EQ(rows[15].choose(), 0);
        EXPECT_EQ(gDetailLevel, 4);
        EXPECT_EQ(frustrum_far_clip, 30000.0f);
    });
}

TEST_F(Options, TheDetailLevelStepsThroughThePresets) {
    struct Case {
        int32_t before, after;
        int text;
    };
    // The presets go 0, 1, 2, 3 and back to 0. The custom level, 4, is not part of the cycle but
    // also leads to 0, so a choice can leave it and no choice here leads to it.
    const Case cases[] = {{3, 0, 5}, {4, 0, 5}, {0, 1, 10}, {1, 2, 194}, {2, 3, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        gDetailLevel = c.before;
        InDetail([&](FMENU* rows, FTEXT* t) {
            // Indexed by the level on entry: level 3 shows string 200 before the choice and string
            // 5 after it.
            const int shown[5] = {5, 10, 194, 200, 195};   // low, medium, high, ultra, custom
            EXPECT_EQ(Str(t[1].text), Text(shown[c.before]));
            EXPECT_EQ(rows[0].choose(), 0);
            EXPECT_EQ(gDetailLevel, c.after);   // the one choice that does not make the level custom
            EXPECT_EQ(Str(t[1].text), Text(c.text));
        });
    }
}

TEST_F(Options, SliderStepsMoveWithinTheirRanges) {
    struct Case {
        const char* name;
        int slider;       // 0 mirror, 1 view, 2 pedestrians, 3 traffic, 4 night
        bool increase;
        float before, after;
        bool custom;      // the step made the level custom
    };
    // A step is 3000 for the distances, 16 for traffic and 1 for pedestrians and night brightness.
    // A step that would pass an end stops there: 16000 less 3000 is 13000, which becomes 15000,
    // and traffic 20 less 16 is 4, which becomes 16. At an end the other sliders leave the detail
    // level alone, but traffic makes it custom even when 16 stays 16 or 64 stays 64.
    const Case cases[] = {
        {"mirror nearer", 0, false, 18000, 15000, true},   {"mirror at its near end", 0, false, 15000, 15000, false},
        {"mirror farther", 0, true, 39000, 42000, true},   {"mirror at its far end", 0, true, 42000, 42000, false},
        {"mirror between steps", 0, false, 16000, 15000, true},
        {"view nearer", 1, false, 30000, 27000, true},     {"view at its near end", 1, false, 15000, 15000, false},
        {"view farther", 1, true, 42000, 45000, true},     {"view between steps", 1, true, 44000, 45000, true},
        {"view at its far end", 1, true, 45000, 45000, false},
        {"fewer pedestrians", 2, false, 1, 0, true},       {"no pedestrians", 2, false, 0, 0, false},
        {"more pedestrians", 2, true, 31, 32, true},       {"all pedestrians", 2, true, 32, 32, false},
        {"less traffic", 3, false, 48, 32, true},          {"least traffic", 3, false, 16, 16, true},
        {"less traffic, held", 3, false, 20, 16, true},    {"more traffic", 3, true, 40, 56, true},
        {"most traffic", 3, true, 64, 64, true},           {"darker", 4, false, 2, 1, true},
        {"darkest", 4, false, 0, 0, false},                {"brighter", 4, true, 2, 3, true},
        {"brightest", 4, true, 3, 3, false},
    };
    // One float type serves all five settings; the whole numbers used here are small enough to be
    // held exactly, so they can be compared for equality.
    auto value = [](int slider) -> float {
        switch (slider) {
        case 0: return mirror_far_clip;
        case 1: return frustrum_far_clip;
        case 2: return float(max_pedestrians);
        case 3: return float(gTrafficDensity);
        default: return float(gNightBrightness);
        }
    };
    auto set = [](int slider, float v) {
        switch (slider) {
        case 0: mirror_far_clip = v; break;
        case 1: frustrum_far_clip = v; break;
        case 2: max_pedestrians = int32_t(v); break;
        case 3: gTrafficDensity = int32_t(v); break;
        default: gNightBrightness = int32_t(v); break;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gDetailLevel = 1;
        // The start value is stored inside the screen, after the limits on entry have been
        // applied, and the step is taken from exactly that value.
        InDetail([&](FMENU* rows, FTEXT*) {
            set(c.slider, c.before);
            // Slider rows follow the fourteen setting rows, so slider 2, the pedestrians, is row
            // 16.
            const FMENU& row = rows[14 + c.slider];
            // The left and right entries of a slider row name pseudo-rows whose select function
            // makes the step. For row 16 these are 23 and 24, so selecting row 23 takes one
            // pedestrian away.
            rows[c.increase ? row.right : row.left].select(0);
            EXPECT_EQ(value(c.slider), c.after);
            EXPECT_EQ(gDetailLevel, c.custom ? 4 : 1);
        });
    }
}

TEST_F(Options, TheKnobsSitAtTheirSettingsFractions) {
    mirror_far_clip = 28500;    // 0.5 of 15000..42000
    frustrum_far_clip = 45000;  // 1
    max_pedestrians = 8;        // 0.25
    gTrafficDensity = 32;       // 1/3
    gNightBrightness = 1;       // 1/3
    InDetail([](FMENU*, FTEXT*) {
        // The knob fractions are globals filled in when the screen opens, so they are read inside
        // it. Each is (value - low) / (high - low): 28500 gives 13500 / 27000, or 0.5, and traffic
        // 32 in 16..64 gives 16 / 48.
        EXPECT_FLOAT_EQ(mfarval, 0.5f);
        EXPECT_FLOAT_EQ(farval, 1.0f);
        EXPECT_FLOAT_EQ(pedval, 0.25f);
        EXPECT_FLOAT_EQ(trafval, 1.0f / 3.0f);
        EXPECT_FLOAT_EQ(brightness, 1.0f / 3.0f);
        const FPOLY* p = CurrentFrontendPictures();
        // Worked out: 469 + 58 is 527, 469 + 116 is 585, 469 + 29 is 498, and a third of 116 is
        // 38.67, so 507.67 is cut to 507.
        const int knobs[5] = {527, 585, 498, 507, 507};   // 469 + fraction x 116, truncated
        const int lines[5] = {311, 335, 359, 383, 407};
        // The pictures come in pairs, the bar at 2k and its knob at 2k + 1; the bar stays at x 467
        // while the knob moves.
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(Str(p[2 * k].texture), "SLIDER");
            EXPECT_EQ(p[2 * k].x, 467);
            EXPECT_EQ(Str(p[2 * k + 1].texture), "SLIDEBOX");
            EXPECT_EQ(p[2 * k + 1].x, knobs[k]);
            EXPECT_EQ(p[2 * k + 1].y, lines[k]);
        }
    });
}

TEST_F(Options, DetailRowsMoveBetweenTheColumnsAndTheSliders) {
    InDetail([](FMENU* rows, FTEXT*) {
        struct Case {
            int row, left, right, up, down;
        };
        // Rows 0 to 6 and 7 to 13 are two columns, so left and right both lead to the row 7 away.
        // Both columns go down to the first slider, 14, but going up from there leads to row 6. Up
        // from the top of either column wraps to the last slider, 18. Slider k has pseudo-rows 19
        // + 2k and 20 + 2k, which gives 27 and 28 for row 18.
        const Case cases[] = {{0, 7, 7, 18, 1},   {6, 13, 13, 5, 14},  {7, 0, 0, 18, 8},   {13, 6, 6, 12, 14},
                              {14, 19, 20, 6, 15}, {16, 23, 24, 15, 17}, {18, 27, 28, 17, 0}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.row);
            EXPECT_EQ(rows[c.row].left, c.left);
            EXPECT_EQ(rows[c.row].right, c.right);
            EXPECT_EQ(rows[c.row].up, c.up);
            EXPECT_EQ(rows[c.row].down, c.down);
        }
        // The pseudo-rows have a step and nothing else; the table ends after them.
        for (int r = 19; r <= 28; ++r) {
            EXPECT_NE(rows[r].select, nullptr);
            EXPECT_EQ(rows[r].choose, nullptr);
        }
        // Row 29 is the end row, one past the last pseudo-row.
        EXPECT_EQ(rows[29].select, nullptr);
    });
}

TEST_F(Options, TheFlashingPairAndTheSliderFlag) {
    InDetail([](FMENU* rows, FTEXT* t) {
        // Mode 2 moves the flashing pair without touching the styles, while mode 0, used further
        // down, restyles as well. Row 3 owns texts 6 and 7.
        rows[3].select(2);
        EXPECT_EQ(flashsel1, 6);
        EXPECT_EQ(flashsel2, 7);
        EXPECT_EQ(t[6].style, kStyleResting);   // mode 2 does not restyle
        PaintFlashPair(t, 255, 0, 0);
        rows[3].unselect(2);
        // The texts were just painted red, so 255 in green and blue shows that unselecting put the
        // resting colour back; otherwise a row would stay red after the highlight moved on.
        EXPECT_EQ(t[6].g, 255);
        EXPECT_EQ(t[7].b, 255);
        rows[16].select(2);
        // The third slider's label is entry 28 + 2, and -1 stands for the value text it does not
        // have.
        EXPECT_EQ(flashsel1, 30);
        EXPECT_EQ(flashsel2, -1);
        EXPECT_EQ(on_slider, 1);
        rows[16].unselect(2);
        // The flag has to fall again on unselect, or it would still be set when an ordinary row is
        // highlighted.
        EXPECT_EQ(on_slider, 0);
        rows[17].select(0);
        EXPECT_EQ(t[31].style, kStyleSettingHighlighted);
        EXPECT_EQ(on_slider, 1);
        rows[17].unselect(0);
        EXPECT_EQ(t[31].style, kStyleResting);
        EXPECT_EQ(on_slider, 0);
    });
}

TEST_F(Options, TheGameplayScreenCyclesItsSettings) {
    gDifficulty = 0;
    gAutobrake = 1;
    gAllowFMV = 0;
    gDoInterpolation = 0;
    gDoAutoInterpolation = 0;
    InGameplay([](FMENU* rows, FTEXT* t) {
        EXPECT_EQ(Str(t[0].text), Text(83));
        // Here entry 0 is the title, so labels sit at 1, 3, 5 and 7 and values at 2, 4, 6 and 8,
        // the other way round from the detail screen.
        for (int r = 0; r < 4; ++r) EXPECT_EQ(Str(t[2 * r + 1].text), Text(84 + r));
        EXPECT_EQ(Str(t[2].text), Text(9));
        EXPECT_EQ(Str(t[4].text), Text(1));
        EXPECT_EQ(Str(t[6].text), Text(2));
        EXPECT_EQ(Str(t[8].text), Text(2));
        // Police difficulty: 0 -> 1 -> 2 -> 0.
        const int difficulty_texts[3] = {10, 11, 9};
        // Three choices make a full cycle, so the loop ends on the value it began with and checks
        // the wrap from 2 to 0.
        for (int i = 0; i < 3; ++i) {
            rows[0].choose();
            EXPECT_EQ(gDifficulty, (i + 1) % 3);
            EXPECT_EQ(Str(t[2].text), Text(difficulty_texts[i]));
        }
        rows[1].choose();
        EXPECT_EQ(gAutobrake, 0);
        EXPECT_EQ(Str(t[4].text), Text(2));
        rows[3].choose();
        EXPECT_EQ(gAllowFMV, 1);
        EXPECT_EQ(Str(t[8].text), Text(1));
        // The frame limiter: off, 50, 25, 16, 12, 10 frames a second, automatic, off again.
        const std::vector<std::string> steps = {"50fps", "25fps", "16fps", "12fps", "10fps", Text(181), Text(2)};
        for (const std::string& want : steps) {
            rows[2].choose();
            EXPECT_EQ(Str(t[6].text), want);
        }
        EXPECT_EQ(gDoInterpolation, 0);
        EXPECT_EQ(gDoAutoInterpolation, 0);
        // Four rows form a vertical list: down from the last gives 0 and up from the first gives
        // 3.
        EXPECT_EQ(rows[3].down, 0);
        EXPECT_EQ(rows[0].up, 3);
    });
}

// A record whose frame skip is 0 shows the fastest rate instead of dividing by zero.
TEST_F(Options, AFrameSkipOfZeroReadsAsOne) {
    gDoInterpolation = 1;
    gDoAutoInterpolation = 0;
    max_frame_skip = 0;
    EXPECT_EQ(std::string(FrameLimiterText()), "50fps");
    CycleFrameLimiter();
    // The step also counts the 0 as 1 and so goes on to 2; from a plain 0 it would land on 1 and
    // show 50fps a second time.
    EXPECT_EQ(max_frame_skip, 2);
    // Put back by hand because the fixture above does not set this global.
    max_frame_skip = 1;
}

TEST_F(Options, OverTheMotelTheDetailScreenTakesTheMotelsInputAndDrawing) {
    // Starting from the default calls replaces the drawing alone; the set has to be in place
    // before the screen runs.
    MotelSceneCalls calls = DefaultMotelSceneCalls();
    calls.draw = RecordFrame;
    SetMotelSceneCalls(calls);
    gDoMotelRoom = 1;
    LoopScript script;
    // The arrow arrives in pass 1 and Escape in pass 4, so the passes are 0 to 4, five in all, and
    // the first four of them draw.
    script.Type("SelectDetail", 1, {SDLK_DOWN}).Type("SelectDetail", 4, {SDLK_ESCAPE});
    EXPECT_EQ(SelectDetail(), 0);
    EXPECT_EQ(script.Passes("SelectDetail"), 5);
    EXPECT_EQ(CurrentFrontendTexts(), nullptr);   // no screen of the front end was opened
    ASSERT_EQ(Frames.size(), 4u);                 // the pass that took Escape drew nothing
    // First frame: row 0's label and value flash red; after the down arrow row 1's do.
    EXPECT_EQ(Str(Frames[0][0].text), Text(196));
    // The green part tells the colours apart: 0 on a text painted red, 255 on one at rest. Frame 1
    // belongs to the pass that took the arrow, so the highlight has moved before that pass draws.
    EXPECT_EQ(Frames[0][0].g, 0);
    EXPECT_EQ(Frames[0][1].g, 0);
    EXPECT_EQ(Frames[0][2].g, 255);
    EXPECT_EQ(Frames[1][0].g, 255);
    EXPECT_EQ(Frames[1][2].g, 0);
    EXPECT_EQ(Frames[1][3].g, 0);
    EXPECT_EQ(Frames[1][3].mode, 2);   // the value is right-aligned
}
}  // namespace
