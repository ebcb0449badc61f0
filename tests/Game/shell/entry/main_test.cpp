// The game program itself: a fresh copy started headless beside freshly generated sample data runs
// its front-end loop until the platform asks it to quit (SDL turns SIGTERM into the quit event),
// then shuts down in order and ends with status 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    fs::path dir;
};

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
}  // namespace
