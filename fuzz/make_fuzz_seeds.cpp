// The seed corpora of the fuzz rows, written from the fixture writers:
//   make_fuzz_seeds DIR         writes DIR/<row>/<seed> for every row (folders made as needed)
//   make_fuzz_seeds --list      prints each row and what it drives
//   make_fuzz_seeds --hex FILE  prints FILE as the hexadecimal text of the stored crash inputs
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "fuzz/fuzz_local.h"

namespace {
int Usage(const char* program) {
    std::fprintf(stderr, "usage: %s DIR | --list | --hex FILE\n", program);
    return 2;
}

int WriteSeeds(const std::filesystem::path& dir) {
    for (const FuzzTarget& row : FuzzTargets()) {
        const std::filesystem::path folder = dir / row.name;
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        for (const FuzzSeed& seed : row.seeds()) {
            std::ofstream out(folder / ("seed-" + seed.name), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(seed.bytes.data()), std::streamsize(seed.bytes.size()));
            if (!out) {
                std::fprintf(stderr, "cannot write %s\n", (folder / seed.name).c_str());
                return 1;
            }
        }
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const FuzzTarget& row : FuzzTargets()) std::printf("%s\t%s\n", row.name, row.loader);
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--hex") {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) return Usage(argv[0]);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::printf("%s\n", ToHex(bytes).c_str());
        return 0;
    }
    if (argc != 2 || argv[1][0] == '-') return Usage(argv[0]);
    return WriteSeeds(argv[1]);
}
