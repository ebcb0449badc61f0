// The game's sounds heard through the real sound engine and mixer: the sample data's lists and
// sound files, the mix driven tick by tick by the test (20 ms = 441 samples at 22050 Hz).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/car_data.h"
#include "Game/sound/game_sound.h"
#include "Game/sound/sound_tasks.h"
#include "Game/sound/sound_wiring.h"
#include "Game/vehicles/car_sound.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/traffic_ai.h"
#include "SoundEngine/CResourceManager.h"
#include "SoundEngine/CSoundManager.h"
#include "SoundEngine/sound_calls.h"
#include "SoundEngine/vomix.h"
#include "fixtures/fixture_files.h"
#include "fixtures/sample_list_writer.h"
#include "fixtures/wav_writer.h"
#include "support/temp_root.h"

namespace {

constexpr int kTickSamples = 441;

class Audible : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteSampleSounds(root.path()));
        ASSERT_TRUE(WriteSampleLists(root.path()));
        vomixInitializeTables();
        CResourceManager::Instance().Reset();
        OpenAl_ResetChannels();
        CSoundManager::SetMasterVolume(1.0f);
        gAllowSounds = 1;
        gMasterVolume = 1.0f;
        ResetSoundTasks();
        std::memset(car_data, 0, sizeof car_data);
        std::memset(civilian_ai_data, 0, sizeof civilian_ai_data);
        camera_position = VECTOR{};
        std::memset(&inv_camera_matrix, 0, sizeof inv_camera_matrix);
        inv_camera_matrix.m[0][0] = inv_camera_matrix.m[1][1] = inv_camera_matrix.m[2][2] = 1.0f;
        game_frame = 1;
        WireSound();   // the car simulation's sounds reach this layer
        ASSERT_EQ(InitSoundSystem(0, 0, 0), 1);
        LoadSounds("master.zss", 0);
        LoadSounds("cops.zss", 0x8000);
    }
    void TearDown() override {
        DeInitSoundSystem();
        vomixDestroy();
        ResetSoundTasks();
        game_frame = 0;
    }
    // One game tick's sound work, then its 20 ms of mixed output appended to `out`.
    void Tick(std::vector<int16_t>* out = nullptr, int force = 0) {
        SoundTasks(force);
        UpdateSound(0);
        OpenAl_UpdateDriver(int(game_frame) * 20);
        ++game_frame;
        int16_t block[kTickSamples];
        vomixMixMono16(block, kTickSamples);
        if (out) out->insert(out->end(), block, block + kTickSamples);
    }
    std::vector<int16_t> Ticks(int n) {
        std::vector<int16_t> out;
        for (int i = 0; i < n; ++i) Tick(&out);
        return out;
    }
    static double Rms(const std::vector<int16_t>& s) {
        double sum = 0;
        for (int16_t v : s) sum += double(v) * v;
        return s.empty() ? 0.0 : std::sqrt(sum / double(s.size()));
    }
    static int ZeroCrossings(const std::vector<int16_t>& s) {
        int n = 0;
        for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
        return n;
    }
    // Starts of sound: ticks whose output is loud after a silent tick.
    static int Bursts(const std::vector<int16_t>& s) {
        int n = 0;
        bool loud_before = false;
        for (size_t at = 0; at + kTickSamples <= s.size(); at += kTickSamples) {
            const std::vector<int16_t> tick(s.begin() + long(at), s.begin() + long(at + kTickSamples));
            const bool loud = Rms(tick) > 50.0;
            if (loud && !loud_before) ++n;
            loud_before = loud;
        }
        return n;
    }
    void SilenceGameChannels() {
        for (int ch = 0; ch < kSoundChannels; ++ch) StopSound(ch);
    }
    TempDataRoot root;
};

TEST_F(Audible, AGameStartedOnTheSampleDataIsAudible) {
    StartGameSounds();
    const std::vector<int16_t> out = Ticks(10);
    EXPECT_GT(Rms(out), 100.0);
}

TEST_F(Audible, TheEnginePitchRisesWithSpeed) {
    StartGameSounds();
    StopSound(1);    // the second and third engine layers keep their pitch; hear the first alone
    StopSound(17);
    _CAR_DATA& car = car_data[0];
    car.drive_torque = 200;
    auto crossings_at = [&](int speed_units) {
        car.forward_speed = speed_units << 11;
        car.speed = speed_units / 8;
        Ticks(40);   // the revs settle (800 a tick at most)
        return ZeroCrossings(Ticks(25));
    };
    // All three in first gear, whose revs are 96 per unit of speed: 3840, 11520 and 19200. Under
    // drive the engine volume falls to 0, so the channel's n = revs / 4 + 1000 is 1960, 3880 and
    // 5800: the pitch doubles and triples.
    const int slow = crossings_at(40);
    const int medium = crossings_at(120);
    const int fast = crossings_at(200);
    EXPECT_GT(slow, 0);
    EXPECT_NEAR(double(medium) / slow, 3880.0 / 1960.0, 0.2);
    EXPECT_NEAR(double(fast) / slow, 5800.0 / 1960.0, 0.3);
}

TEST_F(Audible, ASirenIsLouderNearTheListenerThanFarAway) {
    StartGameSounds();
    CIVILIAN_AI_DATA& ai = civilian_ai_data[0];
    ai.state = kAiPursuit;
    ai.model = 1;
    ai.cop_slot = 1;
    cop_data[0].light_level = 1.0f;   // its lights at full brightness
    for (int ch : {0, 1, 2, 4, 17}) StopSound(ch);
    auto rms_at = [&](int z) {
        car_data[1].world_pos[2] = z;
        Tick(nullptr, 1);
        return Rms(Ticks(25));
    };
    const double near = rms_at(300);
    const double far = rms_at(12000);
    EXPECT_GT(near, 100.0);
    EXPECT_GT(near, far * 2.0);
}

TEST_F(Audible, AHitPlaysOncePerHit) {
    SilenceGameChannels();
    // The collision code's crash through the simulation's hook: one burst, then silence.
    ASSERT_EQ(SimulationSound().Play3DSound(3, 3, 0.0f, 0.0f, 0.0f), 3);
    std::vector<int16_t> out = Ticks(70);
    EXPECT_EQ(Bursts(out), 1);
    EXPECT_LT(Rms(std::vector<int16_t>(out.end() - kTickSamples * 5, out.end())), 1.0);
    // Two hits, the second after the first ended: two bursts.
    out.clear();
    SimulationSound().Play3DSound(3, 3, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 70; ++i) Tick(&out);
    SimulationSound().Play3DSound(3, 3, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 70; ++i) Tick(&out);
    EXPECT_EQ(Bursts(out), 2);
}

TEST_F(Audible, MissingSoundFilesAndDamagedListsAreSilentWithALogLine) {
    ReleaseSounds();
    ASSERT_TRUE(WriteFixtureText(root.path(), "broken.zss",
                                 SampleListText({"Sounds\\missing.wav /2D", std::string(300, '/'), "\x01\x02\xff /VOL=zz"})));
    const std::vector<uint8_t> junk = {'R', 'I', 'F', 'F', 1, 2};
    ASSERT_TRUE(WriteFixtureFile(root.path(), "sounds/junk.wav", junk));
    ASSERT_TRUE(WriteFixtureText(root.path(), "junk.zss", "Sounds\\junk.wav /2D\n"));
    LoadSounds("broken.zss", 0);
    LoadSounds("junk.zss", 0xF000);
    ASSERT_EQ(NumSamples, 4);
    SimplePlaySound(0, 5, -1);
    SimplePlaySound(1, 6, -1);
    SimplePlaySound(2, 7, -1);
    SimplePlaySound(0xF000, 8, -1);
    const std::vector<int16_t> out = Ticks(10);
    EXPECT_EQ(Rms(out), 0.0);
    const std::string log = ReadTextFile(root.documents("debug.log"));
    EXPECT_NE(log.find("sounds/missing.wav: cannot open"), std::string::npos) << log;
    EXPECT_NE(log.find("longer than 131 characters"), std::string::npos);
    EXPECT_NE(log.find("sounds/junk.wav"), std::string::npos);
}

}  // namespace
