// The ending credits after an ending: the first time per save data the credit text of the
// Credit table rolls from bottom to top in 30 s to the ending music; then (and on every later
// ending straight away) the end list shows the story's routes, each picture revealed when its
// route is unlocked and the lock picture otherwise, with a restart from the beginning and three
// restarts at the checkpoints the settings name. Built from Prefabs/UI/EndingCreditUI by the game
// screen; the ending panel opens it once the screen is covered. Main loop only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/tween/tween.h"
#include "engine/ui/component.h"
#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"

namespace velmora {

class Button;
class GameUIComponent;

class EndingCreditUIComponent final : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "EndingCreditUIComponent";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr std::string_view kTemplatePath = "Prefabs/UI/EndingCreditUI";
    static constexpr float creditAutoScrollSpeed = 30.0f;  // the roll's duration in seconds
    static constexpr std::array<int, 3> kCheckpointButtonTexts{10735, 10736, 10737};
    static constexpr std::array<std::string_view, 3> kCheckpointSettings{
        "ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_1",
        "ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_2",
        "ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_3"};

    // One entry of the end list: the image showing route `routeId`'s picture `sprite` once the
    // route is unlocked.
    struct Info {
        engine::ImageView* target = nullptr;
        int routeId = 0;
        std::string sprite;
    };

    // Parts: Scroll (ScrollView) with Scroll/Content (Text), EndList with MainText, Restart,
    // Checkpoint1..3; template value "routes": [{"target": path, "routeId": n, "sprite": name}].
    void Awake() override;
    void Initialize(GameUIComponent& game);  // at (0, 0), texts set, hidden
    // The screen is already covered by the ending panel's fade.
    void Show();
    void Close();

    void RestartFromBeginning();
    // index 0, 1, 2: the checkpoint of the matching setting; a missing row does nothing.
    void GoToEndingRoute(int index);

    bool IsShown() const;
    bool Rolling() const { return roll_.IsActive(); }
    bool EndListShown() const;

    engine::ScrollView* scrollRect = nullptr;
    engine::Text* developerListText = nullptr;
    engine::Node* endListRectTransform = nullptr;
    Button* restartButton = nullptr;
    std::array<Button*, 3> checkpointButtons{};
    engine::Text* m_MainText = nullptr;
    std::vector<Info> info;
    engine::SpriteRef defaultContentSprite;

  private:
    void ShowEndList();
    void BeginRoll();

    GameUIComponent* game_ = nullptr;
    engine::Tween roll_;
};

}  // namespace velmora
