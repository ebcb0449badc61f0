// The screens of the front-end movie as the menu manager reaches them: one accessor per screen,
// each returning the screen's single instance and building it on first use (its constructor
// registers it with the manager and writes its texts), and the few calls the manager and the main
// menu make on particular screens. Each screen's own module defines its accessor and calls.
#pragma once

class CSwfMenu;

inline constexpr int kFrontEndScreenCount = 27;

// In the order the first load of the movie builds them.
CSwfMenu& CSwfMainMenu_Screen();              // "MenuMain"
CSwfMenu& CSwfVavavovidoTemplate_Screen();    // "VavavovidoTemplate", the story hub
CSwfMenu& CSwfSelectCity_Screen();            // "SelectCityMenu"
CSwfMenu& CSwfDayOrNightMenu_Screen();        // "DayOrNightMenu"
CSwfMenu& CSwfDrivingGamesMenu_Screen();      // "DrivingGamesMenu"
CSwfMenu& CSwfDrivingCityMenu_Screen();       // "DrivingCityMenu"
CSwfMenu& CSwfCutCityMenu_Screen();           // "CutCityMenu"
CSwfMenu& CSwfDirtTrackMenu_Screen();         // "DirtTrackMenu"
CSwfMenu& CSwfHighScoresMenu_Screen();        // "HighScoresMenu"
CSwfMenu& CSwfHighScoresTable_Screen();       // "HighScoresTable"
CSwfMenu& CSwfCheatsMenu_Screen();            // "CheatsMenu"
CSwfMenu& CSwfMiamiTree_Screen();             // "MiamiTreeMenu"
CSwfMenu& CSwfSanFranTree_Screen();           // "SanFranTreeMenu"
CSwfMenu& CSwfLATree_Screen();                // "LosAngelesTreeMenu"
CSwfMenu& CSwfNYTree_Screen();                // "NewYorkTreeMenu"
CSwfMenu& CSwfOptionsMenu_Screen();           // "OptionsMenu"
CSwfMenu& CSwfTrainingMenu_Screen();          // "TrainingMenu"
CSwfMenu& CSwfExtrasMenu_Screen();            // "ExtrasMenu"
CSwfMenu& CSwfProfilesMenu_Screen();          // "ProfileMenu"
CSwfMenu& CSwfGameInfoMenu_Screen();          // "GameInfo"
CSwfMenu& CSwfPopUpMenu_Screen();             // "PopupMenu"
CSwfMenu& CSwfAudioSettings_Screen();         // "AudioMenu"
CSwfMenu& CSwfLanguageMenu_Screen();          // "LangMenu"
CSwfMenu& CSwfHelpMainMenu_Screen();          // "HelpMain"
CSwfMenu& CSwfHelpMenu_Screen();              // "HelpMenu2"
CSwfMenu& CSwfSplashMenu_Screen();            // "splash"
CSwfMenu& CSwfAboutMenu_Screen();             // "about"

// The story hub follows every finger position (it keeps the last one for its completed list) and
// forgets its clip handles when the movie is released.
void CSwfVavavovidoTemplate_UpdateCursor(int x, int y, int pressed);
void CSwfVavavovidoTemplate_Finalize();
// The cheats screen follows every finger position (its corner taps).
void CSwfCheatsMenu_UpdateCursor(int x, int y, int pressed);
