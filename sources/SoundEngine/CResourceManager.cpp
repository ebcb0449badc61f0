/*
 * Stores sample resources in a flat table and finds them by linear search on the resolved sample
 * index, so two ids that resolve to the same index share one entry. Registering a known sample
 * overwrites its entry in place; a new one takes the next slot until the table is full.
 */
#include "SoundEngine/CResourceManager.h"

#include "Core/runtime/log.h"
#include "SoundEngine/sound_engine_links.h"

CResourceManager& CResourceManager::Instance() {
    static CResourceManager instance;
    return instance;
}

void CResourceManager::ReplaceSample(int sample, const SSoundResource& resource) {
    const int32_t key = SoundEngineSampleIndex(sample);
    for (int i = 0; i < count_; ++i)
        if (used_[i] && keys_[i] == key) {
            resources_[i] = resource;
            return;
        }
    int slot = -1;
    for (int i = 0; i < count_ && slot < 0; ++i)
        if (!used_[i]) slot = i;
    if (slot < 0) {
        if (count_ >= kCapacity) {
            LogFailure("Sound resources: table full, sample %d (%s) not registered", sample, resource.file_name.c_str());
            return;
        }
        slot = count_++;
    }
    keys_[slot] = key;
    resources_[slot] = resource;
    used_[slot] = 1;
}

// The pointer leads into the table itself, so a later ReplaceSample for the same sample, or Reset,
// changes what it shows.
const SSoundResource* CResourceManager::GetSoundResource(int sample) const {
    const int32_t key = SoundEngineSampleIndex(sample);
    for (int i = 0; i < count_; ++i)
        if (used_[i] && keys_[i] == key) return &resources_[i];
    return nullptr;
}

void CResourceManager::Reset() {
    for (int i = 0; i < count_; ++i) {
        used_[i] = 0;
        resources_[i] = {};
    }
    count_ = 0;
}
