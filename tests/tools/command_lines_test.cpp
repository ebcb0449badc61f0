// The command lines of the programs beside the game in build/bin (the sample-data tool, the headless
// simulation runner and the benchmarks): --help and -h print the usage and what the program prints;
// an unknown option, a non-number or an out-of-range count is refused with the usage on the standard
// error stream and status 2, and nothing is written; what a program prints is its own output only,
// the game code's log lines kept off it.
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
struct Result {
    int status = -1;
    std::string out, err;
};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a program of build/bin with arguments in `cwd`.
class Programs : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/command_lines_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    Result Run(const std::string& program, const std::vector<std::string>& args) {
        Result r;
        const fs::path out = dir / "run.out", err = dir / "run.err";
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0 || !freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr))
                _exit(126);
            const std::string path = std::string(PROGRAM_DIR) + "/" + program;
            std::vector<char*> argv{const_cast<char*>(path.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
        r.out = ReadAll(out);
        r.err = ReadAll(err);
        fs::remove(out);
        fs::remove(err);
        return r;
    }

    // The names in the working folder (the runs' files excepted).
    std::vector<std::string> Left() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        return names;
    }

    fs::path dir;
};

// A line of the game code's log: "<ms>\t<tick>\t<text>".
bool HasLogLine(const std::string& text) { return std::regex_search(text, std::regex("(^|\n)[0-9]+\t-?[0-9]+\t")); }

const char* const kPrograms[] = {"make_sample_data", "sim_run",          "bench_batcher",       "bench_idle_frontend",
                                 "bench_level_load", "bench_mixer",      "bench_pvrtc",         "bench_sim",
                                 "bench_streaming",  "bench_world_frame", "bench_snapshot",     "bench_menu_frame",
                                 "bench_game_launch", "bench_video",      "bench_flash_text",   "bench_mission_runner",
                                 "bench_present"};

TEST_F(Programs, HelpPrintsTheUsageAndWhatTheProgramPrints) {
    for (const char* program : kPrograms) {
        for (const char* help : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(program) + " " + help);
            const Result r = Run(program, {help});
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.out.rfind(std::string("usage: ") + program, 0), 0u) << r.out;
            // Past the usage, a description of what it does and prints.
            EXPECT_GT(std::count(r.out.begin(), r.out.end(), '\n'), 3) << r.out;
            EXPECT_NE(r.out.find("print"), std::string::npos) << r.out;
            EXPECT_EQ(r.err, "");
        }
    }
    EXPECT_TRUE(Left().empty());
}

TEST_F(Programs, WrongCommandLinesAreRefusedWithTheUsage) {
    struct Case {
        const char* program;
        std::vector<std::string> args;
        const char* says;   // in the first line on the standard error stream; "" for the usage alone
    };
    const Case cases[] = {
        {"make_sample_data", {}, ""},
        {"make_sample_data", {"--bogus"}, "unknown option \"--bogus\""},
        {"make_sample_data", {"-x"}, "unknown option \"-x\""},
        {"make_sample_data", {"one/", "two/"}, ""},
        {"sim_run", {}, "no script given"},
        {"sim_run", {"--ticks"}, "a value must follow \"--ticks\""},
        {"sim_run", {"--ticks", "ten", "drive.pad"}, "a number in range must follow \"--ticks\""},
        {"sim_run", {"--cars", "9", "drive.pad"}, "a number in range must follow \"--cars\""},
        {"sim_run", {"--bogus", "drive.pad"}, "unknown option \"--bogus\""},
        {"sim_run", {"one.pad", "two.pad"}, "one script only, also given \"two.pad\""},
        {"sim_run", {"--police", "2", "drive.pad"}, "--police needs --traffic"},
        {"sim_run", {"--game", "trail", "--save-snapshot", "5", "s.bin", "drive.pad"},
         "snapshots are for runs without --replay, --lap or --game"},
        {"sim_run", {"--game"}, "a value must follow \"--game\""},
        {"sim_run", {"--game", "race", "drive.pad"}, "no such game mode \"race\""},
        {"sim_run", {"--game", "trail", "--lap", "drive.pad"}, "--game does not go with --lap, --replay or --events"},
        {"sim_run", {"--game", "carnage", "--events", "drive.pad"}, "--game does not go with --lap, --replay or --events"},
        {"sim_run", {"--game", "interview", "--traffic", "2", "--police", "1", "drive.pad"},
         "the test ground's games do not go with --police, --pedestrians or --spot"},
        {"sim_run", {"--game", "training", "--spot", "ramp", "drive.pad"},
         "the test ground's games do not go with --police, --pedestrians or --spot"},
        {"sim_run", {"--director", "drive.pad"}, "--director needs --replay"},
        {"sim_run", {"--save-snapshot", "-1", "s.bin", "drive.pad"}, "a number in range must follow \"--save-snapshot\""},
        {"sim_run", {"--from-snapshot"}, "a value must follow \"--from-snapshot\""},
        {"sim_run", {"--replay", "--from-snapshot", "s.bin", "drive.pad"}, "snapshots are for runs without --replay, --lap or --game"},
        {"bench_snapshot", {"10"}, "TICKS must be a whole number from 20 to 100000000, not \"10\""},
        {"bench_snapshot", {"100", "0"}, "RUNS must be a whole number from 1 to 100000, not \"0\""},
        {"bench_sim", {"--help-me"}, "unknown option \"--help-me\""},
        {"bench_sim", {"x"}, "TICKS must be a whole number from 20 to 100000000, not \"x\""},
        {"bench_sim", {"19"}, "TICKS must be a whole number from 20 to 100000000, not \"19\""},
        {"bench_sim", {"100", "7"}, "one argument too many: \"7\""},
        {"bench_pvrtc", {"0"}, "RUNS must be a whole number from 1 to 1000, not \"0\""},
        {"bench_pvrtc", {"3.5"}, "RUNS must be a whole number from 1 to 1000, not \"3.5\""},
        {"bench_mixer", {"3"}, "one argument too many: \"3\""},
        {"bench_batcher", {"10", "abc"}, "RUNS must be a whole number from 1 to 1000, not \"abc\""},
        {"bench_world_frame", {"-v"}, "unknown option \"-v\""},
        {"bench_streaming", {"1", "33"}, "BLOCKS must be a whole number from 1 to 32, not \"33\""},
        {"bench_level_load", {"1e3"}, "RUNS must be a whole number from 1 to 1000, not \"1e3\""},
        {"bench_idle_frontend", {"-5"}, "SECONDS must be a whole number from 1 to 3600, not \"-5\""},
        {"bench_menu_frame", {"50", "0"}, "RUNS must be a whole number from 1 to 1000, not \"0\""},
        {"bench_menu_frame", {"--frames"}, "unknown option \"--frames\""},
        {"bench_game_launch", {"101"}, "RUNS must be a whole number from 1 to 100, not \"101\""},
        {"bench_game_launch", {"3", "1500", "2"}, "one argument too many: \"2\""},
        {"bench_video", {"5"}, "one argument too many: \"5\""},
        {"bench_video", {"--runs"}, "unknown option \"--runs\""},
        {"bench_flash_text", {"0"}, "FRAMES must be a whole number from 1 to 100000, not \"0\""},
        {"bench_flash_text", {"100", "x"}, "RUNS must be a whole number from 1 to 1000, not \"x\""},
        {"bench_mission_runner", {"--fast"}, "unknown option \"--fast\""},
        {"bench_mission_runner", {"loop", "free"}, "one argument too many: \"free\""},
        {"bench_present", {"19"}, "FRAMES must be a whole number from 20 to 100000, not \"19\""},
        {"bench_present", {"100", "--scale"}, "unknown option \"--scale\""},
    };
    for (const Case& c : cases) {
        std::string line = c.program;
        for (const std::string& a : c.args) line += " " + a;
        SCOPED_TRACE(line);
        const Result r = Run(c.program, c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(std::string("usage: ") + c.program), std::string::npos) << r.err;
        const std::string first = r.err.substr(0, r.err.find('\n'));
        if (*c.says) { EXPECT_EQ(first, std::string(c.program) + ": " + c.says); }
        // The defaults, not a value given before the wrong one, are in the usage.
        if (std::string(c.program) == "bench_batcher") { EXPECT_NE(r.err.find("(default 100)"), std::string::npos); }
    }
    EXPECT_TRUE(Left().empty());   // no folder named after an option, nothing written
}

TEST_F(Programs, TheSampleDataToolPrintsOneLine) {
    const Result r = Run("make_sample_data", {"data/"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Sample data written to data/\n");
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(fs::exists(dir / "data" / "sample_data.txt"));
    EXPECT_TRUE(fs::exists(dir / "data" / "levels" / "miami_01.lev"));
    EXPECT_TRUE(fs::exists(dir / "data" / "news.html"));
}

TEST_F(Programs, TheSimulationRunnerPrintsHashLinesOnly) {
    std::ofstream(dir / "drive.pad") << "# accelerate, then steer\n0 9 0x2\n5 9 4\n";
    const Result r = Run("sim_run", {"--ticks", "10", "--traffic", "8", "drive.pad"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    int n = 0;
    for (; std::getline(lines, line); ++n) EXPECT_TRUE(std::regex_match(line, std::regex("[0-9]+ [0-9a-f]{16}"))) << line;
    EXPECT_EQ(n, 10);
}

// The barrier 6000 units ahead of the start spot holds the car accelerating at it: at tick 200 (the
// barrier lifts from tick 150 to 210) the car stands in front of it, where without the barrier it
// is far beyond. The barrier's state is in the game snapshot: a run resumed by another process from
// the snapshot written after tick 170 (the barrier lifting) prints the first run's lines from tick
// 171 on (the event list is part of each hash).
TEST_F(Programs, TheSimulationRunnerDrivesIntoTheBarrierAndResumesAlike) {
    std::ofstream(dir / "drive.pad") << "0 399 2\n";
    auto z_at_200 = [](const std::string& out) {
        const size_t at = out.find("car[0] +208 world_pos ");
        return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + 22);
    };
    const Result plain = Run("sim_run", {"--ticks", "400", "--dump", "200", "drive.pad"});
    const Result barrier = Run("sim_run", {"--ticks", "400", "--events", "--dump", "200", "drive.pad"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(barrier.status, 0) << barrier.err << barrier.out;
    const Result start = Run("sim_run", {"--ticks", "1", "--dump", "0", "drive.pad"});
    const int z0 = z_at_200(start.out);   // the start spot, after one tick
    ASSERT_NE(z0, 0) << start.out;
    EXPECT_LT(z_at_200(barrier.out), z0 + 6000 - 100) << barrier.out;   // short of the barrier's face
    EXPECT_GT(z_at_200(barrier.out), z0 + 6000 - 2500);                  // against it
    EXPECT_GT(z_at_200(plain.out), z0 + 8000);
    // Stopped after tick 170 and resumed in another process.
    const Result whole = Run("sim_run", {"--ticks", "400", "--events", "drive.pad"});
    const Result saved = Run("sim_run", {"--ticks", "171", "--events", "--save-snapshot", "170", "b.bin", "drive.pad"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    const Result resumed = Run("sim_run", {"--ticks", "400", "--events", "--from-snapshot", "b.bin", "drive.pad"});
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(resumed.out, whole.out.substr(whole.out.find("\n171 ") + 1));
    // Resumed without the barrier's event list to take the stored one, the snapshot is refused.
    const Result no_events = Run("sim_run", {"--ticks", "400", "--from-snapshot", "b.bin", "drive.pad"});
    EXPECT_EQ(no_events.status, 1);
    fs::remove(dir / "b.bin");
}

// A run resumed by another process from the snapshot a run wrote after tick 5 prints, from tick 6
// on, the lines of the run that was never stopped; a damaged snapshot is refused (exit status 1).
TEST_F(Programs, TheSimulationRunnerResumesFromASnapshot) {
    std::ofstream(dir / "drive.pad") << "0 19 0x2\n8 12 4\n";
    const Result whole = Run("sim_run", {"--ticks", "20", "--traffic", "8", "drive.pad"});
    ASSERT_EQ(whole.status, 0) << whole.err;
    const Result saved = Run("sim_run", {"--ticks", "6", "--traffic", "8", "--save-snapshot", "5", "s.bin", "drive.pad"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(fs::file_size(dir / "s.bin"), 327680u);
    const Result resumed = Run("sim_run", {"--ticks", "20", "--traffic", "8", "--from-snapshot", "s.bin", "drive.pad"});
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(resumed.out, whole.out.substr(whole.out.find("\n6 ") + 1));
    fs::resize_file(dir / "s.bin", 1000);
    const Result refused = Run("sim_run", {"--ticks", "20", "--from-snapshot", "s.bin", "drive.pad"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("sim_run: snapshot s.bin refused: 1000 bytes"), std::string::npos) << refused.err;
    fs::remove(dir / "s.bin");
    fs::remove(dir / "drive.pad");
}

// A replay watched through the film director repeats the recorded run; the auto director's cameras
// take over at tick 2 and at each waypoint tick 2 + 150 k while 150 ticks of the 797-tick replay
// (800 recorded ticks and the closing record, less 4) are left.
TEST_F(Programs, TheSimulationRunnerReplaysThroughTheDirector) {
    std::ofstream(dir / "drive.pad") << "0 799 0x2\n200 230 4\n";
    const Result r = Run("sim_run", {"--ticks", "800", "--traffic", "16", "--replay", "--director", "drive.pad"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("replay differs"), std::string::npos);
    EXPECT_NE(r.out.find("\n799 "), std::string::npos);
    EXPECT_NE(r.out.find("director: cameras at 2 152 302 452 602\n"), std::string::npos) << r.out.substr(r.out.size() - 200);
}

// The game modes, each played as the game plays it, with the line that ends the output. The easy
// driving test asks for five of its eleven tasks (the other six count as done): the accelerator,
// the cruise control, a burnout, the hand brake and the brakes (the accelerator, the burnout and the
// hand brake above 50 units a tick), which the drive does. The normal test counts the accelerator
// and the cruise control as done and asks for the other nine; the drive does three of them (five
// of eleven), and the test is lost when the stopwatch has gone round: 4096 / 0.91, just over 4501
// ticks of the test. Driving into the cars 4000 ahead and then braking, the normal test counts the
// brakes and the accelerator's and cruise control's presets (three); the easy one its six presets,
// the accelerator and the brakes (eight) but not the cruise control, burnout or hand brake.
TEST_F(Programs, TheSimulationRunnerPlaysTheGameModes) {
    std::ofstream(dir / "test.pad") << "0 70 0x2\n71 73 0x80\n74 79 0x42\n80 85 0x20\n86 100 0x1\n";
    std::ofstream(dir / "ram.pad") << "0 300 0x2\n301 400 0x1\n401 700 0x2\n701 800 0x1\n801 1100 0x2\n";
    std::ofstream(dir / "nobrake.pad") << "0 70 0x2\n71 73 0x80\n74 79 0x42\n80 85 0x20\n";
    std::ofstream(dir / "ghost.pad") << "0 399 0x2\n100 130 0x4\n200 240 0x8\n";
    std::ofstream(dir / "flat.pad") << "0 1999 0x2\n";
    struct Case {
        std::vector<std::string> args;
        const char* line;   // the output's last line starts so
    };
    const Case cases[] = {
        {{"--ticks", "300", "--game", "interview-easy", "test.pad"}, "interview-easy: passed tasks 11 of 11 marks 0\n"},
        // Driving into the cars standing ahead, backing off and driving into them again: the fourth
        // damage mark loses the normal test at once; the easy one takes no notice of marks.
        {{"--ticks", "1200", "--game", "interview", "--cars", "4", "ram.pad"}, "interview: failed tasks 3 of 11 marks 4\n"},
        {{"--ticks", "1200", "--game", "interview-easy", "--cars", "4", "ram.pad"},
         "interview-easy: running tasks 8 of 11 marks 4\n"},
        // Without the brakes the easy test is one task short (ten of eleven) when the watch runs out.
        // Rolling on across the ground for the watch's 90 seconds, the car meets the quay wall at
        // its edge once: one damage mark.
        {{"--ticks", "4520", "--game", "interview-easy", "nobrake.pad"}, "interview-easy: failed tasks 10 of 11 marks 1\n"},
        {{"--ticks", "4490", "--game", "interview", "test.pad"}, "interview: running tasks 5 of 11 marks 1\n"},
        {{"--ticks", "4520", "--game", "interview", "test.pad"}, "interview: failed tasks 5 of 11 marks 1\n"},
        // The ghost's script ends at tick 399: the stage passes; the ring of 40 entries is full.
        {{"--ticks", "600", "--game", "training", "ghost.pad"}, "training: passed trail 40 off-trail "},
        {{"--ticks", "399", "--game", "training", "ghost.pad"}, "training: running trail 40 off-trail "},
        // Every cone knocked in order ends the trail: the script's end, a completed mission.
        {{"--ticks", "900", "--game", "trail", "flat.pad"}, "trail: cones 100 of 100 objective 0x8000\n"},
        {{"--ticks", "60", "--game", "trail", "flat.pad"}, "trail: cones 0 of 100 objective 0x7\n"},
        // The third checkpoint passed: RACECOMPLETE's objective.
        {{"--ticks", "1200", "--game", "checkpoint", "flat.pad"}, "checkpoint: at 3 objective 0x80f1 race "},
        {{"--ticks", "400", "--game", "carnage", "flat.pad"}, "carnage: score 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "--last");
        const Result r = Run("sim_run", args);
        ASSERT_EQ(r.status, 0) << r.err;
        const size_t at = r.out.rfind('\n', r.out.size() - 2);
        const std::string last = r.out.substr(at == std::string::npos ? 0 : at + 1);
        EXPECT_EQ(last.rfind(c.line, 0), 0u) << r.out;
        // The hash line before it: the mode's state is part of the hash, the same run repeats it.
        EXPECT_EQ(Run("sim_run", args).out, r.out);
    }
    // Carnage: running into the car standing ahead on the road scores in whole hundreds.
    const Result crash = Run("sim_run", {"--last", "--ticks", "400", "--game", "carnage", "--cars", "2", "flat.pad"});
    ASSERT_EQ(crash.status, 0) << crash.err;
    const size_t at = crash.out.find("carnage: score ");
    ASSERT_NE(at, std::string::npos) << crash.out;
    const int score = std::atoi(crash.out.c_str() + at + 15);
    EXPECT_GT(score, 0);
    EXPECT_EQ(score % 100, 0);
}

TEST_F(Programs, BenchmarksPrintTheirFiguresOnly) {
    struct Case {
        const char* program;
        std::vector<std::string> args;
        std::vector<std::string> figures;   // texts of its own output
    };
    const Case cases[] = {
        {"bench_sim", {"20"}, {"player only", "replay 64", "replay matches", "8 cops chase"}},
        {"bench_level_load", {"1"}, {"level loading of the sample city", "files read by the load", "GameInit"}},
        {"bench_pvrtc", {"1"}, {"PVRTC software decoding", "2 bpp / 4 bpp rate"}},
        {"bench_snapshot", {"20", "2"}, {"8-car tick", "state hash", "snapshot save", "snapshot load",
                                          "round trip matches", "tick with a checkpoint", "checkpoint on disk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const Result r = Run(c.program, c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        for (const std::string& f : c.figures) EXPECT_NE(r.out.find(f), std::string::npos) << f << "\n" << r.out;
        EXPECT_FALSE(HasLogLine(r.out)) << r.out;
        EXPECT_FALSE(HasLogLine(r.err)) << r.err;
    }
}
}  // namespace
