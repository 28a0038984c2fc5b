// The application root: lives for the whole process, owns the sprite and font service, the
// screen flow and the cell templates, runs the boot chain from an empty screen to the
// interactive loading screen, starts chapters and restarts the chat engine at another node.
// Every boot step is started by the completion of the one before and runs on the main loop.
// Created by main (or a test) inside a context; reached through `AppMain::Ins()`.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/input_event.h"
#include "engine/resources/atlas.h"
#include "game/app/bundle_patch_flow.h"
#include "game/app/prefabs.h"
#include "game/app/scene.h"
#include "game/chat/prefab_manager.h"
#include "game/config/define.h"
#include "game/resources/sprite_and_font_service.h"
#include "game/ui/save_failure_notice.h"

namespace velmora {

class AppMain {
  public:
    // Labels by which screens find shared objects of the interface tree.
    static constexpr const char* TagMainCanvas = Define::TAG_MAIN_CANVAS;
    static constexpr const char* TagSubCanvas = Define::TAG_SUB_CANVAS;
    static constexpr const char* TagNotUpdate = Define::TAG_NOT_UPDATE;
    static constexpr const char* TagObjectPool = Define::TAG_OBJECT_POOL;
    static constexpr const char* TagPopUpRoot = Define::TAG_POP_UP_ROOT;
    static constexpr const char* kUiAtlasPath = "Atlas/UI";

    enum class BootState {
        Created,             // managers exist
        CoreReady,           // core services, language and save defaults set
        AudioReady,          // audio set loaded, screens and lookups started
        TablesReady,         // common tables read, configuration and play position loaded
        Patching,            // the loading screen brings the asset bundles in (patch server set)
        LoadingInteractive,  // the title waits for a tap
        Failed,              // a boot step raised an error; see BootError()
    };

    AppMain();  // registers itself as the instance of the current context
    ~AppMain();
    AppMain(const AppMain&) = delete;
    AppMain& operator=(const AppMain&) = delete;

    // The instance of the current context, or nullptr when none was created.
    static AppMain* Ins();

    // Boot steps 2-3: core services, language, save files; then the audio task one frame later,
    // and the rest of the chain as each step completes. Drive the loop to let it run.
    void Start();
    BootState State() const { return state_; }
    const std::string& BootError() const { return bootError_; }

    // Called when the fade-out from the loading screen has finished, and by the ending screen.
    void NextChapterStart();
    // Loads the current chapter's tables and opens the game screen.
    void DoChapterLoad();
    // Back on the loading screen: reload the play position and make the title interactive.
    void SetCompleteAndReStart();
    // Restarts the chat engine at node `id` (99 is the developer chapter). Any other chapter
    // whose tables cannot load is reported, and nothing changes.
    void ResetChatDataPoc(int id);

    // The application's focus and quit notifications (main calls them from the window's focus
    // and close handlers, and once the loop has ended); the game screen saves.
    void OnApplicationFocus(bool focused);
    void OnApplicationQuit();

    // The back key (Escape) was released this frame; the canvas reports it.
    void NotifyBackKeyReleased() { backKeyReleased_ = true; }
    // Another key was pressed this frame; the game screen gets it with the frame.
    void NotifyKeyPressed(engine::Key key) { keysPressed_.push_back(key); }

    SpriteAndFontService& SpritesAndFonts() { return spritesAndFonts_; }
    velmora::FontManager& FontManager() { return spritesAndFonts_.Fonts(); }
    velmora::Scene& SceneManager() { return scene_; }
    velmora::SpriteAtlas& SpriteAtlas() { return spritesAndFonts_.SpriteAtlas(); }
    // The sprite of `rawName` (folders ignored): from the chapter atlases, else from the
    // interface atlas, else no sprite.
    engine::SpriteRef GetSprite(std::string_view rawName) const {
        return spritesAndFonts_.GetSprite(rawName);
    }
    // The interface atlas ("Atlas/UI"), read when the scene starts; null when the data folder
    // has none.
    const std::shared_ptr<const engine::Atlas>& UiAtlas() const {
        return spritesAndFonts_.UiAtlas();
    }
    void SetUiAtlas(std::shared_ptr<const engine::Atlas> atlas) {
        spritesAndFonts_.SetUiAtlas(std::move(atlas));
    }
    velmora::PrefabManager& Prefabs() { return prefabs_; }
    // The screen object built from the template at `path` (cached), as its component T.
    template <typename T>
    T* GetPrefab(std::string_view path, bool forceActive) {
        return templateCache_.GetPrefab<T>(path, forceActive);
    }
    RootUIComponent& RootUI() { return rootUI_; }
    // The title music player is on: from the title's creation until a chapter starts.
    bool TitleMusicPlaying() const { return rootUI_.LoadingUI().TitleMusicOn(); }

  private:
    void RunStep(const char* name, const std::function<void()>& step);  // catches boot errors
    void OnAudioReady();
    void OnTablesReady();
    void OnLoadingScreenReady();
    void OnFrame();            // per-frame: the back key, the save failure notice
    void RestartChatRunner();  // stops the chat runner's tasks, then loads the chapter

    SpriteAndFontService spritesAndFonts_;  // the context's sprites and fonts while this lives
    velmora::Scene scene_;
    velmora::PrefabManager prefabs_;  // the chat cell templates
    velmora::Prefabs templateCache_;  // screen objects built from templates
    RootUIComponent rootUI_;
    BundlePatchFlow patchFlow_;  // the bundle download before the title, with a patch server
    BootState state_ = BootState::Created;
    std::string bootError_;
    bool backKeyReleased_ = false;
    std::vector<engine::Key> keysPressed_;
    SaveFailureNotice saveFailureNotice_;  // shown once the title is up
};

}  // namespace velmora
