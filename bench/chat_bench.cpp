// The chat runner over a long chapter, headless on the virtual clock: a generated script of
// 5,000 nodes without delays (speakers taking turns with texts of several lengths, system lines,
// pictures, a two-option choice every 50 nodes and a three-option one half-way between, answered
// by script), played from its first node to its end in two settings:
//   stand-in   the stand-in chat tab (fixed-height cells, the real recycling list view, the tree
//              updated and laid out every frame), the runner and list alone;
//   real cells the game booted on the demo data folder (fonts, templates, the game screen), the
//              chapter played on the game screen's own chat tab: the real cells from their
//              templates, measuring their texts through the text engine; nothing is drawn.
// Each measures
//   (a) nodes played per second of CPU time (the whole frame: scheduler, commands, layout),
//   (b) the mean CPU time of a frame over the last 1,000 frames (a chat list of about 5,000
//       entries) against the first 1,000 (target: end <= 1.3 x start),
// and the program prints them with the peak resident memory of the process. Targets for the
// real cells: (a) >= 20,000 nodes per CPU second, (b) <= 1.3.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "bench_support.h"
#include "engine/core/context.h"
#include "engine/loop/loop.h"
#include "engine/storage/platform_folders.h"
#include "engine/storage/preference_store.h"
#include "engine/ui/ui_tree.h"
#include "game/chat/headless_chat_views.h"
#include "game/screens/game_ui_component.h"
#include "game/storage/data_manager.h"
#include "game/tables/data_base_manager.h"
#include "game/tables/table.h"
#include "headless_game.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora;
using bench::ThreadCpuSeconds;

constexpr int kNodes = 5000;
constexpr int kStandInFirstNode = 10000100;
// Chapter 9, which the demo does not have, so the generated nodes are the only ones there.
constexpr int kRealFirstNode = 90000100;
constexpr size_t kWindow = 1000;  // frames averaged at the start and at the end

int NodeId(int first, int index) { return first + 100 * index; }

bool IsChoice(int type) {
    return type == static_cast<int>(NodeType::Select) ||
           type == static_cast<int>(NodeType::Select3);
}

// Lines of several lengths, so bubbles wrap to one, two and several lines; each node's line ends
// with its own number, so no two texts are the same (as in a written chapter).
constexpr const char* kLines[] = {
    "Are you awake?",
    "I saw the light on the cape again tonight.",
    "It turned twice, then stopped, like someone was signalling from the lamp room.",
    "Nobody has kept that lighthouse for twenty years. The door is chained and the stairs are "
    "rotten half-way up, my grandmother said so herself.",
    "Wait.",
    "Do you still have the ferry ticket you found in the old coat? The one with the date torn "
    "off the corner, and the harbour stamp on the back of it?",
};
constexpr const char* kSystemLine = "Today, 2:14 AM";
constexpr const char* kPictures[] = {"im_fog_harbor", "im_old_photo", "im_yellow_coat"};

// Node `index` of the generated chapter starting at `first`; the last one ends the chain.
ChatData MakeNode(int first, int index) {
    ChatData node;
    node.num = NodeId(first, index);
    const uint32_t next = index + 1 < kNodes ? static_cast<uint32_t>(NodeId(first, index + 1)) : 0u;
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

// The text of node `index`: its line, the picture it names or the options of its choice.
std::string NodeText(const ChatData& node, int index) {
    switch (ToNodeType(node.type)) {
        case NodeType::Select:
            return "Go back to sleep/Ask about the light";
        case NodeType::Select3:
            return "Call her/Write back/Wait for morning";
        case NodeType::SystemMessage:
            return kSystemLine;
        case NodeType::Image:
            return kPictures[index % std::size(kPictures)];
        default:
            return std::string(kLines[index % std::size(kLines)]) + " #" + std::to_string(index);
    }
}

// Registers the generated chapter: its nodes and their texts in every language column.
void AddGeneratedChapter(int first) {
    Table& table = Table::Ins();
    for (int i = 0; i < kNodes; ++i) {
        ChatData node = MakeNode(first, i);
        ChatLanguage text;
        text.num = node.num;
        const TableText line(NodeText(node, i));
        for (TableText* column : {&text.content, &text.kor, &text.eng, &text.cnt, &text.jpn,
                                  &text.tha, &text.esp, &text.rus, &text.ger, &text.fre, &text.tur,
                                  &text.prt, &text.idn, &text.vnm, &text.cns})
            *column = line;
        table.ChatLanguage.Insert(text.num, std::move(text));
        DataBaseManager::Ins().AddChatData(std::move(node));
    }
}

struct Screen final : IChatGameScreen {
    bool Interactable() const override { return true; }
    void SetInteractable(bool) override {}
    void SetPlayPauseBtnEnable(bool enable) override { choiceWaiting = !enable; }
    bool choiceWaiting = false;
};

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

// Plays the generated chapter from `first` on `runner` to its last node, one frame at a time,
// answering each choice when `choiceWaiting` says the player is asked.
Play PlayFrom(ChatUIComponent& runner, int first, const std::function<bool()>& choiceWaiting) {
    engine::Loop& loop = engine::Loop::Ins();
    Play play;
    int lastId = 0;
    int answers = 0;
    std::vector<double> frameSeconds;
    DataManager::SetId(first);
    runner.Initialize();
    runner.ProcessChatData(false);
    const int lastNode = NodeId(first, kNodes - 1);
    while (!(DataManager::Id() == lastNode &&
             engine::Scheduler::Ins().RunningCount(runner.TaskOwner()) == 0)) {
        const double begin = ThreadCpuSeconds();
        if (choiceWaiting()) runner.ContinueToNextId(answers++ % 2);  // the player's tap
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

Play PlayStandIn(const fs::path& folder) {
    engine::Context context;
    engine::PlatformFolders::Ins().SetOverride(folder);
    context.Install<engine::PreferenceStore>(
        std::make_unique<engine::PreferenceStore>(engine::PreferenceStore::InMemory{}));
    DataManager::SetChatAppearingSpeed(1.0f);
    AddGeneratedChapter(kStandInFirstNode);

    Screen screen;
    StandInChatTab::Options options;
    options.gameScreen = &screen;
    StandInChatTab tab(options);
    engine::Loop& loop = engine::Loop::Ins();
    // What the canvas does every frame for the tree the chat tab hangs in.
    loop.AddFrameHook([&] { engine::UpdateTree(tab.Root(), loop.DeltaTime()); });
    loop.AddLateHook([&] { engine::LayoutTree(tab.Root()); });
    return PlayFrom(tab.Runner(), kStandInFirstNode, [&] { return screen.choiceWaiting; });
}

// The game booted headless on the demo data folder, on its game screen, then the generated
// chapter on the game screen's chat tab. Answers false (with the reason printed) when the game
// does not get there.
bool PlayRealCells(const fs::path& dataDir, Play& play) {
    bench::HeadlessGame booted(dataDir, "chat_bench");
    const auto chatShown = [] {
        const GameUIComponent& game = GameUIComponent::Ins();
        return game.IsVisible() && game.ChatUI() && !game.ChatUI()->SaveChatDataList().empty();
    };
    if (!booted.ReachTitle() || !booted.TapTitleUntil(chatShown, "the chat")) return false;
    ChatUIComponent& runner = *GameUIComponent::Ins().ChatUI();
    runner.StopPlaying();
    DataManager::SetChatAppearingSpeed(1.0f);
    AddGeneratedChapter(kRealFirstNode);
    const auto choiceWaiting = [&] {
        const ChatData* node = DataBaseManager::Ins().GetChatData(DataManager::Id());
        return node && IsChoice(node->type) &&
               engine::Scheduler::Ins().RunningCount(runner.TaskOwner()) == 0;
    };
    play = PlayFrom(runner, kRealFirstNode, choiceWaiting);
    return true;
}

fs::path g_folder;
fs::path g_dataDir = VELMORA_DATA_DIR;
std::vector<Play> g_standIn, g_real;

void Report(benchmark::State& state, const Play& play) {
    state.counters["nodes_per_cpu_s"] = play.nodes / play.cpuSeconds;
    state.counters["frame_us_start"] = play.startFrameUs;
    state.counters["frame_us_end"] = play.endFrameUs;
}

void PlayGeneratedChapter(benchmark::State& state) {
    for (auto _ : state) g_standIn.push_back(PlayStandIn(g_folder));
    Report(state, g_standIn.back());
}
BENCHMARK(PlayGeneratedChapter)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

void PlayGeneratedChapterRealCells(benchmark::State& state) {
    for (auto _ : state) {
        Play play;
        if (!PlayRealCells(g_dataDir, play)) {
            state.SkipWithError("the game did not reach its chat");
            return;
        }
        g_real.push_back(play);
    }
    Report(state, g_real.back());
}
BENCHMARK(PlayGeneratedChapterRealCells)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

// The median figures of one setting's plays.
void PrintPlays(const char* name, const std::vector<Play>& plays, bool withTargets) {
    if (plays.empty()) return;
    std::vector<double> rates, ratios;
    for (const Play& play : plays) {
        rates.push_back(play.nodes / play.cpuSeconds);
        ratios.push_back(play.endFrameUs / play.startFrameUs);
    }
    std::sort(rates.begin(), rates.end());
    std::sort(ratios.begin(), ratios.end());
    const Play& last = plays.back();
    std::printf("\n%s: %d nodes, %zu chat-list entries at the end, %zu frames\n", name, last.nodes,
                last.entries, last.frames);
    std::printf("(a) %.0f nodes per CPU second (median of %zu plays)%s\n", rates[rates.size() / 2],
                rates.size(), withTargets ? "   target >= 20000" : "");
    std::printf("(b) mean frame: %.2f us over the first %zu frames, %.2f us over the last %zu\n",
                last.startFrameUs, kWindow, last.endFrameUs, kWindow);
    std::printf("    end / start = %.2f (median; target <= 1.3)\n", ratios[ratios.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
    g_folder = fs::temp_directory_path() / ("velmora-chat-bench-" + std::to_string(::getpid()));
    fs::create_directories(g_folder);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(g_folder);
    PrintPlays("stand-in cells", g_standIn, false);
    PrintPlays("real cells", g_real, true);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
