// Recording fakes of the world, simulation, renderer and sound layers, for tests of the game layer: such a
// test links the game's own archive over this library in place of those three layers, then the
// layers below them. It holds every entry point and global of those layers that the game layer's
// objects refer to. Each entry point reports its
// call to FakeRecorder as its name, followed by its arguments when it takes any ("DrawMap(1)",
// "CalculateMirrorViewArc(15)"), and returns what FakeResults says. The hook installers report
// nothing; the level-loaded hook is kept and run by a successful ReadLevelFile, as the real one
// does. The globals are plain definitions of their owners' declarations.
#pragma once
#include <string>

// Where the fakes report their calls: Record of support/call_log.h unless a test sets its own (one
// that keeps only the calls it observes, or marks them). ResetFakes puts Record back.
extern void (*FakeRecorder)(const std::string& call);

// What the fakes return.
struct FakeResults {
    int read_level_file = 1;   // ReadLevelFile: 1 a level is read (the level-loaded hook then runs); 0 not
    int load_view_arc = 0;     // LoadViewArc: 0 read; -1 missing
    int sound_initialized = 0; // IsSoundSystemInitialized: 1 sound is on
    int speech_playing = 0;    // IsSpeechPlaying: 1 speech plays or is queued
    int init_replay = 1;       // InitReplay: 1 the replay's settings loaded; 0 not
};
extern FakeResults fake_results;

// The recorder back to Record, the results back to the defaults above, the installed hooks cleared.
void ResetFakes();
