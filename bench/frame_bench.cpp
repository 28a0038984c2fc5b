// One frame of the chat screen: the loop's update, the layout and the software rendering of
// the whole canvas into a 540 x 960 offscreen target. The screen holds about 30 text and image
// nodes (title bar, portraits, buttons, tab bar) around a recycling list of mixed-height
// message, picture and speaker cells. Measures the CPU time per frame of
//   EmptyFrame   - the same loop and target with nothing on the canvas (the baseline),
//   Scroll10     - the list with 10 entries scrolling up and down by 12 units a frame,
//   Scroll10000  - the same motion over the same distance in the middle of 10,000 entries,
//                  the two interleaved in blocks (10, 10,000, 10, 10,000, ...) on one screen so
//                  that drift of the machine falls on both; the ratio is the median of the
//                  blocks' ratios,
//   Sweep10000   - a steady scroll through the long list, where every new entry's text is
//                  laid out and rasterised for the first time (for information),
//   CreditsRoll  - the ending credits: a 300-row credit text (the Credit table's markup, as
//                  the game builds it) rolling through a full-screen scroll view at the 30 s
//                  roll's pace, after one roll has shown every line once, interleaved in
//                  blocks with empty frames of the same screen (the view switched off); the
//                  ratio is the median of the blocks' ratios,
//   SettingsSlide, StoreSlide - the settings and store screens (their templates from the data
//                  folder) sliding between their parked place and the view,
// and prints the medians, Scroll10000 / Scroll10 (target <= 1.3), the frame against the
// 16.7 ms budget (target under a quarter), CreditsRoll / EmptyFrame (target <= 1.5) with the
// text images rasterised per frame while it rolls (target 0), the slides against the budget
// (target under a quarter) and the peak resident memory.
// --frame_png=FILE also writes the long list's screen (part-way through it) to FILE.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "engine/core/context.h"
#include "engine/listview/list_view.h"
#include "engine/loop/loop.h"
#include "engine/render/png.h"
#include "engine/render/software_renderer.h"
#include "engine/resources/resource_store.h"
#include "engine/text/text_engine.h"
#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/template_library.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_root.h"
#include "game/tables/data_base_manager.h"
#include "game/tables/table.h"
#include "game/ui/widget_templates.h"

namespace {

namespace bench = velmora::bench;
namespace fs = std::filesystem;
using namespace velmora::engine;
using bench::Median;
using bench::ThreadCpuSeconds;

constexpr int kTargetWidth = 540, kTargetHeight = 960;
constexpr float kListTop = 300, kListHeight = 1300;  // canvas units
constexpr float kStep = 12;                          // canvas units a frame while scrolling
constexpr float kSweepStep = 40;
constexpr double kBudgetMs = 1000.0 / 60.0;

const char* const kPhrases[] = {
    "Are you still at the station?",
    "Yes. The last train left an hour ago and the lights keep flickering.",
    "Stay where the cameras can see you. I'm on my way, ten minutes at most.",
    "Someone just walked past the ticket gate.",
    "Don't follow them. Tell me what they look like, and keep your phone on.",
    "Tall, grey coat, an umbrella even though it stopped raining a while ago. He looked "
    "straight at me and then went down to the platform.",
    "OK.",
    "I can hear the train again. That can't be right.",
};

// An entry of the chat: its kind, height and text are a fixed function of its index.
struct Entry {
    enum Kind { Message, Picture, Speaker } kind;
    float height;
    std::string text;
};

Entry MakeEntry(int index) {
    const unsigned hash = static_cast<unsigned>(index) * 2654435761u;
    if (index % 7 == 3) return {Entry::Picture, 420, ""};
    if (index % 5 == 0) return {Entry::Speaker, 100, "Speaker " + std::to_string(hash % 9)};
    const unsigned phrase = (hash >> 8) % std::size(kPhrases);
    const int lines = 1 + static_cast<int>(std::string_view(kPhrases[phrase]).size() / 40);
    return {Entry::Message, 70.0f + static_cast<float>(lines) * 46,
            "#" + std::to_string(index) + " " + kPhrases[phrase]};
}

// How far the 10-entry chat can scroll.
float ChatScrollSize() {
    float content = 130 + 100;
    for (int i = 0; i < 10; ++i) content += MakeEntry(i).height + (i > 0 ? 12 : 0);
    return std::max(0.0f, content - kListHeight);
}

RectTransform Fill(float inset = 0) {
    RectTransform t;
    t.anchorMin = {0, 0};
    t.anchorMax = {1, 1};
    t.anchoredPosition = {0, 0};
    t.sizeDelta = {-2 * inset, -2 * inset};
    return t;
}

RectTransform TopLeft(float x, float y, float w, float h) {
    RectTransform t;
    t.anchorMin = t.anchorMax = {0, 1};
    t.pivot = {0, 1};
    t.anchoredPosition = {x, -y};
    t.sizeDelta = {w, h};
    return t;
}

ImageView& AddImage(Node& parent, const char* name, const RectTransform& t, Color color) {
    Node& node = parent.CreateChild(name);
    node.SetTransform(t);
    ImageView& image = node.AddComponent<ImageView>();
    image.color = color;
    return image;
}

Text& AddText(Node& parent, const char* name, const RectTransform& t, std::string text,
              float size) {
    Node& node = parent.CreateChild(name);
    node.SetTransform(t);
    Text& label = node.AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = size;
    return label;
}

// The data source: cells are built in code the way templates would build them.
class ChatSource final : public IListViewDataSource {
  public:
    explicit ChatSource(int count) {
        for (int i = 0; i < count; ++i) entries.push_back(MakeEntry(i));
    }
    int NumberOfCells() override { return static_cast<int>(entries.size()); }
    float CellHeight(int index) override { return entries[static_cast<size_t>(index)].height; }
    Node* CellAt(ListView& list, int index) override {
        const Entry& entry = entries[static_cast<size_t>(index)];
        static const char* const kIds[] = {"Message", "Picture", "Speaker"};
        const char* id = kIds[entry.kind];
        Node* cell = list.DequeueCell(id);
        if (!cell) cell = list.AddCell(Make(entry.kind, id), id);
        if (Node* label = cell->Find(entry.kind == Entry::Message ? "Bubble/Label" : "Label"))
            label->GetComponent<Text>()->text = entry.text;
        return cell;
    }

    std::vector<Entry> entries;

  private:
    static std::unique_ptr<Node> Make(Entry::Kind kind, const char* id) {
        auto cell = std::make_unique<Node>(id);
        switch (kind) {
            case Entry::Message: {
                ImageView& bubble = AddImage(*cell, "Bubble", Fill(10), {0.93f, 0.95f, 0.98f, 1});
                bubble.raycastTarget = false;
                Text& label = AddText(bubble.GetNode(), "Label", Fill(20), "", 34);
                label.color = {0.1f, 0.1f, 0.14f, 1};
                break;
            }
            case Entry::Picture:
                AddImage(*cell, "Picture", Fill(10), {0.42f, 0.55f, 0.72f, 1});
                break;
            case Entry::Speaker: {
                AddImage(*cell, "Portrait", TopLeft(20, 10, 80, 80), {0.95f, 0.76f, 0.31f, 1});
                AddText(*cell, "Label", TopLeft(120, 30, 600, 50), "", 32);
                break;
            }
        }
        return cell;
    }
};

// The chat screen on a fresh context, rendered by the loop's render hook.
struct Scene {
    std::unique_ptr<Context> context = std::make_unique<Context>();
    SoftwareRenderer renderer{kTargetWidth, kTargetHeight};
    std::unique_ptr<ChatSource> source;
    ListView* list = nullptr;

    explicit Scene(int entries) {
        UseFonts();
        UiRoot& ui = UiRoot::Ins();
        ui.SetPixelScale(renderer.Mapping().Scale());
        Loop::Ins().SetRenderHook([this] { UiRoot::Ins().Render(renderer); });
        if (entries >= 0) Build(ui.Root(), entries);
    }

    static void UseFonts() {
        const fs::path fonts = fs::path(VELMORA_DATA_DIR) / "Fonts";
        if (fs::exists(fonts / "manifest.json")) TextEngine::Ins().UseFonts(fonts);
    }

    void Build(Node& root, int entries) {
        AddImage(root, "Background", Fill(), {0.12f, 0.13f, 0.17f, 1});
        Node& title =
            AddImage(root, "TitleBar", TopLeft(0, 0, 1080, 160), {0.2f, 0.22f, 0.28f, 1}).GetNode();
        AddText(title, "Title", TopLeft(180, 50, 600, 60), "Chapter 3 - The last train", 44);
        AddImage(title, "Back", TopLeft(30, 40, 80, 80), {0.9f, 0.9f, 0.9f, 1});
        AddImage(title, "Ticket", TopLeft(860, 50, 60, 60), {0.95f, 0.76f, 0.31f, 1});
        AddText(title, "Tickets", TopLeft(930, 55, 120, 50), "12", 40);

        Node& view = AddImage(root, "Chat", TopLeft(0, kListTop, 1080, kListHeight),
                              {0.16f, 0.17f, 0.22f, 1})
                         .GetNode();
        list = &view.AddComponent<ListView>();
        source = std::make_unique<ChatSource>(entries);
        list->SetTopPadding(130);
        list->SetBottomPadding(100);
        list->SetSpacing(12);
        list->SetDataSource(source.get());
        list->ReloadData(ReloadPosition::Start);

        Node& side = root.CreateChild("Cast");
        side.SetTransform(TopLeft(0, 160, 1080, 140));
        for (int i = 0; i < 4; ++i) {
            const float x = 40 + static_cast<float>(i) * 260;
            AddImage(side, "Portrait", TopLeft(x, 30, 80, 80),
                     {0.6f + 0.1f * static_cast<float>(i), 0.5f, 0.5f, 1});
            AddText(side, "Name", TopLeft(x + 90, 50, 160, 40), "Cast " + std::to_string(i + 1),
                    28);
        }
        AddImage(root, "Play", TopLeft(860, 1615, 90, 90), {0.3f, 0.8f, 0.5f, 1});
        AddImage(root, "Pause", TopLeft(960, 1615, 90, 90), {0.8f, 0.4f, 0.3f, 1});
        AddText(root, "Speed", TopLeft(700, 1635, 140, 50), "x1.5", 32);

        Node& tabs =
            AddImage(root, "Tabs", TopLeft(0, 1720, 1080, 200), {0.2f, 0.22f, 0.28f, 1}).GetNode();
        const char* names[] = {"Awards", "Album", "Chat", "People", "Story"};
        for (int i = 0; i < 5; ++i) {
            Node& tab =
                AddImage(tabs, names[i], TopLeft(static_cast<float>(i) * 216 + 8, 20, 200, 160),
                         i == 2 ? Color{0.95f, 0.76f, 0.31f, 1} : Color{0.23f, 0.27f, 0.34f, 1})
                    .GetNode();
            Text& label = AddText(tab, "Label", Fill(), names[i], 32);
            label.align = HAlign::Center;
            label.verticalAlign = VAlign::Middle;
        }
    }

    void Frame() { Loop::Ins().RunFrame(); }
};

struct Samples {
    std::vector<double> empty, short10, long10000, sweep, credits, settingsSlide, storeSlide;
    std::vector<double> blockRatios;   // per pair of blocks: median 10,000-entry / 10-entry frame
    std::vector<double> creditsEmpty;  // the empty frames between the credits' blocks
    std::vector<double> creditBlockRatios;  // per pair of blocks: median credits / empty frame
    size_t rasterisedShort = 0, rasterisedLong = 0, rasterisedSweep = 0,
           rasterisedCredits = 0;  // text images made while timed
    size_t creditFrames = 0;       // frames timed while the credits rolled
    size_t rasterisedFirstRoll = 0;
    float amplitude = 0;
};
Samples g;

void EmptyFrame(benchmark::State& state) {
    Scene scene(-1);
    for (int i = 0; i < 10; ++i) scene.Frame();
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        scene.Frame();
        g.empty.push_back(ThreadCpuSeconds() - start);
    }
}

constexpr int kBlockFrames = 100;  // timed frames per block
constexpr int kWarmFrames = 200;   // one round trip and more: every text on the way is cached

// One block: the list on `source`, warmed up, then kBlockFrames timed frames; answers their
// median and adds them to `out`.
double ScrollBlock(Scene& scene, IListViewDataSource& source, int entries, std::vector<double>& out,
                   size_t& rasterised) {
    scene.list->SetDataSource(&source);
    scene.list->ReloadData(ReloadPosition::Start);
    const float from = entries > 10 ? scene.list->EntryTop(entries / 2) : 0.0f;
    bench::PingPong motion{from, g.amplitude, kStep};
    const auto scroll = [&] { scene.list->Scroller().SetScrollPosition(motion.Next()); };
    bench::RunFrames(kWarmFrames, scroll);
    const size_t before = TextEngine::Ins().RasterizeCount();
    const std::vector<double> block = bench::TimeFrames(kBlockFrames, scroll);
    rasterised += TextEngine::Ins().RasterizeCount() - before;
    out.insert(out.end(), block.begin(), block.end());
    return Median(block);
}

// Scroll10 and Scroll10000 in alternating blocks on one screen.
void ScrollInterleaved(benchmark::State& state) {
    Scene scene(10000);
    ChatSource shortList(10);
    // The 10-entry list's scroll range sets the distance both lists travel.
    scene.list->SetDataSource(&shortList);
    scene.list->ReloadData(ReloadPosition::Start);
    g.amplitude = std::min(700.0f, ChatScrollSize());
    for (auto _ : state) {
        const double b = ScrollBlock(scene, shortList, 10, g.short10, g.rasterisedShort);
        const double a = ScrollBlock(scene, *scene.source, 10000, g.long10000, g.rasterisedLong);
        g.blockRatios.push_back(a / b);
    }
}

void Sweep10000(benchmark::State& state) {
    Scene scene(10000);
    float position = 0;
    const size_t before = TextEngine::Ins().RasterizeCount();
    for (auto _ : state) {
        position += kSweepStep;
        if (position > scene.list->ScrollSize()) position = 0;
        const double start = ThreadCpuSeconds();
        scene.list->Scroller().SetScrollPosition(position);
        scene.Frame();
        g.sweep.push_back(ThreadCpuSeconds() - start);
    }
    g.rasterisedSweep = TextEngine::Ins().RasterizeCount() - before;
}

constexpr int kCreditRows = 300;
constexpr int kRollFrames = 30 * 60;  // the 30 s roll at 60 frames a second
constexpr int kSlideFrames = 18;      // a 0.3 s slide

const char* const kCreditLines[] = {
    "Mira, who keeps the bookshop",       "Theo, who runs the ferry",
    "The Velmora writers' room",          "Everyone who stays up for one more message",
    "The lighthouse keepers of the cape",
};

void CreditsRoll(benchmark::State& state) {
    Scene scene(-1);
    // The Credit table's rows, through the game's own text builder: headings, lines, titles.
    velmora::Table& table = velmora::Table::Ins();
    for (int i = 0; i < kCreditRows; ++i) {
        velmora::Credit row;
        row.num = i + 1;
        row.type = i % 25 == 0 ? 2 : (i % 6 == 0 ? 0 : 1);
        row.content = kCreditLines[i % 5];
        table.Credit.Insert(row.num, row);
    }
    Node& view = UiRoot::Ins().Root().CreateChild("EndingCredit");
    view.SetTransform(Fill());
    Node& content = view.CreateChild("Content");
    RectTransform t;
    t.anchorMin = {0, 1};
    t.anchorMax = {1, 1};
    t.pivot = {0.5f, 1};
    t.sizeDelta = {-120, 100};
    content.SetTransform(t);
    Text& text = content.AddComponent<Text>();
    text.text = velmora::DataBaseManager::Ins().LoadCreditTextFromDB();
    text.fontSize = 44;
    text.align = HAlign::Center;
    text.verticalAlign = VAlign::Middle;
    ScrollView& scroll = view.AddComponent<ScrollView>();
    scroll.content = content.Ref();
    scene.Frame();
    // An empty view above and below the text, as the roll has it.
    content.SetSizeDelta({-120, text.PreferredHeight() + 2 * view.Size().y});

    // The first roll shows every line once; the timed frames roll again over the same text.
    const size_t start = TextEngine::Ins().RasterizeCount();
    int frame = 0;
    auto next = [&] {
        scroll.SetNormalizedPosition(1.0f - static_cast<float>(frame % kRollFrames) / kRollFrames);
        ++frame;
    };
    for (int i = 0; i < kRollFrames; ++i) next(), scene.Frame();
    g.rasterisedFirstRoll = TextEngine::Ins().RasterizeCount() - start;
    // One block: a few frames to settle after the switch, then kBlockFrames timed ones.
    auto block = [&](bool rolling, std::vector<double>& out) {
        view.SetActive(rolling);
        for (int i = 0; i < 10; ++i) next(), scene.Frame();
        const size_t before = TextEngine::Ins().RasterizeCount();
        std::vector<double> times;
        for (int i = 0; i < kBlockFrames; ++i) {
            const double begin = ThreadCpuSeconds();
            next();
            scene.Frame();
            times.push_back(ThreadCpuSeconds() - begin);
        }
        if (rolling) g.rasterisedCredits += TextEngine::Ins().RasterizeCount() - before;
        out.insert(out.end(), times.begin(), times.end());
        return Median(times);
    };
    for (auto _ : state) {
        const double empty = block(false, g.creditsEmpty);
        const double rolling = block(true, g.credits);
        g.creditBlockRatios.push_back(rolling / empty);
    }
    g.creditFrames = g.credits.size();
}

// An over screen built from its template, sliding in and out as its 0.3 s tween moves it.
void Slide(benchmark::State& state, const char* path, std::vector<double>& out) {
    Scene scene(-1);
    ResourceStore::Ins().SetRoot(VELMORA_DATA_DIR);
    TemplateLibrary& templates = TemplateLibrary::Ins();
    velmora::RegisterWidgetComponents(templates);
    std::unique_ptr<Node> built = templates.Instantiate(path);
    if (!built) {
        state.SkipWithError("the template is missing from the data folder");
        return;
    }
    Node& screen = UiRoot::Ins().Root().AddChild(std::move(built));
    scene.Frame();
    const float parked = screen.Size().y * 1.5f;
    int frame = 0;
    auto next = [&] {
        const int step = frame % (2 * kSlideFrames);
        const float t =
            static_cast<float>(step < kSlideFrames ? step : 2 * kSlideFrames - step) / kSlideFrames;
        const float eased = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);  // out-cubic
        screen.SetAnchoredPosition({0, parked * (1.0f - eased)});
        ++frame;
    };
    for (int i = 0; i < 4 * kSlideFrames; ++i) next(), scene.Frame();
    for (auto _ : state) {
        const double begin = ThreadCpuSeconds();
        next();
        scene.Frame();
        out.push_back(ThreadCpuSeconds() - begin);
    }
}

void SettingsSlide(benchmark::State& state) {
    Slide(state, "Prefabs/UI/SettingUI", g.settingsSlide);
}
void StoreSlide(benchmark::State& state) { Slide(state, "Prefabs/UI/StoreUI", g.storeSlide); }

BENCHMARK(EmptyFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(ScrollInterleaved)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(Sweep10000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(CreditsRoll)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(SettingsSlide)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(StoreSlide)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

double Mean(const std::vector<double>& samples) {
    double sum = 0;
    for (double s : samples) sum += s;
    return samples.empty() ? 0 : sum / static_cast<double>(samples.size());
}

// The screen of the long list part-way down, for a look at what the frames draw.
void WriteFrame(const fs::path& path) {
    Scene scene(10000);
    scene.list->SetScrollPosition(scene.list->EntryTop(5000) + 250);
    scene.Frame();
    std::string error;
    if (!SavePng(scene.renderer.Target(), path, &error))
        std::fprintf(stderr, "%s\n", error.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    bench::TakeFramePngFlag(argc, argv, [](const std::string& path) { WriteFrame(path); });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        Context probe;
        Scene::UseFonts();
        std::printf("target %d x %d, text %s, scroll distance %.0f units at %.0f a frame\n\n",
                    kTargetWidth, kTargetHeight,
                    TextEngine::Ins().UsesFonts() ? "with the data folder's fonts"
                                                  : "with fixed metrics (no Fonts/ found)",
                    std::min(700.0f, ChatScrollSize()), kStep);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double empty = Median(g.empty) * 1e3, a = Median(g.long10000) * 1e3,
                 b = Median(g.short10) * 1e3, sweep = Median(g.sweep) * 1e3;
    std::printf(
        "\nmedian CPU time per frame: empty %.3f ms, (b) 10 entries %.3f ms, (a) 10,000 entries "
        "%.3f ms, "
        "sweep through 10,000 %.3f ms\n",
        empty, b, a, sweep);
    std::printf(
        "text images rasterised while timed: (b) %zu, (a) %zu, sweep %zu (sweep mean %.3f ms)\n",
        g.rasterisedShort, g.rasterisedLong, g.rasterisedSweep, Mean(g.sweep) * 1e3);
    if (a > 0 && b > 0) {
        std::printf("(a)/(b) = %.3f (median of %zu interleaved block pairs; target <= 1.3)\n",
                    Median(g.blockRatios), g.blockRatios.size());
        std::printf(
            "(a) = %.1f%% of the %.1f ms budget (target < 25%%); above the empty frame: %.3f ms\n",
            100.0 * a / kBudgetMs, kBudgetMs, a - empty);
    }
    const double credits = Median(g.credits) * 1e3, settings = Median(g.settingsSlide) * 1e3,
                 store = Median(g.storeSlide) * 1e3;
    if (credits > 0 && !g.creditBlockRatios.empty()) {
        std::printf(
            "credits roll (%d rows): %.3f ms against %.3f ms empty, %.3f x the empty frame (median "
            "of %zu interleaved block pairs; target <= 1.5); text images rasterised while rolling: "
            "%zu in %zu frames (target 0), %zu during the first roll\n",
            kCreditRows, credits, Median(g.creditsEmpty) * 1e3, Median(g.creditBlockRatios),
            g.creditBlockRatios.size(), g.rasterisedCredits, g.creditFrames, g.rasterisedFirstRoll);
    }
    if (settings > 0 && store > 0) {
        std::printf(
            "slides: settings %.3f ms = %.1f%%, store %.3f ms = %.1f%% of the %.1f ms budget "
            "(target < 25%%)\n",
            settings, 100.0 * settings / kBudgetMs, store, 100.0 * store / kBudgetMs, kBudgetMs);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
