#include "tools/storyc/engine/text_fit.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/diagnostics.h"
#include "engine/listview/list_view.h"
#include "engine/listview/list_view_template.h"
#include "engine/resources/resource_store.h"
#include "engine/text/text_engine.h"
#include "engine/ui/node.h"
#include "engine/ui/template_library.h"
#include "game/chat/chat_cell_views.h"
#include "game/chat/chat_popovers.h"
#include "game/chat/chat_view_templates.h"
#include "game/chat/prefab_manager.h"
#include "game/resources/font_manager.h"
#include "game/screens/game_ui_component.h"
#include "game/story/languages.h"
#include "game/tables/data_base_manager.h"

namespace velmora::storyc {

namespace {

// Bounds of the fonts a chat uses, in ems of the text's size: no glyph advances further, no line
// (before its spacing) stands taller.
constexpr float kGlyphBoundEm = 2.0f;
constexpr float kLineBoundEm = 2.0f;

// An upper bound of the height of `text` wrapped at `width` in `text`'s style, or a negative
// number when none is cheap (markup may change the size; a box too narrow for a glyph). In a
// paragraph, a line and the next one together are wider than `width` less a glyph (else the
// next line's first word would have fitted), so a paragraph of glyphs g wraps in at most
// 2 + 2 g a / (width - a) lines, a being the widest glyph. ';' counts as a line break.
float HeightBound(std::string_view text, const engine::Text& style, float width) {
    // Counted without branches, so the loop vectorises.
    std::size_t breaks = 0, continuations = 0, markup = 0;
    for (const char c : text) {
        breaks += static_cast<std::size_t>(c == '\n') + static_cast<std::size_t>(c == ';');
        continuations += static_cast<std::size_t>((static_cast<unsigned char>(c) & 0xC0) == 0x80);
        markup += static_cast<std::size_t>(c == '<');
    }
    const float glyph = kGlyphBoundEm * style.fontSize;
    if (markup > 0 || width <= glyph) return -1.0f;
    const auto glyphs = static_cast<float>(text.size() - continuations);
    const float lines =
        2.0f * static_cast<float>(breaks + 1) + std::ceil(2.0f * glyphs * glyph / (width - glyph));
    return lines * kLineBoundEm * style.fontSize * std::max(1.0f, style.lineSpacing);
}

int LinesOf(const engine::Text& text) {
    const auto layout =
        engine::TextEngine::Ins().Layout(text.Spec(), text.wrap ? text.GetNode().Size().x : 0.0f);
    return layout ? static_cast<int>(layout->lines.size()) : 0;
}

std::string Pixels(float value) { return std::to_string(static_cast<int>(std::lround(value))); }

// The place in LanguageColumns() of each language's column, as the text lookups pick them.
std::size_t ColumnOf(Languages language) {
    static const LocalizedText probe;
    const TableText* picked = &TextInLanguage(probe, language);
    const std::span<const LanguageColumn> columns = LanguageColumns();
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (&(probe.*columns[c].member) == picked) return c;
    return 0;  // content
}

struct Measured {
    float height = 0.0f;  // the bubble, or how far the focused box reaches above the tab
    int lines = 0;
};

class TextFit final : public NodeTextCheck {
  public:
    TextFit(const StoryFolder& story, std::filesystem::path fonts)
        : story_(story), fontsFolder_(std::move(fonts)) {}
    ~TextFit() override {
        if (languageSet_) DataBaseManager::Ins().SetLanguageSource({});
    }

    bool Begin(StoryCheckReport& report) override {
        report_ = &report;
        engine::DiagnosticsLog::Ins().SetEcho(false);  // template faults are the game's to report
        engine::ResourceStore::Ins().SetRoot(story_.Path());
        EnsureChatViewComponents();
        engine::RegisterListViewTemplateType(engine::TemplateLibrary::Ins());
        if (!BuildScreen()) {
            report.notes.push_back("texts not measured: no game screen template " +
                                   std::string(GameUIComponent::kTemplatePath) +
                                   " with a chat list");
            return false;
        }
        PickLanguages();
        DataBaseManager::Ins().SetLanguageSource([this] { return language_; });
        languageSet_ = true;
        return true;
    }

    // Every language of a node at once.
    void Check(const ChatData& node, const RowTexts& row) override {
        const NodeType type = ToNodeType(node.type);
        if (!DisplayOf(type).entersChatList || node.position < 0 || node.position > 2) return;
        NormalDialogCell* cell = CellFor(EntryCellOf(type, node.position).Kind());
        const bool focused = type == NodeType::NormalDialog_Focused && focused_;
        if (!cell && !focused) return;
        // What the bounds showed to fit, in any font: the Korean text, the English one (which
        // the columns not yet translated carry, and which may still be the Korean one), and the
        // last other text.
        bool koreanFits = false, englishFits = false;
        std::string_view fitting;
        const bool englishIsKorean = row.borrowed[kEngColumn];
        for (const LanguageToCheck& language : languages_) {
            const std::string_view text = row.texts[language.column];
            if (text.empty()) continue;
            const bool english = language.column == kEngColumn || row.borrowed[language.column];
            const bool korean = language.column == kKorColumn || (english && englishIsKorean);
            bool fits = (korean && koreanFits) || (english && englishFits) || text == fitting;
            if (!fits) {
                fits = true;
                if (cell) fits &= CheckBubble(node, *cell, language, text);
                if (focused) fits &= CheckFocused(node, language, text);
            }
            if (fits) {
                fitting = text;
                koreanFits |= korean;
                englishFits |= english;
            }
        }
    }

  private:
    struct LanguageToCheck {
        Languages language;
        std::size_t column;  // in LanguageColumns()
        std::string font;    // the font its texts are shown in
    };

    // A language shown from another's column in the same font looks the same: checked once.
    void PickLanguages() {
        for (const Languages language : ENABLE_LANGUAGES) {
            fonts_.UseFontOf(language);
            const std::size_t column = ColumnOf(language);
            const std::string font = fonts_.CurrentFontName();
            bool seen = false;
            for (const LanguageToCheck& picked : languages_)
                seen |= picked.column == column && picked.font == font;
            if (!seen) languages_.push_back({language, column, font});
        }
    }

    // The game screen gives the chat list's height and the focused popover.
    bool BuildScreen() {
        engine::TemplateLibrary& library = engine::TemplateLibrary::Ins();
        const auto description = library.Load(std::string(GameUIComponent::kTemplatePath));
        if (!description) return false;
        screen_ = library.Build(*description, GameUIComponent::kTemplatePath);
        if (!screen_) return false;
        std::vector<FocusedChatPopoverUIComponent*> focused;
        screen_->GetComponentsInChildren(focused);
        std::vector<engine::ListView*> lists;
        if (!focused.empty() && focused.front()->chatBackground && focused.front()->text) {
            focused_ = focused.front();
            if (engine::Node* tab = focused_->GetNode().Parent())
                tab->GetComponentsInChildren(lists);
        }
        if (lists.empty()) return false;
        listHeight_ = lists.front()->GetNode().Size().y;
        return true;
    }

    // The dialogue cell of a template kind, built once; nullptr for other cells.
    NormalDialogCell* CellFor(eChatCellViewPrefab kind) {
        const auto index = static_cast<std::size_t>(kind);
        if (index >= cells_.size()) return nullptr;
        Cell& cell = cells_[index];
        if (!cell.tried) {
            cell.tried = true;
            cell.node = PrefabManager::Ins().BuildCell(ChatCellViewPrefabName(kind));
            NormalDialogCell* view =
                cell.node ? cell.node->GetComponent<NormalDialogCell>() : nullptr;
            if (view && view->text && view->imageTransform) cell.view = view;
        }
        return cell.view;
    }

    // The fonts are opened for the first text the bounds cannot clear, so a story whose texts
    // all fit by the bounds opens none; false (noted once) when there are none.
    bool EnsureFonts() {
        if (!fontsTried_) {
            fontsTried_ = true;
            fontsReady_ = !fontsFolder_.empty() && engine::TextEngine::Ins().UseFonts(fontsFolder_);
            if (!fontsReady_)
                report_->notes.push_back(
                    "texts that may not fit left unmeasured: no fonts (a data folder's Fonts/, "
                    "or the build's data/Fonts beside storyc)");
        }
        return fontsReady_;
    }

    // Switches the language the lookups answer and the font of `root`'s texts.
    void ShowIn(const LanguageToCheck& language, engine::Node& root, std::string& appliedFont) {
        language_ = language.language;
        if (appliedFont == language.font) return;
        fonts_.UseFontOf(language.language);
        fonts_.ChangeFont(&root);
        appliedFont = language.font;
    }

    // Each answers whether the bound alone showed the text to fit (in any font).
    bool CheckBubble(const ChatData& node, NormalDialogCell& cell, const LanguageToCheck& language,
                     std::string_view text) {
        const float bound = HeightBound(text, *cell.text, cell.maxWidth);
        if (bound >= 0.0f && bound + cell.textPadding.y <= listHeight_) return true;
        if (!EnsureFonts()) return false;
        const Measured bubble = Cached(cell, language, text, [&] {
            ShowIn(language, cell.GetNode(), cell.appliedFont);
            float height = 0.0f;
            cell.SetData(node.num, height);
            return Measured{cell.imageTransform->Size().y, LinesOf(*cell.text)};
        });
        if (bubble.height > listHeight_)
            Warn(node.num, std::string(LanguageColumns()[language.column].name) +
                               " text makes a bubble " + Pixels(bubble.height) + " high (" +
                               std::to_string(bubble.lines) +
                               " lines), taller than the chat list (" + Pixels(listHeight_) +
                               "): it is never seen whole");
        return false;
    }

    bool CheckFocused(const ChatData& node, const LanguageToCheck& language,
                      std::string_view text) {
        FocusedChatPopoverUIComponent& popover = *focused_;
        const engine::Rect tab = popover.GetNode().WorldRect();
        const engine::Rect background = popover.chatBackground->WorldRect();
        // Its box grows upwards from where its bottom stays.
        const float room = background.y + background.h - tab.y;
        const float bound = HeightBound(text, *popover.text, popover.textMaxWidth);
        if (bound >= 0.0f && bound + popover.textPadding.y <= room) return true;
        if (!EnsureFonts()) return false;
        const Measured above = Cached(popover, language, text, [&] {
            ShowIn(language, popover.GetNode(), focusedFont_);
            popover.Activate(node.num, false);
            const engine::Rect box = popover.chatBackground->WorldRect();
            return Measured{tab.y - box.y, LinesOf(*popover.text)};
        });
        if (above.height > 0.0f)
            Warn(node.num, std::string(LanguageColumns()[language.column].name) +
                               " text's focused box (" + std::to_string(above.lines) +
                               " lines) reaches " + Pixels(above.height) +
                               " above the top of the chat tab");
        return false;
    }

    // Once per text, cell or popover, and font.
    template <typename Measure>
    Measured Cached(const engine::Component& where, const LanguageToCheck& language,
                    std::string_view text, Measure measure) {
        std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(&where));
        key += '\x1f';
        key += language.font;
        key += '\x1f';
        key += text;
        const auto found = measured_.find(key);
        if (found != measured_.end()) return found->second;
        return measured_.emplace(std::move(key), measure()).first->second;
    }

    void Warn(int id, std::string message) {
        report_->findings.push_back({Severity::Warning, story_.NodeText(id),
                                     "node " + std::to_string(id) + ": the " + std::move(message)});
    }

    struct Cell {
        bool tried = false;
        std::unique_ptr<engine::Node> node;
        NormalDialogCell* view = nullptr;  // in node, when it is a dialogue cell
    };

    const StoryFolder& story_;
    std::filesystem::path fontsFolder_;
    StoryCheckReport* report_ = nullptr;  // the one being filled
    bool languageSet_ = false;            // the text lookups answer language_
    FontManager fonts_;
    std::vector<LanguageToCheck> languages_;
    bool fontsTried_ = false, fontsReady_ = false;
    Languages language_ = Languages::ENG;  // the one the text lookups answer
    std::unique_ptr<engine::Node> screen_;
    FocusedChatPopoverUIComponent* focused_ = nullptr;  // in screen_
    std::string focusedFont_;                           // the font the popover's texts have
    float listHeight_ = 0.0f;
    std::array<Cell, 24> cells_;  // by template kind
    std::unordered_map<std::string, Measured> measured_;
};

}  // namespace

std::filesystem::path FontsFor(const std::filesystem::path& story) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(story / "Fonts", ec)) return story / "Fonts";
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && fs::is_directory(self.parent_path() / "data" / "Fonts", ec))
        return self.parent_path() / "data" / "Fonts";
    return {};
}

std::unique_ptr<NodeTextCheck> MakeTextFitCheck(const StoryFolder& story,
                                                const std::filesystem::path& fonts) {
    return std::make_unique<TextFit>(story, fonts);
}

}  // namespace velmora::storyc
