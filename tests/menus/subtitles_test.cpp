// The subtitle files of the videos: the reader's lines, the time and name lines, the clock that
// walks them, the overlay's text buffer, and damaged files cut where they stop parsing.
#include "menus/subtitles.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "Core/runtime/string_engine.h"
#include "Core/runtime/string_names.h"
#include "fixtures/bar_writer.h"
#include "fixtures/fixture_files.h"
#include "fixtures/video_writer.h"
#include "menus/video.h"
#include "support/temp_root.h"

namespace {

class Subtitles : public testing::Test {
protected:
    void SetUp() override {
        // Texts of the sample, with two names given real texts.
        std::array<TextsLanguage, kSampleLanguages> languages;
        for (int l = 0; l < kSampleLanguages; ++l) {
            std::vector<std::string> texts = SampleTexts(l);
            texts[618 - 1] = "Miami. Three in the morning.";
            texts[160 - 1] = "Continue";
            languages[size_t(l)] = MakeTextsLanguage(texts);
        }
        ASSERT_TRUE(WriteFixtureFile(root.path(), "texts.bar", WriteBarPack(TextsPack(languages))));
        InitStringMng();
        m = CSubtitlesManager::getInstance();
        m->Init();
        m->onEndMovie();
        m->set_enabled(true);
        setSubtitlesSimpleText("");
    }
    void TearDown() override {
        m->onEndMovie();
        DeinitStringMng();
    }

    std::string Write(const std::string& text) {
        EXPECT_TRUE(WriteFixtureText(root.path(), "videos/test.srt", text));
        return root.install("videos/test.srt");
    }
    std::string Log() { return ReadTextFile(root.documents("debug.log")); }

    TempDataRoot root;
    CSubtitlesManager* m = nullptr;
};

TEST(SubtitleNames, TheTableNamesEveryIdOnceWithTheNamesTheGameUses) {
    ASSERT_EQ(asStringTypeStrings.size(), 1929u);
    for (int id = 0; id < 1929; ++id) EXPECT_EQ(asStringTypeStrings[size_t(id)].id, id);
    struct Case {
        int id;
        const char* name;
    };
    const Case cases[] = {{0, "TEXT_ERROR"},      {1, "TEXT_ON"},        {15, "FE_MAIN_HIGH_SCORES"},
                          {160, "PS_CONTINUE"},   {415, "MISSION_ID_1"}, {617, "MISSION_ID_203"},
                          {618, "CINEMATIC_SUBTITLES_1"}, {781, "CINEMATIC_SUBTITLES_164"},
                          {1544, "CREDITS_SEPARATE_1"},   {1927, "CREDITS_SEPARATE_384"}, {1928, "CREDITS_END"}};
    for (const Case& c : cases) EXPECT_STREQ(CQ9DefineNames::GetStringIDName(c.id), c.name) << c.id;
    EXPECT_EQ(CQ9DefineNames::GetStringIDName(-1), nullptr);
    EXPECT_EQ(CQ9DefineNames::GetStringIDName(1929), nullptr);
    std::set<std::string> names;
    for (const STRING_TYPE_STRING& row : asStringTypeStrings) EXPECT_TRUE(names.insert(row.name).second) << row.name;
}

TEST_F(Subtitles, ATimeLineReadsAsHoursMinutesSecondsAndMilliseconds) {
    EXPECT_EQ(CSubtitlesManager::ConvertToMlSec(1, 2, 3, 4), 4u + 3600000u + 120000u + 3000u);
    const std::string path = Write(SubtitleText({{1000, 4000, "CINEMATIC_SUBTITLES_1"},
                                                 {3723004, 3723999, "PS_CONTINUE"},
                                                 {5000, 6000, "NO_SUCH_NAME"}}));
    ASSERT_EQ(m->LoadSubtitles(path.c_str()), 1);
    // Of each block the index line is dropped; the time line and the name are kept.
    EXPECT_EQ(m->line_count(), 6);
    ASSERT_EQ(m->entries().size(), 3u);
    auto it = m->entries().begin();
    EXPECT_EQ(it->start, 1000u);
    EXPECT_EQ(it->end, 4000u);
    EXPECT_STREQ(it->text, "Miami. Three in the morning.");
    ++it;
    EXPECT_EQ(it->start, 3723004u);   // 01:02:03,004
    EXPECT_EQ(it->end, 3723999u);
    EXPECT_STREQ(it->text, "Continue");
    ++it;
    EXPECT_STREQ(it->text, "") << "a name missing from the table gives an empty subtitle";
}

// Four subtitles in the standard four-line form (index, times, name, blank line), written out by
// hand: each block gives one entry with its own times, none is lost or merged.
TEST_F(Subtitles, AFileOfSeveralSubtitlesIsReadWhole) {
    const std::string text =
        "1\r00:00:01,000 --> 00:00:02,500\rPS_CONTINUE\r\r"
        "2\r00:00:03,000 --> 00:00:04,000\rCINEMATIC_SUBTITLES_1\r\r"
        "3\r00:01:00,250 --> 00:01:01,000\rPS_CONTINUE\r\r"
        "4\r01:00:00,000 --> 01:00:00,999\rCINEMATIC_SUBTITLES_1\r\r";
    ASSERT_EQ(m->LoadSubtitles(Write(text).c_str()), 1);
    EXPECT_EQ(m->line_count(), 8);
    const struct {
        uint32_t start, end;
        const char* text;
    } want[] = {{1000, 2500, "Continue"},
                {3000, 4000, "Miami. Three in the morning."},
                {60250, 61000, "Continue"},
                {3600000, 3600999, "Miami. Three in the morning."}};
    ASSERT_EQ(m->entries().size(), 4u);
    auto it = m->entries().begin();
    for (const auto& w : want) {
        SCOPED_TRACE(w.start);
        EXPECT_EQ(it->start, w.start);
        EXPECT_EQ(it->end, w.end);
        EXPECT_STREQ(it->text, w.text);
        ++it;
    }
}

TEST_F(Subtitles, OnlyCarriageReturnLineEndsAreReadWhole) {
    const std::vector<SubtitleBlock> blocks = {{1000, 2000, "PS_CONTINUE"}, {3000, 4000, "PS_CONTINUE"}};
    // Line feeds end the reader's one read at the first line: nothing but the first index line.
    ASSERT_EQ(m->LoadSubtitles(Write(SubtitleText(blocks, "\r\n")).c_str()), 1);
    EXPECT_EQ(m->entries().size(), 0u);
    m->Init();
    ASSERT_EQ(m->LoadSubtitles(Write(SubtitleText(blocks, "\n")).c_str()), 1);
    EXPECT_EQ(m->entries().size(), 0u);
    m->Init();
    ASSERT_EQ(m->LoadSubtitles(Write(SubtitleText(blocks, "\r")).c_str()), 1);
    EXPECT_EQ(m->entries().size(), 2u);
}

TEST_F(Subtitles, MissingOrSwitchedOffLoadsNothing) {
    EXPECT_EQ(m->LoadSubtitles(root.install("videos/none.srt").c_str()), 0);
    EXPECT_EQ(m->LoadSubtitles(nullptr), 0);
    m->set_enabled(false);
    EXPECT_EQ(m->LoadSubtitles(Write(SubtitleText({{1000, 2000, "PS_CONTINUE"}})).c_str()), 0);
    EXPECT_TRUE(m->entries().empty());
}

// Damaged files: parsing stops at the first line that is neither a time line nor a name; what was
// read before stays (the subtitles are cut there) and one line is logged.
TEST_F(Subtitles, ADamagedFileIsCutWhereItStopsParsingWithALogLine) {
    struct Case {
        const char* name;
        std::string text;
        size_t kept;   // entries read before the damage
    };
    const std::string good = "1\r00:00:01,000 --> 00:00:02,000\rPS_CONTINUE\r\r";
    const Case cases[] = {
        {"three colons", good + "2\r00:00:03,000 --> 00:00,000\rPS_CONTINUE\r\r", 1},
        {"five colons", good + "2\r00:00:03,000 --> 00:00:04:000\rPS_CONTINUE\r\r", 1},
        {"colon at the start", "1\r:00:01,000 --> 00:00:02,000\rPS_CONTINUE\r\r", 0},
        {"milliseconds past the end", good + "2\r00:00:03,000 --> 00:00:04,0\rPS_CONTINUE\r\r", 1},
        {"letters for digits", good + "2\r00:0x:03,000 --> 00:00:04,000\rPS_CONTINUE\r\r", 1},
        {"a name with a colon", good + "2\r00:00:03,000 --> 00:00:04,000\rPS:CONTINUE\r\r", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m->Init();
        const std::string path = Write(c.text);
        const size_t log_before = Log().size();
        EXPECT_EQ(m->LoadSubtitles(path.c_str()), 0);
        EXPECT_EQ(m->entries().size(), c.kept);
        const std::string logged = Log().substr(log_before);
        EXPECT_NE(logged.find("Error parsing " + path), std::string::npos) << logged;
    }
}

TEST_F(Subtitles, TheReaderKeepsAtMost1024LinesAndReadsAtMost20479Characters) {
    // Blocks of an index and two name lines (no time line): two kept lines each.
    std::string text;
    for (int i = 0; i < 600; ++i) text += "0\rTEXT_ON\rTEXT_ON\r\r";
    ASSERT_LT(text.size(), 20479u);
    EXPECT_EQ(m->LoadSubtitles(Write(text).c_str()), 1);
    EXPECT_EQ(m->line_count(), 1024);
    EXPECT_EQ(m->entries().size(), 1024u);
    EXPECT_NE(Log().find("Subtitles: more than 1024 lines"), std::string::npos);

    // A file longer than one read: what follows character 20479 is not read.
    std::string name(20500, 'A');
    m->Init();
    EXPECT_EQ(m->LoadSubtitles(Write("1\r00:00:01,000 --> 00:00:02,000\r" + name + "\r\r").c_str()), 1);
    ASSERT_EQ(m->line_count(), 1);   // the name never ended inside the read
}

TEST_F(Subtitles, TheClockShowsEachSubtitleFromItsStartToItsEnd) {
    ASSERT_EQ(m->LoadSubtitles(Write(SubtitleText({{1000, 4000, "CINEMATIC_SUBTITLES_1"},
                                                   {4500, 5000, "PS_CONTINUE"}}))
                                   .c_str()),
              1);
    m->RestartSubtitles();
    struct Step {
        unsigned long ms;
        const char* shown;
    };
    const Step steps[] = {{0, ""},
                          {999, ""},
                          {1, "Miami. Three in the morning."},      // 1000: its start
                          {2999, "Miami. Three in the morning."},   // 3999
                          {1, ""},                                  // 4000: its end, on to the next
                          {499, ""},
                          {1, "Continue"},                          // 4500
                          {500, ""},                                // 5000: the last ends
                          {10, ""}};
    uint32_t clock = 0;
    for (const Step& st : steps) {
        m->Fire(st.ms);
        clock += uint32_t(st.ms);
        EXPECT_STREQ(SubtitlesText(), st.shown) << "at " << clock << " ms";
    }
    // All done: the clock stays at 0.
    EXPECT_EQ(m->elapsed(), 0u);
}

TEST_F(Subtitles, TheOverlayTextHoldsAt511Characters) {
    const std::string longer(600, 'x');
    setSubtitlesSimpleText(longer.c_str());
    EXPECT_EQ(std::string(SubtitlesText()), std::string(511, 'x'));
    setSubtitlesSimpleText(nullptr);
    EXPECT_STREQ(SubtitlesText(), "");
}
TEST(SubtitleLines, ALongTextSplitsAtASpaceNoFurtherThanCharacter45) {
    struct Case {
        std::string text;
        int split;   // 0: one line
    };
    const std::string w44(44, 'W');
    std::string at45 = std::string(45, 'W') + " " + std::string(20, 'W');
    std::string only30 = std::string(30, 'W') + " " + std::string(29, 'W');   // 60 characters
    std::string two_spaces = std::string(10, 'W') + " " + std::string(20, 'W') + " " + std::string(30, 'W');
    std::string first_only = " " + std::string(59, 'W');
    const Case cases[] = {
        {w44, 0},                             // 44 characters: one line
        {std::string(20, 'W') + " " + std::string(23, 'W'), 0},   // 44 with a space: still one line
        {std::string(20, 'W') + " " + std::string(24, 'W'), 20},  // 45 with a space: split there
        {std::string(45, 'W'), 0},            // longer, but no space: one line
        {at45, 45},                           // character 45 is a space
        {only30, 30},                         // the only space of the first 46 characters
        {two_spaces, 31},                     // the highest space below 45
        {first_only, 0},                      // a space only at index 0: one line
        {std::string(70, 'W') + " W", 0},     // the space is past 45
    };
    for (const Case& c : cases) EXPECT_EQ(SubtitleSplitIndex(c.text.c_str()), c.split) << c.text;
    EXPECT_EQ(SubtitleSplitIndex(nullptr), 0);
}

TEST(SubtitleLines, LastSpaceIndex) {
    EXPECT_EQ(GetLastSpaceIndex("ab cd ef", 10), 0);   // shorter than n
    EXPECT_EQ(GetLastSpaceIndex("ab cd ef", 5), 5);    // the space at n itself
    EXPECT_EQ(GetLastSpaceIndex("ab cd ef", 4), 2);
    EXPECT_EQ(GetLastSpaceIndex("abcdef", 3), 0);
}

}  // namespace
