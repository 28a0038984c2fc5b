// Save decoding cost by the shape of a record list: the same 40,000 fields as 40,000 records of
// one field (the baseline) and as one record of 40,000 fields. Decoding must be linear in its
// input, so the wide record may cost at most 3x the baseline (a search per field made it
// thousands of times slower). Prints the medians and the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/storage/save_codec.h"

namespace {

using namespace velmora::engine;

constexpr int kFields = 40000;

std::vector<uint8_t> Encoded(bool wide) {
    SaveRecordList records;
    if (wide) {
        std::vector<SaveField> fields;
        for (int i = 0; i < kFields; ++i) fields.push_back({"field" + std::to_string(i), i});
        records.emplace_back(std::move(fields));
    } else {
        for (int i = 0; i < kFields; ++i)
            records.push_back(SaveRecord{{"field" + std::to_string(i), i}});
    }
    return EncodeSaveFile(SaveDocument{{"records", std::move(records)}}, DocumentKind::Autosave);
}

std::vector<double> narrowSeconds, wideSeconds;

void Decode(benchmark::State& state, bool wide, std::vector<double>& samples) {
    const std::vector<uint8_t> bytes = Encoded(wide);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(DecodeSaveFile(bytes, DocumentKind::Autosave, "bench"));
        samples.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void ManyNarrowRecords(benchmark::State& state) { Decode(state, false, narrowSeconds); }
void OneWideRecord(benchmark::State& state) { Decode(state, true, wideSeconds); }

double Median(std::vector<double> samples) {
    if (samples.empty()) return 0;
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

}  // namespace

BENCHMARK(ManyNarrowRecords)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(OneWideRecord)->Unit(benchmark::kMillisecond)->MinTime(0.5);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double a = Median(narrowSeconds), b = Median(wideSeconds);
    std::printf(
        "\nmedians: (a) %d records of one field %.2f ms, (b) one record of %d fields %.2f ms\n",
        kFields, a * 1e3, kFields, b * 1e3);
    if (a > 0) std::printf("(b)/(a) = %.2f (target <= 3)\n", b / a);
    benchmark::Shutdown();
    return 0;
}
