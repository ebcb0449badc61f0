// The game program itself: a fresh copy started headless beside freshly generated sample data runs
// its front-end loop until the platform asks it to quit (SDL turns SIGTERM into the quit event),
// then shuts down in order and ends with status 0.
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

class GameProgram : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/game_program_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        ASSERT_EQ(RunProgram({SAMPLE_DATA_PROGRAM, dir.string() + "/"}), 0);
        // A copy, not a link: the program finds its data through /proc/self/exe.
        fs::copy_file(GAME_PROGRAM, dir / "game");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path log() const { return dir / "Documents" / "debug.log"; }
    fs::path doc(const std::string& name) const { return dir / "Documents" / name; }

    // Runs the program until its front end has run a while, then asks it to quit; true when it
    // ended by itself with status 0.
    bool RunAndQuit() {
        fs::remove(log());   // the run's own log, from its first line
        const std::string program = (dir / "game").string();
        const pid_t pid = fork();
        if (pid < 0) return false;
        if (pid == 0) {
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        int status = 0;
        pid_t done = 0;
        while (ReadFile(log()).find("Start-up: front end") == std::string::npos &&
               (done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (done == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            kill(pid, SIGTERM);
            while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (done == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return false;
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    fs::path dir;
};

std::vector<unsigned char> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteBytes(const fs::path& p, const std::vector<unsigned char>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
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
}
// The player's stores on the way a player takes: the first start makes the default profile and its
// files; a later start refuses a damaged options file of the profile (kept aside, logged once,
// defaults written in its place) and carries the high scores through the front end.
TEST_F(GameProgram, AFirstStartMakesThePlayersStoresAndALaterStartKeepsADamagedOneAside) {
    ASSERT_TRUE(RunAndQuit()) << ReadFile(log());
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

    ASSERT_TRUE(RunAndQuit()) << ReadFile(log());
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
}  // namespace
