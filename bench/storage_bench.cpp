// Save-file cost on a played-through autosave: 1,000 events and a 500-row chat log (plus 20
// characters and 300 unlock states in the collectables file, three backup generations each),
// in a temporary folder on the local disk. Measures
//   SetEventContains - one new event, the baseline: one read and one atomic write,
//   ResetEventLog    - dropping all 1,000 events (target: at most 5x the baseline, so the
//                      keys must go in one write, not one rewrite per key),
//   SaveGame         - SaveGameDataToAutoSavedGameData with the backup rotation of both files
//                      (target: at most 10x the baseline),
//   SavePoint        - TryToSaveUserGameData: the position and the 500-row chat log in one
//                      write, then the rotation of both files (target: at most 10x),
//   RepairAutosave   - the start-up check and repair of a damaged autosave with three
//                      generations behind it (target: at most 10x the baseline),
// and prints the medians, their ratios and the file sizes. Every write is flushed to disk, so
// the figures depend mostly on the disk's flush latency.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/platform_folders.h"
#include "engine/storage/save_file.h"
#include "game/app/core.h"
#include "game/storage/data_manager.h"
#include "game/support/game_fixtures.h"
#include "game/tables/table.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora;

constexpr int kEvents = 1000;
constexpr int kChatRows = 500;
constexpr int kCharacters = 20;
constexpr int kUnlockStates = 300;
constexpr int kFirstNode = 10000100;
constexpr int kEventBase = 100000;  // event ids of the planted log
constexpr std::string_view kAuto = DataManager::AUTO_SAVED_GAME_DATA;
constexpr std::string_view kCollect = DataManager::COLLECTABLE_ITEM_DATA;

struct Bench {
    fs::path folder =
        fs::temp_directory_path() / ("velmora-storage-bench-" + std::to_string(::getpid()));
    std::unique_ptr<engine::Context> context;
    std::vector<double> eventSeconds, resetSeconds, saveSeconds;  // one sample per iteration
    std::vector<double> savePointSeconds, repairSeconds;
    std::vector<SavedChatData> log;  // the chat screen's log
};
Bench g;

void PlantEvents() {
    engine::SaveFileLibrary::Ins().Update(kAuto, [](engine::SaveDocument& document) {
        for (int i = 0; i < kEvents; ++i)
            document["EventsData_" + std::to_string(kEventBase + i)] = kEventBase + i;
    });
}

// A save folder as after a long play: both files, three generations each.
void Setup() {
    fs::remove_all(g.folder);
    fs::create_directories(g.folder);
    g.context = std::make_unique<engine::Context>();
    engine::PlatformFolders::Ins().SetOverride(g.folder);
    int num = 1;
    for (const auto& [key, value] : {std::pair{"DEFAULT_CHAT_DATA_ID", kFirstNode},
                                     {"DEFAULT_ROUTE_ID", 1},
                                     {"DEFAULT_CHARACTER_STAT", 50},
                                     {"CHARACTER_STAT_MIN", 0},
                                     {"CHARACTER_STAT_MAX", 100},
                                     {"DEFAULT_GAME_SPEED", 1}})
        velmora::testing::AddSetting(num++, key, value, static_cast<float>(value));
    velmora::testing::AddCharacters(kCharacters);
    Core::Init();
    Core::System().Setting().Init();
    DataManager::InitDefaultSaveSetting();
    DataManager::InitPlayerData();
    DataManager::LoadGameDataFromAutoSavedGameData();

    for (int i = 0; i < kChatRows; ++i)
        g.log.push_back(
            {kFirstNode + 100 * (i / 2), 96.0f + static_cast<float>(i % 7), i % 2 == 0});
    DataManager::SaveChatData(g.log);
    PlantEvents();
    engine::SaveFileLibrary::Ins().Update(kCollect, [](engine::SaveDocument& document) {
        for (int i = 0; i < kUnlockStates / 3; ++i) {
            document["Achievement_" + std::to_string(i) + "_State"] = true;
            document["History_" + std::to_string(i) + "_State"] = true;
            document["HistoryHint_" + std::to_string(i) + "_State"] = i % 2 == 0;
        }
    });
    for (int i = 0; i < 3; ++i) {
        DataManager::SetId(kFirstNode + 100 * (kChatRows / 2 + i));
        DataManager::SaveGameDataToAutoSavedGameData();
    }
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// (a) one new event; it is taken away again outside the timing, so the file stays the same.
void SetEventContains(benchmark::State& state) {
    int id = 1;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        DataManager::SetEventContains(id);
        g.eventSeconds.push_back(Seconds(start));
        state.PauseTiming();
        DataManager::UnsetEventContains(id++);
        state.ResumeTiming();
    }
}

// (b) all 1,000 events dropped; they are planted again outside the timing.
void ResetEventLog(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        DataManager::ResetEventLog();
        g.resetSeconds.push_back(Seconds(start));
        state.PauseTiming();
        PlantEvents();
        state.ResumeTiming();
    }
}

// (c) the play position moves on and is saved, with the rotation of both files' backups.
void SaveGame(benchmark::State& state) {
    int step = 0;
    for (auto _ : state) {
        DataManager::SetId(kFirstNode + 100 * (step++ % 2000));
        DataManager::AdjustCharacterStat(step % kCharacters, 1);
        const auto start = std::chrono::steady_clock::now();
        DataManager::SaveGameDataToAutoSavedGameData();
        g.saveSeconds.push_back(Seconds(start));
    }
}

// (e) the save point of focus loss and quitting, the chat log in the same write.
void SavePoint(benchmark::State& state) {
    int step = 0;
    for (auto _ : state) {
        DataManager::SetId(kFirstNode + 100 * (step++ % 2000));
        const auto start = std::chrono::steady_clock::now();
        DataManager::TryToSaveUserGameData(&g.log);
        g.savePointSeconds.push_back(Seconds(start));
    }
}

// (d) the autosave cut short with three good generations behind it: the start-up check of both
// files restores it from ".bak1" and moves the other two up. The folder is put back as it was
// outside the timing.
void RepairAutosave(benchmark::State& state) {
    // Taken once: the library runs this function more than once, each run repairing.
    static const auto files = [] {
        std::vector<std::pair<fs::path, std::vector<uint8_t>>> planted;
        for (const char* name : {"AutoSavedGameData.bytes", "AutoSavedGameData.bak1",
                                 "AutoSavedGameData.bak2", "AutoSavedGameData.bak3"})
            planted.emplace_back(g.folder / name,
                                 velmora::engine::ReadFileIfExists(g.folder / name).value());
        return planted;
    }();
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& [path, bytes] : files) velmora::engine::WriteFileAtomically(path, bytes);
        fs::resize_file(files.front().first, files.front().second.size() / 2);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        DataManager::ValidationSaveData();
        g.repairSeconds.push_back(Seconds(start));
    }
    if (DataManager::SaveDataBrokenAlarm()) state.SkipWithError("the repair lost the autosave");
}

BENCHMARK(SetEventContains)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(ResetEventLog)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(SaveGame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(SavePoint)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(RepairAutosave)->Unit(benchmark::kMillisecond)->MinTime(1.0);

double Median(std::vector<double> samples) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Setup();
    std::printf(
        "folder %s\nautosave %ju bytes (%d events, %d chat rows, %d characters), "
        "collectables %ju bytes (%d unlock states)\n\n",
        g.folder.c_str(), static_cast<uintmax_t>(fs::file_size(g.folder / kAuto)), kEvents,
        kChatRows, kCharacters, static_cast<uintmax_t>(fs::file_size(g.folder / kCollect)),
        kUnlockStates);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double a = Median(g.eventSeconds);
    const double b = Median(g.resetSeconds);
    const double c = Median(g.saveSeconds);
    const double d = Median(g.repairSeconds);
    const double e = Median(g.savePointSeconds);
    if (a > 0) {
        std::printf(
            "\nmedians: (a) SetEventContains %.3f ms, (b) ResetEventLog %.3f ms, "
            "(c) SaveGameDataToAutoSavedGameData %.3f ms, (d) repair of the autosave %.3f ms, "
            "(e) TryToSaveUserGameData %.3f ms\n",
            a * 1e3, b * 1e3, c * 1e3, d * 1e3, e * 1e3);
        if (b > 0) std::printf("(b)/(a) = %.2f (target <= 5)\n", b / a);
        if (c > 0) std::printf("(c)/(a) = %.2f (target <= 10)\n", c / a);
        if (d > 0) std::printf("(d)/(a) = %.2f (target <= 10)\n", d / a);
        if (e > 0) std::printf("(e)/(a) = %.2f (target <= 10)\n", e / a);
    }
    g.context.reset();
    fs::remove_all(g.folder);
    return 0;
}
