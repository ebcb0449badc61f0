// A game start on the sample city with one of the files it reads missing or cut short: the game
// must not crash, and the log must name the file (the start fails, logged, where a game cannot run
// without it). The sample data is written in full, one file is removed or halved, the game is
// brought up by its own initialisation and run for a few frames (some files are first read by the
// first frames), then the log is read.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>

#include "Core/runtime/app.h"
#include "D3DGlide/car_draw/CCarRender.h"
#include "Game/shell/game_init.h"
#include "Game/shell/game_loop.h"
#include "Game/sound/game_sound.h"
#include "SoundEngine/CResourceManager.h"
#include "SoundEngine/sound_calls.h"
#include "SoundEngine/vomix.h"
#include "fixtures/flyby_writer.h"
#include "fixtures/map_bmp_writer.h"
#include "fixtures/mcd_writer.h"
#include "fixtures/sample_list_writer.h"
#include "fixtures/wav_writer.h"
#include "support/sample_city_sound_game.h"

namespace {

// Missing, cut to its first half, or cut by its last two bytes (a char map has no count of its
// groups: only a group left incomplete shows the cut, which half the file may not).
enum class Damage { kMissing, kCutShort, kLastValueCut };

struct StartupRow {
    const char* file;       // below the data root, as the sample data writes it
    Damage damage;
    const char* logged;     // the file's name as the game writes it into its log
    bool start_fails;       // the game cannot start without it
    bool read_once = false; // kept for the process once read (the car glass): let go before the row
};

constexpr StartupRow kRows[] = {
    {"fsin.dat", Damage::kMissing, "FSIN.DAT", true},
    {"fsin.dat", Damage::kCutShort, "FSIN.DAT", true},
    {"levels/miami_01.lev", Damage::kMissing, "Levels\\MIAMI_01.LEV", true},
    {"levels/miami_01.lev", Damage::kCutShort, "Levels\\MIAMI_01.LEV", true},
    {"levels/miami_01.lev.rgn", Damage::kMissing, "MIAMI_01.LEV.rgn", false},
    {"levels/miami_01.lev.rgn", Damage::kCutShort, "MIAMI_01.LEV.rgn", false},
    {"levels/miami_01.lev.pvs", Damage::kMissing, "MIAMI_01.LEV.pvs", false},
    {"levels/miami_01.lev.pvs", Damage::kCutShort, "MIAMI_01.LEV.pvs", false},
    {"frustrum.dat", Damage::kMissing, "FRUSTRUM.DAT", false},
    {"frustrum.dat", Damage::kCutShort, "FRUSTRUM.DAT", false},
    {"levels/miami_01.cos", Damage::kMissing, "MIAMI_01.COS", false},
    {"levels/miami_01.cos", Damage::kCutShort, "MIAMI_01.COS", false},
    {"levels/miami_01.den", Damage::kMissing, "miami_01.DEN", false},
    {"levels/miami_01.den", Damage::kCutShort, "miami_01.DEN", false},
    {"data/tex/skydom.pvr", Damage::kMissing, "skydom.pvr", false},
    {"data/tex/skydom.pvr", Damage::kCutShort, "skydom.pvr", false},
    {"data/tex/skydom_n.pvr", Damage::kMissing, "skydom_n.pvr", false},
    {"levels/miami/info.txt", Damage::kMissing, "info.txt", false},
    {"levels/miami/tex_000.pvr", Damage::kMissing, "tex_000.pvr", false},
    {"levels/miami/tex_000.pvr", Damage::kCutShort, "tex_000.pvr", false},
    {"levels/miami/tex_001_pal1.pvr", Damage::kMissing, "tex_001_pal1.pvr", false},
    {"levels/miami/atlas.txt", Damage::kMissing, "atlas.txt", false},
    {"levels/miami/atlas.pvr", Damage::kMissing, "atlas.pvr", false},
    {"levels/miami/atlas.pvr", Damage::kCutShort, "atlas.pvr", false},
    {"miami_00.map", Damage::kMissing, "MIAMI_00.MAP", false},
    {"miami_00.map", Damage::kCutShort, "MIAMI_00.MAP", false},
    {"fonts/bin/font_en.bsprite", Damage::kMissing, "font_en.bsprite", false},
    {"fonts/bin/font_en.bsprite", Damage::kCutShort, "font_en.bsprite", false},
    {"fonts/sample_font.pvr", Damage::kMissing, "sample_font.pvr", false},
    {"fonts/sample_font.pvr", Damage::kCutShort, "sample_font.pvr", false},
    {"fonts/map_font_en.array", Damage::kMissing, "map_font_en.array", false},
    {"fonts/map_font_en.array", Damage::kLastValueCut, "map_font_en.array", false},
    {"fonts/bin/font_radio_en.bsprite", Damage::kMissing, "font_radio_en.bsprite", false},
    {"fonts/map_font_radio_en.array", Damage::kMissing, "map_font_radio_en.array", false},
    {"fonts/bin/font_dg_en.bsprite", Damage::kMissing, "font_dg_en.bsprite", false},
    {"fonts/map_font_dg_en.array", Damage::kMissing, "map_font_dg_en.array", false},
    {"walk.mcd", Damage::kMissing, "WALK.MCD", false},
    {"walk.mcd", Damage::kCutShort, "WALK.MCD", false},
    {"run.mcd", Damage::kMissing, "RUN.MCD", false},
    {"dive.mcd", Damage::kMissing, "DIVE.MCD", false},
    {"sitting.mcd", Damage::kMissing, "SITTING.MCD", false},
    {"scripts/flyby/mission0.fbz", Damage::kMissing, "MISSION0.fbz", false},
    {"scripts/flyby/mission0.fbz", Damage::kCutShort, "MISSION0.fbz", false},
    {"data/mdls/car_01_glass.zrm", Damage::kMissing, "car_01_glass.zrm", false, true},
    {"data/mdls/car_01_glass.zrm", Damage::kCutShort, "car_01_glass.zrm", false, true},
    {"sounds/engine.wav", Damage::kMissing, "engine.wav", false},
    {"sounds/engine.wav", Damage::kCutShort, "engine.wav", false},
    {"sounds/noise.wav", Damage::kMissing, "noise.wav", false},
};

void PrintTo(const StartupRow& row, std::ostream* os) {
    *os << row.file
        << (row.damage == Damage::kMissing ? " missing" : row.damage == Damage::kCutShort ? " cut short" : " last value cut");
}

class SampleCityStartup : public SampleCitySoundGame, public testing::WithParamInterface<StartupRow> {
protected:
    void SetUp() override {
        SampleCitySoundGame::SetUp();
        ASSERT_TRUE(WriteSampleFlyBy(root.path()));
        ASSERT_TRUE(WriteSampleMaps(root.path()));
        ASSERT_TRUE(WriteSampleMcdClips(root.path()));
    }

    // Brings the game up and runs a few frames when it started; GameInit's result.
    int StartAndRun() {
        quit = 1;   // as the game start sets it before the game's initialisation
        const int started = GameInit();
        for (int frame = 0; started && frame < 12 && quit; ++frame) GameLoop();
        return started;
    }
};

TEST_F(SampleCityStartup, AWholeStartNamesNoneOfItsFiles) {
    ASSERT_EQ(StartAndRun(), 1) << ReadTextFile(root.documents("debug.log"));
    const std::string log = ReadTextFile(root.documents("debug.log"));
    for (const StartupRow& row : kRows) EXPECT_EQ(log.find(row.logged), std::string::npos) << row.logged << "\n" << log;
}

TEST_P(SampleCityStartup, AMissingOrDamagedFileIsNamedInTheLog) {
    const StartupRow& row = GetParam();
    // The car glass an earlier game of this process read stays stored: let it go, so this game
    // reads the damaged file.
    if (row.read_once) Singleton<CCarRender>::Instance().Reset();
    const std::string real = root.install(row.file);
    ASSERT_TRUE(FileExists(real)) << row.file;
    const auto size = std::filesystem::file_size(real);
    if (row.damage == Damage::kMissing) {
        std::filesystem::remove(real);
    } else {
        std::filesystem::resize_file(real, row.damage == Damage::kCutShort ? size / 2 : size - 2);
    }
    const int started = StartAndRun();
    const std::string log = ReadTextFile(root.documents("debug.log"));
    EXPECT_EQ(started, row.start_fails ? 0 : 1) << log;
    EXPECT_NE(log.find(row.logged), std::string::npos) << log;
}

std::string RowName(const testing::TestParamInfo<StartupRow>& info) {
    std::string name;
    for (const char* c = info.param.file; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name + (info.param.damage == Damage::kMissing    ? "_missing"
                   : info.param.damage == Damage::kCutShort ? "_cut_short"
                                                            : "_last_value_cut");
}

INSTANTIATE_TEST_SUITE_P(SampleData, SampleCityStartup, testing::ValuesIn(kRows), RowName);

}  // namespace
