/*
 * Runs the boot as a chain of callbacks: Start sets up the core and schedules audio, whose
 * completion brings up screens and lookups, then the common tables, then configuration and, if
 * enabled, bundle patching, until the title is interactive. RunStep guards the steps and state_
 * records how far they got. Later, ScreenFlow's callbacks lead back here to start or restart
 * chapters. Key events are only noted when they arrive and are passed to the game screen from the
 * frame hook.
 */
#include "game/app/app_main.h"

#include <exception>
#include <string>

#include "engine/core/context.h"
#include "engine/listview/list_view_template.h"
#include "engine/loop/loop.h"
#include "engine/loop/scheduler.h"
#include "engine/resources/resource_store.h"
#include "engine/ui/template_library.h"
#include "engine/ui/ui_root.h"
#include "game/app/core.h"
#include "game/app/version_info.h"
#include "game/media/animator.h"
#include "game/media/sound_manager.h"
#include "game/media/transition_component.h"
#include "game/screens/game_ui_component.h"
#include "game/screens/screen_flow.h"
#include "game/services/plugin_manager.h"
#include "game/storage/data_manager.h"
#include "game/story/node_id.h"
#include "game/tables/data_base_manager.h"
#include "game/ui/notification_utility.h"
#include "game/ui/popup_manager.h"
#include "game/ui/widget_templates.h"

namespace velmora {

namespace {
// The one AppMain of the current context (the context owns no AppMain: main or a test does).
struct AppMainSlot {
    AppMain* instance = nullptr;
};
AppMainSlot& Slot() { return engine::Context::Current().Service<AppMainSlot>(); }

constexpr int kDeveloperChapter = 99;
}  // namespace

AppMain::AppMain() {
    // Registered first, so code called from the rest of the constructor can already find this
    // instance through Ins(). A later AppMain in the same context takes the slot over.
    Slot().instance = this;
    PrefabManager::SetSceneInstance(&prefabs_);
    ScreenFlow& flow = ScreenFlow::Ins();
    // These callbacks let screens ask for moves and chapter loads without holding an AppMain. They
    // capture this, so the destructor resets ScreenFlow.
    flow.nextChapterStart = [this] { NextChapterStart(); };
    flow.resetChatData = [this](int id) { ResetChatDataPoc(id); };
    flow.moveToDeathScene = [this](int endId) { scene_.MoveToDeathScene(endId); };
    flow.moveDeathToGameScene = [this] { scene_.MoveDeathToGameScene(); };
    flow.moveToTitleScene = [this] { scene_.MoveToTitleScene(); };
    flow.beginMoveTitleSceneToGameScene = [this] { scene_.BeginMoveTitleSceneToGameScene(); };
    flow.version = VersionInfo::ToStr();
    // The game's component types, so screen and cell templates can name them.
    auto& templates = engine::TemplateLibrary::Ins();
    RegisterWidgetComponents(templates);
    engine::RegisterListViewTemplateType(templates);
    RegisterAnimatorComponent(templates);
    // Sprites a template names come from the game's atlases, as loaded when it is built.
    templates.SetSpriteResolver([](std::string_view name) { return FindSprite(name); });
    // The second argument marks this object as the hook's owner, which is how RemoveHooks(this)
    // finds it in the destructor.
    engine::Loop::Ins().AddFrameHook([this] { OnFrame(); }, this);
    engine::UiRoot::Ins().SetBackHandler([this] { NotifyBackKeyReleased(); });
    engine::UiRoot::Ins().SetKeyHandler([this](engine::Key key) { NotifyKeyPressed(key); });
}

AppMain::~AppMain() {
    engine::UiRoot::Ins().SetBackHandler(nullptr);
    engine::UiRoot::Ins().SetKeyHandler(nullptr);
    engine::Loop::Ins().RemoveHooks(this);
    engine::Scheduler::Ins().StopAll(this);
    // If another AppMain has taken the slot since, its prefab manager and ScreenFlow callbacks
    // must stay in place.
    if (Slot().instance == this) {
        Slot().instance = nullptr;
        PrefabManager::SetSceneInstance(nullptr);
        ScreenFlow::Ins() = {};
    }
}

AppMain* AppMain::Ins() { return Slot().instance; }

void AppMain::RunStep(const char* name, const std::function<void()>& step) {
    // After a failure the remaining steps do nothing, so bootError_ keeps the first cause. For
    // example, if the core step throws, Start still schedules the audio task, but its RunStep
    // returns at once.
    if (state_ == BootState::Failed) return;
    try {
        step();
    } catch (const std::exception& error) {
        state_ = BootState::Failed;
        // The step name is put in front, as in "audio: " followed by the exception's text.
        bootError_ = std::string(name) + ": " + error.what();
    }
}

void AppMain::Start() {
    RunStep("core services", [this] {
        Core::Init();
        TransitionComponent::Install();  // the full-screen cover, above every screen
        DataManager::InitDefaultSaveSetting();
        DataManager::InitLanguageSetting();
        DataManager::InitPlayerData();
        // Set before the atlas is read; if that read or the banner throws, RunStep replaces it
        // with Failed.
        state_ = BootState::CoreReady;
        // The interface atlas before anything is built from a template: the toast banner
        // (built now) and the screens name its shapes and emblems.
        if (engine::ResourceStore::Ins().Exists(std::string(kUiAtlasPath) + ".json"))
            SetUiAtlas(engine::Atlas::Load(engine::ResourceStore::Ins(), kUiAtlasPath));
        NotificationUtility::Initialize();
    });
    // The audio task: the audio set loads one frame after start.
    engine::Scheduler::Ins().CallNextFrame(
        [this] { RunStep("audio", [this] { SoundManager::Init([this] { OnAudioReady(); }); }); },
        this);
}

void AppMain::OnAudioReady() {
    RunStep("screens and lookups", [this] {
        // The saved volumes are applied before the screens are initialised, ahead of any sound
        // those might start.
        SoundManager::Music_Volume(DataManager::BackgroundMusicVolume());
        SoundManager::EFM_Volume(DataManager::EffectSoundVolume());
        scene_.Init();
        rootUI_.Init();
        FontManager().ChangeAllFonts();
        DataBaseManager::Ins().Init();
        PluginManager::Init();
        // Set before CommDBLoad is called, so that OnTablesReady can move the state on even if the
        // callback runs inside that call; setting it afterwards could put the state back.
        state_ = BootState::AudioReady;
        const std::string code(LanguageCode(DataManager::LanguageSetting()));
        DataBaseManager::Ins().CommDBLoad(code, [this] { OnTablesReady(); });
    });
}

void AppMain::OnTablesReady() {
    RunStep("configuration", [this] {
        Core::System().Setting().Init();
        Core::System().OptionSetting().Init();
        Core::System().OpitonSettingWithPlaying().Init();
        prefabs_.Load();
        DataManager::LoadGameDataFromAutoSavedGameData();
        state_ = BootState::TablesReady;
        // With patching enabled this step ends while the download is still going on, and
        // OnLoadingScreenReady runs later from the patch flow's frame hook. Otherwise it runs
        // here, inside the guarded step.
        if (BundlePatchFlow::Enabled()) {
            state_ = BootState::Patching;
            patchFlow_.Start(rootUI_.LoadingUI(), [this] { OnLoadingScreenReady(); });
        } else
            OnLoadingScreenReady();
    });
}

void AppMain::OnLoadingScreenReady() {
    rootUI_.LoadingUI().OnInitializeComplete();
    state_ = BootState::LoadingInteractive;
}

// The title music plays on until the atlases have loaded, and only then do the chapter tables
// start loading.
void AppMain::NextChapterStart() {
    SpriteAtlas().Load([this] {
        rootUI_.LoadingUI().StopTitleMusic();
        DoChapterLoad();
    });
}

void AppMain::DoChapterLoad() {
    DataBaseManager::Ins().ChapterDataLoad(DataManager::Chapter(), DataManager::LanguageSetting(),
                                           [this] {
                                               // The chat screen is set up before the move from the
                                               // title ends, so the move finishes on a screen that
                                               // exists.
                                               scene_.InitChatUI();
                                               scene_.EndMoveTitleSceneToGameScene();
                                           });
}

// The tables and configuration from the boot are kept; only the play position is read again before
// the title is made interactive.
void AppMain::SetCompleteAndReStart() {
    DataManager::LoadGameDataFromAutoSavedGameData();
    OnLoadingScreenReady();
}

void AppMain::ResetChatDataPoc(int id) {
    // Here id is the bare chapter number, so it is scaled up to a node id before it is stored.
    // This branch also skips the check that the chapter's tables exist.
    if (id == kDeveloperChapter) {
        DataManager::SetId(kDeveloperChapter * CHAPTER_DIGIT_VAR);
        DataManager::SaveChatDataWithEmptyData();
        RestartChatRunner();
        return;
    }
    const int chapter = ChapterOf(id);
    // Checked before anything changes: a chapter named by the loader but missing from the data
    // folder would otherwise load empty over a wiped chat log.
    if (!DataBaseManager::Ins().ChapterTablesExist(chapter)) {
        PopupManager::Error(std::to_string(chapter) + " 챕터는 없습니다.");
        return;
    }
    // The emptied chat log and the new position must both be in place before the restart, because
    // DoChapterLoad takes its chapter from DataManager.
    DataManager::SaveChatDataWithEmptyData();
    DataManager::SetId(id);
    RestartChatRunner();
}

void AppMain::RestartChatRunner() {
    // Nothing of the old chapter may run against the new one: stop the runner first.
    GameUIComponent::Ins().StopChat();
    DoChapterLoad();
}

void AppMain::OnApplicationFocus(bool focused) {
    GameUIComponent::Ins().OnApplicationFocus(focused);
}

void AppMain::OnApplicationQuit() { GameUIComponent::Ins().OnApplicationQuit(); }

void AppMain::OnFrame() {
    // The notice advances only in this state, so a save failure during the boot waits until the
    // title is up.
    if (state_ == BootState::LoadingInteractive) saveFailureNotice_.Update();
    std::vector<engine::Key> keys;
    // Swapping empties the queue before any handler runs, so a key reported during OnKey waits for
    // the next frame. Keys that arrive while there is no game screen are dropped.
    keys.swap(keysPressed_);
    if (scene_.GameScreenExists())
        for (const engine::Key key : keys) GameUIComponent::Ins().OnKey(key);
    if (!backKeyReleased_) return;
    // Cleared before the call, so a release reported during OnEscClick is kept for the next frame.
    // Several releases within one frame count as one.
    backKeyReleased_ = false;
    if (scene_.GameScreenExists()) GameUIComponent::Ins().OnEscClick();
}

}  // namespace velmora
