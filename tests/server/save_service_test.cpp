// The save service's answers on both databases: SQLite in a temporary file and PostgreSQL
// from the ctest fixture's server.

#include "server/save_service.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/demo_requests.h"
#include "server/password_hash.h"
#include "server/support/postgres_server.h"

namespace velmora::saved {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using testing::DemoLoadRequest;
using testing::DemoSaveRequest;
namespace fs = std::filesystem;

enum class Backend { Sqlite, Postgres };

// Runs a SaveService in-process on a database that belongs to the running test. Requests go in as
// JSON text, just as the service would get them, and log lines and time come from the fixture, so
// tests can inspect the one and rely on the other.
class SaveServiceTest : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        std::string error;
        keys_ = KeyTable::Parse(testing::kDemoKeysJson, error).value();
        if (GetParam() == Backend::Sqlite) {
            // The process id keeps parallel test processes apart. The name of a parameterised test
            // contains a slash, as in "LogsNameNoSecret/Sqlite", so the path has two new levels
            // and needs create_directories.
            folder_ = fs::temp_directory_path() /
                      ("velmora-saved-test-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
            fs::remove_all(folder_);
            fs::create_directories(folder_);
            database_ = (folder_ / "saves.db").string();
        } else {
            // Tests run in parallel: each gets a database of its own on the fixture's server.
            server_ = testing::FixturePostgresAddress(error);
            ASSERT_FALSE(server_.empty()) << error;
            // One name per process is enough, because tests within a process run one after another
            // and TearDown drops the database before the next one creates it.
            databaseName_ = "test_" + std::to_string(::getpid());
            OpenSqlConnection(server_)->Execute("CREATE DATABASE " + databaseName_);
            // Swaps the last path part of the server's address for the new database:
            // ".../postgres" becomes ".../test_4711" for process 4711.
            database_ = server_.substr(0, server_.rfind('/') + 1) + databaseName_;
        }
        MakeService(ServiceLimits{});
    }
    // The order matters: the service uses the store by reference, so it goes first, and the store
    // must have closed its connections before DROP DATABASE, which PostgreSQL refuses while
    // sessions are connected.
    void TearDown() override {
        service_.reset();
        store_.reset();
        if (!folder_.empty()) fs::remove_all(folder_);
        if (!databaseName_.empty()) {
            OpenSqlConnection(server_)->Execute("DROP DATABASE " + databaseName_);
        }
    }
    // Tests call this again to replace the service that SetUp made with one of other limits. The
    // database, log and clock carry over; `kept` is how many uploads the store retains for one
    // owner. The old pair is torn down, service first, before the new store opens the same
    // database.
    void MakeService(ServiceLimits limits, int kept = 5) {
        service_.reset();
        store_.reset();
        store_ = std::make_unique<SaveStore>(database_, 8, kept);
        // The clock moves on by one at each reading, starting with 1001, so a later upload gets a
        // later time without the test having to sleep.
        service_ = std::make_unique<SaveService>(
            keys_, *store_, limits,
            [this](std::string_view line) { log_ += std::string(line) + "\n"; },
            [this] { return ++clock_; });
    }
    json Save(const ordered_json& request) { return Parse(service_->Save(request.dump())); }
    json Load(const ordered_json& request) { return Parse(service_->Load(request.dump())); }
    // Refusals also come with HTTP status 200; the outcome is in the body's ResultCode. The status
    // check does not stop the test, so the body is parsed even after a mismatch.
    static json Parse(const ServiceReply& reply) {
        EXPECT_EQ(reply.status, 200);
        return json::parse(reply.body);
    }
    static ordered_json WithAccount(ordered_json request, const std::string& email,
                                    const std::string& password) {
        request["Email"] = email;
        request["Password"] = password;
        return request;
    }

    KeyTable keys_;
    fs::path folder_;
    std::string database_;
    std::string server_;
    std::string databaseName_;
    std::unique_ptr<SaveStore> store_;
    std::unique_ptr<SaveService> service_;
    std::string log_;
    int64_t clock_ = 1000;
};

// The upload of device-b lies between the two of device-a, so the last load proves that "newest"
// is decided per installation and not over the whole table.
TEST_P(SaveServiceTest, SaveThenLoadGivesTheDataBackPerInstallation) {
    EXPECT_EQ(Load(DemoLoadRequest())["ResultCode"], 1) << "nothing stored yet: EmptyGameData";
    const json saved = Save(DemoSaveRequest(R"({"autoSavedData":[1,2,3]})"));
    EXPECT_EQ(saved["ResultCode"], 0);
    EXPECT_EQ(saved["Description"], "SUCCESS");
    Save(DemoSaveRequest("device b's data", "device-b"));
    Save(DemoSaveRequest(R"({"autoSavedData":[4]})"));

    const json loaded = Load(DemoLoadRequest());
    EXPECT_EQ(loaded["ResultCode"], 0);
    EXPECT_EQ(loaded["GameData"], R"({"autoSavedData":[4]})") << "the newest upload";
    EXPECT_EQ(Load(DemoLoadRequest("device-b"))["GameData"], "device b's data");
    EXPECT_EQ(Load(DemoLoadRequest("device-c"))["ResultCode"], 1);
}

// Each case alters a fresh copy of a valid save request, so the answer can be traced to that one
// change. The codes separate malformed requests (6) from well-formed ones that are turned down for
// their game, key, account or data.
TEST_P(SaveServiceTest, RefusedRequestsAnswerTheirCode) {
    struct Case {
        const char* what;
        std::function<void(ordered_json&)> change;
        int code;
    };
    // Near neighbours get different codes on purpose: an empty "Key" is a wrong key (4) but a
    // missing one is malformed (6), and KeyID 14 is unknown (3) while the text "13" has the wrong
    // type (6). Clearing AppUUID leaves no owner at all, because the demo request's e-mail is
    // already empty.
    const std::vector<Case> cases = {
        {"unknown game",
         [](auto& r) { r["GameServiceId"] = "00000000-0000-0000-0000-000000000000"; }, 2},
        {"unknown key id", [](auto& r) { r["KeyID"] = 14; }, 3},
        {"key of another pass phrase",
         [](auto& r) { r["Key"] = "YWJjZGVmZ2hpamtsbW5vcHFyc3R1dnd4eXoxMjM0NTY3ODkwYWJjZGVmZ2hp"; },
         4},
        {"empty key", [](auto& r) { r["Key"] = ""; }, 4},
        {"empty game data", [](auto& r) { r["GameData"] = ""; }, 1},
        {"no key", [](auto& r) { r.erase("Key"); }, 6},
        {"key id as text", [](auto& r) { r["KeyID"] = "13"; }, 6},
        {"game data as a number", [](auto& r) { r["GameData"] = 5; }, 6},
        {"no game data", [](auto& r) { r.erase("GameData"); }, 6},
        {"device info as text", [](auto& r) { r["DeviceInfo"] = "phone"; }, 6},
        {"neither account nor installation", [](auto& r) { r["AppUUID"] = ""; }, 6},
        {"e-mail without password", [](auto& r) { r["Email"] = "a@example.com"; }, 5},
        {"e-mail that is no address",
         [](auto& r) {
             r["Email"] = "nobody";
             r["Password"] = "x";
         },
         5},
    };
    for (const Case& c : cases) {
        ordered_json request = DemoSaveRequest("data");
        c.change(request);
        EXPECT_EQ(Save(request)["ResultCode"], c.code) << c.what;
    }
    // These fail before any field can be judged: no JSON at all, valid JSON that is not an object,
    // and an object whose game id is a number. Save and Load must agree on them.
    for (const char* body : {"", "not json", "[1,2]", "{\"GameServiceId\": 5}", "null"}) {
        EXPECT_EQ(Parse(service_->Save(body))["ResultCode"], 6) << body;
        EXPECT_EQ(Parse(service_->Load(body))["ResultCode"], 6) << body;
    }
    EXPECT_EQ(Load(DemoLoadRequest("device-a"))["ResultCode"], 1) << "nothing refused was stored";
}

// The first save with an unknown address creates the account, and from then on the password is
// checked. The owner is the account, not the installation, so "phone" can save and "tablet" can
// load.
TEST_P(SaveServiceTest, AnAccountCarriesTheSaveToAnotherInstallation) {
    EXPECT_EQ(Save(WithAccount(DemoSaveRequest("progress", "phone"), "Player@Example.com ",
                               "correct horse"))["ResultCode"],
              0);
    // Another installation, the address written differently.
    const json loaded =
        Load(WithAccount(DemoLoadRequest("tablet"), "player@example.com", "correct horse"));
    EXPECT_EQ(loaded["ResultCode"], 0);
    EXPECT_EQ(loaded["GameData"], "progress");
    EXPECT_EQ(Load(DemoLoadRequest("phone"))["ResultCode"], 1)
        << "the account's save is not the installation's";

    EXPECT_EQ(
        Load(WithAccount(DemoLoadRequest("tablet"), "player@example.com", "wrong"))["ResultCode"],
        5);
    // A save with the wrong password must also leave the stored data alone, which the last load of
    // this test confirms by still getting "progress".
    EXPECT_EQ(Save(WithAccount(DemoSaveRequest("theft", "x"), "player@example.com",
                               "wrong"))["ResultCode"],
              5);
    EXPECT_EQ(
        Load(WithAccount(DemoLoadRequest(), "other@example.com", "correct horse"))["ResultCode"], 5)
        << "loading makes no account";
    EXPECT_EQ(Load(WithAccount(DemoLoadRequest("tablet"), "player@example.com",
                               "correct horse"))["GameData"],
              "progress");

    // Only a salted slow hash is kept.
    const std::optional<std::string> hash =
        store_->AccountHash(testing::kDemoGameServiceId, "player@example.com");
    // Stops the test when there is no hash, since the lines below dereference it.
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->find("correct horse"), std::string::npos);
    EXPECT_TRUE(hash->starts_with("scrypt$"));
    EXPECT_TRUE(VerifyPassword("correct horse", *hash));
}

// With three uploads kept, saving five drops the first two. The rest come back newest first, as
// generations 5, 4 and 3, so numbering goes on counting and does not restart when old uploads are
// dropped.
TEST_P(SaveServiceTest, KeepsTheNewestUploadsForRollBack) {
    MakeService(ServiceLimits{}, 3);
    for (int i = 1; i <= 5; ++i) Save(DemoSaveRequest("upload " + std::to_string(i)));
    const std::vector<UploadRecord> uploads =
        store_->Uploads(testing::kDemoGameServiceId, "device:device-a");
    // Must stop the test on a mismatch, as the checks below index up to element 2.
    ASSERT_EQ(uploads.size(), 3u);
    EXPECT_EQ(uploads[0].generation, 5);
    EXPECT_EQ(uploads[0].gameData, "upload 5");
    EXPECT_EQ(uploads[0].deviceModel, "Test Model");
    EXPECT_EQ(uploads[2].gameData, "upload 3");
    EXPECT_GT(uploads[0].uploadedAt, uploads[2].uploadedAt);
}

// The limit is inclusive: 100 bytes pass and 101 do not. It counts the game data alone, as the
// whole request with its key and device fields is longer than 100 bytes either way.
TEST_P(SaveServiceTest, DataOverTheLimitIsRefusedAsOverflow) {
    MakeService(ServiceLimits{.maxGameDataBytes = 100});
    EXPECT_EQ(Save(DemoSaveRequest(std::string(101, 'x')))["ResultCode"], 7);
    EXPECT_EQ(Save(DemoSaveRequest(std::string(100, 'x')))["ResultCode"], 0);
}

// Sixteen threads save for the same installation at once. None may fail, and no two uploads may
// share a generation. Keeping 100 uploads ensures that none of the 16 is dropped before they are
// counted.
TEST_P(SaveServiceTest, ConcurrentUploadsOfOneOwnerAllLand) {
    MakeService(ServiceLimits{}, 100);
    std::vector<std::thread> threads;
    // Starting at -1 makes a thread that never stored its answer fail the check. Each thread
    // writes only its own element, so the vector needs no lock, and it is read after all threads
    // are joined.
    std::vector<int> codes(16, -1);
    for (size_t i = 0; i < codes.size(); ++i) {
        // The index is captured by value because the loop variable changes while the threads run.
        threads.emplace_back([&, i] {
            codes[i] =
                json::parse(service_->Save(DemoSaveRequest("upload " + std::to_string(i)).dump())
                                .body)["ResultCode"];
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const int code : codes) EXPECT_EQ(code, 0);
    std::set<int64_t> generations;
    for (const UploadRecord& upload :
         store_->Uploads(testing::kDemoGameServiceId, "device:device-a")) {
        generations.insert(upload.generation);
    }
    // Equal generations would collapse in the set, so a size of 16 means 16 distinct numbers.
    EXPECT_EQ(generations.size(), codes.size());
}

TEST_P(SaveServiceTest, AnalyticsEventsAreRecordedForKnownGames) {
    const std::string event =
        R"({"GameServiceId":"6f1c2a9e-3b7d-4e58-9a21-c4d0b8e7f315",)"
        R"("Event":"ChapterEnd","ID":3,"Platform":"undefined","AppUUID":"a"})";
    // The body holds one event per line. The newline after the last event adds no event of its
    // own, so exactly two rows are expected.
    EXPECT_EQ(Parse(service_->Analytics(event + "\n" + event + "\n"))["ResultCode"], 0);
    // Reads the table over a connection of its own, so the rows must have been committed and not
    // just be visible to the service. Values come back as text, hence "3" for the numeric ID.
    const SqlResult rows = OpenSqlConnection(database_)->Execute(
        "SELECT event, event_id, platform FROM analytics_events");
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[0][0], "ChapterEnd");
    EXPECT_EQ(rows.rows[0][1], "3");

    EXPECT_EQ(Parse(service_->Analytics("{\"Event\":1}"))["ResultCode"], 6);
    EXPECT_EQ(Parse(service_->Analytics(""))["ResultCode"], 6);
    std::string unknown = event;
    // Changing the first four digits keeps the event well formed but names a game that is not in
    // the key table, which gives 2 and not 6.
    unknown.replace(unknown.find("6f1c"), 4, "0000");
    EXPECT_EQ(Parse(service_->Analytics(unknown))["ResultCode"], 2);
}

// Provokes log lines on several paths: a save that makes an account, a load with a wrong password,
// a plain save and a save with a bad key. The texts sought afterwards cover passwords, e-mail
// name, request keys, pass phrase and game data.
TEST_P(SaveServiceTest, LogsNameNoSecret) {
    Save(WithAccount(DemoSaveRequest("data"), "secret.person@example.com", "hunter22"));
    Load(WithAccount(DemoLoadRequest(), "secret.person@example.com", "wrong-pass"));
    Save(DemoSaveRequest("more data"));
    ordered_json badKey = DemoSaveRequest("data");
    badKey["Key"] = "c2VjcmV0LWtleS10ZXh0";
    Save(badKey);
    // Shows that something was logged at all; with an empty log the searches below would pass
    // without proving anything.
    EXPECT_NE(log_.find("result=InvalidAccount"), std::string::npos) << log_;
    for (const char* secret : {"hunter22", "wrong-pass", "secret.person", testing::kDemoRequestKey,
                               "c2VjcmV0LWtleS10ZXh0", "demo-key-13", "more data"}) {
        EXPECT_EQ(log_.find(secret), std::string::npos) << secret << " in:\n" << log_;
    }
}

// Runs each TEST_P above once per database. The returned names become the last part of the test
// name, which SetUp also uses for the SQLite folder.
INSTANTIATE_TEST_SUITE_P(Databases, SaveServiceTest,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& param) {
                             return param.param == Backend::Sqlite ? "Sqlite" : "Postgres";
                         });

TEST(SaveStore, AnUnopenableDatabaseIsReportedNotCrashed) {
    EXPECT_THROW(SaveStore("/dev/null/saves.db", 1, 5), SqlError);  // under a file
    // Expects no server on port 1. The connect_timeout bounds the wait should the attempt get no
    // answer.
    EXPECT_THROW(SaveStore("postgresql://velmora@127.0.0.1:1/postgres?connect_timeout=2", 1, 5),
                 SqlError);
}

// The same password must give two different strings that both verify, so the salt has to be read
// back from the stored text. The wrong spelling differs only in "a" for "ä", so non-ASCII letters
// have to count.
TEST(PasswordHash, SaltedAndStrict) {
    const std::string first = HashPassword("pässwörd").value();
    const std::string second = HashPassword("pässwörd").value();
    EXPECT_NE(first, second) << "a fresh salt each time";
    EXPECT_TRUE(VerifyPassword("pässwörd", first));
    EXPECT_TRUE(VerifyPassword("pässwörd", second));
    EXPECT_FALSE(VerifyPassword("passwörd", first));
    EXPECT_FALSE(VerifyPassword("", first));
    // Stored texts that are no usable hash must be answered with false and not with a crash. They
    // include missing fields, a cost that is no number, and a cost of 1099511627776 (2 to the
    // 40th), which has to be refused rather than computed.
    for (const char* stored : {"", "scrypt", "plain-password", "scrypt$16384$8$1$AAAA$AAAA",
                               "scrypt$x$8$1$AAAAAAAAAAAAAAAAAAAAAA==$AAAA",
                               "scrypt$1099511627776$8$1$AAAAAAAAAAAAAAAAAAAAAA==$"
                               "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="}) {
        EXPECT_FALSE(VerifyPassword("plain-password", stored)) << stored;
    }
}

TEST(KeyTable, ReadsTheOperatorsFileAndRefusesMalformedOnes) {
    std::string error;
    const std::optional<KeyTable> table = KeyTable::Parse(testing::kDemoKeysJson, error);
    ASSERT_TRUE(table) << error;
    EXPECT_EQ(table->Check(testing::kDemoGameServiceId, 13, testing::kDemoRequestKey),
              ServiceResult::SUCCESS);
    // From left to right: no JSON, a top level that is no object, "games" that is no array, a game
    // without id, a key id that is no number, a pass phrase that is no string, and an empty pass
    // phrase.
    for (const char* bad : {"", "[]", "{\"games\": {}}", "{\"games\": [{\"Keys\": {}}]}",
                            "{\"games\": [{\"GameServiceId\": \"g\", \"Keys\": {\"x\": \"p\"}}]}",
                            "{\"games\": [{\"GameServiceId\": \"g\", \"Keys\": {\"1\": 5}}]}",
                            "{\"games\": [{\"GameServiceId\": \"g\", \"Keys\": {\"1\": \"\"}}]}"}) {
        // Without clearing, the message of the previous entry would satisfy the check for a
        // message below.
        error.clear();
        EXPECT_FALSE(KeyTable::Parse(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    // A diagnostic never repeats a pass phrase.
    KeyTable::Parse(R"({"games": [{"GameServiceId": "g", "Keys": {"1x": "secret-phrase"}}]})",
                    error);
    EXPECT_EQ(error.find("secret-phrase"), std::string::npos) << error;
}

}  // namespace
}  // namespace velmora::saved
