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
