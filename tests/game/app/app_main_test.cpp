// The boot chain, chapter start, restarts of the chat engine and the back-key hook, on a small
// data folder written by the test.
#include "game/app/app_main.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/loop/loop.h"
#include "engine/loop/scheduler.h"
#include "engine/resources/resource_store.h"
#include "engine/storage/platform_folders.h"
#include "engine/storage/save_file.h"
#include "engine/ui/ui_root.h"
#include "game/screens/game_ui_component.h"
#include "game/storage/data_manager.h"
#include "game/support/game_fixtures.h"
#include "game/tables/records.h"
#include "game/tables/table_load.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using BootState = AppMain::BootState;

constexpr int kFirstNode = 10000100;

using testing::IntSetting;
using testing::WriteTable;

ChatData1 Node(int id, uint32_t next) {
    ChatData1 node;
    node.num = id;
    node.type = 1;
    node.nextIndices = {next};
    return node;
}

class AppMainTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dataDir_ = fs::path(::testing::TempDir()) /
                   ("boot_" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dataDir_);
        fs::create_directories(dataDir_);
        WriteTable<SettingValue>(dataDir_, {IntSetting(1, " DEFAULT_CHAT_DATA_ID ", kFirstNode),
                                            IntSetting(2, "DEFAULT_ROUTE_ID", 1),
                                            IntSetting(3, "DEFAULT_CHARACTER_STAT", 50),
                                            IntSetting(4, "DEFAULT_GAME_SPEED", 1)});
        WriteTable<ChatData1>(dataDir_,
                              {Node(kFirstNode, kFirstNode + 100), Node(kFirstNode + 100, 0)});
        Chat1KOR text;
        text.num = kFirstNode;
        text.eng = "Hello";
        WriteTable<Chat1KOR>(dataDir_, {text});
        engine::ResourceStore::Ins().SetRoot(dataDir_);
        engine::PlatformFolders::Ins().SetOverride(dataDir_ / "saves");
    }

    // Rows of the chat log as stored, unfiltered; -1 when none is stored.
    static long StoredChatRows() {
        auto stored = engine::SaveFileLibrary::Ins().LoadValue(DataManager::AUTO_SAVED_GAME_DATA,
                                                               "ChatDataList");
        if (!stored) return -1;
        return static_cast<long>(std::get<engine::SaveRecordList>(*stored).size());
    }

    // Boots and answers whether the title became interactive within `seconds` of game time.
    bool Boot(AppMain& app, double seconds = 10.0) {
        app.Start();
        return engine::Loop::Ins().RunUntil(
            [&] {
                return app.State() == BootState::LoadingInteractive ||
                       app.State() == BootState::Failed;
            },
            seconds);
    }

    // Leaves the title: sprite sheets, chapter tables, game screen.
    void EnterChapter(AppMain& app) {
        app.NextChapterStart();
        engine::Loop::Ins().RunUntil([&] { return app.SceneManager().GameScreenShown(); }, 10.0);
    }

    // Escape pressed and released on the canvas, as the window delivers it.
    static void PressEscape() {
        engine::InputEvent event;
        event.key = engine::Key::Escape;
        event.type = engine::InputEvent::Type::KeyDown;
        engine::UiRoot::Ins().HandleInput(event);
        event.type = engine::InputEvent::Type::KeyUp;
        engine::UiRoot::Ins().HandleInput(event);
    }

    engine::Context context_;
    fs::path dataDir_;
};

TEST_F(AppMainTest, BootRunsItsStepsInOrderUpToTheInteractiveTitle) {
    AppMain app;
    EXPECT_EQ(app.State(), BootState::Created);
    app.Start();
    EXPECT_EQ(app.State(), BootState::CoreReady);  // core services before any frame
    // The audio set starts loading one frame after start and reports ready once it is loaded.
    engine::Loop::Ins().RunFrames(1);
    EXPECT_EQ(app.State(), BootState::CoreReady);
    ASSERT_TRUE(
        engine::Loop::Ins().RunUntil([&] { return app.State() == BootState::AudioReady; }, 0.5));
    EXPECT_TRUE(app.RootUI().IsInitialized());
    EXPECT_EQ(app.FontManager().ChangeCount(), 1);
    EXPECT_FALSE(app.RootUI().LoadingUI().Interactable());

    // The tables take at least the loader's one-second grace.
    engine::Loop::Ins().RunFor(0.9);
    EXPECT_EQ(app.State(), BootState::AudioReady);
    ASSERT_TRUE(engine::Loop::Ins().RunUntil(
        [&] { return app.State() == BootState::LoadingInteractive; }, 5.0));
    EXPECT_TRUE(app.RootUI().LoadingUI().Interactable());
    EXPECT_EQ(DataManager::Id(), kFirstNode);  // trimmed setting key found
    EXPECT_EQ(DataManager::Route(), 1);
    EXPECT_TRUE(app.TitleMusicPlaying());
}

TEST_F(AppMainTest, MissingSettingKeyFailsTheBootWithItsName) {
    WriteTable<SettingValue>(dataDir_, {IntSetting(1, "DEFAULT_CHAT_DATA_ID", kFirstNode),
                                        IntSetting(3, "DEFAULT_CHARACTER_STAT", 50),
                                        IntSetting(4, "DEFAULT_GAME_SPEED", 1)});
    AppMain app;
    ASSERT_TRUE(Boot(app));
    EXPECT_EQ(app.State(), BootState::Failed);
    EXPECT_NE(app.BootError().find("DEFAULT_ROUTE_ID"), std::string::npos) << app.BootError();
}

TEST_F(AppMainTest, BackKeyReachesTheGameScreenOnlyOnceItExists) {
    AppMain app;
    ASSERT_TRUE(Boot(app));
    ChatUIComponent* chat = GameUIComponent::Ins().ChatUI();
    ASSERT_NE(chat, nullptr);
    PressEscape();
    engine::Loop::Ins().RunFrames(1);
    EXPECT_TRUE(chat->IsRunningOn());  // the title ignores the key

    EnterChapter(app);
    ASSERT_TRUE(app.SceneManager().GameScreenExists());
    EXPECT_FALSE(app.TitleMusicPlaying());
    EXPECT_TRUE(chat->IsRunningOn());
    PressEscape();
    engine::Loop::Ins().RunFrames(2);
    EXPECT_FALSE(chat->IsRunningOn());  // the game screen's first rule on the chat tab: pause
}

TEST_F(AppMainTest, ResetToAChapterWithoutTablesReportsAndKeepsThePosition) {
    AppMain app;
    ASSERT_TRUE(Boot(app));
    EnterChapter(app);
    const int position = DataManager::Id();  // wherever the chat has got to
    DataManager::SaveChatData({{kFirstNode, 80.0f, false}});
    // Chapter 17 has no loader entry; chapter 2 has one, but no file in the data folder.
    for (const int chapter : {17, 2}) {
        SCOPED_TRACE(chapter);
        app.ResetChatDataPoc(chapter * 10000000 + 100);
        EXPECT_TRUE(
            engine::DiagnosticsLog::Ins().Contains(std::to_string(chapter) + " 챕터는 없습니다."));
        EXPECT_EQ(DataManager::Id(), position);
        EXPECT_EQ(StoredChatRows(), 1);
        EXPECT_TRUE(GameUIComponent::Ins().ChatUI()->IsRunningOn());  // the chat plays on
    }
}

TEST_F(AppMainTest, ResetWithinTheChapterStopsTheRunnerClearsTheLogAndReplays) {
    AppMain app;
    ASSERT_TRUE(Boot(app));
    EnterChapter(app);
    const void* chatTasks = GameUIComponent::Ins().ChatUI()->TaskOwner();
    bool resumed = false;
    engine::Scheduler::Ins().Start(
        [](bool& flag) -> engine::Task {
            co_await engine::WaitSeconds(0.5);
            flag = true;
        }(resumed),
        chatTasks);
    const int opened = app.SceneManager().GameScreenOpenCount();
    DataManager::SaveChatData({{kFirstNode, 80.0f, false}});

    app.ResetChatDataPoc(kFirstNode + 100);
    EXPECT_EQ(DataManager::Id(), kFirstNode + 100);
    EXPECT_EQ(StoredChatRows(), 0);
    // Only the new run of the chat is left: the old one and its waiting task are gone.
    EXPECT_EQ(engine::Scheduler::Ins().RunningCount(chatTasks), 1u);
    // The chapter is in memory, so the game screen reopens at once.
    EXPECT_EQ(app.SceneManager().GameScreenOpenCount(), opened + 1);
    engine::Loop::Ins().RunFor(1.0);
    EXPECT_FALSE(resumed);
}

TEST_F(AppMainTest, ReenteringALoadedChapterReadsNoFile) {
    AppMain app;
    ASSERT_TRUE(Boot(app));
    EnterChapter(app);
    fs::remove(dataDir_ / "ChatData1.bytes");
    fs::remove(dataDir_ / "Chat1KOR.bytes");
    engine::DiagnosticsLog::Ins().Clear();
    const int opened = app.SceneManager().GameScreenOpenCount();

    app.NextChapterStart();
    EXPECT_EQ(app.SceneManager().GameScreenOpenCount(), opened + 1);  // no frame needed
    EXPECT_FALSE(TableLoad::Ins().IsWorking());
    EXPECT_TRUE(engine::DiagnosticsLog::Ins().Messages().empty());
}

TEST_F(AppMainTest, SetCompleteAndReStartReloadsThePositionAndReopensTheTitle) {
    AppMain app;
    ASSERT_TRUE(Boot(app));
    DataManager::SetId(kFirstNode + 100);
    app.SetCompleteAndReStart();
    EXPECT_EQ(DataManager::Id(), kFirstNode);
    EXPECT_EQ(app.State(), BootState::LoadingInteractive);
}

}  // namespace
}  // namespace velmora
