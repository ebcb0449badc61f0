// Figures over repeated runs for the benchmarks: the median and the spread (smallest and largest),
// so that one printed number is never a single lucky or unlucky run.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

struct RunStats {
    double median = 0, low = 0, high = 0;
    int runs = 0;
};

inline RunStats Summarise(std::vector<double> values) {
    RunStats r;
    if (values.empty()) return r;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    r.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    r.low = values.front();
    r.high = values.back();
    r.runs = int(n);
    return r;
}

// "12.3 (11.9 .. 13.0, 9 runs)" with the given printf format for each figure.
inline std::string Describe(const RunStats& r, const char* format = "%.3g") {
    char a[64], b[64], c[64], out[256];
    std::snprintf(a, sizeof a, format, r.median);
    std::snprintf(b, sizeof b, format, r.low);
    std::snprintf(c, sizeof c, format, r.high);
    std::snprintf(out, sizeof out, "%s (%s .. %s, %d runs)", a, b, c, r.runs);
    return out;
}

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
