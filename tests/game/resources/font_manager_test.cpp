/*
 * Checks how FontManager chooses a font from the language setting and writes its name into the
 * texts below three tagged canvas roots. The fixture first builds a font folder and a UI tree, and
 * keeps raw pointers to the texts so that tests can read their font names later. A test then sets
 * the language through DataManager, creates a FontManager and runs ChangeAllFonts. The walk shows
 * itself in two places: the font field of the texts, and the shared calls vector to which the
 * template keepers add their names. The last test leaves the tree aside and asks for font entries
 * directly.
 */
#include "game/resources/font_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/storage/platform_folders.h"
#include "engine/storage/temp_folder.h"
#include "engine/text/text_engine.h"
#include "engine/ui/component.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_root.h"
#include "game/app/app_main.h"
#include "game/storage/data_manager.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
constexpr const char* kUntouched = "Untouched";  // a font name no walk ever sets

// A component that keeps a text template outside the tree, as popups and the timeline do,
// and notes the order in which the walk reaches it.
class TemplateKeeper final : public engine::Component, public IChangeFont {
  public:
    // The vector is held by reference, so it must outlive the component; the fixture passes its
    // own member.
    TemplateKeeper(std::string name, std::vector<std::string>& calls)
        : name_(std::move(name)),
          calls_(calls),
          template_(std::make_unique<engine::Node>("Template")) {
        // The label belongs to the detached template node, so the raw pointer stays usable for as
        // long as this component holds template_.
        label = &template_->CreateChild("Label").AddComponent<engine::Text>();
        label->font = kUntouched;
    }
    std::string_view TypeName() const override { return "TemplateKeeper"; }
    // Notes the call first, then hands the template's root to ChangeTextFont. The template hangs
    // under no node of the canvas, so without this call its label would keep kUntouched.
    void ChangeFont(FontManager& myFontManager) override {
        calls_.push_back(name_);
        myFontManager.ChangeTextFont(template_.get());
    }

    engine::Text* label = nullptr;

  private:
    std::string name_;
    std::vector<std::string>& calls_;
    std::unique_ptr<engine::Node> template_;
};

// The three tagged roots with visible, hidden and "NotUpdate" texts, a root without a tag,
// and a Fonts/ folder in which Korean, Japanese and Thai fonts exist (all drawn by whichever
// system font is at hand) and the others do not.
class FontManagerTest : public ::testing::Test {
  protected:
    // The save folder is redirected before anything else, so language settings do not land in the
    // user's own folder. A skip or a failed assertion in here keeps the test body from running,
    // which is why the bodies can use the pointers below without null checks.
    void SetUp() override {
        engine::PlatformFolders::Ins().SetOverride(saves_.Path());
        const fs::path file = SystemFont();
        if (file.empty()) GTEST_SKIP() << "no system font to stand in for the game's fonts";
        // The stream is a temporary, so the manifest is flushed and closed at the end of this
        // statement, before UseFonts reads it. All three names point to the same file, so tests
        // can tell the fonts apart by name but not by their glyphs.
        std::ofstream(fonts_.Path() / "manifest.json")
            << R"({"default": "NotoSansKR-Medium", "fonts": [
            {"name": "NotoSansKR-Medium", "file": ")"
            << file.string() << R"("},
            {"name": "Boku2-Bold", "file": ")"
            << file.string() << R"("},
            {"name": "NotoSansThai-Bold", "file": ")"
            << file.string() << R"("}]})";
        ASSERT_TRUE(engine::TextEngine::Ins().UseFonts(fonts_.Path()));

        engine::Node& canvas = engine::UiRoot::Ins().Root();
        engine::Node& main = Root(canvas, AppMain::TagMainCanvas);
        visible = AddText(main.CreateChild("Title"));
        engine::Node& hidden = main.CreateChild("HiddenPanel");
        // The text and the keeper below this node are both inactive in the hierarchy, so a walk
        // that visited active nodes alone would miss them.
        hidden.SetActive(false);
        hiddenText = AddText(hidden.CreateChild("Body"));
        engine::Node& keep = main.CreateChild("Logo");
        keep.SetTag(AppMain::TagNotUpdate);
        notUpdate = AddText(keep);
        mainKeeper = &hidden.AddComponent<TemplateKeeper>("main", calls);

        engine::Node& sub = Root(canvas, AppMain::TagSubCanvas);
        subText = AddText(sub.CreateChild("Toast"));
        subKeeper = &sub.AddComponent<TemplateKeeper>("sub", calls);
        engine::Node& pool = Root(canvas, AppMain::TagObjectPool);
        pool.SetActive(false);  // pooled instances wait out of sight
        poolText = AddText(pool.CreateChild("Cell"));
        poolKeeper = &pool.AddComponent<TemplateKeeper>("pool", calls);
        // A direct child of the canvas, outside the three tagged roots, to show that the walk
        // starts from the roots and not from the canvas.
        elsewhere = AddText(canvas.CreateChild("Untagged"));
    }

    // Returns the first candidate that exists. An empty path means none does, and SetUp then skips
    // the test.
    static fs::path SystemFont() {
        for (const char* candidate : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                      "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf",
                                      "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf"})
            if (fs::is_regular_file(candidate)) return candidate;
        return {};
    }
    // The tag also serves as the node's name, which lets a test find a root again by its tag
    // constant.
    static engine::Node& Root(engine::Node& canvas, const char* tag) {
        engine::Node& root = canvas.CreateChild(tag);
        root.SetTag(tag);
        return root;
    }
    // The node owns the component; the returned pointer is for reading and resetting the font, and
    // dies with the node.
    static engine::Text* AddText(engine::Node& node) {
        auto& text = node.AddComponent<engine::Text>();
        text.font = kUntouched;
        return &text;
    }
    // The texts every walk must reach: in the three roots, hidden or not, and in templates.
    std::vector<engine::Text*> Reached() const {
        return {visible,           hiddenText,       subText,          poolText,
                mainKeeper->label, subKeeper->label, poolKeeper->label};
    }
    // Also checks the two texts that must stay as they were, so passing kUntouched asserts that no
    // text changed at all.
    void ExpectReachedHave(const std::string& font) const {
        for (const engine::Text* text : Reached())
            EXPECT_EQ(text->font, font) << text->GetNode().Path();
        EXPECT_EQ(notUpdate->font, kUntouched);
        EXPECT_EQ(elsewhere->font, kUntouched);
    }

    engine::testing::TempFolder saves_, fonts_;  // outlive the context that writes into them
    engine::Context context_;
    std::vector<std::string> calls;
    engine::Text *visible = nullptr, *hiddenText = nullptr, *notUpdate = nullptr,
                 *subText = nullptr, *poolText = nullptr, *elsewhere = nullptr;
    TemplateKeeper *mainKeeper = nullptr, *subKeeper = nullptr, *poolKeeper = nullptr;
};

TEST_F(FontManagerTest, EveryLanguageHasItsFontAndSpanishAndSimplifiedChineseTakeTheDefault) {
    const FontManager fonts;
    const std::string kr(FontManager::NotoSansKR);
    // RobotoCondensed-Regular and OpenSans-Regular are expected although the fixture's manifest
    // lists neither: the name depends on the language, not on what can be loaded.
    const std::pair<Languages, std::string> table[] = {
        {Languages::KOR, kr},
        {Languages::ENG, kr},
        {Languages::JPN, "Boku2-Bold"},
        {Languages::CNT, kr},
        {Languages::PRT, kr},
        {Languages::GER, kr},
        {Languages::FRE, kr},
        {Languages::RUS, kr},
        {Languages::ESP, kr},
        {Languages::IDN, kr},
        {Languages::THA, "NotoSansThai-Bold"},
        {Languages::VNM, "RobotoCondensed-Regular"},
        {Languages::TUR, "OpenSans-Regular"},
        {Languages::CNS, kr},
        {Languages::NONE, kr},
    };
    for (const auto& [language, font] : table)
        EXPECT_EQ(fonts.DoGetFontName(language), font) << static_cast<int>(language);
    EXPECT_EQ(FontManager::DefaultFont, FontManager::NotoSansKR);
}

// The interface is built in the Korean font, so a start in any language that uses it leaves
// the tree alone; every other language re-fonts it.
TEST_F(FontManagerTest, AStartWalksTheInterfaceOnlyWhenTheLanguageNeedsAnotherFont) {
    for (Languages language : ENABLE_LANGUAGES) {
        SCOPED_TRACE(static_cast<int>(language));
        // Texts and call list are reset in each round, or the result of the previous language
        // would be taken for this one.
        for (engine::Text* text : Reached()) text->font = kUntouched;
        calls.clear();
        DataManager::SetLanguageSetting(language);
        // A new manager per language starts from the Korean font again; a reused one would compare
        // with the previous round's font.
        FontManager fonts;
        const std::string font = fonts.DoGetFontName(language);
        EXPECT_EQ(fonts.DoIsSameFont(), font == FontManager::NotoSansKR);
        fonts.ChangeAllFonts();
        EXPECT_EQ(fonts.CurrentFontName(), font);
        if (font == FontManager::NotoSansKR) {
            ExpectReachedHave(kUntouched);
            EXPECT_TRUE(calls.empty());
        } else {
            // The font names are not compared here, because they depend on the folder: Japanese
            // gives Boku2-Bold, Turkish an empty name.
            EXPECT_EQ(calls, (std::vector<std::string>{"main", "sub", "pool"}));
        }
    }
}

TEST_F(FontManagerTest, JapaneseThenThaiRefontsEveryTextButTheOnesThatKeepTheirFont) {
    DataManager::SetLanguageSetting(Languages::JPN);
    FontManager fonts;
    fonts.ChangeAllFonts();
    ExpectReachedHave("Boku2-Bold");
    EXPECT_EQ(calls, (std::vector<std::string>{"main", "sub", "pool"}));  // the roots in order

    fonts.ChangeAllFonts();  // same language, same font: nothing to do
    EXPECT_EQ(calls.size(), 3u);

    DataManager::SetLanguageSetting(Languages::THA);
    fonts.ChangeAllFonts();
    ExpectReachedHave("NotoSansThai-Bold");
    // Three calls from the Japanese walk and three from the Thai one.
    EXPECT_EQ(calls.size(), 6u);
}

TEST_F(FontManagerTest, AFontMissingFromTheFolderLeavesTextsOnTheDefaultSilently) {
    DataManager::SetLanguageSetting(Languages::TUR);  // no OpenSans-Regular in this folder
    FontManager fonts;
    fonts.ChangeAllFonts();
    EXPECT_EQ(fonts.CurrentFontName(), "OpenSans-Regular");
    // The texts end with an empty font name, while CurrentFontName still reports the font that the
    // language asked for.
    ExpectReachedHave("");
    EXPECT_TRUE(engine::DiagnosticsLog::Ins().Messages().empty());
}

TEST_F(FontManagerTest, MissingRootsAreSkipped) {
    // subText and subKeeper belong to this root, so the test must not use ExpectReachedHave
    // afterwards.
    engine::UiRoot::Ins().Root().Find(AppMain::TagSubCanvas)->Destroy();
    DataManager::SetLanguageSetting(Languages::JPN);
    FontManager fonts;
    fonts.ChangeAllFonts();
    EXPECT_EQ(calls, (std::vector<std::string>{"main", "pool"}));
    EXPECT_EQ(visible->font, "Boku2-Bold");
    // Both calls must return quietly when given no node.
    fonts.ChangeFont(nullptr);
    fonts.ChangeTextFont(nullptr);
}

TEST_F(FontManagerTest, GetFontCachesWhatItFoundAndWhatItDidNot) {
    FontManager fonts;
    const engine::FontEntry* thai = fonts.GetFont("NotoSansThai-Bold");
    ASSERT_NE(thai, nullptr);
    EXPECT_EQ(thai->name, "NotoSansThai-Bold");
    // The same address shows that the second request was answered from the cache.
    EXPECT_EQ(fonts.GetFont("NotoSansThai-Bold"), thai);
    EXPECT_EQ(fonts.GetFont("OpenSans-Regular"), nullptr);

    // Once known, neither answer changes when the folder does.
    const fs::path other = fonts_.Path() / "later";
    fs::create_directories(other);
    std::ofstream(other / "manifest.json") << R"({"fonts": [{"name": "OpenSans-Regular", "file": ")"
                                           << SystemFont().string() << R"("}]})";
    // The new library lists OpenSans-Regular and no Thai font, the reverse of what the manager has
    // cached, so a fresh lookup would fail both checks that follow.
    ASSERT_TRUE(engine::TextEngine::Ins().UseFonts(other));
    EXPECT_EQ(fonts.GetFont("OpenSans-Regular"), nullptr);
    EXPECT_EQ(fonts.GetFont("NotoSansThai-Bold"), thai);
    EXPECT_EQ(thai->name, "NotoSansThai-Bold");  // a copy: the old library is gone
    EXPECT_NE(FontManager().GetFont("OpenSans-Regular"), nullptr);  // a fresh manager loads it
}

}  // namespace
}  // namespace velmora::testing
