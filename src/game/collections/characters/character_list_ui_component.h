// The character tab: a recycling list of the Character rows (all but type 3) with a cell of
// its own for the main character (type 0: portrait, name and the title prompt that leads to
// the achievement tab) and one sub cell per other character (portrait, name, the lock icon
// once a checkpoint locked the character again, the stat bar for type 1); a character not met
// yet shows "???" with the default portrait and cannot be opened. Tapping a character slides
// in the info panel: picture, portrait, profile, stat bar and the character's information
// lines (revealed or locked) from a pool, closed by one empty line. Built by the game screen on
// its CharacterList tab and its overlay layer; main loop only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/collections/shared/collection_tab.h"
#include "game/tables/records.h"
#include "game/ui/template_pool.h"

namespace velmora {

class Button;
class CharacterInfoUIComponent;
class CharacterListUIComponent;

// The stat range of the bars: the CHARACTER_STAT_MIN and CHARACTER_STAT_MAX settings.
struct CharacterStatRange {
    float min = 0.0f;
    float max = 100.0f;
    static CharacterStatRange Read();  // a missing setting is reported and keeps its default
};

// A character's stat bar, in the sub cells and in the info panel: the Slider (read-only) and
// its two texts, at `path`, `path`/Value and `path`/Max.
struct CharacterStatBar {
    engine::Slider* statSlider = nullptr;
    engine::Text* statText = nullptr;
    engine::Text* maxText = nullptr;

    void BindStatBar(engine::Node& root, const std::string& path);
    // Shows the stat of a type 1 character (the texts emptied); hides the bar for any other
    // type.
    void ShowCharacterStat(const Character& character);
};

// The base cell. Parts (below the cell's root, which carries its Button): Thumbnail, Name.
class CharacterInfoCellView : public engine::Component {
  public:
    engine::ImageView* thumbnail = nullptr;
    engine::Text* nameText = nullptr;
    Button* button = nullptr;
    const Character* character = nullptr;
    CharacterListUIComponent* owner = nullptr;

    void Awake() override;
    virtual void Initialize() {}
    virtual void SetData(const Character& shown) = 0;
    void ShowCharacterInfo();
};

// The main character's cell; adds Title (Text) and SetTitle (Button with its label).
class MainCharacterInfoCellView final : public CharacterInfoCellView {
  public:
    static constexpr std::string_view kTypeName = "MainCharacterInfoCellView";
    std::string_view TypeName() const override { return kTypeName; }

    engine::Text* titleText = nullptr;
    engine::Text* setTitleText = nullptr;

    void Awake() override;
    void SetData(const Character& shown) override;
    void SwitchToAchievementTab();
};

// Any other character's cell; adds Lock (Image) and the stat bar at Stat.
class SubCharacterInfoCellView final : public CharacterInfoCellView, public CharacterStatBar {
  public:
    static constexpr std::string_view kTypeName = "SubCharacterInfoCellView";
    std::string_view TypeName() const override { return kTypeName; }

    engine::ImageView* m_lock = nullptr;

    void Awake() override;
    void SetData(const Character& shown) override;
};

// The tab. Parts: List (ListView), Empty (Text shown while no character is listed).
class CharacterListUIComponent final : public CollectionListTab {
  public:
    static constexpr std::string_view kTypeName = "CharacterListUIComponent";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr std::string_view kMainCellTemplate = "Prefabs/Collections/MainCharacterCell";
    static constexpr std::string_view kSubCellTemplate = "Prefabs/Collections/SubCharacterCell";

    CharacterInfoUIComponent* infoPanel = nullptr;  // set by the game screen
    // How the main cell's title prompt reaches the achievement tab (the game screen's switch).
    std::function<void()> switchToAchievementTab;
    std::vector<const Character*> characterContainer;
    float mainCharacterCellFixedHeight = 0.0f;
    float subCharacterCellFixedHeight = 0.0f;

    void Awake() override { BindList(); }
    void Initialize() override;

    void ShowInfo(const Character& character);

    int NumberOfCells() override;
    float CellHeight(int index) override;
    engine::Node* CellAt(engine::ListView& listView, int index) override;
};

// One information line. Parts: Background (Image), Text, Icon (Image), Lock (Image).
class CharacterInfoAddItem final : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "CharacterInfoAddItem";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr std::string_view kTemplatePath = "Prefabs/Collections/CharacterInfoLine";

    engine::ImageView* m_backImg = nullptr;
    engine::Text* m_text = nullptr;
    engine::ImageView* m_icon = nullptr;
    engine::ImageView* m_lock = nullptr;

    void Awake() override;
    // A revealed or locked line of `row`; without a row, the empty closing line.
    void SetData(const Information* row, bool revealed);
};

// The picture, portrait, stat and profile block of the info panel.
struct CharacterInfoState : CharacterStatBar {
    engine::ImageView* profileImage = nullptr;
    engine::ImageView* thumbnailImage = nullptr;
    engine::Text* informationText = nullptr;
};

// The info panel. Parts: Header/Title, Header/Close (Button), Scroll (ScrollView),
// Scroll/Content (a vertical LayoutGroup fitting its children) holding Profile (Image),
// Summary/Thumbnail (Image), Summary/Stat (Slider) with Stat/Value and Stat/Max, Information
// (Text) and AddInfoRoot (the lines' LayoutGroup).
class CharacterInfoUIComponent final : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "CharacterInfoUIComponent";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr std::string_view kTemplatePath = "Prefabs/UI/CharacterInfoUI";

    engine::ScrollView* m_ScrollRect = nullptr;
    engine::Text* titleText = nullptr;
    CharacterInfoState characterInfoState;
    engine::Node* addInfoRoot = nullptr;

    void Awake() override;
    // Hidden, with the line pool ready (one instance made ahead).
    void Initialize();
    void Show(const Character& character);
    void Close();
    bool OnEscClick();
    bool IsOpen() const { return open_; }
    // The lines shown now, in order.
    const std::vector<CharacterInfoAddItem*>& Lines() const { return lines_; }

  private:
    void AddLine(const Information* row, bool revealed);
    void ReturnLines();

    std::unique_ptr<TemplatePool> pool_;
    std::vector<CharacterInfoAddItem*> lines_;
    bool open_ = false;
};

}  // namespace velmora
