// What the achievement, album and character tabs share: a tab panel that is the data source of
// its recycling list ("List", a ListView) with an empty-state label ("Empty", shown while the
// list has no entries), keeps its scroll position across tab switches and re-initialisation,
// and builds its cells from templates; the zero-padded numbering of collection entries and
// the picture of an image id. Main loop only.
#pragma once

#include <string>
#include <string_view>

#include "engine/listview/list_view.h"
#include "engine/resources/atlas.h"
#include "engine/ui/template_library.h"
#include "engine/ui/text.h"
#include "game/ui/tab_ui_component.h"

namespace velmora {

// The number with at least three digits, zero-padded: 1 -> "001", 1234 -> "1234", -5 -> "-005".
std::string NumberD3(int number);

// The sprite of the picture that SourceList row `imageCode` names (a missing row is reported by
// the lookup and gives its error picture).
engine::SpriteRef SourceSprite(int imageCode);

// The height a template's root is built at; 0 when the template cannot be built.
float TemplateHeight(std::string_view templatePath);

// A cell of `templatePath` for the list to show in CellAt: a pooled one, or a new instance
// carrying a freshly bound `Cell` component; nullptr when the template cannot be built.
template <typename Cell>
Cell* TakeCell(engine::ListView& list, std::string_view templatePath) {
    if (engine::Node* pooled = list.DequeueCell(templatePath)) return pooled->GetComponent<Cell>();
    std::unique_ptr<engine::Node> built = engine::TemplateLibrary::Ins().Instantiate(templatePath);
    if (!built) return nullptr;
    Cell& cell = built->AddComponent<Cell>();
    cell.Awake();
    list.AddCell(std::move(built), std::string(templatePath));
    return &cell;
}

class CollectionListTab : public TabUIComponent, public engine::IListViewDataSource {
  public:
    // Share of the scroll range above the view when the tab was last hidden (0 = the top).
    float savedScrollPosition = 0.0f;
    engine::ListView* scroller = nullptr;

    // Shown: visible, the list rebuilt from the tables and the progress at the saved position.
    void OnComponentAppears() override;
    // Hidden: the position kept, then invisible.
    void OnComponentDisappears() override;

  protected:
    // Binds "List" and "Empty" below the tab (in Awake).
    void BindList();
    // The tab becomes its list's source and hides.
    void InitializeList();
    // Refills the list from its source where the player left it.
    void ReloadAtSavedPosition();

  private:
    engine::Text* empty_ = nullptr;
};

}  // namespace velmora
