// The analytics adapter: the availability answers and what each leaves, events as JSON lines
// in the data folder's file, and silence without a sink.
#include "game/services/analytics_adapter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/storage/storage_sandbox.h"
#include "engine/storage/temp_folder.h"

namespace velmora {
namespace {

using Availability = AnalyticsAdapter::Availability;
using EventType = AnalyticsAdapter::EventType;

struct Recorder : AnalyticsService {
    std::vector<std::string> lines;
    void LogEvent(std::string_view name, std::string_view idName, int64_t id,
                  std::string_view platformName, std::string_view platform) override {
        lines.push_back(std::string(name) + " " + std::string(idName) + "=" + std::to_string(id) +
                        " " + std::string(platformName) + "=" + std::string(platform));
    }
};

TEST(AnalyticsAdapter, EachAvailabilityAnswerLeavesItsState) {
    engine::testing::StorageSandbox sandbox;
    struct Case {
        Availability answer;
        bool logs;
    };
    for (const Case c :
         {Case{Availability::Available, true}, Case{Availability::UnavailableDisabled, false},
          Case{Availability::UnavailableMissing, false}, Case{Availability::Other, false}}) {
        auto recorder = std::make_shared<Recorder>();
        AnalyticsAdapter adapter;
        adapter.SetChecker([&](const std::string&) {
            return AnalyticsAdapter::Check{c.answer, recorder};
        });
        adapter.NotifyEvent(EventType::ChapterEnd, 1);  // before the answer: dropped
        adapter.Initialize();
        adapter.WaitForCheck();
        adapter.NotifyEvent(EventType::RouteUnlocked, 9000000000);
        adapter.Initialize();  // a second start changes nothing
        adapter.WaitForCheck();
        EXPECT_EQ(adapter.HasHandle(), c.answer == Availability::Available);
        if (c.logs) {
            EXPECT_EQ(recorder->lines,
                      std::vector<std::string>{"RouteUnlocked ID=9000000000 Platform=undefined"});
        } else {
            EXPECT_TRUE(recorder->lines.empty()) << static_cast<int>(c.answer);
        }
    }
}

TEST(AnalyticsAdapter, EventsGoAsJsonLinesToTheDataFolderFile) {
    engine::testing::StorageSandbox sandbox;
    engine::testing::TempFolder folder;
    AnalyticsAdapter adapter;
    adapter.SetChecker([&](const std::string&) {
        return AnalyticsAdapter::CheckDataFolderFile((folder.Path() / "data").string());
    });
    adapter.Initialize();
    adapter.WaitForCheck();
    adapter.NotifyEvent(EventType::ChapterEnd, 3);
    adapter.NotifyEvent(EventType::ChatHistoryViewed, 0);
    std::ifstream in(folder.Path() / "data" / "analytics.jsonl");
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["Event"], "ChapterEnd");
    EXPECT_EQ(lines[0]["ID"], 3);
    EXPECT_EQ(lines[0]["Platform"], "undefined");
    EXPECT_EQ(lines[1]["Event"], "ChatHistoryViewed");

    // A folder that cannot be made (below a file) leaves the adapter without a sink.
    EXPECT_EQ(AnalyticsAdapter::CheckDataFolderFile("/dev/null/velmora").availability,
              Availability::UnavailableDisabled);
    EXPECT_EQ(AnalyticsAdapter::CheckDataFolderFile("").availability,
              Availability::UnavailableMissing);
}

TEST(AnalyticsAdapter, EventNamesAreTheMemberNames) {
    const char* names[] = {
        "ChapterEnd",    "GameEnd",       "CheckpointLoaded", "AchievementUnlocked",
        "AlbumUnlocked", "RouteUnlocked", "TitleSet",         "ChatHistoryViewed"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(AnalyticsAdapter::EventName(static_cast<EventType>(i)), names[i]);
    }
}

}  // namespace
}  // namespace velmora
