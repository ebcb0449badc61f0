// A test program of its own: it stands in for the menus' unknown-language call, which other tests link.
#include "Core/runtime/string_engine.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "Core/runtime/game_flags.h"
#include "fixtures/bar_writer.h"
#include "fixtures/fixture_files.h"
#include "menus/CSwfMenuManager.h"
#include "saves/options.h"
#include "support/temp_root.h"

// The options globals and the menu manager's flag, as this test's own fakes.
namespace {
int unknown_language_calls = 0;
}
// Defined outside the unnamed namespace because it needs external linkage to stand in for the
// menus' function.
void CSwfMenuManager_SetUnknownLanguage() { ++unknown_language_calls; }

namespace {
// The device language comes from the locale environment: each test starts with LC_ALL alone set
// (to English) and gets the environment back at its end.
class StringEngine : public testing::Test {
protected:
    static constexpr const char* kLocaleVariables[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};

    // Prepares the state that language detection reads and writes. The hook has to be set before
    // the first InitStringMng or GetDeviceLanguage, since both may report an unknown language
    // through it. With gFirstStartLaguage at 0 a test begins as a later start, in which
    // InitStringMng leaves gLanguage alone.
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            const char* value = std::getenv(kLocaleVariables[i]);
            // Copied into a string before unsetenv, because the pointer from getenv may not
            // outlive a change to the environment.
            if (value) saved_[i] = value;
            unsetenv(kLocaleVariables[i]);
        }
        SetLocale("en_US.UTF-8");
        unknown_language_calls = 0;
        SetStringHooks({CSwfMenuManager_SetUnknownLanguage});
        gLanguage = 0;
        gFirstStartLaguage = 0;
    }
    // Runs after tests that never made an engine too, so DeinitStringMng has to cope with none
    // being there. It also leaves g_StringEngine null for the next test, which
    // NoEngineGivesEmptyTexts counts on.
    void TearDown() override {
        DeinitStringMng();
        for (int i = 0; i < 3; ++i) {
            if (saved_[i]) setenv(kLocaleVariables[i], saved_[i]->c_str(), 1);
            else unsetenv(kLocaleVariables[i]);
        }
    }
    // nullptr: no locale at all.
    static void SetLocale(const char* locale) {
        // LC_ALL takes precedence over the other two variables. As SetUp has cleared those,
        // unsetting LC_ALL really leaves no locale, whatever the machine running the test has set.
        if (locale) setenv("LC_ALL", locale, 1);
        else unsetenv("LC_ALL");
    }
    std::string DebugLog() const { return ReadTextFile(root_.documents("debug.log")); }

    // As a member it is built before SetUp and destroyed after TearDown, so the global engine is
    // gone before its data directory.
    TempDataRoot root_;
    // An empty optional means the variable was not set, which differs from one set to an empty
    // string: TearDown unsets the first and restores the second.
    std::optional<std::string> saved_[3];
};

// The position in the array is the language id, so element 0 is English, the one the damage cases
// change.
std::array<TextsLanguage, kSampleLanguages> SampleLanguages() {
    std::array<TextsLanguage, kSampleLanguages> languages;
    for (int l = 0; l < kSampleLanguages; ++l) languages[size_t(l)] = MakeTextsLanguage(SampleTexts(l));
    return languages;
}
}  // namespace

TEST_F(StringEngine, TextsByIdInTwoLanguages) {
    ASSERT_TRUE(WriteSampleTexts(root_.path()));
    InitStringMng();
    ASSERT_NE(g_StringEngine, nullptr);
    for (int language : {kLanguageEnglish, kLanguageGerman}) {
        SCOPED_TRACE(language);
        SetCurrentStringMngPack(language);
        EXPECT_EQ(GetCurrentStringMngPack(), language);
        // The error id and ids past the last give the start of the block: the first text.
        EXPECT_EQ(std::string(GetStringByID(0)), SampleText(language, 1));
        EXPECT_EQ(std::string(GetStringByID(1)), SampleText(language, 1));
        EXPECT_EQ(std::string(GetStringByID(1928)), SampleText(language, 1928));
        EXPECT_EQ(std::string(GetStringByID(1929)), SampleText(language, 1));
        EXPECT_EQ(std::string(GetStringByID(-7)), SampleText(language, 1));
        // Mission texts are a run inside the same block: mission n is text n + 415, so mission 202
        // is text 617.
        EXPECT_EQ(std::string(GetMissionByID(0)), SampleText(language, 415));
        EXPECT_EQ(std::string(GetMissionByID(202)), SampleText(language, 617));
    }
    EXPECT_EQ(DebugLog(), "");
}

TEST_F(StringEngine, NoEngineGivesEmptyTexts) {
    EXPECT_EQ(g_StringEngine, nullptr);
    EXPECT_STREQ(GetStringByID(1), "");
    EXPECT_EQ(GetCurrentStringMngPack(), 0);
    SetCurrentStringMngPack(kLanguageFrench);   // nothing to reload
    // With no engine the language reads as 0 whatever was asked for, so the French request above
    // leaves no trace.
    EXPECT_EQ(GetCurrentStringMngPack(), 0);
    EXPECT_STREQ(GetLanguageName(), "en");
}

TEST_F(StringEngine, MissingPackGivesEmptyTextsAndALogLine) {
    InitStringMng();
    // The engine exists even when its pack cannot be read, so callers get empty texts instead of a
    // null engine.
    ASSERT_NE(g_StringEngine, nullptr);
    EXPECT_STREQ(GetStringByID(1), "");
    EXPECT_STREQ(GetStringByID(0), "");
    EXPECT_NE(DebugLog().find("texts.bar"), std::string::npos);
}

// Every case damages one of three stages, the texts, the pack around them or the finished file
// bytes, and a null function skips its stage. Whatever the damage, InitStringMng still has to make
// an engine, all ids have to give an empty text and the log has to name the pack.
TEST_F(StringEngine, DamagedPacksGiveEmptyTextsAndALogLine) {
    using Languages = std::array<TextsLanguage, kSampleLanguages>;
    using Offsets = std::vector<int32_t>;
    struct Case {
        const char* name;
        std::function<void(Languages&)> texts;               // damage to the texts of the languages
        std::function<void(BarPack&)> pack;                  // then to the pack
        std::function<void(std::vector<uint8_t>&)> bytes;    // then to the file
    };
    // A new English index: `count` (0: the true count) and the true offsets after `change`, which
    // also gets the size of the block.
    auto english_index = [](int32_t count, std::function<void(Offsets&, int32_t)> change) {
        return [count, change](Languages& l) {
            Offsets offsets;
            // Collects where each text starts: the inner loop stops on a NUL and the outer ++at
            // steps past it, so "one\0two\0" gives 0 and 4. The block must still end in a NUL, as
            // the inner loop checks no bound.
            for (size_t at = 0; at < l[0].block.size(); ++at) {
                offsets.push_back(int32_t(at));
                while (l[0].block[at] != 0) ++at;
            }
            // The stored count is one above the number of texts, so 1928 texts give 1929. The
            // offsets start with text 1, which makes o[1927] the offset of text 1928.
            const int32_t true_count = int32_t(offsets.size()) + 1;
            change(offsets, int32_t(l[0].block.size()));
            l[0].index = MakeTextIndex(count ? count : true_count, offsets);
        };
    };
    // Each language takes two pack entries, its text block and then its index, so the pack has 13
    // offsets and offsets[12] closes the last entry. Swapping offsets 0 and 1 makes the first
    // entry end before it starts.
    const Case cases[] = {
        {"file cut in half", nullptr, nullptr, [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }},
        {"file of one byte", nullptr, nullptr, [](std::vector<uint8_t>& b) { b.resize(1); }},
        {"pack count 0", nullptr, [](BarPack& p) { p.count = 0; }, nullptr},
        {"pack count negative", nullptr, [](BarPack& p) { p.count = -13; }, nullptr},
        {"pack offset out of the file", nullptr, [](BarPack& p) { p.offsets[12] += 100; }, nullptr},
        {"pack offsets decrease", nullptr, [](BarPack& p) { std::swap(p.offsets[0], p.offsets[1]); }, nullptr},
        {"pack without the English index", nullptr,
         [](BarPack& p) {
             // Two offsets leave one entry, the English block. The data is cut to match the
             // closing offset, so the pack itself is well formed and only the missing index can
             // cause the failure.
             p.count = 2;
             p.offsets.resize(2);
             p.data.resize(size_t(p.offsets[1]));
         },
         nullptr},
        {"last text not ended", [](Languages& l) { l[0].block.back() = '!'; }, nullptr, nullptr},
        {"empty text block", [](Languages& l) { l[0].block.clear(); }, nullptr, nullptr},
        {"empty index", [](Languages& l) { l[0].index.clear(); }, nullptr, nullptr},
        {"index count 0", [](Languages& l) { l[0].index = MakeTextIndex(0, {}); }, nullptr, nullptr},
        {"index count negative", english_index(-5, [](Offsets&, int32_t) {}), nullptr, nullptr},
        {"index shorter than its count", english_index(5000, [](Offsets&, int32_t) {}), nullptr, nullptr},
        {"text offset past the block", english_index(0, [](Offsets& o, int32_t) { o[1927] = 1 << 20; }), nullptr,
         nullptr},
        {"text offset at the block's end", english_index(0, [](Offsets& o, int32_t size) { o[1927] = size; }),
         nullptr, nullptr},
        {"text offset negative", english_index(0, [](Offsets& o, int32_t) { o[3] = -1; }), nullptr, nullptr},
        {"text offsets decrease", english_index(0, [](Offsets& o, int32_t) { std::swap(o[10], o[11]); }), nullptr,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A root for each case, so that its pack and log are its own and a log line from an
        // earlier case cannot count.
        TempDataRoot root;
        Languages languages = SampleLanguages();
        if (c.texts) c.texts(languages);
        BarPack pack = TextsPack(languages);
        if (c.pack) c.pack(pack);
        std::vector<uint8_t> bytes = WriteBarPack(pack);
        if (c.bytes) c.bytes(bytes);
        ASSERT_TRUE(WriteFixtureFile(root.path(), "texts.bar", bytes));

        InitStringMng();
        ASSERT_NE(g_StringEngine, nullptr);
        // In an intact pack 0 and 1929 would give the first text. Here even they are empty, so one
        // bad offset, such as that of text 1928, discards the whole language and not just that
        // text.
        for (int id : {0, 1, 1928, 1929}) EXPECT_STREQ(GetStringByID(id), "") << "id " << id;
        EXPECT_NE(ReadTextFile(root.documents("debug.log")).find("texts.bar"), std::string::npos);
        // The other languages of the pack are untouched by the damage to English.
        if (c.texts) {
            SetCurrentStringMngPack(kLanguageItalian);
            EXPECT_EQ(std::string(GetStringByID(7)), SampleText(kLanguageItalian, 7));
        }
        // Ends the engine while its root still exists and lets the next case start without one.
        DeinitStringMng();
    }
}

// A short but consistent index is accepted, unlike the damaged ones above: the texts it has are
// served, ids beyond them give the first text, and the shortfall is only logged.
TEST_F(StringEngine, PackWithFewerTextsGivesTheErrorTextForTheRest) {
    std::array<TextsLanguage, kSampleLanguages> languages = SampleLanguages();
    languages[0] = MakeTextsLanguage({"one", "two", "three"});
    ASSERT_TRUE(WriteFixtureFile(root_.path(), "texts.bar", WriteBarPack(TextsPack(languages))));
    InitStringMng();
    EXPECT_STREQ(GetStringByID(3), "three");
    EXPECT_STREQ(GetStringByID(4), "one");
    EXPECT_STREQ(GetStringByID(1928), "one");
    EXPECT_NE(DebugLog().find("holds 3 of 1928"), std::string::npos);
}

TEST_F(StringEngine, LanguageOutsideTheSixIsRefused) {
    ASSERT_TRUE(WriteSampleTexts(root_.path()));
    InitStringMng();
    // Spanish is not the language detected from the locale, so the checks below can tell a refused
    // change from a fall back to English.
    SetCurrentStringMngPack(kLanguageSpanish);
    for (int bad : {-1, 6, 1000}) {
        SCOPED_TRACE(bad);
        SetCurrentStringMngPack(bad);
        EXPECT_EQ(GetCurrentStringMngPack(), kLanguageSpanish);
        EXPECT_EQ(std::string(GetStringByID(12)), SampleText(kLanguageSpanish, 12));
    }
    EXPECT_NE(DebugLog().find("no language 6"), std::string::npos);
}

TEST_F(StringEngine, StartUpLanguageFromTheDevice) {
    struct Case {
        const char* locale;   // nullptr: no locale at all
        int want;
        bool unknown;         // the menu manager is told the language was not recognised
    };
    // Only the language part of the locale decides: a bare "it" is enough and fr_CA counts as
    // French. Anything unrecognised, and no locale at all, gives English together with the report
    // to the menus.
    const Case cases[] = {
        {"en_US.UTF-8", kLanguageEnglish, false}, {"fr_FR.UTF-8", kLanguageFrench, false},
        {"de_DE", kLanguageGerman, false},        {"it", kLanguageItalian, false},
        {"es_ES.UTF-8", kLanguageSpanish, false}, {"ja_JP.UTF-8", kLanguageJapanese, false},
        {"fr_CA", kLanguageFrench, false},        {"pt_BR.UTF-8", kLanguageEnglish, true},
        {"nl_NL", kLanguageEnglish, true},        {"C", kLanguageEnglish, true},
        {"POSIX", kLanguageEnglish, true},        {nullptr, kLanguageEnglish, true},
    };
    ASSERT_TRUE(WriteSampleTexts(root_.path()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale ? c.locale : "(none)");
        SetLocale(c.locale);
        unknown_language_calls = 0;
        gFirstStartLaguage = 1;   // first start: the detected language becomes the option
        // -1 is no language id, so the check on gLanguage below passes only if InitStringMng has
        // stored the detected one.
        gLanguage = -1;
        // Called again for each case with no DeinitStringMng between, so a repeated call has to
        // detect the language and load its texts afresh.
        InitStringMng();
        EXPECT_EQ(GetCurrentStringMngPack(), c.want);
        EXPECT_EQ(std::string(GetStringByID(100)), SampleText(c.want, 100));
        EXPECT_EQ(gLanguage, c.want);
        EXPECT_EQ(gFirstStartLaguage, 0);
        EXPECT_EQ(unknown_language_calls, c.unknown ? 1 : 0);
    }
}

TEST_F(StringEngine, LaterStartsKeepTheLanguageOption) {
    ASSERT_TRUE(WriteSampleTexts(root_.path()));
    SetLocale("it_IT.UTF-8");
    // Differs from the Italian locale on purpose, to show which of the two each call uses. SetUp
    // has left gFirstStartLaguage at 0, so InitStringMng does not overwrite this option.
    gLanguage = kLanguageGerman;
    InitStringMng();
    EXPECT_EQ(GetCurrentStringMngPack(), kLanguageItalian);   // the device language until the options apply theirs
    EXPECT_EQ(gLanguage, kLanguageGerman);
    SetCurrentStringMngPack(gLanguage);
    EXPECT_EQ(std::string(GetStringByID(1)), SampleText(kLanguageGerman, 1));
    EXPECT_STREQ(GetLanguageName(), "de");
}

TEST_F(StringEngine, AnEngineForAGivenLanguageIsNotTheGlobalOne) {
    ASSERT_TRUE(WriteSampleTexts(root_.path()));
    // The locale is still English, so French texts can only come from the argument. The engine is
    // not reachable through g_StringEngine, and the test has to hand it back itself.
    CStringEngine* engine = InitStringEngine(kLanguageFrench);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(g_StringEngine, nullptr);
    EXPECT_EQ(std::string(engine->GetString(7)), SampleText(kLanguageFrench, 7));
    EXPECT_EQ(unknown_language_calls, 0);   // the device is not asked

    // The language is stored without loading its texts; a bad one is refused.
    engine->SetCurrentLanguage(kLanguageJapanese);
    EXPECT_EQ(engine->GetCurrentLanguage(), kLanguageJapanese);
    EXPECT_EQ(std::string(engine->GetString(7)), SampleText(kLanguageFrench, 7));
    engine->SetCurrentLanguage(6);
    EXPECT_EQ(engine->GetCurrentLanguage(), kLanguageJapanese);

    // Deinit drops the texts but leaves the object usable, so GetString may still be called and
    // gives an empty text. DeinitStringEngine comes last, and the pointer must not be used after
    // it.
    engine->Deinit();
    EXPECT_STREQ(engine->GetString(7), "");
    DeinitStringEngine(engine);
}

// Detection works without an engine or a pack. It still reports an unknown language through the
// hook, but unlike InitStringMng it has no part in storing the option.
TEST_F(StringEngine, DeviceLanguageAlone) {
    SetLocale("de_AT.UTF-8");
    EXPECT_EQ(GetDeviceLanguage(), kLanguageGerman);
    EXPECT_EQ(unknown_language_calls, 0);
    SetLocale("pt_PT");
    EXPECT_EQ(GetDeviceLanguage(), kLanguageEnglish);
    EXPECT_EQ(unknown_language_calls, 1);
    EXPECT_EQ(gLanguage, 0);   // the option is left alone
}

TEST_F(StringEngine, FontFileNamesOfTheCurrentLanguage) {
    ASSERT_TRUE(WriteSampleTexts(root_.path()));
    InitStringMng();
    // The file suffix for Spanish is "sp", not the "es" of the locale names.
    SetCurrentStringMngPack(kLanguageSpanish);
    char name[32];
    ASSERT_TRUE(GetBSpriteName("fonts/bin/font_", name, sizeof name));
    EXPECT_STREQ(name, "fonts/bin/font_sp.bsprite");
    ASSERT_TRUE(GetArrayName("fonts/map_font_", name, sizeof name));
    EXPECT_STREQ(name, "fonts/map_font_sp.array");
    // "ab" + "sp" + ".array" needs 11 bytes with its NUL.
    char small[11];
    EXPECT_TRUE(GetArrayName("ab", small, sizeof small));
    EXPECT_STREQ(small, "absp.array");
    // Ten bytes would hold the characters but not the NUL. The name is then refused and the buffer
    // set to an empty string, so a caller never sees a shortened file name.
    char tiny[10];
    EXPECT_FALSE(GetArrayName("ab", tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "");
}

TEST_F(StringEngine, MoneyTexts) {
    struct Case {
        int language;
        int amount;
        const char* want;
    };
    // The language decides the side of the $ sign, the separator and when grouping starts. French
    // and Spanish leave 10000 whole, and Spanish groups from 10001, while English, Japanese,
    // German and Italian already group 1005. Inner groups keep their zeros, so 1005 becomes
    // "1,005", and a negative amount is shown as 0.
    const Case cases[] = {
        {kLanguageEnglish, 0, "$ 0"},
        {kLanguageEnglish, 5, "$ 5"},
        {kLanguageEnglish, 1005, "$ 1,005"},
        {kLanguageEnglish, 1000000, "$ 1,000,000"},
        {kLanguageEnglish, 2147483647, "$ 2,147,483,647"},
        {kLanguageEnglish, -250, "$ 0"},
        {kLanguageJapanese, 1005, "$ 1,005"},
        {kLanguageFrench, 0, "0 $"},
        {kLanguageFrench, 1005, "1005 $"},
        {kLanguageFrench, 10000, "10000 $"},
        {kLanguageFrench, 12345, "12 345 $"},
        {kLanguageGerman, 1005, "1.005 $"},
        {kLanguageGerman, 0, "0 $"},
        {kLanguageItalian, 1005, "1 005 $"},
        {kLanguageItalian, 1500000000, "1 500 000 000 $"},
        {kLanguageSpanish, 0, "$ 0"},
        {kLanguageSpanish, 10000, "$ 10000"},
        {kLanguageSpanish, 10001, "$ 10 001"},
    };
    ASSERT_TRUE(WriteSampleTexts(root_.path()));
    InitStringMng();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.language) + " " + std::to_string(c.amount));
        // The format follows the engine's current language, so it has to be set before each amount
        // is turned into text.
        SetCurrentStringMngPack(c.language);
        EXPECT_STREQ(GetLangStringByValue(c.amount), c.want);
    }
}
