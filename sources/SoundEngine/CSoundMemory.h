// A sound object whose whole file is decoded into one mixer buffer when it is created and kept
// until it is deleted; each play creates and releases a mixer source. A file that cannot be read
// (missing, refused by the decoder, no free buffer) leaves an object that plays silence.
#pragma once
#include <cstdint>

#include "SoundEngine/CSoundBase.h"

class CSoundMemory : public CSoundBase {
public:
    // `rate` 0 plays at the file's own rate; `loop` is not used (the back end sets looping).
    CSoundMemory(const char* file, unsigned int rate, int channel, bool three_d, bool loop, bool cross, bool no_fade);
    ~CSoundMemory() override;

    int Play() override;
    void Update(unsigned int time_ms) override;
    void SetLoop(bool loop) override;

    uint32_t buffer() const { return buffer_; }

private:
    uint32_t buffer_ = 0;
    uint8_t* data_ = nullptr;
    [[maybe_unused]] uint8_t cross_ = 0;   // kept as the resource gives it; nothing reads it
};
