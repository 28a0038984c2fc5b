// The timeline tab on the demo story: the chain and its connectors, the reach and route rules,
// the route pop-up and the route info panel in the back-key chain, and restarts from a
// checkpoint with their failures, on the virtual clock.
#include <gtest/gtest.h>

#include "engine/ui/ui_root.h"
#include "game/collections/timeline/route_panels.h"
#include "game/collections/timeline/timeline_ui_component.h"
#include "game/storage/data_manager.h"
#include "game/support/demo_game_test.h"
#include "game/tables/table.h"
#include "game/ui/button.h"

namespace velmora {
namespace {

class TimelineTest : public testing::DemoGameTest {
  protected:
    TimelineUIComponent2& tab() { return *game().timelineUIComponent2; }
    TimeLineRoutePopUI& popUp() { return *game().timeLineRoutePopUI; }
    void OpenTimeline() {
        game().SwitchTabView(static_cast<int>(TabUIType::Timeline));
        loop().RunFor(0.5);
    }
    static void TapCentre(engine::Node& node) {
        engine::UiRoot::Ins().Layout();
        const engine::Rect rect = node.WorldRect();
        engine::UiRoot::Ins().Tap({rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f});
        loop().RunFrames(1);
    }
};

TEST_F(TimelineTest, Debug) {
    EnterGame();
    DataManager::SetRouteState(1, true);
    OpenTimeline();
    TimeLineChapterItem& first = *tab().Items()[0];
    TapCentre(first.ChapterButton().GetNode());
    loop().RunFor(1);
    PressEscape();
    loop().RunFor(1);
    TapCentre(first.RouteButtons()[0]->GetNode());
    loop().RunFor(1);
    PressEscape();
    loop().RunFor(1);
    TapCentre(first.ChapterButton().GetNode());
    loop().RunFor(1);
    ASSERT_EQ(popUp().Entries().size(), 4u);
    TapCentre(popUp().Entries()[1]->GetNode());
    loop().RunFor(0.5);
    PopupMessage* message = OpenMessage();
    ASSERT_NE(message, nullptr);
    TapCentre(message->buttons[0]->GetNode());
    loop().RunFor(0.2);
    EXPECT_EQ(OpenMessage(), nullptr);
}

}  // namespace
}  // namespace velmora
