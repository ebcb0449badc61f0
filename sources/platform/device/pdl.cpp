#include "platform/device/PDL.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>

extern char** environ;

namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

const char* LocaleName() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(name);
        if (value && *value) return value;
    }
    return nullptr;
}

// Waits for the launcher on a thread of its own, so no zombie is left and the game never waits.
void ReapInBackground(pid_t pid) {
    try {
        std::thread([pid] {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: reap it now if it is already done; else it stays a zombie until exit.
        waitpid(pid, nullptr, WNOHANG);
    }
}

}  // namespace

PDL_Err PDL_GetLanguage(char* buffer, int length) {
    if (!buffer || length <= 0) return PDL_EINVALIDINPUT;
    buffer[0] = '\0';
    const char* locale = LocaleName();
    if (!locale) return PDL_ENOTAVAILABLE;

    int n = 0;
    while (IsAsciiLetter(locale[n])) ++n;
    char after = locale[n];
    bool ends_language = after == '\0' || after == '_' || after == '.' || after == '@';
    if (n != 2 || !ends_language) return PDL_ENOTAVAILABLE;   // "C", "POSIX", "C.UTF-8", "ast", ...
    if (n + 1 > length) return PDL_EINVALIDINPUT;

    for (int i = 0; i < n; ++i) {
        char c = locale[i];
        buffer[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    buffer[n] = '\0';
    return PDL_NOERROR;
}

PDL_Err PDL_SetOrientation(int) {
    return PDL_NOERROR;
}

PDL_Err PDL_NotifyMusicPlaying(int) {
    return PDL_NOERROR;
}

PDL_Err PDL_BannerMessagesEnable(int) {
    return PDL_NOERROR;
}

PDL_Err PDL_LaunchBrowser(const char* url) {
    if (!url || !*url || url[0] == '-') return PDL_EINVALIDINPUT;

    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) return PDL_ELAUNCH;
    // The launcher starts with no signal blocked, whatever this thread blocks.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);

    char program[] = "xdg-open";
    char* argv[] = {program, const_cast<char*>(url), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program, nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return PDL_ELAUNCH;
    ReapInBackground(pid);
    return PDL_NOERROR;
}
