/*
 * Packs a replay into a single slot file and unpacks it again. A replay lives as the record in
 * replay_data plus working files of the profile; storing reads those files, joins them as tagged
 * chunks behind the summed record and writes the slot, while restoring parses the slot first and
 * then puts record, header and working files back. The numbered-slot calls only turn a slot into a
 * path and pass it on. Loading a replay for playback initialises it only after the restore has
 * succeeded.
 */
#include <cstdio>
#include <cstring>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/log.h"
#include "Game/replay/pad_streams.h"
#include "Game/replay/replay.h"
#include "Game/replay/replay_setup.h"
#include "saves/profiles.h"
#include "saves/replays.h"
#include "saves/save_header.h"
#include "saves/store_files.h"

REPLAY_SLOT_DATA replay_data = {};

namespace {

// The largest slot file accepted: header, record and three chunks, each with an 8-byte head of tag
// and length.
constexpr size_t kMaxSlotBytes = kSaveHeaderBytes + kReplayRecordBytes + 3 * (8 + kMaxReplayChunkBytes);

// A working file as the replay code opens it; false when missing, unreadable or too large.
bool ReadWorkingFile(const char* name, std::vector<uint8_t>& out) {
    out.clear();
    FILE* f = static_cast<FILE*>(OpenProfileFile(name, "rb"));
    if (!f) return false;
    const long length = FileSize(f);
    // An empty file passes, which matters for cameras: RestoreReplayReal leaves an empty list for
    // a slot without one, and storing that replay again then writes an empty camera chunk.
    bool ok = length >= 0 && size_t(length) <= kMaxReplayChunkBytes;
    if (ok) {
        out.resize(size_t(length));
        ok = std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    if (!ok) LogTextF("Replay slot: the working file %s cannot be read whole", name);
    return ok;
}

bool WriteWorkingFile(const char* name, const std::vector<uint8_t>& bytes) {
    FILE* f = static_cast<FILE*>(OpenProfileFile(name, "wb"));
    if (!f) return LogFailure("Replay slot: the working file %s cannot be created", name);
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, and the result of closing counts because
    // buffered bytes may fail only then.
    if (std::fclose(f) != 0 || !ok) return LogFailure("Replay slot: the working file %s cannot be written", name);
    return true;
}

// The slot file read and checked: 1 in `out`, 0 missing, -1 refused (logged, kept aside).
int ReadSlotFile(const char* path, ReplaySlot& out) {
    std::vector<uint8_t> bytes;
    switch (ReadStoreFile(path, kMaxSlotBytes, bytes)) {
        case StoreRead::kMissing: return 0;
        case StoreRead::kRefused: return -1;
        case StoreRead::kRead: break;
    }
    std::string why;
    if (!ParseReplaySlot(bytes, out, &why)) {
        RefuseStoreFile(path, why, "the slot is empty");
        return -1;
    }
    return 1;
}

}  // namespace

std::vector<uint8_t> SerialiseReplaySlot(const ReplaySlot& slot) {
    ByteWriter w;
    w.u32le(kSavedReplayMagic);
    w.u32le(SaveChecksum(slot.record.bytes));
    w.bytes(slot.record.bytes, kReplayRecordBytes);
    auto chunk = [&](uint32_t tag, const std::vector<uint8_t>& bytes) {
        w.u32le(tag);
        w.u32le(uint32_t(bytes.size()));
        w.bytes(bytes.data(), bytes.size());
    };
    chunk(kReplayChunkConfig, slot.config);
    if (slot.has_cameras) chunk(kReplayChunkCameras, slot.cameras);
    chunk(kReplayChunkPads, slot.pads);
    return w.take();
}

bool ParseReplaySlot(std::span<const uint8_t> bytes, ReplaySlot& out, std::string* why) {
    auto refuse = [&](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    ByteReader r(bytes);
    const uint32_t magic = r.u32le(), sum = r.u32le();
    ReplaySlot s;
    if (!r.bytes(s.record.bytes, kReplayRecordBytes)) return refuse(std::to_string(bytes.size()) + " bytes, too short");
    if (magic != kSavedReplayMagic) return refuse("not a saved replay");
    if (SaveChecksum(s.record.bytes) != sum) return refuse("check sum differs");
    bool has_config = false, has_pads = false;
    while (r.remaining() > 0) {
        const uint32_t tag = r.u32le(), length = r.u32le();
        // One to seven bytes left over cannot hold a tag and a length, so they refuse the file
        // instead of being ignored.
        if (!r.ok()) return refuse("a chunk head is cut short");
        // Must come before first(length), which is undefined beyond the bytes left: with 20 left,
        // a length of 20 can pass and 21 is refused.
        if (length > r.remaining() || length > kMaxReplayChunkBytes)
            return refuse("a chunk of " + std::to_string(length) + " bytes runs past the end");
        const std::span<const uint8_t> body = r.rest().first(length);
        r.skip(length);
        // The tag selects both the target and its flag, so chunks may come in any order but none
        // twice. For cameras the flag is also the result that says whether a list was stored.
        std::vector<uint8_t>* into = nullptr;
        bool* seen = nullptr;
        if (tag == kReplayChunkConfig) into = &s.config, seen = &has_config;
        else if (tag == kReplayChunkCameras) into = &s.cameras, seen = &s.has_cameras;
        else if (tag == kReplayChunkPads) into = &s.pads, seen = &has_pads;
        else return refuse("unknown chunk " + std::to_string(tag));
        if (*seen) return refuse("a chunk appears twice");
        *seen = true;
        into->assign(body.begin(), body.end());
    }
    // An empty pad chunk satisfies this, a missing one does not; cameras may be absent.
    if (!has_config || !has_pads) return refuse(has_config ? "no pad stream" : "no replay settings");
    if (s.config.size() != kReplayInfoBytes) return refuse("settings of " + std::to_string(s.config.size()) + " bytes");
    out = std::move(s);
    return true;
}

std::string SavedReplayPath(int slot) {
    if (slot < 0 || slot >= kReplaySlots) return "";
    char name[32];
    std::snprintf(name, sizeof name, kReplaySlotFile, slot + 1);
    return ProfileFilePath(name);
}

int StoreReplayReal(const char* name) {
    if (!name) return 0;
    ReplaySlot s;
    s.record = replay_data;
    if (!ReadWorkingFile(kReplayConfigFile, s.config) || !ReadWorkingFile(kReplayPadsFile, s.pads)) {
        LogTextF("Replay slot %s: the replay's working files are missing; the slot is left as it was", name);
        return 0;
    }
    // Cameras are optional, so a failed read only leaves their chunk out; whatever the buffer then
    // holds is not written.
    s.has_cameras = ReadWorkingFile(kReplayCamerasFile, s.cameras);
    const std::vector<uint8_t> bytes = SerialiseReplaySlot(s);
    replay_header = {kSavedReplayMagic, SaveChecksum(replay_data.bytes)};
    return WriteStoreFile(name, bytes) ? 1 : 0;
}

int RestoreReplayReal(const char* name) {
    if (!name) return 0;
    ReplaySlot s;
    if (ReadSlotFile(name, s) != 1) return 0;
    // Nothing changes until the whole slot has parsed. Record and header are then replaced before
    // the files are written, so a 0 from the writes below comes with replay_data already changed.
    replay_data = s.record;
    replay_header = {kSavedReplayMagic, SaveChecksum(replay_data.bytes)};
    // Deliberate: a slot without a camera list leaves an empty one, never the list of an earlier
    // replay.
    if (!WriteWorkingFile(kReplayConfigFile, s.config) || !WriteWorkingFile(kReplayPadsFile, s.pads) ||
        !WriteWorkingFile(kReplayCamerasFile, s.cameras))
        return 0;
    return 1;
}

// Parses the whole slot into a local and drops it, leaving replay_data and the working files
// alone. A damaged file still goes through the refusal, so a check can rename it.
int CheckReplayNew(const char* name) {
    ReplaySlot s;
    return name && ReadSlotFile(name, s) == 1 ? 1 : 0;
}

int LoadSavedReplayNew(const char* name) {
    if (!RestoreReplayReal(name)) return 0;
    return InitReplay("$TEMP$", 0);
}

int UpdateSavedReplay(int slot) {
    const std::string path = SavedReplayPath(slot);
    if (path.empty()) {
        LogFailure("Replay slot %d does not exist", slot);
        return 0;
    }
    return StoreReplayReal(path.c_str());
}

int LoadSavedReplay(int slot) {
    const std::string path = SavedReplayPath(slot);
    if (path.empty()) {
        LogFailure("Replay slot %d does not exist", slot);
        return 0;
    }
    return LoadSavedReplayNew(path.c_str());
}

int CheckReplay(int slot) {
    const std::string path = SavedReplayPath(slot);
    return path.empty() ? 0 : CheckReplayNew(path.c_str());
}

int RestoreReplay(int slot) {
    const std::string path = SavedReplayPath(slot);
    return path.empty() ? 0 : RestoreReplayReal(path.c_str());
}

int StoreReplayByTime() {
    char name[40];
    // The remainder limits the names to 1000: a clock of 12345 gives REPLAY.345.bin, and a later
    // replay with the same remainder replaces that file.
    std::snprintf(name, sizeof name, "SAVES/REPLAY.%u.bin", unsigned(GameClockNow() % 1000));
    return StoreReplayReal(ProfileFilePath(name).c_str());
}
