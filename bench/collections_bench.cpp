// One frame of each collection tab while its list scrolls: the loop's update, the layout and the
// software rendering of the canvas into a 540 x 960 offscreen target, with the tabs' real
// cells (their templates from the data folder), texts, pictures and progress states. Each list
// scrolls up and down by 12 units a frame over the same distance, on the demo's sizes (10
// achievements, 7 album entries, 4 characters) and on the generated set (2,000 achievements,
// 2,000 album entries, 300 characters), the two interleaved in blocks on one screen so that
// drift of the machine falls on both. Prints, per tab, the medians and the median of the blocks'
// ratios large / small (target <= 1.3), and the peak resident memory.
// --frame_png=PREFIX also writes each tab's screen on the generated set (part-way down its
// list) to PREFIX<tab>.png.
// Then the timeline on the real game screen (the game booted headless on the demo data folder,
// nothing drawn), at the demo's size and on the generated timeline (100 chapters x 3 routes x
// 5 checkpoints): (b) opening the timeline tab, the refresh of every chapter item and the layout
// of its frame, 3 against 100 chapters; (c) opening the route pop-up, its entries built from
// their template and laid out, the demo's 4 checkpoints against 15. Each is the median CPU time
// of repeated openings with its share of a frame (target <= 25 %).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "engine/core/context.h"
#include "engine/listview/list_view.h"
#include "engine/loop/loop.h"
#include "engine/render/png.h"
#include "engine/render/software_renderer.h"
#include "engine/resources/resource_store.h"
#include "engine/storage/platform_folders.h"
#include "engine/storage/save_file.h"
#include "engine/text/text_engine.h"
#include "engine/ui/template_library.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_root.h"
#include "game/app/app_main.h"
#include "game/app/core.h"
#include "game/collections/achievements/achievement_ui_component.h"
#include "game/collections/achievements/history_ui_component.h"
#include "game/collections/characters/character_list_ui_component.h"
#include "game/collections/timeline/route_panels.h"
#include "game/collections/timeline/timeline_ui_component.h"
#include "game/resources/sprite_and_font_service.h"
#include "game/screens/game_ui_component.h"
#include "game/storage/data_manager.h"
#include "game/story/node_id.h"
#include "game/support/game_fixtures.h"
#include "game/tables/table.h"
#include "game/ui/widget_templates.h"
#include "generated_data_set.h"
#include "headless_game.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora;
using bench::Median;
using bench::ThreadCpuSeconds;
using engine::Node;

constexpr int kTargetWidth = 540, kTargetHeight = 960;
constexpr float kStep = 12;        // canvas units a frame while scrolling
constexpr float kDistance = 600;   // canvas units the lists travel up and down
constexpr int kBlockFrames = 100;  // timed frames per block
constexpr int kWarmFrames = 120;   // one round trip: every text on the way is cached
constexpr double kBudgetMs = 1000.0 / 60.0;

enum TabKind { kAchievements, kAlbum, kCharacters, kTabKinds };
const char* const kTabNames[] = {"achievements", "album", "characters"};

struct TabSamples {
    std::vector<double> small, large, blockRatios;
};
std::array<TabSamples, kTabKinds> g;

// The collection rows of one size; swapped into the live tables for a block.
struct RowSet {
    std::unique_ptr<Table> rows = std::make_unique<Table>();
    void SwapIntoLive() {
        Table& live = Table::Ins();
        std::swap(live.Achievement, rows->Achievement);
        std::swap(live.History, rows->History);
        std::swap(live.Character, rows->Character);
        std::swap(live.Information, rows->Information);
    }
};

// The three tabs on one screen with their data, sprites and fonts, on a fresh context.
struct Scene {
    std::unique_ptr<engine::Context> context = std::make_unique<engine::Context>();
    engine::SoftwareRenderer renderer{kTargetWidth, kTargetHeight};
    fs::path folder = fs::temp_directory_path() /
                      ("velmora_collections_bench_" + std::to_string(static_cast<long>(getpid())));
    std::unique_ptr<SpriteAndFontService> sprites;
    RowSet small, large;
    std::array<CollectionListTab*, kTabKinds> tabs{};

    Scene() {
        fs::remove_all(folder);
        fs::create_directories(folder);
        engine::PlatformFolders::Ins().SetOverride(folder);
        engine::ResourceStore::Ins().SetRoot(VELMORA_DATA_DIR);
        const fs::path fonts = fs::path(VELMORA_DATA_DIR) / "Fonts";
        if (fs::exists(fonts / "manifest.json")) engine::TextEngine::Ins().UseFonts(fonts);
        RegisterWidgetComponents(engine::TemplateLibrary::Ins());

        bench::AddGeneratedCollections(*small.rows, Table::Ins(), bench::kDemoCollections);
        bench::AddGeneratedCollections(*large.rows, Table::Ins(), bench::kGeneratedCollections);
        Configure();
        PlantProgress();

        sprites = std::make_unique<SpriteAndFontService>();
        bool loaded = false;
        sprites->SpriteAtlas().Load([&] { loaded = true; });
        for (int i = 0; i < 600 && !loaded; ++i) engine::Loop::Ins().RunFrame();

        engine::UiRoot& ui = engine::UiRoot::Ins();
        ui.SetPixelScale(renderer.Mapping().Scale());
        engine::Loop::Ins().SetRenderHook([this] { engine::UiRoot::Ins().Render(renderer); });
        Build(ui.Root());
    }
    ~Scene() {
        context.reset();
        fs::remove_all(folder);
    }

    // The settings the tabs and the progress store read, and the progress store itself, sized
    // for the large character list.
    void Configure() {
        int num = 1;
        for (const auto& [key, value] : {std::pair{"DEFAULT_CHAT_DATA_ID", 10000100},
                                         {"DEFAULT_ROUTE_ID", 1},
                                         {"DEFAULT_CHARACTER_STAT", 50},
                                         {"CHARACTER_STAT_MIN", 0},
                                         {"CHARACTER_STAT_MAX", 100},
                                         {"DEFAULT_GAME_SPEED", 1},
                                         {"ACHIEVEMENT_BEGIN_INDEX", bench::kFirstAchievement},
                                         {"HISTORY_BEGIN_INDEX", bench::kFirstAlbumEntry}})
            velmora::testing::AddSetting(num++, key, value, static_cast<float>(value));
        large.SwapIntoLive();
        Core::Init();
        Core::System().Setting().Init();
        DataManager::InitDefaultSaveSetting();
        DataManager::InitPlayerData();
        large.SwapIntoLive();
    }

    // A player part-way through: of every three entries one earned, one hinted, one locked;
    // every seventh album entry disabled; three characters of four met.
    static void PlantProgress() {
        engine::SaveFileLibrary::Ins().Update(
            DataManager::COLLECTABLE_ITEM_DATA, [](engine::SaveDocument& document) {
                for (int i = 0; i < bench::kGeneratedCollections.achievements; ++i) {
                    const std::string id = std::to_string(bench::kFirstAchievement + i);
                    document["Achievement_" + id + "_State"] = i % 3 == 0;
                    document["AchievementHint_" + id + "_State"] = i % 3 == 1;
                }
                for (int i = 0; i < bench::kGeneratedCollections.albumEntries; ++i) {
                    const std::string id = std::to_string(bench::kFirstAlbumEntry + i);
                    document["History_" + id + "_State"] = i % 3 == 0;
                    document["HistoryHint_" + id + "_State"] = i % 3 == 1;
                    document["HistoryDisable_" + id + "_State"] = i % 7 == 0;
                }
            });
        for (int i = 0; i < bench::kGeneratedCollections.characters; ++i)
            if (i % 4 != 3) DataManager::SetCharacterUnLock(i);
    }

    // Each tab as the game screen lays it out: between the title bar and the tab bar, its
    // list inset like the template's.
    template <typename Tab>
    Tab& AddTab(Node& root, const char* name) {
        Node& panel = root.CreateChild(name);
        engine::RectTransform t;
        t.anchorMin = {0, 0};
        t.anchorMax = {1, 1};
        t.SetOffsetMin({0, 170});
        t.SetOffsetMax({0, -150});
        panel.SetTransform(t);
        Node& list = panel.CreateChild("List");
        engine::RectTransform inset;
        inset.anchorMin = {0, 0};
        inset.anchorMax = {1, 1};
        inset.SetOffsetMin({40, 30});
        inset.SetOffsetMax({-40, -30});
        list.SetTransform(inset);
        engine::ListView& view = list.AddComponent<engine::ListView>();
        view.SetTopPadding(10);
        view.SetBottomPadding(40);
        view.SetSpacing(20);
        panel.CreateChild("Empty").AddComponent<engine::Text>();
        Tab& tab = panel.AddComponent<Tab>();
        tab.Awake();
        tab.Initialize();
        return tab;
    }

    void Build(Node& root) {
        tabs[kAchievements] = &AddTab<AchievementUIComponent>(root, "Achievement");
        tabs[kAlbum] = &AddTab<HistoryUIComponent>(root, "History");
        tabs[kCharacters] = &AddTab<CharacterListUIComponent>(root, "CharacterList");
    }
};

// One block: `set` in the live tables, the tab shown on it (its list built from the rows and
// the progress as on a visit), warmed up, then kBlockFrames timed frames scrolling around the
// list's middle; answers their median and adds them to `out`.
double ScrollBlock(Scene& scene, TabKind kind, RowSet& set, std::vector<double>& out) {
    set.SwapIntoLive();
    CollectionListTab& tab = *scene.tabs[kind];
    tab.Initialize();
    tab.savedScrollPosition = 0.0f;
    tab.OnComponentAppears();
    engine::ListView& list = *tab.scroller;
    const float middle = list.ScrollSize() / 2 - kDistance / 2;
    bench::PingPong motion{std::max(0.0f, middle), kDistance, kStep};
    const auto scroll = [&] { list.SetScrollPosition(motion.Next()); };
    bench::RunFrames(kWarmFrames, scroll);
    const std::vector<double> block = bench::TimeFrames(kBlockFrames, scroll);
    tab.OnComponentDisappears();
    set.SwapIntoLive();
    out.insert(out.end(), block.begin(), block.end());
    return Median(block);
}

void ScrollCollections(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        for (int kind = 0; kind < kTabKinds; ++kind) {
            TabSamples& samples = g[static_cast<size_t>(kind)];
            const auto tab = static_cast<TabKind>(kind);
            const double small = ScrollBlock(scene, tab, scene.small, samples.small);
            const double large = ScrollBlock(scene, tab, scene.large, samples.large);
            samples.blockRatios.push_back(large / small);
        }
    }
}

// Each tab's screen on the generated set, for a look at what the frames draw.
void WriteFrames(const std::string& prefix) {
    Scene scene;
    for (int kind = 0; kind < kTabKinds; ++kind) {
        scene.large.SwapIntoLive();
        CollectionListTab& tab = *scene.tabs[static_cast<size_t>(kind)];
        tab.Initialize();
        tab.savedScrollPosition = 0.4f;
        tab.OnComponentAppears();
        engine::Loop::Ins().RunFrame();
        std::string error;
        if (!engine::SavePng(scene.renderer.Target(), prefix + kTabNames[kind] + ".png", &error))
            std::fprintf(stderr, "%s\n", error.c_str());
        tab.OnComponentDisappears();
        scene.large.SwapIntoLive();
    }
}

BENCHMARK(ScrollCollections)->Unit(benchmark::kMillisecond)->Iterations(9);

// --- Opening the timeline ----------------------------------------------------------------------

constexpr int kOpenings = 200;

struct TimelineFigures {
    size_t chapters = 0, checkpoints = 0;
    double tabMs = 0, popUpMs = 0;
};

// The generated timeline in the live tables, every other route reached.
void UseGeneratedTimeline() {
    bench::SetGeneratedTimeline(Table::Ins(), bench::kGeneratedTimeline);
    for (const auto& [num, route] : Table::Ins().Route)
        if (num % 2 == 1) DataManager::SetRouteState(num, true);
}

// Boots the game, lets `prepare` change the tables before the game screen is built, enters it
// with every chapter reached and times the tab's and chapter `chapter`'s pop-up's openings.
// False (with the reason printed) when the game does not get there.
bool OpenTimeline(void (*prepare)(), int chapter, TimelineFigures& out) {
    bench::HeadlessGame booted(VELMORA_DATA_DIR, "collections_bench");
    if (!booted.ReachTitle()) return false;
    if (prepare) prepare();
    if (!booted.TapTitleUntil([&] { return booted.App().SceneManager().GameScreenShown(); },
                              "the game screen"))
        return false;
    engine::Loop& loop = engine::Loop::Ins();
    GameUIComponent& game = GameUIComponent::Ins();
    game.StopChat();  // only the timeline's own work is timed
    DataManager::SetId(FirstNodeOf(bench::kGeneratedTimeline.chapters));
    game.SwitchTabView(static_cast<int>(TabUIType::Timeline));
    loop.RunFor(0.5);

    engine::UiRoot& ui = engine::UiRoot::Ins();
    TimelineUIComponent2& tab = *game.timelineUIComponent2;
    std::vector<double> seconds;
    for (int i = 0; i < kOpenings; ++i) {
        tab.OnComponentDisappears();
        const double start = ThreadCpuSeconds();
        tab.OnComponentAppears();
        ui.Layout();
        seconds.push_back(ThreadCpuSeconds() - start);
    }
    out.chapters = tab.Items().size();
    out.tabMs = Median(seconds) * 1e3;

    seconds.clear();
    for (int i = 0; i < kOpenings; ++i) {
        const double start = ThreadCpuSeconds();
        game.ShowRoutePopUp(chapter);
        ui.Layout();
        seconds.push_back(ThreadCpuSeconds() - start);
        loop.RunFrame();  // the entries of the opening before go
    }
    out.checkpoints = game.timeLineRoutePopUI->Entries().size();
    out.popUpMs = Median(seconds) * 1e3;
    return true;
}

void PrintOpening(const char* what, size_t smallCount, double smallMs, size_t largeCount,
                  double largeMs) {
    std::printf(
        "  %s: %zu: %.3f ms / %zu: %.3f ms (%.1f%% of the %.1f ms frame; target <= 25%%)"
        "; large / small = %.2f\n",
        what, smallCount, smallMs, largeCount, largeMs, 100.0 * largeMs / kBudgetMs, kBudgetMs,
        largeMs / smallMs);
}

}  // namespace

int main(int argc, char** argv) {
    bench::TakeFramePngFlag(argc, argv, WriteFrames);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("target %d x %d, lists scrolling %.0f units at %.0f a frame\n\n", kTargetWidth,
                kTargetHeight, kDistance, kStep);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nmedian CPU time per frame while scrolling (demo sizes / generated set):\n");
    for (int kind = 0; kind < kTabKinds; ++kind) {
        const TabSamples& s = g[static_cast<size_t>(kind)];
        const double small = Median(s.small) * 1e3, large = Median(s.large) * 1e3;
        std::printf(
            "  %-12s %.3f ms / %.3f ms (%.1f%% of the %.1f ms budget); large / small = %.3f "
            "(median of %zu interleaved block pairs; target <= 1.3)\n",
            kTabNames[kind], small, large, 100.0 * large / kBudgetMs, kBudgetMs,
            Median(s.blockRatios), s.blockRatios.size());
    }

    TimelineFigures demo, generated;
    if (!OpenTimeline(nullptr, 1, demo) ||
        !OpenTimeline(UseGeneratedTimeline, bench::kGeneratedTimeline.chapters / 2, generated))
        return 1;
    std::printf("\nmedian CPU time of %d openings on the game screen (demo / generated set):\n",
                kOpenings);
    PrintOpening("(b) timeline tab, chapters", demo.chapters, demo.tabMs, generated.chapters,
                 generated.tabMs);
    PrintOpening("(c) route pop-up, checkpoints", demo.checkpoints, demo.popUpMs,
                 generated.checkpoints, generated.popUpMs);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
