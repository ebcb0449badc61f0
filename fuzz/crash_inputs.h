// Inputs that once crashed a loader or broke a sanitizer check, kept as hexadecimal text so that
// no binary file is committed. The corpus replay test runs each through its row in the normal
// build, so a mended fault stays mended. Add one by its row and `make_fuzz_seeds --hex FILE`.
#pragma once
#include <span>

struct FuzzCrashInput {
    const char* row;        // row of the fuzz table
    const char* name;       // what it did
    const char* hex;        // the input, two upper-case hexadecimal digits per byte
    bool accepted;          // what the mended loader answers
};

std::span<const FuzzCrashInput> FuzzCrashInputs();
