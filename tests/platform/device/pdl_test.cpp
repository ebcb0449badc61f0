/*
 * Tests PDL_GetLanguage and PDL_LaunchBrowser by what they leave behind: result codes, buffer
 * bytes, files and child processes. The language tests set the locale variables for one scope and
 * fill the buffer with a known letter, so that each written byte shows. The browser tests put a
 * shell script named xdg-open first on PATH. Script and test then signal each other through files
 * in a temporary directory: the script writes "args", waits for "release", and writes "done" last.
 */
#include "platform/device/PDL.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Sets environment variables for one scope and puts the old values back afterwards.
class EnvScope {
public:
    ~EnvScope() {
        // Undone newest first, so a variable set twice ends at its first value: with LANG at "x",
        // setting "a" and then "b" saves "x" and "a"; the undo puts back "a", then "x".
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->had)
                setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                unsetenv(it->name.c_str());
        }
    }
    // value nullptr: unset.
    void Set(const char* name, const char* value) {
        const char* old = getenv(name);
        // The old value is copied before the change, because setenv or unsetenv may invalidate the
        // pointer getenv returned.
        saved_.push_back({name, old != nullptr, old ? old : ""});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

private:
    struct Saved {
        std::string name;
        // Tells an unset variable from one set to the empty string; both are saved with an empty
        // value.
        bool had;
        std::string value;
    };
    std::vector<Saved> saved_;
};

bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Waits (bounded) until a file appears; the bound only keeps a broken build from hanging.
bool WaitForFile(const std::string& path) {
    // 600 tries 50 ms apart give about 30 seconds.
    for (int i = 0; i < 600; ++i) {
        if (FileExists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Children of this process that have ended but were never reaped.
int ZombieChildren() {
    int zombies = 0;
    DIR* proc = opendir("/proc");
    if (!proc) return 0;
    std::string me = std::to_string(getpid());
    while (dirent* entry = readdir(proc)) {
        // Only the entries of /proc that start with a digit are processes.
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        // A process may vanish between the listing and this open. The read then yields no lines,
        // both strings stay empty and the entry is not counted.
        std::ifstream status(std::string("/proc/") + entry->d_name + "/status");
        std::string line, state, ppid;
        while (std::getline(status, line)) {
            if (line.rfind("State:", 0) == 0) state = line.substr(6);
            if (line.rfind("PPid:", 0) == 0) ppid = line.substr(5);
        }
        // The fields are padded after the colon: "PPid:\t42" was cut to "\t42" and becomes "42"
        // here, which can be compared with the process id.
        ppid.erase(0, ppid.find_first_not_of(" \t"));
        state.erase(0, state.find_first_not_of(" \t"));
        if (ppid == me && !state.empty() && state[0] == 'Z') ++zombies;
    }
    closedir(proc);
    return zombies;
}

// A temporary directory holding a fake `xdg-open` that records its arguments, first on PATH.
class FakeBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, since mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/pdl_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // Writes the argument count and each argument on a line, then waits until the test lets
        // it go, so the test sees whether the launch returned while the launcher still ran.
        std::ofstream script(dir_ + "/xdg-open");
        // The arguments go to a temporary name and are then renamed, so a test that sees "args"
        // never reads it half written. The wait for "release" is bounded at 600 sleeps of 0.05 s,
        // about 30 seconds; running out leaves "timed_out" behind.
        script << "#!/bin/sh\n"
               << "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" << dir_
               << "/args.tmp'\n"
               << "mv '" << dir_ << "/args.tmp' '" << dir_ << "/args'\n"
               << "i=0\n"
               << "while [ ! -e '" << dir_ << "/release' ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
               << "[ -e '" << dir_ << "/release' ] || : > '" << dir_ << "/timed_out'\n"
               << ": > '" << dir_ << "/done'\n";
        // Closed before any launch: this flushes the text, and Linux refuses to execute a file
        // that is still open for writing.
        script.close();
        ASSERT_EQ(chmod((dir_ + "/xdg-open").c_str(), 0755), 0);
        const char* path = getenv("PATH");
        // The old PATH stays behind the new directory because the script itself needs mv and
        // sleep.
        env_.Set("PATH", (dir_ + ":" + (path ? path : "/usr/bin:/bin")).c_str());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The first line is the argument count, followed by one line per argument.
    std::vector<std::string> RecordedArgs() {
        std::ifstream in(dir_ + "/args");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::string dir_;
    EnvScope env_;
};

}  // namespace

TEST(PdlGetLanguage, FromTheLocaleEnvironment) {
    struct Case {
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        PDL_Err want_err;
        // Expected buffer content; "" on failure, so a failed call must still terminate the
        // buffer.
        const char* want;
    };
    const Case cases[] = {
        {nullptr, nullptr, "fr_FR.UTF-8", PDL_NOERROR, "fr"},
        {nullptr, nullptr, "de", PDL_NOERROR, "de"},
        {nullptr, nullptr, "pt_BR", PDL_NOERROR, "pt"},
        {nullptr, nullptr, "EN_us.utf8", PDL_NOERROR, "en"},
        {nullptr, nullptr, "it_IT@euro", PDL_NOERROR, "it"},
        {nullptr, nullptr, "jam_JM.UTF-8", PDL_ENOTAVAILABLE, ""},   // not "ja" once cut to two
        {"es_ES.UTF-8", "ja_JP.UTF-8", "fr_FR", PDL_NOERROR, "es"},   // LC_ALL first
        {"", "ja_JP.UTF-8", "fr_FR", PDL_NOERROR, "ja"},              // empty ones are skipped
        {nullptr, "", "it_IT", PDL_NOERROR, "it"},
        {"C", nullptr, "fr_FR", PDL_ENOTAVAILABLE, ""},                // LC_ALL=C wins: no language
        {nullptr, nullptr, "C", PDL_ENOTAVAILABLE, ""},
        {nullptr, nullptr, "C.UTF-8", PDL_ENOTAVAILABLE, ""},
        {nullptr, nullptr, "POSIX", PDL_ENOTAVAILABLE, ""},
        {nullptr, nullptr, "", PDL_ENOTAVAILABLE, ""},
        {nullptr, nullptr, nullptr, PDL_ENOTAVAILABLE, ""},
        {nullptr, nullptr, "e1_US", PDL_ENOTAVAILABLE, ""},
        {nullptr, nullptr, "english", PDL_ENOTAVAILABLE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "LC_ALL=" << (c.lc_all ? c.lc_all : "(unset)")
                                        << " LC_MESSAGES=" << (c.lc_messages ? c.lc_messages : "(unset)")
                                        << " LANG=" << (c.lang ? c.lang : "(unset)"));
        // Created anew in each round, so no case sees the variables of the one before.
        EnvScope env;
        env.Set("LC_ALL", c.lc_all);
        env.Set("LC_MESSAGES", c.lc_messages);
        env.Set("LANG", c.lang);
        char buffer[16];
        memset(buffer, 'X', sizeof buffer);
        EXPECT_EQ(PDL_GetLanguage(buffer, sizeof buffer), c.want_err);
        EXPECT_STREQ(buffer, c.want);
    }
}

TEST(PdlGetLanguage, NeverWritesPastTheBuffer) {
    EnvScope env;
    env.Set("LC_ALL", nullptr);
    env.Set("LC_MESSAGES", nullptr);
    env.Set("LANG", "fr_FR.UTF-8");

    char buffer[8];
    memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(PDL_GetLanguage(buffer, 2), PDL_EINVALIDINPUT);   // "fr" needs three bytes
    // With room for at least one byte, the refusal still leaves an empty string and touches
    // nothing after it.
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'X');
    EXPECT_EQ(buffer[2], 'X');

    memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(PDL_GetLanguage(buffer, 3), PDL_NOERROR);
    EXPECT_STREQ(buffer, "fr");
    // The first byte beyond the stated size of 3.
    EXPECT_EQ(buffer[3], 'X');

    memset(buffer, 'X', sizeof buffer);
    // With size 0 there is no room even for a terminator, so the first byte must stay as it was.
    EXPECT_EQ(PDL_GetLanguage(buffer, 0), PDL_EINVALIDINPUT);
    EXPECT_EQ(buffer[0], 'X');
    EXPECT_EQ(PDL_GetLanguage(buffer, -1), PDL_EINVALIDINPUT);
    EXPECT_EQ(buffer[0], 'X');
    EXPECT_EQ(PDL_GetLanguage(nullptr, 16), PDL_EINVALIDINPUT);
}

TEST_F(FakeBrowser, UrlArrivesAsOneVerbatimArgumentWithoutAShell) {
    // The URL tries to create this file through a semicolon, a pipe, both forms of command
    // substitution and a redirection; it exists only if a shell interpreted the text.
    const std::string marker = dir_ + "/shell_ran";
    const std::string url = "https://example.com/a b?q=1&r=2;touch '" + marker + "'|cat $(touch " + marker +
                            ") `touch " + marker + "` \"x\" * > " + marker + " $HOME";
    ASSERT_EQ(PDL_LaunchBrowser(url.c_str()), PDL_NOERROR);
    // Returned while the launcher still waits for the release: the game is never blocked.
    ASSERT_TRUE(WaitForFile(dir_ + "/args"));
    std::ofstream(dir_ + "/release").close();
    ASSERT_TRUE(WaitForFile(dir_ + "/done"));
    // A launch that blocked until the script ended would have used up the script's own wait before
    // "release" was made, and "timed_out" would exist.
    EXPECT_FALSE(FileExists(dir_ + "/timed_out"));

    std::vector<std::string> args = RecordedArgs();
    // Two lines: the count and the URL. Splitting at the spaces would have given a higher count
    // and more lines.
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0], "1");
    EXPECT_EQ(args[1], url);
    EXPECT_FALSE(FileExists(marker));

    // The ended launcher is reaped in the background.
    int zombies = ZombieChildren();
    // Reaping may lag behind the script's end, so the count is polled for up to about 30 seconds.
    for (int i = 0; i < 600 && zombies > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        zombies = ZombieChildren();
    }
    EXPECT_EQ(zombies, 0);
}

TEST_F(FakeBrowser, RefusesUrlsItCannotPassSafely) {
    // A leading dash would make the launcher take the text for an option instead of a URL.
    const char* bad[] = {nullptr, "", "--help", "-x"};
    for (const char* url : bad) {
        SCOPED_TRACE(url ? url : "(null)");
        EXPECT_EQ(PDL_LaunchBrowser(url), PDL_EINVALIDINPUT);
    }
    EXPECT_FALSE(FileExists(dir_ + "/args"));
}

TEST(PdlLaunchBrowser, FailsWhenTheLauncherIsMissing) {
    char pattern[] = "/tmp/pdl_empty_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    {
        EnvScope env;
        // PATH holds just this empty directory, so no xdg-open can be found, even where one is
        // installed.
        env.Set("PATH", pattern);
        EXPECT_EQ(PDL_LaunchBrowser("https://example.com/"), PDL_ELAUNCH);
    }
    rmdir(pattern);
}
