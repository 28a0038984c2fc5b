// Child lists: a component class describes the named children it binds once, as
// {template property, default path, member}; the member's type says what is bound (a Node*
// takes the node, any other T* the T on it). That one description drives reading the paths a
// template gives (ReadChildPaths, in the component's ReadTemplate) and binding every member
// (BindChildren, in Awake), where a missing child is reported with template and path and bound
// to a hidden stand-in as Bind does, so a member is never null. Header only; main thread.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/ui/node.h"
#include "engine/ui/template_library.h"
#include "engine/ui/template_values.h"

namespace velmora::engine {

// One child of component type C.
template <typename C>
struct ChildBinding {
    std::string_view property;  // the template property that may name another path; "" none
    std::string_view path;      // the default path below the component's node
    void (*bind)(C& component, Node& root, std::string_view path);
};

namespace internal {

template <auto Member>
struct BoundMember;

template <typename Owner, typename T, T* Owner::*Member>
struct BoundMember<Member> {
    template <typename C>
    static void Bind(C& component, Node& root, std::string_view path) {
        if constexpr (std::is_same_v<T, Node>)
            component.*Member = &BindNode(root, path);
        else
            component.*Member = &engine::Bind<T>(root, path);
    }
};

// What Child answers: converts to the binding of any component class that has the member
// (the class that declares it or one derived from it).
template <auto Member>
struct ChildSpec {
    std::string_view property;
    std::string_view path;

    template <typename C>
    constexpr operator ChildBinding<C>() const {
        return {property, path, &BoundMember<Member>::template Bind<C>};
    }
};

}  // namespace internal

// The child at `path` (renamed by the template property `property`, "" for a fixed path)
// bound to the pointer member `Member`, e.g. Child<&Cell::text>("text", "Bubble/Text").
template <auto Member>
constexpr internal::ChildSpec<Member> Child(std::string_view property, std::string_view path) {
    return {property, path};
}

// The path of each child, in list order: what its property holds in `props`, else the default.
template <typename C>
std::vector<std::string> ReadChildPaths(const TemplateValues& props,
                                        std::span<const ChildBinding<C>> children) {
    std::vector<std::string> paths;
    paths.reserve(children.size());
    for (const ChildBinding<C>& child : children)
        paths.push_back(child.property.empty()
                            ? std::string(child.path)
                            : props.String(child.property, std::string(child.path)));
    return paths;
}

// Binds every child of the list below `root`, in list order, at `paths` (from ReadChildPaths;
// the defaults where it has none, e.g. for a component not built from a template).
template <typename C>
void BindChildren(C& component, Node& root, std::span<const ChildBinding<C>> children,
                  std::span<const std::string> paths = {}) {
    for (size_t i = 0; i < children.size(); ++i) {
        const std::string_view path =
            i < paths.size() ? std::string_view(paths[i]) : children[i].path;
        children[i].bind(component, root, path);
    }
}

}  // namespace velmora::engine
