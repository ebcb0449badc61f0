/*
 * Runs the screens between a main-menu row and a running game. A Select function fills the label
 * texts, picks the row table, opens the screen and runs its loop; highlighting a row mostly writes
 * the choice into global_score or GameMode, and the row's choose function closes the screen and
 * then opens the next one nested, or starts the game. When a nested screen comes back with
 * kChooseStay, the caller reopens its own lists, and another value is passed up so that the outer
 * screens end too. SelectRace depends on global_score.type being set before it is called, and the
 * race rows on the globals it sets up: menumode, race_textitems and cur_menu.
 */
#include "frontend/fe_race.h"

#include <cstdio>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/keys.h"
#include "Game/vehicles/traffic.h"
#include "frontend/fe_menu.h"
#include "menus/cheats.h"
#include "saves/game_data.h"
#include "saves/high_scores.h"
#include "saves/options.h"

int32_t want_score = 1;

namespace {
// The values go into global_score.type and to LookupMissionMode as they are, and ChooseRace
// compares against the highest one, so their numbers and order matter. 9 is not used here.
enum GameType : int32_t {
    kTypeNone = 0, kTrailBlazer = 1, kCheckpoint = 2, kSurvival = 3, kPursuit = 4, kGetaway = 5,
    kDirtTrack = 6, kCarnage = 7, kTakeARide = 8, kTraining = 10, kTimeTrial = 11,
};
constexpr int kCities = 4;
constexpr int32_t kRideModes = 46;        // Miami to New York: 46 to 49; at night 146 to 149
constexpr int32_t kNightOffset = 100;
constexpr int32_t kLosAngelesRide = 48;   // takes no day-or-night question
constexpr int32_t kCarParkTraining = 200, kDesertTraining = 250;
// kCheatCarFlag and kFreightTrainFlag index gCheatFlags, while kCheatCarSlot indexes
// gCheatsAllowed, a different array: one tells what is on, the other whether the car choice is
// offered.
constexpr int kFreightTrainFlag = 4, kCheatCarFlag = 0, kCheatCarSlot = 5;
// Cars count from 0, so the one left out, 15, is the car whose picture name would be PCAR16.
constexpr int kCheatCars = 18, kMissingCheatCar = 15;

// The number of cities open, stored back as 1 when outside 1 to 4.
int CitiesOpen() {
    // The result less one indexes the four-entry row tables, so 0 or 5 would read outside them.
    // The correction is written to the global, so later readers see 1 as well.
    if (gNumCitiesOpen < 1 || gNumCitiesOpen > kCities) gNumCitiesOpen = 1;
    return gNumCitiesOpen;
}

void StartChosenGame() { StartGameFromFrontend(1, 0); }

// ---- Driving games ------------------------------------------------------------------------------

int32_t drv_selection = 0;
FPOLY drv_polyitems[] = {PictureEnd()};
// Text 0 is the title, so row n is text n + 1. The order of the rows must stay the same here, in
// kDrivingTypes, in drv_menufunc and in the strings from 89 on.
FTEXT drv_textitems[] = {
    TextItem(320, 60, kStylePlain, kPlaceCentred),  TextItem(320, 140, kStylePlain, kPlaceCentred),
    TextItem(320, 175, kStylePlain, kPlaceCentred), TextItem(320, 210, kStylePlain, kPlaceCentred),
    TextItem(320, 245, kStylePlain, kPlaceCentred), TextItem(320, 280, kStylePlain, kPlaceCentred),
    TextItem(320, 315, kStylePlain, kPlaceCentred), TextItem(320, 350, kStylePlain, kPlaceCentred),
    TextEnd()};
// Pursuit, getaway, checkpoint, trail blazer, survival, dirt track, carnage (top to bottom).
constexpr int32_t kDrivingTypes[7] = {kPursuit, kGetaway, kCheckpoint, kTrailBlazer, kSurvival, kDirtTrack, kCarnage};

// The game type is stored as the row is highlighted, not when it is chosen; ChooseDrivingGame
// relies on that. Row 2, for example, highlights text 3 and stores kCheckpoint.
template <int Row>
int32_t DrivingSelect(int32_t mode) {
    SimpleRowSelect<drv_textitems, Row + 1>(mode);
    global_score.type = kDrivingTypes[Row];
    return 0;
}

// Carnage runs with the freight-train cheat on and 32 traffic cars; both are put back afterwards.
int32_t CarnageRace() {
    // The old values are kept in locals because SelectRace returns only after the race is over or
    // the player has backed out; both ways run through the same restore below.
    const int32_t freight_train = gCheatFlags[kFreightTrainFlag];
    const int32_t traffic = gTrafficDensity;
    gCheatFlags[kFreightTrainFlag] = 1;
    gTrafficDensity = 32;
    // The game loads the options record as it starts, so changing the globals alone would not
    // reach the race. For the same reason the record is written again after the restore.
    UpdateSavedOptions();
    const int32_t r = SelectRace();
    gCheatFlags[kFreightTrainFlag] = freight_train;
    gTrafficDensity = traffic;
    UpdateSavedOptions();
    return r;
}

// The list is closed before the next screen opens and reopened only when that screen was backed
// out of. After a game ran, the value 1 goes up and the list stays closed.
int32_t ChooseDrivingGame() {
    CloseFrontendScreen();
    int32_t r;
    if (global_score.type == kDirtTrack)
        r = SelectDirtTrackMode();
    else if (global_score.type == kCarnage)
        r = CarnageRace();
    else
        r = SelectRace();
    if (r == kChooseStay) OpenFrontendScreen(drv_polyitems, drv_textitems);
    return r;
}
// VerticalMenu<7> gives eight entries, one more than there are rows. Each row's number must match
// its unselect text, which is one higher because of the title.
std::array<FMENU, 8> drv_menufunc = VerticalMenu<7>({{
    {DrivingSelect<0>, SimpleRowUnselect<drv_textitems, 1>, ChooseDrivingGame},
    {DrivingSelect<1>, SimpleRowUnselect<drv_textitems, 2>, ChooseDrivingGame},
    {DrivingSelect<2>, SimpleRowUnselect<drv_textitems, 3>, ChooseDrivingGame},
    {DrivingSelect<3>, SimpleRowUnselect<drv_textitems, 4>, ChooseDrivingGame},
    {DrivingSelect<4>, SimpleRowUnselect<drv_textitems, 5>, ChooseDrivingGame},
    {DrivingSelect<5>, SimpleRowUnselect<drv_textitems, 6>, ChooseDrivingGame},
    {DrivingSelect<6>, SimpleRowUnselect<drv_textitems, 7>, ChooseDrivingGame},
}});

// ---- Dirt-track mode ----------------------------------------------------------------------------

int32_t dirt_selection = 0;
FPOLY dirt_polyitems[] = {PictureEnd()};
FTEXT dirt_textitems[] = {TextItem(320, 60, kStylePlain, kPlaceCentred), TextItem(320, 200, kStylePlain, kPlaceCentred),
                          TextItem(320, 240, kStylePlain, kPlaceCentred), TextEnd()};
// The type must be set before SelectRace, which picks its layout by it. Both types lead to the
// same track list; they differ in the mission looked up and in whether a score is offered
// afterwards.
template <int32_t Type>
int32_t ChooseDirtTrack() {
    CloseFrontendScreen();
    global_score.type = Type;
    const int32_t r = SelectRace();
    if (r == kChooseStay) OpenFrontendScreen(dirt_polyitems, dirt_textitems);
    return r;
}
std::array<FMENU, 3> dirt_menufunc = VerticalMenu<2>({{
    {SimpleRowSelect<dirt_textitems, 1>, SimpleRowUnselect<dirt_textitems, 1>, ChooseDirtTrack<kDirtTrack>},
    {SimpleRowSelect<dirt_textitems, 2>, SimpleRowUnselect<dirt_textitems, 2>, ChooseDirtTrack<kTimeTrial>},
}});

// ---- Race choice --------------------------------------------------------------------------------

enum RaceMode : int32_t { kOneRowPerCity = 0, kTwoRowsPerCity = 1, kOneRowPerTrack = 2 };
// Set by SelectRace and read by RaceSelect, which decides from it whether a row changes the
// picture and how a row number turns into a city.
int32_t menumode = kOneRowPerCity;
int32_t race_selection = 0;

struct CityPicture {
    const char* texture;
    int16_t x, y;
};
// The order is the city number used throughout: it indexes these tables, and added to 46 it gives
// the ride's GameMode. The two screens place the same pictures differently, for instance SF at y
// 154 here and 166 for the ride.
constexpr CityPicture kRaceCityPictures[kCities] = {{"MIAMI", 327, 182}, {"SF", 328, 154}, {"LA", 328, 200}, {"NY", 327, 138}};
constexpr CityPicture kRideCityPictures[kCities] = {{"MIAMI", 327, 182}, {"SF", 328, 166}, {"LA", 330, 192}, {"NY", 327, 154}};

FPOLY polyitems_12[] = {Picture(327, 182, "MIAMI"), PictureEnd()};
// Three layouts for the race choice: four city rows here, eight rows for two variants per city in
// textitems_2, and four centred track rows in textitems_1a. Text 0 is the title in each.
FTEXT textitems_1[] = {
    TextItem(320, 40, kStylePlain, kPlaceCentred),   TextItem(160, 140, kStyleResting, kPlaceLeft),
    TextItem(160, 180, kStyleResting, kPlaceLeft),   TextItem(160, 220, kStyleResting, kPlaceLeft),
    TextItem(160, 260, kStyleResting, kPlaceLeft),   TextEnd()};
FTEXT textitems_2[] = {
    TextItem(320, 40, kStylePlain, kPlaceCentred), TextItem(120, 110, kStyleResting, kPlaceLeft),
    TextItem(120, 140, kStyleResting, kPlaceLeft), TextItem(120, 170, kStyleResting, kPlaceLeft),
    TextItem(120, 200, kStyleResting, kPlaceLeft), TextItem(120, 230, kStyleResting, kPlaceLeft),
    TextItem(120, 260, kStyleResting, kPlaceLeft), TextItem(120, 290, kStyleResting, kPlaceLeft),
    TextItem(120, 320, kStyleResting, kPlaceLeft), TextEnd()};
FTEXT textitems_1a[] = {
    TextItem(320, 40, kStylePlain, kPlaceCentred),    TextItem(320, 160, kStyleResting, kPlaceCentred),
    TextItem(320, 200, kStyleResting, kPlaceCentred), TextItem(320, 240, kStyleResting, kPlaceCentred),
    TextItem(320, 280, kStyleResting, kPlaceCentred), TextEnd()};
// The lists in use now. The row functions write through race_textitems, so one set of them serves
// all three layouts; SelectRace must point it at the right list before the menu runs.
FTEXT* race_textitems = textitems_1;
FPOLY* race_polyitems = polyitems_12;

void ShowCity(FPOLY* pictures, const CityPicture (&table)[kCities], int city) {
    pictures[0].texture = table[city].texture;
    pictures[0].x = table[city].x;
    pictures[0].y = table[city].y;
}

// Row `row` of the race choice: its text is row + 1; its variant is the row; its city is the row,
// or half of it with two rows per city.
template <int Row>
int32_t RaceSelect(int32_t) {
    SetTextStyle(race_textitems, Row + 1, kStyleSettingHighlighted);
    // The row number itself is the variant handed to LookupMissionMode, even with two rows per
    // city. Row 5 is then index 5 and shows city 5 / 2 = 2, the LA picture. In the track layout
    // neither picture test holds and the picture is left alone.
    global_score.index = Row;
    if (menumode == kOneRowPerCity) ShowCity(polyitems_12, kRaceCityPictures, Row);
    if (menumode == kTwoRowsPerCity) ShowCity(polyitems_12, kRaceCityPictures, Row / 2);
    return 0;
}
template <int Row>
int32_t RaceUnselect(int32_t mode) {
    // Only mode 0 puts the row back to resting; with another mode the highlight stays on the row.
    if (mode == 0) SetTextStyle(race_textitems, Row + 1, kStyleResting);
    return 0;
}

// Starting the driving game of the chosen row (every row's choose).
int32_t ChooseRace() {
    // The screen is closed first and not reopened on any path here, so each path returns 1, also
    // for a type that starts no game.
    CloseFrontendScreen();
    const int32_t type = global_score.type;
    if (type > kTimeTrial) return 1;
    switch (type) {
    case kTrailBlazer:
    case kCheckpoint:
    case kSurvival:
    case kCarnage:
    case kTimeTrial:
        // GameMode has to be written before the start, since StartChosenGame passes no mode of its
        // own.
        GameMode = LookupMissionMode(type, global_score.index);
        StartChosenGame();
        // This runs once the game has come back, so the result is complete. Pursuit, getaway and
        // the dirt-track practice below go without this step.
        if (want_score) AddScore();
        break;
    case kPursuit:
    case kGetaway:
    case kDirtTrack:
        GameMode = LookupMissionMode(type, global_score.index);
        StartChosenGame();
        break;
    default:
        break;   // no driving game of that type
    }
    return 1;
}

// Cuts the full list of eight rows down to the first N, so that the menu has no entries for cities
// that are not open. N must not exceed 8, the size of the list copied from.
template <size_t N>
constexpr std::array<FMENU, N + 1> RaceRows() {
    constexpr RowFunctions all[8] = {
        {RaceSelect<0>, RaceUnselect<0>, ChooseRace}, {RaceSelect<1>, RaceUnselect<1>, ChooseRace},
        {RaceSelect<2>, RaceUnselect<2>, ChooseRace}, {RaceSelect<3>, RaceUnselect<3>, ChooseRace},
        {RaceSelect<4>, RaceUnselect<4>, ChooseRace}, {RaceSelect<5>, RaceUnselect<5>, ChooseRace},
        {RaceSelect<6>, RaceUnselect<6>, ChooseRace}, {RaceSelect<7>, RaceUnselect<7>, ChooseRace},
    };
    std::array<RowFunctions, N> rows{};
    for (size_t i = 0; i < N; ++i) rows[i] = all[i];
    return VerticalMenu<N>(rows);
}
// One row per open city (or track), and two rows per open city; the digit is the cities open.
std::array<FMENU, 2> menufunc1_1 = RaceRows<1>();
std::array<FMENU, 3> menufunc2_1 = RaceRows<2>();
std::array<FMENU, 4> menufunc3_1 = RaceRows<3>();
std::array<FMENU, 5> menufunc4_1 = RaceRows<4>();
std::array<FMENU, 3> menufunc1_2 = RaceRows<2>();
std::array<FMENU, 5> menufunc2_2 = RaceRows<4>();
std::array<FMENU, 7> menufunc3_2 = RaceRows<6>();
std::array<FMENU, 9> menufunc4_2 = RaceRows<8>();
// Both tables are indexed by the open cities less one. With three open, entry 2 gives menufunc3_1
// with three rows, or menufunc3_2 with six.
FMENU* const kOneRowTables[kCities] = {menufunc1_1.data(), menufunc2_1.data(), menufunc3_1.data(), menufunc4_1.data()};
FMENU* const kTwoRowTables[kCities] = {menufunc1_2.data(), menufunc2_2.data(), menufunc3_2.data(), menufunc4_2.data()};
FMENU* cur_menu = menufunc4_1.data();

// Goes through the rows of all four cities, not just the closed ones, so a city opened since the
// last visit loses its mark. With two open and two rows per city, texts 1 to 4 are cleared and 5
// to 8 marked.
void MarkCities(FTEXT* texts, int rows_per_city, int open) {
    for (int city = 0; city < kCities; ++city)
        for (int k = 0; k < rows_per_city; ++k) {
            // The leading 1 skips the title. City 2 with k = 1 and two rows per city is text 1 + 4
            // + 1 = 6.
            FTEXT& t = texts[1 + city * rows_per_city + k];
            if (city < open)
                t.placement &= uint8_t(~kPlaceUnavailable);
            else
                t.placement |= kPlaceUnavailable;
        }
}

// ---- Take a ride --------------------------------------------------------------------------------

int32_t ride_selection = 0;
FPOLY ride_polyitems[] = {Picture(327, 182, "MIAMI"), PictureEnd()};
FTEXT ride_textitems[] = {
    TextItem(320, 40, kStylePlain, kPlaceCentred), TextItem(160, 140, kStylePlain, kPlaceLeft),
    TextItem(160, 180, kStylePlain, kPlaceLeft),   TextItem(160, 220, kStylePlain, kPlaceLeft),
    TextItem(160, 260, kStylePlain, kPlaceLeft),   TextEnd()};

// A city that is not open stands for the highest open city below it.
template <int Row>
int32_t RideSelect(int32_t) {
    // With two cities open, row 3 becomes city 1: its text is highlighted, its picture shown,
    // GameMode becomes 47 and the selection is moved to 1, so that all four agree.
    const int city = Row < CitiesOpen() ? Row : CitiesOpen() - 1;
    ride_textitems[1 + city].style = kStyleHighlighted;
    ShowCity(ride_polyitems, kRideCityPictures, city);
    // This is the day mode; ChooseDayNight adds the night offset later. City 2 gives 48, the value
    // tested as kLosAngelesRide.
    GameMode = kRideModes + city;
    ride_selection = city;
    return 0;
}
template <int Row>
int32_t RideUnselect(int32_t) {
    ride_textitems[1 + Row].style = kStylePlain;
    return 0;
}
// Picks the next step: the car choice if it is allowed, else the day-or-night question, else the
// game at once for Los Angeles. The car test comes first so that Los Angeles gets the car choice
// too, which is why ChooseCheatCar repeats the city test.
int32_t ChooseRide() {
    CloseFrontendScreen();
    global_score.type = kTakeARide;
    int32_t r;
    if (gCheatsAllowed[kCheatCarSlot]) {
        r = SelectCheatCars();
    } else if (GameMode == kLosAngelesRide) {
        StartChosenGame();
        return 1;
    } else {
        r = SelectDayNight();
    }
    if (r == kChooseStay) OpenFrontendScreen(ride_polyitems, ride_textitems);
    return r;
}
// Works as RaceRows does, with N at most kCities.
template <size_t N>
constexpr std::array<FMENU, N + 1> RideRows() {
    constexpr RowFunctions all[kCities] = {{RideSelect<0>, RideUnselect<0>, ChooseRide},
                                           {RideSelect<1>, RideUnselect<1>, ChooseRide},
                                           {RideSelect<2>, RideUnselect<2>, ChooseRide},
                                           {RideSelect<3>, RideUnselect<3>, ChooseRide}};
    std::array<RowFunctions, N> rows{};
    for (size_t i = 0; i < N; ++i) rows[i] = all[i];
    return VerticalMenu<N>(rows);
}
std::array<FMENU, 2> menufunc1 = RideRows<1>();
std::array<FMENU, 3> menufunc2 = RideRows<2>();
std::array<FMENU, 4> menufunc3 = RideRows<3>();
std::array<FMENU, 5> menufunc4 = RideRows<4>();
FMENU* const kRideTables[kCities] = {menufunc1.data(), menufunc2.data(), menufunc3.data(), menufunc4.data()};

// ---- Cheat car ----------------------------------------------------------------------------------

int32_t car_selection = 0;
// Counts from 0, while the cheat flag stores this number plus 1, because 0 in the flag means no
// car.
int32_t current_car = 0;
char cheat_car_picture[16] = "PCAR1";
FPOLY car_polyitems[] = {Picture(320, 160, cheat_car_picture), PictureEnd()};
FTEXT car_textitems[] = {TextItem(320, 60, kStylePlain, kPlaceCentred), TextEnd()};

void ShowCheatCar() {
    car_textitems[0].text = GetStringByID(148);
    // The name is rewritten in the very buffer car_polyitems was built with; the picture item
    // itself is not touched. Car 0 gives PCAR1 and car 17 gives PCAR18, which fits the 16 bytes.
    std::snprintf(cheat_car_picture, sizeof cheat_car_picture, "PCAR%d", int(current_car) + 1);
}
int32_t NextCheatCar(int32_t) {
    // Wraps from 17 to 0. Stepping from 14 lands on the missing 15 and goes on to 16, which is
    // still in range, so the skip needs no second wrap.
    current_car = current_car == kCheatCars - 1 ? 0 : current_car + 1;
    if (current_car == kMissingCheatCar) ++current_car;
    ShowCheatCar();
    return 0;
}
int32_t PreviousCheatCar(int32_t) {
    // The mirror of NextCheatCar: 0 wraps to 17, and 16 steps over 15 to 14.
    current_car = current_car == 0 ? kCheatCars - 1 : current_car - 1;
    if (current_car == kMissingCheatCar) --current_car;
    ShowCheatCar();
    return 0;
}
int32_t CarRowSelect(int32_t) {
    on_slider = 1;
    return 0;
}
int32_t CarRowUnselect(int32_t) {
    on_slider = 0;
    return 0;
}
int32_t ChooseCheatCar() {
    // Car 0 is stored as 1. Backing out of the day-or-night question leaves the flag set;
    // SelectTakeARide clears it when the whole ride choice ends.
    gCheatFlags[kCheatCarFlag] = current_car + 1;
    // The game loads the options record as it starts: the car goes into it first, as carnage's
    // settings do, or the ride would start without it.
    UpdateSavedOptions();
    CloseFrontendScreen();
    if (GameMode == kLosAngelesRide) {
        StartChosenGame();
        return 1;
    }
    const int32_t r = SelectDayNight();
    if (r == kChooseStay) OpenFrontendScreen(car_polyitems, car_textitems);
    return r;
}
// One real row and two helpers. The helpers do their work in the select function, so moving onto
// them changes the car; their links are all 0 and lead back to the first row.
FMENU car_menufunc[] = {
    FMENU{CarRowSelect, CarRowUnselect, ChooseCheatCar, 1, 2, 0, 0},
    FMENU{PreviousCheatCar, nullptr, nullptr, 0, 0, 0, 0},   // reached by left
    FMENU{NextCheatCar, nullptr, nullptr, 0, 0, 0, 0},       // reached by right
    RowEnd(),
};

// ---- Day or night -------------------------------------------------------------------------------

int32_t day_selection = 0;
FPOLY day_polyitems[] = {PictureEnd()};
// This screen has no title, so row 0 is text 0 here, unlike the other lists.
FTEXT day_textitems[] = {TextItem(320, 200, kStylePlain, kPlaceCentred), TextItem(320, 240, kStylePlain, kPlaceCentred),
                         TextEnd()};
// Night turns 46 to 49 into 146 to 149, and day does the reverse. The range tests keep the offset
// from being applied twice and leave other modes unchanged: 146 stays 146 when night is chosen.
template <bool Night>
int32_t ChooseDayNight() {
    if (Night && GameMode >= kRideModes && GameMode < kRideModes + kCities) GameMode += kNightOffset;
    if (!Night && GameMode >= kRideModes + kNightOffset && GameMode < kRideModes + kNightOffset + kCities)
        GameMode -= kNightOffset;
    CloseFrontendScreen();
    StartChosenGame();
    return 1;
}
std::array<FMENU, 3> day_menufunc = VerticalMenu<2>({{
    {SimpleRowSelect<day_textitems, 0>, SimpleRowUnselect<day_textitems, 0>, ChooseDayNight<false>},
    {SimpleRowSelect<day_textitems, 1>, SimpleRowUnselect<day_textitems, 1>, ChooseDayNight<true>},
}});

// ---- Training -----------------------------------------------------------------------------------

int32_t training_selection = 0;
FPOLY training_polyitems[] = {Picture(320, 240, "GARAGE"), PictureEnd()};
FTEXT training_textitems[] = {TextItem(320, 60, kStylePlain, kPlaceCentred), TextItem(320, 160, kStylePlain, kPlaceCentred),
                              TextItem(320, 200, kStylePlain, kPlaceCentred), TextEnd()};
template <int Row>
int32_t TrainingSelect(int32_t mode) {
    SimpleRowSelect<training_textitems, Row + 1>(mode);
    training_polyitems[0].texture = Row == 0 ? "GARAGE" : "DESERT";
    return 0;
}
template <int32_t Mode>
int32_t ChooseTraining() {
    CloseFrontendScreen();
    global_score.type = kTraining;
    GameMode = Mode;
    StartChosenGame();
    return 1;
}
std::array<FMENU, 3> training_menufunc = VerticalMenu<2>({{
    {TrainingSelect<0>, SimpleRowUnselect<training_textitems, 1>, ChooseTraining<kCarParkTraining>},
    {TrainingSelect<1>, SimpleRowUnselect<training_textitems, 2>, ChooseTraining<kDesertTraining>},
}});

// Texts get consecutive strings: title 88, first row 89 and 7 rows put string 88 in text 0 and
// strings 89 to 95 in texts 1 to 7. A negative title means there is none, and the rows then start
// at text 0. The list must have room for all of them.
void FillList(FTEXT* texts, int title, int first_row, int rows) {
    if (title >= 0) texts[0].text = GetStringByID(title);
    for (int i = 0; i < rows; ++i) texts[(title >= 0 ? 1 : 0) + i].text = GetStringByID(first_row + i);
}

// Enters a screen at its top row each time: the selection is zeroed and the menu reset before the
// screen opens. The labels must be filled in beforehand.
int32_t RunList(const char* name, FMENU* rows, int32_t* selection, FPOLY* pictures, FTEXT* texts) {
    *selection = 0;
    ResetMenu(rows, 0);
    OpenFrontendScreen(pictures, texts);
    return RunFrontendScreen(name, rows, selection);
}
}  // namespace

int32_t SelectDrivingGames() {
    FillList(drv_textitems, 88, 89, 7);
    const int32_t r = RunList("SelectDrivingGames", drv_menufunc.data(), &drv_selection, drv_polyitems, drv_textitems);
    // Cleared only after the loop, because the nested screens read the type while it runs.
    global_score.type = kTypeNone;
    return r;
}

int32_t SelectDirtTrackMode() {
    FillList(dirt_textitems, 120, 115, 2);
    return RunList("SelectDirtTrackMode", dirt_menufunc.data(), &dirt_selection, dirt_polyitems, dirt_textitems);
}

int32_t SelectRace() {
    // Read once, so that the row table and the marks on the texts are based on the same number.
    const int open = CitiesOpen();
    int rows_per_city = 1;
    switch (global_score.type) {
    case kDirtTrack:
    case kTimeTrial:
        menumode = kOneRowPerTrack;
        race_textitems = textitems_1a;
        // The track layout has no picture list at all, which is why RaceSelect must not be relied
        // on to show one in this mode.
        race_polyitems = nullptr;
        FillList(textitems_1a, 110, 133, kCities);
        // The four tracks open along with the cities: with two cities open, the first two tracks
        // can be chosen.
        cur_menu = kOneRowTables[open - 1];
        break;
    case kSurvival:
    case kCarnage:
        menumode = kOneRowPerCity;
        race_textitems = textitems_1;
        race_polyitems = polyitems_12;
        FillList(textitems_1, 110, 129, kCities);
        cur_menu = kOneRowTables[open - 1];
        break;
    default:   // trail blazer, checkpoint, pursuit, getaway
        menumode = kTwoRowsPerCity;
        race_textitems = textitems_2;
        race_polyitems = polyitems_12;
        FillList(textitems_2, 110, 121, 2 * kCities);
        cur_menu = kTwoRowTables[open - 1];
        rows_per_city = 2;
        break;
    }
    MarkCities(race_textitems, rows_per_city, open);
    return RunList("SelectRace", cur_menu, &race_selection, race_polyitems, race_textitems);
}

int32_t SelectTakeARide() {
    const int open = CitiesOpen();
    ride_selection = 0;
    ResetMenu(menufunc4.data(), 0);
    FillList(ride_textitems, 109, 111, kCities);
    MarkCities(ride_textitems, 1, open);
    FMENU* rows = kRideTables[open - 1];
    ResetMenu(rows, ride_selection);
    OpenFrontendScreen(ride_polyitems, ride_textitems);
    const int32_t r = RunFrontendScreen("SelectTakeARide", rows, &ride_selection);
    global_score.type = kTypeNone;
    // Reached after a ride as well as after backing out. The record is written only if a car was
    // set.
    if (gCheatFlags[kCheatCarFlag] != 0) {
        gCheatFlags[kCheatCarFlag] = 0;
        UpdateSavedOptions();   // the record too, so that the next game does not bring the car back
    }
    return r;
}

int32_t SelectCheatCars() {
    const int32_t stored = gCheatFlags[kCheatCarFlag];
    // The flag is checked before it becomes a car number: 18 gives car 17, while 0, 19 and 16, the
    // missing car, all fall back to car 0. A car chosen earlier in the same visit is thus shown
    // again.
    current_car = stored >= 1 && stored <= kCheatCars && stored - 1 != kMissingCheatCar ? stored - 1 : 0;
    ShowCheatCar();
    const int32_t r = RunList("SelectCheatCars", car_menufunc, &car_selection, car_polyitems, car_textitems);
    // Cleared here however the screen ended, so that the screen shown next does not find it still
    // set.
    on_slider = 0;
    return r;
}

int32_t SelectDayNight() {
    FillList(day_textitems, -1, 96, 2);
    return RunList("SelectDayNight", day_menufunc.data(), &day_selection, day_polyitems, day_textitems);
}

// Calls the desert row's choose function directly instead of running the menu. That function
// closes the screen, sets type and mode, runs the game and returns 1, which goes straight back to
// the caller.
int32_t SelectTraining() {
    FillList(training_textitems, 100, 101, 2);
    training_selection = 0;
    ResetMenu(training_menufunc.data(), 0);
    OpenFrontendScreen(training_polyitems, training_textitems);
    // No menu-input step here: the desert row's choice is taken on the first pass.
    for (int pass = 0;; ++pass) {
        // Tested before anything is chosen, so the loop can end without a game having started;
        // that counts as backing out.
        if (FrontendLoopEnds("SelectTraining", pass, training_menufunc.data(), &training_selection))
            return kChooseStay;
        HandleWinMessages();
        ReadInput();
        const int32_t r = training_menufunc[1].choose();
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

int32_t RaceMenuMode() { return menumode; }
int32_t CheatCarChoice() { return current_car; }

void ResetFrontendRaceModule() {
    menumode = kOneRowPerCity;
    race_textitems = textitems_1;
    race_polyitems = polyitems_12;
    cur_menu = menufunc4_1.data();
    current_car = 0;
    ShowCity(polyitems_12, kRaceCityPictures, 0);
    ShowCity(ride_polyitems, kRideCityPictures, 0);
    training_polyitems[0].texture = "GARAGE";
    // Each list is walked up to its end mark, so a list without TextEnd would be overrun.
    for (FTEXT* t : {drv_textitems, dirt_textitems, ride_textitems, car_textitems, day_textitems, training_textitems})
        for (; t->x != kTextEndMark; ++t) t->style = kStylePlain;
    // Starts one text further on, since the title keeps its plain style. The unavailable marks are
    // cleared here and set anew by MarkCities when the race choice is entered.
    for (FTEXT* t : {textitems_1, textitems_2, textitems_1a})
        for (++t; t->x != kTextEndMark; ++t) {
            t->style = kStyleResting;
            t->placement &= uint8_t(~kPlaceUnavailable);
        }
    drv_selection = dirt_selection = race_selection = ride_selection = car_selection = day_selection =
        training_selection = 0;
}
