// Table loading cost. Writes the full-size generated data set (generated_data_set.h: 16 chapters
// x 2,000 chat nodes, texts in every language column, the common tables) into a temporary
// folder, then measures
//   ReadBytes         - reading every file from disk into memory (the baseline), and
//   ParseAndRegister  - parsing those bytes and registering every row through the loader's
//                       parse step (no game-time waits),
// and prints the ratio of the two (target: parse at most 4x the read) with the registry's
// approximate memory against the file size. ParseAndRegister runs twice: on a warm heap (the
// previous pass's memory reused, as for a chapter loaded later in play) and on fresh pages
// (freed memory handed back to the system first, as for the first load after start-up, where
// first-touch page faults add their cost).
#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/storage/file_read.h"
#include "game/tables/table.h"
#include "game/tables/table_load.h"
#include "generated_data_set.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora;

struct DataSet {
    fs::path folder;
    std::vector<const TableFile*> files;  // in loading order
    std::vector<std::string> bytes;       // the files' contents, for the parse benchmark
    std::size_t totalBytes = 0;
};

DataSet& Data() {
    static DataSet data = [] {
        DataSet d;
        d.folder = fs::temp_directory_path() / "velmora_tables_bench";
        fs::remove_all(d.folder);
        fs::create_directories(d.folder);
        bench::WriteGeneratedTables(d.folder);
        for (const TableFile& file : TableFiles()) {
            d.files.push_back(&file);
            std::string bytes;
            if (const std::error_code error =
                    engine::ReadWholeFile(d.folder / (std::string(file.name) + ".bytes"), bytes))
                std::fprintf(stderr, "cannot read %s: %s\n", std::string(file.name).c_str(),
                             error.message().c_str());
            d.totalBytes += bytes.size();
            d.bytes.push_back(std::move(bytes));
        }
        return d;
    }();
    return data;
}

double g_bestRead = 0;   // seconds per pass, best of the run
double g_bestParse = 0;  // seconds per pass on a warm heap, best of the run
double g_bestFresh = 0;  // seconds per pass on fresh pages, best of the run
std::size_t g_rows = 0;
std::size_t g_registryBytes = 0;

void Best(double& best, double seconds) {
    if (best == 0 || seconds < best) best = seconds;
}

void ReadBytes(benchmark::State& state) {
    DataSet& d = Data();
    std::string buffer;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const TableFile* file : d.files) {
            engine::ReadWholeFile(d.folder / (std::string(file->name) + ".bytes"), buffer);
            benchmark::DoNotOptimize(buffer.data());
        }
        Best(g_bestRead,
             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.totalBytes));
}

std::size_t HeapBytes(const std::string& s) {
    return s.capacity() > 15 ? s.capacity() + 1 : 0;  // beyond the small-string buffer
}

// A rough count of what the registry holds: rows, their heap strings and arrays, and about
// 40 bytes of index per row (hash node and bucket).
std::size_t RegistryBytes() {
    const Table& t = Table::Ins();
    std::size_t total = 0;
    for (const auto& [key, row] : t.ChatData)
        total += sizeof(row) + 40 + row.nextIndices.capacity() * 4 + HeapBytes(row.value1) +
                 HeapBytes(row.value2) + HeapBytes(row.value3) + HeapBytes(row.value4);
    auto texts = [&](const auto& map) {
        for (const auto& [key, row] : map) {
            total += sizeof(row) + 40;
            for (const Field<LocalizedText>& f : LocalizedText::Fields())
                if (f.kind == FieldKind::String) total += HeapBytes(row.*f.member.str);
        }
    };
    texts(t.ChatLanguage);
    texts(t.Language);
    return total;
}

void ParseAndRegister(benchmark::State& state) {
    DataSet& d = Data();
    const bool freshPages = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
#if defined(__GLIBC__)
        if (freshPages) malloc_trim(0);  // hand freed memory back, so the pass touches new pages
#endif
        {
            auto ctx = std::make_unique<engine::Context>();
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            std::size_t rows = 0;
            for (std::size_t i = 0; i < d.files.size(); ++i)
                rows += d.files[i]->parse(d.bytes[i], d.files[i]->name);
            Best(freshPages ? g_bestFresh : g_bestParse,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            state.PauseTiming();
            g_rows = rows;
            g_registryBytes = RegistryBytes();
        }  // the registry is freed outside the timing
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.totalBytes));
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(g_rows),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(ReadBytes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(ParseAndRegister)
    ->ArgName("fresh_pages")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const DataSet& d = Data();
    std::printf("\ndata set: %zu files, %.1f MB, %zu rows\n", d.files.size(),
                static_cast<double>(d.totalBytes) / 1e6, g_rows);
    if (g_bestRead > 0 && g_bestParse > 0) {
        std::printf("best pass: read %.2f ms, parse+register %.2f ms, ratio %.2f (target <= 4)\n",
                    g_bestRead * 1e3, g_bestParse * 1e3, g_bestParse / g_bestRead);
        if (g_bestFresh > 0)
            std::printf("on fresh pages: parse+register %.2f ms, ratio %.2f\n", g_bestFresh * 1e3,
                        g_bestFresh / g_bestRead);
        std::printf("registry memory about %.1f MB, %.2fx the file size\n",
                    static_cast<double>(g_registryBytes) / 1e6,
                    static_cast<double>(g_registryBytes) / static_cast<double>(d.totalBytes));
    }
    fs::remove_all(d.folder);
    return 0;
}
