// The analytics adapter: the availability answers and what each leaves, events as JSON lines
// in the data folder's file, and silence without a sink.
#include "game/services/analytics_adapter.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/loop/loop.h"
#include "engine/net/http_client.h"
#include "engine/storage/storage_sandbox.h"
#include "engine/storage/temp_folder.h"
#include "game/config/api_config.h"
#include "server/support/saved_process.h"

namespace velmora {
namespace {

using Availability = AnalyticsAdapter::Availability;
using EventType = AnalyticsAdapter::EventType;

// Flattens each call into one string, field names included, so a whole event compares with a
// single literal: id 5 under "ID" gives "Name ID=5 Platform=...". A swapped or renamed field shows
// up as a different string.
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
        // The recorder goes out with the refusing answers as well. An empty list in those cases
        // therefore shows that the adapter went by the answer, not that it had nothing to call.
        // Sharing ownership lets the test read the lines while the adapter may still hold the
        // service.
        auto recorder = std::make_shared<Recorder>();
        AnalyticsAdapter adapter;
        // The lambda captures the case and the recorder by reference, so it must not run after
        // this pass of the loop. Waiting for the check below keeps it inside.
        adapter.SetChecker([&](const AnalyticsAdapter::Sinks&) {
            return AnalyticsAdapter::Check{c.answer, recorder};
        });
        adapter.NotifyEvent(EventType::ChapterEnd, 1);  // before the answer: dropped
        adapter.Initialize();
        adapter.WaitForCheck();
        // The id is above the 32-bit range (4294967295 at most), so the exact digits in the
        // expected line show that it travels as 64 bits all the way to the service.
        adapter.NotifyEvent(EventType::RouteUnlocked, 9000000000);
        adapter.Initialize();  // a second start changes nothing
        adapter.WaitForCheck();
        // Both calls to Initialize are over by now, so this also shows that the second one neither
        // gains nor loses a handle.
        EXPECT_EQ(adapter.HasHandle(), c.answer == Availability::Available);
        if (c.logs) {
            // Exactly one line is expected: the ChapterEnd event sent before the answer is not
            // kept back and replayed once the service is there.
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
    adapter.SetChecker([&](const AnalyticsAdapter::Sinks&) {
        // The test creates only the temporary folder, not "data" below it, so the adapter has to
        // make that subfolder itself before the file can be written.
        return AnalyticsAdapter::CheckSinks({.dataFolder = (folder.Path() / "data").string()});
    });
    adapter.Initialize();
    adapter.WaitForCheck();
    adapter.NotifyEvent(EventType::ChapterEnd, 3);
    adapter.NotifyEvent(EventType::ChatHistoryViewed, 0);
    // The file is read while the adapter is still alive, so each event has to be written out by
    // the time NotifyEvent returns. A line left in a buffer would be missing here.
    std::ifstream in(folder.Path() / "data" / "analytics.jsonl");
    std::vector<nlohmann::json> lines;
    // The parser throws on a line that is not complete JSON, so a torn or merged line fails the
    // test here and not in the field checks.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    // Has to be a fatal check, because the lines below index both entries.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["Event"], "ChapterEnd");
    EXPECT_EQ(lines[0]["ID"], 3);
    EXPECT_EQ(lines[0]["Platform"], "undefined");
    EXPECT_EQ(lines[1]["Event"], "ChatHistoryViewed");

    // A folder that cannot be made (below a file) leaves the adapter without a sink.
    EXPECT_EQ(AnalyticsAdapter::CheckSinks({.dataFolder = "/dev/null/velmora"}).availability,
              Availability::UnavailableDisabled);
    // With neither a folder nor an endpoint the answer is Missing. A sink that is named but cannot
    // be used, as in the checks around this one, gives Disabled.
    EXPECT_EQ(AnalyticsAdapter::CheckSinks({}).availability, Availability::UnavailableMissing);
    // An endpoint the client would refuse (plain http to another machine) is no sink either.
    EXPECT_EQ(AnalyticsAdapter::CheckSinks({.endpoint = "http://example.com/v1/analytics/event/",
                                            .dataFolder = folder.Path().string()})
                  .availability,
              Availability::UnavailableDisabled);
}

TEST(AnalyticsAdapter, EventsReachTheSaveServiceWhenItIsConfigured) {
    engine::testing::StorageSandbox sandbox;
    engine::testing::TempFolder folder;
    const std::string database = (folder.Path() / "saves.db").string();
    testing::SavedProcess service;
    std::string error;
    // The service reports a failed start through the error string. The test stops here in that
    // case, since the later steps need its address.
    ASSERT_TRUE(service.Start({.database = database}, error)) << error;
    ApiValues values;
    values.URL = service.Url();
    values.GAME_SERVICE_ID = "6f1c2a9e-3b7d-4e58-9a21-c4d0b8e7f315";
    // This adapter gets no checker of its own, so the service's address reaches it only through
    // ApiConfig. The values have to be set before Initialize starts the check.
    ApiConfig::Ins().Set(values);

    AnalyticsAdapter adapter;
    adapter.Initialize();
    adapter.WaitForCheck();
    ASSERT_TRUE(adapter.HasHandle());
    adapter.NotifyEvent(EventType::AchievementUnlocked, 42);
    adapter.NotifyEvent(EventType::GameEnd, 1);
    // The events go out as HTTP requests that finish only while the loop runs. Stopping the
    // service with requests still pending could lose rows, so the loop runs until none are left,
    // or fails the test after 10 seconds.
    ASSERT_TRUE(engine::Loop::Ins().RunUntil(
        [] { return engine::HttpClient::Ins().PendingCount() == 0; }, 10.0));
    // The service has to be down before the database is opened, so that what is read below is its
    // final content.
    EXPECT_EQ(service.Stop(), 0);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* rows = nullptr;
    // Sorting by name makes the expected list independent of the order in which the two requests
    // arrive.
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT event, event_id, platform FROM analytics_events"
                                 " ORDER BY event",
                                 -1, &rows, nullptr),
              SQLITE_OK);
    std::vector<std::string> events;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        // SQLite's text pointers are valid only until the next step on the statement, so the
        // columns are copied into a string at once.
        events.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0))) +
                         " " + std::to_string(sqlite3_column_int64(rows, 1)) + " " +
                         reinterpret_cast<const char*>(sqlite3_column_text(rows, 2)));
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one
    // open.
    sqlite3_finalize(rows);
    sqlite3_close(db);
    EXPECT_EQ(events, (std::vector<std::string>{"AchievementUnlocked 42 undefined",
                                                "GameEnd 1 undefined"}));
}

TEST(AnalyticsAdapter, EventNamesAreTheMemberNames) {
    // The order has to match the numeric values of EventType from 0 up, because the loop casts the
    // index: 5 must give "RouteUnlocked". Inserting or reordering a member means changing this
    // list too.
    const char* names[] = {
        "ChapterEnd",    "GameEnd",       "CheckpointLoaded", "AchievementUnlocked",
        "AlbumUnlocked", "RouteUnlocked", "TitleSet",         "ChatHistoryViewed"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(AnalyticsAdapter::EventName(static_cast<EventType>(i)), names[i]);
    }
}

}  // namespace
}  // namespace velmora
