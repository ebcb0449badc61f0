/*
 * Turns game paths into real paths below one data root and does the whole-file work on them: open,
 * rename, map, load and save. A name first passes through MapGamePath, which refuses absolute
 * names and parent components, and CorrectFileName puts the result in one static buffer that the
 * next mapping overwrites. The loaders take the length from FileSize and read through KolvexFRead,
 * which also feeds the load-progress hook. FileSave replaces user data by way of a temporary file,
 * and PrepareUserDataDirectory clears the leftovers of that scheme at start-up. SetFSRootPath has
 * to come first, because CorrectFileName builds on the stored root.
 */
#include "Core/FileSystem/FileSystem.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "Core/runtime/log.h"
#include "Core/runtime/memory.h"
#include "platform/hook_records.h"

namespace {
struct FileSystemState {
    char root[kRootPathBytes] = "";
    char mapped[kMappedPathBytes] = "";   // CorrectFileName's result
} s;

// Independent of the locale, and bytes outside A-Z pass unchanged, so the bytes of a multi-byte
// UTF-8 character stay intact.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool IsAbsolute(std::string_view path) {
    if (path.empty()) return false;
    if (path[0] == '/' || path[0] == '\\') return true;
    // A drive name ("C:") is absolute on the platform the data was made on.
    return path.size() >= 2 && path[1] == ':';
}

// True when a component (between separators, '$' already dropped) is "..".
bool HasParentComponent(std::string_view mapped_name, char separator) {
    size_t start = 0;
    // The bound is inclusive so that start may equal the size: find then returns npos, the last
    // component is empty and start moves past the end. "a/../b" is found at its second component,
    // while "..x" is an ordinary name.
    while (start <= mapped_name.size()) {
        size_t end = mapped_name.find(separator, start);
        if (end == std::string_view::npos) end = mapped_name.size();
        if (mapped_name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

const char* LocationName(int in_app_dir) { return in_app_dir ? "App dir" : "Doc dir"; }

const char* Printable(const char* path) { return path ? path : "(null)"; }

std::string UserDataDirectory() { return std::string(s.root) + "Documents"; }

bool EndsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Flushes the folder's entry list to disk, so that a rename in it survives a power loss.
bool SyncDirectory(const std::string& directory) {
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}
}  // namespace

bool SetFSRootPath(const char* root) {
    if (gDebugLogKeyFileOperations) LogTextF("Set FS root: %s", root);
    // At most 1023 characters fit beside the NUL. The test comes before the copy, so a refused
    // root leaves the one stored earlier in place.
    if (std::strlen(root) >= sizeof s.root) {
        if (gDebugLogKeyFatalError) LogTextF("Data root too long (%zu bytes): %s", std::strlen(root), root);
        return false;
    }
    std::strcpy(s.root, root);
    // Joined without a separator: the root "data/" gives "data/Documents", but "data" would give
    // "dataDocuments".
    std::string documents = std::string(s.root) + "Documents";
    mkdir(documents.c_str(), 0755);   // existing already is fine
    return true;
}

const char* GetFSRootPath() { return s.root; }

// For example, "Gfx\Item$s.TXT" becomes root + "gfx/items.txt" in the install directory and root +
// "Documents/gfx_items.txt" in user data. User data is flat, so "a/b" and "a_b" name the same file
// there.
std::optional<std::string> MapGamePath(std::string_view root, std::string_view path, int in_app_dir) {
    if (IsAbsolute(path)) return std::nullopt;
    std::string name;
    name.reserve(path.size());
    for (char c : path) {
        if (c == '$') continue;
        if (in_app_dir) name += (c == '\\') ? '/' : LowerAscii(c);
        else name += (c == '\\' || c == '/') ? '_' : LowerAscii(c);
    }
    // Both locations: the original separators tell the components, whatever the mapping did.
    std::string components;
    for (char c : path) if (c != '$') components += (c == '\\') ? '/' : c;
    // Tested after '$' is dropped, because dropping it can create a parent component: ".$." turns
    // into "..". The user-data name has lost its separators by now, which is why the check runs on
    // a separate text.
    if (HasParentComponent(components, '/')) return std::nullopt;
    if (!in_app_dir && (name.empty() || name == "." || name == "..")) return std::nullopt;
    std::string out(root);
    if (!in_app_dir) out += "Documents/";
    out += name;
    // Leaves room for the NUL, which CorrectFileName copies along with the text into a buffer of
    // exactly this size.
    if (out.size() >= kMappedPathBytes) return std::nullopt;
    return out;
}

const char* CorrectFileName(const char* path, int in_app_dir) {
    // No name names nothing (not the data root, which the empty name maps to).
    std::optional<std::string> mapped = path ? MapGamePath(s.root, path, in_app_dir) : std::nullopt;
    if (!mapped) {
        if (gDebugLogKeyFatalError) LogTextF("Refused file name: %.512s", Printable(path));
        return nullptr;
    }
    std::memcpy(s.mapped, mapped->c_str(), mapped->size() + 1);
    return s.mapped;
}

FILE* InternalFOpen(const char* path, int in_app_dir, const char* mode) {
    const char* real = CorrectFileName(path, in_app_dir);
    FILE* f = real && mode ? std::fopen(real, mode) : nullptr;
    // Returns before the logging below, since the log opens this file through here and would
    // otherwise log its own opening.
    if (path && stricmp_internal(path, "debug.log") == 0) return f;
    if (gDebugLogKeyFileOperations)
        LogTextF("Try Open file %s (corrected name: %s) in %s; mode: %s. Result: %s", Printable(path),
                 real ? real : "(refused)", LocationName(in_app_dir), Printable(mode), f ? "Success" : "Failure");
    return f;
}

int InternalRemove(const char* path, int in_app_dir) {
    const char* real = CorrectFileName(path, in_app_dir);
    if (!real) return 0;
    std::remove(real);
    if (gDebugLogKeyFileOperations) LogTextF("Remove file: %s (corrected name: %s)", path, real);
    return 0;
}

int InternalRename(const char* to, const char* from, int in_app_dir) {
    const char* real_to = CorrectFileName(to, in_app_dir);
    if (!real_to) return -1;
    std::string to_copy = real_to;   // the next mapping overwrites the shared buffer
    // Without the copy above both names would point at the mapped `from`, and rename of a file to
    // itself succeeds without doing anything.
    const char* real_from = CorrectFileName(from, in_app_dir);
    if (!real_from) return -1;
    return std::rename(real_from, to_copy.c_str()) == 0 ? 0 : -1;
}

gzFile InternalGZFOpen(const char* path, int in_app_dir, const char* mode) {
    const char* real = CorrectFileName(path, in_app_dir);
    // In read mode zlib also accepts a file that is not compressed and passes its bytes through
    // unchanged.
    gzFile f = real && mode ? gzopen(real, mode) : nullptr;
    if (gDebugLogKeyFileOperations)
        LogTextF("Try Open zlib file %s (corrected name: %s) in %s; mode: %s. Result: %s", Printable(path),
                 real ? real : "(refused)", LocationName(in_app_dir), Printable(mode), f ? "Success" : "Failure");
    return f;
}

void* InternalMapViewOfFile(const char* path, int /*ignored*/, size_t* size) {
    const char* real = CorrectFileName(path, 1);
    if (!real) return nullptr;
    int fd = open(real, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    off_t length = lseek(fd, 0, SEEK_END);
    lseek(fd, 0, SEEK_SET);
    void* base = MAP_FAILED;
    // mmap rejects a length of zero, so an empty file keeps MAP_FAILED. That value is not null and
    // is turned into null below. The caller must keep the size, because unmapping needs it.
    if (length > 0) base = mmap(nullptr, size_t(length), PROT_READ, MAP_SHARED, fd, 0);
    close(fd);   // the mapping stays valid
    if (base == MAP_FAILED) return nullptr;
    *size = size_t(length);
    return base;
}

void InternalUnmapViewOfFile(void* base, size_t size) {
    if (base) munmap(base, size);
}

long FileSize(FILE* file) {
    if (!file) return -1;
    // A folder or a device opens like a file but has no length to read (a folder's end offset
    // is a huge number on some file systems).
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    // The length is the offset of the end, so the position is saved first and put back afterwards;
    // a caller may ask in the middle of reading.
    long here = std::ftell(file);
    std::fseek(file, 0, SEEK_END);
    long length = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return length;
}

long FileLoad(const char* path, int in_app_dir, void* buffer, size_t capacity) {
    FILE* f = InternalFOpen(path, in_app_dir, "rb");
    if (!f) return 0;
    long length = FileSize(f);
    long result = 0;
    // The negative case has to come first: cast to size_t, -1 becomes the largest value and would
    // be reported as a file too long for the buffer.
    if (length < 0) {
        if (gDebugLogKeyFatalError) LogTextF("%s: not a regular file", path);
    } else if (size_t(length) > capacity) {
        if (gDebugLogKeyFatalError) LogTextF("%s: %ld bytes do not fit a buffer of %zu", path, length, capacity);
    } else if (length > 0 && !KolvexFRead(buffer, size_t(length), 1, f)) {
        if (gDebugLogKeyFatalError) LogTextF("%s: short read of %ld bytes", path, length);
    } else {
        // An empty file also arrives here and gives 0, so the return value alone does not tell it
        // from a failure. After a short read the result stays 0 although part of the buffer may
        // have been written.
        result = length;
    }
    std::fclose(f);
    return result;
}

void* FileLoadAllocAtMost(const char* path, int in_app_dir, size_t max_bytes, size_t* size) {
    // Cleared before anything can fail, so each early return leaves 0; the real length is stored
    // only once the whole block has been read.
    if (size) *size = 0;
    FILE* f = InternalFOpen(path, in_app_dir, "rb");
    if (!f) return nullptr;
    long length = FileSize(f);
    if (length < 0 && gDebugLogKeyFatalError) LogTextF("%s: not a regular file", path);
    // Checked before the allocation, so a huge file costs no memory. With SIZE_MAX as the limit,
    // as FileLoadAllocWithSize passes it, no length is refused.
    if (length > 0 && uint64_t(length) > max_bytes) {
        LogTextF("%s: %ld bytes, more than such a file holds (at most %zu); it is not read", path, length, max_bytes);
        std::fclose(f);
        return nullptr;
    }
    // An empty file and one without a length both skip the allocation and return null by the
    // common path, which still closes the stream.
    void* block = length > 0 ? DebugMalloc(size_t(length)) : nullptr;
    if (block && !KolvexFRead(block, size_t(length), 1, f)) {
        if (gDebugLogKeyFatalError) LogTextF("%s: short read of %ld bytes", path, length);
        DebugFree(block);
        block = nullptr;
    }
    std::fclose(f);
    if (block && size) *size = size_t(length);
    return block;
}

void* FileLoadAllocWithSize(const char* path, int in_app_dir, size_t* size) {
    return FileLoadAllocAtMost(path, in_app_dir, SIZE_MAX, size);
}

void* FileLoadAlloc(const char* path, int in_app_dir) { return FileLoadAllocWithSize(path, in_app_dir, nullptr); }

int FileSave(const char* path, int in_app_dir, const void* data, size_t length) {
    const char* real = CorrectFileName(path, in_app_dir);
    if (!real || (!data && length)) return 0;
    // Copied out of the shared buffer, because any later mapping would change the name under the
    // save.
    std::string target = real;
    // User data goes through a temporary file in the same folder, flushed to disk and renamed
    // over the old file, then the folder itself is flushed: a crash, a power loss or a full disk
    // leaves either the old file or the new one, whole.
    std::string temp = in_app_dir ? target : target + kSaveTempSuffix;
    // For the install directory this is the target itself, so its old content is gone from here
    // on, even if the write then fails.
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        if (gDebugLogKeyFatalError) LogTextF("Could not write %s: %s", path, std::strerror(errno));
        return 0;
    }
    bool ok = std::fwrite(data, 1, length, f) == length;
    // The call stands before "&& ok" in these steps so that it runs even after an earlier failure;
    // otherwise the stream could stay open. fflush must precede fsync, which only reaches data
    // that has already left the stdio buffer.
    ok = std::fflush(f) == 0 && ok;
    if (!in_app_dir) ok = fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!in_app_dir) {
        // Renamed only after the data is on disk and the stream is closed. If any step up to here
        // failed, the old file is untouched and the temporary one is removed.
        if (ok) ok = std::rename(temp.c_str(), target.c_str()) == 0;
        if (!ok) std::remove(temp.c_str());
        // A failure here returns 0 although the new content already carries the name; what is
        // unconfirmed is whether the rename would survive a power loss.
        if (ok) ok = SyncDirectory(UserDataDirectory());
    }
    if (!ok && gDebugLogKeyFatalError) LogTextF("Could not write %s: %s", path, std::strerror(errno));
    return ok ? 1 : 0;
}

bool PrepareUserDataDirectory(std::string* why) {
    auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    if (!s.root[0]) return fail("no data root is set");
    const std::string directory = UserDataDirectory();
    // EEXIST also comes back when a plain file has this name, so the stat below still has to
    // confirm a folder.
    if (mkdir(directory.c_str(), 0755) != 0 && errno != EEXIST) return fail(std::strerror(errno));
    struct stat info;
    if (stat(directory.c_str(), &info) != 0) return fail(std::strerror(errno));
    if (!S_ISDIR(info.st_mode)) return fail("it is not a folder");

    // Saves cut short by a crash left their temporary files; the old files beside them are whole.
    if (DIR* d = opendir(directory.c_str())) {
        // Names are collected first and deleted after closedir, because removing entries during a
        // scan leaves it unspecified whether readdir still returns them. This must run while no
        // save is in progress, or it would delete that save's temporary file.
        std::vector<std::string> stale;
        while (const dirent* entry = readdir(d))
            if (EndsWith(entry->d_name, kSaveTempSuffix)) stale.push_back(directory + "/" + entry->d_name);
        closedir(d);
        for (const std::string& name : stale) std::remove(name.c_str());
    }

    // Proves that a file can be created, written and removed there.
    const std::string probe = directory + "/write-test" + kSaveTempSuffix;
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(std::strerror(errno));
    const bool written = write(fd, "x", 1) == 1;
    // Kept at once, because close and remove may overwrite errno before the reason is reported.
    const int write_error = errno;
    close(fd);
    std::remove(probe.c_str());
    if (!written) return fail(std::strerror(write_error));
    return true;
}

namespace {
size_t LineLength(const char* t) {
    size_t n = 0;
    while (t[n] && t[n] != '\n' && t[n] != '\r') ++n;
    return n;
}

// Compares the common length first and lets the shorter line sort first on a tie: "ab" against
// "abc" gives 2 - 3 = -1. "abc\r\n" equals "abc", so a line inside a loaded text can be compared
// without cutting it out.
int CompareLines(const char* a, const char* b, bool ignore_case) {
    size_t la = LineLength(a), lb = LineLength(b);
    size_t n = la < lb ? la : lb;
    int r = ignore_case ? strncasecmp(a, b, n) : std::strncmp(a, b, n);
    if (r != 0) return r;
    return int(la) - int(lb);
}
}  // namespace

int stricmp_internal(const char* a, const char* b) { return CompareLines(a, b, true); }
int strcmp_internal(const char* a, const char* b) { return CompareLines(a, b, false); }

namespace {
// Zero-initialised, so progress reports before SetLoadProgressHooks find null slots and do
// nothing.
LOAD_PROGRESS_HOOKS progress_hooks{};
constexpr const char* kLoadProgressSlots[] = {"bytes_read", "fraction_done"};
}

void SetLoadProgressHooks(const LOAD_PROGRESS_HOOKS& hooks) {
    progress_hooks = hooks;
    InstallHookRecord("LOAD_PROGRESS_HOOKS", progress_hooks, kLoadProgressSlots);
}

void ReportLoadProgress(float part) {
    if (progress_hooks.fraction_done) progress_hooks.fraction_done(part);
}

int KolvexFRead(void* buffer, size_t size, size_t count, FILE* file) {
    bool full = true;
    if (count == 1) {
        unsigned char* at = static_cast<unsigned char*>(buffer);
        size_t left = size;
        // A size of 150000 is read as 65535, 65535 and a last 18930; a size of exactly 65535 skips
        // the loop and is read by the final call.
        while (left > kKolvexReadPiece) {
            // fread stands before "&& full", so the remaining pieces are still attempted after a
            // short one, and the result stays 0 once any piece fell short.
            full = std::fread(at, 1, kKolvexReadPiece, file) == kKolvexReadPiece && full;
            at += kKolvexReadPiece;
            left -= kKolvexReadPiece;
        }
        full = std::fread(at, 1, left, file) == left && full;
    } else {
        full = std::fread(buffer, size, count, file) == count;
    }
    // Reported once per call, so the bar is redrawn at most once per read.
    if (progress_hooks.bytes_read) progress_hooks.bytes_read(size * count);
    return full ? 1 : 0;
}
