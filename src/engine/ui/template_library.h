// Templates ("prefabs") as data: JSON files under the data folder describing a tree of named
// nodes with rect transforms, components (a type and its properties) and per-template values.
// TemplateLibrary loads them by resource path through the ResourceStore (parsed once and
// cached), instantiates fresh node trees, and knows the component types by name (the built-in
// ones plus those the game registers). Component classes bind named children with Bind<T>; a
// missing child is a load error naming the template and the path, and the class gets a hidden
// stand-in so it keeps working. Every problem goes to DiagnosticsLog and to the instance's
// error list; only an unreadable template fails Instantiate. A context service; main thread.
//
// File format (every key optional but "name"; "values" only at the root):
//   {"name": "ChatCell_NormalDialog_Left", "tag": "", "active": true,
//    "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
//             "anchoredPosition": [0, 0], "sizeDelta": [0, 200], "offsetMin": [l, b],
//             "offsetMax": [r, t], "scale": [1, 1], "rotation": 0},
//    "values": {"maxWidth": 760, "textPadding": [60, 40]},
//    "components": [{"type": "Image", "sprite": "bubble_left", "border": [30, 30, 30, 30]}],
//    "children": [ ...nodes... ]}
// Rect keys default to a centred 100 x 100 rectangle, except that an axis whose anchors are
// apart (stretched) defaults to filling them; offsets apply last. Built-in component
// properties: see the list at the top of template_components.cpp.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/resources/atlas.h"
#include "engine/ui/node.h"
#include "engine/ui/template_values.h"

namespace velmora::engine {

// Sits on the root of every instantiated tree: which template it came from, the template's
// values and the problems met while building and binding it.
class TemplateInstance final : public Component {
  public:
    static constexpr std::string_view kTypeName = "TemplateInstance";
    std::string_view TypeName() const override { return kTypeName; }

    explicit TemplateInstance(std::string path);

    const std::string& Path() const { return path_; }
    const TemplateValues& Values() const { return values_; }
    // The values of the template `node` belongs to (its nearest instance above); no values
    // when it belongs to none.
    static const TemplateValues& ValuesOf(const Node& node);
    const std::vector<std::string>& Errors() const { return errors_; }
    bool Ok() const { return errors_.empty(); }
    // Reports `message` (already naming the template) and keeps it.
    void AddError(const std::string& message);

  private:
    friend class TemplateLibrary;
    std::string path_;
    TemplateValues values_;
    std::vector<std::string> errors_;
};

namespace internal {
// Reports that `path` below `from` is missing (or lacks `component`) against the template
// `from` belongs to, and answers a hidden stand-in node for the caller to use instead.
Node& BindFailure(Node& from, std::string_view path, std::string_view component);

template <typename T>
std::string_view ComponentName() {
    if constexpr (requires { T::kTypeName; })
        return T::kTypeName;
    else
        return typeid(T).name();
}
}  // namespace internal

// The node at `path` below `from`; a hidden stand-in (and a reported load error) when missing.
inline Node& BindNode(Node& from, std::string_view path) {
    if (Node* node = from.Find(path)) return *node;
    return internal::BindFailure(from, path, {});
}

// The T on the node at `path` below `from`. When the node or its T is missing the error
// "template <path>: missing child '<path>'" (or "child '<path>' has no <T>") is reported and
// a T on a hidden stand-in node is returned, so the caller never holds a null.
template <typename T>
T& Bind(Node& from, std::string_view path) {
    Node* node = from.Find(path);
    if (node)
        if (T* found = node->GetComponent<T>()) return *found;
    Node& standIn =
        internal::BindFailure(from, path, node ? internal::ComponentName<T>() : std::string_view{});
    if (T* found = standIn.GetComponent<T>()) return *found;
    return standIn.AddComponent<T>();
}

class TemplateLibrary {
  public:
    // Makes a component of the named type on `node` from its properties; nullptr when it
    // cannot (the factory reports why through `props`).
    using ComponentFactory = std::function<Component*(Node& node, const TemplateValues& props)>;
    using SpriteResolver = std::function<SpriteRef(std::string_view name)>;

    TemplateLibrary();  // the built-in types; sprites are whole pictures from the store
    static TemplateLibrary& Ins();

    void RegisterComponent(std::string type, ComponentFactory factory);
    bool HasComponentType(std::string_view type) const;
    // How "sprite" properties become sprites (the game looks them up in its atlases).
    void SetSpriteResolver(SpriteResolver resolver) { spriteResolver_ = std::move(resolver); }
    SpriteRef ResolveSprite(std::string_view name) const;

    // The parsed template at `path` ("Prefabs/ChatCellPrefabs/ChatCell_Blank", ".json" may
    // be left out), read once; nullptr (reported once) when missing or malformed.
    std::shared_ptr<const nlohmann::json> Load(std::string_view path);
    // A new tree from the template; nullptr when it cannot be loaded.
    std::unique_ptr<Node> Instantiate(std::string_view path);
    // Templates nesting their nodes deeper than this are refused whole.
    static constexpr size_t kMaxDepth = 256;

    // A new tree from a description in memory; `origin` names it in reports. nullptr when
    // the description is not a node object or nests deeper than kMaxDepth.
    std::unique_ptr<Node> Build(const nlohmann::json& description, std::string_view origin);
    // The template paths (without ".json") directly inside `folder`, sorted.
    std::vector<std::string> List(std::string_view folder) const;
    size_t CachedCount() const { return cache_.size(); }

  private:
    struct Pending;  // a component waiting for the whole tree to exist
    // Fills `node` (`depth` levels and `path` below the root; 0 and "" for the root) and
    // makes its children; answers the node's "active" flag. `path` is extended for each child
    // and given back as it came.
    bool BuildNode(const nlohmann::json& description, Node& node, size_t depth, std::string& path,
                   TemplateInstance& instance, std::vector<Pending>& pending);
    void RegisterBuiltins();  // template_components.cpp

    std::unordered_map<std::string, ComponentFactory> factories_;
    SpriteResolver spriteResolver_;
    std::unordered_map<std::string, std::shared_ptr<const nlohmann::json>> cache_;  // null: failed
};

}  // namespace velmora::engine
