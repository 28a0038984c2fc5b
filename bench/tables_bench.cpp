// Table loading cost. Writes the full-size generated data set (generated_data_set.h: 16 chapters
// x 2,000 chat nodes, texts in every language column, the common tables) into a temporary
// folder, then measures, sample after sample with the cases interleaved:
//   read    - reading every file into memory (one reused buffer, as the baseline),
//   warm    - parsing and registering every file through the loader's parse step, in this
//             process, where the previous sample's freed memory is reused (as for a chapter
//             loaded later in play),
//   fresh   - the same in a new process per sample, so every page the registry touches is new
//             (as for the first load after start-up),
//   free    - destroying the registry after a warm sample,
// and prints the medians and bests of parse / read (targets: warm <= 2.5, fresh <= 3) with the
// heap the registry holds against the file bytes (target <= 1.1). Each parse is handed a buffer
// read beforehand, outside its timing, as the loader hands over the bytes it has just read.
//   tables_bench [--samples N]
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/context.h"
#include "engine/storage/file_read.h"
#include "game/tables/table.h"
#include "game/tables/table_files.h"
#include "generated_data_set.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace velmora;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

std::string FilePath(const fs::path& folder, const TableFile& file) {
    return (folder / (std::string(file.name) + ".bytes")).string();
}

std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// One parse of the whole set in the current process.
struct ParseSample {
    double parse = 0;      // seconds
    double free = 0;       // seconds to destroy the registry
    std::size_t heap = 0;  // bytes the registry holds
    std::size_t rows = 0;
};

ParseSample ParseAll(const fs::path& folder) {
    ParseSample sample;
    const std::size_t heapBefore = HeapInUse();
    auto ctx = std::make_unique<engine::Context>();
    Table::Ins();
    for (const TableFile& file : TableFiles()) {
        std::string bytes;
        if (const std::error_code error = engine::ReadWholeFile(FilePath(folder, file), bytes)) {
            std::fprintf(stderr, "cannot read %s: %s\n", std::string(file.name).c_str(),
                         error.message().c_str());
            std::exit(1);
        }
        const auto start = Clock::now();
        sample.rows += file.parse(std::move(bytes), file.name);
        sample.parse += Seconds(start);
    }
    sample.heap = HeapInUse() - heapBefore;
    const auto start = Clock::now();
    ctx.reset();
    sample.free = Seconds(start);
    return sample;
}

double ReadAll(const fs::path& folder) {
    std::string buffer;
    double seconds = 0;
    for (const TableFile& file : TableFiles()) {
        const auto start = Clock::now();
        engine::ReadWholeFile(FilePath(folder, file), buffer);
        seconds += Seconds(start);
    }
    return seconds;
}

// Runs one fresh-pages sample in a new process of this program and answers its parse time.
double FreshSample(const fs::path& folder) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::string exe = fs::read_symlink("/proc/self/exe").string();
    std::string flag = "--fresh-sample", dir = folder.string();
    char* argv[] = {exe.data(), flag.data(), dir.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, exe.c_str(), &actions, nullptr, argv, environ) != 0) std::exit(1);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    char text[64] = {};
    const ssize_t got = read(pipeFds[0], text, sizeof text - 1);
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "fresh sample failed\n");
        std::exit(1);
    }
    return std::strtod(text, nullptr);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}
double Best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--fresh-sample") {
        std::printf("%.9f\n", ParseAll(argv[2]).parse);
        return 0;
    }
    int samples = 15;
    if (argc == 3 && std::string_view(argv[1]) == "--samples") samples = std::atoi(argv[2]);
    if (samples < 1) {
        std::fprintf(stderr, "usage: tables_bench [--samples N]\n");
        return 2;
    }

    const fs::path folder =
        fs::temp_directory_path() / ("velmora_tables_bench_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    bench::WriteGeneratedTables(folder);
    std::size_t fileBytes = 0;
    for (const TableFile& file : TableFiles()) fileBytes += fs::file_size(FilePath(folder, file));

    ParseAll(folder);  // one pass to warm the page cache and the heap
    std::vector<double> read, warm, fresh, freeing;
    ParseSample last;
    for (int i = 0; i < samples; ++i) {
        read.push_back(ReadAll(folder));
        last = ParseAll(folder);
        warm.push_back(last.parse);
        freeing.push_back(last.free);
        fresh.push_back(FreshSample(folder));
    }
    fs::remove_all(folder);

    const double readMedian = Median(read), readBest = Best(read);
    std::printf("data set: %zu files, %.1f MB, %zu rows; %d samples, cases interleaved\n",
                TableFiles().size(), static_cast<double>(fileBytes) / 1e6, last.rows, samples);
    std::printf("                                 median       best\n");
    std::printf("  read every file (baseline) %8.2f ms %8.2f ms\n", readMedian * 1e3,
                readBest * 1e3);
    std::printf("  parse+register, warm heap  %8.2f ms %8.2f ms\n", Median(warm) * 1e3,
                Best(warm) * 1e3);
    std::printf("  parse+register, new process%8.2f ms %8.2f ms\n", Median(fresh) * 1e3,
                Best(fresh) * 1e3);
    std::printf("  free the registry          %8.2f ms %8.2f ms\n", Median(freeing) * 1e3,
                Best(freeing) * 1e3);
    std::printf("parse / read, warm:        %.2f (median), %.2f (best)   target <= 2.5\n",
                Median(warm) / readMedian, Best(warm) / readBest);
    std::printf("parse / read, fresh pages: %.2f (median), %.2f (best)   target <= 3\n",
                Median(fresh) / readMedian, Best(fresh) / readBest);
    std::printf("registry heap: %.1f MB, %.2fx the file bytes   target <= 1.1\n",
                static_cast<double>(last.heap) / 1e6,
                static_cast<double>(last.heap) / static_cast<double>(fileBytes));
    return 0;
}
