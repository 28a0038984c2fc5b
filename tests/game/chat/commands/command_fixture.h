// Commands on the real progress store: a fresh context with a temporary save folder, the
// configuration values the store reads, four characters and a current node; a recording fake
// stands in for the chat runner, the chapter-end panels and the screen transition. Tasks run
// on the context's loop with its virtual clock (1/60 s per frame).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/diagnostics.h"
#include "engine/loop/loop.h"
#include "engine/loop/scheduler.h"
#include "engine/storage/save_file.h"
#include "engine/storage/storage_sandbox.h"
#include "game/app/core.h"
#include "game/chat/commands/command_context.h"
#include "game/chat/commands/command_dic.h"
#include "game/config/game_setting.h"
#include "game/storage/data_manager.h"
#include "game/storage/save_records.h"
#include "game/support/game_fixtures.h"
#include "game/tables/data_base_manager.h"
#include "game/tables/table.h"

namespace velmora::testing {

// A test starts a handler's coroutine on the shared scheduler through Start or RunOneFrame, with
// the recording fake as the handler's context. Its effects can then be read in two places: the
// ordered strings in the fake's call list, and the progress state, taken from DataManager or, by
// the Stored helpers, from the auto-save file. Scheduler, progress store and diagnostics are
// reached through global accessors, so the constructor fills them and clears the messages, and the
// destructor stops the tasks owned by the fixture and by the fake.
inline constexpr int kDefaultNode = 10000100;  // DEFAULT_CHAT_DATA_ID
// Differs from kDefaultNode so that a check on the current node can't be met by the default one.
inline constexpr int kCurrentNode = 10000300;  // where every test starts
inline constexpr int kDefaultStat = 50;
inline constexpr int kStatMax = 100;
inline constexpr int kDefaultRoute = 1;
inline constexpr int kCharacterCount = 4;
inline constexpr std::string_view kAuto = DataManager::AUTO_SAVED_GAME_DATA;

// Default stream formatting keeps six significant digits and drops trailing zeros, so 1.0f gives
// "1" and 0.5f gives "0.5", where std::to_string would give "1.000000". Expected call strings
// depend on this short form.
inline std::string Num(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Records every call, in order, as "Name(args)". `observe` runs after each record, so a test
// can look at the saved state at the moment a panel opens.
class FakeCommandContext final : public ICommandContext,
                                 public IChapterEndPanels,
                                 public IScreenTransition {
  public:
    std::vector<std::string> calls;
    std::function<void(const std::string& call)> observe;

    std::vector<SavedChatData> chatList;
    float viewHeight = 1600.0f;  // units
    float chatSpeed = 1.0f;
    bool tapped = false;  // a tap on the chat, cutting the skippable wait in progress
    bool interactable = true;
    bool fading = false;

    // ICommandContext
    const std::vector<SavedChatData>& SaveChatDataList() const override { return chatList; }
    void ClearSaveChatDataList() override {
        // Emptied before the call is recorded, so an observer already sees the empty list.
        // SetFading and SetGameScreenInteractable store their value first for the same reason.
        chatList.clear();
        Record("ClearSaveChatDataList()");
    }
    float ChatViewHeight() const override { return viewHeight; }
    void SetBottomPadding(int padding) override {
        Record("SetBottomPadding(" + std::to_string(padding) + ")");
    }
    void ResizeScrollRect(bool snapToBottom) override {
        Record(std::string("ResizeScrollRect(") + (snapToBottom ? "true" : "false") + ")");
    }
    void SetSnapToTopInProgress() override { Record("SetSnapToTopInProgress()"); }
    float ChatSpeed() const override { return chatSpeed; }
    engine::Task SkippableWait(float seconds) override {
        Record("SkippableWait(" + Num(seconds) + ")");
        auto& scheduler = engine::Scheduler::Ins();
        // The end time is taken once, on the virtual clock. A wait of 0.04 s has seen 0.033 s
        // after two frames and 0.05 s after three, so it ends on the third.
        const double end = scheduler.Now() + seconds;
        // The body runs before the test, so even a wait of 0 s, or one with a tap already set,
        // takes one frame.
        do {
            co_await engine::NextFrame();
        } while (!tapped && scheduler.Now() < end);
        // One tap cuts one wait; left set, it would also cut the next wait after a single frame.
        tapped = false;
    }
    void SetFading(bool value) override {
        fading = value;
        Record(std::string("SetFading(") + (value ? "true" : "false") + ")");
    }
    void UpdateScrollPermission() override { Record("UpdateScrollPermission()"); }
    void SetGameScreenInteractable(bool value) override {
        interactable = value;
        Record(std::string("SetGameScreenInteractable(") + (value ? "true" : "false") + ")");
    }
    void SetBackGroundImg(const std::string& name) override {
        Record("SetBackGroundImg(" + name + ")");
    }
    // The fake returns itself here and for the chapter-end panels, so fades, panels and context
    // calls share one list and their relative order can be checked.
    IScreenTransition& Transition() override { return *this; }
    void OnComponentDisappears() override { Record("OnComponentDisappears()"); }
    void ReleaseAnimationClips() override { Record("ReleaseAnimationClips()"); }
    IChapterEndPanels& ChapterEndPanels() override { return *this; }

    // IChapterEndPanels
    void ShowEnd(int endId, Parameter type) override {
        Record("ShowEnd(" + std::to_string(endId) + "," +
               std::string(ParameterName(static_cast<int>(type))) + ")");
    }
    void ShowDream2(int endId, Parameter type) override {
        Record("ShowDream2(" + std::to_string(endId) + "," +
               std::string(ParameterName(static_cast<int>(type))) + ")");
    }
    void MoveToDeathScene(int endId) override {
        Record("MoveToDeathScene(" + std::to_string(endId) + ")");
    }

    // IScreenTransition: covers / uncovers over exactly the time asked for.
    float FadeOut(int presetId, float seconds, std::function<void()> onComplete) override {
        return Fade("FadeOut", presetId, seconds, std::move(onComplete));
    }
    float FadeIn(int presetId, float seconds, std::function<void()> onComplete) override {
        return Fade("FadeIn", presetId, seconds, std::move(onComplete));
    }

  private:
    void Record(std::string call) {
        // Stored before the observer runs, so the observer finds the new call as the last entry.
        // Its argument refers into the vector: an observer that causes another record must not use
        // that argument afterwards, as the vector may have moved its strings.
        calls.push_back(std::move(call));
        if (observe) observe(calls.back());
    }
    // Backs both fade directions: it records, schedules the completion and returns the requested
    // time unchanged. FadeOut with preset 3 and 0.5 s is recorded as "FadeOut(3,0.5)", and its
    // callback is due 0.5 s later on the virtual clock.
    float Fade(const char* name, int presetId, float seconds, std::function<void()> onComplete) {
        Record(std::string(name) + "(" + std::to_string(presetId) + "," + Num(seconds) + ")");
        // An empty callback is skipped, because calling an empty std::function throws. The fake is
        // named as owner, which is what lets the fixture's destructor cancel a completion that is
        // still pending.
        if (onComplete) engine::Scheduler::Ins().CallAfter(seconds, std::move(onComplete), this);
        return seconds;
    }
};

class CommandTest : public ::testing::Test {
  protected:
    // Settings and characters go in before Core and the save data are initialised, since the store
    // takes its defaults from them. The sandbox member is already constructed when this body runs,
    // so the initialisation works in the temporary folder.
    CommandTest() {
        const std::pair<const char*, int> ints[] = {
            {"DEFAULT_CHAT_DATA_ID", kDefaultNode},   {"DEFAULT_ROUTE_ID", kDefaultRoute},
            {"DEFAULT_CHARACTER_STAT", kDefaultStat}, {"CHARACTER_STAT_MIN", 0},
            {"CHARACTER_STAT_MAX", kStatMax},         {"USER_TICKET_DEFAULT_AMOUNT", 3},
        };
        int num = 1;
        // The loop writes the same number in both the integer and the float column. The game speed
        // needs its own call below because its two columns differ, 0 and 1.0. The counter
        // continues through both, giving rows 1 to 7.
        for (const auto& [key, value] : ints)
            AddSetting(num++, key, value, static_cast<float>(value));
        AddSetting(num++, "DEFAULT_GAME_SPEED", 0, 1.0f);
        AddCharacters(kCharacterCount);
        GameSetting::Ins();  // reports the missing development asset; not what these test
        Core::Init();
        Core::System().Setting().Init();
        DataManager::InitDefaultSaveSetting();
        DataManager::InitPlayerData();
        Core::System().OptionSetting().Init();
        Core::System().OpitonSettingWithPlaying().Init();
        DataManager::LoadGameDataFromAutoSavedGameData();
        DataManager::SetLanguageSetting(Languages::ENG);
        DataManager::SetId(kCurrentNode);
        AddNode(kCurrentNode, NodeType::NormalDialog, 1.0f);
        // Comes last, so that messages raised during set-up don't show up in a test's own
        // diagnostics checks.
        engine::DiagnosticsLog::Ins().Clear();
    }

    ~CommandTest() override {
        // A destructor body runs before the members are destroyed, so tasks that still refer to
        // the fake or the handlers are stopped while those objects exist.
        engine::Scheduler::Ins().StopAll(this);
        engine::Scheduler::Ins().StopAll(&fake_);
    }

    static void AddNode(int id, NodeType type, float delay) {
        ChatData node;
        node.num = id;
        node.type = static_cast<int>(type);
        node.delay = delay;
        node.nextIndices = {0};
        DataBaseManager::Ins().AddChatData(std::move(node));
    }

    // Starts the handler's process as a task of this test; it runs up to its first wait.
    engine::TaskHandle Start(int command, Parameter param, std::string value) {
        // Takes a plain integer so that codes without a handler can be started too; the enum
        // overload only casts and forwards. The fixture is the owner, matching the first StopAll
        // in the destructor.
        return engine::Scheduler::Ins().Start(dic_.Get(command).Process(fake_, param, value), this);
    }
    engine::TaskHandle Start(Command command, Parameter param, std::string value) {
        return Start(static_cast<int>(command), param, std::move(value));
    }
    bool Running(engine::TaskHandle handle) const {
        return engine::Scheduler::Ins().IsRunning(handle);
    }
    // Runs a process that should take exactly its one frame.
    void RunOneFrame(Command command, Parameter param, std::string value) {
        const auto handle = Start(command, param, std::move(value));
        EXPECT_TRUE(Running(handle)) << "ended before its frame";
        Loop().RunFrames(1);
        EXPECT_FALSE(Running(handle)) << "still running after one frame";
    }

    static engine::Loop& Loop() { return engine::Loop::Ins(); }
    static const std::vector<std::string>& Diagnostics() {
        return engine::DiagnosticsLog::Ins().Messages();
    }

    // What "AutoSavedGameData.bytes" holds right now.
    static int StoredChatId() {
        // Reads the file, not DataManager's memory, so a test can tell a saved change from one
        // that is still only in memory.
        return engine::SaveFileLibrary::Ins().Load<int>(kAuto, "ChatID", -1);
    }
    // Turns the saved character records back into characters and keeps only their stats, in record
    // order, so two snapshots can be compared as plain vectors.
    static std::vector<int> StoredStats() {
        std::vector<int> stats;
        for (const auto& c :
             CharactersFromRecords(engine::SaveFileLibrary::Ins().Load<engine::SaveRecordList>(
                                       kAuto, "CharactersData", {}),
                                   -1))
            stats.push_back(c.stat);
        return stats;
    }
    static size_t StoredChatRows() {
        return ChatRowsFromRecords(engine::SaveFileLibrary::Ins().Load<engine::SaveRecordList>(
                                       kAuto, "ChatDataList", {}))
            .size();
    }

    engine::testing::StorageSandbox sandbox_;  // first in, last out
    FakeCommandContext fake_;
    CommandDic dic_;
};

}  // namespace velmora::testing
