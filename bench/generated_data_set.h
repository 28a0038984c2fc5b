// The full-size generated data set the benchmarks load: 16 chapters x 2,000 chat nodes with a
// text in every language column, 1,500 interface texts and the common tables at realistic row
// counts, written as .bytes files the way storyc writes them. Depends on the table records and
// the binary writer; used by tables_bench and startup_bench.
#pragma once

#include <filesystem>

namespace velmora::bench {

constexpr int kGeneratedChapters = 16;
constexpr int kGeneratedNodesPerChapter = 2000;
constexpr int kGeneratedInterfaceTexts = 1500;

// Writes every table file of the data set into `folder` (which must exist), replacing files of
// the same name. The content is the same on every call (a fixed random seed).
void WriteGeneratedTables(const std::filesystem::path& folder);

}  // namespace velmora::bench
