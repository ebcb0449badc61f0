// Program start-up and shut-down: the entry point's sequence (the mixer first; the data root from
// the executable's own path; the options, or their defaults on a first start; the drawing device
// and window; strings and profiles; the accelerometer; the two start-up logos; the touch input;
// then the front-end loop until the application is asked to quit) and the shut-down in reverse.
// Also the orderly end of the last game and the fatal display error. Game thread only.
#pragma once
#include <climits>
#include <cstddef>
#include <cstdint>

extern char gAppPath[PATH_MAX];   // the executable's directory, ending in its separator: the data root
extern int32_t gScreen[4];        // words 0 and 2: the window and mode arguments of InitDrawingSystem
extern uint32_t gUserLanguage;    // 5 at start; nothing else changes it
extern int32_t gDebugLevel;       // 1 at start
extern int32_t gDisableText;      // 1 at start

// The whole program: start-up, the front end, shut-down. `argv[0]` is only used for the data root.
// Returns the process exit status: exit_code (0, or 100 when a game stored it), or 1 when the data
// root does not fit, the user-data folder cannot be created or written (said on the standard
// error stream) or no drawing device or window could be had.
int ProgramMain(int argc, char** argv);

// The data root from the program's own path `argv0` into `out` (`size` bytes): when it begins with
// '.', or lacks a slash or a backslash, the target of "/proc/self/exe" replaces it (the first
// argument stays when the link cannot be read); then everything after the last slash or backslash
// is cut (a path with neither stays whole). False (logged) when the path does not fit in `out`.
bool FindDataRoot(const char* argv0, char* out, size_t size);

// The input stubs, the sound-card enumeration, the string manager, the profiles and the lists of
// completed missions. Returns 1.
int MainInit();
// The chairs, the input stubs, the sound system and the string manager, in that order.
void MainExit();
// Ends the last game and restores the options: GameExit, the per-game flags cleared, the profile's
// waypoint file removed, the options reloaded and written again.
void EndGame();
// Logs "Display error and exit: %s" (fatal-error switch), shuts the game and the drawing system
// down and ends the process with status 1. Does not return.
[[noreturn]] void DisplayErrorAndExit(const char* text);

// Nothing in the game calls these two.
// The end of the program as one call: EndGame, one pump of the platform events, then the
// shut-down sequence of ProgramMain (MainExit, the accelerometer, the drawing system and the rest
// in reverse). Returns the process exit status as ProgramMain does.
int IPhoneMainEnd();
// Stores `value` in *target and returns the old value (not atomic; game thread only). 0 and
// nothing stored for a null target.
int32_t test_and_set(int32_t* target, int32_t value);

// Clears the director record and switches the director off (start-up).
void FirstChanceInitialisation();
// Frees the director's cameras and waypoints and switches it off (shut-down).
void LastChanceShutdown();
// Removes "Scripts\Waypoint.tmp" of the current profile from the user-data directory.
void RemoveWaypointFile();
