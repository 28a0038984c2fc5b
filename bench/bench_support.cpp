/*
 * Drives the shared engine loop frame by frame for the benchmark programs and charges each timed
 * frame with the calling thread's CPU time, so sleeping and other threads' work stay out of the
 * samples.
 */
#include "bench_support.h"

#include <time.h>

#include <algorithm>

#include "engine/loop/loop.h"

namespace velmora::bench {

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> samples) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// Clamps at the ends: with distance 10 and step 4, `at` goes 4, 8, 10, 6, 2, 0, 4.
float PingPong::Next() {
    at += direction * step;
    if (at >= distance) at = distance, direction = -1;
    if (at <= 0) at = 0, direction = 1;
    return from + at;
}

void RunFrames(int frames, const std::function<void()>& beforeFrame) {
    engine::Loop& loop = engine::Loop::Ins();
    for (int i = 0; i < frames; ++i) {
        beforeFrame();
        loop.RunFrame();
    }
}

std::vector<double> TimeFrames(int frames, const std::function<void()>& beforeFrame) {
    engine::Loop& loop = engine::Loop::Ins();
    std::vector<double> seconds;
    // A negative count would turn into a huge size_t; it reserves nothing and the loop does not
    // run.
    seconds.reserve(static_cast<size_t>(std::max(frames, 0)));
    for (int i = 0; i < frames; ++i) {
        const double start = ThreadCpuSeconds();
        beforeFrame();
        loop.RunFrame();
        seconds.push_back(ThreadCpuSeconds() - start);
    }
    return seconds;
}

void TakeFramePngFlag(int& argc, char** argv,
                      const std::function<void(const std::string& value)>& write) {
    const std::string flag = "--frame_png=";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Matches only at the start of an argument. The first match is taken; a repeated flag
        // stays in argv.
        if (arg.rfind(flag, 0) != 0) continue;
        write(arg.substr(flag.size()));
        std::copy(argv + i + 1, argv + argc + 1, argv + i);  // argv[argc] (null) moves down too
        --argc;
        return;
    }
}

}  // namespace velmora::bench
