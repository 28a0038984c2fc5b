// The "ListView" component type of UI templates, so screen templates carry the list's layout
// values: topPadding, bottomPadding, spacing and overscan (canvas units, all optional). The
// node's "ScrollView" component, declared before or after it, is the one the list moves.
// Depends on engine/ui/template_library.h; the start-up registers it with the library.
#pragma once

namespace velmora::engine {

class TemplateLibrary;

void RegisterListViewTemplateType(TemplateLibrary& library);

}  // namespace velmora::engine
