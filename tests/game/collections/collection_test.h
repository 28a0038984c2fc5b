// The fixture of the collection tab tests: the real game on the demo data folder, entered,
// with helpers to open a tab, to read the cell a list shows for an entry and to check what
// went to the data error sink.
#pragma once

#include <string_view>

#include "engine/core/diagnostics.h"
#include "engine/listview/list_view.h"
#include "engine/ui/ui_root.h"
#include "game/support/demo_game_test.h"
#include "game/ui/tab_ui_component.h"

namespace velmora::testing {

class CollectionTest : public DemoGameTest {
  protected:
    void SetUp() override {
        DemoGameTest::SetUp();
        if (HasFatalFailure()) return;
        EnterGame();
        engine::DiagnosticsLog::Ins().Clear();
    }
    // Switches to `tab` and lets the slide end.
    static void OpenTab(TabUIType tab) {
        game().SwitchTabView(static_cast<int>(tab));
        loop().RunFor(0.5);
        engine::UiRoot::Ins().Layout();
    }
    template <typename Cell>
    static Cell& CellOf(engine::ListView& list, int index) {
        engine::Node* node = list.CellForIndex(index);
        EXPECT_NE(node, nullptr) << "no cell for entry " << index;
        Cell* cell = node ? node->GetComponent<Cell>() : nullptr;
        if (!cell) throw std::runtime_error("no cell");
        return *cell;
    }
    static bool Reported(std::string_view text) {
        return engine::DiagnosticsLog::Ins().Contains(text);
    }
};

}  // namespace velmora::testing
