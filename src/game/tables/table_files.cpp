/*
 * Holds the fixed list of table files and words the report for a row that could not be read. Each
 * entry pairs a file name with the field layout and the parser instantiated for its type, so a
 * caller can pick a file at run time and call through plain function pointers. The parser, a
 * template in the header, calls back into this file when a row fails, then stops.
 */
#include "game/tables/table_files.h"

#include "game/story/data_error.h"

namespace velmora {

namespace {

// The loader entries, in declaration order.
constexpr TableFile kTableFiles[] = {
    TableFileOf<Achievement>(), TableFileOf<Character>(),   TableFileOf<ChatData1>(),
    TableFileOf<ChatData2>(),   TableFileOf<ChatData3>(),   TableFileOf<ChatData4>(),
    TableFileOf<ChatData5>(),   TableFileOf<ChatData6>(),   TableFileOf<ChatData7>(),
    TableFileOf<ChatData8>(),   TableFileOf<ChatData9>(),   TableFileOf<ChatData10>(),
    TableFileOf<ChatData11>(),  TableFileOf<ChatData12>(),  TableFileOf<ChatData13>(),
    TableFileOf<ChatData14>(),  TableFileOf<ChatData15>(),  TableFileOf<ChatData16>(),
    TableFileOf<Chat1KOR>(),    TableFileOf<Chat2KOR>(),    TableFileOf<Chat3KOR>(),
    TableFileOf<Chat4KOR>(),    TableFileOf<Chat5KOR>(),    TableFileOf<Chat6KOR>(),
    TableFileOf<Chat7KOR>(),    TableFileOf<Chat8KOR>(),    TableFileOf<Chat9KOR>(),
    TableFileOf<Chat10KOR>(),   TableFileOf<Chat11KOR>(),   TableFileOf<Chat12KOR>(),
    TableFileOf<Chat13KOR>(),   TableFileOf<Chat14KOR>(),   TableFileOf<Chat15KOR>(),
    TableFileOf<Chat16KOR>(),   TableFileOf<Checkpoint>(),  TableFileOf<Credit>(),
    TableFileOf<End>(),         TableFileOf<Events>(),      TableFileOf<History>(),
    TableFileOf<Information>(), TableFileOf<LanguageKOR>(), TableFileOf<Notification>(),
    TableFileOf<Prologue>(),    TableFileOf<Route>(),       TableFileOf<SettingValue>(),
    TableFileOf<SourceList>(),  TableFileOf<Timeline>(),
};

}  // namespace

std::span<const TableFile> TableFiles() { return kTableFiles; }

// Compares whole names, case included, without the ".bytes" ending. The pointer leads into the
// constant array, so it stays valid and needs no freeing.
const TableFile* FindTableFile(std::string_view name) {
    for (const TableFile& file : kTableFiles)
        if (file.name == name) return &file;
    return nullptr;
}

namespace table_files_detail {

// rowIndex counts from zero, so it is also the number of rows read before the bad one: a failure
// in the third row arrives as 2.
void ReportBadRow(std::string_view fileName, std::size_t rowIndex, std::size_t rowStart,
                  const BinaryReader& reader) {
    std::string message = "Table file " + std::string(fileName) + ": ";
    if (reader.failure() == BinaryReader::Failure::CutOff)
        message += "row cut off at byte " + std::to_string(rowStart) + " (the file ends at byte " +
                   std::to_string(reader.Length()) + ")";
    else
        message += reader.FailureText() + " in the row at byte " + std::to_string(rowStart);
    message += "; " + std::to_string(rowIndex) + " rows before it are kept";
    ReportDataError(message);
}

}  // namespace table_files_detail

}  // namespace velmora
