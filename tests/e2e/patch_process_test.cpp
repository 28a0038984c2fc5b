// The game binary against a patch server on loopback: the build's patch layout served by a
// small static HTTP server inside the test, the game pointed at it with --patch-cdn. A first
// run asks for consent, downloads the interface sprite bundle and finds its sprites through
// ResourceManager; a second run loads it from the cache with nothing to download; a server
// that stalls in the middle of a bundle ends in the timeout popup after 100 game seconds; a
// bundle with an entry climbing out of it is refused.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/bundles/tar_fixture.h"
#include "engine/storage/temp_folder.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using engine::testing::TempFolder;

// A file that can't be opened gives an empty string, not an error, so a missing output file shows
// up as a failed search in the tests.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Serves a folder on 127.0.0.1; counts the requests per path; can stall one path halfway.
class PatchServer {
  public:
    // Returns only once the server is running, so a test can hand Url() to the game straight away.
    explicit PatchServer(fs::path folder) : folder_(std::move(folder)) {
        server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            {
                // Handlers run on httplib's threads while the test reads the counts. The lock ends
                // before any file is read, and the count comes before the 404 check, so requests
                // for missing files are counted too.
                std::lock_guard lock(mutex_);
                ++requests_[request.path];
            }
            // The leading slash has to go: joining an absolute path to `folder_` would replace the
            // folder instead of extending it.
            const fs::path file = folder_ / request.path.substr(1);
            if (request.path.find("..") != std::string::npos || !fs::is_regular_file(file)) {
                response.status = 404;
                return;
            }
            // httplib calls the content provider after this handler has returned, so the shared
            // pointer captured there keeps the bytes alive.
            auto body = std::make_shared<std::string>(ReadFile(file));
            if (request.path != stall_) {
                response.set_content(*body, "application/octet-stream");
                return;
            }
            // Half the bytes, then nothing more until the test ends.
            response.set_content_provider(
                body->size(), "application/octet-stream",
                [this, body](size_t offset, size_t, httplib::DataSink& sink) {
                    // The full size is announced but only half is sent: of 1001 bytes the client
                    // gets 500 and waits for 501 more. The next call comes with offset 500 and
                    // falls through to the loop.
                    if (offset == 0) return sink.write(body->data(), body->size() / 2);
                    while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    // Returning false abandons the response, which frees the server thread that
                    // was held.
                    return false;
                });
        });
        // Binding before the thread starts makes the port known at once, and letting the system
        // choose it avoids clashes with other servers.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The order matters: a stalled response loops until `stopping_` is set, so without that first
    // step the server thread could not finish and join() would hang.
    ~PatchServer() {
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // `path` needs its leading slash, as in the request. A path never asked for is inserted with
    // 0, which is why this method is not const.
    int Requests(const std::string& path) {
        std::lock_guard lock(mutex_);
        return requests_[path];
    }
    // Call it before the game starts: `stall_` is read by the handlers without a lock. While it is
    // empty it matches no request, as request paths begin with a slash.
    void Stall(std::string path) { stall_ = std::move(path); }

  private:
    fs::path folder_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    // Set by the test's thread and polled by a stalled response on a server thread, hence atomic.
    std::atomic<bool> stopping_{false};
    std::string stall_;
    // Guards `requests_` only.
    std::mutex mutex_;
    std::map<std::string, int> requests_;
};

// exitCode stays -1 when the game was ended by a signal.
struct GameRun {
    int exitCode = -1;
    std::string out, err;
};

class PatchProcessTest : public ::testing::Test {
  protected:
    // Each test works on its own copy of the patch layout, so one can replace a bundle without
    // changing the build's files.
    PatchProcessTest() { fs::copy(VELMORA_PATCH, folder_ / "patch", fs::copy_options::recursive); }

    // Plays `script` headless against the server; standard output and error go to files, so
    // neither pipe can fill up.
    GameRun Run(const std::string& name, const std::string& script, const std::string& url,
                const std::string& language = "") {
        // Script and output files are named after the run, but the save folder is shared by all
        // runs of a test. That is how a second run finds what the first one downloaded.
        const fs::path scriptFile = folder_ / (name + ".script");
        std::ofstream(scriptFile) << script;
        const fs::path out = folder_ / (name + ".out"), err = folder_ / (name + ".err");
        const std::string saveDir = (folder_ / "save").string();
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::vector<std::string> all{VELMORA_GAME, "--headless",       "--verbose",
                                         "--data",     VELMORA_DATA,       "--save-dir",
                                         saveDir,      "--patch-cdn",      url,
                                         "--script",   scriptFile.string()};
            if (!language.empty()) all.insert(all.end(), {"--lang", language});
            // The pointers refer to the strings inside `all`, so every argument has to be added
            // before this loop; a later insertion could move them.
            std::vector<char*> argv;
            for (auto& arg : all) argv.push_back(arg.data());
            argv.push_back(nullptr);
            // The redirected descriptors survive execv. Exit code 126 means the redirection failed
            // and 127 that the game could not be started; _exit leaves without running the test
            // program's own cleanup.
            if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr))
                ::_exit(126);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        // Waiting for the end first means the output files are complete when they are read below.
        int status = 0;
        ::waitpid(pid, &status, 0);
        GameRun run;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadFile(out);
        run.err = ReadFile(err);
        return run;
    }
    fs::path Layout() const { return folder_ / "patch"; }
    // Serves both as the path the game requests and as the key for Requests() and Stall().
    std::string BundlePath() const {
        return "/AssetBundles_Test/" + std::string(kPlatform) + "/1/uisprite-bundle";
    }
    static constexpr const char* kPlatform = "Linux";
    // The text waited for leaves out the number, so the script holds whatever size the bundle has.
    static constexpr const char* kConsentAndTitle =
        "wait-for 30 MB to download\n"
        "print consent: shown\n"
        "tap-text Yes\n"
        "wait-for 60 Tap to continue\n"
        "print title: ready\n"
        "quit\n";

    // Outlives the server local to each test, so the served files remain until that server has
    // stopped.
    TempFolder folder_;
};

TEST_F(PatchProcessTest, DownloadsWithConsentThenLoadsFromTheCache) {
    PatchServer server(Layout());
    const GameRun first = Run("first", kConsentAndTitle, server.Url());
    EXPECT_EQ(first.exitCode, 0) << first.out << first.err;
    EXPECT_NE(first.out.find("consent: shown"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("title: ready"), std::string::npos) << first.out;
    EXPECT_EQ(server.Requests(BundlePath()), 1);
    // Every interface sprite of the bundle went into ResourceManager.
    EXPECT_NE(first.err.find("asset bundles: 1 loaded, "), std::string::npos) << first.err;
    // The space before the 0 matters: ` 0 sprites` does not match a count such as `10 sprites`.
    EXPECT_EQ(first.err.find(" 0 sprites from uisprite-bundle"), std::string::npos) << first.err;
    EXPECT_EQ(first.err.find("Resource Manager Error"), std::string::npos) << first.err;
    EXPECT_TRUE(fs::exists(folder_ / "save" / (std::string(kPlatform) + "_PatchInfo.txt")));

    const GameRun second = Run("second",
                               "wait-for 30 0 MB to download\n"
                               "print consent: nothing to download\n"
                               "tap-text Yes\n"
                               "wait-for 60 Tap to continue\n"
                               "quit\n",
                               server.Url());
    EXPECT_EQ(second.exitCode, 0) << second.out << second.err;
    EXPECT_NE(second.out.find("consent: nothing to download"), std::string::npos) << second.out;
    EXPECT_EQ(server.Requests(BundlePath()), 1);  // from the cache, not the server
    EXPECT_NE(second.err.find("asset bundles: 1 loaded, "), std::string::npos) << second.err;
}

// The consent popup and its buttons speak the player's language.
TEST_F(PatchProcessTest, TheConsentAsksInThePlayersLanguage) {
    PatchServer server(Layout());
    const GameRun run = Run("thai",
                            "wait-for 30 มีข้อมูลเกมใหม่\n"
                            "expect อัปเดต\n"
                            "print consent: in Thai\n"
                            "tap-text ใช่\n"
                            "wait-for 60 แตะหน้าจอ\n"
                            "quit\n",
                            server.Url(), "THA");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("consent: in Thai"), std::string::npos) << run.out;
    // The save folder is new, so the bundle must be fetched once, which shows that the Thai button
    // really started the download.
    EXPECT_EQ(server.Requests(BundlePath()), 1);
}

TEST_F(PatchProcessTest, AServerThatStallsMidDownloadEndsInTheTimeoutPopup) {
    PatchServer server(Layout());
    server.Stall(BundlePath());
    // The limit of 130 leaves room beyond the game's 100-second timeout, so the popup can appear
    // before the script gives up.
    const GameRun run = Run("stall",
                            "wait-for 30 MB to download\n"
                            "tap-text Yes\n"
                            "wait-for 130 The download timed out\n"
                            "print timeout: shown\n"
                            "quit\n",
                            server.Url());
    EXPECT_NE(run.out.find("timeout: shown"), std::string::npos) << run.out << run.err;
    EXPECT_EQ(run.out.find("Tap to continue"), std::string::npos);
}

TEST_F(PatchProcessTest, ABundleWithAnEscapingEntryIsRefused) {
    // An ordinary entry comes first, so the archive is not wholly made of bad names; the second
    // climbs two folders up.
    const std::vector<uint8_t> evil = engine::testing::MakeTar(
        {{"UI/ui_button.png", "not much"}, {"../../escaped.png", "out of the bundle"}});
    const fs::path server = Layout() / "AssetBundles_Test";
    std::ofstream(server / kPlatform / "1" / "uisprite-bundle", std::ios::binary)
        .write(reinterpret_cast<const char*>(evil.data()),
               static_cast<std::streamsize>(evil.size()));
    // The listed size is that of the replacement, so the refusal can't be put down to a size
    // mismatch. An archive of 4096 bytes would give `"values": [4096]`.
    std::ofstream(server / (std::string(kPlatform) + "_PatchInfo_Size.txt"))
        << R"({"keys": ["uisprite-bundle"], "values": [)" << evil.size() << "]}";
    PatchServer patch(Layout());
    const GameRun run = Run("evil",
                            "wait-for 30 MB to download\n"
                            "tap-text Yes\n"
                            "wait-for 60 Resource Manager Error\n"
                            "print refused: shown\n"
                            "quit\n",
                            patch.Url());
    EXPECT_NE(run.out.find("refused: shown"), std::string::npos) << run.out << run.err;
    // The popup alone could have another cause; this text ties the refusal to the `..` in the
    // entry's name.
    EXPECT_NE(run.err.find("refused ('..' piece)"), std::string::npos) << run.err;
    // Searches the whole temporary tree, as where the climbing entry would land depends on the
    // folder it was unpacked from.
    for (const auto& entry : fs::recursive_directory_iterator(folder_.Path()))
        EXPECT_NE(entry.path().filename(), "escaped.png") << entry.path();
}

}  // namespace
}  // namespace velmora::testing
