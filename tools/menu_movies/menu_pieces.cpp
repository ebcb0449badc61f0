#include "menu_movies/menu_screens_local.h"

#include <cstdint>

#include "fixtures/hud_writer.h"

namespace menu_movie {

namespace {
// The edit text's first line sits 2 pixels inside its box; a box of size + 6 holds one line.
int LineHeight(int size) { return size + 6; }
int Centred(int outer, int inner) { return (outer - inner) / 2; }
}  // namespace

Nodes Backdrop() {
    return {Box(0, 0, kMovieWidth, kMovieHeight, {16, 18, 34, 255}), Box(0, 0, kMovieWidth, 40, {30, 34, 64, 255})};
}

Nodes Title(const std::string& name, const std::string& text, const std::string& shadow_name) {
    Nodes nodes;
    if (!shadow_name.empty()) nodes.push_back(Text(shadow_name, 62, 8, 356, LineHeight(22), text, 22, kShadow));
    nodes.push_back(Text(name, 60, 6, 360, LineHeight(22), text, 22, kTitle));
    return nodes;
}

Node TxtClip(const std::string& name, int x, int y, int w, int h, const std::string& text, int size, Colour colour,
             int align) {
    return Clip(name, x, y, {Text("txt", 0, 0, w, h, text, size, colour, align)});
}

Node LabelButton(const std::string& name, int x, int y, int w, int h, const std::string& caption,
                 std::vector<Command> commands, int size) {
    const int ty = Centred(h, LineHeight(size));
    return Button(name, x, y, w, h, std::move(commands),
                  {Clip("text_shadow", 1, ty + 1, {Text("txt", 0, 0, w, LineHeight(size), caption, size, kShadow)}),
                   Clip("textfield", 0, ty, {Text("txt", 0, 0, w, LineHeight(size), caption, size, kWhite)})});
}

Node TxtButton(const std::string& name, int x, int y, int w, int h, const std::string& caption,
               std::vector<Command> commands, int size) {
    return Button(name, x, y, w, h, std::move(commands),
                  {Text("txt", 0, Centred(h, LineHeight(size)), w, LineHeight(size), caption, size, kWhite)});
}

Node LitDarkButton(const std::string& name, int x, int y, int w, int h, const std::string& caption,
                   std::vector<Command> commands, int size) {
    const int ty = Centred(h, LineHeight(size));
    return Button(name, x, y, w, h, std::move(commands),
                  {Text("Dark", 1, ty + 1, w, LineHeight(size), caption, size, kShadow),
                   Text("Lit", 0, ty, w, LineHeight(size), caption, size, kWhite)});
}

Node PlainButton(const std::string& name, int x, int y, int w, int h, const std::string& caption,
                 std::vector<Command> commands, int size) {
    return Button(name, x, y, w, h, std::move(commands),
                  {Label("caption", 0, Centred(h, LineHeight(size)), w, LineHeight(size), caption, size, kWhite)});
}

Node PlainTitle(const std::string& text) { return Label("title", 60, 6, 360, LineHeight(22), text, 22, kTitle); }

Node BackButton(const std::string& name, std::vector<Command> commands) {
    return PlainButton(name, 6, 6, 40, 28, "<", std::move(commands), 18);
}

Node ArrowButton(const std::string& name, int x, int y, bool right, std::vector<Command> commands) {
    return PlainButton(name, x, y, 30, 26, right ? ">" : "<", std::move(commands), 16);
}

// A volume row "<name>" (MusicVolume or SfxVolume): its label in two looks, the bar, the value
// and its shadow, and the minus and plus buttons ("<name>.MinusSound", "<name>.PlusSound"), whose
// signs are the movie's own: no screen sets them, and a language change empties every edit text.
Node VolumeRow(const std::string& name, int y, const std::string& caption, const std::string& bar,
               const std::string& bar_command) {
    Node bar_node = Bar(bar, 170, 6, 200, 18);
    bar_node.commands = {Cmd(bar_command)};
    return Clip(name, 0, y,
                {Text("Dark", 21, 5, 110, 22, caption, 14, kShadow), Text("Lit", 20, 4, 110, 22, caption, 14, kWhite),
                 PlainButton("MinusSound", 132, 2, 32, 26, "-", {Cmd(name + ".MinusSound")}, 16), bar_node,
                 PlainButton("PlusSound", 376, 2, 32, 26, "+", {Cmd(name + ".PlusSound")}, 16),
                 Text("MusicValSh", 413, 6, 50, 22, "100", 14, kShadow), Text("MusicVal", 412, 5, 50, 22, "100", 14, kValue)});
}

Nodes AudioRows() {
    Nodes n;
    n.push_back(VolumeRow("MusicVolume", 70, "Music", "ValueBar", "MusVol"));
    n.push_back(VolumeRow("SfxVolume", 120, "Effects", "MValueBar", "SfxVol"));
    n.push_back(Clip("SoundEnable", 0, 170,
                     {Text("Dark", 21, 5, 140, 22, "Sound", 14, kShadow), Text("Lit", 20, 4, 140, 22, "Sound", 14, kWhite),
                      ArrowButton("soundLeft", 170, 0, false, {Cmd("soundLeft")}),
                      Text("SoundTextShadow", 211, 5, 120, 22, "On", 14, kShadow),
                      Text("SoundText", 210, 4, 120, 22, "On", 14, kValue),
                      ArrowButton("soundRight", 340, 0, true, {Cmd("soundRight")})}));
    return n;
}

namespace {
// A picture page's row at (x, y), `w` wide: the picture, then the edit text `field`.
Nodes LegendRow(const std::string& field, int x, int y, int w, Legend picture) {
    constexpr int kPictureWidth = 30, kPictureHeight = 20, kGap = 8;
    Nodes n;
    // A pedal: the HUD atlas's element in its colour, rimmed darker, with its caption.
    auto pedal = [&](int element, const char* caption) {
        uint8_t rgb[3];
        SampleHudColour(element, false, rgb);
        const Colour fill{rgb[0], rgb[1], rgb[2], 255};
        const Colour rim{uint8_t(rgb[0] * 11 / 20), uint8_t(rgb[1] * 11 / 20), uint8_t(rgb[2] * 11 / 20), 255};
        n.push_back(Box(x, y + 1, kPictureWidth, kPictureHeight, fill, rim));
        n.push_back(Label("", x, y + 5, kPictureWidth, 12, caption, 8, kWhite));
    };
    // A map marker: a square of the map's colour, centred in the picture's place.
    auto marker = [&](int side, Colour fill, Colour edge, int dx = 0) {
        n.push_back(Box(x + (kPictureWidth - side) / 2 + dx, y + 1 + (kPictureHeight - side) / 2, side, side, fill,
                        edge));
    };
    switch (picture) {
    case Legend::Gas: pedal(14, "GAS"); break;
    case Legend::Brake: pedal(13, "BRAKE"); break;
    case Legend::Burnout: pedal(15, "BURN"); break;
    case Legend::HandBrake: pedal(16, "HAND"); break;
    case Legend::You: marker(14, {255, 240, 60, 255}, {40, 40, 40, 255}); break;
    case Legend::Destination: marker(14, {255, 40, 40, 255}, {0, 0, 0, 0}); break;
    case Legend::Patrol: marker(12, {230, 230, 230, 255}, {0, 0, 0, 0}); break;
    // A chasing police car's marker flashes red and blue.
    case Legend::Chasing:
        marker(12, {255, 40, 40, 255}, {0, 0, 0, 0}, -7);
        marker(12, {40, 80, 255, 255}, {0, 0, 0, 0}, 7);
        break;
    // The mini map's arrow toward the next target: a dark mark on the map's lighter ground.
    case Legend::Route:
        marker(20, {150, 160, 150, 255}, {0, 0, 0, 0});
        marker(10, {32, 32, 32, 255}, {0, 0, 0, 0});
        break;
    }
    n.push_back(Text(field, x + kPictureWidth + kGap, y, w - kPictureWidth - kGap, 22, "", 13, kWhite, 0));
    return n;
}
}  // namespace

Node LegendPage(const std::string& name, int x, int y, const std::vector<std::pair<std::string, Legend>>& rows) {
    Nodes texts = {Text("header", 0, 0, 400, 22, "", 15, kTitle)};
    int i = 0;
    for (const auto& [field, picture] : rows) {
        for (Node& r : LegendRow(field, (i % 2) * 200, 30 + (i / 2) * 30, 190, picture)) texts.push_back(r);
        ++i;
    }
    return Hidden(Clip(name, x, y, texts));
}
}  // namespace menu_movie
