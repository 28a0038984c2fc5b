/*
 * Stores and reads back named scalar fields, and gives stored values a type tag or a readable type
 * name. Set keeps names unique by replacing in place, and the typed getters go through FieldOr to
 * Find, so a missing field and a mistyped one end in the same fallback. Lookups are linear scans
 * over a vector that keeps first-set order.
 */
#include "engine/storage/save_value.h"

#include <utility>

namespace velmora::engine {

namespace {

// The match is on the exact alternative, with no numeric conversion: a field holding int 5 read
// through GetLong gives the fallback, not 5.
template <typename T>
T FieldOr(const SaveRecord& record, std::string_view name, T fallback) {
    const SaveScalar* value = record.Find(name);
    if (value == nullptr) return fallback;
    const T* typed = std::get_if<T>(value);
    return typed ? *typed : std::move(fallback);
}

}  // namespace

SaveRecord::SaveRecord(std::initializer_list<SaveField> fields) {
    // Going through Set makes a repeated name overwrite in place: {a=1, b=2, a=3} becomes a=3,
    // b=2.
    for (const SaveField& field : fields) Set(field.name, field.value);
}

void SaveRecord::Set(std::string_view name, SaveScalar value) {
    for (SaveField& field : fields_) {
        if (field.name == name) {
            field.value = std::move(value);
            return;
        }
    }
    // Growing the vector can move its fields, so a pointer from an earlier Find must not be kept
    // across this call.
    fields_.push_back(SaveField{std::string(name), std::move(value)});
}

const SaveScalar* SaveRecord::Find(std::string_view name) const {
    for (const SaveField& field : fields_)
        if (field.name == name) return &field.value;
    return nullptr;
}

int SaveRecord::GetInt(std::string_view name, int fallback) const {
    return FieldOr(*this, name, fallback);
}
int64_t SaveRecord::GetLong(std::string_view name, int64_t fallback) const {
    return FieldOr(*this, name, fallback);
}
float SaveRecord::GetFloat(std::string_view name, float fallback) const {
    return FieldOr(*this, name, fallback);
}
bool SaveRecord::GetBool(std::string_view name, bool fallback) const {
    return FieldOr(*this, name, fallback);
}
std::string SaveRecord::GetString(std::string_view name, std::string fallback) const {
    return FieldOr(*this, name, std::move(fallback));
}

SaveType TypeOf(const SaveValue& value) {
    return std::visit([](const auto& v) { return SaveTypeOf<std::decay_t<decltype(v)>>(); }, value);
}

SaveType TypeOf(const SaveScalar& value) {
    return std::visit([](const auto& v) { return SaveTypeOf<std::decay_t<decltype(v)>>(); }, value);
}

const char* TypeName(SaveType type) {
    switch (type) {
        case SaveType::Int:
            return "int";
        case SaveType::Long:
            return "64-bit int";
        case SaveType::Float:
            return "float";
        case SaveType::Bool:
            return "bool";
        case SaveType::String:
            return "string";
        case SaveType::IntList:
            return "list of int";
        case SaveType::RecordList:
            return "list of records";
    }
    // Reached only by a number outside the enumerators, such as one cast from a raw byte.
    return "unknown type";
}

}  // namespace velmora::engine
