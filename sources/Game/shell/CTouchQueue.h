// The queue of touch events of the input layer: 32 fixed slots, cleared after the first tick of
// every frame-loop pass and moved off the screen when an interruption begins or its effects run.
// The touch controls take finger positions straight from the event pump, so nothing in the game
// fills the queue; SyncPoint is the one way events enter it. One instance, game thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "Core/Singleton.h"

// One queued touch event, five 32-bit words; words 2 and 3 are its x and y position.
struct STouchEvent {
    int32_t word0;
    int32_t word1;
    int32_t x;
    int32_t y;
    int32_t word4;
};
static_assert(sizeof(STouchEvent) == 20);

using TouchEventVector = std::vector<STouchEvent>;

class CTouchQueue : public Singleton<CTouchQueue> {
public:
    static constexpr int kCapacity = 32;
    static constexpr int32_t kOffScreen = -100;


    // Event count 0.
    void Clear();
    // x and y of every queued event become kOffScreen.
    void InterruptClear();
    // Pop position 0.
    void BeginPopping();
    // Copies out the event at the pop position and advances it: 1 when the queue holds events, the
    // pop position is below the count and that slot is valid; else 0 and `event` is untouched.
    int PopEvent(STouchEvent* event);
    // Exchanges the first entries of `events` and of the queue (at most kCapacity): the queue then
    // holds the list's first entries, all valid, and the list is emptied. Pop position 0.
    void SyncPoint(TouchEventVector& events);

    int Count() const { return m_count; }
    // Back to the start state (empty, not syncing).
    void Reset();

private:

    int32_t m_syncing = 0;                  // 1 while SyncPoint runs
    STouchEvent m_events[kCapacity] = {};
    uint8_t m_valid[kCapacity] = {};
    int32_t m_count = 0;                    // events held, 0 to kCapacity
    int32_t m_popPosition = 0;
};

// Plain bridges for the procedural modules.
CTouchQueue* CTouchQueue_GetInstance();
void CTouchQueue_Clear(CTouchQueue* queue);
void CTouchQueue_InterruptClean();
void CTouchQueue_BeginPopping(CTouchQueue* queue);
int CTouchQueue_PopEvent(CTouchQueue* queue, STouchEvent* event);
