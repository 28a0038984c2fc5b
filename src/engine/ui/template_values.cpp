/*
 * Reads typed settings out of one JSON object and turns a bad value into a report plus the
 * caller's fallback. The typed getters look their key up through Find, which notes it in read_,
 * then check the type themselves and call WrongType on a mismatch. Report is the single way out
 * for problems: it puts where_ in front and writes to the log and, when given, the error list.
 * UnreadKeys compares the object with read_, so it tells something useful only after the reading
 * is done.
 */
#include "engine/ui/template_values.h"

#include "engine/core/diagnostics.h"
#include "engine/core/json_numbers.h"

namespace velmora::engine {

namespace {
// Shared by readers that have no usable object. It lives until the program ends, so object_ is
// never null and lookups need no check.
const nlohmann::json& EmptyObject() {
    static const nlohmann::json empty = nlohmann::json::object();
    return empty;
}
}  // namespace

TemplateValues::TemplateValues() : object_(&EmptyObject()) {}

// Anything but an object is swapped for the empty one without a report, so each key then counts as
// missing. `errors` is kept as a plain pointer and must outlive this reader and its copies.
TemplateValues::TemplateValues(const nlohmann::json& object, std::string where, bool reportMissing,
                               std::vector<std::string>* errors)
    : object_(object.is_object() ? &object : &EmptyObject()),
      where_(std::move(where)),
      reportMissing_(reportMissing),
      errors_(errors) {}

// object_ points into owned_, which works because the class declares owned_ first and so
// initialises it first. Copies of the reader share the same JSON through the shared_ptr, so their
// object_ stays valid too.
TemplateValues::TemplateValues(nlohmann::json&& object, std::string where, bool reportMissing,
                               std::vector<std::string>* errors)
    : owned_(std::make_shared<const nlohmann::json>(std::move(object))),
      object_(owned_->is_object() ? owned_.get() : &EmptyObject()),
      where_(std::move(where)),
      reportMissing_(reportMissing),
      errors_(errors) {}

void TemplateValues::Report(const std::string& message) const {
    const std::string text = where_.empty() ? message : where_ + " " + message;
    DiagnosticsLog::Ins().Report(text);
    if (errors_) errors_->push_back(text);
}

void TemplateValues::WrongType(std::string_view key, std::string_view expected) const {
    Report("'" + std::string(key) + "' should be " + std::string(expected));
}

bool TemplateValues::Has(std::string_view key) const { return object_->contains(key); }

const nlohmann::json* TemplateValues::Find(std::string_view key) const {
    const auto it = object_->find(key);
    if (it == object_->end()) {
        if (reportMissing_) Report("'" + std::string(key) + "' is missing");
        return nullptr;
    }
    // Marked before the getter checks the type, so a wrongly typed key is reported for its type
    // and not listed as unread as well.
    read_.emplace(key);
    return &*it;
}

// Unlike Find, stays silent about a missing key even when reportMissing_ is set.
const nlohmann::json* TemplateValues::Raw(std::string_view key) const {
    const auto it = object_->find(key);
    if (it == object_->end()) return nullptr;
    read_.emplace(key);
    return &*it;
}

float TemplateValues::Number(std::string_view key, float fallback) const {
    const nlohmann::json* v = Find(key);
    if (!v) return fallback;
    const std::optional<float> number = JsonFloat(*v);
    if (!number) {
        WrongType(key, "a number");
        return fallback;
    }
    return *number;
}

int TemplateValues::Int(std::string_view key, int fallback) const {
    const nlohmann::json* v = Find(key);
    if (!v) return fallback;
    if (const std::optional<int> number = JsonInt(*v)) return *number;
    WrongType(key, "a whole number");
    return fallback;
}

bool TemplateValues::Bool(std::string_view key, bool fallback) const {
    const nlohmann::json* v = Find(key);
    if (!v) return fallback;
    if (!v->is_boolean()) {
        WrongType(key, "true or false");
        return fallback;
    }
    return v->get<bool>();
}

std::string TemplateValues::String(std::string_view key, std::string fallback) const {
    const nlohmann::json* v = Find(key);
    if (!v) return fallback;
    if (!v->is_string()) {
        WrongType(key, "a text");
        return fallback;
    }
    return v->get<std::string>();
}

Vec2 TemplateValues::Vector(std::string_view key, Vec2 fallback) const {
    const nlohmann::json* v = Find(key);
    if (!v) return fallback;
    const std::optional<float> x =
        v->is_array() && v->size() == 2 ? JsonFloat((*v)[0]) : std::nullopt;
    // Tried only once x was read, which proves that the value is a list of two; otherwise index 1
    // might not exist.
    const std::optional<float> y = x ? JsonFloat((*v)[1]) : std::nullopt;
    if (!y) {
        WrongType(key, "[x, y]");
        return fallback;
    }
    return {*x, *y};
}

Color TemplateValues::ColorValue(std::string_view key, Color fallback) const {
    const nlohmann::json* v = Find(key);
    if (!v) return fallback;
    if (v->is_string()) {
        if (const auto c = Color::FromHex(v->get<std::string>())) return *c;
    } else if (v->is_array() && (v->size() == 3 || v->size() == 4)) {
        // Alpha starts at 1, so [0.2, 0.4, 0.6] gives {0.2, 0.4, 0.6, 1}. Channels are not clamped
        // here.
        float c[4] = {1, 1, 1, 1};
        bool ok = true;
        for (size_t i = 0; ok && i < v->size(); ++i) {
            const std::optional<float> channel = JsonFloat((*v)[i]);
            ok = channel.has_value();
            if (ok) c[i] = *channel;
        }
        if (ok) return {c[0], c[1], c[2], c[3]};
    }
    // Reached by a text FromHex refuses, a list of the wrong length, a channel that is no number,
    // and any other type.
    WrongType(key, "a colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] from 0 to 1)");
    return fallback;
}

std::vector<std::string> TemplateValues::Strings(std::string_view key) const {
    std::vector<std::string> out;
    const nlohmann::json* v = Find(key);
    if (!v) return out;
    if (!v->is_array()) {
        WrongType(key, "a list of texts");
        return out;
    }
    for (const auto& item : *v) {
        // One bad item drops the whole list: ["a", 3] gives an empty result and one report, not
        // {"a"}.
        if (!item.is_string()) {
            WrongType(key, "a list of texts");
            return {};
        }
        out.push_back(item.get<std::string>());
    }
    return out;
}

// The match is exact, including case, and the answer is a position: with names Left, Center, Right
// the text "Right" gives 2. Reordering `names` therefore changes what callers receive.
int TemplateValues::Choice(std::string_view key, std::initializer_list<std::string_view> names,
                           int fallback) const {
    const nlohmann::json* v = Find(key);
    if (!v) return fallback;
    if (v->is_string()) {
        int index = 0;
        for (const std::string_view name : names) {
            if (v->get<std::string>() == name) return index;
            ++index;
        }
    }
    std::string list;
    for (const std::string_view name : names)
        list += (list.empty() ? "" : ", ") + std::string(name);
    WrongType(key, "one of " + list);
    return fallback;
}

Node* TemplateValues::NodeAt(std::string_view key, const Node& from,
                             std::string_view defaultPath) const {
    // A key that is present wins over defaultPath. When the default is used, the absent key is not
    // reported, but a default path that leads to no node is.
    const bool given = Has(key);
    const std::string path = given ? String(key) : std::string(defaultPath);
    if (!given && defaultPath.empty()) {
        Find(key);  // reports when values are required
        return nullptr;
    }
    Node* node = from.Find(path);
    if (!node) Report("'" + std::string(key) + "': missing child '" + path + "'");
    return node;
}

NodeRef TemplateValues::RefAt(std::string_view key, const Node& from) const {
    // Checked first because NodeAt would report the absent key when values are required.
    if (!Has(key)) return {};
    const Node* node = NodeAt(key, from);
    return node ? node->Ref() : NodeRef{};
}

std::vector<std::string> TemplateValues::UnreadKeys() const {
    std::vector<std::string> out;
    // Has does not mark a key, so one that was only tested for is still listed here.
    for (auto it = object_->begin(); it != object_->end(); ++it)
        if (!read_.contains(it.key())) out.push_back(it.key());
    return out;
}

}  // namespace velmora::engine
