// The mixer's cost: nanoseconds and (where the counter is readable) instructions per
// channel-sample with pitch and volume, and the callback time for 0, 1, 8, 18, 32 and 63 sources
// against the 23.2 ms period of a 512-sample callback at 22050 Hz (mean and 99.9th percentile).
// Goals: at most 16 instructions per channel-sample; the 99.9th percentile under 10% of the period.
// Usage: bench_mixer (no arguments).
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Core/runtime/log.h"
#include "SoundEngine/vomix.h"
#include "common/bench_args.h"

namespace {

// Returns a descriptor for a counter of retired instructions, or a negative value when the kernel
// refuses it, so main tests for >= 0 before each use. The arguments 0, -1, -1 mean the calling
// thread, on whichever CPU it runs, in no group.
int OpenInstructionCounter() {
    perf_event_attr attr;
    std::memset(&attr, 0, sizeof attr);
    attr.type = PERF_TYPE_HARDWARE;
    attr.size = sizeof attr;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    // The counter is created stopped; main resets and enables it just before the mixing loop, so
    // the set-up is not counted.
    attr.disabled = 1;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    return int(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
}

// Starts n looping sources on 1-second buffers at varied rates, pitches and gains.
std::vector<uint32_t> StartSources(int n) {
    std::vector<uint32_t> ids;
    std::vector<int16_t> tone(22050);
    // A sawtooth from -10000 to 9999: sample 540 gives 19980 - 10000 = 9980, and sample 541 wraps
    // to 17 - 10000 = -9983.
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t((int(i) * 37) % 20000 - 10000);
    static const int kRates[] = {11025, 22050, 44100, 16000};
    for (int i = 0; i < n; ++i) {
        uint32_t buffer = 0, source = 0;
        vomixCreateBuffers(1, &buffer);
        // The size is in bytes, 22050 * 2 = 44100. The rates repeat every four sources, so the
        // same samples span 2 s at 11025 and 0.5 s at 44100, before pitch.
        vomixSetBufferData(buffer, VOMIX_FORMAT_MONO16, tone.data(), uint32_t(tone.size() * 2), kRates[i % 4]);
        vomixCreateSounds(1, &source);
        vomixSetSoundi(source, VOMIX_SOURCE_RELATIVE, 1);
        vomixSetSoundi(source, VOMIX_BUFFER, int(buffer));
        // The 2000 timed blocks cover about 46 s of output, far longer than a buffer, so without
        // looping the sources would run out during the measurement.
        vomixSetSoundi(source, VOMIX_LOOPING, 1);
        // Over 63 sources the pitch climbs from 0.7 to about 1.51 and the gain from 0.2 to 0.82.
        vomixSetSoundf(source, VOMIX_PITCH, 0.7f + 0.013f * float(i));
        vomixSetSoundf(source, VOMIX_GAIN, 0.2f + 0.01f * float(i));
        vomixSoundPlay(source);
        ids.push_back(source);
    }
    return ids;
}

}  // namespace

int main(int argc, char** argv) {
    // A status of zero or more is the exit code to return at once; a negative one lets the run go
    // on.
    if (const int status = ParseBenchArgs(argc, argv, "bench_mixer",
                                          "Mixes looping sources through the software mixer; prints the nanoseconds (and,\n"
                                          "where the counter is readable, instructions) per channel-sample with pitch and\n"
                                          "gain, and the mean and 99.9th percentile callback time of 512 samples for 0, 1, 8,\n"
                                          "18, 32 and 63 sources against the 23.2 ms period.\n",
                                          {});
        status >= 0)
        return status;
    SetLogConsole(LogConsole::kOff);
    constexpr double kPeriodMs = 1000.0 * kVomixCallbackSamples / kVomixOutputRate;
    std::vector<int16_t> out(kVomixCallbackSamples);
    const int counter = OpenInstructionCounter();

    // Cost per channel-sample: 63 sources, many callbacks.
    vomixInitializeTables();
    StartSources(63);
    const int blocks = 2000;
    if (counter >= 0) {
        ioctl(counter, PERF_EVENT_IOC_RESET, 0);
        ioctl(counter, PERF_EVENT_IOC_ENABLE, 0);
    }
    const auto t0 = std::chrono::steady_clock::now();
    for (int b = 0; b < blocks; ++b) vomixMixMono16(out.data(), int(out.size()));
    const auto t1 = std::chrono::steady_clock::now();
    // Stays -1 if there is no counter or the read comes back short, which selects the "not
    // available" text below.
    long long instructions = -1;
    if (counter >= 0) {
        ioctl(counter, PERF_EVENT_IOC_DISABLE, 0);
        if (read(counter, &instructions, sizeof instructions) != sizeof instructions) instructions = -1;
    }
    // 63 * 2000 * 512 = 64,512,000 channel-samples, so the two clock reads inside the counted
    // stretch hardly weigh.
    const double channel_samples = 63.0 * blocks * kVomixCallbackSamples;
    std::printf("per channel-sample (63 sources, pitch and gain): %.2f ns", std::chrono::duration<double, std::nano>(t1 - t0).count() / channel_samples);
    if (instructions >= 0) std::printf(", %.1f instructions (goal <= 16)\n", double(instructions) / channel_samples);
    else std::printf(", instruction counter not available\n");
    vomixDestroy();

    std::printf("callback of %d samples, period %.1f ms, goal p99.9 < %.2f ms\n", kVomixCallbackSamples, kPeriodMs, kPeriodMs / 10);
    std::printf("%8s %12s %12s %10s\n", "sources", "mean ms", "p99.9 ms", "% period");
    // Zero sources gives the callback's fixed cost.
    for (int n : {0, 1, 8, 18, 32, 63}) {
        vomixInitializeTables();
        StartSources(n);
        std::vector<double> ms;
        for (int b = 0; b < 4000; ++b) {
            const auto a = std::chrono::steady_clock::now();
            vomixMixMono16(out.data(), int(out.size()));
            // The clock is read before push_back runs, so growth of the vector is not timed.
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
        }
        double mean = 0;
        for (double v : ms) mean += v;
        mean /= double(ms.size());
        std::sort(ms.begin(), ms.end());
        // With 4000 sorted times this is index 3996, leaving three slower callbacks above it.
        const double p999 = ms[size_t(double(ms.size()) * 0.999)];
        std::printf("%8d %12.4f %12.4f %9.2f%%\n", n, mean, p999, 100.0 * p999 / kPeriodMs);
        vomixDestroy();
    }
    if (counter >= 0) close(counter);
    return 0;
}
