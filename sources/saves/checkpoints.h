// Checkpoints and director key frames. A story mission can be restarted from its checkpoint: a game
// snapshot (Game/snapshot/game_snapshot.h) in the profile's checkpoint file, taken when a story mission
// starts and, on easy, at each checkpoint command of its script (mission 17 at any difficulty).
// Taking one also writes save slot 0 with the checkpoint mark, so that the story can be continued
// from it later; the mark is written only once the checkpoint itself is on disk. The pause menu's
// checkpoint choice and loading a marked slot arm the checkpoint; the next game start loads it and
// runs its two silent ticks. The same manager keeps director key frames (snapshots one after
// another in a key-frame file); nothing calls them. One instance (GetInstance); the plain
// CCheckpointManager_* functions are its bridges for the procedural code. Game thread only.
//
// Files: the checkpoint "SAVES\CHECKPOINTS\checkpoint.chp" of the current profile (exactly one
// snapshot of 0x50000 bytes, written through the durable save), the pad stream kept with it
// ("Replays/user/tmp_pad_checkpoint0000" or "...0001" of the profile: the one the previous
// checkpoint does not use, so that a checkpoint that could not be written leaves the previous one
// whole), and the key frames "REPLAYDATA\USER\$TEMP$.KEYS" of the user-data root.
#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "Game/snapshot/game_snapshot.h"

inline constexpr const char* kCheckpointFile = "SAVES\\CHECKPOINTS\\checkpoint.chp";   // per profile
inline constexpr const char* kKeyFrameFile = "REPLAYDATA\\USER\\$TEMP$.KEYS";          // user-data root
inline constexpr const char* kPadSpillFile = "Replays/user/tmp_pad_checkpoint%04d";    // per profile
inline constexpr int kCheckpointNoticeFrames = 100;

class CCheckpointManager {
public:
    static CCheckpointManager& GetInstance();

    // Takes a checkpoint when the rules allow it: the mission difficulty is easy (1), the
    // mission-start checkpoint is pending, or `mission` is 17. Drops a pending mission-start
    // checkpoint; does nothing while a checkpoint is being loaded. Writes the checkpoint file, then
    // (only when it was written) save slot 0 "autosave" with the checkpoint mark.
    void saveCheckpoint(int mission);
    // The mission-start checkpoint of a story mission (1 to 44 and the listed variants), unless the
    // mission-select cheat or the interview runs.
    void AutoCheckpointOnMissionStart();
    // When armed: loads the checkpoint into the game just initialised (a missing or refused file
    // loads nothing), then save slot 0, the options, the camera and the route navigator.
    void loadCheckpoint(int mission);
    // Arms the checkpoint for the next game start, with the chase override stored with it.
    void enableCheckpointNextRestart();
    // 1 when the profile's checkpoint file is sound and holds a snapshot of the current GameMode.
    int isCheckpointExist(int mission);
    // The notice: while frames remain, one fewer and the text of string 377 at (333, 400).
    void drawCheckpointText();
    bool skipRender() const { return m_skipRender; }

    // One snapshot at the file's current position: kSnapshotBytes written (false, logged, when the
    // file is null or the write fails). A checkpoint (key_frame false) first flushes the pad
    // recording and keeps the pad stream aside in its spill file.
    bool saveGameSnapshot(FILE* file, bool key_frame);
    // Reads one snapshot from the file's current position and applies it with the steps around a
    // load (script replay, touch states, options, pad stream, dents, region, silent ticks or sounds,
    // cut scene, touches). A null file, a short read or a refused snapshot applies nothing but the
    // closing steps (cut scene off, a checkpoint's touches reset, the touch queue emptied); false
    // then.
    bool loadGameSnapshot(FILE* file, bool key_frame);
    // The same on bytes in memory.
    std::vector<uint8_t> TakeSnapshot(bool key_frame);
    bool LoadSnapshot(std::span<const uint8_t> image, bool key_frame);

    // Director key frames: appends one; how many there are (the file size / kSnapshotBytes); loads
    // key frame i; empties the file; copies one key-frame file over another.
    bool AddKeyFrame();
    int KeyFrameCount();
    bool LoadKeyFrame(int index);
    void ClearKeyFrames();
    bool CopyKeyFrames(const char* from, const char* to);

    // Back to program start (tests).
    void Reset();

    int32_t m_autoCheckpoint = 0;   // 1 while the mission-start checkpoint is pending
    int32_t m_noticeFrames = 0;     // frames left to show the notice
    bool m_loading = false;         // a checkpoint is being loaded: no checkpoint is taken
    bool m_loadOnRestart = false;   // load the checkpoint at the next game start
    bool m_skipRender = false;      // set after a checkpoint load
    int32_t m_padSpillIndex = 0;    // the spill file of the checkpoint on disk
    int32_t m_pendingSpillIndex = -1;   // the spill file of the checkpoint being written; -1 none

private:
    // A snapshot taken, not yet written: the image and, for a checkpoint with a recording, the pad
    // stream and the spill file it goes to (-1 none).
    struct Taken {
        std::vector<uint8_t> image, spill;
        int spill_index = -1;
    };
    Taken Take(bool key_frame);
    bool ApplyLoaded(const GameSnapshot& s, bool key_frame, const std::vector<uint8_t>& spill);
    // The replay part of a snapshot: the recording's buffer goes to its pad file; a checkpoint
    // (key_frame false) keeps that file with it in `t`, for the spill file the checkpoint on disk
    // does not use, and names it in `upper`. The replay values themselves go with the game image.
    void saveReplayData(Taken& t, SnapshotUpperState& upper, bool key_frame);
    // Back on loading: a checkpoint's pad file is put back as it was when it was taken.
    void loadReplayData(const GameSnapshot& s, bool key_frame, const std::vector<uint8_t>& spill);
};

// True for the games that take a mission-start checkpoint: 1 to 44, 401, 402, 53, 54, 301, 341,
// 342, 151, 161, 221, 222 and 223.
bool IsCheckpointMission(int game_mode);

// A checkpoint's files (its pad stream, the checkpoint, save slot 0) are written in that order by a
// writer thread through the same durable save, so that the tick that takes a checkpoint never waits
// for the disk; a file is written only when the one before it was. Everything that reads or writes
// those files waits first: this returns once every write asked for is done, after logging any that
// failed.
void WaitForCheckpointWrites();

// Reads and checks the profile's checkpoint file: 1 with the snapshot in `bytes` and `out`; 0 when
// there is none; -1 when it is damaged (refused, kept aside and logged).
int ReadCheckpointFile(std::vector<uint8_t>& bytes, GameSnapshot& out);

// Bridges for the procedural code.
void CCheckpointManager_saveCheckpoint(int mission);
void CCheckpointManager_AutoCheckpointOnMissionStart();
void CCheckpointManager_loadCheckpoint(int game_mode);
void CCheckpointManager_enableCheckpointNextRestart();
int CCheckpointManager_isCheckpointExist(int mission);
void CCheckpointManager_drawCheckpointText();
int CCheckpointManager_skipRender();
