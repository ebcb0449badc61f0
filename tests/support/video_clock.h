// A stepped clock for the video library's tests: the video's time moves only when a test moves it,
// and each step waits until the decoding thread has acted on the new time, so that what a video
// shows at each moment does not hang on how fast the machine runs or how its threads are scheduled.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/video/cinema.h"

namespace video_clock {
inline std::atomic<int64_t> now_ms{0};
inline int64_t Read() { return now_ms.load(); }
}  // namespace video_clock

// Installs the stepped clock at `start_ms` as the video library's. Before a video plays.
inline void UseSteppedVideoClock(int64_t start_ms = 1000000) {
    video_clock::now_ms = start_ms;
    CIN_SetClock(video_clock::Read);
}

// Moves the clock on by `ms` (> 0) and waits until the decoding thread has looked at the new time
// with nothing left to do (or has posted the end and finished). Only while a video plays; the wait
// is bounded only to report a hang.
inline void AdvanceVideoClock(int64_t ms) {
    video_clock::now_ms += ms;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    CIN_STATS stats;
    while (std::chrono::steady_clock::now() < deadline) {
        CIN_GetStats(&stats);
        if (stats.settled_clock_ms == video_clock::now_ms.load() || stats.ended) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "the video's decoding thread never settled at " << video_clock::now_ms.load();
}
