// The table files: every kind of file the loader reads (name, field layout, parser), the one
// generic parse that turns a file's bytes into registered rows, and reading a whole file.
// A row reads its record's field list and registers by the record's traits (table.h); the
// registry and the map are looked up once per file. Used by the loader, storyc and the tests.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "game/tables/binary_reader.h"
#include "game/tables/record_schema.h"
#include "game/tables/records.h"
#include "game/tables/table.h"

namespace velmora {

// Parses a whole table file of rows of T and registers each one, in file order. Stops at the
// end of the data or at the first bad row; a bad row is reported with the file name and the
// rows before it stay. Answers the number of rows read. No waiting: the loader's parse step.
// The registry keeps the bytes of a text table: its rows view them.
template <typename T>
std::size_t ParseTableBytes(std::string bytes, std::string_view fileName);

// One kind of table file: its name (file name without ".bytes", also the loader entry name),
// its field layout and its parser.
struct TableFile {
    std::string_view name;
    std::span<const FieldInfo> (*fields)();
    std::size_t (*parse)(std::string bytes, std::string_view fileName);
};

template <typename T>
constexpr TableFile TableFileOf() {
    return {T::kFileName, &FieldInfosOf<T>, &ParseTableBytes<T>};
}

// Every table file, in the loader's entry order.
std::span<const TableFile> TableFiles();
const TableFile* FindTableFile(std::string_view name);  // nullptr when unknown

namespace table_files_detail {
// Reports a row that could not be read, naming the file and where the row began.
void ReportBadRow(std::string_view fileName, std::size_t rowIndex, std::size_t rowStart,
                  const BinaryReader& reader);
}  // namespace table_files_detail

template <typename T>
std::size_t ParseTableBytes(std::string bytes, std::string_view fileName) {
    using Row = RegisteredType<T>;
    using Layout = LayoutOf<Row>;
    Table& table = Table::Ins();
    Table::Map<Row>& map = table.*Registration<Row>::map;
    constexpr std::span<const Field<Layout>> fields = Row::Fields();
    static_assert(fields.front().kind == FieldKind::Int32, "every table's first field is its key");
    constexpr auto key = fields.front().member.i32;
    // Where texts make up most of the rows (the text tables), rows view them in the file's
    // bytes, which the registry keeps; elsewhere the few texts are copied and the bytes go.
    constexpr bool view = MostlyTexts(fields);
    const std::string_view kept = view ? table.KeepFile(std::move(bytes)) : bytes;
    BinaryReader reader(kept, view ? BinaryReader::Texts::View : BinaryReader::Texts::Copy);
    std::size_t rows = 0;
    while (reader.HasMore()) {
        const std::size_t rowStart = reader.Position();
        Row row;
        // The key first, so that its index slot loads while the rest of the row is read.
        row.*key = reader.ReadInt32();
        map.Prefetch(row.*key);
        if (!ReadFields<Layout, 1>(row, reader)) {
            table_files_detail::ReportBadRow(fileName, rows, rowStart, reader);
            break;
        }
        const int32_t id = row.*key;
        RegisterRow(table, map, id, std::move(row));
        ++rows;
    }
    return rows;
}

}  // namespace velmora
