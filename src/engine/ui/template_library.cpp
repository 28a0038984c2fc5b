/*
 * Turns JSON templates into node trees, reporting mistakes and keeping what can still be used.
 * Load parses a file and caches the result; Build makes all the nodes through BuildNode, which
 * only queues the components, then runs the component factories, then each Awake, and last gives
 * the root its described active state. Because of this order a factory can refer to a node
 * anywhere in the tree. A TemplateInstance on the root gathers the errors and the template's
 * values, and ValuesOf and BindFailure look it up from a node.
 */
#include "engine/ui/template_library.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/resources/resource_store.h"

namespace velmora::engine {
namespace {

constexpr std::string_view kExtension = ".json";

// Makes "ui/menu" and "ui/menu.json" the same template, with one cache entry.
std::string WithoutExtension(std::string_view path) {
    if (path.ends_with(kExtension)) path.remove_suffix(kExtension.size());
    return std::string(path);
}

std::string LastPiece(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string Describe(const std::exception_ptr& error) {
    try {
        // Rethrowing is the way to see what an exception_ptr holds; the catch-all covers types not
        // derived from std::exception.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

// How many levels of nodes the description holds (1 for a node without children), counted
// without recursion so a hostile file cannot exhaust the stack; stops counting past `limit`.
size_t NestingDepth(const nlohmann::json& root, size_t limit) {
    // Nodes still to visit, each with its level. Once a level beyond `limit` is seen the loop
    // ends, so a result above the limit says only that the tree is too deep, not how deep it is.
    std::vector<std::pair<const nlohmann::json*, size_t>> open{{&root, 1}};
    size_t deepest = 0;
    while (!open.empty() && deepest <= limit) {
        const auto [node, depth] = open.back();
        open.pop_back();
        deepest = std::max(deepest, depth);
        const auto children = node->find("children");
        if (children == node->end() || !children->is_array()) continue;
        // Children that are not objects are left out, as BuildNode skips them too.
        for (const nlohmann::json& child : *children)
            if (child.is_object()) open.emplace_back(&child, depth + 1);
    }
    return deepest;
}

}  // namespace

// --- Instances and binding ------------------------------------------------------------------

TemplateInstance::TemplateInstance(std::string path) : path_(std::move(path)) {}

const TemplateValues& TemplateInstance::ValuesOf(const Node& node) {
    // Static, so the returned reference stays valid when the node belongs to no template.
    static const TemplateValues none;
    const TemplateInstance* instance = node.GetComponentInParent<TemplateInstance>();
    return instance ? instance->values_ : none;
}

void TemplateInstance::AddError(const std::string& message) {
    DiagnosticsLog::Ins().Report(message);
    errors_.push_back(message);
}

// Reports a failed binding but still returns a node, so the caller always has something to refer
// to. The reported path runs from the template's root: a lookup of "title" from the node "panel"
// is reported as "panel/title".
Node& internal::BindFailure(Node& from, std::string_view path, std::string_view component) {
    TemplateInstance* instance = from.GetComponentInParent<TemplateInstance>();
    std::string full(path);
    if (instance) {
        const std::string below = from.PathFrom(instance->GetNode());
        if (!below.empty()) full = below + "/" + full;
    }
    const std::string head =
        instance ? "template " + instance->Path() : "node '" + from.Path() + "'";
    const std::string message =
        component.empty() ? head + ": missing child '" + full + "'"
                          : head + ": child '" + full + "' has no " + std::string(component);
    if (instance)
        instance->AddError(message);
    else
        DiagnosticsLog::Ins().Report(message);

    // The stand-in's name holds a '/', so no path lookup ever finds it by accident.
    const std::string name = "(missing) " + full;
    for (size_t i = 0; i < from.ChildCount(); ++i)
        if (from.ChildAt(i).Name() == name && !from.ChildAt(i).IsDestroyed())
            return from.ChildAt(i);
    Node& standIn = from.CreateChild(name);
    standIn.SetActive(false);
    return standIn;
}

// --- Library -------------------------------------------------------------------------------

struct TemplateLibrary::Pending {
    // Both pointers are borrowed: the node belongs to the tree being built and the description to
    // the JSON passed to Build, so an entry is good only while Build runs.
    Node* node;
    const nlohmann::json* description;  // the component's object
    std::string nodePath;               // for reports
};

TemplateLibrary::TemplateLibrary() {
    // The default resolver makes a whole PNG image into one sprite, named after the last piece of
    // its path. An image that cannot be found gives an empty reference, not an error here.
    spriteResolver_ = [](std::string_view name) -> SpriteRef {
        ResourceStore& store = ResourceStore::Ins();
        if (!store.Resolve(name, {".png"})) return {};
        return Atlas::WholeImage(store.LoadImage(name), LastPiece(name));
    };
    RegisterBuiltins();
}

TemplateLibrary& TemplateLibrary::Ins() { return Context::Current().Service<TemplateLibrary>(); }

void TemplateLibrary::RegisterComponent(std::string type, ComponentFactory factory) {
    // Registering a type again replaces its factory, built-in types included.
    factories_[std::move(type)] = std::move(factory);
}

bool TemplateLibrary::HasComponentType(std::string_view type) const {
    return factories_.contains(std::string(type));
}

SpriteRef TemplateLibrary::ResolveSprite(std::string_view name) const {
    // Calling an empty std::function would throw, so an unset resolver gives an empty sprite.
    return spriteResolver_ && !name.empty() ? spriteResolver_(name) : SpriteRef{};
}

std::shared_ptr<const nlohmann::json> TemplateLibrary::Load(std::string_view path) {
    const std::string key = WithoutExtension(path);
    if (const auto it = cache_.find(key); it != cache_.end()) return it->second;
    std::shared_ptr<const nlohmann::json> parsed;
    ResourceStore& store = ResourceStore::Ins();
    const std::string file = key + std::string(kExtension);
    if (!store.Resolve(file)) {
        DiagnosticsLog::Ins().Report("template " + key + ": not found");
    } else if (const auto text = store.ReadText(file)) {
        try {
            parsed = std::make_shared<const nlohmann::json>(nlohmann::json::parse(*text));
        } catch (const nlohmann::json::exception& e) {
            DiagnosticsLog::Ins().Report("template " + key + ": malformed JSON: " + e.what());
        }
    }
    // Failures are cached as null as well, so a missing or malformed file is reported once and not
    // read again on later calls.
    cache_[key] = parsed;
    return parsed;
}

std::unique_ptr<Node> TemplateLibrary::Instantiate(std::string_view path) {
    // This shared pointer keeps the description alive through Build, whose pending list points
    // into it. Each call builds a new tree; only the description is shared.
    const auto description = Load(path);
    if (!description) return nullptr;
    return Build(*description, WithoutExtension(path));
}

std::vector<std::string> TemplateLibrary::List(std::string_view folder) const {
    std::vector<std::string> paths;
    std::string prefix(folder);
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    // The folder is put back in front and the extension taken off, so "ui/" with a file
    // "menu.json" gives "ui/menu", a path Instantiate accepts.
    for (const std::string& name : ResourceStore::Ins().List(prefix, kExtension))
        paths.push_back((prefix.empty() ? "" : prefix + "/") + WithoutExtension(name));
    return paths;
}

std::unique_ptr<Node> TemplateLibrary::Build(const nlohmann::json& description,
                                             std::string_view origin) {
    const std::string head = "template " + std::string(origin) + ":";
    if (!description.is_object()) {
        DiagnosticsLog::Ins().Report(head + " the top level is not a node object");
        return nullptr;
    }
    // Must come before BuildNode, which calls itself for each level and has no depth check of its
    // own.
    if (NestingDepth(description, kMaxDepth) > kMaxDepth) {
        DiagnosticsLog::Ins().Report(head + " nodes nest deeper than " + std::to_string(kMaxDepth) +
                                     " levels; the template is not used");
        return nullptr;
    }
    auto root = std::make_unique<Node>(LastPiece(origin));
    // Built switched off, so components are enabled only once the whole tree is bound.
    root->SetActive(false);
    // Added before any node is read, since BuildNode reports into it.
    TemplateInstance& instance = root->AddComponent<TemplateInstance>(std::string(origin));
    std::vector<Pending> pending;
    std::string path;
    // The root's active state is handed back rather than applied, because the root has to stay off
    // until the components have awoken.
    const bool active = BuildNode(description, *root, 0, path, instance, pending);
    // The values are copied into the instance, which outlives this call and serves them through
    // ValuesOf.
    if (const auto values = description.find("values"); values != description.end()) {
        if (values->is_object())
            instance.values_ =
                TemplateValues(nlohmann::json(*values), head + " value", true, &instance.errors_);
        else
            instance.AddError(head + " 'values' should be an object");
    }

    std::vector<Component*> made;
    // BuildNode queues a node's components before those of its children, so factories, and Awake
    // after them, run from parent to child in the order of the file.
    for (const Pending& p : pending) {
        const nlohmann::json& spec = *p.description;
        const std::string where =
            head + " node '" + (p.nodePath.empty() ? root->Name() : p.nodePath) + "'";
        // The contains test must precede the indexing: on a const JSON object, operator[] with a
        // missing key is undefined.
        if (!spec.is_object() || !spec.contains("type") || !spec["type"].is_string()) {
            instance.AddError(where + ": a component needs a \"type\"");
            continue;
        }
        const std::string type = spec["type"].get<std::string>();
        const auto factory = factories_.find(type);
        if (factory == factories_.end()) {
            instance.AddError(where + ": unknown component type '" + type + "'");
            continue;
        }
        const TemplateValues props(spec, where + " " + type + " property", false,
                                   &instance.errors_);
        // Looks the key up just to mark it as read; otherwise the check after the factory would
        // report "type" as unknown.
        props.Raw("type");
        try {
            // An exception costs only this component: it is recorded and the loop goes on with the
            // next.
            if (Component* c = factory->second(*p.node, props)) made.push_back(c);
        } catch (...) {
            instance.AddError(where + ": " + type +
                              " could not be made: " + Describe(std::current_exception()));
            continue;
        }
        // Has to follow the factory, since a property counts as known because the factory asked
        // for it. A misspelt "colour" on a Text shows up here.
        for (const std::string& key : props.UnreadKeys()) props.Report("'" + key + "' is unknown");
    }
    // A separate pass, so that every component that could be made exists before the first Awake
    // runs.
    for (Component* c : made) {
        try {
            c->Awake();
        } catch (...) {
            const std::string at = c->GetNode().PathFrom(*root);
            instance.AddError(head + " node '" + (at.empty() ? root->Name() : at) +
                              "': " + std::string(c->TypeName()) +
                              " failed to start: " + Describe(std::current_exception()));
        }
    }
    root->SetActive(active);
    return root;
}

namespace {

// The rect transform of a node description; unknown keys and bad values are reported.
RectTransform ReadRect(const nlohmann::json& rect, const std::string& where,
                       std::vector<std::string>* errors) {
    // Made before the type check because the report for a wrong type goes through it.
    const TemplateValues v(rect, where + " rect", false, errors);
    if (!rect.is_object()) {
        v.Report("should be an object");
        return {};
    }
    RectTransform t;
    // "anchor" sets both corners and the two keys below can override either one: anchor [0.5, 1]
    // with anchorMax [1, 1] gives a minimum of (0.5, 1) and a maximum of (1, 1).
    if (v.Has("anchor")) t.anchorMin = t.anchorMax = v.Vector("anchor", t.anchorMin);
    t.anchorMin = v.Vector("anchorMin", t.anchorMin);
    t.anchorMax = v.Vector("anchorMax", t.anchorMax);
    t.pivot = v.Vector("pivot", t.pivot);
    t.anchoredPosition = v.Vector("anchoredPosition", t.anchoredPosition);
    // Without a size delta, a stretched axis fills its anchors and a point axis is 100 long.
    if (t.anchorMin.x != t.anchorMax.x) t.sizeDelta.x = 0;
    if (t.anchorMin.y != t.anchorMax.y) t.sizeDelta.y = 0;
    // Read after the defaults above, so a size delta in the file wins over them.
    t.sizeDelta = v.Vector("sizeDelta", t.sizeDelta);
    // A single number scales both axes alike; anything else is read as a pair.
    if (const nlohmann::json* s = v.Raw("scale"); s && s->is_number()) {
        const float both = v.Number("scale", t.scale.x);
        t.scale = {both, both};
    } else {
        t.scale = v.Vector("scale", t.scale);
    }
    t.rotation = v.Number("rotation", t.rotation);
    // The offsets come last, on top of the rectangle set by the keys above; an absent key leaves
    // that rectangle alone.
    if (v.Has("offsetMin")) t.SetOffsetMin(v.Vector("offsetMin", t.OffsetMin()));
    if (v.Has("offsetMax")) t.SetOffsetMax(v.Vector("offsetMax", t.OffsetMax()));
    for (const std::string& key : v.UnreadKeys()) v.Report("'" + key + "' is unknown");
    return t;
}

}  // namespace

bool TemplateLibrary::BuildNode(const nlohmann::json& description, Node& node, size_t depth,
                                std::string& path, TemplateInstance& instance,
                                std::vector<Pending>& pending) {
    const bool isRoot = depth == 0;
    // Done before `head` is made, so that reports on the root carry its described name. A root
    // without a name keeps the last piece of the template's path.
    if (const auto name = description.find("name"); name != description.end() && name->is_string())
        node.SetName(name->get<std::string>());
    const std::string head =
        "template " + instance.Path() + ": node '" + (isRoot ? node.Name() : path) + "'";
    const TemplateValues keys(description, head, false, &instance.errors_);
    if (keys.Has("name") && keys.String("name").empty()) keys.Report("has an empty name");
    node.SetTag(keys.String("tag"));
    const bool active = keys.Bool("active", true);
    // Children take their state at once; the root's is left to Build.
    if (!isRoot) node.SetActive(active);
    if (const nlohmann::json* rect = keys.Raw("rect"))
        node.SetTransform(ReadRect(*rect, head, &instance.errors_));
    // Components and children are read from `description` itself: the pending list keeps
    // pointers into it.
    keys.Raw("components");
    keys.Raw("children");
    if (const auto components = description.find("components"); components != description.end()) {
        if (!components->is_array())
            keys.Report("'components' should be a list");
        else
            for (const auto& c : *components) pending.push_back({&node, &c, path});
    }
    if (const auto children = description.find("children"); children != description.end()) {
        if (!children->is_array()) {
            keys.Report("'children' should be a list");
        } else {
            for (const auto& child : *children) {
                if (!child.is_object()) {
                    keys.Report("has a child that is not a node object");
                    continue;
                }
                Node& made = node.CreateChild("Node");
                const auto name = child.find("name");
                const bool named = name != child.end() && name->is_string();
                if (!named) keys.Report("has a child without a \"name\"");
                // `path` is one buffer shared by the whole recursion and empty at the root. Below
                // "panel" it grows to "panel/title" for the child and is cut back to 5 characters
                // afterwards, so the next sibling starts from "panel" again.
                const size_t parentLength = path.size();
                if (!isRoot) path += '/';
                path += named ? name->get_ref<const std::string&>() : std::string_view("Node");
                BuildNode(child, made, depth + 1, path, instance, pending);
                path.resize(parentLength);
            }
        }
    }
    // Only the root may have this key; on a node further down it is reported as unknown.
    if (isRoot) keys.Raw("values");  // read by Build
    for (const std::string& key : keys.UnreadKeys()) keys.Report("'" + key + "' is unknown");
    return active;
}

}  // namespace velmora::engine
