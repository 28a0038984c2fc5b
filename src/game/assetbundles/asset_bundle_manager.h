// The asset-bundle patcher: keeps the bundles listed by the patch server's version file in
// step with the server. A per-frame state machine (hooked to the loop by Initialize) with one
// request in flight at a time: it reads the size file and the version file, compares the
// version file with the copy kept in the data folder, works out the megabytes to download,
// waits for the caller's consent, then loads every listed bundle from the bundle cache or the
// server (unpacked into the cache as it downloads; the next download starts as soon as one
// ends) and finally keeps the server's version file. A wait of over 100 game seconds on one
// request ends in NET_TIMEOUT. Loaded bundles are held by name for the resource lookup.
// A context service (`NAssetBundleManager::Ins()`); main thread only.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/bundles/bundle_cache.h"
#include "engine/loop/loop.h"
#include "engine/net/http_client.h"

namespace velmora {

// A bundle as the patcher holds it. Unloading lets go of the bundle (pictures already taken
// from it stay valid) and runs `unload` if set.
struct LoadedAssetBundle {
    explicit LoadedAssetBundle(std::shared_ptr<const engine::AssetBundle> bundle)
        : m_AssetBundle(std::move(bundle)) {}
    void Unload();

    std::shared_ptr<const engine::AssetBundle> m_AssetBundle;
    int m_ReferencedCount = 1;
    std::function<void()> unload;
};

// An ordered string -> number dictionary in the `keys`/`values` JSON form of the patch files.
using PatchDictionary = std::vector<std::pair<std::string, int64_t>>;
// Parses the form; anything else (not JSON, no arrays, non-numbers) gives what could be paired,
// possibly nothing. Entries beyond the shorter array are dropped.
PatchDictionary ParsePatchDictionary(std::string_view json);
std::string SerializePatchDictionary(const PatchDictionary& dictionary);

class NAssetBundleManager {
  public:
    enum class E_State : int {
        INIT = 0,
        VERSION_INFO_DOWNLOADING = 1,
        BUNDLE_DOWNLOADING = 2,
        RES_LOAD = 3,
        UNLOAD = 4,
        NET_ERROR = 5,
        NET_TIMEOUT = 6,
        CLOSE = 7,
        NONE = 8,
    };
    static constexpr double kTimeOutSeconds = 100.0;
    static constexpr int kCacheVersion = 1;

    // One fetch of an address: the body, or failed with the reason. The body is a view of the
    // reply, valid while the callback runs; empty when it went to the fetch's sink.
    // The default reads http(s) addresses through HttpClient and other addresses as files.
    struct FetchResult {
        bool failed = false;
        std::string error;
        std::string_view body;
    };
    using FetchDone = std::function<void(FetchResult)>;
    // Receives a body piece by piece, on any thread; false refuses the rest (the fetch fails).
    using BodySink = std::function<bool(std::span<const uint8_t> piece)>;
    // Starts a fetch of `url` (no more than `maxBytes`), its body going to `sink` when one is
    // given (a bundle is unpacked as it arrives, never held whole); `done` runs later on the
    // main thread. Answers a token that cancels the fetch when dropped.
    using Fetch = std::function<std::shared_ptr<void>(const std::string& url, size_t maxBytes,
                                                      BodySink sink, FetchDone done)>;

    NAssetBundleManager();
    ~NAssetBundleManager();
    static NAssetBundleManager& Ins();

    // Base address, file names for this platform, the local folder; forgets the local version;
    // timer 0. Hooks the per-frame step to the loop.
    void Initialize();
    // Reads the local version file if there is one, then starts the size-file request.
    void CheckNLoad();
    // The per-frame step (the loop calls it; tests may too).
    void Update(double deltaTime);

    E_State State() const { return m_state; }
    float GetPercent() const;
    const std::string& GetLoadNowAsset() const { return m_loadNowAssetName; }
    int GetTotalDownLoadSize() const { return m_totalDownLoadBundleSize; }  // megabytes
    int GetRemainSize() const;                                              // megabytes
    int GetDownLoadedSize() const;                                          // megabytes
    int GetAssetBundleVersion() const { return m_DownLoadingVersion; }
    // Whether the version file has been read and the total fixed (the consent can be asked).
    bool VersionInfoReady() const { return versionInfoReady_; }
    // The loaded bundle `name`, or null with `error` set when an error is recorded for it or
    // for one of its dependencies (null without an error when it or one is not loaded).
    std::shared_ptr<LoadedAssetBundle> GetLoadedAssetBundle(std::string_view name,
                                                            std::string& error) const;
    size_t LoadedBundleCount() const { return m_LoadedAssetBundles.size(); }

    // Consent given: closes the consent popup `flag` and starts loading the bundles.
    void PatchInfoButtonYes(int flag);
    void PatchInfoButtonNo(int flag);   // quits the application
    void PatchErrorButtonOK(int flag);  // quits the application
    void SaveBundleVersion() {}

    // Seams: how addresses are fetched, how the popup is closed, how the game quits.
    void SetFetch(Fetch fetch) { fetch_ = std::move(fetch); }
    void SetClosePopup(std::function<void(int)> close) { closePopup_ = std::move(close); }
    void SetQuit(std::function<void()> quit) { quit_ = std::move(quit); }
    void SetDependencies(std::string name, std::vector<std::string> dependencies);
    void RecordError(std::string name, std::string error);

    const std::string& BundleInfoURL() const { return BundleInfoURL_; }
    std::string LocalVersionFile() const;  // the data folder + "/" + P + "_PatchInfo.txt"

  private:
    struct QueuedBundle {
        std::string name;
        bool needsDownload = false;
    };
    void RequestSizeFile();
    void RequestVersionFile();
    void OnVersionFile(const FetchResult& result, const std::string& url);
    // The first queued bundle, taken off the queue: its cached copy, or none and its download
    // started.
    struct NextBundle {
        std::string url;
        std::shared_ptr<const engine::AssetBundle> cached;
    };
    NextBundle TakeNextBundle();
    void OnBundleFetched(const std::string& name, const std::string& url,
                         engine::BundleStream& stream, const FetchResult& result);
    void AddLoaded(const std::string& name, std::shared_ptr<const engine::AssetBundle> bundle);
    void ReportLoadError(const std::string& url, const std::string& error);
    std::optional<int64_t> SizeOf(std::string_view name) const;
    static std::shared_ptr<void> DefaultFetch(const std::string& url, size_t maxBytes,
                                              BodySink sink, FetchDone done);

    E_State m_state = E_State::INIT;
    bool m_waitForRequest = false;
    double m_timeOutValue = 0.0;
    std::shared_ptr<void> www_;  // the one request in flight; null when none
    std::string BundleInfoURL_;
    std::string m_PatchInfoFileName;
    std::string m_PatchSizeInfoFileName;
    std::string m_LocalSavePath;
    PatchDictionary m_LocalVer;
    PatchDictionary m_onlineInfo;
    PatchDictionary m_onlineSizeInfo;
    std::deque<QueuedBundle> m_DownLoadingBundleList;
    int m_BundleCount = 0;
    int m_DownLoadingVersion = 1;
    int m_totalDownLoadBundleSize = 0;
    bool versionInfoReady_ = false;
    std::string m_loadNowAssetName;
    std::unordered_map<std::string, std::shared_ptr<LoadedAssetBundle>> m_LoadedAssetBundles;
    std::unordered_map<std::string, std::string> m_DownloadingErrors;
    std::unordered_map<std::string, std::vector<std::string>> m_Dependencies;
    std::set<std::string> reportedErrors_;  // "WWW Load Error" lines already logged

    Fetch fetch_;
    std::function<void(int)> closePopup_;
    std::function<void()> quit_;
    engine::Loop::HookId hook_ = 0;
};

}  // namespace velmora
