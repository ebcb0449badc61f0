// The libFuzzer entry points of one row of the fuzz table, chosen when the program is built
// (FUZZ_TARGET_NAME). The row's surroundings are put in place once; each input then goes to the
// row's loader.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_targets.h"

namespace {
const FuzzTarget* g_row = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_row = FindFuzzTarget(FUZZ_TARGET_NAME);
    if (!g_row) {
        std::fprintf(stderr, "fuzz: no row \"%s\" in the fuzz table\n", FUZZ_TARGET_NAME);
        std::exit(2);
    }
    if (!PrepareFuzzDataRoot()) {
        std::fprintf(stderr, "fuzz: cannot make a data root\n");
        std::exit(2);
    }
    g_row->prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_row->run(std::span<const uint8_t>(data, size));
    return 0;
}
