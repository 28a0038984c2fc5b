/*
 * Runs the patch manager through whole updates against a server kept in memory, and checks the
 * address and dictionary helpers it relies on. A test fills served_ with the text or bytes for
 * each address, then starts the manager and moves time forward by hand. Requests pass through the
 * fetch hook into pending_; Step answers them and then calls Update, so no test needs a network or
 * a real clock. Serve the files before Start, and call PatchInfoButtonYes only after it, because
 * that call lets the bundle downloads begin.
 */
#include "game/assetbundles/asset_bundle_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "engine/core/diagnostics.h"
#include "engine/storage/storage_sandbox.h"
#include "game/assetbundles/ab_utility.h"
#include "game/locale/qelm_util.h"

namespace velmora {
namespace {

using State = NAssetBundleManager::E_State;
// Must equal what ABUtility builds from the base address set in the constructor plus the test
// server's folder, since served_ is looked up by the full address. Nothing connects to it, because
// the fetch hook replaces the network.
constexpr const char* kBase = "http://127.0.0.1:9/AssetBundles_Test/";

// A patch server in memory: answers every fetch on the next Step unless its address hangs.
class PatcherTest : public ::testing::Test {
  protected:
    // The hooks capture this and must be set before Initialize or CheckNLoad runs. A test that
    // installs another engine::Context has to set them again on the manager it gets there.
    PatcherTest() {
        ABUtility::SetCDNBaseURL("http://127.0.0.1:9/");
        NAssetBundleManager& m = Manager();
        m.SetFetch([this](const std::string& url, size_t, NAssetBundleManager::BodySink sink,
                          NAssetBundleManager::FetchDone done) {
            // Logged when asked, not when answered, so a retried or hanging request counts too.
            fetched_.push_back(url);
            // The caller gets the only shared reference and pending_ keeps a weak one, so dropping
            // the token cancels the request.
            auto token = std::make_shared<int>(0);
            pending_.push_back({url, std::move(sink), std::move(done), token});
            return token;
        });
        m.SetClosePopup([this](int id) { closed_.push_back(id); });
        m.SetQuit([this] { ++quits_; });
    }
    static NAssetBundleManager& Manager() { return NAssetBundleManager::Ins(); }
    static std::string Dictionary(const PatchDictionary& d) { return SerializePatchDictionary(d); }
    std::string Platform() const { return std::string(ABUtility::GetPlatformName()); }
    std::string VersionUrl() const { return kBase + Platform() + "_PatchInfo.txt"; }
    std::string SizeUrl() const { return kBase + Platform() + "_PatchInfo_Size.txt"; }
    // The version is a folder in the address, so the same bundle name under another version is a
    // different entry in served_.
    std::string BundleUrl(int version, const std::string& name) const {
        return kBase + Platform() + "/" + std::to_string(version) + "/" + name;
    }
    // A small bundle holding one file; answers its size.
    int64_t ServeBundle(int version, const std::string& name) {
        // The text goes through a real file because PackBundle takes its entries as pairs of name
        // in the bundle and source path.
        const auto file = sandbox_ / (name + ".txt");
        std::ofstream(file) << "asset of " << name;
        std::string error;
        const auto bytes = engine::PackBundle({{"Data/" + name + ".txt", file}}, error);
        served_[BundleUrl(version, name)] = std::string(bytes->begin(), bytes->end());
        return static_cast<int64_t>(bytes->size());
    }
    // Three header entries come first and then one entry per bundle with value 0, so two bundles
    // give five entries. The order of the list is kept in the file.
    void ServeVersion(int version, const std::vector<std::string>& bundles) {
        PatchDictionary info{{"AppType", 0},
                             {"AppVersion", version},
                             {"bundleCount", static_cast<int64_t>(bundles.size())}};
        for (const auto& b : bundles) info.emplace_back(b, 0);
        served_[VersionUrl()] = Dictionary(info);
    }
    // One frame of `dt` seconds: answers what was asked, then the manager's step.
    void Step(double dt = 0.1) {
        // The queue is emptied before any callback runs. A done callback may start a new fetch,
        // which then lands in the fresh pending_ and waits for the next Step instead of changing
        // the list being walked.
        auto pending = std::move(pending_);
        pending_.clear();
        for (auto& p : pending) {
            // A hanging request goes back in the queue unanswered, so to the manager it looks like
            // a connection that never finishes.
            if (hanging_.contains(p.url)) {
                pending_.push_back(std::move(p));
                continue;
            }
            // The manager has let go of this request, so neither its sink nor its done callback
            // may be called.
            if (p.token.expired()) continue;
            NAssetBundleManager::FetchResult r;
            // An address that is not served is a failed fetch. Otherwise the body goes into the
            // reply when there is no sink, or to the sink in one piece, and a sink that answers
            // false turns the fetch into an error.
            if (const auto it = served_.find(p.url); it == served_.end())
                r = {true, "HTTP 404", {}};
            else if (!p.sink)
                r.body = it->second;
            else if (!p.sink(
                         {reinterpret_cast<const uint8_t*>(it->second.data()), it->second.size()}))
                r = {true, "refused", {}};
            p.done(std::move(r));
        }
        Manager().Update(dt);
    }
    // The default 100 frames of 0.1 s are 10 s, well short of the 100 s time-out, so waiting here
    // can't trigger it. A failed ASSERT leaves only this helper and the calling test carries on.
    void StepUntil(State state, int frames = 100) {
        for (int i = 0; i < frames && Manager().State() != state; ++i) Step();
        ASSERT_EQ(Manager().State(), state);
    }
    // Gives the version information up to five more frames and does not fail if it never comes; a
    // test that depends on it has to check VersionInfoReady itself.
    void Start() {
        Manager().Initialize();
        Manager().CheckNLoad();
        StepUntil(State::VERSION_INFO_DOWNLOADING);
        for (int i = 0; i < 5 && !Manager().VersionInfoReady(); ++i) Step();
    }
    int BundleFetches() const {
        int n = 0;
        // Counts addresses whose last part starts with "bundle-", which leaves out the version and
        // size files. Bundles served under other names would be missed.
        for (const auto& url : fetched_) n += url.find("/bundle-") != std::string::npos;
        return n;
    }

    struct Pending {
        std::string url;
        NAssetBundleManager::BodySink sink;  // where the body goes; empty: in the reply
        NAssetBundleManager::FetchDone done;
        // Expires when the manager drops its token, which Step reads as a cancelled request.
        std::weak_ptr<int> token;
    };
    // Declared first, so it exists before the constructor body reaches for the manager and
    // outlives the queued callbacks when the fixture is destroyed.
    engine::testing::StorageSandbox sandbox_;
    std::map<std::string, std::string> served_;
    std::set<std::string> hanging_;
    std::vector<Pending> pending_;
    std::vector<std::string> fetched_;
    std::vector<int> closed_;
    int quits_ = 0;
};

TEST_F(PatcherTest, FirstRunDownloadsEverythingAndASecondRunLoadsFromTheCache) {
    const int64_t a = ServeBundle(3, "bundle-a"), b = ServeBundle(3, "bundle-b");
    ServeVersion(3, {"bundle-a", "bundle-b"});
    served_[SizeUrl()] = Dictionary({{"bundle-a", a}, {"bundle-b", b}});
    // A leftover cache folder. With no local version file the cache is cleared, so it must be gone
    // once the version information is ready.
    std::filesystem::create_directories(engine::BundleCache::Ins().Root() / "stale-v1");

    Start();
    ASSERT_TRUE(Manager().VersionInfoReady());
    EXPECT_FALSE(std::filesystem::exists(engine::BundleCache::Ins().Root() / "stale-v1"));
    // Whole megabytes, rounded down: these two tiny bundles add up to 0.
    EXPECT_EQ(Manager().GetTotalDownLoadSize(), static_cast<int>((a + b) / 1'000'000));
    EXPECT_EQ(Manager().GetAssetBundleVersion(), 3);
    EXPECT_FLOAT_EQ(Manager().GetPercent(), 0.0f);

    Manager().PatchInfoButtonYes(7);
    EXPECT_EQ(closed_, std::vector<int>{7});
    StepUntil(State::RES_LOAD);
    EXPECT_EQ(BundleFetches(), 2);
    EXPECT_FLOAT_EQ(Manager().GetPercent(), 1.0f);
    // The last bundle in the version file is the last one loaded.
    EXPECT_EQ(Manager().GetLoadNowAsset(), "bundle-b");
    std::string error;
    const auto loaded = Manager().GetLoadedAssetBundle("bundle-a", error);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->m_AssetBundle->AssetNames(), std::vector<std::string>{"Data/bundle-a.txt"});
    // The served text is saved unchanged; the second run compares this file with the server's to
    // find that nothing is new.
    EXPECT_EQ(QelmUtil::ReadTextFile(Manager().LocalVersionFile()), served_[VersionUrl()]);
    Step();
    EXPECT_EQ(Manager().State(), State::NONE);

    // The next run: same version, same entries. Nothing to download, every bundle still loads.
    engine::Context next;
    // A new context stands in for a restart: the manager starts again from nothing, while the
    // override below points it at the same folder, so the cache and the local version file are
    // still there.
    next.Install<engine::PlatformFolders>(std::make_unique<engine::PlatformFolders>(
        [](const char*) -> std::optional<std::string> { return std::nullopt; }));
    engine::PlatformFolders::Ins().SetOverride(sandbox_.Folder());
    // No slash at the end this time. The addresses must come out the same as with one, or nothing
    // in served_ would match.
    ABUtility::SetCDNBaseURL("http://127.0.0.1:9");
    PatcherTest::Manager().SetFetch([this](const std::string& url, size_t,
                                           NAssetBundleManager::BodySink sink,
                                           NAssetBundleManager::FetchDone done) {
        fetched_.push_back(url);
        auto token = std::make_shared<int>(0);
        pending_.push_back({url, std::move(sink), std::move(done), token});
        return token;
    });
    // Forgets the first run's two bundle fetches, so that the count of 0 below speaks for this run
    // alone.
    fetched_.clear();
    Start();
    EXPECT_EQ(Manager().GetTotalDownLoadSize(), 0);
    Manager().PatchInfoButtonYes(1);
    StepUntil(State::RES_LOAD);
    EXPECT_EQ(BundleFetches(), 0);
    EXPECT_FLOAT_EQ(Manager().GetPercent(), 1.0f);
}

// Each case pairs a local version file with the same server files. A full download is 1 megabyte,
// and only an equal version with an equal number of entries brings it to 0. The cache survives
// when the local version is equal or higher.
TEST_F(PatcherTest, DownloadSizesFollowTheLocalVersion) {
    // a + b = 1,999,999 bytes is 1 megabyte; c is not in the size file and adds nothing.
    ServeVersion(5, {"bundle-a", "bundle-b", "bundle-c"});
    served_[SizeUrl()] = Dictionary({{"bundle-a", 1'000'000}, {"bundle-b", 999'999}});
    struct Case {
        const char* name;
        std::optional<int> localVersion;  // nullopt: no local file
        // Adds an entry without raising bundleCount: the local file then has 7 entries against the
        // server's 6 while both say 3 bundles, so the case turns on the entries themselves.
        int extraLocalEntries;
        int megabytes;
        bool cacheCleared;
    };
    const Case cases[] = {
        {"no local file", std::nullopt, 0, 1, true}, {"same version", 5, 0, 0, false},
        {"local above the server", 6, 0, 1, false},  {"local below the server", 4, 0, 1, true},
        {"another entry count", 5, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Context ctx;
        ctx.Install<engine::PlatformFolders>(std::make_unique<engine::PlatformFolders>(
            [](const char*) -> std::optional<std::string> { return std::nullopt; }));
        // A folder per case, so a version file saved by one case is not found by the next.
        engine::PlatformFolders::Ins().SetOverride(sandbox_.Folder() / c.name);
        ABUtility::SetCDNBaseURL("http://127.0.0.1:9");
        Manager().SetFetch([this](const std::string& url, size_t,
                                  NAssetBundleManager::BodySink sink,
                                  NAssetBundleManager::FetchDone done) {
            auto token = std::make_shared<int>(0);
            pending_.push_back({url, std::move(sink), std::move(done), token});
            return token;
        });
        // Made before the check starts; whether it is still there afterwards shows if the cache
        // was cleared.
        const auto marker = engine::BundleCache::Ins().Root() / "marker-v1";
        std::filesystem::create_directories(marker);
        Manager().Initialize();
        if (c.localVersion) {
            PatchDictionary local{{"AppType", 0},     {"AppVersion", *c.localVersion},
                                  {"bundleCount", 3}, {"bundle-a", 0},
                                  {"bundle-b", 0},    {"bundle-c", 0}};
            if (c.extraLocalEntries) local.emplace_back("bundle-d", 0);
            QelmUtil::SaveStrFile(Manager().LocalVersionFile(), Dictionary(local));
        }
        Manager().CheckNLoad();
        for (int i = 0; i < 5 && !Manager().VersionInfoReady(); ++i) Step();
        ASSERT_TRUE(Manager().VersionInfoReady());
        EXPECT_EQ(Manager().GetTotalDownLoadSize(), c.megabytes);
        EXPECT_EQ(std::filesystem::exists(marker), !c.cacheCleared);
        // The queued callbacks belong to this case's manager, which goes away with ctx at the end
        // of the loop body; the next case must not answer them.
        pending_.clear();
    }
}

TEST_F(PatcherTest, AVersionFileWithoutBundlesTimesOutAfterAHundredSeconds) {
    // The file arrives and parses but lists no bundle, so it never counts as ready and the clock
    // keeps running.
    served_[VersionUrl()] = Dictionary({{"AppType", 0}, {"AppVersion", 2}, {"bundleCount", 0}});
    Manager().Initialize();
    Manager().CheckNLoad();
    StepUntil(State::VERSION_INFO_DOWNLOADING);
    for (int i = 0; i < 999; ++i) Step(0.1);  // 99.9 s
    EXPECT_EQ(Manager().State(), State::VERSION_INFO_DOWNLOADING);
    // Three more frames bring the total to 100.2 s, which leaves room for rounding in the sum of
    // 0.1 s steps.
    for (int i = 0; i < 3; ++i) Step(0.1);
    EXPECT_EQ(Manager().State(), State::NET_TIMEOUT);
    EXPECT_FALSE(Manager().VersionInfoReady());
    Manager().PatchErrorButtonOK(1);
    EXPECT_EQ(quits_, 1);
}

TEST_F(PatcherTest, LoadErrorsAreLoggedOncePerDistinctError) {
    // No version file at all: retried every frame, one line in the log.
    Manager().Initialize();
    Manager().CheckNLoad();
    for (int i = 0; i < 50; ++i) Step();
    int lines = 0;
    // The closing quote is part of the prefix, so only messages about exactly this address are
    // counted.
    for (const std::string& m : engine::DiagnosticsLog::Ins().Messages())
        lines += m.starts_with("WWW Load Error : \"" + VersionUrl() + "\"");
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(engine::DiagnosticsLog::Ins().Contains("WWW Load Error : \"" + SizeUrl() + "\""));
    EXPECT_EQ(Manager().State(), State::VERSION_INFO_DOWNLOADING);
}

TEST_F(PatcherTest, ABundleOfTheWrongSizeOrWithAnEscapingEntryIsNotCached) {
    const int64_t a = ServeBundle(1, "bundle-a");
    ServeBundle(1, "bundle-b");
    served_[BundleUrl(1, "bundle-c")] = "not a bundle at all, but of the listed size";
    ServeVersion(1, {"bundle-a", "bundle-b", "bundle-c"});
    served_[SizeUrl()] =
        Dictionary({{"bundle-a", a}, {"bundle-b", 12}, {"bundle-c", 44}});  // b: the wrong size
    Start();
    Manager().PatchInfoButtonYes(1);
    // Failed bundles do not hold up the run: the load state is reached with only one of the three
    // loaded, and the percentage below stays at 1/3.
    StepUntil(State::RES_LOAD);
    std::string error;
    EXPECT_TRUE(Manager().GetLoadedAssetBundle("bundle-a", error));
    EXPECT_FALSE(Manager().GetLoadedAssetBundle("bundle-b", error));
    EXPECT_FALSE(Manager().GetLoadedAssetBundle("bundle-c", error));
    // The cache is asked directly as well, since a rejected bundle left there would be picked up
    // by a later run.
    EXPECT_FALSE(engine::BundleCache::Ins().Find(BundleUrl(1, "bundle-b"), 1));
    EXPECT_FALSE(engine::BundleCache::Ins().Find(BundleUrl(1, "bundle-c"), 1));
    EXPECT_NEAR(Manager().GetPercent(), 1.0f / 3.0f, 1e-6);
    EXPECT_TRUE(engine::DiagnosticsLog::Ins().Contains("the size file says 12"));
}

TEST_F(PatcherTest, AStalledBundleTimesOutAfterAHundredSeconds) {
    const int64_t a = ServeBundle(1, "bundle-a");
    ServeVersion(1, {"bundle-a"});
    served_[SizeUrl()] = Dictionary({{"bundle-a", a}});
    hanging_.insert(BundleUrl(1, "bundle-a"));
    Start();
    Manager().PatchInfoButtonYes(1);
    Step();  // the load starts
    // 990 frames are 99 s, just inside the limit; the 20 after them pass 100 s.
    for (int i = 0; i < 990; ++i) Step(0.1);
    EXPECT_EQ(Manager().State(), State::BUNDLE_DOWNLOADING);
    for (int i = 0; i < 20; ++i) Step(0.1);
    EXPECT_EQ(Manager().State(), State::NET_TIMEOUT);
    // The error parameter needs a string that can be written to; this one lives until the end of
    // the statement.
    EXPECT_FALSE(Manager().GetLoadedAssetBundle("bundle-a", *std::make_unique<std::string>()));
    // The version file must not be saved after an unfinished download, or the next run would take
    // the missing bundle as already fetched.
    EXPECT_FALSE(std::filesystem::exists(Manager().LocalVersionFile()));
}

TEST_F(PatcherTest, LoadedBundlesAnswerWithTheirDependenciesAndErrors) {
    const int64_t a = ServeBundle(1, "bundle-a"), b = ServeBundle(1, "bundle-b");
    ServeVersion(1, {"bundle-a", "bundle-b"});
    served_[SizeUrl()] = Dictionary({{"bundle-a", a}, {"bundle-b", b}});
    Start();
    Manager().PatchInfoButtonYes(1);
    StepUntil(State::RES_LOAD);
    std::string error;
    Manager().SetDependencies("bundle-a", {"bundle-b"});
    EXPECT_TRUE(Manager().GetLoadedAssetBundle("bundle-a", error));
    // A bundle is handed out only when everything it depends on is loaded. A dependency that is
    // merely absent gives no bundle and an empty error, which a caller can tell apart from a
    // recorded failure.
    Manager().SetDependencies("bundle-a", {"bundle-b", "bundle-x"});
    EXPECT_FALSE(Manager().GetLoadedAssetBundle("bundle-a", error));  // x is not loaded
    EXPECT_EQ(error, "");
    // An error recorded for a dependency is reported when the bundle that needs it is asked for.
    Manager().RecordError("bundle-x", "x broke");
    EXPECT_FALSE(Manager().GetLoadedAssetBundle("bundle-a", error));
    EXPECT_EQ(error, "x broke");
    // bundle-b is loaded, yet a recorded error wins over the loaded bundle.
    Manager().RecordError("bundle-b", "b broke");
    EXPECT_FALSE(Manager().GetLoadedAssetBundle("bundle-b", error));
    EXPECT_EQ(error, "b broke");
    EXPECT_FALSE(Manager().GetLoadedAssetBundle("nothing", error));
}

TEST(ABUtilityTest, AddressesAndNames) {
    engine::Context ctx;
    ABUtility::SetCDNBaseURL("https://cdn.example.org/game/");
    // The slash at the end of the base address is not doubled, and this address has none itself,
    // while the per-server ones below end in a slash.
    EXPECT_EQ(ABUtility::PATCH_CDN_URL(), "https://cdn.example.org/game/AssetBundles");
    EXPECT_EQ(ABUtility::GetPatchCDNURL(EPatchServer::DEVELOP),
              "https://cdn.example.org/game/AssetBundles_Dev/");
    EXPECT_EQ(ABUtility::GetPatchCDNURL(EPatchServer::REAL),
              "https://cdn.example.org/game/AssetBundles_Real/");
    EXPECT_EQ(ABUtility::GetPatchCDNURL(EPatchServer::LOCAL), "");
    EXPECT_EQ(ABUtility::GetPatchCDNURL(), "https://cdn.example.org/game/AssetBundles_Test/");
    EXPECT_EQ(ABUtility::GetPatchCDNBaseKey(EPatchServer::STREAMING_ASSET), "");
    EXPECT_EQ(ABUtility::BundleAddress(EPatchServer::TEST, "B/", "Linux", 4, "font-bundle"),
              "B/Linux/4/font-bundle");
    // Bundles shipped with the game have no version folder, so the 4 is left out.
    EXPECT_EQ(
        ABUtility::BundleAddress(EPatchServer::STREAMING_ASSET, "S/", "Linux", 4, "font-bundle"),
        "S/Linux/font-bundle");
    EXPECT_EQ(ABUtility::GetPlatformForAssetBundles(RuntimePlatform::IPhonePlayer), "iOS");
    EXPECT_EQ(ABUtility::GetPlatformForAssetBundles(RuntimePlatform::Other), "");
    EXPECT_EQ(ABUtility::GetAssetBundleName(E_BUNDLE::SPRITE), "uisprite-bundle");
    EXPECT_EQ(ABUtility::GetAssetBundleName(E_BUNDLE::LOBBY_CONTENS), "lobbycontents-bundle");
    // A number without a bundle name gives an empty string.
    EXPECT_EQ(ABUtility::GetAssetBundleName(static_cast<E_BUNDLE>(12)), "");

    // Keys and values are paired by position up to the shorter list, so "c" is dropped. Text that
    // is not JSON, or keys that are not a list, give an empty dictionary.
    EXPECT_EQ(ParsePatchDictionary(R"({"keys": ["a", "b", "c"], "values": [1, 2]})"),
              (PatchDictionary{{"a", 1}, {"b", 2}}));
    EXPECT_TRUE(ParsePatchDictionary("not json").empty());
    EXPECT_TRUE(ParsePatchDictionary(R"({"keys": "a", "values": [1]})").empty());
}

}  // namespace
}  // namespace velmora
