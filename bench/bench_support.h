// What the frame-measuring benchmark programs share: the calling thread's CPU clock, the median
// of a run's samples, a scroll position going up and down, loop frames run and timed one by one,
// and the --frame_png= flag with which a program writes its screens for a look. Used by
// frame_bench, chat_bench and collections_bench; on the engine's loop alone.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace velmora::bench {

// CPU seconds the calling thread has used so far.
double ThreadCpuSeconds();

// The middle sample (of an even count, the upper of the two); 0 without samples.
double Median(std::vector<double> samples);

// Up and down between `from` and `from + distance`, `step` a call, turning at both ends.
struct PingPong {
    float from, distance, step;
    float at = 0, direction = 1;
    float Next();
};

// Runs `frames` frames of the loop, calling `beforeFrame` ahead of each.
void RunFrames(int frames, const std::function<void()>& beforeFrame);
// The same, timed: answers the CPU seconds of each frame, `beforeFrame` included.
std::vector<double> TimeFrames(int frames, const std::function<void()>& beforeFrame);

// Takes --frame_png=VALUE out of argv, so that the benchmark library never sees it, and hands
// VALUE to `write`; nothing happens without the flag.
void TakeFramePngFlag(int& argc, char** argv,
                      const std::function<void(const std::string& value)>& write);

}  // namespace velmora::bench
