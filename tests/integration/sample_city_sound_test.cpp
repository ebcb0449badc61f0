// A game in the sample city heard through the real sound layer, engine and mixer: the generated
// sample data with its sample lists and sound files, a game of the first city started by the game's
// own initialisation and run by the game loop, each frame's output mixed by the test.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_init.h"
#include "Game/shell/game_loop.h"
#include "Game/sound/game_sound.h"
#include "SoundEngine/CResourceManager.h"
#include "SoundEngine/sound_calls.h"
#include "SoundEngine/vomix.h"
#include "fixtures/bar_writer.h"
#include "fixtures/city_writer.h"
#include "fixtures/font_writer.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/mesh_writer.h"
#include "fixtures/sample_list_writer.h"
#include "fixtures/wav_writer.h"
#include "support/gl_fixture.h"
#include "support/sample_city_game.h"
#include "support/sample_city_sound_game.h"
#include "support/temp_root.h"

namespace {

class SampleCitySound : public SampleCitySoundGame {};

TEST_F(SampleCitySound, AGameInTheSampleCityIsAudible) {
    quit = 1;   // as the game start sets it before the game's initialisation
    ASSERT_EQ(GameInit(), 1) << ReadTextFile(root.documents("debug.log"));
    ASSERT_GT(NumSamples, 40) << "the game loaded no sample lists";
    std::vector<int16_t> out;
    for (int frame = 0; frame < 12 && quit; ++frame) {
        GameLoop();
        int16_t block[441];
        vomixMixMono16(block, 441);
        out.insert(out.end(), block, block + 441);
    }
    ASSERT_GE(game_frame, 2);
    double sum = 0;
    for (int16_t v : out) sum += double(v) * v;
    EXPECT_GT(std::sqrt(sum / double(out.size())), 100.0) << ReadTextFile(root.documents("debug.log"));
    // The engine runs on its locked channel with the engine sample.
    EXPECT_EQ(GetChannelSample(0), 0);
    EXPECT_EQ(Channels[0].locked, 1);
}

}  // namespace
