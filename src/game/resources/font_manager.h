// Per-language interface fonts: the language -> font table, fonts loaded on demand from the
// data folder's Fonts/ (through the context's TextEngine) and cached, misses included, and the
// re-fonting walk over the tagged roots of the UI tree (UiRoot) and the components that keep
// text templates out of sight (IChangeFont). Owned by the sprite and font service; called by
// the boot chain, the return to the title, the chat list for each cell it hands out and panels
// that keep templates.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/text/font_library.h"
#include "game/story/languages.h"

namespace velmora::engine {
class Node;
}

namespace velmora {

class FontManager;

// Implemented by components that hold text templates outside the visible tree (popup and
// message templates, timeline items): they re-font those templates with
// `myFontManager.ChangeTextFont(templateRoot)` when the walk reaches them.
class IChangeFont {
  public:
    virtual ~IChangeFont() = default;
    virtual void ChangeFont(FontManager& myFontManager) = 0;
};

class FontManager {
  public:
    static constexpr std::string_view NotoSansKR = "NotoSansKR-Medium";
    static constexpr std::string_view Boku2 = "Boku2-Bold";
    static constexpr std::string_view NotoSansThai = "NotoSansThai-Bold";
    static constexpr std::string_view RobotoCondensed = "RobotoCondensed-Regular";
    static constexpr std::string_view OpenSans = "OpenSans-Regular";
    static constexpr std::string_view DefaultFont = "NotoSansKR-Medium";

    FontManager();  // fills the language table; the interface starts in DefaultFont

    // Re-fonts the tagged roots ("MainCanvas", "SubCanvas", "ObjectPool", in that order) when
    // the current language's font differs from the one in use; otherwise does nothing.
    void ChangeAllFonts();
    // ChangeTextFont(root), then every IChangeFont component under root (hidden nodes too)
    // gets ChangeFont(*this). Nothing for a null root.
    void ChangeFont(engine::Node* root);
    // Every text under root (hidden nodes too) not tagged "NotUpdate" gets the font in use;
    // a font that could not be loaded leaves the text on the text layer's default font ("").
    void ChangeTextFont(engine::Node* root);
    // The font of that name from the cache; on a miss it is loaded from Fonts/ and cached,
    // also when there is none (nullptr, for good).
    const engine::FontEntry* GetFont(std::string_view name);

    // Makes `language`'s font the one in use, the font ChangeFont and ChangeTextFont give, without
    // walking the interface (for measuring texts in each language).
    void UseFontOf(Languages language) { _currentFontName = DoGetFontName(language); }
    // The font of `language`, DefaultFont when the table does not list it.
    std::string DoGetFontName(Languages language) const;
    // Whether the font in use is the current language's font.
    bool DoIsSameFont() const;

    const std::string& CurrentFontName() const { return _currentFontName; }
    int ChangeCount() const { return changeCount_; }  // ChangeAllFonts calls so far

  private:
    std::unordered_map<Languages, std::string> _languageAndFontContainer;
    // Copies of the library's entries, so a later TextEngine::UseFonts cannot leave them
    // dangling; nullopt = no such font.
    std::map<std::string, std::optional<engine::FontEntry>, std::less<>> _fontContainer;
    std::string _currentFontName{NotoSansKR};  // the font the interface is built with
    int changeCount_ = 0;
};

}  // namespace velmora
