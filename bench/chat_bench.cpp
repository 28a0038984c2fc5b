// The chat runner over a long chapter, headless on the virtual clock: a generated script of
// 5,000 nodes without delays (speakers taking turns, system lines, pictures, a two-option
// choice every 50 nodes and a three-option one half-way between, answered by script), played
// from its first node to its end on the stand-in chat tab (fixed-height cells, the real
// recycling list view, the tree updated and laid out every frame). Measures
//   (a) nodes played per second of CPU time (the whole frame: scheduler, commands, layout),
//   (b) the mean CPU time of a frame over the last 1,000 frames (a chat list of about 5,000
//       entries) against the first 1,000 (target: end <= 1.3 x start),
// and prints them with the peak resident memory of the process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/loop/loop.h"
#include "engine/storage/platform_folders.h"
#include "engine/storage/preference_store.h"
#include "engine/ui/ui_tree.h"
#include "game/chat/headless_chat_views.h"
#include "game/storage/data_manager.h"
#include "game/tables/data_base_manager.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora;

constexpr int kNodes = 5000;
constexpr int kFirstNode = 10000100;
constexpr size_t kWindow = 1000;  // frames averaged at the start and at the end

int NodeId(int index) { return kFirstNode + 100 * index; }

// Node `index` of the generated chapter; the last one ends the chain.
ChatData MakeNode(int index) {
    ChatData node;
    node.num = NodeId(index);
    const uint32_t next = index + 1 < kNodes ? static_cast<uint32_t>(NodeId(index + 1)) : 0u;
    node.nextIndices = {next};
    if (index % 50 == 49) {
        node.type = static_cast<int>(NodeType::Select);
        node.nextIndices = {next, 0u, next};
        return node;
    }
    if (index % 50 == 24) {
        node.type = static_cast<int>(NodeType::Select3);
        node.nextIndices = {next, next, next};
        return node;
    }
    switch (index % 7) {
        case 0:
        case 1:
        case 2:  // the first speaker, on the left
            node.type = static_cast<int>(NodeType::NormalDialog);
            node.position = 1;
            node.thumbnail = 2;
            node.nameCode = 101;
            break;
        case 3:
        case 4:  // the player, on the right
            node.type = static_cast<int>(NodeType::NormalDialog);
            node.position = 2;
            break;
        case 5:
            node.type = static_cast<int>(NodeType::SystemMessage);
            break;
        default:  // a picture from the second speaker
            node.type = static_cast<int>(NodeType::Image);
            node.position = 1;
            node.thumbnail = 3;
            node.nameCode = 102;
            break;
    }
    return node;
}

struct Screen final : IChatGameScreen {
    bool Interactable() const override { return true; }
    void SetInteractable(bool) override {}
    void SetPlayPauseBtnEnable(bool enable) override { choiceWaiting = !enable; }
    bool choiceWaiting = false;
};

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Mean(const std::vector<double>& values, size_t from, size_t to) {
    return std::accumulate(values.begin() + static_cast<long>(from),
                           values.begin() + static_cast<long>(to), 0.0) /
           static_cast<double>(to - from);
}

struct Play {
    double cpuSeconds = 0;  // all frames
    int nodes = 0;          // nodes played
    size_t entries = 0;     // chat-list entries at the end
    size_t frames = 0;
    double startFrameUs = 0, endFrameUs = 0;
};

Play PlayChapter(const fs::path& folder) {
    engine::Context context;
    engine::PlatformFolders::Ins().SetOverride(folder);
    context.Install<engine::PreferenceStore>(
        std::make_unique<engine::PreferenceStore>(engine::PreferenceStore::InMemory{}));
    DataManager::SetChatAppearingSpeed(1.0f);
    for (int i = 0; i < kNodes; ++i) DataBaseManager::Ins().AddChatData(MakeNode(i));

    Screen screen;
    StandInChatTab::Options options;
    options.gameScreen = &screen;
    StandInChatTab tab(options);
    ChatUIComponent& runner = tab.Runner();
    engine::Loop& loop = engine::Loop::Ins();
    // What the canvas does every frame for the tree the chat tab hangs in.
    loop.AddFrameHook([&] { engine::UpdateTree(tab.Root(), loop.DeltaTime()); });
    loop.AddLateHook([&] { engine::LayoutTree(tab.Root()); });

    Play play;
    int lastId = 0;
    int answers = 0;
    std::vector<double> frameSeconds;
    DataManager::SetId(kFirstNode);
    runner.Initialize();
    runner.ProcessChatData(false);
    const int lastNode = NodeId(kNodes - 1);
    while (!(DataManager::Id() == lastNode &&
             engine::Scheduler::Ins().RunningCount(runner.TaskOwner()) == 0)) {
        const double begin = ThreadCpuSeconds();
        if (screen.choiceWaiting) runner.ContinueToNextId(answers++ % 2);  // the player's tap
        loop.RunFrame();
        frameSeconds.push_back(ThreadCpuSeconds() - begin);
        if (DataManager::Id() != lastId) {
            lastId = DataManager::Id();
            ++play.nodes;
        }
    }
    play.frames = frameSeconds.size();
    play.cpuSeconds = std::accumulate(frameSeconds.begin(), frameSeconds.end(), 0.0);
    play.entries = runner.SaveChatDataList().size();
    play.startFrameUs = Mean(frameSeconds, 0, kWindow) * 1e6;
    play.endFrameUs = Mean(frameSeconds, frameSeconds.size() - kWindow, frameSeconds.size()) * 1e6;
    return play;
}

fs::path g_folder;
std::vector<Play> g_plays;

void PlayGeneratedChapter(benchmark::State& state) {
    for (auto _ : state) g_plays.push_back(PlayChapter(g_folder));
    const Play& play = g_plays.back();
    state.counters["nodes_per_cpu_s"] = play.nodes / play.cpuSeconds;
    state.counters["frame_us_start"] = play.startFrameUs;
    state.counters["frame_us_end"] = play.endFrameUs;
}
BENCHMARK(PlayGeneratedChapter)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    g_folder = fs::temp_directory_path() / ("velmora-chat-bench-" + std::to_string(::getpid()));
    fs::create_directories(g_folder);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(g_folder);
    if (g_plays.empty()) return 0;

    std::vector<double> rates, ratios;
    for (const Play& play : g_plays) {
        rates.push_back(play.nodes / play.cpuSeconds);
        ratios.push_back(play.endFrameUs / play.startFrameUs);
    }
    std::sort(rates.begin(), rates.end());
    std::sort(ratios.begin(), ratios.end());
    const Play& last = g_plays.back();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("\nchapter: %d nodes, %zu chat-list entries at the end, %zu frames\n", last.nodes,
                last.entries, last.frames);
    std::printf("(a) %.0f nodes per CPU second (median of %zu plays)\n", rates[rates.size() / 2],
                rates.size());
    std::printf("(b) mean frame: %.2f us over the first %zu frames, %.2f us over the last %zu\n",
                last.startFrameUs, kWindow, last.endFrameUs, kWindow);
    std::printf("    end / start = %.2f (median; target <= 1.3)\n", ratios[ratios.size() / 2]);
    std::printf("peak resident memory: %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
