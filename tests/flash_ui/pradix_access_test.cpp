// The Flash UI runtime's character access: paths over a small movie tree, texts, frames, labels,
// visibility, enabling, colours, positions and filters, read back through the kit; and the runtime
// core's lifecycle (working directory, missing movies, frame time, unloading).
#include "flash_ui/pradix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "flash_ui/pradix_movies.h"
#include "flash_ui/render_handler_irrlicht.h"
#include "flash_ui/swf/recording_render_handler.h"
#include "flash_ui/swf/swf_log.h"
#include "flash_ui/swf/swf_stream.h"
#include "support/temp_root.h"

namespace {

using namespace pradix_test;
using gameswf::character;
using gameswf::sprite_instance;

// The tree:
//   Menu: Title (text "Hello"), Options { Subtitles { TextBox (text "box"), Inner { Text ("deep") } } },
//         Dup (2 frames), Holder { Dup (3 frames) }, Pair { Twin (2 frames), Twin (3 frames) },
//         anim (frames idle, show, -, -), btnA (focus_out, focus_in, disabled), an unnamed clip { Hidden }
//   Mover: scale 2 x 3 at (10, 10); the root's second frame moves it to (100, 100).
std::vector<uint8_t> TreeMovie() {
    SwfWriter w(480, 320, 30);
    int title = EditText(w, "Hello");
    int box = EditText(w, "box");
    int deep = EditText(w, "deep");
    Timeline inner;
    inner.PlaceAt(deep, 1, {}, "Text").DoAction(Actions().Stop()).ShowFrame();
    int innerId = w.DefineSprite(inner);
    Timeline subtitles;
    subtitles.PlaceAt(box, 1, {}, "TextBox").PlaceAt(innerId, 2, {}, "Inner").DoAction(Actions().Stop()).ShowFrame();
    int subtitlesId = w.DefineSprite(subtitles);
    Timeline options;
    options.PlaceAt(subtitlesId, 1, {}, "Subtitles").DoAction(Actions().Stop()).ShowFrame();
    int optionsId = w.DefineSprite(options);
    int dup2 = EmptyClip(w, 2);
    int dup3 = EmptyClip(w, 3);
    Timeline holder;
    holder.PlaceAt(dup3, 1, {}, "Dup").DoAction(Actions().Stop()).ShowFrame();
    int holderId = w.DefineSprite(holder);
    Timeline pair;
    pair.PlaceAt(dup2, 1, {}, "Twin").PlaceAt(dup3, 2, {}, "Twin").DoAction(Actions().Stop()).ShowFrame();
    int pairId = w.DefineSprite(pair);
    Timeline anim;
    anim.FrameLabel("idle").DoAction(Actions().Stop()).ShowFrame();
    anim.FrameLabel("show").ShowFrame().ShowFrame().ShowFrame();
    int animId = w.DefineSprite(anim);
    int button = LabelledClip(w, {"focus_out", "focus_in", "disabled"});
    int hidden = EmptyClip(w, 1);
    Timeline unnamed;
    unnamed.PlaceAt(hidden, 1, {}, "Hidden").DoAction(Actions().Stop()).ShowFrame();
    int unnamedId = w.DefineSprite(unnamed);
    Timeline menu;
    menu.PlaceAt(title, 1, {}, "Title")
        .PlaceAt(optionsId, 2, {}, "Options")
        .PlaceAt(dup2, 3, {}, "Dup")
        .PlaceAt(holderId, 4, {}, "Holder")
        .PlaceAt(pairId, 5, {}, "Pair")
        .PlaceAt(animId, 6, {}, "anim")
        .PlaceAt(button, 7, {}, "btnA")
        .PlaceAt(unnamedId, 8)
        .DoAction(Actions().Stop())
        .ShowFrame();
    int menuId = w.DefineSprite(menu);
    int mover = EmptyClip(w, 1);
    w.Root().PlaceAt(menuId, 1, {}, "Menu").PlaceAt(mover, 2, Matrix::Scale(2, 3, Px(10), Px(10)), "Mover").ShowFrame();
    swf_fixture::Place move;
    move.depth = 2;
    move.move = true;
    move.has_matrix = true;
    move.m = Matrix::Scale(2, 3, Px(100), Px(100));
    w.Root().PlaceObject(move).ShowFrame();
    return w.Bytes();
}

class PradixAccess : public ::testing::Test {
protected:
    void SetUp() override {
        path = data.install("tree.swf");
        ASSERT_TRUE(WriteMovie(path, TreeMovie()));
        ui.Load(path.c_str(), nullptr);
        ASSERT_NE(ui.GetRoot(), nullptr);
        menu = ui.GetFlashRoot()->to_sprite()->get_child_by_name("Menu");
        ASSERT_NE(menu, nullptr);
    }
    character* Child(character* parent, const char* name) {
        return parent && parent->to_sprite() ? parent->to_sprite()->get_child_by_name(name) : nullptr;
    }
    sprite_instance* Sprite(const char* path) {
        character* c = ui.Find(path);
        return c ? c->to_sprite() : nullptr;
    }

    TempDataRoot data;
    std::string path;
    Pradix ui;
    character* menu = nullptr;
};

TEST_F(PradixAccess, PathsResolveToTheNearestNamedCharacter) {
    character* options = Child(menu, "Options");
    character* subtitles = Child(options, "Subtitles");
    character* text = Child(Child(subtitles, "Inner"), "Text");
    character* dupNear = Child(menu, "Dup");
    character* twinFirst = Child(menu, "Pair")->to_sprite()->get_display_list()[0].get();
    struct Case {
        const char* path;
        character* want;
    };
    const Case cases[] = {
        {"Menu", menu},
        {"Menu.Title", Child(menu, "Title")},
        {"Title", Child(menu, "Title")},                    // any depth below the start
        {"Options.Subtitles.Text", text},                   // "TextBox" only begins with the segment
        {"Menu.Menu", menu},                                // a repeated name stays on the same clip
        {"Menu.Dup", dupNear},                              // depth 1 wins over Holder's at depth 2
        {"Pair.Twin", twinFirst},                           // same depth: first in the display list
        {"Missing", nullptr},
        {"Menu.Missing", nullptr},
        {nullptr, nullptr},
        // Paths only ActionScript resolves (the third step, from the root movie).
        {"_root.Menu.Title", Child(menu, "Title")},
        {"_level0.Mover", ui.FindCharacters(ui.GetFlashRoot(), "Mover", 0).front()},
        {"/Menu/Options", options},
        {"/Menu/Options/Subtitles", subtitles},
        {"_root.Menu.Options._parent.Title", Child(menu, "Title")},
        {"_root.Nothing", nullptr},
        {"/Menu/Nothing", nullptr},
        {"_parent", nullptr},   // the root movie has no parent
    };
    for (const Case& c : cases) EXPECT_EQ(ui.Find(c.path), c.want) << (c.path ? c.path : "(null)");
    // The name search alone: an empty segment names nothing.
    for (const char* path : {"Menu.", "", ".Menu", "Menu..Title"})
        EXPECT_EQ(ui.Find(path, ui.GetFlashRoot()), nullptr) << path;
    // A name under an unnamed clip is reached by the search like any other.
    character* hidden = ui.Find("Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->name, "Hidden");
    EXPECT_EQ(ui.GetFrameCount("Pair.Twin"), 2);
    EXPECT_EQ(ui.GetFrameCount("Holder.Dup"), 3);
}

TEST_F(PradixAccess, SearchesStartAtTheContextThenTheRoot) {
    character* options = Child(menu, "Options");
    ui.SetContext(options);
    // From the context: "Title" is not below Options, so the root movie's search finds it.
    EXPECT_EQ(ui.Find("Title"), Child(menu, "Title"));
    // A path naming the context character itself returns it.
    EXPECT_EQ(ui.Find("Options"), options);
    EXPECT_EQ(ui.Find("Subtitles", options), Child(options, "Subtitles"));
    EXPECT_EQ(ui.Find("Title", options), nullptr);
}

TEST_F(PradixAccess, OverlongSegmentFindsNothing) {
    std::string longName(300, 'a');
    EXPECT_EQ(ui.Find(longName.c_str()), nullptr);
    EXPECT_EQ(ui.Find(("Menu." + longName).c_str()), nullptr);
    std::string fits(255, 'a');
    EXPECT_EQ(ui.Find(fits.c_str()), nullptr);   // allowed length, no such name
}

TEST_F(PradixAccess, CollectHonoursVisibilityEnabledAndNames) {
    ui.SetVisible("Options", false);
    ui.SetEnabled("btnA", false);
    // Named characters under Menu containing "i" (case-sensitive), in depth-first order.
    auto names = [&](int flags) {
        std::string out;
        for (character* c : ui.FindCharacters(menu, "i", flags)) out += c->name + ",";
        return out;
    };
    EXPECT_EQ(names(0), "Title,Options,Subtitles,Pair,Twin,Twin,anim,Hidden,");
    EXPECT_EQ(names(Pradix::SEARCH_VISIBLE), "Title,Pair,Twin,Twin,anim,Hidden,");
    // Unnamed characters: the plain search with no pattern collects them, flag 4 does not.
    size_t all = ui.FindCharacters(menu, nullptr, 0).size();
    size_t named = ui.FindCharacters(menu, nullptr, Pradix::SEARCH_NAMED).size();
    // Unnamed: the squares inside btnA and the clip holding Hidden.
    EXPECT_EQ(all - named, 2u);
    std::string enabledOnly;
    for (character* c : ui.FindCharacters(menu, "btn", Pradix::SEARCH_ENABLED)) enabledOnly += c->name;
    EXPECT_EQ(enabledOnly, "");
}

TEST_F(PradixAccess, TextsAreSetAndReadBack) {
    EXPECT_STREQ(ui.GetText("Menu.Title"), "Hello");
    ui.SetText("Menu.Title", "Bye");
    EXPECT_STREQ(ui.GetText("Menu.Title"), "Bye");
    ui.FormatText("Menu.Title", "%d-%s", 7, "x");
    EXPECT_STREQ(ui.GetText("Menu.Title"), "7-x");
    auto* text = static_cast<gameswf::text_instance*>(ui.Find("Menu.Title"));
    EXPECT_FALSE(text->is_html());
    // An HTML text reads back as the text the field shows, without its tags; the source stays
    // with the field.
    ui.FormatHTML("Menu.Title", "<b>%s</b>", "bold");
    EXPECT_STREQ(ui.GetText("Menu.Title"), "bold");
    EXPECT_EQ(text->get_html_text(), "<b>bold</b>");
    EXPECT_TRUE(text->is_html());
    // Not an edit text, or nothing found: nothing happens.
    EXPECT_EQ(ui.GetText("Menu.anim"), nullptr);
    ui.SetText("Menu.anim", "x");
    ui.SetText("Nowhere", "x");
    EXPECT_EQ(ui.GetText("Nowhere"), nullptr);
}

TEST_F(PradixAccess, OverlongFormattedTextIsCutOnACharacterBoundary) {
    // 5000 two-byte characters (10000 bytes) into the 8192-byte buffer: 8191 bytes would split the
    // 4096th character, so 4095 whole ones (8190 bytes) stay.
    std::string accents;
    for (int i = 0; i < 5000; ++i) accents += "\xC3\xA9";
    ui.FormatText("Menu.Title", "%s", accents.c_str());
    const char* got = ui.GetText("Menu.Title");
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::strlen(got), 8190u);
    EXPECT_TRUE(std::string(got) == accents.substr(0, 8190));   // (not printed: 8 kB)
}

TEST_F(PradixAccess, FormattedTextIsCutAtTheLastWholeCharacterOfEachWidth) {
    // The buffer holds 8191 bytes and the terminator. A text of at most 8191 bytes is kept whole;
    // a longer one is cut to 8191 bytes less a character that the cut would split.
    const std::string e2 = "\xC3\xA9", e3 = "\xE2\x82\xAC", e4 = "\xF0\x9F\x98\x80";
    struct Case {
        const char* name;
        size_t ascii;        // leading plain characters
        std::string tail;    // then these bytes
        size_t kept;         // bytes written into the field
    };
    const Case cases[] = {
        {"8191 plain bytes fit", 8191, "", 8191},
        {"8192 plain bytes: the last dropped", 8192, "", 8191},
        {"two-byte character ending at 8191 fits", 8189, e2, 8191},
        {"two-byte character ending at 8191, text longer", 8189, e2 + "x", 8191},
        {"two-byte character split by the cut", 8190, e2, 8190},
        {"three-byte character ending at 8191", 8188, e3 + "x", 8191},
        {"three-byte character, cut after its second byte", 8189, e3, 8189},
        {"three-byte character, cut after its lead byte", 8190, e3, 8190},
        {"four-byte character ending at 8191", 8187, e4 + "x", 8191},
        {"four-byte character, cut after its third byte", 8188, e4, 8188},
        {"four-byte character, cut after its second byte", 8189, e4, 8189},
        {"four-byte character, cut after its lead byte", 8190, e4, 8190},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = std::string(c.ascii, 'a') + c.tail;
        ui.FormatText("Menu.Title", "%s", text.c_str());
        const char* got = ui.GetText("Menu.Title");
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(std::strlen(got), c.kept);
        EXPECT_TRUE(std::string(got) == text.substr(0, c.kept));   // (not printed: 8 kB)
    }
}

TEST_F(PradixAccess, FramesAndLabels) {
    sprite_instance* anim = Sprite("Menu.anim");
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(ui.GetFrameCount(anim), 4);
    EXPECT_TRUE(ui.GotoFrame(anim, "show", false));
    EXPECT_EQ(anim->get_current_frame(), 1);
    EXPECT_EQ(anim->get_play_state(), sprite_instance::STOP);
    // A missing label neither moves nor stops the clip.
    anim->set_play_state(sprite_instance::PLAY);
    EXPECT_FALSE(ui.GotoFrame(anim, "nolabel", false));
    EXPECT_EQ(anim->get_current_frame(), 1);
    EXPECT_EQ(anim->get_play_state(), sprite_instance::PLAY);
    ui.GotoFrame("Menu.anim", 2, true);   // counted from 0
    EXPECT_EQ(anim->get_current_frame(), 2);
    EXPECT_EQ(anim->get_play_state(), sprite_instance::PLAY);
    EXPECT_FALSE(ui.IsAnimOver(anim));
    ui.GotoFrame("Menu.anim", 3, false);
    EXPECT_TRUE(ui.IsAnimOver("Menu.anim"));
    EXPECT_TRUE(ui.PlayAnim("Menu.anim", "idle"));
    EXPECT_EQ(anim->get_current_frame(), 0);
    EXPECT_EQ(anim->get_play_state(), sprite_instance::PLAY);
    // Not sprites: nothing.
    EXPECT_FALSE(ui.GotoFrame(ui.Find("Menu.Title"), "show", true));
    EXPECT_FALSE(ui.PlayAnim("Menu.Title", "show"));
    EXPECT_FALSE(ui.IsAnimOver("Menu.Title"));
    EXPECT_EQ(ui.GetFrameCount("Menu.Title"), 0);
    EXPECT_EQ(ui.GetFrameCount("Nowhere"), 0);
}

TEST_F(PradixAccess, VisibilityAndEnabling) {
    ui.SetVisible("Menu.Options", false);
    EXPECT_FALSE(ui.Find("Menu.Options")->get_visible());
    ui.SetVisible("Menu.Options", true);
    EXPECT_TRUE(ui.Find("Menu.Options")->get_visible());

    sprite_instance* button = Sprite("btnA");
    ASSERT_NE(button, nullptr);
    ui.GotoFrame(button, "focus_in", false);
    ui.SetEnabled(button, true);   // already enabled: no label
    EXPECT_EQ(button->get_current_frame(), 1);
    ui.SetEnabled("btnA", false);
    EXPECT_FALSE(button->enabled);
    EXPECT_EQ(button->get_current_frame(), 2);   // "disabled"
    ui.SetEnabled("btnA", true);                 // no "activated" label: "focus_out"
    EXPECT_TRUE(button->enabled);
    EXPECT_EQ(button->get_current_frame(), 0);
    ui.SetEnabled("Menu.Title", false);          // not a sprite: nothing
}

TEST_F(PradixAccess, ColourTransformsAndAlpha) {
    character* title = ui.Find("Menu.Title");
    ui.SetColorTransform(title, 0xFF808080u, 0x00000000u);
    EXPECT_FLOAT_EQ(title->cx.m[0][0], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(title->cx.m[1][0], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(title->cx.m[2][0], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(title->cx.m[3][0], 1.0f);
    ui.SetColorTransform(title, 0x40FF0000u, 0x01020304u);   // add: alpha 1, red 2, green 3, blue 4
    EXPECT_FLOAT_EQ(title->cx.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(title->cx.m[1][0], 0.0f);
    EXPECT_FLOAT_EQ(title->cx.m[3][0], 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(title->cx.m[0][1], 2.0f);
    EXPECT_FLOAT_EQ(title->cx.m[1][1], 3.0f);
    EXPECT_FLOAT_EQ(title->cx.m[2][1], 4.0f);
    EXPECT_FLOAT_EQ(title->cx.m[3][1], 1.0f);
    EXPECT_FLOAT_EQ(ui.GetAlpha(title), 64.0f / 255.0f);

    ui.SetAlpha("Menu.Title", 0.25f);
    EXPECT_FLOAT_EQ(ui.GetAlpha(title), 0.25f);
    EXPECT_FLOAT_EQ(title->cx.m[0][1], 0.0f);   // the rest is the identity again
    EXPECT_FLOAT_EQ(title->cx.m[0][0], 1.0f);
    ui.SetAlpha("Menu.Title", std::nanf(""));
    EXPECT_FLOAT_EQ(ui.GetAlpha(title), 0.0f);
    EXPECT_FLOAT_EQ(ui.GetAlpha(nullptr), 0.0f);
}

TEST_F(PradixAccess, PositionKeepsScaleAndOutlastsThePlacingTags) {
    character* mover = ui.Find("Mover");
    ASSERT_NE(mover, nullptr);
    ui.SetPosition(mover, 50, 60);
    EXPECT_FLOAT_EQ(mover->m.m[0][0], 2.0f);
    EXPECT_FLOAT_EQ(mover->m.m[1][1], 3.0f);
    EXPECT_NEAR(mover->m.m[0][1], 0.0f, 1e-5);
    EXPECT_NEAR(mover->m.m[1][0], 0.0f, 1e-5);
    EXPECT_FLOAT_EQ(mover->m.m[0][2], 1000.0f);
    EXPECT_FLOAT_EQ(mover->m.m[1][2], 1200.0f);
    // The root's next frame moves Mover to (100, 100): the program's position stays.
    ui.Update(34, true);
    EXPECT_EQ(ui.GetFlashRoot()->to_sprite()->get_current_frame(), 1);
    EXPECT_FLOAT_EQ(mover->m.m[0][2], 1000.0f);
    EXPECT_FLOAT_EQ(mover->m.m[1][2], 1200.0f);
}

// A clip turned a quarter turn with x scale 2 and y scale 3: x axis (0, 2), y axis (-3, 0). A
// mirrored one (x scale -2, y scale 3, not turned). SetPosition keeps both shapes and moves them.
TEST_F(PradixAccess, PositionKeepsTurnedAndMirroredShapes) {
    character* mover = ui.Find("Mover");
    ASSERT_NE(mover, nullptr);
    struct Case { const char* name; float a, b, c, d; };   // [0][0], [0][1], [1][0], [1][1]
    const Case cases[] = {{"turned", 0, -3, 2, 0}, {"mirrored", -2, 0, 0, 3}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        gameswf::matrix m;
        m.m[0][0] = k.a;
        m.m[0][1] = k.b;
        m.m[1][0] = k.c;
        m.m[1][1] = k.d;
        mover->m = m;
        ui.SetPosition(mover, 7, 9);
        EXPECT_NEAR(mover->m.m[0][0], k.a, 1e-5);
        EXPECT_NEAR(mover->m.m[0][1], k.b, 1e-5);
        EXPECT_NEAR(mover->m.m[1][0], k.c, 1e-5);
        EXPECT_NEAR(mover->m.m[1][1], k.d, 1e-5);
        EXPECT_FLOAT_EQ(mover->m.m[0][2], 140.0f);
        EXPECT_FLOAT_EQ(mover->m.m[1][2], 180.0f);
    }
}

TEST_F(PradixAccess, ColourFilterChangesShadowsAndGlowsOnly) {
    character* title = ui.Find("Menu.Title");
    gameswf::filter glow;
    glow.type = gameswf::filter::GLOW;
    gameswf::filter blur;
    blur.type = gameswf::filter::BLUR;
    blur.color = {1, 2, 3, 4};
    title->filters = {glow, blur};
    ui.SetColorFilter(title, 2, 0xFFFFFFFFu);   // index = count: nothing
    EXPECT_EQ(title->get_custom(), nullptr);
    ui.SetColorFilter(title, -1, 0xFFFFFFFFu);
    EXPECT_EQ(title->get_custom(), nullptr);
    ui.SetColorFilter(title, 0, 0x80FF0010u);   // from the low byte: red 0x10, green 0, blue 0xFF, alpha 0x80
    gameswf::effect fx = title->get_effect();
    ASSERT_EQ(fx.filters.size(), 2u);
    EXPECT_EQ(fx.filters[0].color, gameswf::rgba(0x10, 0x00, 0xFF, 0x80));
    ui.SetColorFilter(title, 1, 0x80FF0010u);   // a blur keeps its colour
    EXPECT_EQ(title->get_effect().filters[1].color, gameswf::rgba(1, 2, 3, 4));
    // The movie's own list is untouched: the change lives in the character's override.
    EXPECT_EQ(title->filters[0].color, gameswf::rgba(0, 0, 0, 255));
}

TEST_F(PradixAccess, MembersAndLocalsReachTheScripts) {
    sprite_instance* anim = Sprite("Menu.anim");
    gameswf::as_value v;
    // A standard property by name, through a plain path.
    ui.SetMember("Menu.anim", "_x", 15);
    EXPECT_FLOAT_EQ(anim->m.m[0][2], 300.0f);
    ui.SetMember("Menu.anim", "_visible", 0);
    EXPECT_FALSE(anim->get_visible());
    // A member through a path only ActionScript resolves; names are case-insensitive.
    ui.SetMember("_root.Menu.anim", "Score", "ten");
    ASSERT_TRUE(anim->get_member("score", &v));
    EXPECT_EQ(v.to_string(), "ten");
    gameswf::as_value number(2.5);
    ui.SetMember("/Menu/anim", "ratio", number);
    ASSERT_TRUE(anim->get_member("RATIO", &v));
    EXPECT_EQ(v.to_number(), 2.5);
    ui.SetMember("Nowhere", "x", 1);   // nothing found: nothing
    // A local outside any running function is a timeline variable of the sprite.
    gameswf::as_value local("here");
    ui.SetLocalVariable("Menu.anim", "where", local);
    ASSERT_TRUE(anim->get_member("where", &v));
    EXPECT_EQ(v.to_string(), "here");
    // Not a sprite: no environment, nothing set.
    character* title = ui.Find("Menu.Title");
    ui.SetLocalVariable("Menu.Title", "where", local);
    EXPECT_FALSE(title->get_member("where", &v));
}

TEST_F(PradixAccess, ScriptMethodsRunInTheSpritesEnvironment) {
    sprite_instance* anim = Sprite("Menu.anim");
    // gotoAndStop counts frames from 1.
    gameswf::as_value frame(3);
    EXPECT_TRUE(ui.InvokeASCallback("Menu.anim", "gotoAndStop", &frame, 1));
    EXPECT_EQ(anim->get_current_frame(), 2);
    EXPECT_EQ(anim->get_play_state(), sprite_instance::STOP);
    // A method the clip does not have: called, nothing happens.
    EXPECT_TRUE(ui.InvokeASCallback("Menu.anim", "onPush"));
    // An edit text runs in its parent's environment.
    EXPECT_TRUE(ui.InvokeASCallback("Menu.Title", "onPush"));
    EXPECT_FALSE(ui.InvokeASCallback("Nowhere", "onPush"));
    EXPECT_FALSE(ui.InvokeASCallback(static_cast<character*>(nullptr), "onPush"));
}

TEST_F(PradixAccess, TraceWritesTheTreeToTheKitLog) {
    static std::string s_lines;
    s_lines.clear();
    gameswf::register_log_callback([](bool, const char* message) { s_lines += message; });
    ui.TraceHierarchy(ui.Find("Menu.Options"), 0, 0);
    gameswf::register_log_callback(nullptr);
    // Addresses vary: keep each line up to " @ ".
    std::string shape;
    size_t at = 0;
    while (at < s_lines.size()) {
        size_t end = s_lines.find('\n', at);
        std::string line = s_lines.substr(at, end - at);
        shape += line.substr(0, line.find(" @ ")) + "|";
        at = end == std::string::npos ? s_lines.size() : end + 1;
    }
    EXPECT_EQ(shape,
              "Hierarchy:|"
              " sprite: 'Options' f=0 STOP|"
              "    sprite: 'Subtitles' f=0 STOP|"
              "       edit: 'TextBox' text='box'|"
              "       sprite: 'Inner' f=0 STOP|"
              "          edit: 'Text' text='deep'|");
}

TEST_F(PradixAccess, FocusByPathAndFlashCommands) {
    class Commands : public Pradix::EventListener {
    public:
        void OnEvent(Pradix::Event& e) override { events += std::to_string(e.kind) + ":" + e.name + " "; }
        void OnFSCommand(const char* command, const char* arguments) override {
            commands += std::string(command) + "(" + arguments + ") ";
        }
        std::string events, commands;
    } listener;
    ui.FSCommand("nobody", "listens");   // no listener: nothing
    ui.SetEventListener(&listener);
    ui.SetFocus("btnA", 0);
    EXPECT_EQ(ui.GetController(0).focus.get(), ui.Find("btnA"));
    ui.SetFocus("Nowhere", 0);   // finds nothing: drops the focus
    EXPECT_EQ(ui.GetController(0).focus, nullptr);
    EXPECT_EQ(listener.events, "0:btnA 1:btnA ");
    ui.FSCommand("Play", "1");
    EXPECT_EQ(listener.commands, "Play(1) ");
}

TEST_F(PradixAccess, TextBufferingIsTheRootsSwitch) {
    EXPECT_FALSE(ui.GetRoot()->get_text_buffering());
    ui.SetTextBufferingEnabled(true);
    EXPECT_TRUE(ui.GetRoot()->get_text_buffering());
    ui.SetTextBufferingEnabled(false);
    EXPECT_FALSE(ui.GetRoot()->get_text_buffering());
}

// ---- lifecycle ----

TEST(PradixCore, WorkingDirectoryIsThePathUpToTheLastSeparator) {
    TempDataRoot data;
    std::vector<uint8_t> movie = TreeMovie();
    ASSERT_TRUE(WriteMovie(data.install("m.swf"), movie));
    ASSERT_TRUE(WriteMovie(data.install("dir\\m.swf"), movie));   // a backslash is the last separator
    Pradix ui;
    ui.Load(data.install("m.swf").c_str(), nullptr);
    ASSERT_NE(ui.GetPlayer(), nullptr);
    EXPECT_EQ(ui.GetPlayer()->get_workdir(), data.path());
    ui.Load(data.install("dir\\m.swf").c_str(), nullptr);
    ASSERT_NE(ui.GetPlayer(), nullptr);
    EXPECT_EQ(ui.GetPlayer()->get_workdir(), data.path() + "dir\\");
    EXPECT_EQ(ui.GetMoviePath(), data.install("dir\\m.swf"));
}

std::vector<std::string> g_kitLog;
void RecordKitLog(bool, const char* message) { g_kitLog.push_back(message); }

TEST(PradixCore, MissingOrDamagedMovieStaysUnloaded) {
    TempDataRoot data;
    ASSERT_TRUE(WriteMovie(data.install("bad.swf"), {'F', 'W', 'S', 8, 1, 0, 0, 0}));
    gameswf::register_log_callback(RecordKitLog);
    for (const std::string& file : {data.install("none.swf"), data.install("bad.swf")}) {
        g_kitLog.clear();
        Pradix ui;
        ui.Load(file.c_str(), nullptr);
        EXPECT_EQ(ui.GetRoot(), nullptr) << file;
        // The refusal is logged naming the file, and only while loading: the frames after it say nothing.
        int naming = 0;
        for (const std::string& line : g_kitLog) naming += line.find(file) != std::string::npos;
        EXPECT_GE(naming, 1) << file;
        const size_t loadLines = g_kitLog.size();
        EXPECT_EQ(ui.GetFlashRoot(), nullptr);
        EXPECT_EQ(ui.GetContextCharacter(), nullptr);
        // Every operation finds nothing and does nothing.
        ui.Update(10, true);
        ui.Render();
        ui.SetViewport(0, 0, 320, 480);
        EXPECT_EQ(ui.Find("Menu"), nullptr);
        ui.SetText("Menu.Title", "x");
        EXPECT_EQ(ui.GetText("Menu.Title"), nullptr);
        Pradix::Cursor cursor{10, 10, 0, 1};
        EXPECT_FALSE(ui.UpdateCursor(cursor, 0));
        EXPECT_EQ(ui.GetSearchIndex()->Find("Menu"), nullptr);
        EXPECT_EQ(g_kitLog.size(), loadLines);
    }
    gameswf::register_log_callback(nullptr);
}

TEST(PradixCore, UpdateRunsTheMovieByTheElapsedTime) {
    // 100 frames a second: 10 ms is one frame period, 0 ms none.
    TempDataRoot data;
    SwfWriter w(100, 100, 100);
    for (int i = 0; i < 5; ++i) w.Root().ShowFrame();
    ASSERT_TRUE(WriteMovie(data.install("clock.swf"), w.Bytes()));
    Pradix ui;
    ui.Load(data.install("clock.swf").c_str(), nullptr);
    ASSERT_NE(ui.GetRoot(), nullptr);
    sprite_instance* movie = ui.GetFlashRoot()->to_sprite();
    ui.Update(0, true);
    EXPECT_EQ(movie->get_current_frame(), 0);
    ui.Update(10, true);
    EXPECT_EQ(movie->get_current_frame(), 1);
    ui.Update(30, true);   // catching up: three frames
    EXPECT_EQ(movie->get_current_frame(), 4);
}

TEST(PradixCore, UnloadDropsReferencesButKeepsTheLastCursor) {
    TempDataRoot data;
    ASSERT_TRUE(WriteMovie(data.install("tree.swf"), TreeMovie()));
    Pradix ui;
    ui.Load(data.install("tree.swf").c_str(), nullptr);
    ui.SetControllerEnabled(1, false);
    Pradix::Cursor cursor{12, 34, 0, 1};
    ui.UpdateCursor(cursor, 0);
    ui.SetFocus("btnA", 0);
    ui.SetCursor("Menu.anim", 2);
    ASSERT_NE(ui.GetController(0).focus, nullptr);
    ui.Unload();
    EXPECT_EQ(ui.GetRoot(), nullptr);
    EXPECT_EQ(ui.GetContextCharacter(), nullptr);
    for (int n = 0; n < Pradix::kControllers; ++n) {
        const Pradix::Controller& c = ui.GetController(n);
        EXPECT_EQ(c.focus, nullptr);
        EXPECT_EQ(c.hover, nullptr);
        EXPECT_EQ(c.cursorSprite, nullptr);
        EXPECT_EQ(c.pendingClick, nullptr);
        EXPECT_EQ(c.drag, nullptr);
        EXPECT_EQ(c.enabled, n != 1);
    }
    EXPECT_FLOAT_EQ(ui.GetController(0).lastX, 12.0f);
    EXPECT_FLOAT_EQ(ui.GetController(0).lastY, 34.0f);
    EXPECT_EQ(ui.GetController(0).lastPressed, 1);
}

TEST(PradixCore, InitializeOnceAndFinalize) {
    Pradix::Finalize();   // without a set-up: only the tables are cleared
    EXPECT_EQ(gameswf::get_render_handler(), nullptr);
    EXPECT_EQ(Pradix::s_default_context, nullptr);
    Pradix::InitializationParameters p;
    Pradix::Initialize(p);
    gameswf::player_context* context = Pradix::s_default_context;
    gameswf::render_handler* handler = gameswf::get_render_handler();
    ASSERT_NE(context, nullptr);
    ASSERT_NE(handler, nullptr);
    Pradix::InitializationParameters other;
    other.glyphCacheWidth = other.glyphCacheHeight = 256;
    Pradix::Initialize(other);
    EXPECT_EQ(Pradix::s_default_context, context);
    EXPECT_EQ(gameswf::get_render_handler(), handler);
    Pradix::Finalize();
    EXPECT_EQ(gameswf::get_render_handler(), nullptr);
    EXPECT_EQ(Pradix::s_default_context, nullptr);
}

std::vector<std::string> g_offered;
gameswf::video_texture* FirstLoader(const char* name, int w, int h) {
    g_offered.push_back(std::string("first ") + name + " " + std::to_string(w) + "x" + std::to_string(h));
    return nullptr;
}
gameswf::video_texture* SecondLoader(const char* name, int, int) {
    g_offered.push_back(std::string("second ") + name);
    return nullptr;
}

// The texture loader of the first set-up is the one the kit offers exported bitmaps to; a second
// Initialize before Finalize registers nothing, a set-up after Finalize registers its own.
TEST(PradixCore, InitializeRegistersTheTextureLoaderOfTheFirstSetUp) {
    TempDataRoot data;
    SwfWriter w(100, 100, 30);
    int picture = w.DefineBitmapRgba(2, 3, std::vector<uint8_t>(24, 255));
    w.Export(picture, "menu_back.png");
    w.Root().ShowFrame();
    ASSERT_TRUE(WriteMovie(data.install("pictures.swf"), w.Bytes()));
    gameswf::register_texture_loader_callback(nullptr);
    g_offered.clear();
    Pradix::InitializationParameters first, second;
    first.textureLoader = FirstLoader;
    second.textureLoader = SecondLoader;
    Pradix::Initialize(first);
    Pradix::Initialize(second);
    {
        Pradix ui;
        ui.Load(data.install("pictures.swf").c_str(), nullptr);
        ASSERT_NE(ui.GetRoot(), nullptr);
    }
    EXPECT_EQ(g_offered, (std::vector<std::string>{"first menu_back.png 2x3"}));
    Pradix::Finalize();
    g_offered.clear();
    Pradix::Initialize(second);
    {
        Pradix ui;
        ui.Load(data.install("pictures.swf").c_str(), nullptr);
        ASSERT_NE(ui.GetRoot(), nullptr);
    }
    EXPECT_EQ(g_offered, (std::vector<std::string>{"second menu_back.png"}));
    Pradix::Finalize();
    gameswf::register_texture_loader_callback(nullptr);
}

// A Flash command sent by the movie's first frame reaches the program's listener while the movie
// loads, exactly as one sent by a later frame does when the movie gets there.
TEST(PradixCore, AFlashCommandOfTheFirstFrameArrivesAsOneOfALaterFrame) {
    struct Commands : Pradix::EventListener {
        void OnEvent(Pradix::Event&) override {}
        void OnFSCommand(const char* command, const char* arguments) override {
            got.push_back(std::string(command) + "|" + arguments);
        }
        std::vector<std::string> got;
    } listener;
    TempDataRoot data;
    SwfWriter w(100, 100, 30);
    w.Root().DoAction(Actions().GetUrl("FSCommand:Hello", "frame 0")).ShowFrame();
    w.Root().ShowFrame();
    w.Root().DoAction(Actions().GetUrl("FSCommand:Hello", "frame 2").Stop()).ShowFrame();
    ASSERT_TRUE(WriteMovie(data.install("hello.swf"), w.Bytes()));
    Pradix::InitializationParameters p;
    Pradix::Initialize(p);
    {
        Pradix ui;
        ui.SetEventListener(&listener);
        ui.Load(data.install("hello.swf").c_str(), nullptr);
        ASSERT_NE(ui.GetRoot(), nullptr);
        EXPECT_EQ(listener.got, (std::vector<std::string>{"Hello|frame 0"}));
        // 100 ms at 30 frames a second passes frames 1 and 2; frame 2 stops the movie.
        ui.Update(100, true);
        EXPECT_EQ(listener.got, (std::vector<std::string>{"Hello|frame 0", "Hello|frame 2"}));
    }
    Pradix::Finalize();
}

// The old set-up by device says so through the kit log and still sets the kit up.
TEST(PradixCore, DeprecatedInitializeSaysSoAndSetsTheKitUp) {
    g_kitLog.clear();
    gameswf::register_log_callback(RecordKitLog);
    Pradix::Initialize(static_cast<gameswf::video_driver*>(nullptr));
    EXPECT_EQ(g_kitLog, (std::vector<std::string>{
                            "Pradix::Initialize(gameswf::video_driver* videoDriver) deprecated. Use "
                            "Pradix::Initialize(InitializationParameters& parameters) instead.\n"}));
    EXPECT_NE(Pradix::s_default_context, nullptr);
    EXPECT_NE(gameswf::get_render_handler(), nullptr);
    Pradix::Finalize();
    gameswf::register_log_callback(nullptr);
}

// Without verbose parsing the caller's kit logger stays; with it the runtime's own logger takes
// over: errors to standard error and standard output, other messages to standard output only.
TEST(PradixCore, VerboseParsingRoutesTheKitLogToTheConsole) {
    g_kitLog.clear();
    gameswf::register_log_callback(RecordKitLog);
    Pradix::InitializationParameters p;
    Pradix::Initialize(p);
    gameswf::log_error("kept\n");
    EXPECT_EQ(g_kitLog, (std::vector<std::string>{"kept\n"}));
    Pradix::Finalize();

    g_kitLog.clear();
    gameswf::set_verbose_parse(true);
    Pradix::Initialize(p);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    gameswf::log_error("broken\n");
    gameswf::log_msg("note\n");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    gameswf::set_verbose_parse(false);
    Pradix::Finalize();
    gameswf::register_log_callback(nullptr);
    EXPECT_TRUE(g_kitLog.empty());
    EXPECT_EQ(out, "broken\nnote\n");
    EXPECT_EQ(err, "broken\n");
}

TEST(PradixCore, TextureReplacesTheCharacterInItsPlace) {
    TempDataRoot data;
    ASSERT_TRUE(WriteMovie(data.install("tree.swf"), TreeMovie()));
    Pradix::InitializationParameters p;
    Pradix::Initialize(p);
    {
        Pradix ui;
        ui.Load(data.install("tree.swf").c_str(), nullptr);
        character* before = ui.Find("Menu.anim");
        ASSERT_NE(before, nullptr);
        int depth = before->depth;
        gameswf::video_texture texture{0, 64, 32};
        ui.SetTexture("Menu.anim", &texture);
        character* after = ui.Find("Menu.anim");
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->to_sprite(), nullptr);   // now a bitmap
        EXPECT_EQ(after->depth, depth);
        EXPECT_EQ(after->get_parent(), ui.Find("Menu"));
        ASSERT_EQ(after->get_definition()->get_kind(), gameswf::character_def::BITMAP);
        auto& def = static_cast<const gameswf::bitmap_character_def&>(*after->get_definition());
        EXPECT_EQ(def.bitmap->get_width(), 64);
        EXPECT_EQ(def.bitmap->get_height(), 32);
        ui.SetTexture("Nowhere", &texture);   // nothing found: nothing
    }
    Pradix::Finalize();
}

// Records the movie rectangle each frame is drawn from.
class FrameRecorder : public RecordingRenderHandler {
public:
    void begin_display(gameswf::rgba, int, int, int, int, float x0, float x1, float y0, float y1) override {
        frames.push_back({x0, x1, y0, y1});
    }
    std::vector<gameswf::rect> frames;
};

// The tree movie is 480 x 320 pixels: its frame is 0..9600 by 0..6400 twips. SetBounds chooses
// another part of it (twips: x min, y min, x max, y max); with nothing loaded it does nothing.
TEST_F(PradixAccess, BoundsChooseThePartOfTheMovieDrawn) {
    FrameRecorder h;
    gameswf::set_render_handler(&h);
    ui.Render();
    ui.SetBounds(100, 200, 4900, 3400);
    ui.Render();
    ui.BeginDisplay();   // the program's own frame brackets use the same rectangle
    ui.EndDisplay();
    gameswf::set_render_handler(nullptr);
    ASSERT_EQ(h.frames.size(), 3u);
    EXPECT_FLOAT_EQ(h.frames[2].x_min, 100);
    EXPECT_FLOAT_EQ(h.frames[2].y_max, 3400);
    EXPECT_FLOAT_EQ(h.frames[0].x_min, 0);
    EXPECT_FLOAT_EQ(h.frames[0].x_max, 9600);
    EXPECT_FLOAT_EQ(h.frames[0].y_min, 0);
    EXPECT_FLOAT_EQ(h.frames[0].y_max, 6400);
    EXPECT_FLOAT_EQ(h.frames[1].x_min, 100);
    EXPECT_FLOAT_EQ(h.frames[1].x_max, 4900);
    EXPECT_FLOAT_EQ(h.frames[1].y_min, 200);
    EXPECT_FLOAT_EQ(h.frames[1].y_max, 3400);
    Pradix empty;
    empty.SetBounds(1, 2, 3, 4);
    EXPECT_EQ(empty.GetRoot(), nullptr);
}

class RunCounter : public gameswf::filter_engine {
public:
    void run(gameswf::root* r) override { runs.push_back(r); }
    bool display_cached(gameswf::character*) override { return false; }
    std::vector<gameswf::root*> runs;
};

// PreRender runs the filter engine on the root only when an engine exists and a movie is loaded.
TEST_F(PradixAccess, PreRenderRunsTheFilterEngineWhenOneExists) {
    ui.PreRender();   // no engine: nothing
    RunCounter engine;
    gameswf::filter_engine::s_instance = &engine;
    ui.PreRender();
    Pradix empty;
    empty.PreRender();
    gameswf::filter_engine::s_instance = nullptr;
    ASSERT_EQ(engine.runs.size(), 1u);
    EXPECT_EQ(engine.runs[0], ui.GetRoot());
}

// A failed Load that replaces a movie leaves nothing loaded: Update then delivers no click still
// pending on the old movie's button.
TEST_F(PradixAccess, UpdateWithNothingLoadedDeliversNoClick) {
    struct Clicks : Pradix::EventListener {
        void OnEvent(Pradix::Event& e) override { kinds.push_back(e.kind); }
        void OnFSCommand(const char*, const char*) override {}
        std::vector<int> kinds;
    } clicks;
    ui.SetEventListener(&clicks);
    ui.SetFocus("Menu.btnA", 0);
    ui.UpdateInput(Pradix::KEY_ACTIVATE, 0);   // "clicked" is not a label of btnA: the click waits
    ASSERT_NE(ui.GetController(0).pendingClick, nullptr);
    ui.GetController(0).pendingClick->to_sprite()->stop();   // a stopped clip would click now
    ui.Load((path + ".missing").c_str(), nullptr);
    ASSERT_EQ(ui.GetRoot(), nullptr);
    clicks.kinds.clear();
    ui.Update(10, true);
    EXPECT_TRUE(clicks.kinds.empty());
}

}  // namespace
