/*
 * Reads and writes whole store files and sets damaged ones aside. A read tells a missing file from
 * one that exists but cannot be used; the latter is logged and, where possible, renamed to a free
 * name beside it. Callers whose own parsing fails send the file through that same refusal.
 */
#include "saves/store_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"

namespace {
constexpr int kAsideNames = 99;

bool Exists(const std::string& game_path) {
    const char* real = CorrectFileName(game_path.c_str(), 0);
    struct stat info;
    // lstat does not follow links, so a dangling link also counts as a taken name.
    return real && lstat(real, &info) == 0;
}
}  // namespace

StoreRead ReadStoreFile(const char* path, size_t max_bytes, std::vector<uint8_t>& out) {
    out.clear();
    const char* mapped = CorrectFileName(path, 0);
    if (!mapped) return StoreRead::kMissing;   // a refused name names no file (logged by the mapping)
    const std::string real = mapped;
    FILE* f = std::fopen(real.c_str(), "rb");
    if (!f) {
        if (errno == ENOENT) return StoreRead::kMissing;
        RefuseStoreFile(path, std::string("cannot be opened (") + std::strerror(errno) + ")");
        return StoreRead::kRefused;
    }
    const long length = FileSize(f);
    std::string why;
    if (length < 0) why = "not a regular file";
    else if (size_t(length) > max_bytes)
        why = std::to_string(length) + " bytes, more than the " + std::to_string(max_bytes) + " it can hold";
    if (why.empty()) {
        out.resize(size_t(length));
        // One byte more than the size asks: a file that grew since it was measured reads long.
        out.push_back(0);
        const size_t got = std::fread(out.data(), 1, out.size(), f);
        // The read asks for one byte more than was measured: for a length of 100, a result of 99
        // or 101 refuses the file.
        if (got != size_t(length)) why = "could not be read whole";
        out.resize(size_t(length));
    }
    std::fclose(f);
    if (!why.empty()) {
        out.clear();
        RefuseStoreFile(path, why);
        return StoreRead::kRefused;
    }
    return StoreRead::kRead;
}

std::string DamagedStoreName(const char* path) {
    const std::string base = std::string(path ? path : "") + ".damaged";
    for (int n = 1; n <= kAsideNames; ++n) {
        // For a file X this tries X.damaged, then X.damaged2 up to X.damaged99; the empty result
        // below means all are taken.
        const std::string name = n == 1 ? base : base + std::to_string(n);
        if (!Exists(name)) return name;
    }
    return "";
}

// Returns false whether or not the file could be moved, so the outcome of the rename shows only in
// the log line.
bool RefuseStoreFile(const char* path, const std::string& reason, const char* instead) {
    const std::string aside = DamagedStoreName(path);
    std::string kept;
    if (aside.empty()) kept = "left in place, every aside name being taken";
    else if (InternalRename(aside.c_str(), path, 0) != 0) kept = std::string("could not be kept aside (") + std::strerror(errno) + ")";
    else kept = "kept as " + aside;
    LogTextF("%s: %s; %s%s%s", path, reason.c_str(), kept.c_str(), instead ? "; " : "", instead ? instead : "");
    return false;
}

bool WriteStoreFile(const char* path, std::span<const uint8_t> bytes) {
    return FileSave(path, 0, bytes.data(), bytes.size()) == 1;
}
