// The two panels a timeline chapter opens, owned by the game screen and part of its back-key
// chain: the route pop-up (the chapter's checkpoints, route by route; an unlocked checkpoint
// asks, then restarts the story there through CheckpointRestart) and the route info panel
// (an unlocked route's title; a tap anywhere closes it). Both slide in from the right. Built
// from Prefabs/UI/TimeLineRoutePopUI and Prefabs/UI/TimeLineRouteInfoUI; the entries from
// Prefabs/Timeline/TimeLineRouteItem. Main loop only.
#pragma once

#include <string_view>
#include <vector>

#include "engine/ui/component.h"
#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"

namespace velmora {

class Button;
class ICheckpointScreen;
struct Checkpoint;
struct Route;

// How both panels come and go.
struct RoutePanelSlide {
    static constexpr double kSeconds = 0.5;
    static constexpr float kStartBeyond = 100.0f;  // canvas units past the panel's width
};

// One checkpoint of the pop-up, on the root of an entry instance. Parts: the root's Image
// (background) and Button, Text, and the icons Check, X and More (always hidden).
class TimeLineRouteItem final : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "TimeLineRouteItem";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr std::string_view kLockedText = "????";

    explicit TimeLineRouteItem(ICheckpointScreen& screen) : screen_(screen) {}

    void Awake() override;
    // Places the entry at (0, posY) and shows the checkpoint: its title when its route is
    // unlocked, else "????" and no tap.
    void Initialize(float posY, const Checkpoint& data);
    // The same with the route's state already read.
    void Initialize(float posY, const Checkpoint& data, bool routeUnlocked);
    float GetHeight() const { return GetNode().Size().y; }
    // Asks whether to restart here; yes applies the checkpoint.
    void OnBtnClick();

    const Checkpoint* Data() const { return m_data; }
    Button& EntryButton() const { return *m_btn; }
    const engine::ImageView& Background() const { return *m_bgImg; }
    const std::string& Text() const { return m_text->text; }

  private:
    ICheckpointScreen& screen_;
    engine::ImageView* m_bgImg = nullptr;
    Button* m_btn = nullptr;
    engine::Text* m_text = nullptr;
    engine::Node* m_checkIco = nullptr;
    engine::Node* m_xIco = nullptr;
    engine::Node* m_moreIco = nullptr;
    const Checkpoint* m_data = nullptr;
};

// Parts: Header/Title (Text), Header/Close (Button), Scroll (ScrollView) with its Content,
// Empty (Text, shown when the chapter has no checkpoints).
class TimeLineRoutePopUI final : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "TimeLineRoutePopUI";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr std::string_view kTemplatePath = "Prefabs/UI/TimeLineRoutePopUI";
    static constexpr std::string_view kEntryPath = "Prefabs/Timeline/TimeLineRouteItem";
    static constexpr float INI_POS_Y = -20.0f;
    static constexpr float PADDING_Y = 60.0f;

    void Awake() override;
    // Hidden and emptied, with its title; `screen` is what the entries restart through.
    void Initialize(ICheckpointScreen& screen);
    // Lists the chapter's checkpoints and slides in.
    void Show(int chapterId);
    // Empties the list, slides out and hides.
    void Close();
    // Closes the pop-up when it is shown and answers whether it was.
    bool OnEscClick();

    bool IsShown() const { return GetNode().ActiveSelf(); }
    int Chapter() const { return m_Chapter; }
    const std::vector<TimeLineRouteItem*>& Entries() const { return entries_; }
    engine::Node& EmptyState() const { return empty_->GetNode(); }

    engine::ScrollView* scrollRect = nullptr;
    float TEMP_POS_Y = 0.0f;

  private:
    void RemoveEntries();
    void Fill();

    ICheckpointScreen* screen_ = nullptr;
    Button* m_closeBtn = nullptr;
    engine::Text* m_Title_txt = nullptr;
    engine::Text* empty_ = nullptr;
    engine::Node* content_ = nullptr;
    std::vector<TimeLineRouteItem*> entries_;
    int m_Chapter = 0;
};

// Parts: the root's Button (the whole panel closes it), Card/Text.
class TimeLineRouteInfoUI final : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "TimeLineRouteInfoUI";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr std::string_view kTemplatePath = "Prefabs/UI/TimeLineRouteInfoUI";

    void Awake() override;
    void Initialize();  // hidden
    // The route's title, sliding in.
    void Show(const Route& route);
    void Close();  // slides out and hides
    bool OnEscClick();

    bool IsShown() const { return GetNode().ActiveSelf(); }
    const std::string& Text() const { return m_text->text; }

  private:
    Button* m_closeBtn = nullptr;
    engine::Text* m_text = nullptr;
};

}  // namespace velmora
