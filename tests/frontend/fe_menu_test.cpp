// The first edition's menu engine: the row reset, the menu-input step that never chooses, the
// current screen's record, the text printer reset, the screen loop and its sub-screen step.
#include "frontend/fe_menu.h"

#include <string>
#include <vector>

#include "D3DGlide/car_draw/text_print.h"
#include "Engine/3dfx/gfxinit.h"
#include "support/first_edition.h"

namespace {
// Shared by the tests of this file and filled by the row functions below; nothing empties it
// between tests, so a test that checks it clears it first.
std::vector<std::string> Calls;
template <int Row>
int32_t RecSelect(int32_t mode) {
    Calls.push_back("select " + std::to_string(Row) + " mode " + std::to_string(mode));
    // The result differs per row, so a caller that passes it on shows which row it selected: 10
    // for row 0, 12 for row 2.
    return 10 + Row;
}
template <int Row>
int32_t RecUnselect(int32_t mode) {
    Calls.push_back("unselect " + std::to_string(Row) + " mode " + std::to_string(mode));
    return 0;
}
int32_t Stay() { return 0; }

class FrontendMenus : public FirstEditionTest {};

TEST_F(FrontendMenus, ResettingRowsUnselectsEveryRealRowThenSelectsTheStartRow) {
    // Rows 0 to 2 are real; rows 3 and 4 are pseudo-rows (a select function only).
    FMENU rows[] = {FMENU{RecSelect<0>, RecUnselect<0>, Stay, 0, 0, 2, 1},
                    FMENU{RecSelect<1>, RecUnselect<1>, Stay, 1, 1, 0, 2},
                    FMENU{RecSelect<2>, RecUnselect<2>, Stay, 3, 4, 1, 0},
                    FMENU{RecSelect<3>, nullptr, nullptr, 0, 0, 0, 0},
                    FMENU{RecSelect<4>, nullptr, nullptr, 0, 0, 0, 0},
                    RowEnd()};
    struct Case {
        int index;
        std::vector<std::string> want;
        int32_t result;
    };
    // Both cases start with the same three unselects, in row order, and end with one select. Rows
    // 3 and 4 have no unselect function and leave no entry, so a call to their select function
    // would show up as an extra line.
    const Case cases[] = {
        {0, {"unselect 0 mode 0", "unselect 1 mode 0", "unselect 2 mode 0", "select 0 mode 0"}, 10},
        {2, {"unselect 0 mode 0", "unselect 1 mode 0", "unselect 2 mode 0", "select 2 mode 0"}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Calls.clear();
        EXPECT_EQ(ResetMenu(rows, c.index), c.result);
        EXPECT_EQ(Calls, c.want);
    }
}

TEST_F(FrontendMenus, TheMenuInputStepNeverChoosesAnything) {
    FMENU rows[] = {FMENU{RecSelect<0>, RecUnselect<0>, Stay, 0, 0, 0, 0}, RowEnd()};
    int32_t selection = 0;
    Calls.clear();
    KeyMap[28] = 0x80;   // Return held: still nothing is chosen
    // Selection, result and call log are checked together: no row function ran and the caller's
    // index was not written.
    EXPECT_EQ(HandleMenu(rows, &selection), 0);
    EXPECT_EQ(selection, 0);
    EXPECT_TRUE(Calls.empty());
}

TEST_F(FrontendMenus, OpeningAScreenRecordsItsTablesAndRaisesTheOverlayFlag) {
    FTEXT texts[] = {TextItem(10, 20, kStylePlain, kPlaceLeft, "a"), TextEnd()};
    FPOLY pictures[] = {Picture(5, 6, "ICON"), PictureEnd()};
    // These two checks need a state in which no screen has been opened yet, so they come before
    // the first open.
    EXPECT_EQ(CurrentFrontendTexts(), nullptr);
    EXPECT_EQ(FrontendOverlayFlag(), 0);
    EXPECT_EQ(OpenFrontendScreen(pictures, texts), 0);   // the first screen is never passed
    // The pointers are compared, not the contents: the record refers to the caller's own tables,
    // which must therefore outlive their time as the current screen.
    EXPECT_EQ(CurrentFrontendTexts(), texts);
    EXPECT_EQ(CurrentFrontendPictures(), pictures);
    EXPECT_EQ(FrontendOverlayFlag(), 1);
    FTEXT other[] = {TextEnd()};
    FrontendInitMenu(nullptr, other);
    EXPECT_EQ(CurrentFrontendTexts(), other);
    // A null picture table replaces the previous one; it does not mean "keep the old pictures".
    EXPECT_EQ(CurrentFrontendPictures(), nullptr);
}

TEST_F(FrontendMenus, TheTextWalkResetsThePrinterAndDrawsNothing) {
    FTEXT texts[] = {TextItem(10, 20, kStylePlain, kPlaceLeft, "a"), TextItem(30, 40, kStylePlain, kPlaceLeft, "b"),
                     TextEnd()};
    OpenFrontendScreen(nullptr, texts);
    // Position, colour and scales are moved off their resting values first, so the values checked
    // below can only come from the reset.
    PrintAt(100.0f, 50.0f, 2, 1);
    PrintColour(1, 2, 3);
    PrintScale(0.5f, 0.25f);
    DrawFrontendText();
    EXPECT_EQ(current_xpos, 0.0f);
    EXPECT_EQ(current_ypos, 0.0f);
    EXPECT_EQ(current_font, 0);
    EXPECT_EQ(current_colour[0], 255);
    EXPECT_EQ(current_colour[2], 255);
    EXPECT_EQ(x_scale, 1.0f);
    EXPECT_EQ(y_scale, 1.0f);
}

TEST_F(FrontendMenus, TheScreenLoopDrawsAFramePerPassUntilItsExit) {
    FMENU rows[] = {FMENU{RecSelect<0>, RecUnselect<0>, Stay, 0, 0, 0, 0}, RowEnd()};
    int32_t selection = 0;
    LoopScript script;
    script.EndAt("Loop", 7);
    // The counter is global and runs on from earlier frames, so the test compares a difference and
    // not an absolute value.
    const int frames_before = current_object_computed_value;
    EXPECT_EQ(RunFrontendScreen("Loop", rows, &selection), 0);
    EXPECT_EQ(script.Passes("Loop"), 7);
    EXPECT_EQ(current_object_computed_value - frames_before, 7);   // one frame end per pass
}

TEST_F(FrontendMenus, ClosingTheWindowEndsTheScreenLoop) {
    FMENU rows[] = {FMENU{RecSelect<0>, RecUnselect<0>, Stay, 0, 0, 0, 0}, RowEnd()};
    int32_t selection = 0;
    LoopScript script;
    // Passes are counted from 0, so this hook runs in the fourth pass, which gives the count of 4
    // below.
    script.At("Loop", 3, [](const FrontendPass&) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    EXPECT_EQ(RunFrontendScreen("Loop", rows, &selection), 0);
    EXPECT_EQ(script.Passes("Loop"), 4);   // the pass that saw the quit request was the last
    EXPECT_EQ(g_bAppExit, 1);
}

int32_t NextBacksOut() { return 0; }
// Kept at namespace scope because the screen record still points to it after the function that
// opened it has returned.
FTEXT NextTexts[] = {TextEnd()};
int32_t NextOpensAndLeaves() {
    OpenFrontendScreen(nullptr, NextTexts);
    // A value other than 0 means the screen was left for good; 7 is distinct enough to show that
    // it is passed up unchanged.
    return 7;
}
TEST_F(FrontendMenus, ASubScreenBackedOutOfReopensTheCurrentScreen) {
    FTEXT texts[] = {TextEnd()};
    FPOLY pictures[] = {PictureEnd()};
    OpenFrontendScreen(pictures, texts);
    EXPECT_EQ(OpenSubScreen(NextBacksOut, pictures, texts), 0);
    EXPECT_EQ(CurrentFrontendTexts(), texts);
    EXPECT_EQ(OpenSubScreen(NextOpensAndLeaves, pictures, texts), 7);   // passed up, nothing reopened
    EXPECT_EQ(CurrentFrontendTexts(), NextTexts);
}

TEST_F(FrontendMenus, AVerticalListWrapsUpAndDownAndStaysForLeftAndRight) {
    const auto rows = VerticalMenu<3>({{{RecSelect<0>, RecUnselect<0>, Stay},
                                        {RecSelect<1>, RecUnselect<1>, Stay},
                                        {RecSelect<2>, RecUnselect<2>, Stay}}});
    // Left and right hold the row's own index, which means no move. Up from row 0 gives 2 and down
    // from row 2 gives 0, the two wraps.
    const int want[3][4] = {{0, 0, 2, 1}, {1, 1, 0, 2}, {2, 2, 1, 0}};   // left, right, up, down
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rows[size_t(r)].left, want[r][0]);
        EXPECT_EQ(rows[size_t(r)].right, want[r][1]);
        EXPECT_EQ(rows[size_t(r)].up, want[r][2]);
        EXPECT_EQ(rows[size_t(r)].down, want[r][3]);
    }
    // The table has one entry more than the rows asked for: an end row with null functions, at
    // which a walk can stop.
    EXPECT_EQ(rows[3].choose, nullptr);
    EXPECT_EQ(rows[3].select, nullptr);
}

TEST_F(FrontendMenus, TheFlashingPairIsPaintedAndAMissingPartIsLeftAlone) {
    FTEXT texts[] = {TextItem(0, 0, 0, 0), TextItem(0, 0, 0, 0), TextItem(0, 0, 0, 0), TextEnd()};
    // Both globals are indexes into the text table; -1 says that this half of the pair does not
    // exist and must not be used as an index.
    flashsel1 = 2;
    flashsel2 = -1;
    PaintFlashPair(texts, 255, 0, 0);
    // Painting red (255, 0, 0) shows in the green part: 0 on the painted text, still 255 on the
    // two others.
    EXPECT_EQ(texts[2].g, 0);
    EXPECT_EQ(texts[0].g, 255);
    EXPECT_EQ(texts[1].g, 255);
    SetTextStyle(texts, -1, kStyleSettingHighlighted);   // no text: nothing changes
    SetTextStyle(texts, 1, kStyleSettingHighlighted);
    EXPECT_EQ(texts[0].style, 0);
    EXPECT_EQ(texts[1].style, kStyleSettingHighlighted);
}
}  // namespace
