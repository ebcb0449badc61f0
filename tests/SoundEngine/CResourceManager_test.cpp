#include "SoundEngine/CResourceManager.h"

#include <gtest/gtest.h>

#include "SoundEngine/sound_engine_links.h"

namespace {

// The sample numbering of the game's sound layer with the police list as bank 8 at index 40,
// handed to the engine as the game hands its own.
int SampleIndex(int id) { return id < 4096 ? id : (id >> 12 == 8 ? 40 + (id & 0xFF) : id & 0xFF); }
const bool kNumberingInstalled = [] {
    SOUND_ENGINE_HOOKS links;
    links.sample_index = SampleIndex;
    SetSoundEngineHooks(links);
    return true;
}();

TEST(SoundResources, RegisterReplaceAndLookUp) {
    CResourceManager& r = CResourceManager::Instance();
    r.Reset();
    EXPECT_EQ(r.GetSoundResource(3), nullptr);
    SSoundResource a;
    a.file_name = "sounds/horn.wav";
    r.ReplaceSample(3, a);
    SSoundResource b = a;
    b.file_name = "sounds/siren.wav";
    b.loop = 1;
    r.ReplaceSample(3, b);
    EXPECT_EQ(r.count(), 1);
    ASSERT_NE(r.GetSoundResource(3), nullptr);
    EXPECT_EQ(r.GetSoundResource(3)->file_name, "sounds/siren.wav");
    EXPECT_EQ(r.GetSoundResource(3)->loop, 1);
    // A bank id and the index it resolves to name one resource.
    SSoundResource cop;
    cop.file_name = "sounds/cop.wav";
    r.ReplaceSample(0x8002, cop);
    ASSERT_NE(r.GetSoundResource(42), nullptr);
    EXPECT_EQ(r.GetSoundResource(42)->file_name, "sounds/cop.wav");
    EXPECT_EQ(r.count(), 2);
}

TEST(SoundResources, AFullTableRefusesNewSamples) {
    CResourceManager& r = CResourceManager::Instance();
    r.Reset();
    SSoundResource s;
    for (int i = 0; i < CResourceManager::kCapacity + 5; ++i) r.ReplaceSample(i, s);
    EXPECT_EQ(r.count(), CResourceManager::kCapacity);
    EXPECT_EQ(r.GetSoundResource(CResourceManager::kCapacity + 1), nullptr);
    EXPECT_NE(r.GetSoundResource(CResourceManager::kCapacity - 1), nullptr);
    r.Reset();
}

}  // namespace
