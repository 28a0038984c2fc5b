// Story sources for the storyc tests: rows of any table from the cells that matter, chat texts
// with every language column written, and a folder of sources written from them.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/tables/table_files.h"
#include "tools/storyc/story_check.h"
#include "tools/storyc/storyc.h"

namespace velmora::storyc::testing {

using Cells = std::map<std::string, std::string>;

// One source row of `table`: the cells named, every other cell empty or 0 by its kind.
inline std::string Row(std::string_view table, const Cells& cells) {
    std::string out;
    for (const FieldInfo& field : FindTableFile(table)->fields()) {
        if (!out.empty()) out += '\t';
        const auto cell = cells.find(std::string(field.name));
        if (cell != cells.end())
            out += cell->second;
        else if (field.kind == FieldKind::Int32 || field.kind == FieldKind::Single ||
                 field.kind == FieldKind::Boolean)
            out += "0";
    }
    return out + "\n";
}

inline std::string Text(int id, const std::string& text) {
    Cells cells{{"num", std::to_string(id)}};
    for (const auto& column : LanguageColumns()) cells[std::string(column.name)] = text;
    return Row("Chat1KOR", cells);
}

// Writes every table into `folder` (emptied first); the rows of a table start on line 2, after
// its header.
inline void WriteStory(const std::filesystem::path& folder,
                       const std::map<std::string, std::vector<std::string>>& tables) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const auto& [table, rows] : tables) {
        std::ofstream file(folder / (table + ".tsv"));
        file << HeaderRow(table) << "\n";
        for (const std::string& row : rows) file << row;
    }
}

}  // namespace velmora::storyc::testing
