// Builds the menu movies of the sample data from screen tables: each screen is a clip of the
// movie's root named after the screen, holding a tree of nodes (texts, boxes, clips, buttons,
// value bars, scroll arrows, a blinking light). Written with the project's SWF writer and action
// assembler (tests/fixtures/swf_writer.h). Positions and sizes are pixels of the 480 x 320
// landscape movie, relative to the parent node.
//
// A button is a sprite that takes touches (its first frame gives it an onRelease handler, so its
// name need not say "btn") and sends its Flash commands, in order, from its "on_clicked" method,
// which the menu runtime calls once the button's click animation has stopped (and, when it has
// any, its press commands from its "onPress" as the finger goes down). Its frames carry the
// labels the runtime and the screens play: "focus_out" (idle), "focus_in" (the highlighted focus),
// "pressed", "released", "clicked", "disabled" (greyed) and "activated" (idle again), two frames
// each, the second ending in stop() (the runtime plays a label, so the clip comes to rest on the
// label's look). Its child nodes are drawn over its panel.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/swf_writer.h"

namespace menu_movie {

using swf_fixture::Colour;

enum class NodeKind {
    Clip,     // a one-frame sprite holding its children
    Button,   // see above
    Text,     // an edit text in the movie's device font: for texts the program sets
    Label,    // a static text in the same font: the movie's own words, which the program never sets
              // (a language change empties every edit text until the program sets it again)
    Box,      // a filled rectangle with an edge
    Bar,      // a value bar: frame k (0-based) shows the first (k + 1) hundredths filled; 100 frames
    Arrow,    // a scroll arrow: frames 0 to 3 dim ("no more this way"), frame 4 bright; 5 frames
    Blink,    // a message light: frame 0 dark and stopped, frames 1 to 4 blink in a loop (lit, lit,
              // dark, dark); 6 frames, the last leading back to frame 1
};

struct Command {
    std::string command;
    std::string arguments;
};

struct Node {
    NodeKind kind = NodeKind::Clip;
    std::string name;                       // instance name; empty for none
    int x = 0, y = 0;                       // placing in the parent
    int w = 0, h = 0;                       // the box, text, button, bar or arrow size
    std::string text;                       // Text: what it shows until the program sets it
    int size = 14;                          // Text: the font's pixel height
    Colour colour{255, 255, 255, 255};      // Text colour; Box fill
    Colour edge{0, 0, 0, 0};                // Box edge (alpha 0: none)
    int align = 2;                          // Text: 0 left, 1 right, 2 centre
    bool multiline = false;                 // Text: wraps over several lines
    bool html = false;                      // Text: the default text is HTML
    bool up = true;                         // Arrow: points up (else down)
    bool centred = false;                   // Bar: drawn across its origin (the origin at its middle)
    std::vector<Command> commands;          // Button
    std::vector<Command> press_commands;    // Button: sent from its onPress, as the finger goes down
    bool hidden = false;                    // hidden by the parent's first frame
    std::vector<Node> children;             // Clip and Button
};
using Nodes = std::vector<Node>;

Node Text(const std::string& name, int x, int y, int w, int h, const std::string& text, int size = 14,
          Colour colour = {255, 255, 255, 255}, int align = 2);
// A static text, laid out with the advances of the font file the device font maps to (DejaVu Sans);
// a text with words in label_words.h is instead a clip holding the edit text "txt" that shows
// those words in the player's language.
Node Label(const std::string& name, int x, int y, int w, int h, const std::string& text, int size = 14,
           Colour colour = {255, 255, 255, 255}, int align = 2);
Node Box(int x, int y, int w, int h, Colour fill, Colour edge = {0, 0, 0, 0});
Node Clip(const std::string& name, int x, int y, Nodes children);
Node Button(const std::string& name, int x, int y, int w, int h, std::vector<Command> commands, Nodes children = {});
Node Bar(const std::string& name, int x, int y, int w, int h);
Node Arrow(const std::string& name, int x, int y, bool up);
Node Blink(const std::string& name, int x, int y);
// The same node, hidden by its parent's first frame.
Node Hidden(Node node);

// One screen: a root clip of the movie.
struct Screen {
    std::string name;
    Nodes children;
};

// The whole movie: `screens` placed on the root at the origin, each stopped on its first frame.
// Width and height in pixels; the font every text uses is the device font `font`.
std::vector<uint8_t> WriteMenuMovie(const std::vector<Screen>& screens, int width, int height, const std::string& font,
                                    bool compressed = true);

// Frames of the button labels, 0-based; each label's look lasts two frames.
inline constexpr int kButtonFocusOut = 0, kButtonFocusIn = 2, kButtonPressed = 4, kButtonReleased = 6,
                     kButtonClicked = 8, kButtonDisabled = 10, kButtonActivated = 12, kButtonFrames = 14;
inline constexpr int kBarFrames = 100, kArrowFrames = 5, kBlinkFrames = 6;

// The colours of a button's panel in its states.
inline constexpr Colour kButtonIdle{34, 44, 78, 255}, kButtonIdleEdge{96, 110, 160, 255};
inline constexpr Colour kButtonFocus{70, 92, 170, 255}, kButtonFocusEdge{255, 214, 64, 255};
inline constexpr Colour kButtonPressedFill{224, 120, 36, 255}, kButtonPressedEdge{255, 236, 150, 255};
inline constexpr Colour kButtonDisabledFill{48, 48, 52, 255}, kButtonDisabledEdge{80, 80, 86, 255};

}  // namespace menu_movie
