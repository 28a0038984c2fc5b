// Rows for the table tests: records written as table-file bytes, and the few rows the registry
// and loader tests build.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/tables/binary_writer.h"
#include "game/tables/record_schema.h"
#include "game/tables/records.h"

namespace velmora::testing {

template <typename R>
std::string RowsBytes(const std::vector<R>& rows) {
    BinaryWriter w;
    for (const R& row : rows) WriteRecord(row, w);
    return w.Take();
}

inline Credit MakeCredit(int num, int type, std::string content) {
    Credit c;
    c.num = num;
    c.type = type;
    c.content = std::move(content);
    return c;
}

template <typename R>
R MakeText(int num, std::string eng) {
    R r;
    r.num = num;
    r.eng = std::move(eng);
    return r;
}

}  // namespace velmora::testing
