/*
 * Saves the running game as a fixed-size snapshot image and puts it back, either as the mission
 * checkpoint or as key frames appended to one file. A save gathers the upper layers' state, builds
 * the image in memory and, for a checkpoint, queues it with its pad stream and save slot 0 for a
 * writer thread. A load parses and checks the image before changing the game, then rebuilds
 * script, touch, camera, cars and sound around it. Wait for the writer before reading its files or
 * choosing a pad stream file; WaitForCheckpointWrites does that and settles which stream file is
 * current.
 */
#include "saves/checkpoints.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/car_data.h"
#include "Core/shared/mission_record.h"
#include "D3DGlide/car_draw/text_print.h"
#include "Game/hud/navigator.h"
#include "Game/hud/touch_state.h"
#include "Game/missions/mission_script.h"
#include "Game/replay/camera_control.h"
#include "Game/replay/chase.h"
#include "Game/replay/cut_scene.h"
#include "Game/replay/director.h"
#include "Game/replay/flyby.h"
#include "Game/replay/pad_streams.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_loop.h"
#include "Game/sound/game_sound.h"
#include "Game/sound/sound_tasks.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/dent_queue.h"
#include "Game/world/effects.h"
#include "Game/world/map_position.h"
#include "Game/world/map_stream.h"
#include "Game/world/weather.h"
#include "saves/game_data.h"
#include "saves/options.h"
#include "saves/profiles.h"
#include "saves/saved_games.h"
#include "saves/store_files.h"

namespace {

// Missions with a checkpoint beyond the range 1 to 44. The closing -1 ends the search in
// IsCheckpointMission and must stay last.
constexpr int32_t kCheckpointMissions[] = {401, 402, 53, 54, 301, 341, 342, 151, 161, 221, 222, 223, -1};
constexpr int kTextCheckpointNotice = 377;   // FE_HIGH_CHECKPOINT
constexpr int kNoticeX = 333, kNoticeY = 400;
constexpr int32_t kEasy = 1;
// This mission saves its checkpoints at whatever difficulty is set; see the test at the top of
// saveCheckpoint.
constexpr int kMissionAlwaysCheckpoints = 17;
constexpr size_t kMaxPadStreamBytes = size_t(256) << 20;   // a pad stream larger than this is not kept
// Upper limit for CopyKeyFrames, which holds the whole file in memory: 2 GiB. The cast makes the
// shift happen in size_t, since the value does not fit a 32-bit int.
constexpr size_t kKeyFrameBytesLimit = size_t(1) << 31;

// Puts the index, 0 or 1, into the kPadSpillFile pattern. Two names exist so that a new stream can
// be written while the previous one stays on disk.
std::string SpillPath(int index) {
    char name[64];
    std::snprintf(name, sizeof name, kPadSpillFile, index);
    return ProfileFilePath(name);
}

// The whole of a file the replay code opens (the pad stream); false when it cannot be read.
bool ReadReplayFile(const char* name, std::vector<uint8_t>& out) {
    out.clear();
    FILE* f = static_cast<FILE*>(OpenProfileFile(name, "rb"));
    if (!f) return false;
    const long length = FileSize(f);
    // The length is tested before the resize, so an error value or an oversized file does not turn
    // into a huge allocation. A file of length 0 passes and gives an empty stream.
    bool ok = length >= 0 && size_t(length) <= kMaxPadStreamBytes;
    if (ok) {
        out.resize(size_t(length));
        ok = std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    return ok;
}

// Replaces the whole file. fclose runs first in the return expression, so the file is closed after
// a short write too, and an error met while flushing the last buffered bytes counts as a failure.
bool WriteReplayFile(const char* name, const std::vector<uint8_t>& bytes) {
    FILE* f = static_cast<FILE*>(OpenProfileFile(name, "wb"));
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// zlib's CRC-32, begun from its initial value. The length is narrowed to uInt, which is enough for
// a pad stream because ReadReplayFile stops at 256 MiB.
uint32_t Crc(const std::vector<uint8_t>& bytes) {
    return uint32_t(crc32(crc32(0L, Z_NULL, 0), bytes.data(), uInt(bytes.size())));
}

// ---- The checkpoint files' writer ---------------------------------------------------------------

// One file of a checkpoint: its real path (mapped on the game thread: the path mapping is not
// shared between threads) and its bytes.
struct WriteJob {
    std::string name;       // the game path, for the log
    std::string real;       // the mapped path
    std::vector<uint8_t> bytes;
};

// The durable save of FileSave (temporary file, flushed, renamed, folder flushed) with plain POSIX
// calls, on the writer thread: an empty text, or why it failed.
std::string WriteDurably(const WriteJob& job) {
    // The temporary name is the target plus a suffix, so both lie in the same folder and the
    // rename below replaces the old file in one step. Until then the previous file remains
    // complete under its own name.
    const std::string temp = job.real + kSaveTempSuffix;
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return std::strerror(errno);
    size_t done = 0;
    while (done < job.bytes.size()) {
        // write may take fewer bytes than asked: if 4096 of 10000 are taken, the next turn starts
        // at offset 4096 with 5904 left. A call interrupted by a signal is repeated.
        const ssize_t n = write(fd, job.bytes.data() + done, job.bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    std::string why = done == job.bytes.size() ? "" : std::strerror(errno);
    // The bytes must reach the disk before the rename. In the other order a power loss could leave
    // the final name on a file whose contents were not yet stored.
    if (why.empty() && fsync(fd) != 0) why = std::strerror(errno);
    // The descriptor is closed whatever happened before, but an earlier error is kept as the
    // reason, being closer to the cause.
    if (close(fd) != 0 && why.empty()) why = std::strerror(errno);
    if (why.empty() && std::rename(temp.c_str(), job.real.c_str()) != 0) why = std::strerror(errno);
    if (!why.empty()) {
        std::remove(temp.c_str());
        return why;
    }
    // The rename is a change to the folder, so the folder needs its own fsync to make it last. For
    // "/data/a.bin" that is "/data"; a name without a slash means the current folder. A failure
    // from here on is reported although the new file already stands under its name.
    const size_t slash = job.real.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : job.real.substr(0, slash);
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return std::strerror(errno);
    const bool synced = fsync(dir) == 0;
    close(dir);
    return synced ? "" : std::strerror(errno);
}

// Batches of files written in order on one thread; a file of a batch is written only when the
// files before it in the batch were. The game thread submits and waits; the thread never logs
// (the log is the game thread's): it hands its failures back.
class CheckpointWriter {
public:
    // Run leaves its loop only once the queue is empty, so batches still waiting are written
    // before the join returns. The lock is released before the join because the thread needs it to
    // finish.
    ~CheckpointWriter() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        work_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    void Submit(std::vector<WriteJob> batch) {
        {
            std::lock_guard<std::mutex> lock(m_);
            batches_.push_back(std::move(batch));
            ++submitted_;
            // The thread is started by the first batch, so a session without checkpoints has none.
            // It blocks on the mutex held here until the batch and the count are both in place.
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        work_.notify_all();
    }
    // Waits for every batch; the failures since the last call, and whether the last batch was
    // written whole.
    std::vector<std::string> Wait(bool* last_whole = nullptr) {
        std::unique_lock<std::mutex> lock(m_);
        // Comparing counts, not looking for an empty queue, matters because Run takes a batch out
        // before writing it. With 3 submitted and 2 finished the queue may be empty while the
        // third is still being written.
        idle_.wait(lock, [this] { return finished_ == submitted_; });
        if (last_whole) *last_whole = last_whole_;
        // Moving hands the texts over and leaves the list empty, so a failure is reported once.
        // The result is built before the lock is released.
        return std::move(failures_);
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            work_.wait(lock, [this] { return stop_ || !batches_.empty(); });
            // The wait ended with nothing queued, so a stop was asked for. With batches left,
            // stop_ alone does not end the thread.
            if (batches_.empty()) return;
            std::vector<WriteJob> batch = std::move(batches_.front());
            batches_.pop_front();
            // The mutex is free during the disk work, so Submit on the game thread does not wait
            // for a slow fsync. The batch was moved out first and belongs to this thread alone.
            lock.unlock();
            std::vector<std::string> failed;
            for (const WriteJob& job : batch) {
                const std::string why = WriteDurably(job);
                if (!why.empty()) {
                    failed.push_back(job.name + " could not be written (" + why + ")");
                    // The rest of the batch is dropped: if the second of three files fails, the
                    // first stays on disk and the third is not tried. Later batches are still
                    // written.
                    break;
                }
            }
            lock.lock();
            // Result and failures are stored before finished_ is raised, under one lock, so a
            // woken Wait sees them together. A later good batch sets the flag back to true, while
            // earlier failure texts stay until collected.
            last_whole_ = failed.empty();
            for (std::string& f : failed) failures_.push_back(std::move(f));
            ++finished_;
            idle_.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable work_, idle_;
    std::deque<std::vector<WriteJob>> batches_;
    std::vector<std::string> failures_;
    uint64_t submitted_ = 0, finished_ = 0;
    bool last_whole_ = true;
    bool stop_ = false;
    std::thread thread_;
};

// One writer for the program, built on first use. Its destructor at exit finishes the queued
// batches.
CheckpointWriter& Writer() {
    static CheckpointWriter writer;
    return writer;
}

// Maps the path on the calling thread and takes ownership of the bytes; the mapped name is copied
// into the job. Returns false and leaves the job alone when there is no mapping. The job is
// assigned whole, so the same variable can be filled again after being moved from.
bool MakeJob(const std::string& path, std::vector<uint8_t> bytes, WriteJob& job) {
    const char* real = CorrectFileName(path.c_str(), 0);
    if (!real) return false;
    job = WriteJob{path, real, std::move(bytes)};
    return true;
}

// What the layers above the simulation hold of the running game.
void FillUpperState(SnapshotUpperState& u) {
    u.mission_difficulty = CProfileManager_getMissionDifficult();
    u.camera_choice = icameraNmb;
    u.siren_car = SndCop1;
    u.sinking_timer = gSinkingTimer;
    u.stop_pad_reads = gStopPadReads;
    if (!TouchState_GetCurrentConst()) return;   // before the touch states exist they are zeros
    // Storing works on the current touch state, so both are made current in turn, 1 for the player
    // and 0 for the chase car, and the one found at the start is put back.
    const int was_main = TouchState_Switch(1);
    TouchState_StoreCurrentState(u.touch_player);
    TouchState_Switch(0);
    TouchState_StoreCurrentState(u.touch_chase);
    TouchState_Switch(was_main);
}

// fflush moves the bytes from the stdio buffer to the system and fsync from there to the disk, so
// they are needed in this order. True means the bytes were stored, not just buffered.
bool FileWrite(FILE* f, const std::vector<uint8_t>& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0 && fsync(fileno(f)) == 0;
}

}  // namespace

// 1 to 44 pass at once, and others are looked up in the list: 53 is found there, while 45 runs to
// the -1 and gives false.
bool IsCheckpointMission(int game_mode) {
    if (game_mode >= 1 && game_mode <= 44) return true;
    for (int i = 0; kCheckpointMissions[i] != -1; ++i)
        if (kCheckpointMissions[i] == game_mode) return true;
    return false;
}

// Blocks until the writer is idle, then logs its failures here, on the game thread. The pad stream
// file of the last submitted checkpoint becomes the current one when that batch was written whole;
// otherwise m_padSpillIndex keeps its value. The pending index is cleared either way, so a second
// call changes nothing.
void WaitForCheckpointWrites() {
    bool whole = true;
    for (const std::string& failure : Writer().Wait(&whole)) LogTextF("Checkpoint: %s", failure.c_str());
    CCheckpointManager& m = CCheckpointManager::GetInstance();
    if (m.m_pendingSpillIndex >= 0 && whole) m.m_padSpillIndex = m.m_pendingSpillIndex;
    m.m_pendingSpillIndex = -1;
}

// Gives 1 with the snapshot parsed into `out`, 0 when there is no file, and -1 when the file was
// refused, on reading or on parsing. Waiting first keeps it from reading the old checkpoint while
// a new one is queued.
int ReadCheckpointFile(std::vector<uint8_t>& bytes, GameSnapshot& out) {
    WaitForCheckpointWrites();
    const std::string path = ProfileFilePath(kCheckpointFile);
    switch (ReadStoreFile(path.c_str(), kSnapshotBytes, bytes)) {
        case StoreRead::kMissing: return 0;
        case StoreRead::kRefused: return -1;
        case StoreRead::kRead: break;
    }
    std::string why;
    if (!ParseGameSnapshot(bytes, out, &why)) {
        RefuseStoreFile(path.c_str(), why, "there is no checkpoint");
        bytes.clear();
        return -1;
    }
    return 1;
}

CCheckpointManager& CCheckpointManager::GetInstance() {
    static CCheckpointManager m_instance;
    return m_instance;
}

// The outstanding writes are settled before the members go back to their defaults. Otherwise the
// pending stream index would be lost while its batch was still being written.
void CCheckpointManager::Reset() {
    WaitForCheckpointWrites();
    *this = CCheckpointManager();
}

// ---- Snapshots ----------------------------------------------------------------------------------

void CCheckpointManager::saveReplayData(Taken& t, SnapshotUpperState& upper, bool key_frame) {
    if (!PadStateRecord.buffer) return;
    // The current record buffer is dealt with before the recording's file is read back, so this
    // call has to stay ahead of ReadReplayFile.
    RecordCurrentPadUpdateBuffer();
    if (!key_frame && ReadReplayFile(PadStateRecord.name, t.spill)) {
        // The stream goes to the file m_padSpillIndex does not name: 0 gives 1, other values give
        // 0. The current file is left untouched during the write. Size and CRC go into the
        // snapshot so that LoadSnapshot can tell whether the stream still belongs to it.
        t.spill_index = m_padSpillIndex == 0 ? 1 : 0;
        upper.pad_spill_index = t.spill_index;
        upper.pad_spill_bytes = uint32_t(t.spill.size());
        upper.pad_spill_crc = Crc(t.spill);
    }
}

// Writes the kept stream over the recording's file. Key frames skip this, as do snapshots that
// name no stream. A failed write is logged and the load goes on.
void CCheckpointManager::loadReplayData(const GameSnapshot& s, bool key_frame, const std::vector<uint8_t>& spill) {
    if (!key_frame && s.upper.pad_spill_index >= 0 && PadStateRecord.buffer &&
        !WriteReplayFile(PadStateRecord.name, spill))
        LogTextF("Checkpoint: the pad stream %s could not be put back", PadStateRecord.name);
}

// Builds the image in memory and writes no spill or checkpoint file. The stream's index, size and
// CRC must be in `upper` before BuildGameSnapshot, which puts them into the image. The caller
// stores the returned stream and decides when its index becomes current.
CCheckpointManager::Taken CCheckpointManager::Take(bool key_frame) {
    if (gDebugLogKeySnapshot) LogTextF("Start save Snapshot");
    Taken t;
    SnapshotUpperState upper;
    FillUpperState(upper);
    saveReplayData(t, upper, key_frame);
    t.image.resize(kSnapshotBytes);
    BuildGameSnapshot(upper, t.image.data());
    if (gDebugLogKeySnapshot) LogTextF("Snapshot. Save replay data. Saved %u", unsigned(kSnapshotReplayBytes));
    return t;
}

// Takes a snapshot for immediate use: the pad stream is written here on the calling thread, not
// queued. m_padSpillIndex moves on only after that write succeeded. The wait comes first because
// Take picks the stream file from that index.
std::vector<uint8_t> CCheckpointManager::TakeSnapshot(bool key_frame) {
    WaitForCheckpointWrites();
    Taken t = Take(key_frame);
    if (t.spill_index < 0) return std::move(t.image);
    if (WriteStoreFile(SpillPath(t.spill_index).c_str(), t.spill)) {
        m_padSpillIndex = t.spill_index;
        return std::move(t.image);
    }
    // Without its stream kept aside the snapshot names none.
    LogTextF("Checkpoint: the pad stream could not be kept aside; the snapshot is taken without it");
    SnapshotUpperState upper;
    FillUpperState(upper);
    BuildGameSnapshot(upper, t.image.data());
    return std::move(t.image);
}

bool CCheckpointManager::saveGameSnapshot(FILE* file, bool key_frame) {
    if (!file) {
        if (gDebugLogKeySnapshot) LogTextF("Start save Snapshot");
        return false;
    }
    const std::vector<uint8_t> image = TakeSnapshot(key_frame);
    if (!FileWrite(file, image)) return LogFailure("Snapshot could not be written whole");
    return true;
}

// Puts a parsed snapshot into the game; false means it was refused before anything changed.
// LoadSnapshot must have checked the touch states, camera choice and pad stream already. The order
// matters: script, touch states and options come first, the snapshot blocks over them, then the
// values and systems that depend on the blocks.
bool CCheckpointManager::ApplyLoaded(const GameSnapshot& s, bool key_frame, const std::vector<uint8_t>& spill) {
    const SnapshotKind kind = key_frame ? SnapshotKind::kKeyFrame : SnapshotKind::kCheckpoint;
    // Nothing is changed before every part is known to be accepted.
    if (!GameSnapshotApplies(s, kind)) return false;

    // The camera the snapshot was taken with; the options read below put the player's own choice
    // over it (a demonstration keeps the recorded views).
    cameraview = s.camera_view;
    icameraNmb = s.upper.camera_choice;
    // The fresh game's script rebuilds its scripted state, which the blocks then overwrite.
    if (!key_frame) ReplayMissionScriptTo(s.script_line);
    // Touch states: the player's tied to car 0, the chase car's to car 65; the options are read
    // again with the chase car's state current, as the game does.
    if (TouchState_GetCurrentConst()) {
        const int was_main = TouchState_Switch(1);
        TouchState_RestoreCurrentState(s.upper.touch_player, 1);
        TouchState_Switch(0);
        TouchState_RestoreCurrentState(s.upper.touch_chase, 0);
        LoadSavedOptions();
        TouchState_Switch(was_main);
    } else {
        LoadSavedOptions();
    }
    // The options have been read, so these hold the player's own choice. They are kept across
    // ApplyGameSnapshot and put back after it, so that the blocks do not decide the view.
    const uint8_t view = cameraview;
    const int32_t camera_choice = icameraNmb;
    // The mission message as it stands before the blocks are applied. It is put back at the very
    // end, after the frames or sound tasks run below.
    char message[sizeof mission.message];
    std::memcpy(message, mission.message, sizeof message);
    // A checkpoint's pad stream comes back as it was when the checkpoint was taken.
    loadReplayData(s, key_frame, spill);
    ApplyGameSnapshot(s, kind);
    cameraview = view;
    icameraNmb = camera_choice;
    SndCop1 = s.upper.siren_car;
    gSinkingTimer = s.upper.sinking_timer;
    gStopPadReads = s.upper.stop_pad_reads;
    if (key_frame) {
        // The playback of stream 0 starts again from the recording's file position.
        PAD_STATE& d = PadStateRead[0];
        FreePadState(d);
        d.buffer = new (std::nothrow) uint8_t[kPadWindowBytes];
        if (d.buffer) {
            d.buffer_len = kPadWindowBytes;
            d.file_pos = PadStateRecord.file_pos;
            std::memcpy(d.name, PadStateRecord.name, sizeof d.name);
            GetRecordedPadUpdateBuffer(0);
        }
    }
    if (gDoDawn) ChangeSkyRGB(gDawnRed, gDawnGreen, gDawnBlue);
    if (!key_frame) {
        // After a checkpoint, car 0 goes on with its damage figures at zero, cleared before the
        // dent calls below. A key frame keeps the recorded figures.
        for (int& z : car_data[0].zone_damage) z = 0;
        car_data[0].total_damage = 0;
    }
    for (int i = 0; i < kCarDataRecords; ++i) {
        CreateDentableCar(i);
        ActualDentCar(i);
    }
    UnpackRegion(player.region, player.slot);
    // The start-up work in both branches runs with game_frame at 0. The frame number from the
    // snapshot, say 1500, is restored afterwards so that the game continues from there.
    const int saved_frame = game_frame;
    if (!key_frame) {
        CheckUnpackNewRegions();
        game_frame = 0;
        FlyBy = 0;
        ResetAllDebris();
        GameLoopInitialFramesForLoadSnapshot();
        game_frame = saved_frame;
    } else {
        FlyBy = 0;
        // An index outside the car records falls back to car 0 to keep the array accesses in
        // range. Car 0 is then saved and restored twice, with the same values.
        const int siren = SndCop1 >= 0 && SndCop1 < kCarDataRecords ? SndCop1 : 0;
        const int kept[3] = {0, 65, siren};
        uint16_t revs[3];
        int16_t idle[3];
        // Revs and idle level of the two cars and the siren car are set aside while the sounds are
        // started again, then written back, so the snapshot's values are the ones that remain.
        for (int k = 0; k < 3; ++k) revs[k] = car_data[kept[k]].revs, idle[k] = car_data[kept[k]].idle_level;
        game_frame = 0;
        SoundTasks(1);
        UnPauseSounds();
        StartGameSounds();
        SoundTasks(1);
        game_frame = saved_frame;
        SoundTasks(0);
        for (int k = 0; k < 3; ++k) car_data[kept[k]].revs = revs[k], car_data[kept[k]].idle_level = idle[k];
    }
    std::memcpy(mission.message, message, sizeof message);
    return true;
}

// Checks run from cheap to costly and stop at the first failure, with ApplyLoaded last, so a
// refused image leaves the simulation as it was. The wait at the top matters because the pad
// stream file may still be in the writer's queue. Clearing the cut scene flags and the touch
// command buffer happens on refusal too.
bool CCheckpointManager::LoadSnapshot(std::span<const uint8_t> image, bool key_frame) {
    if (gDebugLogKeySnapshot) LogTextF("Start Load Snapshot");
    WaitForCheckpointWrites();
    bool applied = false;
    GameSnapshot s;
    std::string why;
    TouchState probe;
    std::vector<uint8_t> spill;
    if (image.empty()) {
        why = "no snapshot";
    } else if (!ParseGameSnapshot(image, s, &why)) {
    } else if (!DeserialiseTouchState(s.upper.touch_player, &probe) || !DeserialiseTouchState(s.upper.touch_chase, &probe)) {
        why = "a touch state is damaged";
    } else if (s.upper.camera_choice < 1 || s.upper.camera_choice > 4) {
        why = "camera choice " + std::to_string(s.upper.camera_choice);
    } else if (!key_frame && s.upper.pad_spill_index >= 0 &&
               (ReadStoreFile(SpillPath(s.upper.pad_spill_index).c_str(), kMaxPadStreamBytes, spill) != StoreRead::kRead ||
                spill.size() != s.upper.pad_spill_bytes || Crc(spill) != s.upper.pad_spill_crc)) {
        why = "the pad stream kept with it is missing or differs";
    } else if (!ApplyLoaded(s, key_frame, spill)) {
        why = "a block of it is refused";
    } else {
        applied = true;
        // Making the loaded stream's file the current one sends the next save to the other file:
        // after loading a checkpoint that names 1, the next stream goes to 0. A snapshot without a
        // stream leaves the index alone.
        if (!key_frame) m_padSpillIndex = s.upper.pad_spill_index >= 0 ? s.upper.pad_spill_index : m_padSpillIndex;
    }
    if (!applied && !image.empty()) LogTextF("Snapshot refused: %s; the game goes on as it was", why.c_str());
    CutSceneActive = 0;
    StartCutScene = 0;
    if (gDebugLogKeySnapshot) LogTextF("Snapshot loaded. Read count = %u", unsigned(applied ? s.count_at : 0));
    if (!key_frame) {
        TouchCommand reset{};
        reset.command = TouchCommandResetAll;
        AcceptTouchCommand(&reset, 0);
    }
    ResetAcceptTouchCommandBuffer();
    return applied;
}

// Reads one image from the file's present position. A null file or a short read leads to an empty
// image, which LoadSnapshot refuses while still doing its resets.
bool CCheckpointManager::loadGameSnapshot(FILE* file, bool key_frame) {
    std::vector<uint8_t> image;
    if (file) {
        image.resize(kSnapshotBytes);
        if (std::fread(image.data(), 1, image.size(), file) != image.size()) {
            LogTextF("Snapshot: the file ends before a whole snapshot; nothing is loaded");
            image.clear();
        }
    }
    return LoadSnapshot(image, key_frame);
}

// ---- Checkpoints --------------------------------------------------------------------------------

void CCheckpointManager::saveCheckpoint(int mission) {
    // At a difficulty other than easy, a save needs the automatic flag or mission 17: mission 5 is
    // skipped there unless AutoCheckpointOnMissionStart set the flag.
    if (CProfileManager_getMissionDifficult() != kEasy && !m_autoCheckpoint && mission != kMissionAlwaysCheckpoints)
        return;
    // The flag serves one request and is used up even when a load in progress drops the save on
    // the next line.
    m_autoCheckpoint = 0;
    if (m_loading) return;
    m_noticeFrames = kCheckpointNoticeFrames;
    // The previous batch must be settled before Take, which chooses the stream file from
    // m_padSpillIndex. This is also where failures of the previous checkpoint get logged.
    WaitForCheckpointWrites();
    Taken t = Take(false);
    // Set before BuildSavedGame is called below, so that slot 0 is built with the mark in place.
    game_data.checkpoint_mark = 1;
    // Deliberate: the files go in this order, each only when the one before it was written: the
    // pad stream, the checkpoint that names it, then save slot 0 marked for that checkpoint. A
    // checkpoint that cannot be written leaves the previous one and slot 0 as they were.
    std::vector<WriteJob> batch;
    WriteJob job;
    if (t.spill_index >= 0 && MakeJob(SpillPath(t.spill_index), std::move(t.spill), job)) batch.push_back(std::move(job));
    if (!MakeJob(ProfileFilePath(kCheckpointFile), std::move(t.image), job)) {
        LogTextF("Checkpoint: no file name in the user data; nothing written");
        return;
    }
    batch.push_back(std::move(job));
    if (MakeJob(SavedGamePath(0), BuildSavedGame("autosave"), job)) batch.push_back(std::move(job));
    // Only noted as pending: the index becomes current in WaitForCheckpointWrites, once the batch
    // is known to be written whole.
    m_pendingSpillIndex = t.spill_index;
    Writer().Submit(std::move(batch));
}

// Sets the flag that lets saveCheckpoint through at other difficulties. Missions without
// checkpoints, the mission cheat and the interview are left out.
void CCheckpointManager::AutoCheckpointOnMissionStart() {
    if (!IsCheckpointMission(GameMode) || gbUseMissionCheat || gDoInterview) return;
    m_autoCheckpoint = 1;
    saveCheckpoint(GameMode);
}

// Does nothing unless enableCheckpointNextRestart asked for it, and the request is cleared even
// when no checkpoint could be loaded. m_loading blocks a nested load and makes saveCheckpoint
// return early while frames run inside the load. Slot 0 and the options are read after the
// snapshot, so they have the last word.
void CCheckpointManager::loadCheckpoint(int) {
    if (!m_loadOnRestart || m_loading) return;
    m_loading = true;
    std::vector<uint8_t> bytes;
    GameSnapshot s;
    const int found = ReadCheckpointFile(bytes, s);
    if (found == 1) LoadSnapshot(bytes, false);
    else LoadSnapshot({}, false);
    m_loadOnRestart = false;
    m_skipRender = true;
    LoadSavedGame(0);
    LoadSavedOptions();
    ControlCamera(0);
    CGPSNavigator_resetNavigator();
    m_loading = false;
}

void CCheckpointManager::enableCheckpointNextRestart() {
    gChaseOverride = gChaseOverridePrev;
    m_loadOnRestart = true;
}

// True for a readable checkpoint of the current GameMode; the argument is not consulted. It waits
// for the writer and parses the whole file, so it is no cheap test to repeat per frame.
int CCheckpointManager::isCheckpointExist(int) {
    std::vector<uint8_t> bytes;
    GameSnapshot s;
    return ReadCheckpointFile(bytes, s) == 1 && s.header.game_mode == GameMode ? 1 : 0;
}

// Counts one off per call, so the notice stays for kCheckpointNoticeFrames calls after a save.
void CCheckpointManager::drawCheckpointText() {
    if (m_noticeFrames <= 0) return;
    --m_noticeFrames;
    const char* text = GetStringByID(kTextCheckpointNotice);
    WriteDropShadowedString(kNoticeX, kNoticeY, text ? text : "", 0, 1, 255, 0, 0);
}

// ---- Key frames ---------------------------------------------------------------------------------

bool CCheckpointManager::AddKeyFrame() {
    FILE* f = InternalFOpen(kKeyFrameFile, 0, "a+b");
    if (!f) return LogFailure("Key frames: %s cannot be opened", kKeyFrameFile);
    std::fseek(f, 0, SEEK_END);
    const bool ok = saveGameSnapshot(f, true);
    std::fclose(f);
    return ok;
}

int CCheckpointManager::KeyFrameCount() {
    FILE* f = InternalFOpen(kKeyFrameFile, 0, "rb");
    if (!f) return 0;
    const long length = FileSize(f);
    std::fclose(f);
    // Whole images only: a file of two and a half images counts as 2, so an incomplete tail is not
    // offered for loading.
    return length > 0 ? int(size_t(length) / kSnapshotBytes) : 0;
}

bool CCheckpointManager::LoadKeyFrame(int index) {
    if (index < 0 || index >= KeyFrameCount()) return LogFailure("Key frames: no key frame %d", index);
    FILE* f = InternalFOpen(kKeyFrameFile, 0, "rb");
    if (!f) return false;
    // Image `index` starts at index times kSnapshotBytes: key frame 0 at the start of the file,
    // key frame 2 behind two whole images.
    const bool at = std::fseek(f, long(size_t(index) * kSnapshotBytes), SEEK_SET) == 0;
    const bool ok = at && loadGameSnapshot(f, true);
    std::fclose(f);
    return ok;
}

// Opening for writing cuts the file to length 0, and no more is needed.
void CCheckpointManager::ClearKeyFrames() {
    if (FILE* f = InternalFOpen(kKeyFrameFile, 0, "wb")) std::fclose(f);
}

bool CCheckpointManager::CopyKeyFrames(const char* from, const char* to) {
    std::vector<uint8_t> bytes;
    if (!from || !to || ReadStoreFile(from, kKeyFrameBytesLimit, bytes) != StoreRead::kRead)
        return LogFailure("Key frames: %s cannot be read", from ? from : "(none)");
    return WriteStoreFile(to, bytes);
}

// ---- Bridges ------------------------------------------------------------------------------------

void CCheckpointManager_saveCheckpoint(int mission) { CCheckpointManager::GetInstance().saveCheckpoint(mission); }
void CCheckpointManager_AutoCheckpointOnMissionStart() { CCheckpointManager::GetInstance().AutoCheckpointOnMissionStart(); }
void CCheckpointManager_loadCheckpoint(int game_mode) { CCheckpointManager::GetInstance().loadCheckpoint(game_mode); }
void CCheckpointManager_enableCheckpointNextRestart() { CCheckpointManager::GetInstance().enableCheckpointNextRestart(); }
int CCheckpointManager_isCheckpointExist(int mission) { return CCheckpointManager::GetInstance().isCheckpointExist(mission); }
void CCheckpointManager_drawCheckpointText() { CCheckpointManager::GetInstance().drawCheckpointText(); }
int CCheckpointManager_skipRender() { return CCheckpointManager::GetInstance().skipRender() ? 1 : 0; }
