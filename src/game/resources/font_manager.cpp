/*
 * Switches the interface between languages' fonts by writing a font name into its texts.
 * ChangeAllFonts compares the font in use with the current language's, stores the new name through
 * UseFontOf, then passes each tagged root to ChangeFont. That handles the texts below the root and
 * then the IChangeFont components, which get this manager to re-font their own templates. The
 * shared state is _currentFontName, so it must be set before a walk starts.
 */
#include "game/resources/font_manager.h"

#include <vector>

#include "engine/text/text_engine.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_root.h"
#include "game/config/define.h"
#include "game/storage/data_manager.h"

namespace velmora {

FontManager::FontManager() {
    // Spanish and simplified Chinese are left out on purpose: they take DefaultFont.
    _languageAndFontContainer = {
        {Languages::KOR, std::string(NotoSansKR)},      {Languages::ENG, std::string(NotoSansKR)},
        {Languages::JPN, std::string(Boku2)},           {Languages::CNT, std::string(NotoSansKR)},
        {Languages::PRT, std::string(NotoSansKR)},      {Languages::GER, std::string(NotoSansKR)},
        {Languages::FRE, std::string(NotoSansKR)},      {Languages::RUS, std::string(NotoSansKR)},
        {Languages::IDN, std::string(NotoSansKR)},      {Languages::THA, std::string(NotoSansThai)},
        {Languages::VNM, std::string(RobotoCondensed)}, {Languages::TUR, std::string(OpenSans)},
    };
}

void FontManager::ChangeAllFonts() {
    // Counted before the early return, so ChangeCount also includes calls that changed nothing.
    ++changeCount_;
    // Compares font names, not languages: going from KOR to ENG walks nothing, since both map to
    // NotoSansKR.
    if (DoIsSameFont()) return;
    UseFontOf(DataManager::LanguageSetting());
    engine::UiRoot& ui = engine::UiRoot::Ins();
    for (const char* tag :
         {Define::TAG_MAIN_CANVAS, Define::TAG_SUB_CANVAS, Define::TAG_OBJECT_POOL})
        ChangeFont(ui.FindWithTag(tag));
}

void FontManager::ChangeFont(engine::Node* root) {
    if (!root) return;
    ChangeTextFont(root);
    std::vector<IChangeFont*> holders;
    root->GetComponentsInChildren(holders);
    for (IChangeFont* holder : holders) holder->ChangeFont(*this);
}

void FontManager::ChangeTextFont(engine::Node* root) {
    if (!root) return;
    const engine::FontEntry* font = GetFont(_currentFontName);
    const std::string name = font ? font->name : std::string();
    std::vector<engine::Text*> texts;
    root->GetComponentsInChildren(texts);
    for (engine::Text* text : texts)
        if (text->GetNode().Tag() != Define::TAG_NOT_UPDATE) text->font = name;
}

const engine::FontEntry* FontManager::GetFont(std::string_view name) {
    auto it = _fontContainer.find(name);
    if (it == _fontContainer.end()) {
        std::optional<engine::FontEntry> loaded;
        if (const engine::FontEntry* found = engine::TextEngine::Ins().Fonts().Find(name))
            loaded = *found;
        // A failed lookup is stored as nullopt, so asking for the same name again does not reach
        // the font library.
        it = _fontContainer.emplace(std::string(name), std::move(loaded)).first;
    }
    // The pointer stays good while other fonts are added, because std::map does not move its
    // elements.
    return it->second ? &*it->second : nullptr;
}

std::string FontManager::DoGetFontName(Languages language) const {
    const auto it = _languageAndFontContainer.find(language);
    return it != _languageAndFontContainer.end() ? it->second : std::string(DefaultFont);
}

bool FontManager::DoIsSameFont() const {
    return _currentFontName == DoGetFontName(DataManager::LanguageSetting());
}

}  // namespace velmora
