// The checkpoint manager's saving side: when a checkpoint is taken (easy difficulty, the pending
// mission-start checkpoint, mission 17; never while one loads), the story missions that take one
// at their start, the checkpoint file at its exact size with save slot 0 marked only once the
// checkpoint is on disk, the pad stream kept aside in the spill file the previous checkpoint does
// not use, the existence test by game, arming, and the key frames. Loading a checkpoint into a game
// and the notice's 100 drawn frames are shown by the sample mission resumed in a new process
// (tests/integration/checkpoint_resume_test.cpp).
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "Game/replay/chase.h"
#include "Game/replay/pad_streams.h"
#include "Game/replay/replay.h"
#include "Game/replay/replay_setup.h"
#include "saves/checkpoints.h"
#include "Game/snapshot/game_snapshot.h"
#include "saves/saved_games.h"
#include "saves/store_test_env.h"

namespace {

class Checkpoints : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        CProfileManager_Init();
        m().Reset();
        game_data = GAME_DATA{};
        GameMode = 5;
        gbUseMissionCheat = 0;
        gDoInterview = 0;
        CProfileManager_setMissionDifficult(0);
    }
    void TearDown() override {
        WaitForCheckpointWrites();
        DeInitPadPlayRec();
        m().Reset();
        StoreTest::TearDown();
    }
    static CCheckpointManager& m() { return CCheckpointManager::GetInstance(); }
    std::string ProfileDocName(const std::string& name) const {
        _USER_PROFILE p{};
        CProfileManager_getCurrentProfile(&p);
        std::string s = std::string("users_") + p.id + "_" + name;
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    std::string CheckpointDoc() const { return ProfileDocName("saves_checkpoints_checkpoint.chp"); }
    std::string SlotZeroDoc() const { return ProfileDocName("saves_game1.bin"); }
    std::string SpillDoc(int n) const { return ProfileDocName("replays_user_tmp_pad_checkpoint000" + std::to_string(n)); }
    // The checkpoint file and slot 0 as the writer left them.
    Bytes Checkpoint() {
        WaitForCheckpointWrites();
        return HasDoc(CheckpointDoc()) ? ReadDoc(CheckpointDoc()) : Bytes{};
    }
    void Forget() {
        WaitForCheckpointWrites();
        std::remove(Doc(CheckpointDoc()).c_str());
        std::remove(Doc(SlotZeroDoc()).c_str());
    }
};

// Whether a checkpoint is taken: easy difficulty, a pending mission-start checkpoint or mission 17;
// the pending one is dropped whenever the rules let the call through, also while a checkpoint is
// being loaded (which takes none and shows no notice).
TEST_F(Checkpoints, TheRulesOfTakingACheckpoint) {
    struct Case {
        int difficulty, pending, mission;
        bool loading;
        bool taken;
        int pending_after;
    };
    const Case cases[] = {
        {0, 0, 5, false, false, 0},  {1, 0, 5, false, true, 0},  {0, 1, 5, false, true, 0},
        {0, 0, 17, false, true, 0},  {2, 0, 5, false, false, 0}, {1, 0, 5, true, false, 0},
        {0, 1, 5, true, false, 0},   {0, 0, 5, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " pending " << c.pending << " mission "
                                        << c.mission << " loading " << c.loading);
        Forget();
        CProfileManager_setMissionDifficult(c.difficulty);
        m().m_autoCheckpoint = c.pending;
        m().m_loading = c.loading;
        m().m_noticeFrames = 0;
        m().saveCheckpoint(c.mission);
        EXPECT_EQ(Checkpoint().size(), c.taken ? size_t(0x50000) : 0u);
        EXPECT_EQ(HasDoc(SlotZeroDoc()), c.taken);
        EXPECT_EQ(m().m_noticeFrames, c.taken ? 100 : 0);
        EXPECT_EQ(m().m_autoCheckpoint, c.pending_after);
        m().m_loading = false;
    }
}

// The mission-start checkpoint: the story missions (1 to 44 and the twelve listed variants), not
// driving games, not a mission started from the mission select, not the interview.
TEST_F(Checkpoints, StoryMissionsTakeOneAtTheirStart) {
    struct Case {
        int mode;
        int cheat, interview;
        bool taken;
    };
    const Case cases[] = {
        {1, 0, 0, true},   {44, 0, 0, true},  {401, 0, 0, true}, {223, 0, 0, true}, {53, 0, 0, true},
        {45, 0, 0, false}, {46, 0, 0, false}, {0, 0, 0, false},  {224, 0, 0, false}, {5, 1, 0, false},
        {5, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Forget();
        GameMode = c.mode;
        gbUseMissionCheat = c.cheat;
        gDoInterview = c.interview;
        m().AutoCheckpointOnMissionStart();
        EXPECT_EQ(Checkpoint().size() == 0x50000, c.taken);
        EXPECT_EQ(IsCheckpointMission(c.mode), c.mode != 45 && c.mode != 46 && c.mode != 0 && c.mode != 224);
    }
    gbUseMissionCheat = gDoInterview = 0;
}

// The checkpoint file holds one snapshot of exactly 0x50000 bytes of the current game; slot 0 is
// then "autosave" with the checkpoint mark.
TEST_F(Checkpoints, TheCheckpointAndItsMarkedSlot) {
    GameMode = 17;
    GameLevel = 2;
    m().saveCheckpoint(17);
    const Bytes file = Checkpoint();
    ASSERT_EQ(file.size(), 0x50000u);
    GameSnapshot s;
    std::string why;
    ASSERT_TRUE(ParseGameSnapshot(file, s, &why)) << why;
    EXPECT_EQ(s.header.game_mode, 17);
    EXPECT_EQ(s.header.level, 2);
    const Bytes slot = ReadDoc(SlotZeroDoc());
    ASSERT_EQ(slot.size(), 256u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&slot[8])), "autosave");
    EXPECT_EQ(Get32(slot, 8 + 164), 1u);
    EXPECT_EQ(m().isCheckpointExist(17), 1);
    GameMode = 18;
    EXPECT_EQ(m().isCheckpointExist(18), 0);   // the file is another game's
}

// A checkpoint that cannot be written leaves the previous checkpoint and slot 0 as they were: the
// mark is written only after the checkpoint itself.
TEST_F(Checkpoints, TheMarkIsWrittenOnlyAfterTheCheckpoint) {
    UpdateSavedGame(0, "room");
    const Bytes slot_before = ReadDoc(SlotZeroDoc());
    // A folder where the checkpoint file belongs: it cannot be replaced.
    ASSERT_EQ(mkdir(Doc(CheckpointDoc()).c_str(), 0755), 0);
    m().saveCheckpoint(17);
    WaitForCheckpointWrites();
    EXPECT_EQ(ReadDoc(SlotZeroDoc()), slot_before);
    EXPECT_EQ(Get32(ReadDoc(SlotZeroDoc()), 8 + 164), 0u);
    EXPECT_FALSE(LogLines("checkpoint.chp could not be written").empty());
    rmdir(Doc(CheckpointDoc()).c_str());
}

// A checkpoint taken while the pad stream records keeps the stream aside, flushed, in the spill
// file the checkpoint on disk does not use; the snapshot names that file with its length and sum.
TEST_F(Checkpoints, ThePadStreamIsKeptAsideWithTheCheckpoint) {
    InitReplayGlobals();
    ReplayMode = 1;
    ASSERT_EQ(InitPadRecording(0), 1);
    FILE* f = static_cast<FILE*>(OpenProfileFile(PadStateRecord.name, "ab"));
    ASSERT_NE(f, nullptr);
    std::fputs("recorded", f);
    std::fclose(f);
    std::memcpy(PadStateRecord.buffer, "+buffered", 9);
    PadStateRecord.buffer_pos = 9;
    m().saveCheckpoint(17);
    const Bytes first = Checkpoint();
    GameSnapshot s;
    ASSERT_TRUE(ParseGameSnapshot(first, s, nullptr));
    EXPECT_EQ(s.upper.pad_spill_index, 1);
    const Bytes expected = {'r', 'e', 'c', 'o', 'r', 'd', 'e', 'd', '+', 'b', 'u', 'f', 'f', 'e', 'r', 'e', 'd'};
    EXPECT_EQ(ReadDoc(SpillDoc(1)), expected);
    EXPECT_EQ(s.upper.pad_spill_bytes, expected.size());
    EXPECT_EQ(PadStateRecord.buffer_pos, 0);   // flushed into the stream
    // The next checkpoint takes the other file, leaving the one the first checkpoint names.
    m().saveCheckpoint(17);
    ASSERT_TRUE(ParseGameSnapshot(Checkpoint(), s, nullptr));
    EXPECT_EQ(s.upper.pad_spill_index, 0);
    EXPECT_EQ(ReadDoc(SpillDoc(0)), expected);
    EXPECT_EQ(ReadDoc(SpillDoc(1)), expected);
}

// A damaged checkpoint file does not exist for the pause menu or the hub: refused, kept aside.
TEST_F(Checkpoints, ADamagedCheckpointFileIsRefused) {
    GameMode = 17;
    m().saveCheckpoint(17);
    Bytes file = Checkpoint();
    ASSERT_EQ(file.size(), 0x50000u);
    file[5000] ^= 1;
    WriteDoc(CheckpointDoc(), file);
    EXPECT_EQ(m().isCheckpointExist(17), 0);
    EXPECT_FALSE(HasDoc(CheckpointDoc()));
    EXPECT_TRUE(HasDoc(CheckpointDoc() + ".damaged"));
    WriteDoc(CheckpointDoc(), Bytes(0x50000 - 1, 0));
    EXPECT_EQ(m().isCheckpointExist(17), 0);
}

// Arming takes the chase override stored with the checkpoint; an unarmed load does nothing.
TEST_F(Checkpoints, ArmingAndAnUnarmedLoad) {
    gChaseOverridePrev = 3;
    gChaseOverride = 0;
    m().loadCheckpoint(5);
    EXPECT_FALSE(m().m_skipRender);
    CCheckpointManager_enableCheckpointNextRestart();
    EXPECT_EQ(gChaseOverride, 3);
    EXPECT_TRUE(m().m_loadOnRestart);
    m().m_loading = true;   // a load under way does not start another
    m().loadCheckpoint(5);
    EXPECT_TRUE(m().m_loadOnRestart);
    m().m_loading = false;
    gChaseOverride = gChaseOverridePrev = 0;
}

// Key frames: snapshots one after another in "REPLAYDATA\USER\$TEMP$.KEYS" of the user-data root;
// their count is the file's size over 0x50000; clearing empties it; a key frame that is not there
// is refused.
TEST_F(Checkpoints, KeyFramesFollowOneAnother) {
    EXPECT_EQ(m().KeyFrameCount(), 0);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(m().AddKeyFrame());
    EXPECT_EQ(m().KeyFrameCount(), 3);
    EXPECT_EQ(ReadDoc("replaydata_user_temp.keys").size(), 3u * 0x50000u);
    EXPECT_FALSE(m().LoadKeyFrame(3));
    EXPECT_FALSE(m().LoadKeyFrame(-1));
    ASSERT_TRUE(m().CopyKeyFrames(kKeyFrameFile, "REPLAYDATA\\USER\\copy.keys"));
    EXPECT_EQ(ReadDoc("replaydata_user_copy.keys").size(), 3u * 0x50000u);
    m().ClearKeyFrames();
    EXPECT_EQ(m().KeyFrameCount(), 0);
}

}  // namespace
