// The in-game movie's four screens: the pause screen that shows the pause flow's menu table, the
// options, the audio settings and the help book.
#include "menu_movies/menu_screens_local.h"

namespace menu_movie {

namespace {
// The whole game picture dimmed, then the panel with its frame: nothing of the game under the
// menus shows undimmed, not even beside the panel.
Nodes Shade() {
    return {Box(0, 0, kMovieWidth, kMovieHeight, {10, 12, 26, 150}),
            Box(20, 10, 440, 300, {10, 12, 26, 220}, {70, 80, 120, 255})};
}

Nodes LitDarkTitle(const std::string& lit, const std::string& dark, const std::string& text) {
    return {Text(dark, 62, 18, 356, 28, text, 22, kShadow), Text(lit, 60, 16, 360, 28, text, 22, kTitle)};
}
}  // namespace

Screen InGamePauseScreen() {
    Nodes n = Shade();
    for (Node& t : LitDarkTitle("CaptionLit", "CaptionDark", "PAUSE")) n.push_back(t);
    // The five buttons are 41 pixels apart; the screen moves them by the table's length.
    for (int i = 1; i <= 5; ++i) {
        const std::string k = std::to_string(i);
        n.push_back(LitDarkButton("Button" + k, 120, 56 + (i - 1) * 41, 240, 36, "Option " + k, {Cmd("Button" + k)}));
    }
    // The back button stands for "continue".
    n.push_back(TxtButton("backBtn", 30, 20, 40, 30, "<", {Cmd("Continue")}, 18));
    n.push_back(TxtButton("stop_timer", 380, 260, 70, 30, "Timer", {Cmd("stop_timer")}, 12));
    n.push_back(TxtButton("skip_mission", 380, 224, 70, 30, "Skip", {Cmd("skip_mission")}, 12));
    return {"InGameMenuMain", n};
}

Screen InGameOptionsScreen() {
    Nodes n = Shade();
    for (Node& t : LitDarkTitle("OptionsCaptionLit", "OptionsCaptionDark", "Options")) n.push_back(t);
    n.push_back(Button("AudioButton", 120, 56, 240, 36, {Switch("IgmAudioMenu")},
                       {Text("AudioDark", 1, 8, 240, 22, "Audio", 15, kShadow),
                        Text("AudioLit", 0, 7, 240, 22, "Audio", 15, kWhite)}));
    // A section: its label, its two arrows and the choice shown between them in two looks. The
    // screen writes the choice as "ControlNameLit" (found from the screen, the nearest of that name)
    // and colours it as "Controls.ControlNameLit": one text, reached both ways. The choice's own
    // colour is the orange the screen gives an enabled choice: a choice changed by its arrows is
    // written as plain text and keeps that colour.
    static constexpr Colour kChoice{0xE0, 0x63, 0x1D, 255};
    auto section = [](const std::string& name, int y, const std::string& label, const std::string& lit,
                      const std::string& dark, const std::string& left, const std::string& right,
                      const std::string& choice, const std::string& value) {
        return Clip(name, 40, y,
                    {Text(dark, 1, 5, 150, 22, label, 15, kShadow), Text(lit, 0, 4, 150, 22, label, 15, kWhite),
                     ArrowButton(left, 170, 0, false, {Cmd(left)}),
                     Text(choice + "Dark", 207, 5, 150, 22, value, 14, kShadow),
                     Text(choice + "Lit", 206, 4, 150, 22, value, 14, kChoice),
                     ArrowButton(right, 360, 0, true, {Cmd(right)})});
    };
    n.push_back(section("Controls", 110, "Controls", "ControlsLit", "ControlsDark", "LeftControl", "RightControl",
                        "ControlName", "D-pad"));
    n.push_back(section("Cameras", 160, "Camera", "CameraLit", "CameraDark", "LeftCamera", "RightCamera",
                        "CameraName", "Follow"));
    // Deliberate: the screen compares its commands with case; its back button sends "Back".
    n.push_back(TxtButton("backBtn", 30, 20, 40, 30, "<", {Cmd("Back")}, 18));
    return {"InGameMenuOptions", n};
}

Screen InGameAudioScreen() {
    Nodes n = Shade();
    for (Node& t : LitDarkTitle("AudioCaption", "AudioCaptionShadow", "Audio")) n.push_back(t);
    // Deliberate: the screen reads a press on a bar as 100 pixels right of where it is: the bars'
    // origin is their middle, so that the press's place along the bar gives the value. The rows
    // stand where the front end's do, which centres them in the panel (the values at their right
    // end stay inside its frame).
    for (Node& row : AudioRows()) {
        for (Node& part : row.children)
            if (part.kind == NodeKind::Bar) {
                part.centred = true;
                part.x += part.w / 2;
            }
        n.push_back(row);
    }
    n.push_back(TxtButton("backBtn", 30, 20, 40, 30, "<", {Switch("InGameMenuOptions")}, 18));
    return {"IgmAudioMenu", n};
}

Screen InGameHelpScreen() {
    Nodes n = Shade();
    for (Node& t : LitDarkTitle("HelpCaption", "HelpCaptionShadow", "Help")) n.push_back(t);
    n.push_back(Text("chapter_shadow", 41, 53, 400, 22, "", 15, kShadow));
    n.push_back(Text("chapter", 40, 52, 400, 22, "", 15, kTitle));
    Node text = Text("text_field", 40, 80, 400, 178, "", 13, kWhite, 0);
    text.multiline = true;
    n.push_back(text);
    n.push_back(LegendPage("controls_page", 40, 80, {{"burn", Legend::Burnout}, {"hbrake", Legend::HandBrake}}));
    n.push_back(LegendPage("controls_page_2", 40, 80, {{"accel", Legend::Gas}, {"brake", Legend::Brake}}));
    n.push_back(LegendPage("interface_page", 40, 80, {{"chasing", Legend::Chasing}, {"route", Legend::Route}}));
    n.push_back(LegendPage("interface_page_2", 40, 80,
                           {{"position", Legend::You}, {"destination", Legend::Destination},
                            {"patroling", Legend::Patrol}}));
    // The page arrows stand above and outside the HUD's radio row (its name between its buttons at
    // x 172 to 308, from y 292), which shows through the panel's shade.
    n.push_back(ArrowButton("prevPage", 100, 260, false, {Cmd("prevPage")}));
    n.push_back(ArrowButton("nextPage", 350, 260, true, {Cmd("nextPage")}));
    n.push_back(TxtButton("backBtn", 30, 20, 40, 30, "<", {Switch("InGameMenuMain")}, 18));
    return {"IGMHelp", n};
}

}  // namespace menu_movie
