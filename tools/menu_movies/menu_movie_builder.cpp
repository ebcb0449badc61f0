#include "menu_movies/menu_movie_builder.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <utility>

#include "fixtures/code_points.h"
#include "fixtures/menu_fonts.h"
#include "fixtures/sans_face.h"
#include "menu_movies/label_words.h"

namespace menu_movie {

using swf_fixture::Actions;
using swf_fixture::Matrix;
using swf_fixture::Place;
using swf_fixture::ShapeBuilder;
using swf_fixture::SwfWriter;
using swf_fixture::Timeline;

Node Text(const std::string& name, int x, int y, int w, int h, const std::string& text, int size, Colour colour,
          int align) {
    Node n;
    n.kind = NodeKind::Text;
    n.name = name;
    n.x = x;
    n.y = y;
    n.w = w;
    n.h = h;
    n.text = text;
    n.size = size;
    n.colour = colour;
    n.align = align;
    return n;
}

Node Label(const std::string& name, int x, int y, int w, int h, const std::string& text, int size, Colour colour,
           int align) {
    Node n = Text(name, x, y, w, h, text, size, colour, align);
    n.kind = NodeKind::Label;
    return n;
}

Node Box(int x, int y, int w, int h, Colour fill, Colour edge) {
    Node n;
    n.kind = NodeKind::Box;
    n.x = x;
    n.y = y;
    n.w = w;
    n.h = h;
    n.colour = fill;
    n.edge = edge;
    return n;
}

Node Clip(const std::string& name, int x, int y, Nodes children) {
    Node n;
    n.kind = NodeKind::Clip;
    n.name = name;
    n.x = x;
    n.y = y;
    n.children = std::move(children);
    return n;
}

Node Button(const std::string& name, int x, int y, int w, int h, std::vector<Command> commands, Nodes children) {
    Node n;
    n.kind = NodeKind::Button;
    n.name = name;
    n.x = x;
    n.y = y;
    n.w = w;
    n.h = h;
    n.commands = std::move(commands);
    n.children = std::move(children);
    return n;
}

Node Bar(const std::string& name, int x, int y, int w, int h) {
    Node n;
    n.kind = NodeKind::Bar;
    n.name = name;
    n.x = x;
    n.y = y;
    n.w = w;
    n.h = h;
    return n;
}

Node Arrow(const std::string& name, int x, int y, bool up) {
    Node n;
    n.kind = NodeKind::Arrow;
    n.name = name;
    n.x = x;
    n.y = y;
    n.w = 24;
    n.h = 14;
    n.up = up;
    return n;
}

Node Blink(const std::string& name, int x, int y) {
    Node n;
    n.kind = NodeKind::Blink;
    n.name = name;
    n.x = x;
    n.y = y;
    n.w = 16;
    n.h = 16;
    return n;
}

Node Hidden(Node node) {
    node.hidden = true;
    return node;
}

namespace {

int Px(int pixels) { return pixels * 20; }

// The advances and heights of the font file the menus' device font maps to, in 1024ths of the
// em. Without the file (or FreeType) every character is 0.6 em wide, ascent 0.93 and descent 0.24.
class FontMetrics {
public:
    int Advance(uint32_t code) const {
        if (!face_ || FT_Load_Char(face_, code, FT_LOAD_NO_SCALE) != 0) return 614;
        return int(face_->glyph->advance.x * 1024 / face_->units_per_EM);
    }
    int Ascent() const { return face_ ? int(face_->ascender * 1024 / face_->units_per_EM) : 952; }
    int Descent() const { return face_ ? int(-face_->descender * 1024 / face_->units_per_EM) : 246; }

private:
    SansFace sans_{"menu movies", "static texts get estimated widths"};
    FT_Face face_ = sans_.face();
};

void CollectLabelCodes(const Nodes& nodes, std::map<uint32_t, int>& codes) {
    for (const Node& n : nodes) {
        if (n.kind == NodeKind::Label)
            for (uint32_t c : CodePoints(n.text)) codes.emplace(c, 0);
        CollectLabelCodes(n.children, codes);
    }
}

class Writer {
public:
    Writer(int width, int height, const std::string& font, const std::vector<Screen>& screens) : w_(width, height, 30) {
        w_.Background({0, 0, 0});
        font_ = w_.DefineFont(font);
        // The static texts' font: the same name, a glyph (no outline) for each character they use.
        for (const Screen& screen : screens) CollectLabelCodes(screen.children, glyph_index_);
        std::vector<SwfWriter::Glyph> glyphs;
        for (auto& [code, index] : glyph_index_) {
            index = int(glyphs.size());
            glyphs.push_back({uint16_t(code), ShapeBuilder(), metrics_.Advance(code)});
        }
        label_font_ = w_.DefineFont(font, glyphs, metrics_.Ascent(), metrics_.Descent());
    }

    int Define(const Node& n) {
        switch (n.kind) {
        case NodeKind::Text: return DefineText(n);
        case NodeKind::Label: return DefineLabel(n);
        case NodeKind::Box: return Rectangle(n.w, n.h, n.colour, n.edge);
        case NodeKind::Clip: return DefineClip(n);
        case NodeKind::Button: return DefineButton(n);
        case NodeKind::Bar: return DefineBar(n);
        case NodeKind::Arrow: return DefineArrow(n);
        case NodeKind::Blink: return DefineBlink(n);
        }
        return 0;
    }

    SwfWriter& swf() { return w_; }

private:
    // A rectangle from (left, 0) in pixels of its sprite.
    int Rectangle(int width, int height, Colour fill, Colour edge, int left = 0) {
        ShapeBuilder s;
        const int f = s.Solid(fill);
        const int l = edge.a ? s.Line(Px(2), edge) : 0;
        s.Rectangle(Px(left), 0, Px(left + std::max(width, 1)), Px(std::max(height, 1)), f, l);
        return w_.DefineShape(s);
    }

    int DefineText(const Node& n) {
        SwfWriter::EditText e;
        e.x1 = Px(n.w);
        e.y1 = Px(n.h);
        e.font = font_;
        e.height = Px(n.size);
        e.colour = n.colour;
        e.text = n.text;
        e.align = n.align;
        e.html = n.html;
        e.multiline = e.word_wrap = n.multiline;
        return w_.DefineEditText(e);
    }

    int DefineLabel(const Node& n) {
        if (std::optional<LabelWords> words = LabelWordsOf(n.text)) return DefineLocalisedLabel(n, *words);
        SwfWriter::TextRecord r;
        r.font = label_font_;
        r.height = Px(n.size);
        r.has_colour = true;
        r.colour = n.colour;
        int width = 0;   // twips
        for (uint32_t c : CodePoints(n.text)) {
            const int advance = metrics_.Advance(c) * r.height / 1024;
            r.glyphs.push_back({glyph_index_.at(c), advance});
            width += advance;
        }
        r.has_x = r.has_y = true;
        // As an edit text lays out its first line: 2 pixels inside its box, aligned within it.
        const int inner = Px(n.w) - Px(4);
        r.x = Px(2) + (n.align == 2 ? (inner - width) / 2 : n.align == 1 ? inner - width : 0);
        r.y = Px(2) + metrics_.Ascent() * r.height / 1024;
        return w_.DefineText(0, 0, Px(n.w), Px(n.h), Matrix(), {r});
    }

    // A label in the player's language: an edit text "txt" in a clip of two frames that plays on,
    // writing its words into the text on each of its frames in the language whose words the
    // language screen's caption holds (the program writes that caption, in the current language,
    // on every language change and after every load of the movie, and empties every edit text it
    // does not write itself); English when the caption is none of them. A movie loaded again
    // shows its labels in English until its first frame has played, as the caption comes after
    // the load.
    int DefineLocalisedLabel(const Node& n, const LabelWords& words) {
        Node text = n;
        text.kind = NodeKind::Text;
        text.text = words[0];
        const int field = DefineText(text);
        const LabelWords captions = LanguageCaptions();
        Actions a;
        a.PushString("txt").GetVariable().PushString("text");
        a.PushString("_root").GetVariable().PushString("LangMenu").GetMember();
        a.PushString("LanguageCaption").GetMember().PushString("text").GetMember();
        for (int l = 1; l < kLabelLanguages; ++l)
            a.PushDuplicate().PushString(captions[size_t(l)]).StringEquals().If("language" + std::to_string(l));
        a.Pop().PushString(words[0]).Jump("write");
        for (int l = 1; l < kLabelLanguages; ++l)
            a.Label("language" + std::to_string(l)).Pop().PushString(words[size_t(l)]).Jump("write");
        a.Label("write").SetMember();
        Timeline t;
        t.PlaceAt(field, 1, Matrix(), "txt");
        t.DoAction(a).ShowFrame();
        t.DoAction(a).ShowFrame();
        return w_.DefineSprite(t);
    }

    // Places every child on the first frame (depths from `first_depth`) and adds the first frame's
    // actions: the hidden children's and then `more`.
    void PlaceChildren(Timeline& t, const Nodes& children, int first_depth, Actions& first_frame) {
        int depth = first_depth;
        for (const Node& child : children) {
            const int id = Define(child);
            t.PlaceAt(id, depth++, Matrix::Translate(Px(child.x), Px(child.y)), child.name);
            if (child.hidden && !child.name.empty())
                first_frame.PushString(child.name + "._visible").PushBool(false).SetVariable();
        }
    }

    int DefineClip(const Node& n) {
        Timeline t;
        Actions first;
        PlaceChildren(t, n.children, 1, first);
        first.Stop();
        t.DoAction(first).ShowFrame();
        return w_.DefineSprite(t);
    }

    // The handlers that make a sprite take touches and send its commands once it is clicked (and
    // its press commands as it is pressed).
    static Actions TouchHandlers(const std::vector<Command>& commands, const std::vector<Command>& press_commands = {}) {
        Actions click;
        for (const Command& c : commands) click.GetUrl("FSCommand:" + c.command, c.arguments);
        Actions a;
        a.PushString("this").GetVariable().PushString("onRelease").DefineFunction("", {}, Actions()).SetMember();
        a.PushString("this").GetVariable().PushString("on_clicked").DefineFunction("", {}, click).SetMember();
        if (!press_commands.empty()) {
            Actions press;
            for (const Command& c : press_commands) press.GetUrl("FSCommand:" + c.command, c.arguments);
            a.PushString("this").GetVariable().PushString("onPress").DefineFunction("", {}, press).SetMember();
        }
        return a;
    }

    int DefineButton(const Node& n) {
        const int idle = Rectangle(n.w, n.h, kButtonIdle, kButtonIdleEdge);
        const int focus = Rectangle(n.w, n.h, kButtonFocus, kButtonFocusEdge);
        const int pressed = Rectangle(n.w, n.h, kButtonPressedFill, kButtonPressedEdge);
        const int disabled = Rectangle(n.w, n.h, kButtonDisabledFill, kButtonDisabledEdge);
        Timeline t;
        t.PlaceAt(idle, 1);
        Actions first = TouchHandlers(n.commands, n.press_commands);
        PlaceChildren(t, n.children, 2, first);
        first.Stop();   // the clip rests on its idle look until the runtime plays a label
        auto panel = [&t](int shape) {
            Place p;
            p.character = shape;
            p.depth = 1;
            p.move = true;
            t.PlaceObject(p);
        };
        // Two frames per label, the second ending in stop(): the runtime plays a label (goes to it
        // and sets the clip playing), so the stop must come on a later frame for the clip to rest
        // on the label's look.
        const std::pair<const char*, int> looks[] = {{"focus_out", idle},   {"focus_in", focus}, {"pressed", pressed},
                                                     {"released", focus},   {"clicked", pressed}, {"disabled", disabled},
                                                     {"activated", idle}};
        bool first_label = true;
        for (const auto& [label, look] : looks) {
            if (!first_label) panel(look);
            t.FrameLabel(label);
            if (first_label) t.DoAction(first);
            t.ShowFrame();
            t.DoAction(Actions().Stop()).ShowFrame();
            first_label = false;
        }
        return w_.DefineSprite(t);
    }

    int DefineBar(const Node& n) {
        const int left = n.centred ? -n.w / 2 : 0;
        const int trough = Rectangle(n.w, n.h, {20, 20, 30, 255}, {120, 120, 150, 255}, left);
        Timeline t;
        t.PlaceAt(trough, 1);
        // A press or a drag on the bar reaches the screen as the bar's own events.
        Actions first = TouchHandlers(n.commands);
        for (int frame = 0; frame < kBarFrames; ++frame) {
            const int fill =
                Rectangle(std::max(1, n.w * (frame + 1) / kBarFrames), n.h, {236, 150, 40, 255}, {0, 0, 0, 0}, left);
            Place p;
            p.character = fill;
            p.depth = 2;
            p.move = frame > 0;
            t.PlaceObject(p);
            if (frame == 0) {
                first.Stop();
                t.DoAction(first);
            } else {
                t.DoAction(Actions().Stop());
            }
            t.ShowFrame();
        }
        return w_.DefineSprite(t);
    }

    int Triangle(const Node& n, Colour colour) {
        ShapeBuilder s;
        const int f = s.Solid(colour);
        const int w = Px(n.w), h = Px(n.h);
        if (n.up) {
            s.Move(w / 2, 0, 0, f, 0);
            s.LineTo(w, h);
            s.LineTo(0, h);
            s.LineTo(w / 2, 0);
        } else {
            s.Move(0, 0, 0, f, 0);
            s.LineTo(w, 0);
            s.LineTo(w / 2, h);
            s.LineTo(0, 0);
        }
        return w_.DefineShape(s);
    }

    int DefineArrow(const Node& n) {
        const int dim = Triangle(n, {70, 70, 90, 255});
        const int bright = Triangle(n, {255, 196, 60, 255});
        Timeline t;
        for (int frame = 0; frame < kArrowFrames; ++frame) {
            Place p;
            p.character = frame == kArrowFrames - 1 ? bright : dim;
            p.depth = 1;
            p.move = frame > 0;
            t.PlaceObject(p).DoAction(Actions().Stop()).ShowFrame();
        }
        return w_.DefineSprite(t);
    }

    int DefineBlink(const Node& n) {
        const int dark = Rectangle(n.w, n.h, {60, 10, 10, 255}, {120, 60, 60, 255});
        const int lit = Rectangle(n.w, n.h, {255, 40, 40, 255}, {255, 160, 160, 255});
        Timeline t;
        // The last frame only leads back to frame 1: it is left as soon as it is reached.
        const int looks[kBlinkFrames] = {dark, lit, lit, dark, dark, dark};
        for (int frame = 0; frame < kBlinkFrames; ++frame) {
            Place p;
            p.character = looks[frame];
            p.depth = 1;
            p.move = frame > 0;
            t.PlaceObject(p);
            if (frame == 0) t.DoAction(Actions().Stop());
            if (frame == kBlinkFrames - 1) t.DoAction(Actions().GotoFrame(1).Play());
            t.ShowFrame();
        }
        return w_.DefineSprite(t);
    }

    SwfWriter w_;
    FontMetrics metrics_;
    int font_ = 0;
    int label_font_ = 0;
    std::map<uint32_t, int> glyph_index_;   // code point -> glyph of the static texts' font
};

}  // namespace

std::vector<uint8_t> WriteMenuMovie(const std::vector<Screen>& screens, int width, int height, const std::string& font,
                                    bool compressed) {
    Writer writer(width, height, font, screens);
    Timeline& root = writer.swf().Root();
    int depth = 1;
    for (const Screen& screen : screens) {
        const int id = writer.Define(Clip(screen.name, 0, 0, screen.children));
        root.PlaceAt(id, depth++, {}, screen.name);
    }
    root.DoAction(Actions().Stop()).ShowFrame();
    return writer.swf().Bytes(compressed);
}

}  // namespace menu_movie
