// The player's stores on disk (profiles, options, completed missions, high scores and the saves
// that build on them): whole-file reads with a size limit, the refusal of a damaged file and
// durable writes, all in the user-data folder. A refused file is never lost: it is renamed aside
// ("<name>.damaged", then "<name>.damaged2" up to "<name>.damaged99") with one log line that names
// the file, the reason and where it went, so that defaults can take its place without
// overwriting what the player had. Game thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class StoreRead {
    kMissing,   // no such file: the caller's defaults, no log line
    kRead,      // `out` holds the whole file
    kRefused,   // not a regular file, unreadable or larger than the limit: refused (logged, kept aside)
};

// Reads the whole user-data file of game path `path` into `out` (emptied first).
StoreRead ReadStoreFile(const char* path, size_t max_bytes, std::vector<uint8_t>& out);

// Refuses the user-data file `path`: renames it aside and logs one line "<path>: <reason>; kept as
// <aside>; <instead>" (what the game uses in its place). Returns false, so loaders can
// `return RefuseStoreFile(...)`. When all 99 aside names are taken the file stays where it is
// (logged), to be replaced by the next write.
bool RefuseStoreFile(const char* path, const std::string& reason, const char* instead = nullptr);

// The game path a refused `path` would be kept under now: the first free aside name, or "" when
// all are taken.
std::string DamagedStoreName(const char* path);

// Writes `bytes` as the whole new content of the user-data file `path` through the durable save
// (temporary file, flush to disk, rename, folder flush): the old content or the new survives a
// crash at any moment, whole. False (logged by the file layer) when it could not be written.
bool WriteStoreFile(const char* path, std::span<const uint8_t> bytes);
