// The saved replay slots: a slot's bytes as the format lays them out (header, record, tagged
// chunks), packing and unpacking the working files byte for byte, chunks read by their tags (in
// any order, the camera list optional), a store that fails leaving the previous good slot, damaged
// slots refused whole before any working file is touched, the record of a slot read earlier
// written unchanged into the next, and a game recorded, stored in slot 8 and loaded back replaying
// to the recording's per-tick state hashes.
#include <cstring>
#include <string>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/random.h"
#include "Game/replay/pad_streams.h"
#include "Game/replay/replay.h"
#include "Game/replay/replay_setup.h"
#include "Game/vehicles/sim_state.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/vehicles/vehicle_test_env.h"
#include "Game/world/roads.h"
#include "saves/replays.h"
#include "saves/save_header.h"
#include "saves/store_test_env.h"

namespace {

void* OpenThroughProfile(const char* name, const char* mode) {
    FILE* f = nullptr;
    CProfileManager_InternalFOpenProfile(name, mode, &f);
    return f;
}
// The pad streams open the profile's files through the profiles (their record's open_profile).
void InstallProfileFiles() {
    PAD_STREAM_HOOKS hooks{};
    hooks.open_profile = OpenThroughProfile;
    SetPadStreamHooks(hooks);
}

}  // namespace

// The film director is not built here: until it is, its camera-file loader stands in (weak, so the
// director's own loader takes over once it is linked) and takes the file as loaded.
__attribute__((weak)) int LoadDirector(const char*, int) { return 1; }

namespace {

// A settings file the replay code accepts: a free drive (type 0) in level 0.
Bytes Settings() {
    REPLAY_INFO i{};
    i.type = 0;
    i.game = 0;
    i.player_car_model = 3;
    i.frames = 100;
    i.traffic_density = 21;
    Bytes b(kReplayInfoBytes);
    WriteReplayInfo(i, b.data());
    return b;
}

class ReplaySlots : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        CProfileManager_Init();
        InstallProfileFiles();
        replay_data = REPLAY_SLOT_DATA{};
        cameras_ = BuildRecordingDirectorBlock(100);   // a camera list as a recording leaves it
        pads_ = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    }
    void TearDown() override {
        DeInitPadPlayRec();
        SetPadStreamHooks({});
        StoreTest::TearDown();
    }
    std::string ProfileDocName(const std::string& name) const {
        _USER_PROFILE p{};
        CProfileManager_getCurrentProfile(&p);
        std::string s = std::string("users_") + p.id + "_" + name;
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    std::string SlotDoc(int number) const { return ProfileDocName("saves_replay" + std::to_string(number) + ".bin"); }
    std::string Working(const char* ending) const { return ProfileDocName(std::string("replaydata_user_temp.") + ending); }
    void WriteWorkingFiles(bool cameras = true) {
        WriteDoc(Working("cfg"), Settings());
        WriteDoc(Working("pads"), pads_);
        if (cameras) WriteDoc(Working("cams"), cameras_);
        else std::remove(Doc(Working("cams")).c_str());
    }

    Bytes cameras_, pads_;
};

// Slot 8 is file number 9: the header (magic 0x38910457, the sum of the 436 record bytes), the
// record, then "CFG!", "CAMS" and "PADS" chunks, each a tag, a length and the working file whole.
TEST_F(ReplaySlots, StoringPacksTheWorkingFilesInTaggedChunks) {
    WriteWorkingFiles();
    replay_data.bytes[0] = 3;
    replay_data.bytes[435] = 200;
    ASSERT_EQ(UpdateSavedReplay(8), 1);
    EXPECT_FALSE(HasDoc(SlotDoc(8)));
    const Bytes file = ReadDoc(SlotDoc(9));
    ASSERT_EQ(file.size(), 8u + 436u + (8 + 136) + (8 + cameras_.size()) + (8 + pads_.size()));
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{0x57, 0x04, 0x91, 0x38, 203, 0, 0, 0}));
    EXPECT_EQ(file[8], 3);
    EXPECT_EQ(file[8 + 435], 200);
    size_t at = 444;
    const std::pair<const char*, Bytes> chunks[] = {{"CFG!", Settings()}, {"CAMS", cameras_}, {"PADS", pads_}};
    for (const auto& [tag, body] : chunks) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[at]), 4), tag);
        EXPECT_EQ(Get32(file, at + 4), body.size());
        EXPECT_EQ(Bytes(file.begin() + long(at) + 8, file.begin() + long(at + 8 + body.size())), body);
        at += 8 + body.size();
    }
    ReplaySlot slot;
    std::string why;
    ASSERT_TRUE(ParseReplaySlot(file, slot, &why)) << why;
    EXPECT_EQ(SerialiseReplaySlot(slot), file);   // byte for byte
}

// Loading unpacks every working file as it was stored and initialises the replay from them.
TEST_F(ReplaySlots, LoadingUnpacksTheWorkingFilesAndStartsTheReplay) {
    WriteWorkingFiles();
    ASSERT_EQ(UpdateSavedReplay(8), 1);
    WriteDoc(Working("cfg"), Bytes(136, 0xEE));
    WriteDoc(Working("pads"), Bytes{1});
    WriteDoc(Working("cams"), Bytes{2});
    ReplayMode = 0;
    ASSERT_EQ(LoadSavedReplay(8), 1);
    EXPECT_EQ(ReadDoc(Working("cfg")), Settings());
    EXPECT_EQ(ReadDoc(Working("pads")), pads_);
    EXPECT_EQ(ReadDoc(Working("cams")), cameras_);
    EXPECT_EQ(ReplayMode, 2);   // the settings' free drive plays back
    EXPECT_EQ(CheckReplay(8), 1);
    EXPECT_EQ(CheckReplay(7), 0);
}

// Chunks are found by their tags in whatever order; a slot without a camera list unpacks an empty
// one, never the list an earlier replay left behind.
TEST_F(ReplaySlots, ChunksAreReadByTagAndTheCameraListIsOptional) {
    ReplaySlot slot;
    slot.config = Settings();
    slot.pads = pads_;
    Bytes file = SerialiseReplaySlot(slot);   // CFG!, PADS
    WriteDoc(SlotDoc(2), file);
    WriteDoc(Working("cams"), cameras_);      // left by an earlier replay
    ASSERT_EQ(RestoreReplay(1), 1);
    EXPECT_EQ(ReadDoc(Working("pads")), pads_);
    EXPECT_TRUE(ReadDoc(Working("cams")).empty());
    // PADS before CFG! before CAMS.
    Bytes reordered(file.begin(), file.begin() + 444);
    auto chunk = [&](const char* tag, const Bytes& body) {
        reordered.insert(reordered.end(), tag, tag + 4);
        for (int i = 0; i < 4; ++i) reordered.push_back(uint8_t(body.size() >> (8 * i)));
        reordered.insert(reordered.end(), body.begin(), body.end());
    };
    chunk("PADS", pads_);
    chunk("CFG!", Settings());
    chunk("CAMS", cameras_);
    WriteDoc(SlotDoc(2), reordered);
    WriteDoc(Working("pads"), Bytes{0});
    ASSERT_EQ(RestoreReplay(1), 1);
    EXPECT_EQ(ReadDoc(Working("pads")), pads_);
    EXPECT_EQ(ReadDoc(Working("cams")), cameras_);
    EXPECT_EQ(ReadDoc(Working("cfg")), Settings());
}

// A store that cannot take every working file writes nothing: the previous good slot stays, and
// with none before there is no slot file.
TEST_F(ReplaySlots, AFailedStoreLeavesThePreviousGoodSlot) {
    WriteWorkingFiles(false);
    std::remove(Doc(Working("pads")).c_str());
    EXPECT_EQ(UpdateSavedReplay(8), 0);
    EXPECT_FALSE(HasDoc(SlotDoc(9)));
    WriteWorkingFiles();
    ASSERT_EQ(UpdateSavedReplay(8), 1);
    const Bytes good = ReadDoc(SlotDoc(9));
    std::remove(Doc(Working("pads")).c_str());
    EXPECT_EQ(UpdateSavedReplay(8), 0);
    EXPECT_EQ(ReadDoc(SlotDoc(9)), good);
    std::remove(Doc(Working("cfg")).c_str());
    EXPECT_EQ(UpdateSavedReplay(8), 0);
    EXPECT_EQ(ReadDoc(SlotDoc(9)), good);
    EXPECT_EQ(UpdateSavedReplay(9), 0);   // no slot 9
    EXPECT_EQ(UpdateSavedReplay(-1), 0);
}

// The record of the slot read last is written unchanged into the next slot stored.
TEST_F(ReplaySlots, TheRecordReadLastIsWrittenBackUnchanged) {
    ReplaySlot slot;
    slot.config = Settings();
    slot.pads = pads_;
    for (size_t i = 0; i < kReplayRecordBytes; ++i) slot.record.bytes[i] = uint8_t(i * 7);
    WriteDoc(SlotDoc(4), SerialiseReplaySlot(slot));
    ASSERT_EQ(RestoreReplay(3), 1);
    ASSERT_EQ(UpdateSavedReplay(5), 1);
    const Bytes file = ReadDoc(SlotDoc(6));
    EXPECT_EQ(Bytes(file.begin() + 8, file.begin() + 444), Bytes(slot.record.bytes, slot.record.bytes + 436));
}

// Damaged slots are refused whole before any working file is written; the slot is kept aside.
TEST_F(ReplaySlots, DamagedSlotsAreRefusedWholeAndTouchNoWorkingFile) {
    WriteWorkingFiles();
    ASSERT_EQ(UpdateSavedReplay(8), 1);
    const Bytes good = ReadDoc(SlotDoc(9));
    const size_t cfg = 444, cams = cfg + 8 + 136, pads = cams + 8 + cameras_.size();
    struct Case {
        const char* name;
        void (*damage)(Bytes&, size_t, size_t, size_t);
    };
    const Case cases[] = {
        {"a header only", [](Bytes& b, size_t, size_t, size_t) { b.resize(8); }},
        {"the record cut short", [](Bytes& b, size_t, size_t, size_t) { b.resize(300); }},
        {"foreign magic", [](Bytes& b, size_t, size_t, size_t) { b[3] = 0; }},
        {"a record byte changed", [](Bytes& b, size_t, size_t, size_t) { b[100] = 1; }},
        {"a chunk past the end", [](Bytes& b, size_t, size_t, size_t p) { Put32(b, p + 4, 10000); }},
        {"a chunk head cut short", [](Bytes& b, size_t, size_t, size_t) { b.resize(b.size() + 3, 0); }},
        {"an unknown tag", [](Bytes& b, size_t, size_t c, size_t) { std::memcpy(&b[c], "CAMZ", 4); }},
        {"a tag twice", [](Bytes& b, size_t, size_t c, size_t) { std::memcpy(&b[c], "PADS", 4); }},
        {"no pad stream", [](Bytes& b, size_t, size_t, size_t p) { b.resize(p); }},
        {"no settings", [](Bytes& b, size_t f, size_t c, size_t) { b.erase(b.begin() + long(f), b.begin() + long(c)); }},
        {"settings of 135 bytes", [](Bytes& b, size_t f, size_t, size_t) {
             Put32(b, f + 4, 135);
             b.erase(b.begin() + long(f + 8));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes damaged = good;
        c.damage(damaged, cfg, cams, pads);
        WriteDoc(SlotDoc(9), damaged);
        WriteDoc(Working("cfg"), Bytes(136, 0xAA));
        WriteDoc(Working("pads"), Bytes{0xBB});
        WriteDoc(Working("cams"), Bytes{0xCC});
        EXPECT_EQ(LoadSavedReplay(8), 0);
        EXPECT_EQ(ReadDoc(Working("cfg")), Bytes(136, 0xAA));
        EXPECT_EQ(ReadDoc(Working("pads")), Bytes{0xBB});
        EXPECT_EQ(ReadDoc(Working("cams")), Bytes{0xCC});
        EXPECT_FALSE(HasDoc(SlotDoc(9)));
        EXPECT_TRUE(HasDoc(SlotDoc(9) + ".damaged"));
        EXPECT_EQ(CheckReplay(8), 0);
        std::remove(Doc(SlotDoc(9) + ".damaged").c_str());
    }
}

// A game in traffic recorded by the game's recorder, stored in slot 8, its working files wiped,
// loaded back from the slot and replayed: every tick's state hash is the recorded game's.
class RecordedReplay : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        ASSERT_TRUE(SetFSRootPath(root_.path().c_str()));
        CProfileManager::GetInstance().Reset();
        CProfileManager_Init();
        InstallProfileFiles();
    }
    void TearDown() override {
        DeInitPadPlayRec();
        SetPadStreamHooks({});
        CProfileManager::GetInstance().Reset();
        VehicleTest::TearDown();
    }
    void Start() {
        const VehicleCity& city = DrivingCity();
        RandomInit(54321, 217265);
        std::memset(car_data, 0, sizeof car_data);
        PlacePlayer(city.start.x, city.start.z);
        gTrafficDensity = 21;
        BuildJunctionPingInfo();
        InitialiseAI();
        InitialiseCarHandling();
        ROADS_InitTrafficLights();
        game_frame = 0;
    }
    void Tick(int32_t bits) {
        controller_bits = bits;
        num_active_cars = 0;
        ControlCars();
        ControlAI();
        ROADS_ControlTrafficLights();
        GlobalTimeStep();
        ++game_frame;
    }
};

TEST_F(RecordedReplay, ASlot8ReplayRepeatsTheRecordedGame) {
    constexpr int kTicks = 600;
    Start();
    InitReplayGlobals();
    ReplayMode = 1;
    ASSERT_EQ(InitPadRecording(0), 1);
    std::vector<uint64_t> recorded;
    for (int t = 0; t < kTicks; ++t) {
        Tick(int32_t(t % 400 < 300 ? 0x2 : 0x1) | (t % 240 < 60 ? 0x4 : 0));
        recorded.push_back(SimStateHash());
    }
    DeInitPadPlayRec();   // the game's end closes the recording: settings, stream, camera list
    ASSERT_EQ(UpdateSavedReplay(8), 1);
    // The working files go; the slot alone brings the replay back.
    for (const char* name : {"ReplayData\\User\\$TEMP$.CFG", "ReplayData\\User\\$TEMP$.PADS"})
        ASSERT_EQ(std::remove(CorrectFileName(ProfileFilePath(name).c_str(), 0)), 0) << name;
    std::remove(CorrectFileName(ProfileFilePath("ReplayData\\User\\$TEMP$.CAMS").c_str(), 0));

    Start();
    InitReplayGlobals();
    ASSERT_EQ(LoadSavedReplay(8), 1);
    ASSERT_EQ(ReplayMode, 2);
    InitReplayCars();
    ASSERT_NE(PadStateRead[0].buffer, nullptr);
    for (int t = 0; t < kTicks; ++t) {
        Tick(int32_t(kNeutralPad));   // live input is ignored while the stream drives
        ASSERT_EQ(SimStateHash(), recorded[size_t(t)]) << "tick " << t;
    }
}

}  // namespace
