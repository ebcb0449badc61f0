/*
 * Gathers the screen tables into two ordered lists, turns each list into the bytes of one SWF
 * movie with the same size and font, and writes both movies under a given root.
 */
#include "menu_movies/menu_movies.h"

#include "fixtures/fixture_files.h"
#include "fixtures/menu_fonts.h"
#include "menu_movies/menu_screens_local.h"

using namespace menu_movie;

// A new screen goes anywhere before the last entry, since list order is stacking order on the
// root. The tables are built afresh on each call.
std::vector<Screen> FrontEndMenuScreens() {
    return {MainMenuScreen(),        StoryHubScreen(),        SelectCityScreen(),     DayOrNightScreen(),
            DrivingGamesScreen(),    DrivingCityScreen(),     CutCityScreen(),        DirtTrackScreen(),
            HighScoresMenuScreen(),  HighScoresTableScreen(), CheatsScreen(),         MiamiTreeScreen(),
            SanFranTreeScreen(),     LosAngelesTreeScreen(),  NewYorkTreeScreen(),    OptionsScreen(),
            TrainingScreen(),        ExtrasScreen(),          ProfilesScreen(),       GameInfoScreen(),
            AudioScreen(),           LanguageScreen(),        HelpMainScreen(),       HelpScreen(),
            SplashScreen(),          AboutScreen(),           PopUpScreen()};
}

std::vector<Screen> InGameMenuScreens() {
    return {InGamePauseScreen(), InGameOptionsScreen(), InGameAudioScreen(), InGameHelpScreen()};
}

std::vector<uint8_t> FrontEndMenuMovie(bool compressed) {
    // The pop-up comes last: drawn over whatever screen raised it.
    return WriteMenuMovie(FrontEndMenuScreens(), kMovieWidth, kMovieHeight, kMenuMovieFontName, compressed);
}

std::vector<uint8_t> InGameMenuMovieOfScreens(bool compressed) {
    return WriteMenuMovie(InGameMenuScreens(), kMovieWidth, kMovieHeight, kMenuMovieFontName, compressed);
}

// The && stops at the first failure: if the front-end movie fails, the in-game one is neither
// built nor written; if the second fails, the first file is left in place. Both use the default
// compressed form.
bool WriteMenuMovies(const std::string& root) {
    return WriteFixtureFile(root, "MenuMainT1.swf", FrontEndMenuMovie()) &&
           WriteFixtureFile(root, "IngameMenu.swf", InGameMenuMovieOfScreens());
}
