// The chat runner on small fixture chapters: every test gets a fresh context with its storage
// in a temporary folder, the English text column, chat speed 1, and a stand-in chat tab
// (fixed-height cells, recording popovers). Scripts are written as rows of the chapter
// script source and compiled with storyc, so they read like the writers' tables.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/diagnostics.h"
#include "engine/loop/loop.h"
#include "engine/loop/scheduler.h"
#include "engine/storage/storage_sandbox.h"
#include "game/app/app_main.h"
#include "game/chat/chat_transcript.h"
#include "game/chat/chat_ui_component.h"
#include "game/chat/headless_chat_views.h"
#include "game/storage/data_manager.h"
#include "game/tables/table_load.h"
#include "tools/storyc/storyc.h"

namespace velmora::testing {

inline constexpr int kChapter1 = 10000000;  // node ids of chapter 1 are kChapter1 + n
inline constexpr double kFrame = 1.0 / 60.0;

inline int N(int n) { return kChapter1 + n; }

// One row of a chapter script. Commands and types are written by name, next ids as a comma
// list, like the writers' sources.
struct ScriptRow {
    int num = 0;
    std::string type = "NormalDialog";
    std::string next;  // "10000200" or "1,2,3"; empty: none
    float delay = 0.0f;
    int position = 0;
    int thumbnail = 0;
    int nameCode = 0;
    bool random = false;
    std::array<std::array<std::string, 3>, 4> commands{
        {{"None", "None", ""}, {"None", "None", ""}, {"None", "None", ""}, {"None", "None", ""}}};

    // Left-hand message of speaker (picture, name).
    ScriptRow& Left(int picture, int name) {
        position = 1;
        thumbnail = picture;
        nameCode = name;
        return *this;
    }
    ScriptRow& Centre() {
        position = 0;
        return *this;
    }
    ScriptRow& Right() {
        position = 2;
        return *this;
    }
    ScriptRow& Random() {
        random = true;
        return *this;
    }
    // Command slot `slot` (1..4).
    ScriptRow& Cmd(int slot, std::string command, std::string param, std::string value) {
        commands[static_cast<size_t>(slot - 1)] = {std::move(command), std::move(param),
                                                   std::move(value)};
        return *this;
    }

    std::string Line() const {
        std::string line = std::to_string(num) + "\t" + std::to_string(position) + "\t" + type +
                           "\t" + std::to_string(thumbnail) + "\t" + std::to_string(nameCode) +
                           "\t" + (random ? "1" : "0") + "\t" + next;
        for (const auto& slot : commands) line += "\t" + slot[0] + "\t" + slot[1] + "\t" + slot[2];
        return line + "\t" + std::to_string(delay);
    }
};

inline ScriptRow Row(int num, std::string type, std::string next, float delay = 0.0f) {
    ScriptRow row;
    row.num = num;
    row.type = std::move(type);
    row.next = std::move(next);
    row.delay = delay;
    return row;
}

// A probe of the game screen: interactable flag and play/pause buttons.
struct FakeGameScreen final : IChatGameScreen {
    bool Interactable() const override { return interactable; }
    void SetInteractable(bool value) override { interactable = value; }
    void SetPlayPauseBtnEnable(bool enable) override { playPauseEnabled = enable; }
    bool interactable = true;
    bool playPauseEnabled = true;
};

class RunnerTest : public ::testing::Test {
  protected:
    RunnerTest() {
        DataManager::SetLanguageSetting(Languages::ENG);
        DataManager::SetChatAppearingSpeed(1.0f);
    }

    // Compiles the rows with storyc and registers them as chapter script rows.
    static void LoadScript(const std::vector<ScriptRow>& rows) {
        std::string source = storyc::HeaderRow("ChatData1") + "\n";
        for (const ScriptRow& row : rows) source += row.Line() + "\n";
        const storyc::BuildResult built = storyc::BuildTable("ChatData1.tsv", source);
        ASSERT_TRUE(built.ok()) << built.errors.front().ToString();
        ParseTableBytes<ChatData1>(built.bytes, "ChatData1");
    }
    // Node texts (English column).
    static void LoadTexts(const std::vector<std::pair<int, std::string>>& texts) {
        LoadLocalized<Chat1KOR>("Chat1KOR", texts);
    }
    // Interface texts (speaker names).
    static void LoadNames(const std::vector<std::pair<int, std::string>>& names) {
        LoadLocalized<LanguageKOR>("LanguageKOR", names);
    }

    // Opens the tab at node `id` as the game screen does: Initialize, then play.
    void Open(int id) {
        DataManager::SetId(id);
        Runner().Initialize();
        Runner().ProcessChatData(false);
    }

    ChatUIComponent& Runner() { return tab_->Runner(); }
    const std::vector<SavedChatData>& List() { return Runner().SaveChatDataList(); }
    std::string Transcript() { return ChatTranscript(List()); }
    engine::Loop& Loop() { return engine::Loop::Ins(); }
    bool Reported(std::string_view text) { return engine::DiagnosticsLog::Ins().Contains(text); }
    size_t RunnerTasks() { return engine::Scheduler::Ins().RunningCount(Runner().TaskOwner()); }
    // Runs frames until `done` holds; false after `seconds` of game time.
    bool RunUntil(const std::function<bool()>& done, double seconds = 30.0) {
        return Loop().RunUntil(done, seconds);
    }
    bool RunUntilEntries(size_t count, double seconds = 30.0) {
        return RunUntil([&] { return List().size() >= count; }, seconds);
    }

    engine::testing::StorageSandbox sandbox_{
        engine::testing::StorageSandbox::Preferences::InMemory};
    FakeGameScreen screen_;
    std::unique_ptr<StandInChatTab> tab_ = MakeTab();

    // A stand-in tab on the fake game screen; `changeChapter` takes next ids of other chapters.
    std::unique_ptr<StandInChatTab> MakeTab(std::function<void(int)> changeChapter = {}) {
        StandInChatTab::Options options;
        options.gameScreen = &screen_;
        options.changeChapter = std::move(changeChapter);
        return std::make_unique<StandInChatTab>(options);
    }

  private:
    template <typename R>
    static void LoadLocalized(const char* table,
                              const std::vector<std::pair<int, std::string>>& texts) {
        std::string source = storyc::HeaderRow(table) + "\n";
        for (const auto& [num, text] : texts)
            source += std::to_string(num) + "\t\t\t" + text + "\n";
        const storyc::BuildResult built = storyc::BuildTable(std::string(table) + ".tsv", source);
        ASSERT_TRUE(built.ok()) << built.errors.front().ToString();
        ParseTableBytes<R>(built.bytes, table);
    }
};

}  // namespace velmora::testing
