// The story hub's screen: its six layers (start, room view, briefing, load, save, completed
// missions), the answering machine and the corner line.
#include "menu_movies/menu_screens_local.h"

namespace menu_movie {

namespace {
Command Event(const std::string& what) { return Cmd("DoEvent", what); }

Node Bubble(const std::string& name, int x, int y, int w, int h, Nodes inside, bool hidden) {
    Nodes all = {Box(0, 0, w, h, {24, 28, 52, 235}, {200, 160, 60, 255})};
    for (Node& n : inside) all.push_back(std::move(n));
    Node clip = Clip(name, x, y, std::move(all));
    return hidden ? Hidden(std::move(clip)) : clip;
}
}  // namespace

Screen StoryHubScreen() {
    Nodes n = Backdrop();
    n.push_back(PlainTitle("Undercover"));
    n.push_back(BackButton("BackButtonInstance", {Event("MenuBack")}));

    // The start layer: new game, continue, load.
    n.push_back(Bubble("FirstBubleInstance", 120, 60, 240, 170,
                       {Button("NewGameText", 20, 16, 200, 38, {Event("StartNewGame")},
                               {Text("NewGame", 0, 8, 200, 22, "New game", 16)}),
                        Button("ContinueGameText", 20, 64, 200, 38, {Event("ContinueGame")},
                               {Text("ContinueGame", 0, 8, 200, 22, "Continue", 16)}),
                        Button("LoadGameText", 20, 112, 200, 38, {Event("ShowLoadLayer")},
                               {Text("LoadGame", 0, 8, 200, 22, "Load game", 16)})},
                       false));

    // The room view: the answering machine, its light and its message count.
    n.push_back(Hidden(PlainButton("CassetButtonInstance", 180, 120, 120, 70, "Messages", {Event("ShowBrifingBuble")})));
    // The light is shown on every layer, so it stands in the title band, clear of every bubble and
    // button the layers show.
    n.push_back(Blink("LightBlinkInstance", 448, 12));
    // The message bubble shows with the light's blinking in the room view only, so it carries the
    // room's save button.
    // The count's line is wide enough for the longest sample language's words ("Vous avez 3
    // nouveaux messages").
    n.push_back(Bubble("MessageBubleInstance", 70, 200, 340, 44,
                       {Text("txtYouHave", 4, 10, 266, 24, "", 14),
                        PlainButton("SaveButtonInstance", 278, 6, 54, 32, "Save", {Event("ShowSaveLayer")}, 12)},
                       true));
    n.push_back(Hidden(PlainButton("cmbutton", 370, 246, 100, 34, "Missions", {Event("ShowComlMissionsLayer")}, 13)));

    // The briefing of one option: its title and the text typed out in the scrolling "BriefStory".
    n.push_back(Bubble("BrifingBubleInstance", 40, 46, 400, 200,
                       {Text("txtMission", 10, 6, 380, 24, "", 17, kTitle),
                        Clip("BriefStory", 10, 25, {Text("txtBrief", 0, 10, 380, 300, "", 13, kWhite, 0)}),
                        Arrow("UpArrowNew", 372, 8, true), Arrow("DownArrowNew", 372, 178, false)},
                       true));
    for (Node& brief : n)
        if (brief.name == "BrifingBubleInstance") brief.children[2].children[0].multiline = true;
    n.push_back(Hidden(ArrowButton("PrevButtonInstance", 120, 258, false, {Event("PrevMission")})));
    n.push_back(Hidden(PlainButton("PauseButtonInstance", 160, 258, 60, 26, "Replay", {Cmd("PauseButtonInstance")}, 12)));
    n.push_back(Hidden(ArrowButton("NextButtonInstance", 230, 258, true, {Event("NextMission")})));
    n.push_back(Hidden(PlainButton("submitButtonInstance", 300, 254, 110, 34, "Start", {Event("StartMission")})));

    // The load layer: the five slots.
    Nodes load;
    for (int slot = 0; slot < 5; ++slot)
        load.push_back(Button("l" + std::to_string(slot) + "t", 10, 8 + slot * 38, 340, 32,
                              {Cmd("LoadFromSlot", std::to_string(slot))}, {Text("s3t", 0, 6, 340, 20, "Empty", 14)}));
    n.push_back(Bubble("LoadGameBubleInstance", 60, 50, 360, 200, load, true));

    // The save layer: field k shows slot k - 1; the first is the automatic slot 0.
    Nodes save;
    for (int field = 1; field <= 5; ++field) {
        const std::string k = std::to_string(field);
        save.push_back(Button("s" + k, 10, 8 + (field - 1) * 38, 340, 32, {Cmd("SaveToSlot", std::to_string(field - 1))},
                              {Clip("s" + k + "s", 0, 6, {Text("s3t", 0, 0, 340, 20, "Empty", 14)})}));
    }
    n.push_back(Bubble("SaveBubleInstance", 60, 50, 360, 200, save, true));

    // The completed missions: a city, two rows, its own scroll arrows and the city arrows.
    n.push_back(Bubble("ComplMissBubleInstance", 30, 50, 420, 210,
                       {Text("cm0t", 40, 6, 340, 24, "Miami", 17, kTitle),
                        Button("cm1", 6, 74, 372, 64, {Cmd("SelectMissionAtIndex", "0")},
                               {Clip("cm1i", 0, 0, {Text("cm1t", 4, 6, 364, 52, "", 13)})}),
                        Button("cm2", 6, 142, 372, 64, {Cmd("SelectMissionAtIndex", "1")},
                               {Clip("cm2i", 0, 0, {Text("cm2t", 4, 6, 364, 52, "", 13)})}),
                        // The scroll arrows in a column right of the rows, at the top of the first
                        // and the foot of the last, well apart.
                        Arrow("UpArrowNew", 386, 78, true), Arrow("DownArrowNew", 386, 188, false)},
                       true));
    for (Node& list : n)
        if (list.name == "ComplMissBubleInstance")
            for (Node& row : list.children)
                if (row.kind == NodeKind::Button) row.children[0].children[0].multiline = true;
    n.push_back(Hidden(ArrowButton("leftArrowInst", 40, 56, false, {Cmd("PrevCity")})));
    n.push_back(Hidden(ArrowButton("rightArrowInst", 410, 56, true, {Cmd("NextCity")})));

    // The corner line: city and chapter. Text alone, with no box behind it: the start screen shows
    // the line empty, where a box would stand as a blank strip.
    n.push_back(Clip("Corner", 250, 290, {Text("txtsharedInfo", 4, 3, 218, 20, "", 13, kDim, 1)}));
    return {"VavavovidoTemplate", n};
}

}  // namespace menu_movie
