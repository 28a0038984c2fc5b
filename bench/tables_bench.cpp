// Table loading cost. Generates a full-size data set (16 chapters x 2,000 chat nodes with texts
// in every language column, plus the common tables) into a temporary folder, then measures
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
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "game/tables/binary_writer.h"
#include "game/tables/table.h"
#include "game/tables/table_load.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora;

constexpr int kChapters = 16;
constexpr int kNodesPerChapter = 2000;
constexpr int kInterfaceTexts = 1500;

// Sample phrases per language column; rows repeat them to a realistic length.
struct Phrase {
    const char* text;
    int repeats;  // a chat line of typical length
};
const Phrase kPhrases[] = {
    {"그 사람이 오늘 밤에 다시 연락할 거라고 했어. ", 2},                     // kor
    {"He said he would call again tonight, so keep your phone close. ", 1},   // eng
    {"他說今晚會再打電話來，所以把手機放在身邊。", 2},                        // cnt
    {"彼は今夜また電話すると言っていたから、携帯をそばに置いておいて。", 1},  // jpn
    {"เขาบอกว่าคืนนี้จะโทรมาอีก เก็บโทรศัพท์ไว้ใกล้ตัวนะ ", 1},                          // tha
    {"Dijo que volvería a llamar esta noche, así que ten el teléfono cerca. ", 1},
    {"Он сказал, что позвонит снова сегодня вечером, держи телефон рядом. ", 1},
    {"Er sagte, er würde heute Abend wieder anrufen, also halte dein Handy bereit. ", 1},
    {"Il a dit qu'il rappellerait ce soir, alors garde ton téléphone près de toi. ", 1},
    {"Bu gece tekrar arayacağını söyledi, telefonunu yanında tut. ", 1},
    {"Ele disse que ligaria de novo hoje à noite, então fique com o celular perto. ", 1},
    {"Dia bilang akan menelepon lagi malam ini, jadi simpan ponselmu di dekatmu. ", 1},
    {"Anh ấy nói tối nay sẽ gọi lại, nên hãy để điện thoại bên cạnh nhé. ", 1},
    {"他说今晚会再打电话来，所以把手机放在身边。", 2},  // cns
};

std::string Sentence(int column, std::mt19937& rng) {
    const Phrase& p = kPhrases[column];
    const int repeats = p.repeats + static_cast<int>(rng() % 2);
    std::string out;
    for (int i = 0; i < repeats; ++i) out += p.text;
    return out;
}

template <typename R>
void FillTexts(R& row, std::mt19937& rng) {
    std::string* columns[] = {&row.kor, &row.eng, &row.cnt, &row.jpn, &row.tha, &row.esp, &row.rus,
                              &row.ger, &row.fre, &row.tur, &row.prt, &row.idn, &row.vnm, &row.cns};
    for (int c = 0; c < 14; ++c) *columns[c] = Sentence(c, rng);
    row.content = row.kor;
}

void WriteFile(const fs::path& folder, std::string_view name, const std::string& bytes) {
    std::ofstream(folder / (std::string(name) + ".bytes"), std::ios::binary) << bytes;
}

template <typename R, typename Fill>
void WriteTable(const fs::path& folder, int rows, Fill fill) {
    BinaryWriter w;
    for (int i = 0; i < rows; ++i) {
        R row;
        fill(row, i);
        WriteRecord(row, w);
    }
    WriteFile(folder, R::kFileName, w.Bytes());
}

template <int N>
void WriteChapter(const fs::path& folder, std::mt19937& rng);

struct DataSet {
    fs::path folder;
    std::vector<const TableFile*> files;  // in loading order
    std::vector<std::string> bytes;       // the files' contents, for the parse benchmark
    std::size_t totalBytes = 0;
};

void WriteChapterFiles(const fs::path& folder, int chapter, std::mt19937& rng) {
    BinaryWriter script, texts;
    for (int i = 0; i < kNodesPerChapter; ++i) {
        const int id = chapter * 10000000 + 100 * (i + 1);
        ChatData node;
        node.num = id;
        node.position = static_cast<int>(rng() % 3);
        node.type = i % 25 == 0 ? 4 : 1;
        node.thumbnail = 2;
        node.nameCode = 101;
        node.nextIndices = {static_cast<uint32_t>(id + 100)};
        if (node.type == 4) node.nextIndices = {uint32_t(id + 100), 0, uint32_t(id + 200)};
        if (i % 10 == 0) {
            node.command1 = 7;
            node.param1 = 10;
            node.value1 = "1,5";
        }
        if (i % 100 == 0) {
            node.command2 = 5;
            node.param2 = 8;
            node.value2 = "bgm_chapter" + std::to_string(chapter);
        }
        node.delay = 1.2f;
        WriteRecord(node, script);
        ChatLanguage text;
        text.num = id;
        FillTexts(text, rng);
        WriteRecord(text, texts);
    }
    WriteFile(folder, "ChatData" + std::to_string(chapter), script.Bytes());
    WriteFile(folder, "Chat" + std::to_string(chapter) + "KOR", texts.Bytes());
}

DataSet& Data() {
    static DataSet data = [] {
        DataSet d;
        d.folder = fs::temp_directory_path() / "velmora_tables_bench";
        fs::remove_all(d.folder);
        fs::create_directories(d.folder);
        std::mt19937 rng(7);
        for (int c = 1; c <= kChapters; ++c) WriteChapterFiles(d.folder, c, rng);
        WriteTable<LanguageKOR>(d.folder, kInterfaceTexts, [&](LanguageKOR& r, int i) {
            r.num = 100 + i;
            FillTexts(r, rng);
        });
        WriteTable<SettingValue>(d.folder, 120, [](SettingValue& r, int i) {
            r.num = i;
            r.key = "SETTING_KEY_" + std::to_string(i);
            r.intValue = i;
            r.floatValue = 0.5f * static_cast<float>(i);
        });
        WriteTable<SourceList>(d.folder, 400, [](SourceList& r, int i) {
            r.Num = i;
            r.Image = "Images/picture_" + std::to_string(i);
        });
        WriteTable<Checkpoint>(d.folder, 200, [](Checkpoint& r, int i) {
            r.num = i;
            r.events = {1, 2, 3};
        });
        WriteTable<Credit>(d.folder, 150, [](Credit& r, int i) {
            r.num = i;
            r.content = "Credit line number " + std::to_string(i);
        });
        WriteTable<Achievement>(d.folder, 80, [](Achievement& r, int i) { r.num = i; });
        WriteTable<History>(d.folder, 120, [](History& r, int i) { r.num = i; });
        WriteTable<Character>(d.folder, 12, [](Character& r, int i) { r.num = i; });
        WriteTable<Information>(d.folder, 90, [](Information& r, int i) { r.num = i; });
        WriteTable<Route>(d.folder, 40, [](Route& r, int i) { r.num = i; });
        WriteTable<Timeline>(d.folder, 16, [](Timeline& r, int i) { r.num = i; });
        WriteTable<End>(d.folder, 60, [](End& r, int i) { r.num = i; });
        WriteTable<Events>(d.folder, 500, [](Events& r, int i) { r.num = i; });
        WriteTable<Prologue>(d.folder, 16, [](Prologue& r, int i) { r.num = i; });
        WriteTable<Notification>(d.folder, 30, [](Notification& r, int i) { r.num = i; });
        for (const TableFile& file : TableFiles()) {
            d.files.push_back(&file);
            std::string bytes, error;
            if (!ReadFileBytes(d.folder.string() + "/" + std::string(file.name) + ".bytes", bytes,
                               error))
                std::fprintf(stderr, "cannot read %s: %s\n", std::string(file.name).c_str(),
                             error.c_str());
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
    std::string buffer, error;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const TableFile* file : d.files) {
            ReadFileBytes(d.folder.string() + "/" + std::string(file->name) + ".bytes", buffer,
                          error);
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
