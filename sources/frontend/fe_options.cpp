/*
 * Runs the detail and gameplay settings screens on top of global settings variables. Choosing a
 * row or stepping a slider changes a global, then SetOptionsDetail or SetOptionsGamePlay rebuilds
 * the value texts from the globals, so the tables hold nothing that must be saved. On the detail
 * screen one row number indexes the description table, the menu table and, through LabelText and
 * ValueText, the texts. The detail screen runs either in the motel room's loop or in the common
 * front-end loop; the gameplay screen uses the common one.
 */
#include "frontend/fe_options.h"

#include <cstdio>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/detail_options.h"
#include "Engine/3dfx/object.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/keys.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/traffic.h"
#include "Game/world/pedestrians.h"
#include "frontend/fe_menu.h"
#include "frontend/motel_room.h"
#include "saves/options.h"

// Slider positions as fractions of their ranges, derived by SetOptionsDetail and passed on by
// DetailIcons; changing one here does not change the setting behind it.
float mfarval = 0.0f, farval = 0.0f, pedval = 0.0f, trafval = 0.0f, brightness = 0.0f;

namespace {
constexpr int kTextOn = 1, kTextOff = 2, kTextAuto = 181;
// One past the selectable levels 0 to 3, and also the index of the custom caption in kLevelTexts.
constexpr int32_t kCustomDetail = 4;
constexpr float kMirrorNear = 15000.0f, kMirrorFar = 42000.0f, kViewNear = 15000.0f, kViewFar = 45000.0f;
constexpr float kClipStep = 3000.0f;
constexpr int32_t kPedestrianLimit = 32, kTrafficLow = 16, kTrafficHigh = 64, kTrafficStep = 16, kNightSteps = 3;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// ---- Detail screen --------------------------------------------------------------------------------

enum DetailKind { kLevel, kTriple, kOnOff, kSlider };
// The kind decides which pointers may be followed: a slider has neither, a level or on/off row has
// just the first, and a three-state row has both.
struct DetailRow {
    int label;           // string id
    DetailKind kind;
    int32_t* first;      // the flag (on/off), or the first flag of a three-state row
    int32_t* second;     // the second flag of a three-state row
    int texts[3];        // value texts of a three-state row: first state, second, third
};
constexpr int kSettingRows = 14, kSliders = 5, kSliderText = 28;
// The order is fixed by the other tables: an entry's index is the Row argument of the row
// functions and its place in detail_menufunc. The settings must come before the sliders, because a
// row number of 14 or more is taken as a slider.
constexpr DetailRow kDetailRows[kSettingRows + kSliders] = {
    {196, kLevel, &gDetailLevel, nullptr, {}},
    {42, kTriple, &gDrawShadows, &gDoDetailedShadows, {2, 5, 7}},
    {43, kOnOff, &gDoSmoke, nullptr, {}},
    {44, kOnOff, &gDoDebris, nullptr, {}},
    {48, kOnOff, &gDoLensFlare, nullptr, {}},
    {197, kOnOff, &gDoLightFlare, nullptr, {}},
    {45, kOnOff, &gDoRearViewMirror, nullptr, {}},
    {47, kOnOff, &gDoShinyCars, nullptr, {}},
    {56, kOnOff, &gDoMultiColouredCars, nullptr, {}},
    {46, kTriple, &gDoTyreTracks, &gDoTexturedTyreTracks, {2, 6, 7}},
    {51, kTriple, &gRealTimeLights, &gUltraLamps, {8, 7, 200}},
    {50, kOnOff, &gDrawMap, nullptr, {}},
    {54, kOnOff, &gFogAllowed, nullptr, {}},
    {49, kOnOff, &DrawSubmergedObjects, nullptr, {}},
    {55, kSlider, nullptr, nullptr, {}},   // mirror viewing distance
    {53, kSlider, nullptr, nullptr, {}},   // viewing distance
    {52, kSlider, nullptr, nullptr, {}},   // pedestrian density
    {215, kSlider, nullptr, nullptr, {}},  // traffic density
    {199, kSlider, nullptr, nullptr, {}},  // night brightness
};
constexpr int kLevelTexts[5] = {5, 10, 194, 200, 195};   // low, medium, high, ultra, custom
constexpr int16_t kSliderLines[kSliders] = {311, 335, 359, 383, 407};

int32_t detail_selection = 0;

// Puts a label at an even index and its value at the next odd one, which LabelText and ValueText
// rely on. The value is right-aligned 260 units further on, so x 20 gives 280.
#define DETAIL_PAIR(x, y) TextItem(x, y, kStyleResting, kPlaceLeft), TextItem(x + 260, y, kStyleResting, kPlaceRight)
FTEXT detail_textitems[] = {
    DETAIL_PAIR(20, 70),  DETAIL_PAIR(20, 100),  DETAIL_PAIR(20, 130),  DETAIL_PAIR(20, 160),  DETAIL_PAIR(20, 190),
    DETAIL_PAIR(20, 220), DETAIL_PAIR(20, 250),  DETAIL_PAIR(340, 70),  DETAIL_PAIR(340, 100), DETAIL_PAIR(340, 130),
    DETAIL_PAIR(340, 160), DETAIL_PAIR(340, 190), DETAIL_PAIR(340, 220), DETAIL_PAIR(340, 250),
    TextItem(60, 311, kStyleResting, kPlaceLeft), TextItem(60, 335, kStyleResting, kPlaceLeft),
    TextItem(60, 359, kStyleResting, kPlaceLeft), TextItem(60, 383, kStyleResting, kPlaceLeft),
    TextItem(60, 407, kStyleResting, kPlaceLeft), TextEnd()};
#undef DETAIL_PAIR
// Two pictures per slider, track then box, so the box of slider k is entry 2k + 1;
// SetOptionsDetail moves its x.
FPOLY detail_polyitems[] = {
    Picture(467, 311, "SLIDER"), Picture(469, 311, "SLIDEBOX"), Picture(467, 335, "SLIDER"), Picture(469, 335, "SLIDEBOX"),
    Picture(467, 359, "SLIDER"), Picture(469, 359, "SLIDEBOX"), Picture(467, 383, "SLIDER"), Picture(469, 383, "SLIDEBOX"),
    Picture(467, 407, "SLIDER"), Picture(469, 407, "SLIDEBOX"), PictureEnd()};

// Row 3 has its label at text 6, and row 16, the third slider, at 28 + 2 = 30.
int LabelText(int row) { return row < kSettingRows ? 2 * row : kSliderText + (row - kSettingRows); }
// Row 3 has its value at text 7. Sliders give -1, which SetTextStyle and PaintFlashPair skip.
int ValueText(int row) { return row < kSettingRows ? 2 * row + 1 : -1; }

const char* OnOff(int32_t flag) { return GetStringByID(flag ? kTextOn : kTextOff); }

// Keeps the fractions of the pedestrian and distance sliders within 0 to 1; 40 pedestrians become
// 32, for example.
void ClampDetailValues() {
    if (max_pedestrians < 0) max_pedestrians = 0;
    if (max_pedestrians > kPedestrianLimit) max_pedestrians = kPedestrianLimit;
    frustrum_far_clip = Clamp(frustrum_far_clip, kViewNear, kViewFar);
    mirror_far_clip = Clamp(mirror_far_clip, kMirrorNear, kMirrorFar);
}

// The result indexes the row's texts. A clear first flag means state 0 whatever the second holds.
int TripleState(const DetailRow& row) {
    if (!*row.first) return 0;
    return *row.second ? 2 : 1;
}

// Mode 2 only records which texts flash and leaves their styles alone; the other modes change the
// styles and leave the recorded pair.
template <int Row>
int32_t DetailSelect(int32_t mode) {
    const bool slider = Row >= kSettingRows;
    if (mode == 2) {
        flashsel1 = LabelText(Row);
        flashsel2 = ValueText(Row);
    } else {
        SetTextStyle(detail_textitems, LabelText(Row), kStyleSettingHighlighted);
        SetTextStyle(detail_textitems, ValueText(Row), kStyleSettingHighlighted);
    }
    if (slider) on_slider = 1;
    return 0;
}
// Mode 2 whitens the pair still recorded in flashsel1 and flashsel2, not necessarily this row's
// own texts, so it has to run before another row records its pair.
template <int Row>
int32_t DetailUnselect(int32_t mode) {
    if (mode == 2) {
        PaintFlashPair(detail_textitems, 255, 255, 255);
    } else if (mode == 0) {
        SetTextStyle(detail_textitems, LabelText(Row), kStyleResting);
        SetTextStyle(detail_textitems, ValueText(Row), kStyleResting);
    }
    if (Row >= kSettingRows) on_slider = 0;
    return 0;
}

// The common end of a manual change. The level is set before the texts are rebuilt, so row 0 shows
// the custom caption at once.
int32_t Custom() {
    gDetailLevel = kCustomDetail;
    SetOptionsDetail();
    return kChooseStay;
}

template <int Row>
int32_t DetailChoose() {
    const DetailRow& row = kDetailRows[Row];
    switch (row.kind) {
    case kLevel:
        // Steps 0, 1, 2, 3 and back to 0; from custom, 4 + 1 exceeds 3 and also gives 0.
        gDetailLevel = gDetailLevel + 1 > 3 ? 0 : gDetailLevel + 1;
        SetDetailLevel(gDetailLevel, 0);
        // Clamping comes after the level is applied and before the slider positions are computed
        // from the values.
        ClampDetailValues();
        SetOptionsDetail();
        // Returns here because the shared ending below would replace the level just chosen with
        // custom.
        return kChooseStay;
    case kTriple:
        switch (TripleState(row)) {
        // The second flag may still be set while the first is clear; clearing it makes the next
        // state 1 rather than 2. The shadows row thus cycles through strings 2, 5 and 7.
        case 0: *row.first = 1; *row.second = 0; break;
        case 1: *row.second = 1; break;
        default: *row.first = 0; *row.second = 0; break;
        }
        break;
    case kOnOff:
        *row.first = !*row.first;
        break;
    // The slider's value moves through the left and right pseudo-rows, so choosing the row changes
    // no value, but it still makes the level custom below.
    case kSlider:
        break;
    }
    return Custom();
}

// Slider steps (pseudo-rows): a step that changes its value makes the detail level custom. The
// distances stay inside their ranges also when they held a value between the steps.
int32_t MirrorNearer(int32_t) {
    // At the bound the step returns early and the detail level is kept. The range holds nine steps
    // of 3000; from 16000 a step would reach 13000 and is clamped to 15000.
    if (mirror_far_clip <= kMirrorNear) return 0;
    mirror_far_clip = Clamp(mirror_far_clip - kClipStep, kMirrorNear, kMirrorFar);
    return Custom();
}
int32_t MirrorFarther(int32_t) {
    if (mirror_far_clip >= kMirrorFar) return 0;
    mirror_far_clip = Clamp(mirror_far_clip + kClipStep, kMirrorNear, kMirrorFar);
    return Custom();
}
int32_t ViewNearer(int32_t) {
    if (frustrum_far_clip <= kViewNear) return 0;
    frustrum_far_clip = Clamp(frustrum_far_clip - kClipStep, kViewNear, kViewFar);
    return Custom();
}
int32_t ViewFarther(int32_t) {
    if (frustrum_far_clip >= kViewFar) return 0;
    frustrum_far_clip = Clamp(frustrum_far_clip + kClipStep, kViewNear, kViewFar);
    return Custom();
}
int32_t FewerPedestrians(int32_t) {
    // Steps of one cannot jump over a bound, so this test does the work of a clamp.
    if (max_pedestrians < 1) return 0;
    --max_pedestrians;
    return Custom();
}
int32_t MorePedestrians(int32_t) {
    if (max_pedestrians > kPedestrianLimit - 1) return 0;
    ++max_pedestrians;
    return Custom();
}
// The traffic steps make the level custom even at a bound.
int32_t LessTraffic(int32_t) {
    // The densities run 16, 32, 48, 64; from 16 the subtraction gives 0, which is raised to 16
    // again.
    gTrafficDensity -= kTrafficStep;
    if (gTrafficDensity < kTrafficLow) gTrafficDensity = kTrafficLow;
    return Custom();
}
int32_t MoreTraffic(int32_t) {
    gTrafficDensity += kTrafficStep;
    if (gTrafficDensity > kTrafficHigh) gTrafficDensity = kTrafficHigh;
    return Custom();
}
int32_t Darker(int32_t) {
    if (gNightBrightness < 1) return 0;
    --gNightBrightness;
    return Custom();
}
int32_t Brighter(int32_t) {
    if (gNightBrightness > kNightSteps - 1) return 0;
    ++gNightBrightness;
    return Custom();
}

template <int Row>
constexpr FMENU DetailRowEntry() {
    // Up and down: the left column, then the sliders, round again; the right column joins the
    // sliders below its last row. Left and right: the other column, or a slider's steps.
    constexpr int order[12] = {0, 1, 2, 3, 4, 5, 6, 14, 15, 16, 17, 18};
    int up = 0, down = 0, left = Row, right = Row;
    // The right column pairs row 9 with row 2, and row 2 leads back to 9. Down from 13 enters the
    // sliders at 14, but up from 14 goes to row 6, since the ring below holds the left column.
    if (Row >= 7 && Row < kSettingRows) {
        up = Row == 7 ? 18 : Row - 1;
        down = Row == 13 ? 14 : Row + 1;
        left = right = Row - 7;
    } else {
        int at = 0;
        while (order[at] != Row) ++at;
        // Adding 11 modulo 12 steps back without a negative index: row 0 at position 0 goes up to
        // position 11, row 18.
        up = order[(at + 11) % 12];
        down = order[(at + 1) % 12];
        if (Row < 7) {
            left = right = Row + 7;
        } else {
            // The pseudo-rows start at 19, two per slider: row 16 gets left 19 + 2 * 2 = 23,
            // FewerPedestrians, and right 24, MorePedestrians.
            left = 19 + 2 * (Row - kSettingRows);
            right = left + 1;
        }
    }
    return FMENU{DetailSelect<Row>, DetailUnselect<Row>, DetailChoose<Row>, uint8_t(left), uint8_t(right),
                 uint8_t(up), uint8_t(down)};
}
constexpr FMENU Step(int32_t (*step)(int32_t)) { return FMENU{step, nullptr, nullptr, 0, 0, 0, 0}; }
// The steps must follow row 18 in slider order, the lowering one first, because DetailRowEntry
// computes their indices instead of looking them up.
FMENU detail_menufunc[] = {
    DetailRowEntry<0>(),  DetailRowEntry<1>(),  DetailRowEntry<2>(),  DetailRowEntry<3>(),  DetailRowEntry<4>(),
    DetailRowEntry<5>(),  DetailRowEntry<6>(),  DetailRowEntry<7>(),  DetailRowEntry<8>(),  DetailRowEntry<9>(),
    DetailRowEntry<10>(), DetailRowEntry<11>(), DetailRowEntry<12>(), DetailRowEntry<13>(), DetailRowEntry<14>(),
    DetailRowEntry<15>(), DetailRowEntry<16>(), DetailRowEntry<17>(), DetailRowEntry<18>(),
    Step(MirrorNearer),   Step(MirrorFarther),  Step(ViewNearer),     Step(ViewFarther),    Step(FewerPedestrians),
    Step(MorePedestrians), Step(LessTraffic),   Step(MoreTraffic),    Step(Darker),         Step(Brighter),
    RowEnd(),
};

// The motel renderer's icon hook of the detail screen: the sliders and the flashing one.
void DetailIcons() {
    const float fractions[kSliders] = {mfarval, farval, pedval, trafval, brightness};
    // Turns a label index into a slider number: text 30 gives 2, the pedestrian slider. A pair
    // outside texts 28 to 32 gives -1, no flashing slider.
    const int flashing = flashsel1 >= kSliderText && flashsel1 < kSliderText + kSliders ? flashsel1 - kSliderText : -1;
    DrawMotelDetailIcons(fractions, flashing);
}

// Takes the place of RunFrontendScreen in the motel room. SelectDetail has not opened a front-end
// screen on this path, so leaving closes none.
int32_t RunMotelDetail() {
    // Must leave room for the detail table, which has 33 texts and an end entry.
    constexpr int kLines = 40;
    MOTEL_TEXT lines[kLines];
    for (int pass = 0;; ++pass) {
        if (FrontendLoopEnds("SelectDetail", pass, detail_menufunc, &detail_selection)) return kChooseStay;
        HandleWinMessages();
        ReadInput();
        const int row = MotelMenuKeyControl(detail_menufunc, detail_selection);
        if (row < 0) return kChooseStay;
        detail_selection = row;
        // Painted after the keys are handled and before the texts are passed on, so a pair that
        // has just moved is red in the same frame.
        PaintFlashPair(detail_textitems, 255, 0, 0);
        MotelTextsFromScreen(detail_textitems, lines, kLines);
        MotelScene().draw(lines, DetailIcons);
    }
}

// ---- Gameplay screen ------------------------------------------------------------------------------

int32_t gameplay_selection = 0;
// The frame limiter's value text points into this buffer, so it must outlive the call that fills
// it.
char frametext[16] = "";
FPOLY gameplay_polyitems[] = {PictureEnd()};
// Text 0 is the title, which shifts the pairs by one: row r has its label at 2r + 1 and its value
// at 2r + 2, so row 2 uses texts 5 and 6.
FTEXT gameplay_textitems[] = {
    TextItem(320, 60, kStylePlain, kPlaceCentred),
    TextItem(100, 150, kStyleResting, kPlaceLeft), TextItem(540, 150, kStyleResting, kPlaceRight),
    TextItem(100, 190, kStyleResting, kPlaceLeft), TextItem(540, 190, kStyleResting, kPlaceRight),
    TextItem(100, 230, kStyleResting, kPlaceLeft), TextItem(540, 230, kStyleResting, kPlaceRight),
    TextItem(100, 270, kStyleResting, kPlaceLeft), TextItem(540, 270, kStyleResting, kPlaceRight),
    TextEnd()};

template <int Row>
int32_t GameplaySelect(int32_t mode) {
    if (mode == 2) {
        flashsel1 = 2 * Row + 1;
        flashsel2 = 2 * Row + 2;
        return 0;
    }
    gameplay_textitems[2 * Row + 1].style = kStyleSettingHighlighted;
    gameplay_textitems[2 * Row + 2].style = kStyleSettingHighlighted;
    return 0;
}
template <int Row>
int32_t GameplayUnselect(int32_t mode) {
    if (mode == 2) {
        PaintFlashPair(gameplay_textitems, 255, 255, 255);
    } else if (mode == 0) {
        gameplay_textitems[2 * Row + 1].style = kStyleResting;
        gameplay_textitems[2 * Row + 2].style = kStyleResting;
    }
    return 0;
}
int32_t ChooseCopDifficulty() {
    // Cycles 0, 1, 2 and back to 0; a value outside that range also goes to 0.
    gDifficulty = gDifficulty >= 0 && gDifficulty < 2 ? gDifficulty + 1 : 0;
    SetOptionsGamePlay();
    return kChooseStay;
}
int32_t ChooseAutoHandbrake() {
    gAutobrake = !gAutobrake;
    SetOptionsGamePlay();
    return kChooseStay;
}
int32_t ChooseFrameSkip() {
    CycleFrameLimiter();
    SetOptionsGamePlay();
    return kChooseStay;
}
int32_t ChooseVideos() {
    gAllowFMV = !gAllowFMV;
    SetOptionsGamePlay();
    return kChooseStay;
}
// The row order must match the labels and values filled in by SetOptionsGamePlay.
std::array<FMENU, 5> gameplay_menufunc = VerticalMenu<4>({{
    {GameplaySelect<0>, GameplayUnselect<0>, ChooseCopDifficulty},
    {GameplaySelect<1>, GameplayUnselect<1>, ChooseAutoHandbrake},
    {GameplaySelect<2>, GameplayUnselect<2>, ChooseFrameSkip},
    {GameplaySelect<3>, GameplayUnselect<3>, ChooseVideos},
}});
}  // namespace

// Rewrites the labels, values and slider boxes from the globals without changing a setting, so it
// has to run after each change that the screen should show.
void SetOptionsDetail() {
    for (int r = 0; r < kSettingRows + kSliders; ++r) {
        const DetailRow& row = kDetailRows[r];
        detail_textitems[LabelText(r)].text = GetStringByID(row.label);
        const int value = ValueText(r);
        switch (row.kind) {
        case kLevel:
            // A level outside 0 to 3 is shown as custom, which also keeps the index inside the
            // five captions.
            detail_textitems[value].text =
                GetStringByID(kLevelTexts[gDetailLevel >= 0 && gDetailLevel <= 3 ? gDetailLevel : kCustomDetail]);
            break;
        case kTriple:
            detail_textitems[value].text = GetStringByID(row.texts[TripleState(row)]);
            break;
        case kOnOff:
            detail_textitems[value].text = OnOff(*row.first);
            break;
        case kSlider:
            break;
        }
    }
    // A mirror distance of 28500 gives 13500 / 27000 = 0.5.
    mfarval = (mirror_far_clip - kMirrorNear) / (kMirrorFar - kMirrorNear);
    farval = (frustrum_far_clip - kViewNear) / (kViewFar - kViewNear);
    pedval = float(max_pedestrians) / float(kPedestrianLimit);
    // The range starts at 16, not 0, so a density of 32 gives 16 / 48, a third of the way.
    trafval = float(gTrafficDensity - kTrafficLow) / float(kTrafficHigh - kTrafficLow);
    brightness = float(gNightBrightness) / float(kNightSteps);
    const float fractions[kSliders] = {mfarval, farval, pedval, trafval, brightness};
    // The box travels 116 units from x 469 to 585, with the fraction of a unit dropped: 0.5 gives
    // 527, and a third gives 469 + 38 = 507.
    for (int k = 0; k < kSliders; ++k) detail_polyitems[2 * k + 1].x = int16_t(469 + int(fractions[k] * 116.0f));
}

int32_t SelectDetail() {
    ClampDetailValues();
    SetOptionsDetail();
    // The first pair is set by hand to the two texts of row 0, because ResetMenu selects with mode
    // 0, which records no pair.
    flashsel2 = 1;
    flashsel1 = 0;
    detail_selection = 0;
    ResetMenu(detail_menufunc, 0);
    if (gDoMotelRoom) return RunMotelDetail();
    OpenFrontendScreen(detail_polyitems, detail_textitems);
    return RunFrontendScreen("SelectDetail", detail_menufunc, &detail_selection);
}

// Walks seven states: off, frame skip 1 to 5 (shown as 50, 25, 16, 12 and 10 fps), automatic, then
// off again.
void CycleFrameLimiter() {
    if (!gDoInterpolation) {
        gDoInterpolation = 1;
        gDoAutoInterpolation = 0;
        max_frame_skip = 1;
    } else if (gDoAutoInterpolation) {
        gDoInterpolation = 0;
        gDoAutoInterpolation = 0;
    } else if (max_frame_skip < 5) {
        // FrameLimiterText shows a skip below 1 as 1, so the step after it is 2.
        max_frame_skip = max_frame_skip < 1 ? 2 : max_frame_skip + 1;
    } else {
        gDoAutoInterpolation = 1;
    }
}

// Off and automatic are tested before the rate, since the frame skip keeps its old number in both.
// A rate is returned in the shared buffer, which the next such call overwrites.
const char* FrameLimiterText() {
    if (!gDoInterpolation) return GetStringByID(kTextOff);
    if (gDoAutoInterpolation) return GetStringByID(kTextAuto);
    // A frame skip below 1 (a damaged record) reads as 1: no division by zero.
    std::snprintf(frametext, sizeof frametext, "%dfps", 50 / (max_frame_skip < 1 ? 1 : max_frame_skip));
    return frametext;
}

void SetOptionsGamePlay() {
    constexpr int kDifficultyTexts[3] = {9, 10, 11};
    gameplay_textitems[0].text = GetStringByID(83);
    const int labels[4] = {84, 85, 86, 87};
    for (int r = 0; r < 4; ++r) gameplay_textitems[2 * r + 1].text = GetStringByID(labels[r]);
    // An out-of-range difficulty is shown as 0 but not corrected here.
    gameplay_textitems[2].text = GetStringByID(kDifficultyTexts[gDifficulty >= 0 && gDifficulty <= 2 ? gDifficulty : 0]);
    gameplay_textitems[4].text = OnOff(gAutobrake);
    gameplay_textitems[6].text = FrameLimiterText();
    gameplay_textitems[8].text = OnOff(gAllowFMV);
}

int32_t SelectGameplay() {
    SetOptionsGamePlay();
    gameplay_selection = 0;
    ResetMenu(gameplay_menufunc.data(), 0);
    OpenFrontendScreen(gameplay_polyitems, gameplay_textitems);
    return RunFrontendScreen("SelectGameplay", gameplay_menufunc.data(), &gameplay_selection);
}

// Restores styles, colours and selections; the captions and slider boxes stay until a screen is
// next filled.
void ResetFrontendOptions() {
    for (FTEXT* t = detail_textitems; t->x != kTextEndMark; ++t) {
        t->style = kStyleResting;
        t->r = t->g = t->b = 255;
    }
    // Starts after the title, whose plain style the row functions do not touch.
    for (FTEXT* t = gameplay_textitems + 1; t->x != kTextEndMark; ++t) {
        t->style = kStyleResting;
        t->r = t->g = t->b = 255;
    }
    detail_selection = gameplay_selection = 0;
}
