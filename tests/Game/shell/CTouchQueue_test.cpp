/*
 * Checks the touch queue through its methods and through the plain functions that wrap the same
 * single instance. A caller's list is handed over at a sync point, which empties that list, and
 * its events are then popped oldest first. Popping only moves a read position, so BeginPopping can
 * start again from the first event. The instance is shared by the tests, so the fixture resets it
 * before each one.
 */
#include "Game/shell/CTouchQueue.h"

#include <gtest/gtest.h>

namespace {
STouchEvent Event(int32_t x, int32_t y, int32_t tag) { return STouchEvent{tag, 0, x, y, 0}; }

class TouchQueue : public testing::Test {
protected:
    void SetUp() override { CTouchQueue::Instance().Reset(); }
    CTouchQueue& queue = CTouchQueue::Instance();
};

TEST_F(TouchQueue, PopOnTheEmptyQueueReturnsNothing) {
    STouchEvent e = Event(1, 2, 3);
    EXPECT_EQ(CTouchQueue_PopEvent(CTouchQueue_GetInstance(), &e), 0);
    // An empty pop leaves the caller's event as it was.
    EXPECT_EQ(e.x, 1);
}

TEST_F(TouchQueue, SyncPointHandsOverTheListInOrder) {
    TouchEventVector list = {Event(10, 20, 1), Event(30, 40, 2)};
    queue.SyncPoint(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(queue.Count(), 2);
    STouchEvent e{};
    ASSERT_EQ(queue.PopEvent(&e), 1);
    EXPECT_EQ(e.word0, 1);
    ASSERT_EQ(queue.PopEvent(&e), 1);
    EXPECT_EQ(e.word0, 2);
    EXPECT_EQ(queue.PopEvent(&e), 0);
    CTouchQueue_BeginPopping(&queue);
    ASSERT_EQ(queue.PopEvent(&e), 1);
    EXPECT_EQ(e.word0, 1);
}

TEST_F(TouchQueue, HoldsAtMostItsCapacity) {
    TouchEventVector list;
    // The surplus is dropped, not kept for later.
    for (int i = 0; i < 40; ++i) list.push_back(Event(i, i, i));
    queue.SyncPoint(list);
    EXPECT_EQ(queue.Count(), CTouchQueue::kCapacity);
}

TEST_F(TouchQueue, InterruptCleanMovesEveryEventOffScreen) {
    TouchEventVector list = {Event(10, 20, 1), Event(30, 40, 2)};
    queue.SyncPoint(list);
    CTouchQueue_InterruptClean();
    STouchEvent e{};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(queue.PopEvent(&e), 1);
        EXPECT_EQ(e.x, CTouchQueue::kOffScreen);
        EXPECT_EQ(e.y, CTouchQueue::kOffScreen);
        // Only the position changes; tags and order survive.
        EXPECT_EQ(e.word0, i + 1);
    }
}

TEST_F(TouchQueue, ClearEmptiesIt) {
    TouchEventVector list = {Event(10, 20, 1)};
    queue.SyncPoint(list);
    CTouchQueue_Clear(CTouchQueue_GetInstance());
    STouchEvent e{};
    EXPECT_EQ(queue.PopEvent(&e), 0);
}
}  // namespace
