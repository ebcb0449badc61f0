// Tables of the software mixer, shared by its files (vomix.cpp: the game-thread interface;
// vomix_mix.cpp: the mix; vomix_sdl.cpp: the audio output). Not included from outside the folder.
// Every field below is read and written only while holding `lock`.
#pragma once
#include <cstdint>
#include <mutex>
#include <span>

#include "SoundEngine/vomix.h"

struct vomixBuffer {
    int32_t id = -1;           // own index while in use, -1 when free
    int16_t* data = nullptr;   // 16-bit samples, channels interleaved, 32 spare bytes after them
    uint32_t size = 0;         // bytes of valid samples
    uint32_t capacity = 0;     // bytes allocated for samples (spare bytes not counted)
    int32_t channels = 0;      // 1 or 2; 0 until the first upload
    int32_t frequency = 0;     // Hz; 0 until the first upload
};

struct vomixBufferItem {
    vomixBuffer* buffer = nullptr;
    vomixBufferItem* next = nullptr;
    int32_t in_use = 0;
};

struct vomixSound {
    int32_t id = -1;                   // own index while in use, -1 when free
    uint32_t changes = 0;              // counts vomixLockSound brackets
    int32_t pitch = 16384;             // 14 fractional bits
    int32_t gain = 16384;              // 14 fractional bits
    float position[3] = {0, 0, 0};
    float reference_distance = 1.0f;
    float max_distance = 1.0f;         // stored and returned, never used by the mix
    int32_t relative = 0;
    int32_t looping = 0;
    int32_t state = VOMIX_INITIAL;
    int32_t play_position = 0;         // current frame in the current buffer
    int32_t fraction = 0;              // 14 bits between this frame and the next
    int32_t offset_value = 0;          // last offset request (seconds kept as ms); never applied
    int32_t offset_kind = 0;
    int32_t type = VOMIX_UNDETERMINED;
    vomixBuffer* current = nullptr;    // buffer now playing
    vomixBufferItem* head = nullptr;   // queue
    int32_t queued = 0;
    int32_t processed = 0;             // items before the current one
};

struct VomixTables {
    std::recursive_mutex lock;   // the audio lock
    bool built = false;
    vomixBuffer buffers[kVomixMaxBuffers];
    int buffer_count = 0;        // records handed out so far (high-water mark)
    vomixSound sounds[kVomixMaxSounds];
    int sound_count = 0;
    vomixBufferItem items[kVomixMaxItems];
    int item_count = 0;          // items handed out so far (high-water mark)
    int items_in_use = 0;
    void* garbage[kVomixMaxGarbage] = {};
    int garbage_count = 0;
    int gc_cycle = 0;
    int32_t ear_gain = 16384;
    float ear_position[3] = {0, 0, 0};
    float ear_velocity[3] = {0, 0, 0};
    float ear_orientation[6] = {0, 0, 0, 0, 0, 0};
    int64_t accumulators[kVomixMaxMixSamples] = {};   // 64-bit: gains have no upper limit
};

// The one instance (static storage: nothing is allocated at start-up).
VomixTables& VomixState();

// The mix over the tables: renders out.size() samples (at most kVomixMaxMixSamples) of every
// playing source into `out` and writes the sources' progress back. The caller holds the lock.
void MixSources(VomixTables& t, std::span<int16_t> out);
// Frees every buffer's memory, the waiting blocks and the tables (vomixDestroy).
void VomixFreeTables();
// Frees the next waiting block. The caller holds the lock.
void CollectGarbage(VomixTables& t);
