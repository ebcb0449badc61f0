// A game on the sample city heard through the real sound layer: SampleCityGame's data root with the
// sample sound files and sample lists added, the mixer's tables built and the sound system started
// before the test starts its game; TearDown ends the game, then the sound system, the mixer and the
// drawing system.
#pragma once
#include "Core/runtime/app.h"
#include "Game/shell/game_init.h"
#include "Game/sound/game_sound.h"
#include "SoundEngine/CResourceManager.h"
#include "SoundEngine/sound_calls.h"
#include "SoundEngine/vomix.h"
#include "fixtures/sample_list_writer.h"
#include "fixtures/wav_writer.h"
#include "support/sample_city_game.h"

class SampleCitySoundGame : public SampleCityGame {
protected:
    void SetUp() override {
        SampleCityGame::SetUp();
        ASSERT_TRUE(WriteSampleSounds(root.path()));
        ASSERT_TRUE(WriteSampleLists(root.path()));
        gAllowSounds = 1;
        vomixInitializeTables();
        CResourceManager::Instance().Reset();
        OpenAl_ResetChannels();
        ASSERT_EQ(InitSoundSystem(0, 0, 0), 1);
    }
    void TearDown() override {
        quit = 0;
        GameExit();
        DeInitSoundSystem();
        vomixDestroy();
        ShutdownDrawingSystem();
    }
};
