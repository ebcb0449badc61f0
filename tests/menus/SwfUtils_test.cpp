// The Flash text utilities on a small movie of DejaVu texts: a character's numeric properties, the
// fit test of a text in a field (which leaves the field as it was) and the shortening with "..."
// of a text that does not fit, by whole UTF-8 characters.
#include "menus/SwfUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/swf_writer.h"
#include "flash_ui/pradix.h"
#include "flash_ui/swf/glyph_provider.h"
#include "support/gl_fixture.h"
#include "support/temp_root.h"
#include "fixtures/menu_fonts.h"

namespace {
using swf_fixture::Matrix;
using swf_fixture::SwfWriter;

int Px(int pixels) { return pixels * 20; }

bool DejaVu(const char*, bool, bool, char* buffer, int size) {
    std::snprintf(buffer, size_t(size), "%s", kDejaVuSansFile);
    return true;
}

// A one-line word-wrapping field "narrow" (120 x 24 pixels, 14-pixel text): a text wider than the
// field wraps onto a second line and no longer fits its height. "tiny" is too low for any line.
// "label" is a clip at (30, 40); "html" an HTML field.
std::vector<uint8_t> Movie() {
    SwfWriter w(480, 320);
    const int font = w.DefineFont("DejaVu");
    auto field = [&](int width, int height, const std::string& text, bool html) {
        SwfWriter::EditText e;
        e.font = font;
        e.height = Px(14);
        e.x1 = Px(width);
        e.y1 = Px(height);
        e.text = text;
        e.multiline = e.word_wrap = true;
        e.html = html;
        return w.DefineEditText(e);
    };
    const int narrow = field(120, 24, "start", false);
    const int tiny = field(120, 5, "", false);
    const int html = field(300, 24, "<font color=\"#ff0000\">red</font>", true);
    // "exact": 128-twip text, whose one line (DejaVu Sans: ascent 1901 and descent 483 of 2048
    // units) is 149 twips tall, in a field exactly 149 twips tall.
    SwfWriter::EditText exact_text;
    exact_text.font = font;
    exact_text.height = 128;
    exact_text.x1 = Px(120);
    exact_text.y1 = 149;
    exact_text.text = "x";
    const int exact = w.DefineEditText(exact_text);
    const int box = w.DefineRectangle(0, 0, Px(50), Px(20), {200, 0, 0, 255});
    swf_fixture::Timeline clip;
    clip.PlaceAt(box, 1).DoAction(swf_fixture::Actions().Stop()).ShowFrame();
    const int label = w.DefineSprite(clip);
    w.Root()
        .PlaceAt(narrow, 1, Matrix::Translate(Px(10), Px(10)), "narrow")
        .PlaceAt(tiny, 2, Matrix::Translate(Px(10), Px(60)), "tiny")
        .PlaceAt(html, 3, Matrix::Translate(Px(10), Px(100)), "html")
        .PlaceAt(label, 4, Matrix::Translate(Px(30), Px(40)), "label")
        .PlaceAt(exact, 5, Matrix::Translate(Px(10), Px(140)), "exact")
        .ShowFrame();
    return w.Bytes();
}

class Utils : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        gameswf::register_fontfile_callback(DejaVu);
        Pradix::InitializationParameters p;
        p.glyphCacheWidth = p.glyphCacheHeight = 512;
        Pradix::Initialize(p);
        const std::string path = root.install("texts.swf");
        const std::vector<uint8_t> bytes = Movie();
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        ui.Load(path.c_str(), nullptr);
        ASSERT_NE(ui.GetRoot(), nullptr);
    }
    void TearDown() override {
        ui.Unload();
        Pradix::Finalize();
        gameswf::register_fontfile_callback(nullptr);
    }
    std::string Text(const char* path) {
        const char* t = ui.GetText(path);
        return t ? t : "<none>";
    }

    TempDataRoot root;
    HeadlessGlesScreen screen;
    Pradix ui;
};

// Whole UTF-8 characters of `s`.
std::vector<std::string> Characters(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            out.back() += s[i];
        else
            out.push_back(std::string(1, s[i]));
    }
    return out;
}

TEST_F(Utils, NumericPropertiesReadThroughTheMemberAccess) {
    EXPECT_FLOAT_EQ(SwfUtils::GetFloatValue(ui.Find("label"), "_x"), 30.0f);
    EXPECT_FLOAT_EQ(SwfUtils::GetFloatValue(ui.Find("label"), "_y"), 40.0f);
    EXPECT_FLOAT_EQ(SwfUtils::GetFloatValue(ui.Find("label"), "_width"), 50.0f);
    EXPECT_FLOAT_EQ(SwfUtils::GetFloatValue(ui.Find("narrow"), "_height"), 24.0f);
    EXPECT_FLOAT_EQ(SwfUtils::GetFloatValue(nullptr, "_x"), 0.0f);
    EXPECT_FLOAT_EQ(SwfUtils::GetFloatValue(ui.Find("label"), "noSuchMember"), 0.0f);
}

TEST_F(Utils, TheFitTestLeavesTheFieldsTextAsItWas) {
    gameswf::character* narrow = ui.Find("narrow");
    EXPECT_TRUE(SwfUtils::IsTextInBounds(narrow, "Short"));
    EXPECT_FALSE(SwfUtils::IsTextInBounds(narrow, "A much longer text that wraps onto a second line"));
    EXPECT_EQ(Text("narrow"), "start");
    // An HTML field gets its HTML back, not only its characters.
    gameswf::character* html = ui.Find("html");
    const auto* field = static_cast<gameswf::text_instance*>(html);
    const std::string before = field->get_html_text();
    EXPECT_TRUE(SwfUtils::IsTextInBounds(html, "x"));
    EXPECT_TRUE(field->is_html());
    EXPECT_EQ(field->get_html_text(), before);
    EXPECT_EQ(Text("html"), "red");
    // Only edit texts take the test.
    EXPECT_FALSE(SwfUtils::IsTextInBounds(nullptr, "x"));
    EXPECT_FALSE(SwfUtils::IsTextInBounds(ui.Find("label"), "x"));
}

// A text fits only when it is lower than its field: exactly as tall is too tall.
TEST_F(Utils, ATextExactlyAsTallAsItsFieldDoesNotFit) {
    gameswf::character* exact = ui.Find("exact");
    ASSERT_NE(exact, nullptr);
    ASSERT_FLOAT_EQ(SwfUtils::GetFloatValue(exact, "_height"), 7.45f);
    ASSERT_FLOAT_EQ(SwfUtils::GetFloatValue(exact, "textHeight"), 7.45f);   // its own text, one line
    EXPECT_FALSE(SwfUtils::IsTextInBounds(exact, "x"));
    EXPECT_FALSE(SwfUtils::IsTextInBounds(exact, "xx"));
    // A shorter field of the same kind ("narrow", 24 pixels) holds the 14-pixel line.
    EXPECT_TRUE(SwfUtils::IsTextInBounds(ui.Find("narrow"), "x"));
}

TEST_F(Utils, ATextThatFitsIsWrittenUnchanged) {
    EXPECT_EQ(SwfUtils::SetTextWithEllipsys(&ui, "narrow", "Short"), "Short");
    EXPECT_EQ(Text("narrow"), "Short");
}

TEST_F(Utils, ALongTextIsCutToItsLongestFormThatFitsWithThreeDots) {
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"plain letters", "A much longer text that wraps onto a second line"},
        {"two-byte characters", "\xC3\xA9t\xC3\xA9 \xC3\xA0 l'\xC3\xA9" "cole, \xC3\xA9t\xC3\xA9 \xC3\xA0 la plage, "
                                "\xC3\xA9t\xC3\xA9 encore"},
    };
    gameswf::character* narrow = ui.Find("narrow");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string written = SwfUtils::SetTextWithEllipsys(&ui, "narrow", c.text.c_str());
        EXPECT_EQ(Text("narrow"), written);
        ASSERT_GE(written.size(), 3u);
        ASSERT_EQ(written.substr(written.size() - 3), "...");
        // The first n whole characters of the text, then "...": it fits, and with one more
        // character it would not.
        const std::string head = written.substr(0, written.size() - 3);
        const std::vector<std::string> all = Characters(c.text), kept = Characters(head);
        ASSERT_LT(kept.size(), all.size());
        std::string prefix;
        for (size_t i = 0; i < kept.size(); ++i) prefix += all[i];
        EXPECT_EQ(head, prefix);
        EXPECT_TRUE(SwfUtils::IsTextInBounds(narrow, written.c_str()));
        EXPECT_FALSE(SwfUtils::IsTextInBounds(narrow, (prefix + all[kept.size()] + "...").c_str()));
        EXPECT_GT(kept.size(), 3u);
    }
}

TEST_F(Utils, WhenNothingFitsOnlyTheDotsAreWritten) {
    EXPECT_EQ(SwfUtils::SetTextWithEllipsys(&ui, "tiny", "Anything"), "...");
    EXPECT_EQ(Text("tiny"), "...");
}

TEST_F(Utils, AMissingFieldGivesAnEmptyTextAndWritesNothing) {
    EXPECT_EQ(SwfUtils::SetTextWithEllipsys(&ui, "noSuchField", "Text"), "");
    EXPECT_EQ(SwfUtils::SetTextWithEllipsys(nullptr, "narrow", "Text"), "");
    EXPECT_EQ(Text("narrow"), "start");
}

}  // namespace
