// The values a save document holds, and the one error type of the storage module.
// Records are generic (named, typed scalar fields), so the engine never knows game types: the
// game maps its own structs onto `SaveRecord`. Used by the save-file library, the preference
// store and their encoding (save_codec.h). Standard library only; plain values, any thread.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace velmora::engine {

static_assert(sizeof(int) == 4, "save values store int as 32 bits");

// One field of a record, and the values the preference store keeps.
using SaveScalar = std::variant<int, int64_t, float, bool, std::string>;

struct SaveField {
    std::string name;
    SaveScalar value;
    bool operator==(const SaveField&) const = default;
};

// A small ordered set of named fields. Names are unique within a record; `Set` replaces.
class SaveRecord {
  public:
    SaveRecord() = default;
    SaveRecord(std::initializer_list<SaveField> fields);
    // Takes fields whose names are already known to be distinct, without checking them again.
    explicit SaveRecord(std::vector<SaveField>&& distinctFields)
        : fields_(std::move(distinctFields)) {}

    void Set(std::string_view name, SaveScalar value);  // replaces a field of that name or appends
    const SaveScalar* Find(std::string_view name) const;  // nullptr when absent

    // The field's value, or `fallback` when the field is absent or holds another type.
    int GetInt(std::string_view name, int fallback = 0) const;
    int64_t GetLong(std::string_view name, int64_t fallback = 0) const;
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    bool GetBool(std::string_view name, bool fallback = false) const;
    std::string GetString(std::string_view name, std::string fallback = {}) const;

    const std::vector<SaveField>& Fields() const { return fields_; }
    bool operator==(const SaveRecord&) const = default;

  private:
    std::vector<SaveField> fields_;  // in the order they were first set
};

using SaveIntList = std::vector<int>;
using SaveRecordList = std::vector<SaveRecord>;

// A value stored under one key. The alternatives' order is fixed by the tags below.
using SaveValue = std::variant<int, int64_t, float, bool, std::string, SaveIntList, SaveRecordList>;

// The type tag written before each value. Numbers are part of the file format: never reuse one.
enum class SaveType : uint8_t {
    Int = 1,    // 32-bit signed
    Long = 2,   // 64-bit signed
    Float = 3,  // IEEE-754 single
    Bool = 4,
    String = 5,  // UTF-8 bytes
    IntList = 6,
    RecordList = 7,
};

SaveType TypeOf(const SaveValue& value);
SaveType TypeOf(const SaveScalar& value);
const char* TypeName(SaveType type);  // "int", "float", "list of records"...

// Maps a C++ type to its tag, for the typed loads.
template <typename T>
constexpr SaveType SaveTypeOf();
template <>
constexpr SaveType SaveTypeOf<int>() {
    return SaveType::Int;
}
template <>
constexpr SaveType SaveTypeOf<int64_t>() {
    return SaveType::Long;
}
template <>
constexpr SaveType SaveTypeOf<float>() {
    return SaveType::Float;
}
template <>
constexpr SaveType SaveTypeOf<bool>() {
    return SaveType::Bool;
}
template <>
constexpr SaveType SaveTypeOf<std::string>() {
    return SaveType::String;
}
template <>
constexpr SaveType SaveTypeOf<SaveIntList>() {
    return SaveType::IntList;
}
template <>
constexpr SaveType SaveTypeOf<SaveRecordList>() {
    return SaveType::RecordList;
}

// One save document: its keys in sorted order, so the same content always encodes to the same
// bytes whatever the order of the writes.
using SaveDocument = std::map<std::string, SaveValue, std::less<>>;

enum class SaveErrorKind {
    Missing,    // a load without default found no file or no key
    WrongType,  // a load without default found the key holding another type
    Damaged,    // the file is not a readable document of ours (cut short, altered, foreign)
    Io,         // the operating system refused a read or write (permissions, disk full...)
    BadName,    // a file name with a path separator, "..", or a leading dot: caller's mistake
};

// Raised by the save-file library. The message names the file and what went wrong.
class SaveFileError : public std::runtime_error {
  public:
    SaveFileError(SaveErrorKind kind, const std::string& message)
        : std::runtime_error(message), kind_(kind) {}
    SaveErrorKind Kind() const { return kind_; }

  private:
    SaveErrorKind kind_;
};

}  // namespace velmora::engine
