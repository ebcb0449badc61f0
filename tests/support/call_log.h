// A log of calls made into recording fakes, for tests of call orders. Each fake appends its name
// (and, where it matters, its arguments); a test clears the log, runs the code and compares.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

inline std::vector<std::string>& CallLog() {
    static std::vector<std::string> calls;
    return calls;
}
inline void Record(const std::string& call) { CallLog().push_back(call); }
inline void ClearCallLog() { CallLog().clear(); }
inline int CountCalls(const std::string& call) {
    return int(std::count(CallLog().begin(), CallLog().end(), call));
}
// Index of the first entry equal to `call` at or after `from`; -1 when absent.
inline int FindCall(const std::string& call, int from = 0) {
    for (int i = from; i < int(CallLog().size()); ++i)
        if (CallLog()[size_t(i)] == call) return i;
    return -1;
}
// The calls of `wanted` kept in their logged order (others dropped), to compare an order that other
// calls may interleave.
inline std::vector<std::string> CallsAmong(const std::vector<std::string>& wanted) {
    std::vector<std::string> out;
    for (const std::string& c : CallLog())
        if (std::find(wanted.begin(), wanted.end(), c) != wanted.end()) out.push_back(c);
    return out;
}
// The log joined by ", " for failure messages.
inline std::string DescribeCalls() {
    std::string s;
    for (const std::string& c : CallLog()) s += (s.empty() ? "" : ", ") + c;
    return s;
}
