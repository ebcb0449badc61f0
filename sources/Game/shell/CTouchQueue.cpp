/*
 * Passes touch events on in batches: SyncPoint swaps a new batch in and rewinds, then PopEvent
 * reads forward until the count or an invalid slot stops it.
 */
#include "Game/shell/CTouchQueue.h"

#include <algorithm>
#include <utility>


// Slots, valid flags and pop position stay as they are; the zero count alone makes PopEvent return
// 0.
void CTouchQueue::Clear() { m_count = 0; }

void CTouchQueue::InterruptClear() {
    for (int i = 0; i < m_count; ++i) {
        m_events[i].x = kOffScreen;
        m_events[i].y = kOffScreen;
    }
}

void CTouchQueue::BeginPopping() { m_popPosition = 0; }

int CTouchQueue::PopEvent(STouchEvent* event) {
    // A popped slot keeps its contents and valid flag, so BeginPopping lets the same batch be read
    // again.
    if (!event || m_count <= 0 || m_popPosition >= m_count || !m_valid[m_popPosition]) return 0;
    *event = m_events[m_popPosition++];
    return 1;
}

void CTouchQueue::SyncPoint(TouchEventVector& events) {
    m_syncing = 1;
    // From a list of 40 events the first 32 are kept; the clear below discards the other 8.
    const int n = int(std::min<size_t>(events.size(), kCapacity));
    for (int i = 0; i < n; ++i) {
        std::swap(m_events[i], events[size_t(i)]);
        m_valid[i] = 1;
    }
    m_count = n;
    events.clear();
    m_syncing = 0;
    m_popPosition = 0;
}

void CTouchQueue::Reset() { *this = CTouchQueue(); }

CTouchQueue* CTouchQueue_GetInstance() { return &CTouchQueue::Instance(); }

void CTouchQueue_Clear(CTouchQueue* queue) {
    if (queue) queue->Clear();
}

void CTouchQueue_InterruptClean() { CTouchQueue::Instance().InterruptClear(); }

void CTouchQueue_BeginPopping(CTouchQueue* queue) {
    if (queue) queue->BeginPopping();
}

int CTouchQueue_PopEvent(CTouchQueue* queue, STouchEvent* event) { return queue ? queue->PopEvent(event) : 0; }
