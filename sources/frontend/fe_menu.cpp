/*
 * Holds the current screen's text and picture tables and runs the loop and sub-screen step the
 * menu screens share. A screen first opens, which stores its two table pointers, and then loops:
 * the end test, events and input, and last the menu step, whose answer leads to another frame, a
 * close or a return. The tables are kept by pointer, so they must stay alive while they are
 * current.
 */
#include "frontend/fe_menu.h"

#include <utility>

#include "Core/runtime/app.h"
#include "D3DGlide/car_draw/text_print.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/keys.h"
#include "saves/profiles.h"

int32_t on_slider = 0;
int32_t flashsel1 = -1;
int32_t flashsel2 = -1;

namespace {
struct MenuEngineState {
    FPOLY* pictures = nullptr;   // the current screen's tables
    FTEXT* texts = nullptr;
    int32_t overlay = 0;         // raised by every screen opening; nothing lowers it
    FrontendPassHook hook;       // tests only
} s;

bool EndOfTable(const FTEXT& t) { return t.x == kTextEndMark && t.y == kTextEndMark; }
}  // namespace

int32_t ResetMenu(FMENU* rows, int index) {
    if (!rows) return 0;
    for (FMENU* row = rows; row->choose; ++row)
        if (row->unselect) row->unselect(0);
    // The index is used unchecked, so it must name a row of the table; a row without a select
    // function yields 0.
    return rows[index].select ? rows[index].select(0) : 0;
}

int32_t HandleMenu(FMENU*, int32_t*) { return 0; }

int32_t OpenFrontendScreen(FPOLY* pictures, FTEXT* texts) {
    s.pictures = pictures;
    s.texts = texts;
    s.overlay = 1;
    return CProfileManager_isFirstScreenPassed() ? 1 : 0;
}

void FrontendInitMenu(FPOLY* pictures, FTEXT* texts) {
    s.pictures = pictures;
    s.texts = texts;
    s.overlay = 1;
}

void DrawFrontendText() {
    PrintReset();
    if (!s.texts) return;
    // The walk is all that is left of the text drawing: the texts are not drawn on this platform.
    for (const FTEXT* t = s.texts; !EndOfTable(*t); ++t) {
    }
}

FTEXT* CurrentFrontendTexts() { return s.texts; }
FPOLY* CurrentFrontendPictures() { return s.pictures; }
int32_t FrontendOverlayFlag() { return s.overlay; }

int32_t RunFrontendScreen(const char* screen, FMENU* rows, int32_t* selection) {
    for (int pass = 0;; ++pass) {
        // A loop ended here skips CloseFrontendScreen, though the result is the same 0 as backing
        // out.
        if (FrontendLoopEnds(screen, pass, rows, selection)) return kChooseStay;
        HandleWinMessages();
        ReadInput();
        const int32_t r = HandleMenu(rows, selection);
        if (r == kChooseStay) {
            DrawFrontend();
            continue;
        }
        if (r == kChooseBack) {
            CloseFrontendScreen();
            return kChooseStay;
        }
        return r;
    }
}

int32_t OpenSubScreen(int32_t (*next)(), FPOLY* pictures, FTEXT* texts) {
    CloseFrontendScreen();
    // The sub-screen records its own tables while it runs, which is why backing out must store the
    // caller's tables again.
    const int32_t r = next();
    if (r != kChooseStay) return r;
    OpenFrontendScreen(pictures, texts);
    return kChooseStay;
}

void SetTextStyle(FTEXT* texts, int index, uint8_t style) {
    if (texts && index >= 0) texts[index].style = style;
}

void PaintFlashPair(FTEXT* texts, uint8_t r, uint8_t g, uint8_t b) {
    if (!texts) return;
    // Either index may be -1, as for a slider, which has a label but no value text.
    for (int32_t index : {flashsel1, flashsel2}) {
        if (index < 0) continue;
        texts[index].r = r;
        texts[index].g = g;
        texts[index].b = b;
    }
}

void SetFrontendPassHook(FrontendPassHook hook) { s.hook = std::move(hook); }

bool FrontendLoopEnds(const char* loop, int pass, FMENU* rows, int32_t* selection) {
    // Quitting is tested first, so the hook is not called once the application is exiting.
    if (g_bAppExit) return true;
    return s.hook && s.hook(FrontendPass{loop, pass, rows, selection});
}

void ResetFrontendMenus() {
    s = MenuEngineState{};
    demo_timer_count = 0;
    on_slider = 0;
    flashsel1 = flashsel2 = -1;
}
