// The first edition's game-choice screens: which game type, variant, GameMode, day or night and
// cheat car each choice sets, which rows the race choice offers for the cities open, and that the
// choices start their games (seen in the log: a game that cannot load in the empty data root).
#include "frontend/fe_race.h"

#include <string>
#include <vector>

#include "Game/vehicles/traffic.h"
#include "saves/game_data.h"
#include "saves/options.h"
#include "support/first_edition.h"

namespace {
// The helpers read what a choice leaves behind: the log line of a started game and the length of a
// screen's row table.
class Race : public FirstEditionTest {
protected:
    // The file is read afresh at each call, so lines written since the last look are included.
    std::string Log() const { return ReadTextFile(root_.documents("debug.log")); }
    // The line is searched for anywhere in the log, so this tells that a game was started, not
    // when or in what order.
    bool Started(int mode) const {
        return Log().find("StartGame: game " + std::to_string(mode) + " could not be initialised") != std::string::npos;
    }
    // A row counts if it has any of the three functions, so pseudo-rows would be counted too; the
    // end row, with none, stops the walk.
    static int Rows(const FMENU* rows) {
        int n = 0;
        while (rows[n].select || rows[n].unselect || rows[n].choose) ++n;
        return n;
    }
};

TEST_F(Race, DrivingGameRowsSetTheGameTypeUntilTheScreenIsLeft) {
    LoopScript script;
    script.EndAt("SelectDrivingGames", 1);
    script.At("SelectDrivingGames", 0, [&](const FrontendPass& p) {
        const FTEXT* t = CurrentFrontendTexts();
        EXPECT_EQ(Str(t[0].text), Text(88));
        // Rows and type numbers do not run in the same order: row 0 is type 4 and row 3 is type 1.
        // A row number must not be used as a type.
        const int types[7] = {4, 5, 2, 1, 3, 6, 7};   // pursuit, getaway, checkpoint, trail blazer, survival, dirt, carnage
        ASSERT_EQ(Rows(p.rows), 7);
        for (int row = 0; row < 7; ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(Str(t[1 + row].text), Text(89 + row));
            // Highlighting alone sets the type; no row is chosen in this test.
            ResetMenu(p.rows, row);
            EXPECT_EQ(global_score.type, types[row]);
            EXPECT_EQ(t[1 + row].style, kStyleHighlighted);
        }
    });
    EXPECT_EQ(SelectDrivingGames(), 0);
    // The type was last set to 7 by the final row, so 0 shows that leaving the screen cleared it.
    EXPECT_EQ(global_score.type, 0);
}

TEST_F(Race, DrivingGameChoicesOpenTheirScreensAndComeBack) {
    struct Case {
        int row;
        std::vector<std::string> runs;
    };
    // Row 5 has a screen of its own between this one and the race choice; rows 4 and 6 go to the
    // race choice directly.
    const Case cases[] = {{5, {"SelectDrivingGames", "SelectDirtTrackMode"}},
                          {4, {"SelectDrivingGames", "SelectRace"}},
                          {6, {"SelectDrivingGames", "SelectRace"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        LoopScript script;
        // Each screen gets an end, including those a case does not reach, so that none can wait
        // for input.
        script.EndAt("SelectDrivingGames", 1).EndAt("SelectDirtTrackMode", 1).EndAt("SelectRace", 1);
        script.At("SelectDrivingGames", 0, [&](const FrontendPass& p) {
            // Taken before the choice, because the next screen replaces the current texts.
            FTEXT* own = CurrentFrontendTexts();
            ResetMenu(p.rows, c.row);
            EXPECT_EQ(p.rows[c.row].choose(), 0);   // backed out of the next screen
            EXPECT_EQ(CurrentFrontendTexts(), own);  // this screen is open again
        });
        SelectDrivingGames();
        // Coming back does not count as a new run: the first screen appears once, although its
        // texts were opened again.
        EXPECT_EQ(script.Runs(), c.runs);
    }
}

// Carnage runs its race with the freight-train cheat and 32 traffic cars, and puts both back, also
// when the race is backed out of.
TEST_F(Race, CarnageLeavesTheFreightTrainAndTrafficAsTheyWere) {
    // Both start values are needed: with 0 the flag must be cleared afterwards, with 1 it must
    // stay set. Always clearing it would pass the first and fail the second.
    for (int32_t flag : {0, 1}) {
        SCOPED_TRACE(flag);
        gCheatFlags[4] = flag;
        gTrafficDensity = 48;
        LoopScript script;
        script.EndAt("SelectDrivingGames", 1).EndAt("SelectRace", 1);
        // The values are noted while the race choice is open, since they are put back before the
        // outer screen returns. A start of -1 cannot be mistaken for a real flag if the race
        // choice is never reached.
        int32_t flag_in_race = -1, traffic_in_race = -1;
        script.At("SelectRace", 0, [&](const FrontendPass&) {
            flag_in_race = gCheatFlags[4];
            traffic_in_race = gTrafficDensity;
        });
        script.At("SelectDrivingGames", 0, [&](const FrontendPass& p) {
            ResetMenu(p.rows, 6);
            p.rows[6].choose();
        });
        SelectDrivingGames();
        EXPECT_EQ(flag_in_race, 1);
        EXPECT_EQ(traffic_in_race, 32);
        // Compared with the value before the race, not with a fixed one; the traffic goes from 48
        // to 32 and back in the same way.
        EXPECT_EQ(gCheatFlags[4], flag);
        EXPECT_EQ(gTrafficDensity, 48);
    }
}

TEST_F(Race, TheDirtTrackModeSetsPracticeOrTimeTrial) {
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        LoopScript script;
        script.EndAt("SelectDirtTrackMode", 1).EndAt("SelectRace", 1);
        int32_t type_in_race = -1;
        // The type is read inside the race choice, the screen that depends on it.
        script.At("SelectRace", 0, [&](const FrontendPass&) { type_in_race = global_score.type; });
        script.At("SelectDirtTrackMode", 0, [&](const FrontendPass& p) {
            const FTEXT* t = CurrentFrontendTexts();
            EXPECT_EQ(Str(t[0].text), Text(120));
            EXPECT_EQ(Str(t[1].text), Text(115));
            EXPECT_EQ(Str(t[2].text), Text(116));
            p.rows[row].choose();
        });
        SelectDirtTrackMode();
        // Practice keeps the dirt track's own type, 6, while time trial has a type apart, 11.
        EXPECT_EQ(type_in_race, row == 0 ? 6 : 11);
    }
}

// The race choice by game type and cities open: its mode, its texts, the rows marked unavailable
// and the rows of its menu table.
TEST_F(Race, TheRaceChoiceOffersTheRowsOfTheOpenCities) {
    struct Case {
        int32_t type, cities;
        int mode;
        int first_label, labels;   // string ids of the rows
        int available;             // rows not marked unavailable
        int menu_rows;
        bool picture;
        int32_t cities_after;
    };
    // Mode 1 has two rows per city, so three open cities give six available rows out of eight;
    // modes 0 and 2 have one per city and four labels. A count outside 1 to 4 becomes 1, and the
    // screen stores the corrected number.
    const Case cases[] = {
        {2, 1, 1, 121, 8, 2, 2, true, 1},   // checkpoint, one city: eight rows, six unavailable
        {4, 4, 1, 121, 8, 8, 8, true, 4},   {1, 3, 1, 121, 8, 6, 6, true, 3},
        {3, 2, 0, 129, 4, 2, 2, true, 2},   {7, 0, 0, 129, 4, 1, 1, true, 1},   // 0 open is stored as 1
        {6, 3, 2, 133, 4, 3, 3, false, 3},  {11, 5, 2, 133, 4, 1, 1, false, 1},  // 5 open is stored as 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " cities " << c.cities);
        global_score.type = c.type;
        gNumCitiesOpen = c.cities;
        LoopScript script;
        script.EndAt("SelectRace", 1);
        script.At("SelectRace", 0, [&](const FrontendPass& p) {
            const FTEXT* t = CurrentFrontendTexts();
            EXPECT_EQ(Str(t[0].text), Text(110));
            for (int i = 0; i < c.labels; ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(Str(t[1 + i].text), Text(c.first_label + i));
                // Rows of closed cities keep their text and are marked; the menu table leaves them
                // out, so the highlight cannot reach them.
                EXPECT_EQ((t[1 + i].placement & kPlaceUnavailable) != 0, i >= c.available);
                if (c.mode == 2) {
                    // The low two bits hold the alignment, so the mask removes the unavailable
                    // mark before the comparison.
                    EXPECT_EQ(t[1 + i].placement & 3, kPlaceCentred);
                }
            }
            EXPECT_EQ(t[1 + c.labels].x, kTextEndMark);
            EXPECT_EQ(Rows(p.rows), c.menu_rows);
            // Mode 2 opens without a picture table, so code that changes the picture has to allow
            // for null there.
            EXPECT_EQ(CurrentFrontendPictures() != nullptr, c.picture);
            EXPECT_EQ(RaceMenuMode(), c.mode);
        });
        EXPECT_EQ(SelectRace(), 0);
        EXPECT_EQ(gNumCitiesOpen, c.cities_after);
    }
}

TEST_F(Race, ARaceRowStoresItsVariantAndShowsItsCity) {
    struct Case {
        int32_t type;
        int row;
        const char* picture;   // null: no picture in this mode
        int x, y;
    };
    // With types 2 and 7 the same row 3 means different cities: two rows per city make it 3 / 2 =
    // 1, San Francisco, and one row per city makes it New York.
    const Case cases[] = {{2, 0, "MIAMI", 327, 182}, {2, 3, "SF", 328, 154}, {2, 5, "LA", 328, 200},
                          {2, 7, "NY", 327, 138},    {3, 1, "SF", 328, 154}, {7, 3, "NY", 327, 138},
                          {6, 2, nullptr, 0, 0}};
    gNumCitiesOpen = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " row " << c.row);
        global_score.type = c.type;
        LoopScript script;
        script.EndAt("SelectRace", 1);
        script.At("SelectRace", 0, [&](const FrontendPass& p) {
            ResetMenu(p.rows, c.row);
            // The row number is stored as it is, not reduced to a city, because it is later the
            // second index into mission_lookup.
            EXPECT_EQ(global_score.index, c.row);
            const FTEXT* t = CurrentFrontendTexts();
            EXPECT_EQ(t[1 + c.row].style, kStyleSettingHighlighted);
            // Looks at another row of the first four to see that it is not highlighted: row 7
            // leads to (7 + 1) % 4 = 0 and so to text 1.
            EXPECT_EQ(t[1 + (c.row + 1) % 4].style, kStyleResting);
            if (c.picture) {
                const FPOLY* picture = CurrentFrontendPictures();
                EXPECT_EQ(Str(picture[0].texture), c.picture);
                EXPECT_EQ(picture[0].x, c.x);
                EXPECT_EQ(picture[0].y, c.y);
            }
        });
        SelectRace();
    }
}

// Choosing a race starts the driving game of mission_lookup[type][variant]; other types start
// nothing; every choice leaves the screen with 1.
TEST_F(Race, ChoosingARaceStartsTheGameOfItsTypeAndVariant) {
    struct Case {
        int32_t type;
        int row;
        bool starts;
    };
    const Case cases[] = {{2, 3, true}, {1, 6, true}, {3, 2, true}, {7, 1, true}, {11, 2, true},
                          {4, 7, true}, {5, 0, true}, {6, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " row " << c.row);
        gNumCitiesOpen = 4;   // each game reloads the options record, which opens two
        global_score.type = c.type;
        // A number none of these choices gives, so a GameMode left untouched would fail the check
        // below.
        GameMode = 777;
        LoopScript script;
        script.EndAt("SelectRace", 1);
        script.At("SelectRace", 0, [&](const FrontendPass& p) {
            ResetMenu(p.rows, c.row);
            // The result 1 is returned even though the game could not load, so a failed start also
            // leaves the screen.
            EXPECT_EQ(p.rows[c.row].choose(), 1);
        });
        SelectRace();
        // The expected number comes from the same table the game uses, so this checks the two
        // indexes, type first and row second, and not the table's contents.
        EXPECT_EQ(GameMode, mission_lookup[c.type][c.row]);
        EXPECT_TRUE(Started(GameMode)) << Log();
        EXPECT_EQ(global_score.type, c.type);   // the type stays for the game's scores
    }
    // Take a ride (8) and types past 11 start nothing.
    for (int32_t type : {8, 12}) {
        SCOPED_TRACE(type);
        global_score.type = type;
        GameMode = 777;
        LoopScript script;
        script.EndAt("SelectRace", 1);
        script.At("SelectRace", 0, [&](const FrontendPass& p) { EXPECT_EQ(p.rows[0].choose(), 1); });
        SelectRace();
        // The sentinel is still there: the choice returned 1 without picking a game.
        EXPECT_EQ(GameMode, 777);
    }
}

TEST_F(Race, TakeARideOffersTheOpenCitiesAndFallsBackFromAClosedOne) {
    struct Case {
        int32_t cities;      // open when the screen starts
        int32_t cities_now;  // open when the row is selected (a city closed since)
        int row;
        int city;            // the row that ends up highlighted
        const char* picture;
        int x, y;
    };
    // A closed city falls back to the last open one: row 3 with two cities open becomes row 1, and
    // with three open becomes row 2. The last case selects a city that is open, so nothing is
    // corrected.
    const Case cases[] = {{4, 4, 3, 3, "NY", 327, 154}, {4, 2, 3, 1, "SF", 328, 166}, {4, 1, 1, 0, "MIAMI", 327, 182},
                          {4, 3, 3, 2, "LA", 330, 192}, {2, 2, 1, 1, "SF", 328, 166}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cities << " " << c.cities_now << " row " << c.row);
        gNumCitiesOpen = c.cities;
        LoopScript script;
        script.EndAt("SelectTakeARide", 1);
        script.At("SelectTakeARide", 0, [&](const FrontendPass& p) {
            const FTEXT* t = CurrentFrontendTexts();
            EXPECT_EQ(Str(t[0].text), Text(109));
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(Str(t[1 + i].text), Text(111 + i));
                EXPECT_EQ((t[1 + i].placement & kPlaceUnavailable) != 0, i >= c.cities);
            }
            // The table was built for the cities open on entry and is not rebuilt, which is why a
            // row can outlive its city.
            EXPECT_EQ(Rows(p.rows), c.cities);
            EXPECT_EQ(*p.selection, 0);
            EXPECT_EQ(GameMode, 46);   // Miami highlighted on entry
            // Lowered only now, after the table exists, so that selecting the row meets a city
            // that has closed.
            gNumCitiesOpen = c.cities_now;
            ResetMenu(p.rows, c.row);
            EXPECT_EQ(t[1 + c.city].style, kStyleHighlighted);
            // The selection must follow the fallback; otherwise the menu would go on from a row
            // that is not the highlighted one.
            EXPECT_EQ(*p.selection, c.city);
            // The four rides are numbered 46 to 49 in row order, so New York is 46 + 3.
            EXPECT_EQ(GameMode, 46 + c.city);
            const FPOLY* picture = CurrentFrontendPictures();
            EXPECT_EQ(Str(picture[0].texture), c.picture);
            EXPECT_EQ(picture[0].x, c.x);
            EXPECT_EQ(picture[0].y, c.y);
        });
        EXPECT_EQ(SelectTakeARide(), 0);
    }
}

TEST_F(Race, LosAngelesStartsAtOnceAndOtherCitiesAskDayOrNight) {
    gNumCitiesOpen = 4;
    {
        LoopScript script;
        script.EndAt("SelectTakeARide", 1);
        script.At("SelectTakeARide", 0, [&](const FrontendPass& p) {
            ResetMenu(p.rows, 2);
            // A 1 from the row means a game was started; the type is 8 at this moment and is
            // cleared when the screen is left.
            EXPECT_EQ(p.rows[2].choose(), 1);
            EXPECT_EQ(global_score.type, 8);
        });
        EXPECT_EQ(SelectTakeARide(), 0);   // the injected exit ends the screen on its next pass
        EXPECT_EQ(script.Runs(), (std::vector<std::string>{"SelectTakeARide"}));
        EXPECT_TRUE(Started(48)) << Log();
        EXPECT_EQ(global_score.type, 0);   // leaving the screen clears the type
    }
    {
        // A new script in its own block starts its list of runs empty, so the two rides can be
        // compared separately.
        LoopScript script;
        script.EndAt("SelectTakeARide", 1).EndAt("SelectDayNight", 1);
        int32_t night_mode = -1;
        script.At("SelectDayNight", 0, [&](const FrontendPass& p) {
            const FTEXT* t = CurrentFrontendTexts();
            EXPECT_EQ(Str(t[0].text), Text(96));
            EXPECT_EQ(Str(t[1].text), Text(97));
            EXPECT_EQ(p.rows[1].choose(), 1);   // night
            // Noted right after the choice, before the outer screen goes on and could change
            // GameMode.
            night_mode = GameMode;
        });
        script.At("SelectTakeARide", 0, [&](const FrontendPass& p) {
            ResetMenu(p.rows, 0);
            p.rows[0].choose();
        });
        SelectTakeARide();
        EXPECT_EQ(script.Runs(), (std::vector<std::string>{"SelectTakeARide", "SelectDayNight"}));
        // Miami by day is 46, and night adds 100.
        EXPECT_EQ(night_mode, 146);
        EXPECT_TRUE(Started(146)) << Log();
    }
    // The scripted ends must not look like a closed window, which would end every screen above as
    // well.
    EXPECT_EQ(g_bAppExit, 0);
}

TEST_F(Race, DayOrNightMovesTheRideBetweenItsDayAndNightNumbers) {
    struct Case {
        int32_t before;
        int row;   // 0 day, 1 night
        int32_t after;
    };
    // Night adds 100 to 46..49 and day takes 100 from 146..149. A ride already in the wanted half
    // stays, so choosing night twice does not give 246. Numbers next to the ranges, 45 and 150,
    // and the unrelated 200 stay as they are.
    const Case cases[] = {{46, 1, 146}, {49, 1, 149}, {146, 0, 46}, {148, 0, 48}, {146, 1, 146},
                          {47, 0, 47},  {200, 1, 200}, {150, 0, 150}, {45, 1, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " row " << c.row);
        LoopScript script;
        script.EndAt("SelectDayNight", 1);
        script.At("SelectDayNight", 0, [&](const FrontendPass& p) {
            // Set inside the screen, just before the choice, so that nothing done on entry can
            // alter the start value.
            GameMode = c.before;
            EXPECT_EQ(p.rows[c.row].choose(), 1);
            EXPECT_EQ(GameMode, c.after);
        });
        SelectDayNight();
    }
}

TEST_F(Race, TheCheatCarStepsOverEveryCarButTheMissingOne) {
    struct Case {
        int32_t stored;   // the cheat car on entry (0 none)
        bool next;
        int car;          // the car shown after one step
        const char* picture;
    };
    // The stored number is the car plus one, so that 0 can mean none. Stored 15 is car 14; the
    // next would be 15, the missing one, so the step lands on 16. Stored 17 is car 16 and steps
    // back over the gap to 14. Car 17 wraps forward to 0, and none starts at car 0 and wraps back
    // to 17. Picture names also count from one: car 16 shows PCAR17.
    const Case cases[] = {{15, true, 16, "PCAR17"}, {17, false, 14, "PCAR15"}, {18, true, 0, "PCAR1"},
                          {0, false, 17, "PCAR18"}, {1, true, 1, "PCAR2"},     {14, true, 14, "PCAR15"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << (c.next ? " next" : " previous"));
        gCheatFlags[0] = c.stored;
        LoopScript script;
        script.EndAt("SelectCheatCars", 1);
        script.At("SelectCheatCars", 0, [&](const FrontendPass& p) {
            EXPECT_EQ(on_slider, 1);   // only the car row is reset: the steps are pseudo-rows
            EXPECT_EQ(Str(CurrentFrontendTexts()[0].text), Text(148));
            FMENU& row = p.rows[0];
            // As on the detail sliders, the step is the select function of the pseudo-row named by
            // left or right; the car row itself stays highlighted.
            p.rows[c.next ? row.right : row.left].select(0);
            EXPECT_EQ(CheatCarChoice(), c.car);
            EXPECT_EQ(Str(CurrentFrontendPictures()[0].texture), c.picture);
        });
        SelectCheatCars();
        // The flag must be down once the screen is left, or the next screen would start as if on a
        // slider.
        EXPECT_EQ(on_slider, 0);
    }
}

TEST_F(Race, AnUnlockedCheatCarIsChosenBeforeTheRide) {
    gNumCitiesOpen = 4;
    // With this entry set, the ride screen puts the cheat car choice between the city and the
    // start of the game.
    gCheatsAllowed[5] = 1;
    // Stored 3 is car 2; one step forward gives car 3, which is stored as 4 when chosen.
    gCheatFlags[0] = 3;
    LoopScript script;
    script.EndAt("SelectTakeARide", 1).EndAt("SelectCheatCars", 1);
    int32_t stored = -1;
    script.At("SelectCheatCars", 0, [&](const FrontendPass& p) {
        EXPECT_EQ(CheatCarChoice(), 2);
        p.rows[p.rows[0].right].select(0);
        EXPECT_EQ(p.rows[0].choose(), 1);   // Los Angeles: the game starts without the day-or-night question
        // Noted at once, because leaving the ride screen sets the flag back to 0 before the test
        // could read it.
        stored = gCheatFlags[0];
    });
    script.At("SelectTakeARide", 0, [&](const FrontendPass& p) {
        ResetMenu(p.rows, 2);
        p.rows[2].choose();
    });
    SelectTakeARide();
    EXPECT_EQ(stored, 4);   // saved before the ride, so the game's reload of the options kept it
    EXPECT_TRUE(Started(48)) << Log();
    EXPECT_EQ(script.Runs(), (std::vector<std::string>{"SelectTakeARide", "SelectCheatCars"}));
    EXPECT_EQ(gCheatFlags[0], 0);   // leaving take a ride clears the cheat car
    // Reloading replaces the flag in memory with the saved one, so a 4 still in the record would
    // come back here.
    LoadSavedOptions();
    EXPECT_EQ(gCheatFlags[0], 0);   // in the record too
    EXPECT_EQ(g_bAppExit, 0);
}

TEST_F(Race, TrainingStartsTheDesertAtOnceAndTheCarParkWhenChosen) {
    // No end is scripted for this screen: the choice made in pass 0 has to end the loop by itself,
    // which the single pass below confirms.
    LoopScript script;
    std::vector<std::string> pictures;
    script.At("SelectTraining", 0, [&](const FrontendPass& p) {
        const FTEXT* t = CurrentFrontendTexts();
        EXPECT_EQ(Str(t[0].text), Text(100));
        EXPECT_EQ(Str(t[1].text), Text(101));
        EXPECT_EQ(Str(t[2].text), Text(102));
        // Row 1 is highlighted first and row 0 last, so the pictures are noted in that order,
        // DESERT then GARAGE, and row 0 is the highlighted row when it is chosen.
        ResetMenu(p.rows, 1);
        pictures.push_back(CurrentFrontendPictures()[0].texture);
        ResetMenu(p.rows, 0);
        pictures.push_back(CurrentFrontendPictures()[0].texture);
        EXPECT_EQ(p.rows[0].choose(), 1);
        // GameMode is 200 straight after the choice but 250 once the screen has returned, so each
        // check has to stay on its own side of the return.
        EXPECT_EQ(GameMode, 200);
        EXPECT_EQ(global_score.type, 10);
    });
    EXPECT_EQ(SelectTraining(), 1);
    EXPECT_EQ(script.Passes("SelectTraining"), 1);
    EXPECT_EQ(GameMode, 250);
    EXPECT_TRUE(Started(200));
    EXPECT_TRUE(Started(250));
    EXPECT_EQ(pictures, (std::vector<std::string>{"DESERT", "GARAGE"}));
}
}  // namespace
