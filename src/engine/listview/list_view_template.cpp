/*
 * Registers a factory that adds a ListView to the template's node and fills in its layout values
 * before handing it back.
 */
#include "engine/listview/list_view_template.h"

#include "engine/listview/list_view.h"
#include "engine/ui/template_library.h"
#include "engine/ui/template_values.h"

namespace velmora::engine {

void RegisterListViewTemplateType(TemplateLibrary& library) {
    library.RegisterComponent("ListView", [](Node& node, const TemplateValues& p) -> Component* {
        ListView& list = node.AddComponent<ListView>();
        // The new component's own value is the fallback, so a key the template omits changes
        // nothing.
        list.SetTopPadding(p.Number("topPadding", list.TopPadding()));
        list.SetBottomPadding(p.Number("bottomPadding", list.BottomPadding()));
        list.SetSpacing(p.Number("spacing", list.Spacing()));
        list.overscan = p.Number("overscan", list.overscan);
        return &list;
    });
}

}  // namespace velmora::engine
