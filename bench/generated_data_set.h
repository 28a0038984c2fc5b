// The full-size generated data set the benchmarks load: 16 chapters x 2,000 chat nodes with a
// text in every language column, 1,500 interface texts and the common tables at realistic row
// counts, written as .bytes files the way storyc writes them. Depends on the table records and
// the binary writer; used by tables_bench and startup_bench.
#pragma once

#include <filesystem>

namespace velmora {
class Table;
}

namespace velmora::bench {

constexpr int kGeneratedChapters = 16;
constexpr int kGeneratedNodesPerChapter = 2000;
constexpr int kGeneratedInterfaceTexts = 1500;

// Writes every table file of the data set into `folder` (which must exist), replacing files of
// the same name. The content is the same on every call (a fixed random seed).
void WriteGeneratedTables(const std::filesystem::path& folder);

// Row counts of the collection tabs' tables.
struct CollectionSizes {
    int achievements = 0;
    int albumEntries = 0;
    int characters = 0;  // the first is the main character, every fifth has no stat
};
constexpr CollectionSizes kGeneratedCollections{2000, 2000, 300};
constexpr CollectionSizes kDemoCollections{10, 7, 4};
constexpr int kFirstAchievement = 1001;
constexpr int kFirstAlbumEntry = 3001;

// Registers Achievement (ids from kFirstAchievement), History (from kFirstAlbumEntry), Character
// and Information rows (three per character) of those sizes in `rows`, and in `texts` the
// Language and SourceList rows they name: every text in every language column, every picture
// one of the demo's. The same on every call.
void AddGeneratedCollections(Table& rows, Table& texts, const CollectionSizes& sizes);

// The timeline's tables: chapters, routes per chapter, checkpoints per route.
struct TimelineSizes {
    int chapters = 0;
    int routesPerChapter = 0;
    int checkpointsPerRoute = 0;
};
constexpr TimelineSizes kGeneratedTimeline{100, 3, 5};

// Replaces the Timeline, Route and Checkpoint rows of `rows` with a chain of that size: chapters
// 1 to n left and right in turn (every seventh an end), numbered routes and checkpoints in
// chapter order, each restarting at its chapter's first node. Titles and pictures name the
// demo's rows. The same on every call.
void SetGeneratedTimeline(Table& rows, const TimelineSizes& sizes);

}  // namespace velmora::bench
