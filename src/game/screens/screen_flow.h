// What the game screens ask of the application root: start the next chapter, restart the chat
// at a node, move between the game and the death screen, go back to the title (a language
// change), enter the game afresh at the loaded position (a cloud load), and the version the
// settings show. AppMain fills it for its context when
// it is created and empties it when it goes; a screen built without an application (a panel
// tested alone) does nothing on those steps. A context service, header only. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/core/context.h"

namespace velmora {

struct ScreenFlow {
    static ScreenFlow& Ins() { return engine::Context::Current().Service<ScreenFlow>(); }

    std::function<void()> nextChapterStart;                // AppMain::NextChapterStart
    std::function<void(int nodeId)> resetChatData;         // AppMain::ResetChatDataPoc
    std::function<void(int endId)> moveToDeathScene;       // the death screen over the game
    std::function<void()> moveDeathToGameScene;            // back from the death screen
    std::function<void()> moveToTitleScene;                // through the title, fonts re-applied
    std::function<void()> beginMoveTitleSceneToGameScene;  // fade out, the chapter of Id, in
    std::string version;                                   // "1.0.3 (22)"

    // Each step runs when it is set.
    void NextChapterStart() const { Run(nextChapterStart); }
    void ResetChatData(int nodeId) const { Run(resetChatData, nodeId); }
    void MoveToDeathScene(int endId) const { Run(moveToDeathScene, endId); }
    void MoveDeathToGameScene() const { Run(moveDeathToGameScene); }
    void MoveToTitleScene() const { Run(moveToTitleScene); }
    void BeginMoveTitleSceneToGameScene() const { Run(beginMoveTitleSceneToGameScene); }

  private:
    template <typename Step, typename... Args>
    static void Run(const Step& step, Args... args) {
        if (step) step(args...);
    }
};

}  // namespace velmora
