/*
 * Brings a folder of story tables into memory and remembers which file and line each row came
 * from, so that later findings can point at it. Load settles on one format for the whole folder,
 * compiles sources or reads built files, and hands the bytes to each table's parser. For sources
 * the row lines are recorded while loading; for built files Row works them out on the first lookup
 * and keeps them.
 */
#include "tools/storyc/story_folder.h"

#include <algorithm>
#include <charconv>

#include "engine/core/diagnostics.h"
#include "engine/storage/file_read.h"
#include "game/story/node_id.h"
#include "game/tables/table_files.h"
#include "tools/storyc/storyc.h"

namespace velmora::storyc {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSourceSuffix = ".tsv";
constexpr std::string_view kBytesSuffix = ".bytes";

// One .tsv whose stem is a known table name is enough; other .tsv files do not count. A folder
// that cannot be opened gives an empty iteration, so the answer is false.
bool HoldsSources(const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == kSourceSuffix &&
            FindTableFile(entry.path().stem().string()))
            return true;
    return false;
}

Finding LoadError(std::string file, int line, std::string message) {
    Finding finding;
    finding.where.file = std::move(file);
    finding.where.line = line;
    finding.message = std::move(message);
    return finding;
}

}  // namespace

std::string Finding::ToString() const {
    std::string out = where.file;
    if (where.line > 0) out += ":" + std::to_string(where.line);
    out += severity == Severity::Error ? ": error: " : ": warning: ";
    return out + message;
}

StoryFolder StoryFolder::Load(const fs::path& folder, std::vector<Finding>& findings) {
    StoryFolder story;
    story.path_ = folder;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        findings.push_back(LoadError(folder.string(), 0, "no such folder"));
        return story;
    }
    story.sources_ = HoldsSources(folder);
    const std::string_view suffix = story.sources_ ? kSourceSuffix : kBytesSuffix;
    engine::DiagnosticsLog& log = engine::DiagnosticsLog::Ins();
    for (const TableFile& table : TableFiles()) {
        const std::string name = std::string(table.name) + std::string(suffix);
        const fs::path path = folder / name;
        // A table may be absent without a finding; only a folder that yields no table at all is
        // reported, at the end.
        if (!fs::exists(path, ec)) continue;
        std::string bytes;
        if (const std::error_code readError = engine::ReadWholeFile(path, bytes)) {
            findings.push_back(LoadError(name, 0, "cannot read: " + readError.message()));
            continue;
        }
        // The entry is made only after the read succeeded, so an unreadable file does not make the
        // folder count as loaded.
        File& file = story.files_[std::string(table.name)];
        file.name = name;
        if (story.sources_) {
            BuildResult built = BuildTable(name, bytes);
            for (const Diagnostic& d : built.errors)
                findings.push_back(LoadError(name, d.line, d.message));
            for (const BuildResult::RowOrigin& row : built.origins)
                file.lines.emplace(row.key, row.line);
            file.indexed = true;
            bytes = std::move(built.bytes);
        }
        // Parsers report to the shared log, so only the messages added after this count belong to
        // this table.
        const std::size_t reportsBefore = log.Messages().size();
        table.parse(std::move(bytes), name);
        for (std::size_t i = reportsBefore; i < log.Messages().size(); ++i)
            findings.push_back(LoadError(name, 0, log.Messages()[i]));
    }
    if (story.files_.empty())
        findings.push_back(
            LoadError(folder.string(), 0, "no table sources (.tsv) and no table files (.bytes)"));
    return story;
}

SourceLocation StoryFolder::Row(std::string_view table, int key) const {
    const auto found = files_.find(table);
    if (found == files_.end()) return {std::string(table), 0};
    const File& file = found->second;
    if (!file.indexed) {
        // A data file: its rows are numbered the way `storyc dump` prints them.
        file.indexed = true;
        std::string bytes, text, error;
        if (!engine::ReadWholeFile(path_ / file.name, bytes) &&
            DumpTable(table, bytes, text, error)) {
            int line = 0;
            for (std::size_t pos = 0; pos < text.size(); ++line) {
                const std::size_t end = std::min(text.find('\n', pos), text.size());
                int32_t rowKey = 0;
                const char* first = text.data() + pos;
                if (line > 0 && std::from_chars(first, text.data() + end, rowKey).ec == std::errc())
                    file.lines.emplace(rowKey, line + 1);
                pos = end + 1;
            }
        }
    }
    const auto line = file.lines.find(key);
    return {file.name, line == file.lines.end() ? 0 : line->second};
}

SourceLocation StoryFolder::Node(int nodeId) const {
    return Row("ChatData" + std::to_string(ChapterOf(nodeId)), nodeId);
}

SourceLocation StoryFolder::NodeText(int nodeId) const {
    return Row("Chat" + std::to_string(ChapterOf(nodeId)) + "KOR", nodeId);
}

}  // namespace velmora::storyc
