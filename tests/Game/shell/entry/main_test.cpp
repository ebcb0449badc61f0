// The game program itself: a fresh copy started headless beside freshly generated sample data runs
// its front-end loop until the platform asks it to quit (SDL turns SIGTERM into the quit event),
// then shuts down in order and ends with status 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>

namespace fs = std::filesystem;

namespace {
constexpr auto kPatience = std::chrono::seconds(60);   // generous: only guards against a hang

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a program with arguments; its exit status, or -1.
int RunProgram(const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The sample-data program's output, written by the process's first case and copied by each case
// (the same files as writing them again); removed when the process ends.
struct WrittenSampleData {
    fs::path folder;
    ~WrittenSampleData() {
        if (!folder.empty()) fs::remove_all(folder);
    }
};
WrittenSampleData written;

class GameProgram : public testing::Test {
protected:
    void SetUp() override {
        if (written.folder.empty()) {
            char pattern[] = "/tmp/game_program_data_XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            const int status = RunProgram({SAMPLE_DATA_PROGRAM, std::string(pattern) + "/"});
            if (status != 0) fs::remove_all(pattern);
            ASSERT_EQ(status, 0) << "the sample-data program failed";
            written.folder = pattern;
        }
        char pattern[] = "/tmp/game_program_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        fs::copy(written.folder, dir, fs::copy_options::recursive);
        // A copy, not a link: the program finds its data through /proc/self/exe.
        fs::copy_file(GAME_PROGRAM, dir / "game");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path log() const { return dir / "Documents" / "debug.log"; }
    fs::path doc(const std::string& name) const { return dir / "Documents" / name; }

    fs::path dir;
};

// Starts the copy of the game with its standard output and error stream going to files of the
// same names in `dir` ("<name>.out", "<name>.err").
pid_t StartGame(const fs::path& dir, const std::string& name) {
    const std::string program = (dir / "game").string();
    const std::string out = (dir / (name + ".out")).string(), err = (dir / (name + ".err")).string();
    const pid_t pid = fork();
    if (pid == 0) {
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(126);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Waits until `text` is in the file while the program runs; false when it ended or took too long.
bool WaitForText(pid_t pid, const fs::path& file, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ReadFile(file).find(text) != std::string::npos) return true;
        if (waitpid(pid, &status, WNOHANG) != 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Asks the program to quit as the platform does; its exit status, or -1 when it did not end
// normally in time (then it is killed).
int QuitGame(pid_t pid) {
    if (kill(pid, SIGTERM) != 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

std::vector<unsigned char> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteBytes(const fs::path& p, const std::vector<unsigned char>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Runs the game until its front end has run a while, then asks it to quit; true when it ended by
// itself with status 0. The run's log starts anew.
bool RunAndQuit(const fs::path& dir) {
    const fs::path log = dir / "Documents" / "debug.log";
    fs::remove(log);
    const pid_t pid = StartGame(dir, "run");
    if (pid < 0) return false;
    if (!WaitForText(pid, log, "Start-up: front end")) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return QuitGame(pid) == 0;
}

TEST_F(GameProgram, RunsTheFrontEndAndShutsDownInOrderOnTheQuitRequest) {
    const std::string program = (dir / "game").string();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Wait until the front-end loop runs, then let it run a while.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    bool in_front_end = false;
    int status = 0;
    while (!in_front_end && std::chrono::steady_clock::now() < deadline) {
        ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the program ended before its front end ran";
        in_front_end = ReadFile(log()).find("Start-up: front end") != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(in_front_end) << ReadFile(log());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the front-end loop did not keep running";

    ASSERT_EQ(kill(pid, SIGTERM), 0);
    pid_t done = 0;
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the program did not end after the quit request\n" << ReadFile(log());
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // The milestones of start-up and shut-down, in order.
    const std::string text = ReadFile(log());
    const std::string milestones[] = {"Start-up: data root " + dir.string() + "/", "Start-up: drawing system started",
                                      "Start-up: front end", "Shut-down: front end left", "Shut-down complete"};
    size_t at = 0;
    for (const std::string& m : milestones) {
        const size_t found = text.find(m, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << m << "\n" << text;
        at = found + m.size();
    }
    // Start-up wired every hook record with no slot empty (an installer logs each empty one).
    EXPECT_EQ(text.find("Hook record"), std::string::npos) << text;
}

// A second instance started from the same folder while the first runs writes "debug-2.log": the
// first one's log is neither emptied nor mixed into, and both shut down in order.
TEST_F(GameProgram, ASecondInstanceKeepsToItsOwnLog) {
    const pid_t first = StartGame(dir, "first");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(WaitForText(first, log(), "Start-up: front end")) << ReadFile(log());
    const pid_t second = StartGame(dir, "second");
    ASSERT_GT(second, 0);
    const fs::path second_log = dir / "Documents" / "debug-2.log";
    const bool second_ran = WaitForText(second, second_log, "Start-up: front end");
    const int second_status = QuitGame(second);
    const int first_status = QuitGame(first);
    ASSERT_TRUE(second_ran) << ReadFile(second_log) << ReadFile(dir / "second.out");
    EXPECT_EQ(first_status, 0);
    EXPECT_EQ(second_status, 0);

    const std::string first_text = ReadFile(log()), second_text = ReadFile(second_log);
    const std::string start = "Start-up: data root " + dir.string() + "/";
    for (const std::string* text : {&first_text, &second_text}) {
        EXPECT_EQ(Count(*text, start), 1u) << *text;   // one run in each file
        EXPECT_EQ(text->find(start), text->find('\t', text->find('\t') + 1) + 1) << *text;   // its first line
        EXPECT_EQ(Count(*text, "Shut-down complete"), 1u) << *text;
    }
    // Each file holds exactly its instance's console lines.
    EXPECT_EQ(first_text, ReadFile(dir / "first.out"));
    EXPECT_EQ(second_text, ReadFile(dir / "second.out"));
    EXPECT_FALSE(fs::exists(dir / "Documents" / "debug-3.log"));
}

// Without a sound device (SDL's ALSA driver chosen, with an ALSA configuration that names no
// device) the game runs its front end silent: one log line says so, on the console and in the
// log, and none of the audio library's reports reach the terminal.
TEST_F(GameProgram, WithoutASoundDeviceRunsSilentWithOneLogLine) {
    const fs::path no_devices = dir / "no_devices.conf";
    std::ofstream(no_devices) << "# no devices\n";
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CONFIG_PATH", no_devices.c_str(), 1);
    const pid_t pid = StartGame(dir, "game");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("ALSA_CONFIG_PATH");
    ASSERT_GT(pid, 0);
    const bool ran = WaitForText(pid, log(), "Start-up: front end");
    EXPECT_EQ(QuitGame(pid), 0);
    ASSERT_TRUE(ran) << ReadFile(log()) << ReadFile(dir / "game.err");

    const std::string line = "No sound device: the game runs silent (";
    EXPECT_EQ(ReadFile(dir / "game.err"), "");
    EXPECT_EQ(Count(ReadFile(dir / "game.out"), line), 1u) << ReadFile(dir / "game.out");
    const std::string text = ReadFile(log());
    EXPECT_EQ(Count(text, line), 1u) << text;
    EXPECT_LT(text.find(line), text.find("Start-up: data root")) << text;   // kept from before the data root
    EXPECT_NE(text.find("Shut-down complete"), std::string::npos) << text;
}

// The program takes no arguments: --help and -h print what it does; anything else is refused
// before anything starts.
TEST_F(GameProgram, AnswersHelpAndRefusesArguments) {
    const std::string program = (dir / "game").string();
    const std::string out = (dir / "help.out").string(), err = (dir / "help.err").string();
    const std::string log_before = ReadFile(log());   // the sample-data program's
    auto run = [&](const std::string& argument) {
        const std::string command = "'" + program + "' '" + argument + "' > '" + out + "' 2> '" + err + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    for (const char* help : {"--help", "-h"}) {
        EXPECT_EQ(run(help), 0) << help;
        EXPECT_EQ(ReadFile(out).rfind("usage: game\n", 0), 0u) << ReadFile(out);
        EXPECT_NE(ReadFile(out).find("Documents/debug.log"), std::string::npos);
        EXPECT_EQ(ReadFile(err), "");
    }
    for (const char* wrong : {"--bogus", "10", "level"}) {
        EXPECT_EQ(run(wrong), 2) << wrong;
        EXPECT_EQ(ReadFile(out), "") << wrong;
        EXPECT_NE(ReadFile(err).find("usage: game"), std::string::npos) << wrong;
    }
    EXPECT_EQ(ReadFile(log()), log_before);   // the game never started
}
// The player's stores on the way a player takes: the first start makes the default profile and its
// files; a later start refuses a damaged options file of the profile (kept aside, logged once,
// defaults written in its place) and carries the high scores through the front end.
TEST_F(GameProgram, AFirstStartMakesThePlayersStoresAndALaterStartKeepsADamagedOneAside) {
    ASSERT_TRUE(RunAndQuit(dir)) << ReadFile(log());
    const std::vector<unsigned char> users = ReadBytes(doc("users_users.dat"));
    ASSERT_EQ(users.size(), 92u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(users.data())), "KOLVEX");
    std::string id(reinterpret_cast<const char*>(&users[60]));
    for (char& c : id) c = char(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_EQ(id.rfind("kolvex", 0), 0u) << id;
    EXPECT_EQ(ReadBytes(doc("current_profile.bin")), (std::vector<unsigned char>{1, 0, 0, 0}));
    EXPECT_EQ(ReadBytes(doc("config.dat")).size(), 356u);
    const fs::path options = doc("users_" + id + "_config.dat");
    EXPECT_EQ(ReadBytes(options).size(), 356u);
    EXPECT_EQ(ReadBytes(doc("users_" + id + "_difficulty.bin")), (std::vector<unsigned char>{1, 0, 0, 0}));
    std::vector<unsigned char> scores = ReadBytes(doc("scores.hi"));
    ASSERT_EQ(scores.size(), 6352u);
    EXPECT_EQ(std::vector<unsigned char>(scores.begin(), scores.begin() + 4),
              (std::vector<unsigned char>{0x45, 0x52, 0x43, 0x53}));

    // Between the runs: the profile's options file is damaged, and a first checkpoint record (name
    // at byte 20, flags 8 at byte 40) is put into the tables.
    WriteBytes(options, std::vector<unsigned char>(100, 0x31));
    std::memcpy(&scores[20], "ANN", 3);
    scores[40] = 8;
    WriteBytes(doc("scores.hi"), scores);

    ASSERT_TRUE(RunAndQuit(dir)) << ReadFile(log());
    EXPECT_EQ(ReadBytes(doc("users_" + id + "_config.dat.damaged")), std::vector<unsigned char>(100, 0x31));
    EXPECT_EQ(ReadBytes(options).size(), 356u);
    const std::string text = ReadFile(log());
    size_t lines = 0;
    for (size_t at = 0; (at = text.find("config.dat: 100 bytes", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, 1u) << text;
    const std::vector<unsigned char> kept = ReadBytes(doc("scores.hi"));
    ASSERT_EQ(kept.size(), 6352u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&kept[20])), "ANN");
    EXPECT_EQ(kept[40], 8);
    EXPECT_EQ(ReadBytes(doc("users_users.dat")), users);
    for (const auto& entry : fs::directory_iterator(dir / "Documents")) EXPECT_NE(entry.path().extension(), ".SAVING");
}
// Runs the program with its standard output in "stdout.txt" until its log holds `wanted`, then asks
// it to quit; its exit status, or -1 when it did not get there or end.
int RunUntilLogged(const fs::path& dir, const std::string& wanted) {
    const std::string program = (dir / "game").string();
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open((dir / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) dup2(out, 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    int status = 0;
    bool seen = false;
    while (!seen && std::chrono::steady_clock::now() < deadline && waitpid(pid, &status, WNOHANG) == 0) {
        seen = ReadFile(dir / "Documents" / "debug.log").find(wanted) != std::string::npos;
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGTERM);
    while (waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!seen || !WIFEXITED(status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    return WEXITSTATUS(status);
}

// The start-up shows the two logos, then the front end plays the opening video to its end, with
// its sound through the mixer, before its menus.
TEST_F(GameProgram, ShowsTheLogosThenPlaysTheOpeningVideoToItsEnd) {
    ASSERT_EQ(RunUntilLogged(dir, "render00.mp4 played to its end"), 0) << ReadFile(log());
    const std::string text = ReadFile(log());
    const std::string steps[] = {"Start-up: drawing system started", "Start-up: front end",
                                 "Video: " + dir.string() + "/videos/render00.mp4 opened (240 x 160, ",
                                 "with sound)", "render00.mp4 played to its end (", "Shut-down complete"};
    size_t at = 0;
    for (const std::string& step : steps) {
        const size_t found = text.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << text;
        at = found + step.size();
    }
    EXPECT_EQ(text.find("Video sound:"), std::string::npos) << text;
    EXPECT_EQ(ReadFile(dir / "stdout.txt").find("not loaded"), std::string::npos);
}

// Without the first logo's image the start-up names it and goes on to the second.
TEST_F(GameProgram, AMissingLogoIsNamedAndSkipped) {
    fs::remove(dir / "logoq.pvr");
    ASSERT_EQ(RunUntilLogged(dir, "Start-up: front end"), 0) << ReadFile(log());
    const std::string out = ReadFile(dir / "stdout.txt");
    EXPECT_NE(out.find("CLogo::DisplayInit() - image \"logoq\" not loaded!!!"), std::string::npos) << out;
    EXPECT_EQ(out.find("\"logoz\" not loaded"), std::string::npos) << out;
}
}  // namespace
