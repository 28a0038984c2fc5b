/*
 * Holds the shared list-tab behaviour: a tab binds its list, becomes its data source while hidden,
 * and refills it on each appearance, saving the scroll position as a fraction when it disappears.
 */
#include "game/collections/shared/collection_tab.h"

#include <cstdio>

#include "game/resources/sprite_and_font_service.h"
#include "game/tables/data_base_manager.h"

namespace velmora {

std::string NumberD3(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%03d", number < 0 ? "-" : "",
                  number < 0 ? -number : number);
    return text;
}

engine::SpriteRef SourceSprite(int imageCode) {
    return FindSprite(DataBaseManager::Ins().GetSourceList(imageCode).Image);
}

float TemplateHeight(std::string_view templatePath) {
    // Builds a whole instance just to measure it and then discards it, so callers should keep the
    // result.
    const std::unique_ptr<engine::Node> built =
        engine::TemplateLibrary::Ins().Instantiate(templatePath);
    return built ? built->Size().y : 0.0f;
}

void CollectionListTab::BindList() {
    scroller = &engine::Bind<engine::ListView>(GetNode(), "List");
    empty_ = &engine::Bind<engine::Text>(GetNode(), "Empty");
}

void CollectionListTab::InitializeList() {
    scroller->SetDataSource(this);
    GetNode().SetActive(false);
}

void CollectionListTab::ReloadAtSavedPosition() {
    scroller->ReloadData(engine::ReloadPosition::Start);
    scroller->SetScrollPosition(savedScrollPosition * scroller->ScrollSize());
    empty_->GetNode().SetActive(scroller->Count() == 0);
}

void CollectionListTab::OnComponentAppears() {
    TabUIComponent::OnComponentAppears();
    ReloadAtSavedPosition();
}

void CollectionListTab::OnComponentDisappears() {
    const float position = scroller->ScrollPosition();
    const float size = scroller->ScrollSize();
    // A fraction survives a change in list length: 300 of 1200 is stored as 0.25 and restored as
    // 500 of 2000. An unscrollable list stores 0, which also avoids dividing by zero.
    savedScrollPosition = position <= 0.0f || size <= 0.0f ? 0.0f : position / size;
    TabUIComponent::OnComponentDisappears();
}

}  // namespace velmora
