// The device library: our stand-in on Linux for the phone's platform services that the game asks
// for. The device language comes from the locale environment; the browser is `xdg-open`; the
// orientation, music and banner calls have nothing to do on a desktop. No state; game thread.
#pragma once

typedef int PDL_Err;
enum : PDL_Err {
    PDL_NOERROR = 0,
    PDL_EINVALIDINPUT = 1,   // null or too small buffer, null, empty or option-like URL
    PDL_ENOTAVAILABLE = 2,   // the locale names no language ("C", "POSIX", unset)
    PDL_ELAUNCH = 3,         // the browser launcher could not be started
};

// Writes the device language as a lower-case two-letter ISO 639-1 code ("fr" for "fr_FR.UTF-8")
// and a NUL into `buffer` (`length` bytes, never written past; 3 are needed). The locale is the
// first non-empty one of LC_ALL, LC_MESSAGES and LANG. A locale without such a language ("C",
// "POSIX", "C.UTF-8", none set, a three-letter language such as "ast_ES", or not of the form
// language[_territory][.codeset][@modifier]) gives PDL_ENOTAVAILABLE, so the caller falls back on
// its own default; callers keep two characters, so a longer code would be misread as another
// language. On any failure `buffer` holds the empty string when `length` > 0.
// PDL_EINVALIDINPUT when `buffer` is null or too small.
PDL_Err PDL_GetLanguage(char* buffer, int length);

// Nothing to do on a desktop; PDL_NOERROR.
PDL_Err PDL_SetOrientation(int orientation);
PDL_Err PDL_NotifyMusicPlaying(int playing);
PDL_Err PDL_BannerMessagesEnable(int enable);

// Opens `url` in the desktop's browser: runs `xdg-open` (found on PATH) with the URL as its one
// argument, never through a shell, and returns at once; the finished launcher is reaped in the
// background. PDL_EINVALIDINPUT for a null or empty URL or one starting with '-' (it would be read
// as an option); PDL_ELAUNCH when `xdg-open` cannot be started.
PDL_Err PDL_LaunchBrowser(const char* url);
