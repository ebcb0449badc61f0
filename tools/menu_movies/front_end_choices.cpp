// The screens that end in a game: the city, day-or-night and training choices, the four mission
// trees and the driving-game choices.
#include "menu_movies/menu_screens_local.h"

namespace menu_movie {

namespace {
// A padlock over a locked city.
Node Padlock(const std::string& name, int x, int y) {
    // Drawn, not written, so that it reads the same in every language: a shackle of two outlines
    // over a body with a keyhole.
    const Colour gold{180, 150, 40, 255}, clear{0, 0, 0, 0};
    return Clip(name, x, y, {Box(7, 0, 12, 12, clear, gold), Box(8, 1, 10, 10, clear, gold),
                             Box(3, 8, 20, 13, gold, gold), Box(12, 12, 2, 5, {60, 45, 5, 255})});
}

// A button labelled by "<name>.textfield.txt" alone (a screen that sets no shadow under it).
Node FieldButton(const std::string& name, int x, int y, int w, int h, const std::string& caption,
                 std::vector<Command> commands) {
    Node button = LabelButton(name, x, y, w, h, caption, std::move(commands));
    std::erase_if(button.children, [](const Node& n) { return n.name == "text_shadow"; });
    return button;
}

// The two arrows beside a scrolling list. The sample lists fit the screen and never scroll, so the
// arrows are there for the screen to set but stay hidden: a lit "more below" would promise a
// scroll that never comes.
void ScrollArrows(Nodes& n) {
    n.push_back(Hidden(Arrow("UpArrowNew", 440, 60, true)));
    n.push_back(Hidden(Arrow("DownArrowNew", 440, 280, false)));
}

// A list button: chosen by the release on it (the screen tells a tap from a drag), so it sends no
// command when clicked; it tells the screen a drag may start as the finger goes down.
Node ListButton(const std::string& name, int y, int h, const std::string& caption) {
    Node button = LabelButton(name, 0, y, 240, h, caption, {});
    button.press_commands = {Cmd("StartDrag")};
    return button;
}
}  // namespace

Screen SelectCityScreen() {
    Nodes n = Backdrop();
    n.push_back(PlainTitle("Choose a city"));
    const char* names[] = {"miami", "sanfran", "losang", "newy"};
    const char* captions[] = {"Miami", "San Francisco", "Los Angeles", "New York"};
    // A touch tells the screen the city first (a locked one shows its lock), the click chooses it.
    for (int i = 0; i < 4; ++i) {
        Node city = FieldButton(names[i], i % 2 == 0 ? 50 : 250, 80 + (i / 2) * 90, 180, 60, captions[i],
                                {Cmd("SelectIndex", std::to_string(i))});
        city.press_commands = {Cmd("TouchCity", std::to_string(i))};
        n.push_back(city);
    }
    n.push_back(Padlock("laLocker", 54, 174));
    n.push_back(Padlock("nyLock", 254, 174));
    n.push_back(BackButton("backBtn", {Switch("MenuMain")}));
    return {"SelectCityMenu", n};
}

Screen DayOrNightScreen() {
    Nodes n = Backdrop();
    n.push_back(PlainTitle("Day or night?"));
    n.push_back(PlainButton("Day", 60, 110, 160, 60, "Day", {Cmd("Day")}));
    n.push_back(PlainButton("Night", 260, 110, 160, 60, "Night", {Cmd("Night")}));
    n.push_back(BackButton("backBtn", {Switch("SelectCityMenu")}));
    return {"DayOrNightMenu", n};
}

Screen TrainingScreen() {
    Nodes n = Backdrop();
    n.push_back(PlainTitle("Training"));
    // Deliberate: "TainingCarPark" is the movie's own spelling.
    n.push_back(Button("TainingCarPark", 60, 100, 170, 70, {Cmd("PlayCarPar")},
                       {Text("txt", 0, 24, 170, 22, "Car park", 16)}));
    n.push_back(Button("TrainingDesert", 250, 100, 170, 70, {Cmd("PlayDesert")},
                       {Text("txt", 0, 24, 170, 22, "Desert", 16)}));
    n.push_back(BackButton("backBtn", {Switch("MenuMain")}));
    return {"TrainingMenu", n};
}

namespace {
constexpr const char* kNoMissions = "No missions in this city";

struct TreeMission {
    int mission;
    const char* caption;
};

Screen Tree(const std::string& screen, const std::string& caption, const std::vector<TreeMission>& missions,
            const std::vector<Command>& extra, const std::string& extra_caption) {
    Nodes n = Backdrop();
    n.push_back(PlainTitle(caption));
    int i = 0;
    for (const TreeMission& m : missions) {
        n.push_back(PlainButton("Mission" + std::to_string(m.mission), 30 + (i % 3) * 145, 56 + (i / 3) * 44, 135, 36,
                              m.caption, {Cmd("PlayMission", std::to_string(m.mission))}, 13));
        ++i;
    }
    if (missions.empty()) n.push_back(Label("NoMissions", 40, 120, 400, 22, kNoMissions, 16, kWhite));
    if (!extra.empty()) n.push_back(PlainButton("CarSelButton", 300, 278, 160, 34, extra_caption, extra, 13));
    n.push_back(BackButton("backBtn", {Switch("SelectCityMenu")}));
    return {screen, n};
}
}  // namespace

// The trees list the sample story's missions only: a mission the ladder does not hold would start
// the story from its beginning. The interview film's and New York's car-park commands are accepted
// and ignored by their screens, so the trees carry no buttons for them.
Screen MiamiTreeScreen() {
    return Tree("MiamiTreeMenu", "Miami missions", {{0, "Interview"}, {4, "Mission 4"}, {6, "Mission 6"}}, {}, "");
}

Screen SanFranTreeScreen() {
    return Tree("SanFranTreeMenu", "San Francisco missions", {}, {Cmd("CarSel", "1")}, "Car park");
}

Screen LosAngelesTreeScreen() {
    return Tree("LosAngelesTreeMenu", "Los Angeles missions", {}, {Cmd("CarSel", "2")}, "Car park");
}

Screen NewYorkTreeScreen() { return Tree("NewYorkTreeMenu", "New York missions", {}, {}, ""); }

Screen DrivingGamesScreen() {
    Nodes n = Backdrop();
    n.push_back(Text("ChooseGametxt", 60, 6, 360, 28, "Choose a game", 22, kTitle));
    // The list "DragInstance" rests with its "_y" at -19 (the screen puts it there when shown), its
    // buttons 63 pixels down inside it so that the first shows under the caption; the seven fit the
    // screen, so the sample movie has no scrolling of its own.
    struct Game {
        const char* name;
        const char* caption;
    };
    const Game games[] = {{"PursuitInst", "Pursuit"},   {"GAinst", "Getaway"},     {"CSCinst", "Checkpoint"},
                          {"TBInst", "Trail blazer"},   {"SVVInst", "Survival"},   {"DTInst", "Dirt track"},
                          {"CGinst", "Carnage"}};
    Nodes list = {Box(0, 63, 1, 1, {0, 0, 0, 0})};
    int y = 63;
    for (const Game& g : games) {
        list.push_back(ListButton(g.name, y, 34, g.caption));
        y += 38;
    }
    n.push_back(Clip("DragInstance", 120, -19, list));
    n.push_back(Clip("lalala", 0, 0, {}));
    n.push_back(Clip("zagluwkadg", 0, 0, {}));
    ScrollArrows(n);
    n.push_back(BackButton("backBtn", {Switch("MenuMain")}));
    return {"DrivingGamesMenu", n};
}

Screen DrivingCityScreen() {
    Nodes n = Backdrop();
    n.push_back(Text("CaptionShadow", 62, 8, 356, 28, "Driving game", 22, kShadow));
    n.push_back(Text("CaptionText", 60, 6, 360, 28, "Driving game", 22, kTitle));
    const char* routes[] = {"Miami1", "Miami2", "sanfran1", "sanfran2", "losang1", "losang2", "newy1", "newy2"};
    const char* captions[] = {"Miami 1",       "Miami 2",       "San Francisco 1", "San Francisco 2",
                              "Los Angeles 1", "Los Angeles 2", "New York 1",      "New York 2"};
    // The list "DragZone" rests with its "_y" at 10 (the screen puts it there when shown), its
    // buttons 34 pixels down inside it; the eight fit the screen.
    Nodes list;
    for (int i = 0; i < 8; ++i) list.push_back(ListButton(routes[i], 34 + i * 33, 30, captions[i]));
    n.push_back(Clip("DragZone", 120, 10, list));
    n.push_back(Clip("dgc_zagluwka", 0, 0, {}));
    n.push_back(Clip("tralala", 0, 0, {}));
    ScrollArrows(n);
    n.push_back(BackButton("backBtn", {Switch("DrivingGamesMenu")}));
    return {"DrivingCityMenu", n};
}

Screen CutCityScreen() {
    Nodes n = Backdrop();
    n.push_back(Text("CaptionShadow", 62, 8, 356, 28, "Driving game", 22, kShadow));
    n.push_back(Text("CaptionText", 60, 6, 360, 28, "Driving game", 22, kTitle));
    const char* names[] = {"miami", "sanfran", "losang", "newy"};
    const char* captions[] = {"Miami", "San Francisco", "Los Angeles", "New York"};
    for (int i = 0; i < 4; ++i)
        n.push_back(LabelButton(names[i], i % 2 == 0 ? 50 : 250, 80 + (i / 2) * 90, 180, 60, captions[i],
                                {Cmd("City", std::to_string(i))}));
    n.push_back(BackButton("backBtn", {Switch("DrivingGamesMenu")}));
    return {"CutCityMenu", n};
}

Screen DirtTrackScreen() {
    Nodes n = Backdrop();
    n.push_back(Text("TextCaption", 60, 6, 360, 28, "Dirt track", 22, kTitle));
    n.push_back(ArrowButton("ToPractice", 130, 50, false, {Cmd("ToPractice")}));
    n.push_back(Text("GameText", 170, 52, 140, 22, "Practice", 16, kValue));
    n.push_back(ArrowButton("ToTraining", 320, 50, true, {Cmd("ToTraining")}));
    for (int i = 1; i <= 4; ++i)
        n.push_back(LabelButton("track" + std::to_string(i), i % 2 == 1 ? 50 : 250, 100 + ((i - 1) / 2) * 80, 180, 56,
                                "Track " + std::to_string(i), {Cmd("SelectTrack", std::to_string(i - 1))}));
    n.push_back(BackButton("backBtn", {Switch("DrivingGamesMenu")}));
    return {"DirtTrackMenu", n};
}

}  // namespace menu_movie
