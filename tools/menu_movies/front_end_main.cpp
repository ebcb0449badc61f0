// The screens that frame the front end: the main menu, the splash, the language screen and the
// pop-up box.
#include "menu_movies/menu_screens_local.h"

namespace menu_movie {

Screen MainMenuScreen() {
    Nodes n = Backdrop();
    // The game's name, as on the splash: a name reads the same in every language, where a caption
    // the movie wrote in one language would stay in it (no string of the table names this screen).
    n.push_back(PlainTitle("CAR CHASE"));
    struct Row {
        const char* name;
        const char* caption;
        const char* screen;
    };
    // Each leads on to its screen through the common "SwitchMenu".
    const Row rows[] = {
        {"buttonVavavovido", "Undercover", "VavavovidoTemplate"}, {"buttonTakeARide", "Take a ride", "SelectCityMenu"},
        {"buttonTraining", "Training", "TrainingMenu"},           {"buttonDrivingGames", "Driving games", "DrivingGamesMenu"},
        {"buttonHighScores", "High scores", "HighScoresMenu"},    {"buttonOptions", "Options", "OptionsMenu"},
        {"buttonExtras", "Extras", "ExtrasMenu"},
    };
    int y = 46;
    for (const Row& r : rows) {
        n.push_back(LabelButton(r.name, 120, y, 240, 32, r.caption, {Switch(r.screen)}));
        y += 38;
    }
    n.push_back(PlainButton("buttonInfo", 424, 6, 48, 28, "i", {Switch("GameInfo")}, 18));
    return {"MenuMain", n};
}

Screen SplashScreen() {
    // The whole screen is one button: a tap anywhere leads on to the main menu.
    // The tap text comes first: the button's first text is its caption.
    Node tap = Button("btnSplash", 0, 0, kMovieWidth, kMovieHeight, {Switch("MenuMain")},
                      {TxtClip("splash_text", 40, 250, 400, 26, "Tap the screen", 18, kWhite),
                       Label("SplashTitle", 40, 90, 400, 50, "CAR CHASE", 40, kTitle),
                       Label("SplashSubtitle", 40, 146, 400, 24, "on the streets of four cities", 16, kDim),
                       Clip("demo_splash", 380, 10, {Box(0, 0, 90, 26, {120, 20, 20, 255}),
                                                     Label("DemoText", 0, 2, 90, 22, "DEMO", 16, kWhite)})});
    return {"splash", {tap}};
}

Screen LanguageScreen() {
    Nodes n = Backdrop();
    n.push_back(Text("LanguageCaption", 60, 6, 360, 28, "Language", 22, kTitle));
    const char* names[] = {"English", "Francais", "Deutsch", "Italiano", "Espanol", "Japanese"};
    const char* codes[] = {"en", "fr", "gr", "it", "sp", "jp"};
    for (int i = 0; i < 6; ++i) {
        const int x = i % 2 == 0 ? 60 : 260, y = 60 + (i / 2) * 70;
        // Deliberate: the two labels are the edit texts "textfield" and "text_shadow" themselves.
        n.push_back(Button("Lang" + std::to_string(i + 1), x, y, 160, 44, {Cmd(codes[i])},
                           {Text("text_shadow", 1, 12, 160, 22, names[i], 16, kShadow),
                            Text("textfield", 0, 11, 160, 22, names[i], 16, kWhite)}));
    }
    n.push_back(BackButton("BackButton", {Switch("OptionsMenu")}));
    return {"LangMenu", n};
}

Screen PopUpScreen() {
    // The box is a clip of its own, so that the buttons' "_x" (14 with two buttons, 100 alone)
    // counts from the box's left edge.
    Node box = Clip("PopupBox", 90, 70,
                    {Box(0, 0, 300, 170, {26, 30, 58, 255}, {255, 200, 70, 255}),
                     // The question is centred in the box and wraps before the close button at the top right.
                     Text("ConfMessageShadow", 41, 19, 220, 80, "Are you sure?", 16, kShadow),
                     Text("ConfMessage", 40, 18, 220, 80, "Are you sure?", 16, kWhite),
                     TxtButton("pop_up_button1", 14, 120, 100, 36, "Yes", {Cmd("pop_up_button1")}),
                     Label("slashShadow", 131, 127, 40, 24, "/", 18, kShadow),
                     Label("slash", 130, 126, 40, 24, "/", 18, kWhite),
                     TxtButton("pop_up_button2", 186, 120, 100, 36, "No", {Cmd("pop_up_button2")}),
                     PlainButton("backButton", 264, 4, 30, 24, "x", {Cmd("PopMenu")}, 14)});
    for (Node& text : box.children)
        if (text.kind == NodeKind::Text && text.name.rfind("ConfMessage", 0) == 0) text.multiline = true;
    return {"PopupMenu", {Box(0, 0, kMovieWidth, kMovieHeight, {0, 0, 0, 150}), box}};
}

}  // namespace menu_movie
