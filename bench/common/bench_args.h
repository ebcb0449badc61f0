// The benchmarks' command lines: a few optional whole-number counts in a fixed order. "--help" or
// "-h" prints the usage and what the program prints (exit status 0); an unknown option, a count
// that is not a whole number in its range or one too many prints the usage to the standard error
// stream (exit status 2).
#pragma once
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

struct BenchCount {
    const char* name;    // as the usage writes it
    const char* about;   // what it counts
    long* value;         // holds the default; replaced when given
    long low, high;      // the accepted range
};

namespace bench_args_detail {
inline bool ParseCount(const char* text, long low, long high, long& out) {
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (errno || end == text || *end || v < low || v > high) return false;
    out = v;
    return true;
}

// An option rather than a count: a leading '-' not followed by a digit.
inline bool IsOption(const char* text) { return text[0] == '-' && (text[1] < '0' || text[1] > '9'); }

inline void PrintUsage(FILE* to, const char* program, std::initializer_list<BenchCount> counts) {
    std::string line = std::string("usage: ") + program;
    for (const BenchCount& c : counts) line += std::string(" [") + c.name;
    line += std::string(counts.size(), ']');
    std::fprintf(to, "%s\n", line.c_str());
    for (const BenchCount& c : counts)
        std::fprintf(to, "  %-8s %s, %ld to %ld (default %ld)\n", c.name, c.about, c.low, c.high, *c.value);
}
}  // namespace bench_args_detail

// Reads the counts; -1 when the program goes on, otherwise the status to exit with. `prints`
// describes the output (the text after the usage of --help). On an error no count is changed.
inline int ParseBenchArgs(int argc, char** argv, const char* program, const char* prints,
                          std::initializer_list<BenchCount> counts) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            bench_args_detail::PrintUsage(stdout, program, counts);
            std::printf("\n%s", prints);
            return 0;
        }
    }
    bool ok = true;
    long values[8] = {};
    int k = 1;
    for (const BenchCount& c : counts) {
        if (k >= argc || k > 8) break;
        if (bench_args_detail::IsOption(argv[k])) {
            std::fprintf(stderr, "%s: unknown option \"%s\"\n", program, argv[k]);
            ok = false;
        } else if (!bench_args_detail::ParseCount(argv[k], c.low, c.high, values[k - 1])) {
            std::fprintf(stderr, "%s: %s must be a whole number from %ld to %ld, not \"%s\"\n", program, c.name,
                         c.low, c.high, argv[k]);
            ok = false;
        }
        if (!ok) break;
        ++k;
    }
    if (ok && argc - 1 > int(counts.size())) {
        const char* extra = argv[counts.size() + 1];
        std::fprintf(stderr, "%s: %s \"%s\"\n", program,
                     bench_args_detail::IsOption(extra) ? "unknown option" : "one argument too many:", extra);
        ok = false;
    }
    if (!ok) {
        bench_args_detail::PrintUsage(stderr, program, counts);
        return 2;
    }
    k = 0;
    for (const BenchCount& c : counts)
        if (++k < argc) *c.value = values[k - 1];
    return -1;
}
