// A story folder read for the writers' tools: every table of a folder of table sources (.tsv) or
// of a built data folder (.bytes), registered in the current context's Table, with where each
// row came from, and the findings the tools report about it (compiler-style lines). The assets
// beside the tables (clips, sounds, atlases, transition presets) are looked up in the same
// folder. Used by storyc check and the engine-side tools (explore, graph).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::storyc {

struct SourceLocation {
    std::string file;  // "ChatData1.tsv", or "ChatData1.bytes"
    int line = 0;      // 0: the whole file
};

enum class Severity { Error, Warning };

struct Finding {
    Severity severity = Severity::Error;
    SourceLocation where;
    std::string message;

    std::string ToString() const;  // "ChatData1.tsv:12: error: node 10000200 goes to ..."
};

class StoryFolder {
  public:
    // Reads `folder` into Table::Ins(): its sources when it holds any .tsv table, else its
    // .bytes files. What cannot be read or compiled is added to `findings` as an error.
    static StoryFolder Load(const std::filesystem::path& folder, std::vector<Finding>& findings);

    const std::filesystem::path& Path() const { return path_; }
    bool IsSources() const { return sources_; }
    bool Loaded() const { return !files_.empty(); }

    // Where the row with `key` of the table file `table` ("ChatData1", "Route") came from. In a
    // data folder the line is the one `storyc dump` prints the row on (the header is line 1).
    SourceLocation Row(std::string_view table, int key) const;
    SourceLocation Node(int nodeId) const;      // its ChatData<chapter> row
    SourceLocation NodeText(int nodeId) const;  // its Chat<chapter>KOR row

  private:
    struct File {
        std::string name;                      // "ChatData1.tsv"
        mutable std::map<int32_t, int> lines;  // key -> line; a data file's is filled when asked
        mutable bool indexed = false;
    };

    std::filesystem::path path_;
    bool sources_ = false;
    std::map<std::string, File, std::less<>> files_;  // by table name
};

}  // namespace velmora::storyc
