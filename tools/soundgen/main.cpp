// soundgen: synthesises the demo's sound clips as 16-bit WAV files, so no opaque audio is kept
// in the repository. `soundgen OUT_DIR NAME...` writes OUT_DIR/NAME.wav for each name it knows
// (short interface effects and looping music beds). The output is the same on every run.
// Music beds are rendered into a ring, so note tails that pass the end sound again at the start
// and the clip loops without a seam. Exit codes: 0 written, 1 a file could not be written, 2 usage.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace {

constexpr int kRate = 44100;  // frames per second
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double Hz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Deterministic noise and choices (xorshift64*).
class Rng {
  public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    double Next01() {
        s_ ^= s_ >> 12;
        s_ ^= s_ << 25;
        s_ ^= s_ >> 27;
        return static_cast<double>((s_ * 2685821657736338717ULL) >> 11) / 9007199254740992.0;
    }
    double Signed() { return Next01() * 2.0 - 1.0; }
    int Below(int n) { return std::min(n - 1, static_cast<int>(Next01() * n)); }

  private:
    uint64_t s_;
};

// A stereo buffer of float frames. With `ring`, writes past the end wrap to the start.
struct Buffer {
    Buffer(double seconds, bool ringBuffer)
        : frames(static_cast<size_t>(seconds * kRate)),
          left(frames),
          right(frames),
          ring(ringBuffer) {}
    void Add(size_t frame, double value, double pan) {  // pan -1 left .. 1 right
        if (frame >= frames) {
            if (!ring) return;
            frame %= frames;
        }
        const double angle = (pan + 1.0) * std::numbers::pi / 4.0;  // equal power
        left[frame] += static_cast<float>(value * std::cos(angle));
        right[frame] += static_cast<float>(value * std::sin(angle));
    }
    size_t frames;
    std::vector<float> left, right;
    bool ring;
};

// One note: a sum of partials (ratio to the fundamental, amplitude, decay seconds; 0 = none)
// under an attack / hold / release envelope, optionally gliding in pitch.
struct Partial {
    double ratio, amp, decay;
};
struct Note {
    double start = 0.0;   // seconds
    double freq = 440.0;  // Hz
    double amp = 0.2;
    double attack = 0.005, hold = 0.0, release = 0.1;  // seconds
    double glide = 0.0;                                // octaves over the note (0: steady)
    double pan = 0.0;
    double detune = 0.0;  // fraction; a second voice this much sharp, panned opposite
    std::vector<Partial> partials{{1.0, 1.0, 0.0}};
};

void Render(Buffer& out, const Note& n) {
    const double length = n.attack + n.hold + n.release;
    const auto count = static_cast<size_t>(length * kRate);
    const auto first = static_cast<size_t>(n.start * kRate);
    const int voices = n.detune > 0.0 ? 2 : 1;
    for (int voice = 0; voice < voices; ++voice) {
        const double f0 = n.freq * (voice == 0 ? 1.0 : 1.0 + n.detune);
        const double pan = voice == 0 ? n.pan : -n.pan;
        std::vector<double> phase(n.partials.size(), 0.0);
        for (size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kRate;
            double env;
            if (t < n.attack)
                env = std::sin(t / n.attack * std::numbers::pi / 2.0);  // soft start, no click
            else if (t < n.attack + n.hold)
                env = 1.0;
            else
                env = 0.5 + 0.5 * std::cos((t - n.attack - n.hold) / n.release * std::numbers::pi);
            const double f = n.glide != 0.0 ? f0 * std::pow(2.0, n.glide * t / length) : f0;
            double s = 0.0;
            for (size_t k = 0; k < n.partials.size(); ++k) {
                const Partial& p = n.partials[k];
                phase[k] += kTwoPi * f * p.ratio / kRate;
                const double decay = p.decay > 0.0 ? std::exp(-t / p.decay) : 1.0;
                s += p.amp * decay * std::sin(phase[k]);
            }
            out.Add(first + i, n.amp * env * s / voices, pan);
        }
    }
}

// A short noise burst through a one-pole low-pass: the body of a click.
void Tick(Buffer& out, double start, double amp, double decay, double cutoff, uint64_t seed) {
    Rng rng(seed);
    const double a = std::exp(-kTwoPi * cutoff / kRate);
    double y = 0.0;
    const auto first = static_cast<size_t>(start * kRate);
    for (size_t i = 0; i < static_cast<size_t>(decay * 8 * kRate); ++i) {
        y = (1.0 - a) * rng.Signed() + a * y;
        out.Add(first + i, amp * y * std::exp(-static_cast<double>(i) / kRate / decay), 0.0);
    }
}

// Samples scaled so the loudest reaches `peak`, as interleaved 16-bit frames.
std::vector<int16_t> Finish(const Buffer& b, int channels, double peak) {
    float loudest = 1e-9f;
    for (size_t i = 0; i < b.frames; ++i)
        loudest = std::max({loudest, std::abs(b.left[i]), std::abs(b.right[i])});
    const double gain = peak / loudest;
    std::vector<int16_t> out;
    out.reserve(b.frames * static_cast<size_t>(channels));
    auto q = [gain](double v) {
        return static_cast<int16_t>(std::lround(std::clamp(v * gain, -1.0, 1.0) * 32767.0));
    };
    for (size_t i = 0; i < b.frames; ++i) {
        if (channels == 1) {
            out.push_back(q((b.left[i] + b.right[i]) * std::numbers::sqrt2 / 2.0));
        } else {
            out.push_back(q(b.left[i]));
            out.push_back(q(b.right[i]));
        }
    }
    return out;
}

struct Clip {
    std::vector<int16_t> samples;
    int channels;
};

// ---- interface effects (mono, dry) ----

Clip MenuClick() {
    Buffer b(0.08, false);
    Tick(b, 0.0, 0.6, 0.003, 6000.0, 11);
    Note n;
    n.freq = 1760.0;
    n.amp = 0.5;
    n.attack = 0.001;
    n.release = 0.07;
    n.partials = {{1.0, 1.0, 0.012}, {2.0, 0.3, 0.006}};
    Render(b, n);
    return {Finish(b, 1, 0.5), 1};
}

Clip SelectClick() {
    Buffer b(0.25, false);
    const int notes[] = {88, 95};  // E6, B6
    for (int i = 0; i < 2; ++i) {
        Note n;
        n.start = 0.05 * i;
        n.freq = Hz(notes[i]);
        n.amp = i == 0 ? 0.45 : 0.55;
        n.attack = 0.002;
        n.release = 0.18;
        n.partials = {{1.0, 1.0, 0.035}, {2.0, 0.25, 0.015}};
        Render(b, n);
    }
    Tick(b, 0.0, 0.25, 0.002, 5000.0, 12);
    return {Finish(b, 1, 0.55), 1};
}

// A struck bell: inharmonic partials that die away at their own rates.
std::vector<Partial> Bell() {
    return {{1.0, 1.0, 0.55},
            {2.0, 0.5, 0.35},
            {2.76, 0.35, 0.25},
            {5.4, 0.15, 0.12},
            {8.93, 0.06, 0.07}};
}

Clip CommChime() {
    Buffer b(1.2, false);
    const int notes[] = {81, 88};  // A5, then E6 a fifth above
    for (int i = 0; i < 2; ++i) {
        Note n;
        n.start = 0.12 * i;
        n.freq = Hz(notes[i]);
        n.amp = i == 0 ? 0.6 : 0.45;
        n.attack = 0.003;
        n.release = 1.0;
        n.partials = Bell();
        Render(b, n);
    }
    return {Finish(b, 1, 0.6), 1};
}

Clip NotificationBlip() {
    Buffer b(0.4, false);
    const int notes[] = {84, 91};  // C6, G6
    for (int i = 0; i < 2; ++i) {
        Note n;
        n.start = 0.1 * i;
        n.freq = Hz(notes[i]);
        n.amp = 0.5;
        n.attack = 0.006;
        n.hold = 0.03;
        n.release = i == 0 ? 0.08 : 0.22;
        n.glide = 0.04;
        n.partials = {{1.0, 1.0, 0.09}, {3.0, 0.08, 0.03}};
        Render(b, n);
    }
    return {Finish(b, 1, 0.5), 1};
}

// ---- music beds (stereo, looping) ----

struct Bed {
    double seconds;                        // loop length
    std::vector<std::vector<int>> chords;  // MIDI notes, one chord per equal slice
    std::vector<Partial> padTone;
    double arpEvery;  // seconds between arpeggio notes; 0: none
    uint64_t seed;
};

void RenderBed(Buffer& b, const Bed& bed) {
    Rng rng(bed.seed);
    const double slice = bed.seconds / static_cast<double>(bed.chords.size());
    for (size_t c = 0; c < bed.chords.size(); ++c) {
        const std::vector<int>& chord = bed.chords[c];
        const double at = slice * static_cast<double>(c);
        for (size_t k = 0; k < chord.size();
             ++k) {  // the pad: slow swells that overlap the next chord
            Note n;
            n.start = at;
            n.freq = Hz(chord[k]);
            n.amp = 0.16;
            n.attack = slice * 0.45;
            n.hold = slice * 0.35;
            n.release = slice * 0.7;
            n.detune = 0.002;
            n.pan = -0.5 + static_cast<double>(k) /
                               std::max<double>(1.0, static_cast<double>(chord.size()) - 1.0);
            n.partials = bed.padTone;
            Render(b, n);
        }
        Note bass;  // the root an octave down
        bass.start = at;
        bass.freq = Hz(chord[0] - 12);
        bass.amp = 0.22;
        bass.attack = 0.25;
        bass.hold = slice * 0.6;
        bass.release = slice * 0.5;
        bass.partials = {{1.0, 1.0, 0.0}, {2.0, 0.2, 0.0}};
        Render(b, bass);
        if (bed.arpEvery <= 0.0) continue;
        const int steps = static_cast<int>(std::lround(slice / bed.arpEvery));
        for (int s = 0; s < steps; ++s) {  // soft plucks over the chord, an octave up
            if (s % 4 == 3 && rng.Next01() < 0.5) continue;  // a breath now and then
            Note p;
            p.start = at + s * bed.arpEvery;
            p.freq = Hz(chord[static_cast<size_t>((s * 2 + static_cast<int>(c)) %
                                                  static_cast<int>(chord.size()))] +
                        12);
            p.amp = 0.09 + 0.03 * rng.Next01();
            p.attack = 0.004;
            p.release = 1.1;
            p.pan = 0.6 * rng.Signed();
            p.partials = {{1.0, 1.0, 0.5}, {2.0, 0.3, 0.2}, {3.0, 0.1, 0.1}};
            Render(b, p);
        }
    }
}

// Warm pad: a fundamental with a few soft harmonics.
const std::vector<Partial> kWarmPad{{1.0, 1.0, 0.0}, {2.0, 0.28, 0.0}, {3.0, 0.08, 0.0}};
// Hollow pad for the night: odd harmonics only, like a soft triangle.
const std::vector<Partial> kHollowPad{{1.0, 1.0, 0.0}, {3.0, 0.11, 0.0}, {5.0, 0.04, 0.0}};

Clip TitleBed() {
    const Bed bed{16.0,
                  {{60, 64, 67, 71}, {57, 60, 64, 67}, {53, 57, 60, 64}, {55, 59, 62, 64}},
                  kWarmPad,
                  0.5,
                  21};
    Buffer b(bed.seconds, true);
    RenderBed(b, bed);
    return {Finish(b, 2, 0.45), 2};
}

Clip ChapterBed() {
    const Bed bed{16.0,
                  {{62, 65, 69, 76}, {58, 62, 65, 69}, {55, 58, 62, 65}, {57, 62, 64, 67}},
                  kHollowPad,
                  1.0,
                  22};
    Buffer b(bed.seconds, true);
    RenderBed(b, bed);
    return {Finish(b, 2, 0.42), 2};
}

Clip BubblesBed() {
    const Bed bed{12.0,
                  {{65, 69, 72, 76}, {64, 67, 71, 74}, {62, 65, 69, 72}, {60, 64, 67, 71}},
                  kWarmPad,
                  0.0,
                  23};
    Buffer b(bed.seconds, true);
    RenderBed(b, bed);
    Rng rng(bed.seed);
    const int pentatonic[] = {72, 74, 76, 79, 81, 84, 86, 88};
    for (double t = 0.0; t < bed.seconds; t += 0.25 + 0.35 * rng.Next01()) {  // bubbles rising
        Note n;
        n.start = t;
        n.freq = Hz(pentatonic[rng.Below(8)]);
        n.amp = 0.07 + 0.05 * rng.Next01();
        n.attack = 0.004;
        n.hold = 0.01;
        n.release = 0.09;
        n.glide = 0.6;
        n.pan = 0.8 * rng.Signed();
        n.partials = {{1.0, 1.0, 0.05}};
        Render(b, n);
    }
    return {Finish(b, 2, 0.45), 2};
}

const std::map<std::string, std::function<Clip()>> kClips{
    {"efm_menu_click", MenuClick},  {"efm_select_click", SelectClick},
    {"efm_comm_click", CommChime},  {"efm_notification", NotificationBlip},
    {"bgm_title", TitleBed},        {"bgm_chapter1", ChapterBed},
    {"bgm_op_bubbles", BubblesBed},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: soundgen OUT_DIR NAME...\nnames:");
        for (const auto& [name, make] : kClips) std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (int i = 2; i < argc; ++i) {
        const auto it = kClips.find(argv[i]);
        if (it == kClips.end()) {
            std::fprintf(stderr, "soundgen: no clip named %s\n", argv[i]);
            return 2;
        }
        const Clip clip = it->second();
        const auto bytes = velmora::engine::EncodeWav(clip.samples, clip.channels, kRate);
        const auto file = dir / (it->first + ".wav");
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    return 0;
}
