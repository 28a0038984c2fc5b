// Field lists: each record type describes its fields once, in read order, as
// {name, member pointer}; the kind follows from the member's type. That one description drives
// reading rows (ReadFields), writing them (WriteFields, used by storyc and tests), the header
// row of table sources and storyc's dump (through the type-erased FieldInfo view).
// Depends on the binary reader and writer; used by records.h, the loader and storyc.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/tables/binary_reader.h"
#include "game/tables/binary_writer.h"
#include "game/tables/table_ids.h"
#include "game/tables/table_text.h"

namespace velmora {

// On-disk encodings of a field (byte layout in binary_reader.h).
enum class FieldKind : uint8_t {
    Int32,        // 4 bytes
    Single,       // 4 bytes, IEEE-754 binary32
    Boolean,      // 1 byte
    String,       // 7-bit length prefix + UTF-8
    UInt32Array,  // Int32 count + count x 4 bytes
    Int32Array,   // Int32 count + count x 4 bytes
};

// Name and encoding of one field, without the record type.
struct FieldInfo {
    std::string_view name;
    FieldKind kind;
};

// One field of record type R: its name and where it lives in R.
template <typename R>
struct Field {
    using Record = R;
    std::string_view name;
    FieldKind kind;
    union Member {
        int32_t R::*i32;
        float R::*f32;
        bool R::*b;
        TableText R::*str;
        TableIds R::*u32s;
        std::vector<int32_t> R::*i32s;
    } member;

    constexpr Field(std::string_view n, int32_t R::*m)
        : name(n), kind(FieldKind::Int32), member{.i32 = m} {}
    constexpr Field(std::string_view n, float R::*m)
        : name(n), kind(FieldKind::Single), member{.f32 = m} {}
    constexpr Field(std::string_view n, bool R::*m)
        : name(n), kind(FieldKind::Boolean), member{.b = m} {}
    constexpr Field(std::string_view n, TableText R::*m)
        : name(n), kind(FieldKind::String), member{.str = m} {}
    constexpr Field(std::string_view n, TableIds R::*m)
        : name(n), kind(FieldKind::UInt32Array), member{.u32s = m} {}
    constexpr Field(std::string_view n, std::vector<int32_t> R::*m)
        : name(n), kind(FieldKind::Int32Array), member{.i32s = m} {}
};

// Reads field I of R's field list into `row`, the read for its kind chosen when compiling.
template <typename R, std::size_t I>
void ReadField(R& row, BinaryReader& reader) {
    constexpr Field<R> f = R::Fields()[I];
    if constexpr (f.kind == FieldKind::Int32)
        row.*f.member.i32 = reader.ReadInt32();
    else if constexpr (f.kind == FieldKind::Single)
        row.*f.member.f32 = reader.ReadSingle();
    else if constexpr (f.kind == FieldKind::Boolean)
        row.*f.member.b = reader.ReadBoolean();
    else if constexpr (f.kind == FieldKind::String)
        row.*f.member.str = reader.ReadText();
    else if constexpr (f.kind == FieldKind::UInt32Array)
        reader.ReadArray(row.*f.member.u32s);
    else
        reader.ReadArray(row.*f.member.i32s);
}

// Reads the fields of R's field list from the First on, in order. False when the reader
// failed (row cut off or bad framing); the reader then holds the reason.
template <typename R, std::size_t First = 0>
bool ReadFields(R& row, BinaryReader& reader) {
    constexpr std::size_t count = R::Fields().size();
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (ReadField<R, First + I>(row, reader), ...);
    }
    (std::make_index_sequence<count - First>());
    return !reader.Failed();
}

template <typename R>
void WriteFields(const R& row, BinaryWriter& writer, std::span<const Field<R>> fields) {
    for (const Field<R>& f : fields) {
        switch (f.kind) {
            case FieldKind::Int32:
                writer.WriteInt32(row.*f.member.i32);
                break;
            case FieldKind::Single:
                writer.WriteSingle(row.*f.member.f32);
                break;
            case FieldKind::Boolean:
                writer.WriteBoolean(row.*f.member.b);
                break;
            case FieldKind::String:
                writer.WriteString(row.*f.member.str);
                break;
            case FieldKind::UInt32Array:
                writer.WriteArray(row.*f.member.u32s);
                break;
            case FieldKind::Int32Array:
                writer.WriteArray(row.*f.member.i32s);
                break;
        }
    }
}

// True when at least half of R's fields are texts, so that texts make up most of its rows.
template <typename R>
constexpr bool MostlyTexts(std::span<const Field<R>> fields) {
    std::size_t texts = 0;
    for (const Field<R>& f : fields) texts += f.kind == FieldKind::String;
    return texts * 2 >= fields.size();
}

// The type whose field list R reads: ChatData for ChatData3, LocalizedText for Chat3KOR.
template <typename R>
using LayoutOf = typename std::remove_cv_t<typename decltype(R::Fields())::element_type>::Record;

// Reads a whole row of any record type, per-file types included.
template <typename R>
bool ReadRecord(R& row, BinaryReader& reader) {
    return ReadFields<LayoutOf<R>>(row, reader);
}

// Writes a whole row of any record type, per-file types included (ChatData3 writes the
// ChatData layout).
template <typename R>
void WriteRecord(const R& row, BinaryWriter& writer) {
    WriteFields<LayoutOf<R>>(row, writer, R::Fields());
}

// The type-erased view of R's field list, built once.
template <typename R>
std::span<const FieldInfo> FieldInfosOf() {
    static const std::vector<FieldInfo> infos = [] {
        std::vector<FieldInfo> out;
        for (const auto& f : R::Fields()) out.push_back({f.name, f.kind});
        return out;
    }();
    return infos;
}

}  // namespace velmora
