// Every text the program shows from the sample data's text pack has words in each of its six
// languages (English, French, German, Italian, Spanish and Japanese), none empty or a placeholder
// ("[en 1505]", "[de 16]"). German, Italian, Spanish and Japanese have their own words for every
// text that has English words. The ids come from the program's own tables:
// the names its code and data use (the string name table), the help pages' captions and texts,
// the driving test's tasks and messages, the story's mission titles and briefings for every
// mission of the ladder, the opening video's subtitles by the names its subtitle file gives, and
// every text the sample data's mission scripts show by its id (none shows words of its own).
// The About screen's roll, the credit texts joined, reads in words with no placeholder.
#include <gtest/gtest.h>

#include <cstring>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Core/runtime/string_engine.h"
#include "Core/runtime/string_names.h"
#include "Engine/fonts/sprite_font.h"
#include "Game/missions/interview.h"
#include "Game/missions/mission_ladder.h"
#include "Game/missions/mission_script.h"
#include "Game/shell/frontend_loop.h"
#include "fixtures/ladder_writer.h"
#include "fixtures/bar_writer.h"
#include "fixtures/menu_fonts.h"
#include "fixtures/mission_script_writer.h"
#include "fixtures/code_points.h"
#include "fixtures/sans_face.h"
#include "fixtures/sample_data_set.h"
#include "fixtures/sample_words.h"
#include "fixtures/video_writer.h"
#include "menus/in_game_audio_help.h"
#include "menus/story_hub_screen.h"
#include "menus/video.h"
#include "support/gl_fixture.h"
#include "support/temp_root.h"

namespace {

// The front end's help reader: 24 pages, page p's caption 1504 + p and its text 24 below it.
constexpr int kHelpPages = 24, kFirstHelpCaption = 1505, kHelpTextBelowCaption = 24;
constexpr int kFirstCredit = 1544, kLastCredit = 1928;

// The languages' file suffixes, which their placeholders start with.
constexpr const char* kLanguageSuffixes[] = {"en", "fr", "de", "it", "sp", "jp"};

bool IsPlaceholder(const std::string& text) {
    if (text.empty() || text.find("[EN ") != std::string::npos) return true;
    for (const char* suffix : kLanguageSuffixes)
        if (text.rfind("[" + std::string(suffix) + " ", 0) == 0) return true;
    return false;
}

bool NumberedName(const std::string& name) {
    for (const char* prefix : {"STRING_", "MISSION_ID_", "CINEMATIC_SUBTITLES_", "CREDITS_SEPARATE_"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

int IdOfName(const std::string& name) {
    for (const STRING_TYPE_STRING& row : asStringTypeStrings)
        if (name == row.name) return row.id;
    return -1;
}

// A mission script's id commands show mission text 415 + n, that is text 830 + n; n = -1 shows
// nothing (it waits a tick instead).
constexpr int kScriptTextBase = 830;
// The id commands and which of their numbers is the text's.
struct IdCommand {
    const char* word;
    int argument;
};
constexpr IdCommand kIdCommands[] = {
    {"INFORMPLAYERBYID", 1},  {"ADDDASHMESSAGEBYID", 1}, {"FAILEDMESSAGEID", 0},     {"WINDOWMESSAGEID", 0},
    {"LOSETAILMESSAGEID", 0}, {"SMASHEDMESSAGEID", 0},   {"OUTOFRANGEMESSAGEID", 0}, {"CARGOTAWAYMESSAGEID", 0},
    {"MAXSPEEDMESSAGEID", 0}, {"OPPONENTBARID", 0},      {"DAMAGEBARID", 0},         {"FELONYBARID", 0},
};

// Every mission script below the root ("*.zms", any case): its path below the root and its lines,
// each without its comment.
struct ScriptFile {
    std::string name;
    std::vector<std::string> lines;
};
std::vector<ScriptFile> MissionScripts(const std::string& root) {
    std::vector<ScriptFile> scripts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::string ext = entry.path().extension().string();
        for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (!entry.is_regular_file() || ext != ".zms") continue;
        ScriptFile script{entry.path().lexically_relative(root).string(), {}};
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            if (const size_t comment = line.find("//"); comment != std::string::npos) line.erase(comment);
            script.lines.push_back(line);
        }
        scripts.push_back(std::move(script));
    }
    return scripts;
}

std::string FirstWord(const std::string& line) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    for (char& c : word) c = char(std::toupper(static_cast<unsigned char>(c)));
    return word;
}

// The ids of the texts the scripts' id commands show (only those of the commands `only` names,
// when it names any); a command without its number or naming a text beyond the pack goes to `bad`.
std::set<int> ScriptTextIds(const std::vector<ScriptFile>& scripts, const std::set<std::string>& only,
                            std::vector<std::string>& bad) {
    std::set<int> ids;
    for (const ScriptFile& script : scripts)
        for (const std::string& line : script.lines) {
            const std::string word = FirstWord(line);
            for (const IdCommand& command : kIdCommands) {
                if (word != command.word || (!only.empty() && !only.count(word))) continue;
                std::istringstream numbers(line);
                std::string skip;
                numbers >> skip;
                int n = 0;
                for (int i = 0; i <= command.argument; ++i) numbers >> n;
                if (numbers.fail()) {
                    bad.push_back(script.name + ": " + line);
                    continue;
                }
                if (n == -1) continue;
                const int id = kScriptTextBase + n;
                if (id < kFirstStringId || id > kLastStringId) bad.push_back(script.name + ": " + line);
                else ids.insert(id);
            }
        }
    return ids;
}

// The opening video's subtitles by the names its subtitle file gives.
std::set<int> SubtitleIds(const std::string& srt_path) {
    std::ifstream in(srt_path, std::ios::binary);
    // The file's lines end in a lone carriage return.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (char& c : text)
        if (c == '\r') c = '\n';
    std::istringstream lines(text);
    std::set<int> ids;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || std::isdigit(static_cast<unsigned char>(line[0]))) continue;
        ids.insert(IdOfName(line));
    }
    return ids;
}

class SampleDataTexts : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(WriteSampleDataSet(root.path()), nullptr);
        ASSERT_TRUE(WriteSampleVideo(root.path()));
    }

    // Each id's text in every language; the ids whose text is empty or a placeholder.
    std::vector<std::string> Unworded(const std::set<int>& ids) {
        std::vector<std::string> bad;
        for (int language = kLanguageEnglish; language <= kLanguageJapanese; ++language) {
            CStringEngine engine;
            if (!engine.Init(language)) {
                bad.push_back("texts.bar does not load");
                continue;
            }
            for (int id : ids) {
                const std::string text = engine.GetString(id);
                if (IsPlaceholder(text))
                    bad.push_back(std::string(kLanguageSuffixes[language]) + " " + std::to_string(id) + " \"" + text + "\"");
            }
        }
        return bad;
    }

    TempDataRoot root;
};

TEST_F(SampleDataTexts, EveryTextTheProgramNamesHasWords) {
    std::set<int> ids;
    for (const STRING_TYPE_STRING& row : asStringTypeStrings)
        if (row.id != 0 && row.id != kLastCredit && !NumberedName(row.name)) ids.insert(row.id);
    ASSERT_GT(ids.size(), size_t(100));
    EXPECT_EQ(Unworded(ids), std::vector<std::string>{});
}

// German, Italian, Spanish and Japanese have their own words for each text with English words, and
// for no other id; the pack the game reads holds them.
TEST_F(SampleDataTexts, GermanItalianSpanishAndJapaneseHaveWordsForEveryEnglishText) {
    int worded = 0;
    std::vector<std::string> bad;
    for (int id = 1; id <= kSampleLastStringId; ++id) {
        const std::string english = SampleText(kLanguageEnglish, id);
        const bool has_words = !english.empty() && english.rfind("[en ", 0) != 0;
        worded += has_words;
        for (int language = 2; language <= 5; ++language) {
            const char* words = SampleTranslatedWords(language, id);
            const std::string which = std::string(kLanguageSuffixes[language]) + " " + std::to_string(id);
            if (has_words && (!words || !*words)) bad.push_back(which + " has no words");
            if (!has_words && words) bad.push_back(which + " has words the English has not");
        }
    }
    EXPECT_GT(worded, 300);
    EXPECT_EQ(bad, std::vector<std::string>{});
    EXPECT_EQ(SampleTranslatedWords(kLanguageFrench, 16), nullptr);
    for (int language = 2; language <= 5; ++language) {
        CStringEngine engine;
        ASSERT_TRUE(engine.Init(language));
        EXPECT_STREQ(engine.GetString(1505), SampleTranslatedWords(language, 1505)) << language;
        EXPECT_STRNE(engine.GetString(1505), SampleText(kLanguageEnglish, 1505).c_str()) << language;
    }
}

TEST_F(SampleDataTexts, EveryHelpPageHasItsCaptionAndText) {
    std::set<int> ids;
    for (int page = 1; page <= kHelpPages; ++page) {
        ids.insert(kFirstHelpCaption + page - 1);
        ids.insert(kFirstHelpCaption + page - 1 - kHelpTextBelowCaption);
    }
    EXPECT_EQ(Unworded(ids), std::vector<std::string>{});
}

// The two picture pages (the buttons of the driving screen and the map's legend) print a heading
// over their pictures, below the page's caption: in every language it says more than the caption.
TEST_F(SampleDataTexts, TheHelpsPicturePagesHeadingsDoNotRepeatTheirCaptions) {
    struct PicturePage {
        int page, heading;
    };
    for (const PicturePage& p : {PicturePage{2, 1533}, PicturePage{9, 1538}})
        for (int language = 0; language <= 4; ++language) {
            CStringEngine engine;
            ASSERT_TRUE(engine.Init(language));
            const std::string caption = engine.GetString(kFirstHelpCaption + p.page - 1);
            EXPECT_NE(engine.GetString(p.heading), caption) << "page " << p.page << ", language " << language;
        }
}

// In Japanese the font lookup gives every menu text the face "Komatuna": the sample data's copy has
// a glyph of its own for each character of every Japanese text (DejaVu, the other languages' face,
// has no kana).
TEST_F(SampleDataTexts, TheJapaneseFaceHasEveryCharacterOfTheJapaneseTexts) {
    ASSERT_TRUE(WriteSampleMenuFonts(root.path()));
    SansFace face("the Japanese face", "the test fails", root.install(std::string(kJapaneseMenuFontName) + ".ttf").c_str());
    ASSERT_NE(face.face(), nullptr);
    CStringEngine engine;
    ASSERT_TRUE(engine.Init(kLanguageJapanese));
    std::set<uint32_t> missing;
    int japanese = 0;
    for (int id = 1; id <= kSampleLastStringId; ++id)
        for (uint32_t c : CodePoints(engine.GetString(id))) {
            if (c < 0x3000) continue;   // kana, kanji and the Japanese punctuation
            ++japanese;
            if (FT_Get_Char_Index(face.face(), c) == 0) missing.insert(c);
        }
    EXPECT_GT(japanese, 1000);
    EXPECT_EQ(missing, std::set<uint32_t>{});
    SansFace dejavu("the other languages' face", "the test fails", root.install("Sans.ttf").c_str());
    ASSERT_NE(dejavu.face(), nullptr);
    EXPECT_EQ(FT_Get_Char_Index(dejavu.face(), 0x30C9), 0u);   // no katakana "do"
}

TEST_F(SampleDataTexts, TheDrivingTestsTasksAndMessagesHaveWords) {
    std::set<int> ids;
    for (int task = 0; task < kInterviewTasks; ++task) {
        ids.insert(kTaskDoneText[task]);
        ids.insert(kTaskHelpText[task]);
    }
    for (int message = kTextShowUs; message <= kTextDontStray; ++message) ids.insert(message);
    EXPECT_EQ(Unworded(ids), std::vector<std::string>{});
}

TEST_F(SampleDataTexts, EveryStoryMissionHasItsTitleAndBriefing) {
    ASSERT_EQ(InitMissionLadder(), 1);
    std::set<int> ids;
    int missions = 0;
    for (int i = 0; i < NumLadderCommands(); ++i) {
        const LADDER_COMMAND& c = mladder.commands[i];
        if (c.op != kLadderMission) continue;
        ++missions;
        const int title = StoryMissionTitleId(c.param), briefing = StoryMissionBriefingId(c.param);
        EXPECT_NE(title, 0) << "mission " << c.param << " has no title in the program's table";
        if (title) ids.insert(title);
        if (briefing) ids.insert(briefing);
    }
    FreeMissionLadder();
    ASSERT_GT(missions, 0);
    EXPECT_EQ(Unworded(ids), std::vector<std::string>{});
}

TEST_F(SampleDataTexts, TheOpeningVideosSubtitlesHaveWords) {
    std::set<int> ids = SubtitleIds(root.install("videos/render00.srt"));
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.count(-1), 0u) << "a subtitle names no text";
    ids.erase(-1);
    EXPECT_EQ(Unworded(ids), std::vector<std::string>{});
}

// The texts the sample games' scripts name by id: every one has words in both languages. The
// story's missions, the short mission, the bars and the driving games of the menus all name some.
TEST_F(SampleDataTexts, EveryTextTheMissionScriptsShowHasWords) {
    const std::vector<ScriptFile> scripts = MissionScripts(root.path());
    ASSERT_FALSE(scripts.empty());
    std::vector<std::string> bad;
    const std::set<int> ids = ScriptTextIds(scripts, {}, bad);
    EXPECT_EQ(bad, std::vector<std::string>{}) << "texts beyond the pack or commands without a number";
    // The damage and felony bars' names, which every sample game has, and the story's courier's.
    for (int id : {kSampleDamageBarText, kSampleFelonyBarText, kSampleCourierBarText}) EXPECT_EQ(ids.count(id), 1u) << id;
    EXPECT_EQ(Unworded(ids), std::vector<std::string>{});
}

// No script shows words of its own, which a French game would show in English: no message, no
// dashboard message and no text variable a message or a bar's name is shown from (the script
// variables whose names end in MESSAGE or BAR) is given as words in the script.
TEST_F(SampleDataTexts, NoMissionScriptShowsWordsOfItsOwn) {
    std::set<std::string> shown = {"INFORMPLAYER", "ADDDASHMESSAGE"};
    for (const SCRIPT_VARIABLE& v : ZmsVars) {
        const std::string name = v.name;
        const auto ends = [&](const std::string& tail) {
            return name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
        };
        if (v.type == kVarString && (ends("MESSAGE") || ends("BAR"))) shown.insert(name);
    }
    ASSERT_EQ(shown.count("DAMAGEBAR"), 1u);
    ASSERT_EQ(shown.count("FAILEDMESSAGE"), 1u);
    std::vector<std::string> worded;
    for (const ScriptFile& script : MissionScripts(root.path()))
        for (const std::string& line : script.lines)
            if (shown.count(FirstWord(line)) && line.find('"') != std::string::npos) worded.push_back(script.name + ": " + line);
    EXPECT_EQ(worded, std::vector<std::string>{});
}

// Every script names a message for each way a game can be lost (by id, or the text variable
// itself): a way it leaves out shows the game's own stand-in ("SMASHEDMESSAGE command missing"),
// and a car left on its roof loses any game.
TEST_F(SampleDataTexts, EveryMissionScriptNamesAMessageForEachWayToLose) {
    const std::vector<ScriptFile> scripts = MissionScripts(root.path());
    ASSERT_FALSE(scripts.empty());
    const std::string variables[] = {"FAILEDMESSAGE", "SMASHEDMESSAGE", "OUTOFRANGEMESSAGE", "CARGOTAWAYMESSAGE"};
    std::vector<std::string> missing;
    for (const ScriptFile& script : scripts)
        for (const std::string& variable : variables) {
            bool named = false;
            for (const std::string& line : script.lines) {
                const std::string word = FirstWord(line);
                named = named || word == variable || word == variable + "ID";
            }
            if (!named) missing.push_back(script.name + ": " + variable);
        }
    EXPECT_EQ(missing, std::vector<std::string>{});
}

// Every game the driving-games and take-a-ride screens start names the city it plays in: a script
// that names none plays on the level of the game before it (after a training stage, the training
// ground, where the car stood still).
TEST_F(SampleDataTexts, EveryGameOfTheMenusNamesItsCity) {
    std::set<int> modes;
    for (int type = 0; type < kGameTypes; ++type)
        for (int index = 0; index < kGameIndices; ++index)
            if (const int mode = mission_lookup[type][index]; mode > 0) modes.insert(mode);
    for (int city = 0; city < 4; ++city) modes.insert({kSampleRideByDayMode + city, kSampleRideByNightMode + city});
    ASSERT_EQ(modes.size(), 56u);   // 48 driving games, 8 rides
    std::vector<std::string> unnamed;
    for (int mode : modes) {
        std::ifstream in(root.path() + "scripts/missions/mission" + std::to_string(mode) + ".zms");
        bool named = false;
        for (std::string line; std::getline(in, line);) named = named || FirstWord(line) == "LOADMAP";
        if (!named) unnamed.push_back("mission" + std::to_string(mode));
    }
    EXPECT_EQ(unnamed, std::vector<std::string>{});
}

TEST_F(SampleDataTexts, TheAboutScreensCreditsReadInWords) {
    for (int language : {kLanguageEnglish, kLanguageFrench}) {
        CStringEngine engine;
        ASSERT_TRUE(engine.Init(language));
        std::string roll;
        for (int id = kFirstCredit; id <= kLastCredit; ++id) roll += engine.GetString(id);
        EXPECT_EQ(roll.find("[en "), std::string::npos) << roll.substr(0, 200);
        EXPECT_EQ(roll.find("[fr "), std::string::npos) << roll.substr(0, 200);
        // A roll of several lines of words.
        int lines = 0;
        std::istringstream split(roll);
        for (std::string line; std::getline(split, line);)
            if (line.size() > 3) ++lines;
        EXPECT_GE(lines, 8) << roll;
    }
}

// A driving game's banners: after the countdown's "3", "2", "1" its word (text 379), the word at
// each checkpoint (377) and the word at the finish (378).
TEST_F(SampleDataTexts, TheRaceBannersWordsHaveWords) {
    EXPECT_EQ(Unworded({379, 377, 378}), std::vector<std::string>{});
}

// The story's checkpoint caption names the checkpoint's city: texts 403 to 406, Miami to New York.
TEST_F(SampleDataTexts, TheCheckpointCaptionsCitiesHaveWords) {
    EXPECT_EQ(Unworded({403, 404, 405, 406}), std::vector<std::string>{});
}

// The options screen names the difficulty that is not easy with text 327; the save, checkpoint and
// completed-mission captions name it with text 295. A player who chose it on the options screen
// finds the same word in the captions, in every language.
TEST_F(SampleDataTexts, TheCaptionsNameTheNormalDifficultyAsTheOptionsScreenDoes) {
    for (int language = 0; language < kSampleLanguages; ++language) {
        CStringEngine engine;
        ASSERT_TRUE(engine.Init(language));
        EXPECT_STREQ(engine.GetString(295), engine.GetString(327)) << language;
        EXPECT_STRNE(engine.GetString(295), engine.GetString(9)) << language;
    }
}

// The lines the game writes over the road in its sprite font fit the screen in every language: the
// font is drawn at its own size on a 480-pixel-wide screen (the 640-wide layout scaled by 3/4),
// so the driving test's help line, written from x = 10 of the layout (7.5 pixels), is at most 472
// pixels wide, and the lines written centred (the mission scripts' messages, the driving test's
// spoken lines and its tasks' done words, each line of the opening video's subtitles as the video
// splits them) at most 480.
TEST_F(SampleDataTexts, TheLinesWrittenOverTheRoadFitTheScreen) {
    HeadlessGlesScreen screen;
    const std::set<int> subtitles = SubtitleIds(root.install("videos/render00.srt"));
    ASSERT_FALSE(subtitles.empty());
    const std::vector<ScriptFile> scripts = MissionScripts(root.path());
    std::vector<std::string> bad;
    // The messages the scripts show in the middle of the screen.
    std::set<int> centred = ScriptTextIds(
        scripts, {"INFORMPLAYERBYID", "WINDOWMESSAGEID", "LOSETAILMESSAGEID", "MAXSPEEDMESSAGEID"}, bad);
    ASSERT_EQ(bad, std::vector<std::string>{});
    ASSERT_GT(centred.size(), size_t(10));
    for (int message = kTextShowUs; message <= kTextDontStray; ++message) centred.insert(message);
    for (int task = 0; task < kInterviewTasks; ++task) centred.insert(kTaskDoneText[task]);
    std::vector<std::string> wide;
    for (int language = kLanguageEnglish; language <= kLanguageJapanese; ++language) {
        CStringEngine engine;
        ASSERT_TRUE(engine.Init(language));
        const std::string suffix = kLanguageSuffixes[language];
        Sprite* font = InitSprite(("fonts/bin/font_" + suffix + ".bsprite").c_str(), ("fonts/map_font_" + suffix + ".array").c_str());
        ASSERT_NE(font, nullptr) << suffix;
        auto check = [&](int id, const std::string& line, int widest) {
            int width = 0;
            font->GetStringSize(line.c_str(), &width, nullptr, 0, 100000);
            if (width > widest)
                wide.push_back(suffix + " " + std::to_string(id) + " is " + std::to_string(width) + " wide: \"" + line + "\"");
        };
        for (int task = 0; task < kInterviewTasks; ++task) check(kTaskHelpText[task], engine.GetString(kTaskHelpText[task]), 472);
        for (int id : centred) check(id, engine.GetString(id), 480);
        for (int id : subtitles) {
            const std::string text = engine.GetString(id);
            const int split = SubtitleSplitIndex(text.c_str());
            check(id, text.substr(0, split ? split : text.size()), 480);
            if (split) check(id, text.substr(split), 480);
        }
        DeinitSprite(font);
    }
    EXPECT_EQ(wide, std::vector<std::string>{});
}

TEST_F(SampleDataTexts, TheInGameHelpPagesHaveWords) {
    // The 13 in-game help pages share the front end's first captions and texts.
    std::set<int> ids;
    for (int page = 1; page <= CSwfInGameHelp::kPages; ++page) ids.insert(kFirstHelpCaption + page - 1);
    EXPECT_EQ(Unworded(ids), std::vector<std::string>{});
}

}  // namespace
