// The file layer: every file the game touches is named by a game path (relative, backslash or
// slash separated, as the data set writes it) and a location flag. Nonzero selects the install
// directory (the data root, shipped data, mirrored as a tree, lower-case names); 0 selects the
// flat user-data directory "Documents" inside the data root (everything the game writes).
// Game thread only. Start-up calls SetFSRootPath before any other file access.
#pragma once
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <zlib.h>

inline constexpr size_t kRootPathBytes = 1024;      // data root, separator and NUL included
inline constexpr size_t kMappedPathBytes = 2048;    // whole mapped path, NUL included

// Stores the data root (a directory ending with its separator) and creates "Documents" inside
// it (already existing is fine). False, with a fatal log line, when the root does not fit.
bool SetFSRootPath(const char* root);
// The data root as stored, "" before SetFSRootPath.
const char* GetFSRootPath();

// Pure mapping of a game path below `root`. Install directory: "\" becomes "/", "$" is dropped,
// A-Z are lower-cased. User data: "Documents/" then the name with "/" and "\" as "_", "$" dropped,
// lower-cased. Refused (nullopt): absolute names, names with a ".." component, user-data names
// that are empty or map to "." or "..", and results longer than kMappedPathBytes - 1.
std::optional<std::string> MapGamePath(std::string_view root, std::string_view path, int in_app_dir);

// The mapped real path in one static buffer that the next call overwrites; null (logged) when
// the name is refused. Callers needing two mapped paths copy the first aside.
const char* CorrectFileName(const char* path, int in_app_dir);

// fopen of the mapped path; null when refused (also a null name) or missing. Logs the attempt under
// gDebugLogKeyFileOperations (never for "debug.log", which the log itself opens).
FILE* InternalFOpen(const char* path, int in_app_dir, const char* mode);
// Deletes the file; always returns 0.
int InternalRemove(const char* path, int in_app_dir);
// The file named by `from` gets the name `to`, both in one location. 0 on success, -1 on failure.
int InternalRename(const char* to, const char* from, int in_app_dir);
// gzopen of the mapped path; null when refused or missing.
gzFile InternalGZFOpen(const char* path, int in_app_dir, const char* mode);

// Read-only shared mapping of a whole install-directory file; null (size untouched) when the
// file is missing, empty or cannot be mapped. Release with InternalUnmapViewOfFile.
void* InternalMapViewOfFile(const char* path, int ignored, size_t* size);
void InternalUnmapViewOfFile(void* base, size_t size);

// Reads a whole file into `buffer` of `capacity` bytes. Returns the length read; 0 when the file
// is missing, is not a regular file (logged), is longer than `capacity` (logged: nothing is
// written past the buffer) or could not be read in full (logged).
long FileLoad(const char* path, int in_app_dir, void* buffer, size_t capacity);
// The whole file in a new DebugMalloc block (free with DebugFree); null when missing, empty, not
// a regular file (logged), unreadable or memory is short. The WithSize form stores the length (0 on failure).
void* FileLoadAlloc(const char* path, int in_app_dir);
void* FileLoadAllocWithSize(const char* path, int in_app_dir, size_t* size);
// As FileLoadAllocWithSize for a file of a kind that holds at most `max_bytes`: a longer file is
// refused before anything is read or allocated, with a log line naming it and both sizes.
void* FileLoadAllocAtMost(const char* path, int in_app_dir, size_t max_bytes, size_t* size);
// Writes `length` bytes as the whole new content of the file: 1 on success, 0 on failure. In the
// user-data directory it writes a temporary file beside it (the mapped name + kSaveTempSuffix),
// flushes it to disk, renames it over the old one and flushes the folder, so a crash, a power
// loss or a full disk never leaves a half-written file: the old content or the new, whole.
// Every write of user data goes through here.
int FileSave(const char* path, int in_app_dir, const void* data, size_t length);
// Ends the temporary file of a user-data save. Mapped names are lower case, so no game file can
// carry it.
inline constexpr const char* kSaveTempSuffix = ".SAVING";
// Start-up, after SetFSRootPath: makes sure the user-data directory exists and is a folder,
// removes the temporary files of saves cut short, and proves that a file can be written there.
// False, with the reason in `why`, when user data cannot be kept (every log line and save would
// be lost).
bool PrepareUserDataDirectory(std::string* why);
// Length of an open stream in bytes; the read position is restored. -1 on a null stream and on a
// stream that is not a regular file (a folder or a device).
long FileSize(FILE* file);

// Load progress. The file layer reports the bytes that KolvexFRead reads, and loaders that know
// their progress as a fraction report it through ReportLoadProgress; the loading bar, which draws
// the progress, fills the record (the game's wiring installs it; a null slot reports nothing).
struct LOAD_PROGRESS_HOOKS {
    void (*bytes_read)(size_t bytes);    // once after every read, with all the bytes asked for
    void (*fraction_done)(float part);   // a loader finished `part` (0.0 to 1.0) of its work
};
void SetLoadProgressHooks(const LOAD_PROGRESS_HOOKS& hooks);
// Forwards `part` to the installed hook.
void ReportLoadProgress(float part);

inline constexpr size_t kKolvexReadPiece = 65535;     // largest single fread of a count-1 read

// fread that reads a count-1 read in pieces of 65535 bytes and then reports size * count bytes
// to the progress hook. Returns 1 when every byte asked for arrived, 0 on a short read, so loaders can fail
// on truncated files.
int KolvexFRead(void* buffer, size_t size, size_t count, FILE* file);

// Line comparisons: a text ends at its first NUL, line feed or carriage return. Negative, zero or
// positive as strcmp; equal prefixes order by length. The i form ignores case.
int stricmp_internal(const char* a, const char* b);
int strcmp_internal(const char* a, const char* b);
