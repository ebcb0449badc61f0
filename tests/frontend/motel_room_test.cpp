// The first edition's motel room over a recording motel scene (no city is loaded): the camera
// turning between the room's views with the arrow keys, the screens Return opens once the camera
// rests, the quit question, the room's menu input, its gameplay and save screens, and the light fade.
#include "frontend/motel_room.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Core/shared/daylight.h"
#include "Core/shared/texture_details_types.h"
#include "D3DGlide/car_draw/overlay_primitives.h"
#include "D3DGlide/car_draw/text_print.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/shell/event_pump.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/traffic.h"
#include "saves/options.h"
#include "support/first_edition.h"

struct ROOM_CHUNK {
    int unused;
};

namespace {
std::vector<std::string> Scene;                 // the scene calls, in order
// One text line of a frame as it was drawn (the words copied: the screens reuse their buffers).
struct Line {
    int x, y, mode;
    std::string text;
    int r, g, b;
};
std::vector<std::vector<Line>> Frames;          // the text lines of each frame drawn
int GlidePasses = 0;                            // frames a glide lasts
int Moving = 0;                                 // frames left of the current glide
int AnswerResult = -1;

void Record(const std::string& call) { Scene.push_back(call); }
void FakeEnter() { Record("enter"); }
void FakeLeave() { Record("leave"); }
void FakeDraw(MOTEL_TEXT* texts, MotelIconHook) {
    std::vector<Line> lines;
    for (MOTEL_TEXT* t = texts; t && t->text; ++t) lines.push_back(Line{t->x, t->y, t->mode, t->text, t->r, t->g, t->b});
    Frames.push_back(lines);
    if (Moving > 0 && --Moving == 0) motel_font_override = 0;   // the path's end
}
void FakeFadeOut(MOTEL_TEXT*, MotelIconHook) { Record("fade out"); }
void FakePlace(int view) { Record("place " + std::to_string(view)); }
void FakeMove(int view) {
    Record("move " + std::to_string(view));
    Moving = GlidePasses;
}
int FakeMoving() { return Moving > 0 ? 1 : 0; }
void FakeFadeIn(MOTEL_TEXT*, MotelIconHook) { Record("fade in"); }
void FakeCarSelect(int car_park) { Record("car select " + std::to_string(car_park)); }
int FakeAnswerphone() {
    Record("answerphone");
    if (AnswerResult == 1) flat_retcode = 2;   // the third message's mission accepted
    return AnswerResult;
}

class MotelRoom : public FirstEditionTest {
protected:
    void SetUp() override {
        FirstEditionTest::SetUp();
        Scene.clear();
        Frames.clear();
        GlidePasses = 0;
        Moving = 0;
        AnswerResult = -1;
        motel_font_override = 0;
        SetMotelSceneCalls(MotelSceneCalls{FakeEnter, FakeLeave, FakeDraw, FakeFadeOut, FakePlace, FakeMove, FakeMoving,
                                           FakeAnswerphone, FakeFadeIn, FakeCarSelect});
    }
    std::vector<std::string> Moves() const {
        std::vector<std::string> moves;
        for (const std::string& c : Scene)
            if (c.rfind("move ", 0) == 0) moves.push_back(c);
        return moves;
    }
    std::string Caption() const { return Frames.empty() || Frames.back().empty() ? "" : Frames.back()[0].text; }
    ROOM_CHUNK room_{};
};

TEST_F(MotelRoom, TheRoomOpensAtTheAnsweringMachineWithTheLightComingUp) {
    screen_scale = 0.6f;
    UpdateSavedOptions();   // the room reloads the options record first: the player's scale is 0.6
    LoopScript script;
    float scale_inside = 0.0f;
    script.At("DoFlat", 0, [&](const FrontendPass&) {
        scale_inside = screen_scale;
        EXPECT_EQ(room_data, &room_);
        EXPECT_EQ(gMotelFadeIntensity, 0.0f);
        EXPECT_EQ(gMotelFadeToIntensity, 1.0f);
        EXPECT_EQ(gMotelFading, 1);
        EXPECT_EQ(motel_font_override, 1);   // the first glide, to the answering machine's view
    });
    script.EndAt("DoFlat", 3);
    EXPECT_EQ(DoFlat(&room_), -1);
    EXPECT_EQ(scale_inside, 1.0f);
    EXPECT_EQ(screen_scale, 0.6f);
    EXPECT_EQ(Scene, (std::vector<std::string>{"enter", "place 9", "move 9", "move 4", "leave"}));
    EXPECT_EQ(Frames.size(), 3u);
    EXPECT_EQ(Caption(), Text(145));
    EXPECT_EQ(Frames[0][0].x, 320);
    EXPECT_EQ(Frames[0][0].y, 430);
    EXPECT_EQ(gCameraOption, 4);
    gMotelFadeIntensity = 1.0f;
}

// The arrows turn the camera round the five views, each named by its caption.
TEST_F(MotelRoom, TheArrowsTurnTheCameraRoundTheRoom) {
    struct Case {
        std::vector<SDLKey> keys;   // one a pass, every other pass
        int view;
        int caption;
    };
    const Case cases[] = {{{SDLK_RIGHT}, 0, 146},
                          {{SDLK_LEFT}, 3, 144},
                          {{SDLK_RIGHT, SDLK_RIGHT}, 1, 142},
                          {{SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT}, 2, 143},
                          {{SDLK_LEFT, SDLK_LEFT, SDLK_LEFT, SDLK_LEFT, SDLK_LEFT}, 4, 145}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        Scene.clear();
        Frames.clear();
        LoopScript script;
        std::vector<std::string> want = {"move 9", "move 4"};
        int view = 4;
        for (size_t i = 0; i < c.keys.size(); ++i) {
            script.Type("DoFlat", 2 * int(i), {c.keys[i]});
            view = c.keys[i] == SDLK_RIGHT ? (view + 1) % 5 : (view + 4) % 5;
            want.push_back("move " + std::to_string(view));
        }
        script.EndAt("DoFlat", 2 * int(c.keys.size()) + 1);
        DoFlat(&room_);
        EXPECT_EQ(gCameraOption, c.view);
        EXPECT_EQ(Caption(), Text(c.caption));
        EXPECT_EQ(Moves(), want);
    }
}

// An arrow fades the caption to black while the camera glides; once it rests the new caption fades in.
TEST_F(MotelRoom, TheCaptionFadesOutAndInAroundAGlide) {
    GlidePasses = 4;
    LoopScript script;
    std::vector<int> fade_colours;
    script.At("DoFlat", 5, [](const FrontendPass&) { Moving = 0; });   // the opening glide is over
    script.Type("DoFlat", 6, {SDLK_RIGHT});
    for (int pass : {7, 12})
        script.At("DoFlat", pass, [&](const FrontendPass&) { fade_colours.push_back(gFontFadeColour[0]); });
    script.At("DoFlat", 8, [](const FrontendPass&) { EXPECT_EQ(motel_font_override, 1); });
    script.EndAt("DoFlat", 13);
    DoFlat(&room_);
    EXPECT_EQ(fade_colours, (std::vector<int>{0, 255}));
    EXPECT_EQ(gFontFadeTarget, 50);
    EXPECT_EQ(motel_font_override, 0);
}

// Return opens the view's screen once the camera rests at its close-up, then the camera glides back.
TEST_F(MotelRoom, ReturnOpensEachViewsScreen) {
    struct Case {
        int rights;                       // right arrows from the answering machine's view
        std::vector<std::string> moves;   // after the opening glide
        std::string screen;               // the loop that runs, if any
        int32_t result;
        bool leaves;
    };
    const Case cases[] = {
        {1, {"move 0", "move 5", "move 0"}, "DoMotelSavegame", -1, false},
        {2, {"move 0", "move 1", "move 6", "move 1"}, "DoMotelExit", -1, false},
        {3, {"move 0", "move 1", "move 2", "move 7"}, "", -2, true},   // take a drive
        {4, {"move 0", "move 1", "move 2", "move 3"}, "", -1, false},  // the options view opens nothing
        {0, {"move 9", "move 4"}, "", -1, false},                      // the answering machine, left with Escape
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights);
        Scene.clear();
        GlidePasses = 2;
        LoopScript script;
        for (int i = 0; i < c.rights; ++i) script.Type("DoFlat", 4 + 4 * i, {SDLK_RIGHT});
        const int enter = 4 + 4 * c.rights;
        script.Type("DoFlat", enter, {SDLK_RETURN});
        script.At("DoFlat", enter + 1, [](const FrontendPass&) {
            EXPECT_EQ(Scene.back().rfind("move", 0), 0u);   // nothing opens while the camera glides
        });
        script.EndAt("DoMotelSavegame", 1).Type("DoMotelExit", 0, {SDLK_ESCAPE});
        script.EndAt("DoFlat", enter + 8);
        const int32_t result = DoFlat(&room_);
        std::vector<std::string> moves = Moves();
        moves.erase(moves.begin(), moves.begin() + 2);   // the opening place and glide
        EXPECT_EQ(moves, c.moves);
        if (!c.screen.empty()) {
            EXPECT_EQ(script.Passes(c.screen), 1);
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(script.Passes("DoFlat") < enter + 8, c.leaves);
        const bool answered = std::count(Scene.begin(), Scene.end(), "answerphone") == 1;
        EXPECT_EQ(answered, c.rights == 0);
        EXPECT_EQ(gMotelFadeToIntensity, c.rights == 3 ? 0.0f : 1.0f);
        EXPECT_EQ(Scene.back(), "leave");
    }
}

TEST_F(MotelRoom, AnAcceptedMissionLeavesWithItsOption) {
    AnswerResult = 1;
    LoopScript script;
    script.Type("DoFlat", 1, {SDLK_RETURN});
    script.EndAt("DoFlat", 10);
    EXPECT_EQ(DoFlat(&room_), 2);
    EXPECT_EQ(script.Passes("DoFlat"), 2);
}

// Escape asks whether to quit: cancel goes back to the room, quit fades the room out and leaves it.
TEST_F(MotelRoom, EscapeAsksBeforeTheRoomIsLeft) {
    GlidePasses = 3;
    LoopScript script;
    script.Type("DoFlat", 0, {SDLK_ESCAPE});   // ignored: the camera still glides to its first view
    script.Type("DoFlat", 4, {SDLK_ESCAPE});
    script.Type("DoMotelExit", 1, {SDLK_RETURN}, 0);                            // first question: cancel
    script.Type("DoFlat", 6, {SDLK_ESCAPE});
    script.Type("DoMotelExit", 3, {SDLK_DOWN}, 1).Type("DoMotelExit", 5, {SDLK_RETURN}, 1);   // second: quit
    script.EndAt("DoFlat", 20);
    EXPECT_EQ(DoFlat(&room_), -1);
    EXPECT_EQ(script.Runs(), (std::vector<std::string>{"DoFlat", "DoMotelExit", "DoMotelExit"}));
    EXPECT_EQ(script.Passes("DoFlat"), 7);
    EXPECT_EQ(Scene[Scene.size() - 2], "fade out");
    EXPECT_EQ(Scene.back(), "leave");
}

TEST_F(MotelRoom, TheQuitQuestionFlashesItsAnswerInRed) {
    LoopScript script;
    script.Type("DoMotelExit", 1, {SDLK_DOWN}).Type("DoMotelExit", 3, {SDLK_UP}).Type("DoMotelExit", 5, {SDLK_ESCAPE});
    EXPECT_EQ(DoMotelExit(), 0);
    ASSERT_EQ(Frames.size(), 5u);
    const std::vector<Line>& first = Frames[0];
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].text, Text(142));
    EXPECT_EQ(first[0].x, 40);
    EXPECT_EQ(first[0].y, 150);
    EXPECT_EQ(first[1].text, Text(3));
    EXPECT_EQ(first[1].y, 200);
    EXPECT_EQ(first[2].text, Text(4));
    EXPECT_EQ(first[2].y, 230);
    struct Case {
        size_t frame;
        int cancel_green, quit_green;   // 0: painted red
    };
    for (const Case& c : {Case{0, 0, 255}, Case{1, 255, 0}, Case{3, 0, 255}}) {
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(Frames[c.frame][1].g, c.cancel_green);
        EXPECT_EQ(Frames[c.frame][2].g, c.quit_green);
        EXPECT_EQ(Frames[c.frame][1].r, 255);
    }
    EXPECT_EQ(flat_retcode, -1);
}

// The motel menus' input, one pass at a time, through desktop keys.
int32_t Choices = 0, Steps = 0;
template <int Row>
int32_t Mark(int32_t) {
    return 0;
}
int32_t CountChoice() {
    ++Choices;
    return 0;
}
int32_t CountStep(int32_t) {
    ++Steps;
    return 0;
}
int32_t SliderOn(int32_t) {
    on_slider = 1;
    return 0;
}
int32_t SliderOff(int32_t) {
    on_slider = 0;
    return 0;
}

TEST_F(MotelRoom, TheMenuInputMovesAlongTheRowsIndices) {
    FMENU menu[] = {FMENU{Mark<0>, Mark<0>, CountChoice, 2, 1, 3, 1}, FMENU{Mark<1>, Mark<1>, CountChoice, 0, 2, 0, 2},
                    FMENU{Mark<2>, Mark<2>, CountChoice, 1, 0, 1, 3}, FMENU{Mark<3>, Mark<3>, CountChoice, 3, 3, 2, 0},
                    RowEnd()};
    struct Case {
        int from;
        std::vector<SDLKey> keys;
        int want;
        int choices;
    };
    const Case cases[] = {{0, {SDLK_LEFT}, 2, 0}, {0, {SDLK_RIGHT}, 1, 0},  {0, {SDLK_UP}, 3, 0},
                          {0, {SDLK_DOWN}, 1, 0}, {3, {SDLK_DOWN}, 0, 0},   {2, {SDLK_RETURN}, 2, 1},
                          {1, {SDLK_ESCAPE}, -1, 0}, {1, {SDLK_a}, 1, 0},   {1, {}, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.want);
        Choices = 0;
        for (SDLKey k : c.keys) {
            SDL_Event e = KeyEvent(k, true);
            SDL_PushEvent(&e);
        }
        HandleWinMessages();
        EXPECT_EQ(MotelMenuKeyControl(menu, c.from), c.want);
        EXPECT_EQ(Choices, c.choices);
        for (SDLKey k : c.keys) {
            SDL_Event e = KeyEvent(k, false);
            SDL_PushEvent(&e);
        }
        HandleWinMessages();
    }
}

// On a slider row a held arrow runs the step at once, after 40 passes and then every 3 passes.
TEST_F(MotelRoom, AHeldArrowRepeatsTheSlidersStep) {
    FMENU menu[] = {FMENU{SliderOn, SliderOff, CountChoice, 1, 2, 0, 0}, FMENU{CountStep, nullptr, nullptr, 0, 0, 0, 0},
                    FMENU{CountStep, nullptr, nullptr, 0, 0, 0, 0}, RowEnd()};
    on_slider = 1;
    SDL_Event down = KeyEvent(SDLK_RIGHT, true);
    SDL_PushEvent(&down);
    std::vector<int> stepped_at;
    for (int pass = 0; pass < 50; ++pass) {
        HandleWinMessages();
        const int before = Steps;
        EXPECT_EQ(MotelMenuKeyControl(menu, 0), 0);
        if (Steps != before) stepped_at.push_back(pass);
    }
    EXPECT_EQ(stepped_at, (std::vector<int>{0, 40, 43, 46, 49}));
    SDL_Event up = KeyEvent(SDLK_RIGHT, false);
    SDL_PushEvent(&up);
    HandleWinMessages();
    MotelMenuKeyControl(menu, 0);
    SDL_PushEvent(&down);
    HandleWinMessages();
    Steps = 0;
    MotelMenuKeyControl(menu, 0);
    EXPECT_EQ(Steps, 1);   // let go and pressed again: at once
}

TEST_F(MotelRoom, TheGameplayScreenSwitchesTheDrivingOptions) {
    gDifficulty = 2;
    gAutobrake = 1;
    gAllowFMV = 1;
    gDoInterpolation = 0;
    gDoAutoInterpolation = 0;
    LoopScript script;
    script.Type("DoMotelGameplay", 1, {SDLK_RETURN});                                  // hand brake off
    script.Type("DoMotelGameplay", 3, {SDLK_DOWN}).Type("DoMotelGameplay", 5, {SDLK_RETURN});   // frame lock
    script.Type("DoMotelGameplay", 7, {SDLK_DOWN}).Type("DoMotelGameplay", 9, {SDLK_RETURN});   // videos off
    script.Type("DoMotelGameplay", 11, {SDLK_ESCAPE});
    EXPECT_EQ(DoMotelGameplay(), 0);
    ASSERT_FALSE(Frames.empty());
    const std::vector<Line>& first = Frames.front();
    ASSERT_EQ(first.size(), 9u);
    const std::vector<std::string> want_first = {Text(83), Text(84), Text(11), Text(85), Text(1),
                                                 Text(86), Text(2),  Text(87), Text(1)};
    for (size_t i = 0; i < want_first.size(); ++i) EXPECT_EQ(first[i].text, want_first[i]) << i;
    EXPECT_EQ(first[3].g, 0);   // the hand brake row flashes first
    const std::vector<Line>& last = Frames.back();
    EXPECT_EQ(last[4].text, Text(2));
    EXPECT_EQ(last[6].text, "50fps");
    EXPECT_EQ(last[8].text, Text(2));
    EXPECT_EQ(gAutobrake, 0);
    EXPECT_EQ(gAllowFMV, 0);
    EXPECT_EQ(gDoInterpolation, 1);
    EXPECT_EQ(max_frame_skip, 1);
    EXPECT_EQ(gDifficulty, 2);   // shown, not changed
}

TEST_F(MotelRoom, TheSaveScreenTypesASlotsName) {
    LoopScript script;
    script.Type("DoMotelSavegame", 1, {SDLK_DOWN}).Type("DoMotelSavegame", 3, {SDLK_RETURN});
    script.TypeText("DoMotelSavegame", 5, "ab");
    script.Type("DoMotelSavegame", 9, {SDLK_BACKSPACE});
    script.Type("DoMotelSavegame", 15, {SDLK_ESCAPE});   // stops typing
    script.Type("DoMotelSavegame", 17, {SDLK_ESCAPE});   // leaves
    EXPECT_EQ(DoMotelSavegame(), 0);
    EXPECT_EQ(script.Passes("DoMotelSavegame"), 18);
    ASSERT_EQ(Frames.size(), 17u);
    const std::vector<Line>& first = Frames[0];
    ASSERT_EQ(first.size(), 17u);
    EXPECT_EQ(first[0].text, Text(147));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(first[1 + 2 * i].text, std::to_string(i + 1) + ".");
        EXPECT_EQ(first[2 + 2 * i].text, Text(13));
    }
    EXPECT_EQ(first[2].g, 0);   // slot 1 flashes
    EXPECT_EQ(Frames[1][4].g, 0);   // after the down arrow, slot 2
    // Typing into slot 2 from pass 4 on, the cursor shown for ten passes and hidden for ten.
    EXPECT_EQ(Frames[4][4].text, ".");
    EXPECT_EQ(Frames[6][4].text, "a.");
    EXPECT_EQ(Frames[8][4].text, "ab.");
    EXPECT_EQ(Frames[10][4].text, "a.");   // backspace
    EXPECT_EQ(Frames[13][4].text, "a.");
    EXPECT_EQ(Frames[14][4].text, "a");
    EXPECT_EQ(Frames[16][4].text, Text(13));   // typing stopped: the slot's caption again
}

TEST_F(MotelRoom, TheLightFadesInSixtiethsAndStops) {
    struct Case {
        float from, to;
        int steps;
    };
    for (const Case& c : {Case{0.0f, 1.0f, 60}, Case{1.0f, 0.5f, 30}, Case{0.25f, 0.25f, 1}}) {
        SCOPED_TRACE(c.to);
        gMotelFadeIntensity = c.from;
        SetMotelIntensity(c.to);
        int steps = 0;
        while (gMotelFading && steps < 100) {
            FadeMotel();
            ++steps;
        }
        EXPECT_NEAR(steps, c.steps, 1);
        EXPECT_EQ(gMotelFadeIntensity, c.to);
        EXPECT_EQ(ambient_light_level, c.to);
        EXPECT_EQ(light_source.y, c.to);
    }
    gMotelFadeIntensity = 1.0f;
}

TEST_F(MotelRoom, AScreensTextsBecomeMotelLines) {
    FTEXT texts[] = {TextItem(10, 20, kStylePlain, kPlaceCentred, "a"), TextItem(30, 40, kStyleResting, kPlaceRight, nullptr),
                     TextItem(50, 60, kStyleResting, kPlaceLeft | kPlaceUnavailable, "c"), TextEnd()};
    texts[0].g = 0;
    MOTEL_TEXT lines[3];
    EXPECT_EQ(MotelTextsFromScreen(texts, lines, 3), 2);   // room for two and the end
    EXPECT_EQ(lines[0].mode, 1);
    EXPECT_EQ(lines[0].g, 0);
    EXPECT_EQ(std::string(lines[1].text), "");   // a text without words stays a line
    EXPECT_EQ(lines[1].mode, 2);
    EXPECT_EQ(lines[2].text, nullptr);
    MOTEL_TEXT all[8];
    EXPECT_EQ(MotelTextsFromScreen(texts, all, 8), 3);
    EXPECT_EQ(all[2].mode, 0);
    EXPECT_EQ(all[3].x, -1);
}

// The detail screen opened from the room is the motel variant; its sliders go through the polygon
// entry, which draws nothing on this platform.
TEST_F(MotelRoom, TheRoomsDetailScreenDrawsItsSlidersThroughThePolygonEntry) {
    gDoMotelRoom = 1;
    LoopScript script;
    script.Type("SelectDetail", 2, {SDLK_ESCAPE});
    EXPECT_EQ(DoMotelDetails(), 0);
    EXPECT_EQ(script.Passes("SelectDetail"), 3);
    EXPECT_EQ(Frames.size(), 2u);
    TEXTURE_DETAILS knob{};
    knob.width = 15;
    knob.height = 15;
    const float fractions[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    GlCallRecorder gl;
    DrawMotelDetailIcons(fractions, 2);
    MyDrawIcon2(100, 100, &knob, 255, 0, 0);
    EXPECT_EQ(gl.Count("glDrawArrays"), 0);
    EXPECT_EQ(gl.Count("glDrawElements"), 0);
    gDoMotelRoom = 0;
}
}  // namespace

namespace {
TEST_F(MotelRoom, AnEmptySceneCallKeepsTheScenesOwn) {
    MotelSceneCalls calls{FakeEnter, FakeLeave, nullptr, FakeFadeOut, FakePlace, FakeMove, FakeMoving, nullptr,
                          FakeFadeIn, nullptr};
    SetMotelSceneCalls(calls);
    EXPECT_EQ(MotelScene().draw, DefaultMotelSceneCalls().draw);
    EXPECT_EQ(MotelScene().answerphone, DefaultMotelSceneCalls().answerphone);
    EXPECT_EQ(MotelScene().car_select, DefaultMotelSceneCalls().car_select);
    EXPECT_EQ(MotelScene().enter, FakeEnter);
    EXPECT_EQ(MotelScene().fade_in, FakeFadeIn);
    const std::string log = ReadTextFile(root_.documents("debug.log"));
    EXPECT_NE(log.find("Motel scene: no draw call handed in"), std::string::npos);
    EXPECT_NE(log.find("Motel scene: no answerphone call handed in"), std::string::npos);
    EXPECT_NE(log.find("Motel scene: no car_select call handed in"), std::string::npos);
}
}  // namespace
