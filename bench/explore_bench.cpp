// The writers' tools over a full-size story: the generated data set's common tables with 16
// chapters of 2,000 nodes each written for exploring (a three-option choice every 20 nodes whose
// options raise, lower or keep a stat, a stat gate half-way between two choices that takes a side
// line while it holds, each chapter leading into the next, an ending after the last). Measures
//   (a) states explored per CPU second by storyc explore's search (the real chat runner),
//   (b) the CPU time of that search against loading the same story's tables in the same run,
//   (c) storyc check's CPU time (load, every check, and the chat texts measured in the build's
//       fonts with the demo's templates) against the table load (target <= 3).
// Usage: explore_bench [STATES]  (the search's budget, default 20000)
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "game/story/node_id.h"
#include "game/tables/binary_writer.h"
#include "game/tables/record_schema.h"
#include "game/tables/records.h"
#include "generated_data_set.h"
#include "tools/storyc/engine/explore.h"
#include "tools/storyc/engine/text_fit.h"
#include "tools/storyc/story_check.h"
#include "tools/storyc/story_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora;

constexpr int kChoiceEvery = 20;
constexpr int kSamples = 3;       // explore rounds
constexpr int kCheckRounds = 15;  // load and check rounds, alternating

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void Fill(LocalizedText& text, const std::string& words) {
    for (TableText LocalizedText::*column :
         {&LocalizedText::content, &LocalizedText::kor, &LocalizedText::eng, &LocalizedText::cnt,
          &LocalizedText::jpn, &LocalizedText::tha, &LocalizedText::esp, &LocalizedText::rus,
          &LocalizedText::ger, &LocalizedText::fre, &LocalizedText::tur, &LocalizedText::prt,
          &LocalizedText::idn, &LocalizedText::vnm, &LocalizedText::cns})
        text.*column = words;
}

// Replaces the data set's chapter scripts and texts with ones shaped for exploring.
void WriteExploreChapters(const fs::path& folder) {
    for (int chapter = 1; chapter <= bench::kGeneratedChapters; ++chapter) {
        BinaryWriter script, texts;
        auto add = [&](ChatData node, const std::string& words) {
            WriteRecord(node, script);
            ChatLanguage text;
            text.num = node.num;
            Fill(text, words);
            WriteRecord(text, texts);
        };
        for (int i = 0; i < bench::kGeneratedNodesPerChapter; ++i) {
            const int id = FirstNodeOf(chapter) + 100 * i;
            const bool last = i + 1 == bench::kGeneratedNodesPerChapter;
            const uint32_t next = last ? (chapter < bench::kGeneratedChapters
                                              ? static_cast<uint32_t>(FirstNodeOf(chapter + 1))
                                              : 0u)
                                       : static_cast<uint32_t>(id + 100);
            ChatData node;
            node.num = id;
            node.type = static_cast<int>(NodeType::NormalDialog);
            node.position = 1 + i % 2;
            node.nextIndices = {next};
            std::string words =
                "Line " + std::to_string(i) + " of chapter " + std::to_string(chapter);
            if (i % kChoiceEvery == kChoiceEvery - 1 && !last) {
                node.type = static_cast<int>(NodeType::Select3);
                node.nextIndices = {next, next, next};
                node.value1 = "0,0,0";
                node.command2 = static_cast<int>(Command::Add);
                node.param2 = static_cast<int>(Parameter::Character);
                node.value2 = "1,5";
                node.command3 = static_cast<int>(Command::Sub);
                node.param3 = static_cast<int>(Parameter::Character);
                node.value3 = "1,5";
                words = "Keep/Trust/Doubt";
            } else if (i % kChoiceEvery == kChoiceEvery / 2) {
                node.nextIndices = {static_cast<uint32_t>(id + 50), next};
                node.command1 = static_cast<int>(Command::BiggerOrEqual);
                node.param1 = static_cast<int>(Parameter::Character);
                node.value1 = "1,65";
                ChatData side;
                side.num = id + 50;
                side.type = static_cast<int>(NodeType::NormalDialog);
                side.position = 1;
                side.nextIndices = {next};
                add(node, words);
                add(side, "A side line for the trusting");
                continue;
            }
            if (last && chapter == bench::kGeneratedChapters) {
                node.command1 = static_cast<int>(Command::Show);
                node.param1 = static_cast<int>(Parameter::End);
                node.value1 = "1";
            }
            add(node, words);
        }
        std::ofstream(folder / ("ChatData" + std::to_string(chapter) + ".bytes"), std::ios::binary)
            << script.Bytes();
        std::ofstream(folder / ("Chat" + std::to_string(chapter) + "KOR.bytes"), std::ios::binary)
            << texts.Bytes();
    }
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double CpuOf(const std::function<void()>& work) {
    const double begin = CpuSeconds();
    work();
    return CpuSeconds() - begin;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t budget = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 20000;
    const fs::path folder =
        fs::temp_directory_path() / ("velmora-explore-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    bench::WriteGeneratedTables(folder);
    WriteExploreChapters(folder);
    // The templates the texts are measured with, as a data folder ships them.
    fs::copy(fs::path(VELMORA_DATA_DIR) / "Prefabs", folder / "Prefabs",
             fs::copy_options::recursive);
    const fs::path fonts = fs::path(VELMORA_DATA_DIR) / "Fonts";

    // The load and the check take tens of milliseconds and swing with the machine's load, so they
    // alternate over many rounds and the check is given as the median of the rounds' ratios.
    std::vector<double> loads, checks, checkRatios, explores, rates;
    std::size_t states = 0, errors = 0;
    std::vector<std::string> notes;
    for (int round = 0; round < kCheckRounds; ++round) {
        loads.push_back(CpuOf([&] {
            engine::Context context;
            std::vector<storyc::Finding> findings;
            storyc::StoryFolder::Load(folder, findings);
        }));
        checks.push_back(CpuOf([&] {
            engine::Context context;
            std::vector<storyc::Finding> findings;
            const storyc::StoryFolder story = storyc::StoryFolder::Load(folder, findings);
            const storyc::StoryCheckReport report =
                storyc::CheckStory(story, storyc::MakeTextFitCheck(story, fonts).get());
            errors = static_cast<std::size_t>(report.Errors());
            notes = report.notes;
        }));
        checkRatios.push_back(checks.back() / loads.back());
    }
    for (int sample = 0; sample < kSamples; ++sample) {
        storyc::ExploreReport report;
        std::string error;
        explores.push_back(CpuOf([&] {
            if (!storyc::ExploreStory({folder, 0, budget, 1}, report, error))
                std::fprintf(stderr, "explore: %s\n", error.c_str());
        }));
        states = report.states;
        rates.push_back(static_cast<double>(report.states) / explores.back());
    }
    if (!std::getenv("VELMORA_KEEP_BENCH_DATA")) fs::remove_all(folder);

    const double load = Median(loads), check = Median(checks), explore = Median(explores);
    std::printf("story: %d chapters x %d nodes, a choice every %d nodes, stat gates\n",
                bench::kGeneratedChapters, bench::kGeneratedNodesPerChapter, kChoiceEvery);
    std::printf("table load: %.1f ms CPU (median of %d)\n", load * 1e3, kCheckRounds);
    std::printf("(a) %.0f states per CPU second (%zu states, budget %zu)\n", Median(rates), states,
                budget);
    std::printf("(b) explore: %.1f ms CPU = %.1f x the table load\n", explore * 1e3,
                explore / load);
    std::printf(
        "(c) check: %.1f ms CPU = %.2f x the table load (median of %d rounds' ratios, %.2f-%.2f; "
        "target <= 3; %zu errors)\n",
        check * 1e3, Median(checkRatios), kCheckRounds,
        *std::min_element(checkRatios.begin(), checkRatios.end()),
        *std::max_element(checkRatios.begin(), checkRatios.end()), errors);
    for (const std::string& note : notes) std::printf("    %s\n", note.c_str());
    return 0;
}
