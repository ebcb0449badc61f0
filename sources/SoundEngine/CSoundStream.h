// A sound object that streams its file: while it plays, two 16384-byte blocks are queued on its
// mixer source and each processed one is refilled from the file in the per-frame update. It loops
// by reading its file again from the data start, never in the mixer.
#pragma once
#include <cstdint>

#include "SoundEngine/CDecoder.h"
#include "SoundEngine/CSoundBase.h"

class CSoundStream : public CSoundBase {
public:
    static constexpr unsigned kBlockBytes = 16384;
    static constexpr int kSlots = 32;

    CSoundStream(const char* file, unsigned int rate, int channel, bool three_d);
    ~CSoundStream() override;

    int Play() override;
    int Stop() override;
    void Update(unsigned int time_ms) override;
    void SetLoop(bool loop) override;

    int slot_count() const { return slot_count_; }

private:
    // Reads the next block into `block`; the byte count.
    unsigned Fill(uint8_t* block);
    void RecordSlot(uint32_t buffer, uint8_t* block);

    uint32_t format_ = 0x1100;
    uint32_t ids_[kSlots] = {};
    uint8_t* blocks_[kSlots] = {};
    uint8_t used_[kSlots] = {};
    int32_t slot_count_ = 0;
    CDecoder decoder_;
};
