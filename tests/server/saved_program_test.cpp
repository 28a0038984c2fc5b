// The velmora-saved program over HTTP: its endpoints, limits, notice folder, command line and
// log.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "server/demo_requests.h"
#include "server/support/saved_process.h"

namespace velmora::testing {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Runs the real program as a child process against a database, log and notice folder in a
// temporary folder per test. SetUp only prepares the files; each test calls Start itself, so it
// can choose extra arguments.
class SavedProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("velmora-saved-program-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "notice");
        std::ofstream(folder_ / "notice" / "list.json") << R"({"enable": true, "datas": []})";
        // Lies beside the notice folder, not in it, as the bait for the test that tries to climb
        // out.
        std::ofstream(folder_ / "private.txt") << "not for the web";
    }
    // The program has to end before its database and log are deleted from under it.
    void TearDown() override {
        service_.Stop();
        fs::remove_all(folder_);
    }
    // May be called again after a stop and then finds the same database. A failed ASSERT here only
    // leaves this function, so the calling test goes on to its next line.
    void Start(std::vector<std::string> extra = {}) {
        std::string error;
        extra.insert(extra.end(), {"--notice", (folder_ / "notice").string()});
        ASSERT_TRUE(service_.Start({.database = (folder_ / "saves.db").string(),
                                    .log = folder_ / "saved.log",
                                    .extraArguments = extra},
                                   error))
            << error;
    }
    // Uses a new connection for each request. The result is empty when the exchange itself failed,
    // so callers test it before they look at status or body.
    httplib::Result Post(const std::string& path, const std::string& body) {
        httplib::Client client("127.0.0.1", service_.Port());
        client.set_read_timeout(20, 0);
        return client.Post(path.c_str(), body, "application/json");
    }

    fs::path folder_;
    SavedProcess service_;
};

TEST_F(SavedProgramTest, ServesSaveAndLoadOnLoopback) {
    Start();
    const auto saved = Post("/v1/userGameData/save/", DemoSaveRequest("progress").dump());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->status, 200);
    EXPECT_EQ(saved->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(json::parse(saved->body)["ResultCode"], 0);
    const auto loaded = Post("/v1/userGameData/load/", DemoLoadRequest().dump());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(json::parse(loaded->body)["GameData"], "progress");
    // The endpoints are exactly these paths.
    const auto elsewhere = Post("/v1/userGameData/load", DemoLoadRequest().dump());
    // The path lacks only the final slash, and that is enough for a 404.
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->status, 404);
    // Stopped by TERM, it ends cleanly; its data stays for the next start.
    EXPECT_EQ(service_.Stop(), 0);
    Start();
    EXPECT_EQ(
        json::parse(Post("/v1/userGameData/load/", DemoLoadRequest().dump())->body)["GameData"],
        "progress");
}

TEST_F(SavedProgramTest, AnOversizedBodyIsAnsweredAsOverflow) {
    Start();
    // 9u << 20 is 9437184 bytes of game data. The client must still get a proper reply with status
    // 200 and code 7, not a connection cut off in the middle of the upload.
    const auto reply =
        Post("/v1/userGameData/save/", DemoSaveRequest(std::string(9u << 20, 'x')).dump());
    ASSERT_TRUE(reply) << httplib::to_string(reply.error());
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(json::parse(reply->body)["ResultCode"], 7);
}

// With a backlog of 0, a single waiting connection is already too many. While it waits, a request
// on a connection that already holds a worker is answered with code 7.
TEST_F(SavedProgramTest, TooManyWaitingConnectionsAreAnsweredAsOverflow) {
    Start({"--workers", "2", "--backlog", "0"});
    // Three idle connections: two hold the workers, the third waits.
    auto connect = [&] {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(service_.Port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        return fd;
    };
    const int first = connect();
    const int second = connect();
    const int third = connect();
    // Gives the server time to accept the three connections and hand two of them to workers; a
    // request written earlier might be served before the third counts as waiting.
    usleep(200 * 1000);
    const std::string body = DemoLoadRequest().dump();
    // Written by hand because the request must go over the already open first connection.
    // Content-Length has to match the body exactly, or the server would wait for more or stop
    // reading early.
    const std::string request =
        "POST /v1/userGameData/load/ HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Content-Type: application/json\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body;
    ASSERT_EQ(write(first, request.data(), request.size()), static_cast<ssize_t>(request.size()));
    std::string answer;
    char chunk[4096];
    // Reads until the server closes the connection, so the answer is complete however it is split
    // into chunks.
    for (ssize_t n; (n = read(first, chunk, sizeof chunk)) > 0;)
        answer.append(chunk, static_cast<size_t>(n));
    EXPECT_NE(answer.find("200"), std::string::npos) << answer;
    EXPECT_NE(answer.find("\"ResultCode\":7"), std::string::npos) << answer;
    for (const int fd : {first, second, third}) close(fd);
    // Once the crowd is gone, requests are served again.
    usleep(200 * 1000);
    // Code 1 is the normal answer here, as this test never saved anything; 7 would mean the server
    // still counts the closed connections.
    EXPECT_EQ(json::parse(Post("/v1/userGameData/load/", body)->body)["ResultCode"], 1);
}

TEST_F(SavedProgramTest, ServesTheNoticeFolderAndNothingBesideIt) {
    Start();
    httplib::Client client("127.0.0.1", service_.Port());
    const auto list = client.Get("/notice/list.json");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 200);
    EXPECT_EQ(json::parse(list->body)["enable"], true);
    // Tries the climb with plain and with percent-encoded dots, then the file's bare name and a
    // file that does not exist. The body is checked as well as the status, so an error page may
    // not carry the content either.
    for (const char* path : {"/notice/../private.txt", "/notice/%2e%2e/private.txt", "/private.txt",
                             "/notice/missing.png"}) {
        const auto reply = client.Get(path);
        ASSERT_TRUE(reply) << path;
        EXPECT_NE(reply->status, 200) << path;
        EXPECT_EQ(reply->body.find("not for the web"), std::string::npos) << path;
    }
}

TEST_F(SavedProgramTest, LogNamesNoSecret) {
    Start();
    json account = DemoSaveRequest("the player's progress");
    account["Email"] = "someone.private@example.com";
    account["Password"] = "open sesame";
    Post("/v1/userGameData/save/", account.dump());
    // The first save created the account, so this password is wrong for an existing account and
    // produces the InvalidAccount line looked for below.
    account["Password"] = "wrong sesame";
    Post("/v1/userGameData/load/", account.dump());
    // The log is read after the program has ended, so no line can still be on its way.
    service_.Stop();
    const std::string log = service_.LogText();
    EXPECT_NE(log.find("result=InvalidAccount"), std::string::npos) << log;
    for (const char* secret : {"open sesame", "wrong sesame", "someone.private", "demo-key-13",
                               kDemoRequestKey, "the player's progress"}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in:\n" << log;
    }
}

// The exit status tells the kinds of failure apart: 2 for a command line that cannot be
// understood, 1 for a valid one whose database or keys file cannot be used. The last case passes a
// readable source file, which gets past reading and fails on its content.
TEST(SavedCommandLine, HelpUsageAndStartFailures) {
    std::string output;
    EXPECT_EQ(RunSaved({"--help"}, output), 0);
    EXPECT_NE(output.find("Usage: velmora-saved --db"), std::string::npos) << output;
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* says;
    };
    const fs::path missing = "/dev/null/x";  // under a file: neither readable nor creatable
    const std::vector<Case> cases = {
        {{}, 2, "--db is required"},
        {{"--db"}, 2, "needs a value"},
        {{"--db", "x.db", "--port", "70000"}, 2, "not a number in range"},
        {{"--db", "x.db", "--colour", "red"}, 2, "unknown option"},
        {{"--db", missing.string(), "--port", "0"}, 1, "cannot open the database"},
        {{"--db", "x.db", "--keys", missing.string()}, 1, "cannot read the keys file"},
        {{"--db", "x.db", "--keys", VELMORA_SAVED_SOURCE_DIR "/main.cpp"}, 1, "is not usable"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunSaved(c.arguments, output), c.status) << output;
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
    }
}

}  // namespace
}  // namespace velmora::testing
