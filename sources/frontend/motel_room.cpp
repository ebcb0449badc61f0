/*
 * Runs the front end's motel room: five views on a ring that the left and right keys step through,
 * with Return opening the screen that belongs to a view. DoFlat owns the loop and returns
 * flat_retcode; a chosen screen waits in queuefunc until the camera has stopped. The room menus
 * share one mechanism, in which rows hold plain function pointers that work on the state in s and
 * the list in menu_texts. Drawing and camera moves go through the s.calls table, which
 * SetMotelSceneCalls can replace. A screen returns 1 to leave the room; otherwise DoFlat glides
 * back to its view.
 */
#include "frontend/motel_room.h"

#include <cstdio>
#include <cstring>

#include "Core/runtime/log.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/daylight.h"
#include "D3DGlide/car_draw/overlay_primitives.h"
#include "D3DGlide/car_draw/text_print.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/keys.h"
#include "Game/sound/game_sound.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/traffic.h"
#include "Game/world/texture_details.h"
#include "frontend/fe_menu.h"
#include "frontend/fe_options.h"
#include "frontend/key_names.h"
#include "menus/front_end.h"
#include "saves/game_data.h"
#include "saves/options.h"
#include "saves/saved_games.h"

// What DoFlat returns: -2 after the drive view was chosen, -1 after quitting or when the loop is
// ended from outside.
int32_t flat_retcode = -1;
int32_t gCameraOption = 4;

namespace {
constexpr int kEscapeKey = 1, kReturnKey = 28, kUpKey = 200, kLeftKey = 203, kRightKey = 205, kDownKey = 208;
constexpr int kViews = 5;
constexpr int kSaveView = 0, kQuitView = 1, kDriveView = 2, kAnswerphoneView = 4;
constexpr int kSaveCloseUp = 5, kQuitCloseUp = 6, kDriveCloseUp = 7, kAnswerphoneCloseUp = 9;
constexpr int kViewCaptions[kViews] = {146, 142, 143, 144, 145};
constexpr int kCaptionFadeTicks = 50;
constexpr int kClickSample = 0, kClickChannel = 9, kClickRate = 11025;
constexpr int kRepeatDelay = 40, kRepeatEvery = 3;
constexpr int kSaveSlots = 8, kSlotNameBytes = 106, kCursorPasses = 10;
// A full fade between 0 and 1 takes about sixty calls of FadeMotel.
constexpr float kFadeStep = 1.0f / 60.0f;

int CameraMoving() { return gCameraMoving; }

struct RoomState {
    MotelSceneCalls calls;
    // While this is set, DoFlat ignores Return and Escape; a left or right key clears it.
    int (*queuefunc)() = nullptr;   // the screen waiting for the camera to stop
    int queuecam = 0;               // the view to glide back to after it
    bool caption_fade_in = false;   // the caption fades in once the camera stops
    const TEXTURE_DETAILS* left_arrow = nullptr;
    const TEXTURE_DETAILS* right_arrow = nullptr;
    int pulse = 50, pulse_step = 20;   // the arrows' grey level and its step per frame
    int repeat = 0;                    // passes a slider key has been held
    int flash_text = -1;               // the flashing text of the room's own menus
    int menu_choice = -1;              // what the last choose handler of a room menu chose
    const TEXTURE_DETAILS* slider_knob = nullptr;
    const TEXTURE_DETAILS* slider_bar = nullptr;
};
RoomState s{DefaultMotelSceneCalls()};

MOTEL_TEXT room_texts[] = {{320, 430, 1, "", 255, 255, 255}, {-1, -1, 0, nullptr, 255, 255, 255}};

// The font override stays on until FollowCameraPath reaches the end of the path and clears it.
void Glide(int view) {
    motel_font_override = 1;
    s.calls.move_camera(view);
}

void PaintWhite(MOTEL_TEXT& t) { t.r = t.g = t.b = 255; }
void PaintRed(MOTEL_TEXT* texts) {
    if (s.flash_text < 0) return;
    texts[s.flash_text].r = 255;
    texts[s.flash_text].g = 0;
    texts[s.flash_text].b = 0;
}

// The arrows at the bottom corners, pulsing, each with its shadow first.
void RoomIcons() {
    // The level climbs 70, 90 and on to 250, then 270 is held to 255 and the step turns negative.
    // Without the clamp the cast to uint8_t would wrap 270 to 14.
    s.pulse += s.pulse_step;
    if (s.pulse >= 256) {
        s.pulse = 255;
        s.pulse_step = -s.pulse_step;
    } else if (s.pulse < 0) {
        s.pulse = 0;
        s.pulse_step = -s.pulse_step;
    }
    const uint8_t grey = uint8_t(s.pulse);
    MyDrawIcon_NEW(32, 422, s.left_arrow, grey, grey, grey, 0, 2);
    MyDrawIcon_NEW(30, 420, s.left_arrow, grey, grey, grey, 0, 3);
    MyDrawIcon_NEW(582, 422, s.right_arrow, grey, grey, grey, 0, 2);
    MyDrawIcon_NEW(580, 420, s.right_arrow, grey, grey, grey, 0, 3);
}

int TakeADrive() {
    flat_retcode = -2;
    return 1;
}

// ---- The room menus' shared handlers --------------------------------------------------------------

MOTEL_TEXT* menu_texts = nullptr;   // the text list of the room menu that runs
// Row handlers are plain function pointers, so the text index is fixed as a template argument. The
// handler just notes the index; PaintRed does the colouring later in the pass.
template <int Text>
int32_t FlashText(int32_t) {
    s.flash_text = Text;
    return 0;
}
template <int Text>
int32_t WhiteText(int32_t) {
    if (menu_texts) PaintWhite(menu_texts[Text]);
    return 0;
}
template <int Choice>
int32_t Choose() {
    s.menu_choice = Choice;
    return 0;
}

// ---- Quit question ---------------------------------------------------------------------------------

MOTEL_TEXT exit_texts[] = {{40, 150, 0, "", 255, 255, 255},
                           {320, 200, 1, "", 255, 255, 255},
                           {320, 230, 1, "", 255, 255, 255},
                           {-1, -1, 0, nullptr, 255, 255, 255}};
FMENU exit_menu[] = {FMENU{FlashText<1>, WhiteText<1>, Choose<0>, 0, 0, 1, 1},
                     FMENU{FlashText<2>, WhiteText<2>, Choose<1>, 1, 1, 0, 0}, RowEnd()};

// ---- Gameplay options ------------------------------------------------------------------------------

MOTEL_TEXT gameplay_texts[] = {{320, 100, 1, "", 255, 255, 255}, {100, 160, 0, "", 255, 255, 255},
                               {540, 160, 2, "", 255, 255, 255}, {100, 200, 0, "", 255, 255, 255},
                               {540, 200, 2, "", 255, 255, 255}, {100, 240, 0, "", 255, 255, 255},
                               {540, 240, 2, "", 255, 255, 255}, {100, 280, 0, "", 255, 255, 255},
                               {540, 280, 2, "", 255, 255, 255}, {-1, -1, 0, nullptr, 255, 255, 255}};
// The rows flash texts 3, 5 and 7, the labels of the values in 4, 6 and 8. Texts 1 and 2, the
// difficulty, have no row, so it is shown but cannot be changed here.
FMENU gameplay_menu[] = {FMENU{FlashText<3>, WhiteText<3>, Choose<0>, 0, 0, 2, 1},
                         FMENU{FlashText<5>, WhiteText<5>, Choose<1>, 1, 1, 0, 2},
                         FMENU{FlashText<7>, WhiteText<7>, Choose<2>, 2, 2, 1, 0}, RowEnd()};

// Has to run again after a setting changes, because the list holds pointers to the strings chosen
// at the time of the call.
void FillGameplayTexts() {
    constexpr int kDifficultyTexts[3] = {9, 10, 11};
    gameplay_texts[0].text = GetStringByID(83);
    gameplay_texts[1].text = GetStringByID(84);
    gameplay_texts[2].text = GetStringByID(kDifficultyTexts[gDifficulty >= 0 && gDifficulty <= 2 ? gDifficulty : 0]);
    gameplay_texts[3].text = GetStringByID(85);
    gameplay_texts[4].text = GetStringByID(gAutobrake ? 1 : 2);
    gameplay_texts[5].text = GetStringByID(86);
    gameplay_texts[6].text = FrameLimiterText();
    gameplay_texts[7].text = GetStringByID(87);
    gameplay_texts[8].text = GetStringByID(gAllowFMV ? 1 : 2);
}

// ---- Save game -------------------------------------------------------------------------------------

char slot_names[kSaveSlots][kSlotNameBytes] = {};
char typed_name[kSlotNameBytes] = {};   // the name being typed (at most 105 characters)
// One byte longer than the name, for the cursor: 105 characters, the dot and the NUL make 107.
char typed_line[kSlotNameBytes + 1] = {};
int typing_slot = -1;                   // the slot whose name is being typed, -1 none
// The number and the name of one save slot. After the heading at index 0, slot i has texts 1 + 2 *
// i and 2 + 2 * i, so slot 7 has 15 and 16.
#define SLOT_TEXTS(y) {200, y, 2, "", 255, 255, 255}, {220, y, 0, "", 255, 255, 255}
MOTEL_TEXT save_texts[] = {{320, 80, 1, "", 255, 255, 255},
                           SLOT_TEXTS(130), SLOT_TEXTS(160), SLOT_TEXTS(190), SLOT_TEXTS(220),
                           SLOT_TEXTS(250), SLOT_TEXTS(280), SLOT_TEXTS(310), SLOT_TEXTS(340),
                           {-1, -1, 0, nullptr, 255, 255, 255}};
#undef SLOT_TEXTS
// Starts from an empty name, not from the old caption. DoMotelSavegame sees typing_slot on its
// next pass and sends the keys to TypeName from then on.
template <int Slot>
int32_t TypeSlotName() {
    typing_slot = Slot;
    typed_name[0] = '\0';
    return 0;
}
// Adding kSaveSlots before taking the remainder keeps slot 0 from going negative: (0 + 8 - 1) % 8
// is 7. At the other end slot 7 leads to 8 % 8, slot 0.
template <int Slot>
constexpr FMENU SaveRow() {
    return FMENU{FlashText<2 + 2 * Slot>, WhiteText<2 + 2 * Slot>, TypeSlotName<Slot>, uint8_t(Slot), uint8_t(Slot),
                 uint8_t((Slot + kSaveSlots - 1) % kSaveSlots), uint8_t((Slot + 1) % kSaveSlots)};
}
FMENU save_menu[] = {SaveRow<0>(), SaveRow<1>(), SaveRow<2>(), SaveRow<3>(), SaveRow<4>(), SaveRow<5>(),
                     SaveRow<6>(), SaveRow<7>(), RowEnd()};
const char* const kSlotNumbers[kSaveSlots] = {"1.", "2.", "3.", "4.", "5.", "6.", "7.", "8."};

// Called on entry and again after a save, which changes the slot's caption. It also points the
// name texts back at slot_names.
void FillSaveTexts() {
    save_texts[0].text = GetStringByID(147);
    for (int i = 0; i < kSaveSlots; ++i) {
        // The slot's caption is built in a buffer of the size the save slots promise, then cut.
        char caption[kSlotCaptionBytes] = {};
        const bool valid = CheckSaveGame(i, caption) != 0;
        caption[kSlotCaptionBytes - 1] = '\0';
        std::snprintf(slot_names[i], kSlotNameBytes, "%s", valid ? caption : GetStringByID(13));
        save_texts[1 + 2 * i].text = kSlotNumbers[i];
        save_texts[2 + 2 * i].text = slot_names[i];
    }
}

// One pass of typing a slot's name; false when the typing ended.
bool TypeName(int pass) {
    // GetASCIIInput gives -3 for Escape, -2 for Return and -1 for Backspace. Escape drops the
    // typed name without touching the slot, while Return stores it even when it is empty.
    const int c = GetASCIIInput();
    const size_t length = std::strlen(typed_name);
    if (c == -3) return false;
    if (c == -2) {
        UpdateSavedGame(typing_slot, typed_name);
        FillSaveTexts();
        return false;
    }
    if (c == -1 && length > 0) typed_name[length - 1] = '\0';
    // Printable ASCII only. The limit leaves room for the NUL: the 105th character goes to index
    // 104 and the NUL to 105, the last byte.
    if (c >= 32 && c < 127 && length < kSlotNameBytes - 1) {
        typed_name[length] = char(c);
        typed_name[length + 1] = '\0';
    }
    // The dot shows in passes 0 to 9, is gone in 10 to 19, and so on.
    const bool cursor = (pass / kCursorPasses) % 2 == 0;
    std::snprintf(typed_line, sizeof typed_line, "%s%s", typed_name, cursor ? "." : "");
    save_texts[2 + 2 * typing_slot].text = typed_line;
    return true;
}

// The room menus' loop: menu input, red flashing row, one frame; `after_choice` acts on a choice
// and returns 1 to leave the room, 0 to leave the menu, -1 to go on.
int RunRoomMenu(const char* name, FMENU* menu, MOTEL_TEXT* texts, int (*after_choice)(int choice)) {
    menu_texts = texts;
    s.flash_text = -1;
    int row = ResetMotelMenu(menu, 0, texts);
    for (int pass = 0;; ++pass) {
        if (FrontendLoopEnds(name, pass, menu)) return 0;
        HandleWinMessages();
        ReadInput();
        // Cleared before the key check, so one press of Return acts once.
        s.menu_choice = -1;
        row = MotelMenuKeyControl(menu, row);
        if (row < 0) return 0;
        if (s.menu_choice >= 0) {
            const int r = after_choice(s.menu_choice);
            if (r >= 0) return r;
        }
        PaintRed(texts);
        s.calls.draw(texts, nullptr);
    }
}
}  // namespace

MotelSceneCalls DefaultMotelSceneCalls() {
    return MotelSceneCalls{InitFlat,     QuitFlat,           DrawMotel,   FadeOutMotel,    PlaceCameraAt,
                           MoveCameraTo, CameraMoving,       DoMotelAnswerphone, FadeInMotel, DoMotelCarSelect};
}
void SetMotelSceneCalls(const MotelSceneCalls& calls) {
    // An empty slot keeps the scene's own call, and says so.
    const MotelSceneCalls own = DefaultMotelSceneCalls();
    MotelSceneCalls use = calls;
// An entry of the table needs its own KEEP_OWN line, because the calls through s.calls do not test
// for null. #slot puts the entry's name into the log.
#define KEEP_OWN(slot)                                                       \
    if (!use.slot) {                                                         \
        LogTextF("Motel scene: no %s call handed in; the scene's own is kept", #slot); \
        use.slot = own.slot;                                                 \
    }
    KEEP_OWN(enter)
    KEEP_OWN(leave)
    KEEP_OWN(draw)
    KEEP_OWN(fade_out)
    KEEP_OWN(place_camera)
    KEEP_OWN(move_camera)
    KEEP_OWN(camera_moving)
    KEEP_OWN(answerphone)
    KEEP_OWN(fade_in)
    KEEP_OWN(car_select)
#undef KEEP_OWN
    s.calls = use;
}
const MotelSceneCalls& MotelScene() { return s.calls; }

void PlayMotelClickSound() { SimplePlaySound(kClickSample, kClickChannel, kClickRate); }

// Whitens the list, runs the rows' unselect handlers, then selects the start row; in the other
// order the unselect pass could undo the selection. The row loop stops at the entry whose three
// handlers are null.
int ResetMotelMenu(FMENU* menu, int start, MOTEL_TEXT* texts) {
    for (MOTEL_TEXT* t = texts; t && t->x != -1; ++t) PaintWhite(*t);
    for (FMENU* row = menu; row->select || row->unselect || row->choose; ++row)
        if (row->unselect) row->unselect(2);
    if (menu[start].select) menu[start].select(2);
    return start;
}

// Returns the row for the next pass, or -1 on Escape. Return acts on the row that was current on
// entry, and up or down overrides a left or right pressed in the same pass.
int MotelMenuKeyControl(FMENU* menu, int current) {
    FMENU& row = menu[current];
    if (CheckKey(kEscapeKey)) {
        PlayMotelClickSound();
        if (row.unselect) row.unselect(2);
        return -1;
    }
    int next = current;
    // On a slider, left and right keep the current row and call the select handler of the row they
    // lead to as the step. Left wins when both are held.
    if (on_slider) {
        const bool left = KeyMap[kLeftKey] != 0, right = KeyMap[kRightKey] != 0;
        if (left || right) {
            // A held key steps at once, at count 40, and then at 43, 46 and so on.
            if (s.repeat == 0 || (s.repeat >= kRepeatDelay && (s.repeat - kRepeatDelay) % kRepeatEvery == 0)) {
                FMENU& step = menu[left ? row.left : row.right];
                if (step.select) step.select(2);
            }
            ++s.repeat;
        } else {
            s.repeat = 0;
        }
    } else if (CheckKey(kLeftKey)) {
        next = row.left;
    } else if (CheckKey(kRightKey)) {
        next = row.right;
    }
    if (CheckKey(kUpKey))
        next = row.up;
    else if (CheckKey(kDownKey))
        next = row.down;
    if (CheckKey(kReturnKey)) {
        PlayMotelClickSound();
        if (row.choose) row.choose();
    }
    if (next != current) {
        PlayMotelClickSound();
        if (row.unselect) row.unselect(2);
        if (menu[next].select) menu[next].select(2);
    }
    return next;
}

int DoMotelExit() {
    exit_texts[0].text = GetStringByID(142);
    exit_texts[1].text = GetStringByID(3);
    exit_texts[2].text = GetStringByID(4);
    // Row 0 goes back to the room. Row 1 fades out with the question still on screen and returns
    // 1, which ends DoFlat's loop.
    return RunRoomMenu("DoMotelExit", exit_menu, exit_texts, [](int choice) {
        if (choice == 0) return 0;
        flat_retcode = -1;
        s.calls.fade_out(exit_texts, nullptr);
        return 1;
    });
}

int DoMotelGameplay() {
    FillGameplayTexts();
    // Returning -1 keeps the menu open after a change, so Escape or an ended loop is the way out.
    // The changes act on the settings at once.
    return RunRoomMenu("DoMotelGameplay", gameplay_menu, gameplay_texts, [](int choice) {
        if (choice == 0) gAutobrake = !gAutobrake;
        if (choice == 1) CycleFrameLimiter();
        if (choice == 2) gAllowFMV = !gAllowFMV;
        FillGameplayTexts();
        return -1;
    });
}

// Has its own loop instead of RunRoomMenu because typing must take the keys away from the menu: in
// a pass either TypeName or MotelMenuKeyControl reads them, not both.
int DoMotelSavegame() {
    FillSaveTexts();
    menu_texts = save_texts;
    s.flash_text = -1;
    typing_slot = -1;
    int row = ResetMotelMenu(save_menu, 0, save_texts);
    int typing_passes = 0;
    for (int pass = 0;; ++pass) {
        if (FrontendLoopEnds("DoMotelSavegame", pass, save_menu)) break;
        HandleWinMessages();
        ReadInput();
        if (typing_slot >= 0) {
            if (!TypeName(typing_passes++)) {
                // TypeName leaves the text pointing at typed_line; it must go back to the stored
                // caption while typing_slot still holds the index.
                save_texts[2 + 2 * typing_slot].text = slot_names[typing_slot];
                typing_slot = -1;
            }
        } else {
            row = MotelMenuKeyControl(save_menu, row);
            if (row < 0) break;
            typing_passes = 0;
        }
        PaintRed(save_texts);
        s.calls.draw(save_texts, nullptr);
    }
    typing_slot = -1;
    return 0;
}

int DoMotelDetails() {
    s.slider_knob = GetTextureDetails("SLIDER");
    s.slider_bar = GetTextureDetails("SLIDERBA");
    return SelectDetail();
}

// Builds a quad clockwise from the top left corner, scaled from menu coordinates by the motel
// scales. Colours are multiplied by the fade level, so 255 at a level of 0.5 becomes 127.5. A null
// icon draws nothing.
void MyDrawIcon2(int x, int y, const TEXTURE_DETAILS* icon, int r, int g, int b) {
    if (!icon) return;
    const float w = (float(icon->width) + 1.0f) * motel_xscale, h = (float(icon->height) + 1.0f) * motel_yscale;
    const float x0 = float(x) * motel_xscale, y0 = float(y) * motel_yscale;
    GrVertex quad[4] = {};
    const float xs[4] = {x0, x0 + w, x0 + w, x0}, ys[4] = {y0, y0, y0 + h, y0 + h};
    for (int i = 0; i < 4; ++i) {
        quad[i].x = xs[i];
        quad[i].y = ys[i];
        quad[i].r = float(r) * gMotelFadeIntensity;
        quad[i].g = float(g) * gMotelFadeIntensity;
        quad[i].b = float(b) * gMotelFadeIntensity;
        quad[i].a = 255.0f;
        quad[i].ooz = quad[i].oow = 1.0f;
    }
    UseTextureCombine();
    if (grDrawPolygonVertexList) grDrawPolygonVertexList(4, quad);
}

void DrawMotelDetailIcons(const float fractions[5], int flashing) {
    for (int k = 0; k < 5; ++k) {
        // Five sliders, 24 apart, from y 310 to 406. The knob travels 116 units, so a fraction of
        // 0.5 puts it at 469 + 58 = 527. Without green and blue the flashing slider turns red.
        const int y = 310 + 24 * k;
        const int g = k == flashing ? 0 : 255;
        MyDrawIcon2(467, y, s.slider_bar, 255, g, g);
        MyDrawIcon2(469 + int(fractions[k] * 116.0f), y, s.slider_knob, 255, g, g);
    }
}

// Sets the target alone; later FadeMotel calls make the change.
void SetMotelIntensity(float intensity) {
    gMotelFadeToIntensity = intensity;
    gMotelFading = 1;
}

void FadeMotel() {
    if (!gMotelFading) return;
    if (gMotelFadeIntensity < gMotelFadeToIntensity) {
        gMotelFadeIntensity += kFadeStep;
        // Clamping to the target makes the equality test below hold exactly, which repeated steps
        // of 1/60 could miss.
        if (gMotelFadeIntensity >= gMotelFadeToIntensity) gMotelFadeIntensity = gMotelFadeToIntensity;
    } else {
        gMotelFadeIntensity -= kFadeStep;
        if (gMotelFadeIntensity <= gMotelFadeToIntensity) gMotelFadeIntensity = gMotelFadeToIntensity;
    }
    if (gMotelFadeIntensity == gMotelFadeToIntensity) gMotelFading = 0;
    ambient_light_level = gMotelFadeIntensity;
    light_source.x = light_source.y = light_source.z = gMotelFadeIntensity;
}

// Writes at most max - 1 texts plus the end entry and returns the count without that entry: with
// max 8 a longer list is cut at 7. Null strings become empty ones.
int MotelTextsFromScreen(const FTEXT* texts, MOTEL_TEXT* out, int max) {
    int n = 0;
    for (const FTEXT* t = texts; t && t->x != kTextEndMark && n < max - 1; ++t, ++n)
        out[n] = MOTEL_TEXT{t->x, t->y, uint8_t(t->placement & 3), t->text ? t->text : "", t->r, t->g, t->b};
    if (max > 0) out[n] = MOTEL_TEXT{-1, -1, 0, nullptr, 255, 255, 255};
    return n;
}

int32_t DoFlat(ROOM_CHUNK* room) {
    LoadSavedOptions();
    room_data = room;
    // The room runs at scale 1 and the old value goes back after the loop, so exits from the loop
    // must break, not return.
    const float saved_scale = screen_scale;
    screen_scale = 1.0f;
    ResetViewport(0, 0, 0);
    s.calls.enter();
    s.left_arrow = GetTextureDetails("LEFTARRO");
    s.right_arrow = GetTextureDetails("RIGHTARR");
    gCameraOption = 4;
    // Placing the camera at a view and moving it to the same one sets it there at once; the Glide
    // that follows then starts from the answerphone close-up.
    s.calls.place_camera(kAnswerphoneCloseUp);
    s.calls.move_camera(kAnswerphoneCloseUp);
    Glide(gCameraOption);
    gMotelFadeIntensity = 0.0f;
    SetMotelIntensity(1.0f);
    flat_retcode = -1;
    s.queuefunc = nullptr;
    s.caption_fade_in = false;
    room_texts[0].text = GetStringByID(kViewCaptions[gCameraOption]);

    for (int pass = 0;; ++pass) {
        if (FrontendLoopEnds("DoFlat", pass)) break;
        HandleWinMessages();
        ReadInput();
        const bool left = CheckKey(kLeftKey) != 0;
        if (left || CheckKey(kRightKey)) {
            s.queuefunc = nullptr;
            PlayMotelClickSound();
            SetFade(0, 0, 0, kCaptionFadeTicks);
            // Adding kViews before the subtraction keeps the index from going negative: left from
            // view 0 gives 4.
            gCameraOption = left ? (gCameraOption + kViews - 1) % kViews : (gCameraOption + 1) % kViews;
            Glide(gCameraOption);
            room_texts[0].text = GetStringByID(kViewCaptions[gCameraOption]);
            s.caption_fade_in = true;
        } else if (CheckKey(kReturnKey) && !s.queuefunc) {
            PlayMotelClickSound();
            s.queuecam = gCameraOption;
            switch (gCameraOption) {
            case kSaveView:
                Glide(kSaveCloseUp);
                s.queuefunc = DoMotelSavegame;
                break;
            case kQuitView:
                Glide(kQuitCloseUp);
                s.queuefunc = DoMotelExit;
                break;
            case kDriveView:
                Glide(kDriveCloseUp);
                s.queuefunc = TakeADrive;
                SetMotelIntensity(0.0f);
                break;
            case kAnswerphoneView:
                Glide(kAnswerphoneCloseUp);
                s.queuefunc = s.calls.answerphone;
                break;
            default:
                break;   // the options spot opens nothing
            }
        } else if (CheckKey(kEscapeKey) && !s.calls.camera_moving() && !s.queuefunc) {
            PlayMotelClickSound();
            if (DoMotelExit() == 1) break;
        }
        if (s.caption_fade_in && !s.calls.camera_moving()) {
            SetFade(255, 255, 255, kCaptionFadeTicks);
            s.caption_fade_in = false;
        }
        if (s.queuefunc && !s.calls.camera_moving()) {
            int (*screen)() = s.queuefunc;
            // Cleared before the call; otherwise the screen would open again once the camera
            // stopped after the glide back.
            s.queuefunc = nullptr;
            if (screen() == 1) break;
            Glide(s.queuecam);
        }
        s.calls.draw(room_texts, RoomIcons);
    }
    s.calls.leave();
    screen_scale = saved_scale;
    return flat_retcode;
}

void ResetMotelRoom() {
    // Also drops a table set through SetMotelSceneCalls and the cached texture pointers, which
    // DoFlat and DoMotelDetails look up again.
    s = RoomState{DefaultMotelSceneCalls()};
    flat_retcode = -1;
    gCameraOption = 4;
    typing_slot = -1;
    menu_texts = nullptr;
}
