/*
 * Translates story tables between tab-separated text and binary rows, and offers this as
 * command-line subcommands. Both directions walk the field list of the table's description, so the
 * order of that list is the layout of the text columns and of the bytes alike. Going to binary,
 * the header is checked first, then each row is converted cell by cell and added only when all its
 * cells are good. Going to text, rows are read until the bytes run out or a read fails. The
 * file-level functions around them do the reading and writing and turn problems into messages and
 * an exit status.
 */
#include "tools/storyc/storyc.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <system_error>

#include "engine/storage/atomic_file.h"
#include "engine/storage/file_read.h"
#include "game/story/vocabulary.h"
#include "game/tables/binary_reader.h"
#include "game/tables/binary_writer.h"
#include "game/tables/table_files.h"
#include "tools/storyc/subcommand.h"

namespace velmora::storyc {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSourceSuffix = ".tsv";
constexpr std::string_view kBytesSuffix = ".bytes";

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// An explicit '+' is accepted before digits; "+-1" and "++1" stay unreadable.
std::string_view DropPlus(std::string_view s) {
    // std::from_chars takes no leading '+', so it is removed here. Without the two tests "+-1"
    // would lose its plus and be read as -1.
    if (s.starts_with('+') && !s.substr(1).starts_with('+') && !s.substr(1).starts_with('-'))
        s.remove_prefix(1);
    return s;
}

// The whole trimmed cell has to be digits with an optional sign: "12a" and "1.5" give nothing. The
// value is 64 bits wide so that callers can test it against the signed or the unsigned 32-bit
// range themselves.
std::optional<int64_t> ParseInteger(std::string_view cell) {
    cell = DropPlus(TrimBlanks(cell));
    if (cell.empty()) return std::nullopt;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    if (ec != std::errc() || end != cell.data() + cell.size()) return std::nullopt;
    return value;
}

// Chat-script columns that take a vocabulary name instead of a number.
struct NameColumn {
    std::string_view vocabulary;  // "Command"
    std::optional<int> (*parse)(std::string_view);
    std::span<const VocabularyName> names;
};

std::optional<NameColumn> NameColumnOf(std::string_view table, std::string_view field) {
    if (!table.starts_with("ChatData")) return std::nullopt;
    if (field == "type") return NameColumn{"NodeType", &ParseNodeTypeName, NodeTypeNames()};
    // Only the suffixes 1 to 4 make a slot: "param2" is cut to "param" and matches, while "param5"
    // and a bare "param" stay ordinary integer columns.
    const bool slot = field.size() > 1 && field.back() >= '1' && field.back() <= '4';
    const std::string_view stem = slot ? field.substr(0, field.size() - 1) : field;
    if (slot && stem == "command") return NameColumn{"Command", &ParseCommandName, CommandNames()};
    if (slot && stem == "param")
        return NameColumn{"Parameter", &ParseParameterName, ParameterNames()};
    return std::nullopt;
}

// Counts the insertions, deletions and replacements that turn one word into the other, ignoring
// ASCII case: "Ad" against "Add" gives 1, "add" against "Add" gives 0. A single row of the usual
// distance table is kept and overwritten for each letter of `a`.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // The value up and to the left is about to be overwritten, so it is carried along in
        // `diagonal`; `above` saves the next one before row[j] changes.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Compiles the rows of one source into bytes, collecting every error.
class TableBuilder {
  public:
    TableBuilder(std::string file, const TableFile& table)
        : file_(std::move(file)), table_(table), fields_(table.fields()) {}

    // Line numbers count blank and comment lines too, so they match what an editor shows. Errors
    // in one row do not stop the next, but a wrong header ends the build, since the cells could no
    // longer be matched to fields.
    BuildResult Build(std::string_view text) {
        if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // byte order mark
        bool headerSeen = false;
        int lineNumber = 0;
        for (std::size_t pos = 0; pos < text.size();) {
            const std::size_t end = std::min(text.find('\n', pos), text.size());
            std::string_view line = text.substr(pos, end - pos);
            // On a last line without a newline this lands one past the end of the text, which also
            // ends the loop.
            pos = end + 1;
            ++lineNumber;
            if (line.ends_with('\r')) line.remove_suffix(1);
            // This holds below the header as well: a row whose first cell starts with '#' is
            // skipped, and so is a line made only of tabs and spaces.
            if (line.starts_with('#') || line.find_first_not_of(" \t") == std::string_view::npos)
                continue;
            const std::vector<std::string_view> cells = SplitCells(line);
            if (!headerSeen) {
                headerSeen = true;
                if (!CheckHeader(cells, lineNumber)) return Finish();
            } else {
                Row(cells, lineNumber);
            }
        }
        if (!headerSeen) Error(0, 0, "no header row (expected: " + HeaderRow(table_.name) + ")");
        return Finish();
    }

  private:
    // There is one cell more than there are tabs, so empty cells keep their place: "a", tab, tab,
    // "b" gives "a", "" and "b". The cells are views into the source text and are valid only as
    // long as it is.
    static std::vector<std::string_view> SplitCells(std::string_view line) {
        std::vector<std::string_view> cells;
        for (;;) {
            const std::size_t tab = line.find('\t');
            cells.push_back(line.substr(0, tab));
            if (tab == std::string_view::npos) return cells;
            line.remove_prefix(tab + 1);
        }
    }

    void Error(int line, int column, std::string message) {
        result_.errors.push_back({file_, line, column, std::move(message)});
    }

    // Moves the bytes and the result out, so a builder serves for one Build call.
    BuildResult Finish() {
        result_.bytes = writer_.Take();
        return std::move(result_);
    }

    bool CheckHeader(const std::vector<std::string_view>& cells, int line) {
        // Runs to the longer of the two lists, so that missing and surplus columns are both
        // caught. With three fields and two header cells, the third step compares an empty name
        // and reports column 3. Only the first mismatch is reported, because one shifted column
        // would make the following ones differ too.
        for (std::size_t i = 0; i < std::max(cells.size(), fields_.size()); ++i) {
            const int column = static_cast<int>(i) + 1;
            const std::string_view got = i < cells.size() ? TrimBlanks(cells[i]) : "";
            if (i >= fields_.size()) {
                Error(line, column, "header: unexpected column '" + std::string(got) + "'");
                return false;
            }
            if (got != fields_[i].name) {
                Error(line, column,
                      "header: expected '" + std::string(fields_[i].name) + "', got '" +
                          std::string(got) + "' (the header is: " + HeaderRow(table_.name) + ")");
                return false;
            }
        }
        return true;
    }

    // A row may be shorter than the header; its missing cells are read as empty. That suits texts
    // and arrays, while a plain integer, number or boolean field reports an error. A longer row is
    // refused whole, since the surplus cells have no field.
    void Row(const std::vector<std::string_view>& cells, int line) {
        if (cells.size() > fields_.size()) {
            Error(line, static_cast<int>(fields_.size()) + 1,
                  "the row has " + std::to_string(cells.size()) + " cells, the header " +
                      std::to_string(fields_.size()));
            return;
        }
        const std::size_t errorsBefore = result_.errors.size();
        // The row is written to a buffer of its own and joined to the table only when no cell
        // added an error. Every bad cell of the row is thus reported, and no partial row shifts
        // the fields of those after it.
        BinaryWriter row;
        for (std::size_t i = 0; i < fields_.size(); ++i)
            Cell(row, fields_[i], i < cells.size() ? cells[i] : std::string_view{}, line,
                 static_cast<int>(i) + 1);
        if (result_.errors.size() != errorsBefore) return;
        writer_.WriteBytes(row.Bytes());
        ++result_.rows;
        // The first cell serves as the row's key for looking up its line later; if it is not an
        // integer, the key is recorded as 0.
        result_.origins.push_back({static_cast<int32_t>(ParseInteger(cells[0]).value_or(0)), line});
    }

    // Writes one value of the field's kind, or reports an error and writes nothing. The gap left
    // by an error does no harm because Row then drops the whole buffer.
    void Cell(BinaryWriter& w, const FieldInfo& field, std::string_view cell, int line,
              int column) {
        const std::string name(field.name);
        auto fail = [&](std::string what) {
            Error(line, column, name + ": " + what + ", got '" + std::string(cell) + "'");
        };
        switch (field.kind) {
            case FieldKind::Int32: {
                if (auto named = NameColumnOf(table_.name, field.name)) {
                    if (const auto value = NamedInteger(*named, cell))
                        w.WriteInt32(*value);
                    else
                        fail(NameHint(*named, cell));
                    return;
                }
                const auto value = ParseInteger(cell);
                // "3000000000" fits the 64-bit parse but not the field, so the range is tested
                // before the cast could change the value.
                if (!value || *value < std::numeric_limits<int32_t>::min() ||
                    *value > std::numeric_limits<int32_t>::max())
                    return fail("expected an integer");
                w.WriteInt32(static_cast<int32_t>(*value));
                return;
            }
            case FieldKind::Single: {
                const std::string_view s = DropPlus(TrimBlanks(cell));
                float value = 0;
                const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
                // The number has to fill the cell: in "1.5x" parsing stops at the 'x' and the cell
                // is refused.
                if (s.empty() || ec != std::errc() || end != s.data() + s.size())
                    return fail("expected a number");
                w.WriteSingle(value);
                return;
            }
            case FieldKind::Boolean: {
                const std::string_view s = TrimBlanks(cell);
                if (s == "1" || s == "true" || s == "True" || s == "TRUE")
                    return w.WriteBoolean(true);
                if (s == "0" || s == "false" || s == "False" || s == "FALSE")
                    return w.WriteBoolean(false);
                return fail("expected 0, 1, true or false");
            }
            case FieldKind::String: {
                std::string text;
                // Unlike the other kinds, a text is not trimmed: spaces at its ends are part of
                // what is stored.
                if (auto problem = Unescape(cell, text)) return fail(*problem);
                std::string checked;
                // Validity is tested by comparison: if the sanitizer had to change anything, the
                // text was not valid UTF-8. The text is refused rather than stored in its altered
                // form.
                AppendUtf8Sanitized(text, checked);
                if (checked != text) return fail("the text is not valid UTF-8");
                w.WriteString(text);
                return;
            }
            case FieldKind::UInt32Array:
            case FieldKind::Int32Array: {
                const bool isUnsigned = field.kind == FieldKind::UInt32Array;
                std::vector<uint32_t> values;
                std::string_view rest = cell;
                // A blank cell is an empty array. Past this test each item needs a number, so
                // "1,,2" and "1,2," both fail on their empty item.
                if (!TrimBlanks(rest).empty()) {
                    for (;;) {
                        const std::size_t comma = rest.find(',');
                        const auto v = ParseInteger(rest.substr(0, comma));
                        const int64_t lo = isUnsigned ? 0 : std::numeric_limits<int32_t>::min();
                        const int64_t hi = isUnsigned ? std::numeric_limits<uint32_t>::max()
                                                      : std::numeric_limits<int32_t>::max();
                        if (!v || *v < lo || *v > hi)
                            return fail(isUnsigned ? "expected a comma list of unsigned integers"
                                                   : "expected a comma list of integers");
                        // Signed items keep their bits in the unsigned element: -1 is held as
                        // 4294967295 and reads back as -1 from a signed array.
                        values.push_back(static_cast<uint32_t>(*v));
                        if (comma == std::string_view::npos) break;
                        rest.remove_prefix(comma + 1);
                    }
                }
                w.WriteArray(values);  // both arrays share the 4-byte element layout
                return;
            }
        }
    }

    // A number is tried before a name. One outside the 32-bit range is refused at once and not
    // looked up as a name.
    static std::optional<int32_t> NamedInteger(const NameColumn& column, std::string_view cell) {
        const std::string_view s = TrimBlanks(cell);
        if (const auto value = ParseInteger(s)) {
            if (*value < std::numeric_limits<int32_t>::min() ||
                *value > std::numeric_limits<int32_t>::max())
                return std::nullopt;
            return static_cast<int32_t>(*value);
        }
        return column.parse(s);
    }

    static std::string NameHint(const NameColumn& column, std::string_view cell) {
        std::string hint = "expected a number or a " + std::string(column.vocabulary) + " name";
        const std::string_view s = TrimBlanks(cell);
        std::string_view best;
        // The comparison is strict, so names up to 2 edits away qualify: "Adddd" is 2 from "Add"
        // and gets the hint, "Addddd" is 3 and does not. Among equally close names the first in
        // the list wins.
        std::size_t bestDistance = 3;  // suggest only close names
        for (const VocabularyName& entry : column.names) {
            const std::size_t d = EditDistance(s, entry.name);
            if (d < bestDistance) {
                bestDistance = d;
                best = entry.name;
            }
        }
        if (!best.empty()) hint += " (did you mean '" + std::string(best) + "'?)";
        return hint;
    }

    // Turns \n, \t, \r and \\ into their characters; answers a problem for any other escape.
    static std::optional<std::string> Unescape(std::string_view cell, std::string& out) {
        out.reserve(cell.size());
        for (std::size_t i = 0; i < cell.size(); ++i) {
            if (cell[i] != '\\') {
                out.push_back(cell[i]);
                continue;
            }
            // Steps onto the character after the backslash, so the loop's own increment then
            // passes the pair. A backslash at the very end has no partner and is reported.
            if (++i == cell.size()) return "a lone '\\' ends the text (write \\\\ for a backslash)";
            switch (cell[i]) {
                case 'n':
                    out.push_back('\n');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case '\\':
                    out.push_back('\\');
                    break;
                default:
                    return "unknown escape '\\" + std::string(1, cell[i]) +
                           "' (known: \\n \\t \\r \\\\)";
            }
        }
        return std::nullopt;
    }

    std::string file_;
    const TableFile& table_;
    std::span<const FieldInfo> fields_;
    BinaryWriter writer_;
    BuildResult result_;
};

// The inverse of Unescape. Raw tabs and newlines would split a cell or a row, and a raw backslash
// would be taken for the start of an escape when the text is built again.
void AppendEscaped(std::string_view text, std::string& out) {
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out.push_back(c);
        }
    }
}

template <typename T>
void AppendNumber(T value, std::string& out) {
    // 32 characters are ample for a 32-bit integer or the shortest form of a float, so the error
    // code is not looked at. That shortest form reads back as the same float.
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

// An empty list adds nothing, and the resulting blank cell is read back as an empty array.
template <typename T>
void AppendList(const std::vector<T>& values, std::string& out) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out.push_back(',');
        AppendNumber(values[i], out);
    }
}

constexpr std::string_view kIntro =
    "Table sources are tab-separated text named after their table (ChatData1.tsv,\n"
    "Chat1KOR.tsv, LanguageKOR.tsv, SettingValue.tsv, ...). The first line that is neither\n"
    "blank nor a '#' comment is the header: the table's field names in read order. Cells:\n"
    "integers in decimal; booleans 0/1 or true/false; arrays as comma lists (empty cell:\n"
    "empty array); texts with \\n, \\t, \\r and \\\\ escapes. In chat scripts the type,\n"
    "command1-4 and param1-4 cells take a number or a vocabulary name (NormalDialog, Add,\n"
    "Character, ...).\n"
    "\n"
    "Exit status: 0 success, 1 errors in a source, a table file or a story, 2 usage error.\n";

// Builds each source on its own: a failing table is counted and the rest still go ahead. An exit
// status of 1 can therefore leave the good tables freshly written in the output folder.
int Build(const fs::path& source, const fs::path& outDir, std::ostream& out, std::ostream& err) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (fs::is_directory(source, ec)) {
        for (const auto& entry : fs::directory_iterator(source, ec))
            if (entry.is_regular_file() && entry.path().extension() == kSourceSuffix)
                files.push_back(entry.path());
        // Directory order is unspecified; sorting keeps the order of messages the same from run to
        // run.
        std::sort(files.begin(), files.end());
    } else if (fs::is_regular_file(source, ec)) {
        files.push_back(source);
    } else {
        err << "storyc: " << source.string() << ": no such folder or file\n";
        return 1;
    }
    if (files.empty()) {
        err << "storyc: " << source.string() << ": no " << kSourceSuffix << " table sources\n";
        return 1;
    }
    fs::create_directories(outDir, ec);
    if (ec) {
        err << "storyc: cannot create " << outDir.string() << ": " << ec.message() << "\n";
        return 1;
    }
    std::size_t failed = 0, rows = 0;
    for (const fs::path& path : files) {
        std::string text;
        if (const std::error_code readError = engine::ReadWholeFile(path, text)) {
            err << "storyc: cannot read " << path.string() << " (" << readError.message() << ")\n";
            ++failed;
            continue;
        }
        const BuildResult result = BuildTable(path.filename().string(), text);
        for (const Diagnostic& d : result.errors) err << d.ToString() << "\n";
        // A result with errors may still carry the rows that compiled. It is not written, so a
        // target from an earlier build stays as it was.
        if (!result.ok()) {
            ++failed;
            continue;
        }
        const fs::path target = outDir / (path.stem().string() + std::string(kBytesSuffix));
        try {
            // Atomic, so a failed or interrupted build leaves no half table.
            engine::WriteFileAtomically(
                target,
                {reinterpret_cast<const uint8_t*>(result.bytes.data()), result.bytes.size()});
        } catch (const engine::SaveFileError& e) {
            err << "storyc: " << e.what() << "\n";
            ++failed;
            continue;
        }
        rows += result.rows;
    }
    if (failed) {
        err << "storyc: " << failed << " of " << files.size() << " tables failed\n";
        return 1;
    }
    out << "storyc: built " << files.size() << " tables (" << rows << " rows) into "
        << outDir.string() << "\n";
    return 0;
}

// Prints only after the whole table was decoded, so a damaged file gives an error and no partial
// listing.
int Dump(const fs::path& path, std::ostream& out, std::ostream& err) {
    std::string bytes, error, text;
    if (const std::error_code readError = engine::ReadWholeFile(path, bytes)) {
        err << "storyc: cannot read " << path.string() << " (" << readError.message() << ")\n";
        return 1;
    }
    if (!DumpTable(path.stem().string(), bytes, text, error)) {
        err << path.filename().string() << ": " << error << "\n";
        return 1;
    }
    out << text;
    return 0;
}

}  // namespace

std::string Diagnostic::ToString() const {
    std::string out = file;
    if (line > 0) out += ":" + std::to_string(line);
    if (line > 0 && column > 0) out += ":" + std::to_string(column);
    return out + ": " + message;
}

// Takes a path or a bare name, with or without the .tsv suffix; what remains has to be a known
// table. An unknown name comes back as an error in the result, with the valid names listed. When
// rows have errors, the bytes still hold the good ones, so callers must look at the errors before
// treating the table as complete.
BuildResult BuildTable(std::string_view fileName, std::string_view text) {
    std::string file = fs::path(fileName).filename().string();
    std::string_view table = file;
    if (table.ends_with(kSourceSuffix)) table.remove_suffix(kSourceSuffix.size());
    const TableFile* kind = FindTableFile(table);
    if (!kind) {
        BuildResult result;
        std::string known;
        for (const TableFile& t : TableFiles())
            known += (known.empty() ? "" : ", ") + std::string(t.name);
        result.errors.push_back(
            {file, 0, 0, "no table is named '" + std::string(table) + "' (tables: " + known + ")"});
        return result;
    }
    return TableBuilder(file, *kind).Build(text);
}

// An unknown table gives an empty string, which HeaderCommand uses to tell that the name is wrong.
std::string HeaderRow(std::string_view tableName) {
    const TableFile* kind = FindTableFile(tableName);
    if (!kind) return {};
    std::string out;
    for (const FieldInfo& f : kind->fields()) {
        if (!out.empty()) out.push_back('\t');
        out += f.name;
    }
    return out;
}

// On a read failure `text` keeps the header and the complete rows before the damage, and `error`
// says where the bad row starts. Callers that want all or nothing have to test the answer before
// using the text.
bool DumpTable(std::string_view tableName, std::string_view bytes, std::string& text,
               std::string& error) {
    const TableFile* kind = FindTableFile(tableName);
    if (!kind) {
        error = "no table is named '" + std::string(tableName) + "'";
        return false;
    }
    text = HeaderRow(tableName) + "\n";
    BinaryReader reader(bytes);
    std::string cell;
    std::vector<uint32_t> u32s;
    std::vector<int32_t> i32s;
    while (reader.HasMore()) {
        const std::size_t rowStart = reader.Position();
        const std::size_t textBefore = text.size();
        bool first = true;
        for (const FieldInfo& f : kind->fields()) {
            if (!first) text.push_back('\t');
            first = false;
            switch (f.kind) {
                case FieldKind::Int32:
                    // Vocabulary columns come out as plain numbers, not names; the builder accepts
                    // both, so a dump can be built again.
                    AppendNumber(reader.ReadInt32(), text);
                    break;
                case FieldKind::Single:
                    AppendNumber(reader.ReadSingle(), text);
                    break;
                case FieldKind::Boolean:
                    text.push_back(reader.ReadBoolean() ? '1' : '0');
                    break;
                case FieldKind::String:
                    reader.ReadString(cell);
                    AppendEscaped(cell, text);
                    break;
                case FieldKind::UInt32Array:
                    reader.ReadArray(u32s);
                    AppendList(u32s, text);
                    break;
                case FieldKind::Int32Array:
                    reader.ReadArray(i32s);
                    AppendList(i32s, text);
                    break;
            }
        }
        // Tested once per row, after all its fields, rather than after each read. The text is then
        // cut back to its length before the row, so values from a failed read never show.
        if (reader.Failed()) {
            text.resize(textBefore);
            error = reader.failure() == BinaryReader::Failure::CutOff
                        ? "row cut off at byte " + std::to_string(rowStart) +
                              " (the file ends at byte " + std::to_string(reader.Length()) + ")"
                        : reader.FailureText() + " in the row at byte " + std::to_string(rowStart);
            return false;
        }
        text.push_back('\n');
    }
    return true;
}

int BuildCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    // The subcommand's own name is args[0], so a source and an output folder make three.
    if (args.size() != 3) return kWrongArguments;
    return Build(args[1], args[2], out, err);
}

int DumpCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) return kWrongArguments;
    return Dump(args[1], out, err);
}

int HeaderCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) return kWrongArguments;
    const std::string header = HeaderRow(args[1]);
    if (header.empty()) {
        err << "storyc: no table is named '" << args[1] << "'\n";
        return 1;
    }
    out << header << "\n";
    return 0;
}

int Run(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    return RunSubcommand(StorycSubcommands(), kIntro, args, out, err);
}

}  // namespace velmora::storyc
