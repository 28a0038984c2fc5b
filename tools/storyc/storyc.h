// storyc: the table compiler. Turns tab-separated table sources (<TableFile>.tsv, a header row
// of the record's field names in read order, then one row per line) into the binary .bytes
// files the game reads, and dumps .bytes files back into the same text. Both directions are
// driven by the records' field lists (game/tables/record_schema.h). Used by the storyc program,
// the data-folder build and the tests.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::storyc {

// One error in a table source; line and column (the cell, counting from 1) are 0 when unknown.
struct Diagnostic {
    std::string file;  // "ChatData1.tsv"
    int line = 0;
    int column = 0;
    std::string message;

    std::string ToString() const;  // "ChatData1.tsv:12:5: expected an integer, got 'x'"
};

struct BuildResult {
    std::string bytes;  // the table file; only meaningful when ok()
    std::size_t rows = 0;
    struct RowOrigin {
        int32_t key;  // the row's first cell
        int line;
    };
    std::vector<RowOrigin> origins;  // one per compiled row, in file order
    std::vector<Diagnostic> errors;

    bool ok() const { return errors.empty(); }
};

// Compiles one source. `fileName` ("ChatData1.tsv", any folder part is ignored) names the table.
// Text rules: lines starting with '#' and blank lines are skipped; the first other line is the
// header; cells are tab-separated. Integers are decimal; booleans 0/1 or true/false; arrays
// comma lists (an empty cell is an empty array); texts take \n, \t, \r and \\ escapes. In chat
// scripts the type, commandN and paramN cells also take vocabulary names ("Select", "Add").
// Missing trailing cells count as empty.
BuildResult BuildTable(std::string_view fileName, std::string_view text);

// The text of a table file, header included, such that BuildTable gives the same bytes back
// (booleans come out as 0/1). False with `error` set when the bytes do not parse.
bool DumpTable(std::string_view tableName, std::string_view bytes, std::string& text,
               std::string& error);

// The header row of a table ("num\tposition\t...").
std::string HeaderRow(std::string_view tableName);

// The command line: the subcommands of subcommands.cpp (`storyc build SRC OUT`, `storyc dump
// FILE.bytes`, `storyc header TABLE`, `storyc check ...`), `storyc --help`. Answers the exit
// code: 0 success, 1 a failed build, dump or check, 2 usage error.
int Run(std::span<const std::string> args, std::ostream& out, std::ostream& err);

// The table subcommands (arguments after the name).
int BuildCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int DumpCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int HeaderCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace velmora::storyc
