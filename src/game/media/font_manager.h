// Per-language interface fonts. This first version has no fonts to switch; the text layer
// with its font files fills `ChangeAllFonts`. Owned by AppMain; called by the boot chain
// and on a language change.
#pragma once

namespace velmora {

class FontManager {
public:
    void ChangeAllFonts();                          // applies the current language's font
    int ChangeCount() const { return changeCount_; }  // how often fonts were applied

private:
    int changeCount_ = 0;
};

}  // namespace velmora
