// Sound resources: the file name and sample-list settings of every registered sample, looked up by
// the sound manager when it creates a sound object. The back end registers one per sample a list
// loads; nothing here opens a file. One instance for the whole run; game thread only.
#pragma once
#include <cstdint>
#include <string>

struct SSoundResource {
    std::string file_name;   // lower case, '/' separators
    int32_t kind = 1;        // 1 memory (loaded whole), 0 stream
    int32_t priority = 8;
    uint8_t loop = 0;
    int32_t volume = 0;      // default volume, -10000 to 0
    int32_t frequency = 0;   // playback rate in Hz, 0 = the file's own
    uint8_t positional = 0;  // 1: a 3-D sample
    uint8_t enabled = 1;     // 0: the list line was ignored
    uint8_t cross = 0;
    uint8_t no_fade = 0;
};

class CResourceManager {
public:
    static constexpr int kCapacity = 1024;

    static CResourceManager& Instance();
    // Registers or replaces the resource of a sample (a bank id names its resolved index). With
    // the table full a new sample is refused and logged.
    void ReplaceSample(int sample, const SSoundResource& resource);
    // The sample's resource, or null when it was never registered.
    const SSoundResource* GetSoundResource(int sample) const;
    int count() const { return count_; }
    // Empties the table (tests; the game keeps it for the whole run).
    void Reset();

private:
    int32_t keys_[kCapacity] = {};
    SSoundResource resources_[kCapacity];
    uint8_t used_[kCapacity] = {};
    int32_t count_ = 0;   // entries handed out so far; every entry below it is in use
};
