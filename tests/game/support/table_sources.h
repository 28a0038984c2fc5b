// Test helper: reads the demo's editable table sources (content/demo/*.tsv) as rows of
// column -> value, for tests that check what the built data folder must hold.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace velmora::testing {

inline const std::filesystem::path kDemoContent =
    std::filesystem::path(VELMORA_TEST_SOURCE_DIR) / ".." / "content" / "demo";

inline std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    for (std::string cell; std::getline(in, cell, '\t');) cells.push_back(cell);
    return cells;
}

// Rows of a table source as column -> value maps (comment and blank lines skipped).
inline std::vector<std::map<std::string, std::string>> TableSourceRows(
    const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> header;
    std::vector<std::map<std::string, std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (header.empty()) {
            header = SplitTabs(line);
            continue;
        }
        const auto cells = SplitTabs(line);
        auto& row = rows.emplace_back();
        for (size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
    }
    return rows;
}

}  // namespace velmora::testing
