// The name index of the Flash UI runtime: dotted paths of named characters, found by the last
// name and matched component by component as substrings.
#include <gtest/gtest.h>

#include <string>

#include "flash_ui/pradix.h"
#include "flash_ui/pradix_movies.h"
#include "support/temp_root.h"

namespace {

using namespace pradix_test;
using gameswf::character;

// mainmenu { menu { Item }, Item }, an unnamed clip { Deep }, Outer { an unnamed clip { Box } },
// and, under an unnamed clip, a chain of three clips with 100-character names holding "Far".
std::vector<uint8_t> IndexMovie() {
    SwfWriter w(480, 320, 30);
    int leaf = EmptyClip(w, 1);
    Timeline menu;
    menu.PlaceAt(leaf, 1, {}, "Item").DoAction(Actions().Stop()).ShowFrame();
    int menuId = w.DefineSprite(menu);
    Timeline main;
    main.PlaceAt(menuId, 1, {}, "menu").PlaceAt(leaf, 2, {}, "Item").DoAction(Actions().Stop()).ShowFrame();
    int mainId = w.DefineSprite(main);
    Timeline unnamed;
    unnamed.PlaceAt(leaf, 1, {}, "Deep").DoAction(Actions().Stop()).ShowFrame();
    int unnamedId = w.DefineSprite(unnamed);
    Timeline boxHolder;
    boxHolder.PlaceAt(leaf, 1, {}, "Box").DoAction(Actions().Stop()).ShowFrame();
    int boxHolderId = w.DefineSprite(boxHolder);
    Timeline outer;
    outer.PlaceAt(boxHolderId, 1).DoAction(Actions().Stop()).ShowFrame();
    int outerId = w.DefineSprite(outer);
    Timeline far;
    far.PlaceAt(leaf, 1, {}, "Far").DoAction(Actions().Stop()).ShowFrame();
    int chain = w.DefineSprite(far);
    for (int i = 0; i < 3; ++i) {
        Timeline link;
        link.PlaceAt(chain, 1, {}, std::string(100, char('a' + i))).DoAction(Actions().Stop()).ShowFrame();
        chain = w.DefineSprite(link);
    }
    w.Root()
        .PlaceAt(mainId, 1, {}, "mainmenu")
        .PlaceAt(unnamedId, 2)
        .PlaceAt(outerId, 3, {}, "Outer")
        .PlaceAt(chain, 4)
        .DoAction(Actions().Stop())
        .ShowFrame();
    return w.Bytes();
}

class SearchIndex : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteMovie(data.install("index.swf"), IndexMovie()));
        ui.Load(data.install("index.swf").c_str(), nullptr);
        ASSERT_NE(ui.GetRoot(), nullptr);
        gameswf::sprite_instance* main = ui.GetFlashRoot()->to_sprite()->get_child_by_name("mainmenu")->to_sprite();
        menuItem = main->get_child_by_name("menu")->to_sprite()->get_child_by_name("Item");
        mainItem = main->get_child_by_name("Item");
        index = ui.GetSearchIndex();
    }
    TempDataRoot data;
    Pradix ui;
    character* menuItem = nullptr;
    character* mainItem = nullptr;
    Pradix::SearchIndex* index = nullptr;
};

TEST_F(SearchIndex, FindsByLastNameAndSubstringComponents) {
    struct Case {
        const char* path;
        character* want;
    };
    const Case cases[] = {
        {"Item", menuItem},                    // two bear the name: the first collected
        {"mainmenu.menu.Item", menuItem},
        {"menu.Item", menuItem},               // "menu" matches inside "mainmenu" first, still ends right
        {"mainmenu.Item", menuItem},           // substrings: "Item" follows "mainmenu" in the first path too
        {"main.menu", nullptr},                // "menu" first matches inside "mainmenu", not at the end
        {"Other.Item", nullptr},
        {"menu.Nothing", nullptr},             // the key is not in the index
        {"Ite", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(index->Find(c.path), c.want) << (c.path ? c.path : "(null)");
    character* menu = menuItem->get_parent();
    EXPECT_EQ(index->Find("mainmenu.menu"), menu);
    EXPECT_EQ(index->Find("mainmenu"), menu->get_parent());
}

TEST_F(SearchIndex, UnnamedClipsAreLeftOutOfPaths) {
    character* deep = index->Find("Deep");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->name, "Deep");
    character* box = index->Find("Outer.Box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->name, "Box");
    EXPECT_EQ(box->get_parent()->get_parent()->name, "Outer");
}

TEST_F(SearchIndex, OverlongPathsAndComponentsFindNothing) {
    // The chain is c..c { b..b { a..a { Far } } }: "c..c.b..b.a..a" is 302 characters and its Far
    // 306, both not indexed; "c..c.b..b" (201) is.
    EXPECT_EQ(index->Find("Far"), nullptr);
    std::string c100(100, 'c');
    EXPECT_NE(index->Find((c100 + "." + std::string(100, 'b')).c_str()), nullptr);
    EXPECT_EQ(index->Find(std::string(100, 'a').c_str()), nullptr);
    std::string longComponent(128, 'x');
    EXPECT_EQ(index->Find((longComponent + ".Item").c_str()), nullptr);
}

TEST_F(SearchIndex, RebuiltFromTheContextCharacter) {
    ui.SetContext(ui.Find("Outer"));
    index = ui.GetSearchIndex();
    EXPECT_EQ(index->Find("Item"), nullptr);
    EXPECT_NE(index->Find("Box"), nullptr);
    EXPECT_NE(index->Find("Outer"), nullptr);
}

TEST(SearchIndexEmpty, MovieWithoutNamesGivesAnEmptyIndex) {
    TempDataRoot data;
    SwfWriter w(100, 100, 30);
    int leaf = EmptyClip(w, 1);
    w.Root().PlaceAt(leaf, 1).DoAction(Actions().Stop()).ShowFrame();
    ASSERT_TRUE(WriteMovie(data.install("plain.swf"), w.Bytes()));
    Pradix ui;
    ui.Load(data.install("plain.swf").c_str(), nullptr);
    Pradix::SearchIndex* index = ui.GetSearchIndex();
    for (const char* path : {"", "a", "a.b", "_root"}) EXPECT_EQ(index->Find(path), nullptr) << path;
    Pradix::SearchIndex fresh;
    EXPECT_EQ(fresh.Find("a"), nullptr);
}

}  // namespace
