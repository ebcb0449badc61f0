// The high-score screens: the menu of the five games with tables and the table of one game.
#include "menu_movies/menu_screens_local.h"

namespace menu_movie {

Screen HighScoresMenuScreen() {
    Nodes n = Backdrop();
    n.push_back(Text("HeaderText", 60, 6, 360, 28, "High scores", 22, kTitle));
    const char* games[] = {"Checkpoint", "Trail blazer", "Survival", "Dirt track", "Carnage"};
    // The choice must reach the menu before the switch to the table, which reads it.
    for (int i = 1; i <= 5; ++i)
        n.push_back(LabelButton("Button" + std::to_string(i), 120, 46 + (i - 1) * 48, 240, 40, games[i - 1],
                                {Cmd("SelectButton", std::to_string(i - 1)), Switch("HighScoresTable")}));
    n.push_back(BackButton("backBtn", {Switch("MenuMain")}));
    return {"HighScoresMenu", n};
}

Screen HighScoresTableScreen() {
    Nodes n = Backdrop();
    n.push_back(Text("Caption", 60, 6, 360, 28, "High scores", 22, kTitle));
    // The course: the caption between the two arrows; a tap on it steps on like the right arrow.
    n.push_back(ArrowButton("cityPrev", 60, 44, false, {Cmd("cityPrev")}));
    n.push_back(Button("GameAndCityButton", 96, 44, 288, 26, {Cmd("GameAndCityText")},
                       {Text("GameAndCityText", 0, 3, 288, 22, "", 14, kValue)}));
    n.push_back(ArrowButton("cityNext", 390, 44, true, {Cmd("cityNext")}));
    // The headers, then five rows of name, cones (trail blazer only) and time or score.
    n.push_back(Box(30, 78, 420, 26, {40, 46, 84, 255}));
    n.push_back(Text("txtname1", 40, 80, 200, 22, "Name", 14, kTitle, 0));
    n.push_back(Text("cone0", 240, 80, 80, 22, "Cones", 14, kTitle));
    n.push_back(Text("time0", 330, 80, 110, 22, "Time", 14, kTitle, 1));
    for (int r = 1; r <= 5; ++r) {
        const int y = 80 + r * 28;
        n.push_back(Label("Rank" + std::to_string(r), 14, y, 26, 22, std::to_string(r), 14, kDim, 0));
        n.push_back(Text("txtname" + std::to_string(r + 1), 40, y, 200, 22, "", 14, kWhite, 0));
        n.push_back(Text("cone" + std::to_string(r), 240, y, 80, 22, "", 14, kWhite));
        n.push_back(Text("time" + std::to_string(r), 330, y, 110, 22, "", 14, kWhite, 1));
    }
    n.push_back(Text("bestLapText", 40, 260, 280, 22, "", 14, kValue, 0));
    n.push_back(Text("bestLapTime", 330, 260, 110, 22, "", 14, kValue, 1));
    // The difficulty line stays hidden, and has no arrows: no screen changes a table's difficulty.
    n.push_back(Hidden(Text("difficultText", 150, 288, 180, 22, "", 13, kDim)));
    n.push_back(BackButton("backBtn", {Switch("HighScoresMenu")}));
    return {"HighScoresTable", n};
}

}  // namespace menu_movie
