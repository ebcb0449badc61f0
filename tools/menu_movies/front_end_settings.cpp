// The settings and information screens: options, audio, language-independent extras, profiles,
// cheats, game information, help and about (the high scores have a file of their own). The captions
// of the settings and information screens are empty in the movie: a screen shows its caption once
// the program sets it.
#include "menu_movies/menu_screens_local.h"

namespace menu_movie {

namespace {
// One options row: the button "<name>" with its label, and optionally a value text beside it.
Node OptionRow(const std::string& name, int y, const std::string& caption, std::vector<Command> commands) {
    return LabelButton(name, 30, y, 200, 30, caption, std::move(commands), 14);
}

// A button whose label the program sets on its text field only: it carries no shadow copy, which
// would go on showing the movie's own words under the label of another language.
Node UnshadowedButton(const std::string& name, int y, const std::string& caption, std::vector<Command> commands) {
    Node button = LabelButton(name, 120, y, 240, 44, caption, std::move(commands));
    std::erase_if(button.children, [](const Node& child) { return child.name == "text_shadow"; });
    return button;
}

}  // namespace

Screen OptionsScreen() {
    Nodes n = Backdrop();
    n.push_back(Text("OptionCaption", 60, 6, 360, 28, "", 22, kTitle));
    // "OptionsMenu.<row>..." paths start with the screen's own name: the rows sit right in it.
    const int top = 46;
    n.push_back(OptionRow("Audio", top, "Audio", {Switch("AudioMenu")}));
    // The control scheme's row is a plain clip: its arrows are buttons of their own.
    n.push_back(Clip("Controls", 30, top + 36,
                     {Box(0, 0, 200, 30, kButtonIdle, kButtonIdleEdge),
                      Clip("text_shadow", 1, 5, {Text("txt", 0, 0, 200, 20, "Controls", 14, kShadow)}),
                      Clip("textfield", 0, 4, {Text("txt", 0, 0, 200, 20, "Controls", 14, kWhite)}),
                      ArrowButton("ControlLeft", 220, 2, false, {Cmd("ControlLeft")}),
                      Text("ControlsText", 256, 5, 120, 22, "D-pad", 14, kValue),
                      ArrowButton("ControlRight", 380, 2, true, {Cmd("ControlRight")})}));
    Node subtitles = OptionRow("Subtitles", top + 72, "Subtitles", {Cmd("Subtitles")});
    subtitles.children.push_back(Text("Text", 140, 5, 56, 22, "On", 14, kValue, 1));
    n.push_back(subtitles);
    Node banner = OptionRow("BannerMSG", top + 108, "Banners", {Cmd("BannerMSG")});
    banner.children.push_back(Text("Text", 140, 5, 56, 22, "On", 14, kValue, 1));
    n.push_back(banner);
    n.push_back(OptionRow("Orient", top + 144, "Orientation", {Cmd("Orient")}));
    n.push_back(OptionRow("SwitchDiff", top + 180, "Difficulty", {Cmd("NextDiff")}));
    n.push_back(ArrowButton("PrevDiff", 250, top + 182, false, {Cmd("PrevDiff")}));
    n.push_back(Text("DiffText", 286, top + 185, 120, 22, "Normal", 14, kValue));
    n.push_back(ArrowButton("NextDiff", 410, top + 182, true, {Cmd("NextDiff")}));
    n.push_back(OptionRow("SwitchLang", top + 216, "Language", {Cmd("SwitchLang")}));
    n.push_back(Text("langShadow", 287, top + 222, 120, 22, "", 14, kShadow));
    n.push_back(Text("langText", 286, top + 221, 120, 22, "", 14, kValue));
    n.push_back(BackButton("backBtn", {Switch("MenuMain")}));
    return {"OptionsMenu", n};
}

Screen AudioScreen() {
    Nodes n = Backdrop();
    n.push_back(Text("AudioCaption", 60, 6, 360, 28, "", 22, kTitle));
    for (Node& row : AudioRows()) n.push_back(row);
    n.push_back(BackButton("backBtn", {Switch("OptionsMenu")}));
    return {"AudioMenu", n};
}

Screen ExtrasScreen() {
    Nodes n = Backdrop();
    for (Node& t : Title("ExtrasCaption", "", "ExtrasCaptionShadow")) n.push_back(t);
    n.push_back(UnshadowedButton("ProfilesButton", 90, "Profiles", {Switch("ProfileMenu")}));
    n.push_back(UnshadowedButton("CheatsButton", 150, "Cheats", {Switch("CheatsMenu")}));
    n.push_back(BackButton("backBtn", {Switch("MenuMain")}));
    return {"ExtrasMenu", n};
}

Screen ProfilesScreen() {
    Nodes n = Backdrop();
    n.push_back(Text("ProfileCaption", 60, 6, 360, 28, "", 22, kTitle));
    // A name has up to 26 letters: the slot's size-13 label holds it.
    for (int i = 1; i <= 4; ++i)
        n.push_back(LabelButton("Profile" + std::to_string(i), 40, 44 + (i - 1) * 44, 240, 38, "Empty",
                                {Cmd("SelectProfile", std::to_string(i))}, 13));
    n.push_back(PlainButton("NewProfile", 300, 44, 150, 34, "New", {Cmd("NewProfile")}, 14));
    n.push_back(PlainButton("EditProfile", 300, 88, 150, 34, "Rename", {Cmd("EditProfile")}, 14));
    n.push_back(PlainButton("DeleteButton", 300, 132, 150, 34, "Delete", {Cmd("DeleteButton")}, 14));
    n.push_back(PlainButton("SubmitButton", 300, 176, 150, 34, "Play", {Cmd("SubmitButton")}, 14));
    n.push_back(BackButton("backBtn", {Switch("ExtrasMenu")}));
    // The on-screen keyboard, shown only while a name is typed.
    Nodes keys = {Box(0, 0, 480, 210, {20, 24, 44, 250}, {200, 160, 60, 255}),
                  Text("Inputname", 10, 4, 300, 22, "Your name", 14, kDim, 0),
                  Text("txtName", 10, 26, 300, 24, "", 16, kWhite, 0)};
    const std::string characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (size_t i = 0; i < characters.size(); ++i) {
        const std::string c(1, characters[i]);
        keys.push_back(TxtButton("btnkeyboard_" + c, 8 + int(i % 12) * 39, 56 + int(i / 12) * 36, 36, 32, c,
                                 {Cmd("keyPressed_" + c)}, 14));
    }
    keys.push_back(PlainButton("btnDelete_keyboard", 320, 8, 70, 40, "Del", {Cmd("keyPressed_DELETE")}, 13));
    keys.push_back(Button("btnCancel_keyboard", 160, 168, 100, 34, {Cmd("keyPressed_Cancel")},
                          {Text("Inputname", 0, 8, 100, 20, "Cancel", 13)}));
    keys.push_back(Button("btnOK_keyboard", 280, 168, 100, 34, {Cmd("keyPressed_OK")},
                          {Text("Inputname", 0, 8, 100, 20, "OK", 13)}));
    n.push_back(Hidden(Clip("keyboard", 0, 100, keys)));
    return {"ProfileMenu", n};
}

Screen CheatsScreen() {
    Nodes n = Backdrop();
    n.push_back(Text("CheatsCaptionText", 60, 6, 360, 28, "", 22, kTitle));
    const char* captions[] = {"Stop timer", "Cities unlocked", "Police immunity", "No damage", "Fast mission"};
    // The switches keep clear of the two top corners, where the taps that show or hide the hidden
    // cheats land (x within 90 of either edge, y under 90).
    for (int i = 1; i <= 5; ++i) {
        const std::string k = std::to_string(i);
        Node sector = LabelButton("Sector" + k, 90, 44 + (i - 1) * 44, 300, 38, captions[i - 1], {Cmd("btnSector" + k)}, 14);
        // White as the two switches whose colour the screen sets (white, or grey while locked).
        sector.children.push_back(Text("isOn", 230, 9, 66, 22, "Off", 14, kWhite));
        n.push_back(sector);
    }
    // The city screen, then the mission trees: "GoToCityMenu" only tells the city screen.
    n.push_back(LabelButton("SelectMissionButton", 350, 260, 120, 40, "Missions",
                            {Cmd("GoToCityMenu"), Switch("SelectCityMenu")}, 13));
    n.push_back(BackButton("backBtn", {Switch("ExtrasMenu")}));
    return {"CheatsMenu", n};
}

Screen GameInfoScreen() {
    Nodes n = Backdrop();
    for (Node& t : Title("GameInfoCaption", "", "GameInfoCaptionShadow")) n.push_back(t);
    n.push_back(LabelButton("HelpButton", 120, 80, 240, 44, "Help", {Switch("HelpMain")}));
    n.push_back(LabelButton("AboutButton", 120, 140, 240, 44, "About", {Switch("about")}));
    n.push_back(PlainButton("TwitterButton", 120, 200, 240, 44, "News", {Cmd("TwitterButton")}));
    n.push_back(BackButton("backBtn", {Switch("MenuMain")}));
    return {"GameInfo", n};
}

Screen HelpMainScreen() {
    Nodes n = Backdrop();
    n.push_back(Text("HelpMainCaption", 60, 6, 360, 28, "", 22, kTitle));
    const char* captions[] = {"Controls", "Interface", "Game modes", "Rewards and scores"};
    for (int i = 1; i <= 4; ++i)
        n.push_back(LabelButton("Button" + std::to_string(i), 120, 50 + (i - 1) * 56, 240, 44, captions[i - 1],
                                {Cmd("SelectIndex", std::to_string(i))}));
    n.push_back(BackButton("backBtn", {Switch("GameInfo")}));
    return {"HelpMain", n};
}

Screen HelpScreen() {
    Nodes n = Backdrop();
    n.push_back(Text("HelpInfoCaption", 60, 6, 360, 28, "", 22, kTitle));
    n.push_back(Text("caption_shadow", 41, 45, 400, 24, "", 17, kShadow));
    n.push_back(Text("caption_text", 40, 44, 400, 24, "", 17, kTitle));
    Node text = TxtClip("help_text", 40, 74, 400, 200, "", 13, kWhite, 0);
    text.children[0].multiline = true;
    n.push_back(text);
    n.push_back(LegendPage("controls_page", 40, 74,
                           {{"accel", Legend::Gas}, {"brake", Legend::Brake}, {"burn", Legend::Burnout},
                            {"hand_brake", Legend::HandBrake}}));
    n.push_back(LegendPage("navigation_page", 40, 74,
                           {{"position", Legend::You}, {"destination", Legend::Destination}, {"patrol", Legend::Patrol},
                            {"chasing", Legend::Chasing}, {"route", Legend::Route}}));
    n.push_back(Text("numeric_shadow", 201, 287, 80, 22, "", 14, kShadow));
    n.push_back(Text("numeric_text", 200, 286, 80, 22, "", 14, kDim));
    n.push_back(ArrowButton("prevPage", 150, 284, false, {Cmd("prevPage")}));
    n.push_back(ArrowButton("nextPage", 300, 284, true, {Cmd("nextPage")}));
    n.push_back(BackButton("backBtn", {Switch("HelpMain")}));
    return {"HelpMenu2", n};
}

Screen AboutScreen() {
    Nodes n = Backdrop();
    // The credits scroll up from y 226 under the caption band.
    Node text = TxtClip("about_text", 40, 226, 400, 2000, "", 13, kWhite);
    text.children[0].multiline = true;
    text.children[0].html = true;
    n.push_back(text);
    // The finger that holds the credits lands on an area drawn under the backdrop.
    n.insert(n.begin(), Button("holdArea", 0, 40, kMovieWidth, 280, {}));
    n.push_back(Box(0, 0, kMovieWidth, 40, {30, 34, 64, 255}));
    n.push_back(Text("about_caption", 60, 6, 360, 28, "", 22, kTitle));
    n.push_back(BackButton("backBtn", {Switch("GameInfo")}));
    return {"about", n};
}

}  // namespace menu_movie
