// Typed reading of one JSON object of a template (a component's properties or the template's
// own values such as maxWidth or textPadding), with every problem reported once, naming the
// template, the node and the key. A wrong type answers the fallback; a missing key answers it
// silently for properties and with a report for template values. Keys never read are listed,
// so templates with misspelt properties are caught. Used by TemplateLibrary and components.
#pragma once

#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/color.h"
#include "engine/gfx/geometry.h"
#include "engine/ui/node.h"

namespace velmora::engine {

class TemplateValues {
  public:
    TemplateValues();  // no values at all
    // Reads `object`, which must outlive this reader. `where` starts every report, e.g.
    // "template Prefabs/X: node 'Body' Text property"; reports also go to `errors` when given.
    TemplateValues(const nlohmann::json& object, std::string where, bool reportMissing,
                   std::vector<std::string>* errors = nullptr);
    // Reads its own copy of `object`.
    TemplateValues(nlohmann::json&& object, std::string where, bool reportMissing,
                   std::vector<std::string>* errors = nullptr);

    bool Has(std::string_view key) const;
    float Number(std::string_view key, float fallback) const;
    int Int(std::string_view key, int fallback) const;
    bool Bool(std::string_view key, bool fallback) const;
    std::string String(std::string_view key, std::string fallback = {}) const;
    Vec2 Vector(std::string_view key, Vec2 fallback) const;  // [x, y]
    Color ColorValue(std::string_view key,
                     Color fallback) const;  // "#rrggbb[aa]" or [r, g, b, a] 0..1
    std::vector<std::string> Strings(std::string_view key) const;  // ["a", "b"]
    // The index of the key's text among `names`; the fallback for anything else.
    int Choice(std::string_view key, std::initializer_list<std::string_view> names,
               int fallback) const;
    // The node at the path the key holds, relative to `from`; nullptr (reported when the key
    // is present) when the key is missing or names no node.
    Node* NodeAt(std::string_view key, const Node& from, std::string_view defaultPath = {}) const;
    // The same as a reference; empty, without a report, when the key is absent.
    NodeRef RefAt(std::string_view key, const Node& from) const;
    // The key's JSON value, marked as read; nullptr when missing.
    const nlohmann::json* Raw(std::string_view key) const;

    std::vector<std::string> UnreadKeys() const;
    void Report(const std::string& message) const;  // "<where> <message>"
    const std::string& Where() const { return where_; }

  private:
    const nlohmann::json* Find(std::string_view key) const;  // marks read; reports a missing value
    void WrongType(std::string_view key, std::string_view expected) const;

    std::shared_ptr<const nlohmann::json> owned_;  // set when reading a copy
    const nlohmann::json* object_;                 // always an object
    std::string where_;
    bool reportMissing_ = false;
    std::vector<std::string>* errors_ = nullptr;
    mutable std::set<std::string, std::less<>> read_;
};

}  // namespace velmora::engine
