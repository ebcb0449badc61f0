// The HTML subset of edit texts: runs and their formats from font, b, i, u, p and br tags, attribute
// values with spaces around "=" and in any quoting, entities, UTF-8 characters, and the text a
// field shows without its tags.
#include "flash_ui/swf/swf_html.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gameswf::parse_html;
using gameswf::text_run;

std::string Text(const text_run& run) {
    std::string out;
    for (uint16_t c : run.codes) gameswf::encode_unicode_character(out, c);
    return out;
}

TEST(Html, FontColoursWithSpacesAroundTheEquals) {
    struct Case {
        const char* html;
    };
    const Case cases[] = {
        {"a<font color=\"#FF8000\">b</font>c"},
        {"a<font color = \"#FF8000\">b</font>c"},
        {"a<font  color  =  '#FF8000' >b</font>c"},
        {"a<FONT COLOR=#FF8000>b</FONT>c"},
        {"a<font color=\"0xFF8000\">b</font >c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        std::vector<text_run> runs = parse_html(c.html);
        ASSERT_EQ(runs.size(), 3u);
        EXPECT_EQ(Text(runs[0]), "a");
        EXPECT_FALSE(runs[0].format.has_color);
        EXPECT_EQ(Text(runs[1]), "b");
        EXPECT_TRUE(runs[1].format.has_color);
        EXPECT_EQ(runs[1].format.color, gameswf::rgba(0xFF, 0x80, 0x00, 255));
        EXPECT_EQ(Text(runs[2]), "c");
        EXPECT_FALSE(runs[2].format.has_color);
        EXPECT_EQ(gameswf::runs_to_text(runs), "abc");
    }
}

TEST(Html, NestedFormatsAndTheirEnds) {
    std::vector<text_run> runs =
        parse_html("<font face=\"Serif\" size=\"20\"><b>B<i>BI</i></b><u>U</u></font><font size=\"+4\">x</font>");
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(Text(runs[0]), "B");
    EXPECT_TRUE(runs[0].format.bold);
    EXPECT_FALSE(runs[0].format.italic);
    EXPECT_EQ(runs[0].format.face, "Serif");
    EXPECT_EQ(runs[0].format.size, 20);
    EXPECT_EQ(Text(runs[1]), "BI");
    EXPECT_TRUE(runs[1].format.bold);
    EXPECT_TRUE(runs[1].format.italic);
    EXPECT_EQ(Text(runs[2]), "U");
    EXPECT_FALSE(runs[2].format.bold);
    EXPECT_TRUE(runs[2].format.underline);
    EXPECT_EQ(runs[2].format.size, 20);
    // A relative size with no size around it keeps the field's own.
    EXPECT_EQ(Text(runs[3]), "x");
    EXPECT_EQ(runs[3].format.size, -1);
    EXPECT_EQ(runs[3].format.face, "");
}

// Sizes are cut to what the screen can show (480 pixels); a size that is not a number is ignored.
TEST(Html, SizesAreBoundedToTheScreen) {
    struct Case {
        const char* html;
        float size;          // of the run of "x"
        float image_width;   // of the picture, when the case has one
    };
    const Case cases[] = {
        {"<font size=\"1e30\">x</font>", 480, -1},
        {"<font size=\"inf\">x</font>", 480, -1},
        {"<font size=\"5000\">x</font>", 480, -1},
        {"<font size=\"480\">x</font>", 480, -1},
        {"<font size=\"479.5\">x</font>", 479.5f, -1},
        {"<font size=\"nan\">x</font>", -1, -1},
        {"<font size=\"-inf\">x</font>", -1, -1},
        {"<font size=\"20\"><font size=\"+1e30\">x</font></font>", 480, -1},
        {"<font size=\"20\"><font size=\"nan\">x</font></font>", 20, -1},
        {"<img src=\"a\" width=\"1e39\">x", -1, 480},
        {"<img src=\"a\" width=\"nan\">x", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        std::vector<text_run> runs = parse_html(c.html);
        ASSERT_FALSE(runs.empty());
        const text_run& last = runs.back();
        EXPECT_EQ(Text(last), "x");
        EXPECT_EQ(last.format.size, c.size);
        if (runs.size() > 1 && !runs[0].image.empty()) { EXPECT_EQ(runs[0].image_width, c.image_width); }
    }
}

TEST(Html, ParagraphsAndBreaksAreLineBreaks) {
    std::vector<text_run> runs = parse_html("<p align=\"center\">One</p><p align='right'>Two<br>Three</p>");
    EXPECT_EQ(gameswf::runs_to_text(runs), "One\nTwo\nThree");
    ASSERT_GE(runs.size(), 2u);
    EXPECT_EQ(runs[0].format.align, 2);
    EXPECT_EQ(runs.back().format.align, 1);
    // Line breaks of the source text count too; a paragraph's end adds no break at the very end.
    EXPECT_EQ(gameswf::runs_to_text(parse_html("a\r\nb\rc\nd<p>e</p>")), "a\nb\nc\nd\ne");
}

TEST(Html, EntitiesAndUnknownTags) {
    struct Case {
        const char* html;
        const char* text;
    };
    const Case cases[] = {
        {"&lt;b&gt; &amp; &quot;q&quot; &apos;", "<b> & \"q\" '"},
        {"x&#233;&#xE9;", "x\xC3\xA9\xC3\xA9"},
        {"a&nbsp;b", "a\xC2\xA0" "b"},
        {"&unknown; &", "&unknown; &"},
        {"<textformat leading=\"2\"><a href=\"x\">link</a></textformat>", "link"},
        {"tail <", "tail <"},
        {"<>empty", "empty"},
        {"\xC3\x89l\xC3\xA8ve Stra\xC3\x9F" "e", "\xC3\x89l\xC3\xA8ve Stra\xC3\x9F" "e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(gameswf::runs_to_text(parse_html(c.html)), c.text);
    }
}

TEST(Html, PicturesAreRunsOfTheirOwn) {
    std::vector<text_run> runs = parse_html("a<img src=\"star\" width = \"12\" height='10'>b<img>");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].image, "star");
    EXPECT_EQ(runs[1].image_width, 12);
    EXPECT_EQ(runs[1].image_height, 10);
    EXPECT_EQ(runs[1].codes, (std::vector<uint16_t>{0xFFFF}));
    EXPECT_EQ(gameswf::runs_to_text(runs), "ab");
}

TEST(Utf8, CharactersDecodeAndBadBytesStandAlone) {
    const char* text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFFz";
    const char* p = text;
    std::vector<uint32_t> codes;
    while (uint32_t c = gameswf::decode_next_unicode_character(&p)) codes.push_back(c);
    EXPECT_EQ(codes, (std::vector<uint32_t>{'A', 0xE9, 0x20AC, 0x1F600, 0xFFFD, 'z'}));
    // A sequence cut by the end of the text reads as one bad byte, then the end.
    const char* cut = "\xE2\x82";
    p = cut;
    EXPECT_EQ(gameswf::decode_next_unicode_character(&p), 0xFFFDu);
    std::string out;
    for (uint32_t c : {0x41u, 0xE9u, 0x20ACu, 0x1F600u}) gameswf::encode_unicode_character(out, c);
    EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // In runs a character above 0xFFFF keeps its low 16 bits.
    EXPECT_EQ(gameswf::plain_text_runs("\xF0\x90\x81\x81")[0].codes, (std::vector<uint16_t>{0x0041}));
}

TEST(Html, ColoursAreSixHexDigits) {
    gameswf::rgba c;
    EXPECT_TRUE(gameswf::parse_html_color("#0a0B0c", c));
    EXPECT_EQ(c, gameswf::rgba(10, 11, 12, 255));
    for (const char* bad : {"#12345", "#1234567", "red", "#GG0000", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(gameswf::parse_html_color(bad, c));
    }
}

}  // namespace
