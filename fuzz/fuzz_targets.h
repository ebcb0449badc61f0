// Fuzz targets: one row per loader that reads bytes from a file. A row hands one input to its
// loader the way the game does (from memory where the loader has an entry point for bytes, else
// through a file of a data root kept in RAM) and says whether the loader accepted it. The same
// rows are used by the libFuzzer programs (fuzz_main.cpp, one program per row), by the seed writer
// (make_fuzz_seeds.cpp) and by the corpus replay test of the normal build. One thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One seed input, written from the fixture writers.
struct FuzzSeed {
    std::string name;               // file name in the seed corpus: letters, digits, '_' and '-'
    std::vector<uint8_t> bytes;
    bool accepted = true;           // what the loader is expected to answer for it
};

struct FuzzTarget {
    const char* name;               // program fuzz_<name>, corpus folder <name>
    const char* loader;             // what it drives, for listings
    // Puts in place what the loader reads beside its input (a loaded city, folders). Called once
    // before a series of inputs of this row; other rows may change that state in between.
    void (*prepare)();
    // Hands `input` to the loader; true when the loader accepted it.
    bool (*run)(std::span<const uint8_t> input);
    std::vector<FuzzSeed> (*seeds)();
};

// Every row, in a fixed order.
std::span<const FuzzTarget> FuzzTargets();
// The row called `name`, or null.
const FuzzTarget* FindFuzzTarget(std::string_view name);

// The data root every row works in: a new folder in RAM (/dev/shm, else the temporary folder; the
// environment variable FUZZ_DATA_DIR chooses another place), made once per process, handed to the
// file layer and removed at exit. RAM file systems differ from the disk's in places (a folder opened
// as a file reports no size there, and the largest size on the disk's). False when it cannot be
// made. Every row's prepare calls it. Each call leaves the root without its user-data folder
// ("Documents"): log lines are then formatted (so the sanitizers see what they print) but not
// written, which took most of an input's time in the rows that log much. A row that needs the
// folder (the trace) makes it again.
bool PrepareFuzzDataRoot();
