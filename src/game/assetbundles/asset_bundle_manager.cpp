/*
 * Downloads the game's asset bundles and keeps the loaded ones by name, driven by a frame hook
 * that steps a state machine. Initialize() must come first, as it sets the addresses and the hook;
 * CheckNLoad() then reads the local version file and requests the size file, after which Update()
 * requests the version file. That file fills the download queue, which is worked through once
 * PatchInfoButtonYes() is called. Two members steer the waiting: www_ holds the running request,
 * and m_waitForRequest marks that an answer is due and lets the timeout count.
 */
#include "game/assetbundles/asset_bundle_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/loop/scheduler.h"
#include "engine/storage/file_read.h"
#include "game/assetbundles/ab_utility.h"
#include "game/locale/qelm_util.h"
#include "game/ui/popup_manager.h"

namespace velmora {
namespace {

constexpr size_t kMaxPatchFileBytes = 1u << 20;         // the two dictionaries
constexpr size_t kMaxUnlistedBundleBytes = 512u << 20;  // a bundle the size file does not list
constexpr double kTransferTimeout = 24 * 3600.0;        // the 100 s timer is the real limit

// Linear search, where the first of several equal names wins. The optional keeps a missing entry
// apart from a stored 0.
std::optional<int64_t> Lookup(const PatchDictionary& dictionary, std::string_view key) {
    for (const auto& [name, value] : dictionary)
        if (name == key) return value;
    return std::nullopt;
}

// These entries describe the patch as a whole and must stay out of the download queue, where each
// name becomes a bundle address.
bool IsReserved(std::string_view key) {
    return key == ABUtility::KEY_AppVersion || key == ABUtility::KEY_AppType ||
           key == ABUtility::KEY_BundleCount;
}

// The bundle's name: the file name without extension of the address's last part.
std::string NameOfAddress(std::string_view address) {
    return std::string(QelmUtil::GetFileNameWithoutExtended(QelmUtil::GetShortname(address)));
}

}  // namespace

// Reads two parallel arrays, pairing keys[i] with values[i]. Parsing runs without exceptions, so
// malformed text ends up as an empty dictionary, which callers take as "nothing usable". Surplus
// items of the longer array are ignored, and a pair with a non-string key or non-integer value is
// dropped: keys ["a","b","c"] with values [1,2.5] give only a = 1.
PatchDictionary ParsePatchDictionary(std::string_view json) {
    PatchDictionary dictionary;
    const nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
    if (!document.is_object()) return dictionary;
    const auto keys = document.find("keys");
    const auto values = document.find("values");
    if (keys == document.end() || values == document.end() || !keys->is_array() ||
        !values->is_array())
        return dictionary;
    const size_t count = std::min(keys->size(), values->size());
    for (size_t i = 0; i < count; ++i) {
        const nlohmann::json& key = (*keys)[i];
        const nlohmann::json& value = (*values)[i];
        if (!key.is_string() || !value.is_number_integer()) continue;
        dictionary.emplace_back(key.get<std::string>(), value.get<int64_t>());
    }
    return dictionary;
}

// Writes the form ParsePatchDictionary() reads, in the dictionary's order, so a saved version file
// compares entry for entry with the next online one.
std::string SerializePatchDictionary(const PatchDictionary& dictionary) {
    nlohmann::json keys = nlohmann::json::array(), values = nlohmann::json::array();
    for (const auto& [key, value] : dictionary) {
        keys.push_back(key);
        values.push_back(value);
    }
    return nlohmann::json{{"keys", keys}, {"values", values}}.dump();
}

void LoadedAssetBundle::Unload() {
    m_AssetBundle.reset();
    if (unload) unload();
}

NAssetBundleManager::NAssetBundleManager()
    : fetch_(&NAssetBundleManager::DefaultFetch),
      closePopup_([](int id) { PopupManager::Ins().ClosePopup(id, true); }),
      quit_([] { engine::Loop::Ins().RequestQuit(); }) {}

// The hook captures `this`, so it must not outlive the manager; hook_ is 0 until Initialize() has
// registered it.
NAssetBundleManager::~NAssetBundleManager() {
    // The loop may be gone already when the context ends.
    if (hook_ == 0) return;
    if (engine::Loop* loop = engine::Context::Current().Find<engine::Loop>())
        loop->RemoveHook(hook_);
}

NAssetBundleManager& NAssetBundleManager::Ins() {
    return engine::Context::Current().Service<NAssetBundleManager>();
}

// With a sink the body goes to the sink and result.body is not meant to be read; without one it is
// returned in the result. A sink that returns false turns the transfer into a failure. The caller
// has to keep the returned handle while it waits for `done`.
std::shared_ptr<void> NAssetBundleManager::DefaultFetch(const std::string& url, size_t maxBytes,
                                                        BodySink sink, FetchDone done) {
    if (!url.starts_with("http://") && !url.starts_with("https://")) {
        // The streaming-assets server is a folder; its "request" completes on the next frame.
        auto bytes = std::make_shared<std::string>();
        auto result = std::make_shared<FetchResult>();
        if (const std::error_code error = engine::ReadWholeFile(url, *bytes)) {
            result->failed = true;
            result->error = error.message();
        } else if (sink &&
                   !sink({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()})) {
            result->failed = true;
            result->error = "the body was refused by its receiver";
        }
        if (!sink) result->body = *bytes;
        // The caller's handle is the only strong reference to the token, so dropping it cancels
        // the callback. The delay to the next frame matters too: callers write `www_ =
        // fetch_(...)`, and a `done` run inside that call would reset www_ before the assignment,
        // leaving a finished request looking as if it still ran.
        auto token = std::make_shared<int>(0);
        std::weak_ptr<int> alive = token;
        engine::Scheduler::Ins().CallNextFrame([alive, bytes, result, done = std::move(done)] {
            if (alive.lock()) done(std::move(*result));
        });
        return token;
    }
    engine::HttpRequest request;
    request.url = url;
    request.maxResponseBytes = maxBytes;
    request.totalTimeout = kTransferTimeout;
    request.bodySink = std::move(sink);
    auto handle = std::make_shared<engine::HttpRequestHandle>(engine::HttpClient::Ins().Send(
        std::move(request), [done = std::move(done)](const engine::HttpResponse& response) {
            FetchResult result;
            // A completed exchange still counts as failed outside 200 to 299, so a 404 page is not
            // taken for a patch file. The error text is filled on success too ("HTTP 200") and is
            // meaningful only when `failed` is set.
            result.failed = response.result != engine::HttpResult::Completed ||
                            response.status < 200 || response.status >= 300;
            result.error =
                response.error.empty() ? "HTTP " + std::to_string(response.status) : response.error;
            if (!result.failed) result.body = response.body;
            done(std::move(result));
        }));
    return handle;
}

std::string NAssetBundleManager::LocalVersionFile() const {
    return m_LocalSavePath + "/" + m_PatchInfoFileName;
}

// Calling it again resets the addresses, local version and timer but does not add a second hook,
// which would make the timeout run twice as fast. On Linux the file names become
// "Linux_PatchInfo.txt" and "Linux_PatchInfo_Size.txt".
void NAssetBundleManager::Initialize() {
    BundleInfoURL_ = ABUtility::GetPatchCDNURL();
    const std::string platform(ABUtility::GetPlatformName());
    m_PatchInfoFileName = platform + std::string(ABUtility::PATCHINFO_BASE);
    m_PatchSizeInfoFileName = platform + std::string(ABUtility::PATCHINFO_SIZE);
    m_LocalSavePath = QelmUtil::DataFolder().string();
    m_LocalVer.clear();
    m_timeOutValue = 0.0;
    if (hook_ == 0)
        hook_ = engine::Loop::Ins().AddFrameHook(
            [this] { Update(engine::Loop::Ins().DeltaTime()); }, this);
}

// A missing version file is no error: m_LocalVer stays empty after Initialize(), and
// OnVersionFile() treats that as a full refresh.
void NAssetBundleManager::CheckNLoad() {
    if (const std::optional<std::string> line = QelmUtil::ReadTextFile(LocalVersionFile()))
        m_LocalVer = ParsePatchDictionary(*line);
    RequestSizeFile();
}

void NAssetBundleManager::ReportLoadError(const std::string& url, const std::string& error) {
    // Retried every frame; each distinct failure is worth one line, not sixty a second.
    const std::string line = "WWW Load Error : \"" + url + "\" // " + error;
    if (reportedErrors_.insert(line).second) engine::DiagnosticsLog::Ins().Report(line);
}

// The state moves on even if this request fails, because sizes are optional: without them a bundle
// gets the general byte limit, skips the length check and counts as 0 in GetRemainSize(). www_ has
// to be released here, as Update() requests the version file only while it is empty.
void NAssetBundleManager::RequestSizeFile() {
    m_onlineSizeInfo.clear();
    const std::string url = BundleInfoURL_ + m_PatchSizeInfoFileName;
    www_ = fetch_(url, kMaxPatchFileBytes, nullptr, [this, url](FetchResult result) {
        if (result.failed)
            ReportLoadError(url, result.error);
        else
            m_onlineSizeInfo = ParsePatchDictionary(result.body);
        www_.reset();
        m_state = E_State::VERSION_INFO_DOWNLOADING;
    });
}

void NAssetBundleManager::RequestVersionFile() {
    m_DownLoadingBundleList.clear();
    const std::string url = BundleInfoURL_ + m_PatchInfoFileName;
    www_ = fetch_(url, kMaxPatchFileBytes, nullptr,
                  [this, url](FetchResult result) { OnVersionFile(result, url); });
}

// Compares the online version file with the local one and fills the queue. On failure the queue
// stays empty and m_waitForRequest stays set, so Update() runs into the timeout.
void NAssetBundleManager::OnVersionFile(const FetchResult& result, const std::string& url) {
    const auto release = [this] { www_.reset(); };
    if (result.failed) ReportLoadError(url, result.error);
    const PatchDictionary online =
        result.failed ? PatchDictionary{} : ParsePatchDictionary(result.body);
    if (!result.failed && online.empty()) ReportLoadError(url, "no entries");
    if (!online.empty()) {
        const std::optional<int64_t> count = Lookup(online, ABUtility::KEY_BundleCount);
        const std::optional<int64_t> version = Lookup(online, ABUtility::KEY_AppVersion);
        if (!count || !version) {
            ReportLoadError(url, "no bundleCount or AppVersion");
            release();
            return;  // the mark stays: the state times out
        }
        m_BundleCount = static_cast<int>(*count);
        // A full refresh empties the bundle cache. It happens when there is no local file, when
        // the number of entries differs, or when the local AppVersion is lower: local 3 against
        // online 4 clears the cache, while local 4 against online 3 keeps it and only marks the
        // bundles as needing download.
        bool fullRefresh = m_LocalVer.empty() || m_LocalVer.size() != online.size();
        std::optional<int64_t> localVersion;
        if (!fullRefresh) {
            localVersion = Lookup(m_LocalVer, ABUtility::KEY_AppVersion);
            if (!localVersion || !Lookup(m_LocalVer, ABUtility::KEY_BundleCount)) {
                ReportLoadError(LocalVersionFile(), "no bundleCount or AppVersion");
                release();
                return;
            }
            fullRefresh = *localVersion < *version;
        }
        if (fullRefresh) engine::BundleCache::Ins().ClearAll();
        for (const auto& [key, value] : online) {
            if (key == ABUtility::KEY_AppVersion) m_DownLoadingVersion = static_cast<int>(value);
            if (IsReserved(key)) continue;
            // localVersion may be empty on a full refresh, so fullRefresh has to be tested first.
            // The flag only feeds the size shown by GetRemainSize(); TakeNextBundle() looks in the
            // cache for every entry, whatever its flag.
            m_DownLoadingBundleList.push_back({key, fullRefresh || *localVersion != *version});
        }
        m_onlineInfo = online;
    }
    release();
    if (!m_DownLoadingBundleList.empty()) {
        // Taken while the queue is complete, as GetDownLoadedSize() later subtracts the shrinking
        // remainder from it.
        m_totalDownLoadBundleSize = GetRemainSize();
        versionInfoReady_ = true;
        m_waitForRequest = false;
    }
}

void NAssetBundleManager::Update(double deltaTime) {
    switch (m_state) {
        case E_State::VERSION_INFO_DOWNLOADING:
            // Both must be clear: the mark stops a second request after a failed answer, and www_
            // covers the size file's request.
            if (!m_waitForRequest && !www_) {
                m_waitForRequest = true;
                RequestVersionFile();
            }
            if (m_waitForRequest) {
                m_timeOutValue += deltaTime;
                if (m_timeOutValue > kTimeOutSeconds) {
                    m_waitForRequest = false;
                    m_timeOutValue = 0.0;
                    m_state = E_State::NET_TIMEOUT;
                }
            }
            break;
        case E_State::BUNDLE_DOWNLOADING:
            if (m_waitForRequest) {
                m_timeOutValue += deltaTime;
                if (m_timeOutValue > kTimeOutSeconds) {
                    m_waitForRequest = false;
                    m_timeOutValue = 0.0;
                    // Leaving for NET_TIMEOUT with an empty queue skips the save of the version
                    // file below, so the previous local file stays the one to compare with.
                    m_DownLoadingBundleList.clear();
                    www_.reset();
                    m_state = E_State::NET_TIMEOUT;
                }
                break;
            }
            if (www_) break;
            m_timeOutValue = 0.0;
            if (!m_DownLoadingBundleList.empty()) {
                // Handles one queue entry per frame. A cached bundle is added at once; otherwise a
                // download has begun and OnBundleFetched() takes over.
                NextBundle next = TakeNextBundle();
                if (next.cached) AddLoaded(next.url, std::move(next.cached));
                break;
            }
            // Unflushed, as the cache it vouches for: after a power cut a lost bundle is
            // fetched again, and a lost or empty version file means a full refresh.
            QelmUtil::SaveStrFile(LocalVersionFile(), SerializePatchDictionary(m_onlineInfo),
                                  engine::Durability::Unflushed);
            m_state = E_State::RES_LOAD;
            break;
        // Lasts a single Update() and then rests in NONE, where no further work is done.
        case E_State::RES_LOAD:
            m_state = E_State::NONE;
            break;
        default:
            break;
    }
}

std::optional<int64_t> NAssetBundleManager::SizeOf(std::string_view name) const {
    return Lookup(m_onlineSizeInfo, name);
}

// The queue must not be empty; both callers check. Either `cached` is set in the result and no
// request was started, or it is null and www_ holds the new download.
NAssetBundleManager::NextBundle NAssetBundleManager::TakeNextBundle() {
    const std::string name = m_DownLoadingBundleList.front().name;
    m_DownLoadingBundleList.pop_front();
    NextBundle next;
    next.url = ABUtility::BundleAddress(ABUtility::GetPatchServer(), BundleInfoURL_,
                                        ABUtility::GetPlatformName(), m_DownLoadingVersion, name);
    next.cached = engine::BundleCache::Ins().Find(next.url, kCacheVersion);
    if (next.cached) return next;
    const std::optional<int64_t> size = SizeOf(name);
    // A listed size caps the transfer exactly; a missing, zero or negative one falls back to 512
    // MiB.
    const size_t limit = size && *size > 0 ? static_cast<size_t>(*size) : kMaxUnlistedBundleBytes;
    // Shared by the receiving and the completing callback, so the stream lives until both are
    // gone. The timer restarts below, which gives each bundle its own timeout.
    auto stream = std::make_shared<engine::BundleStream>(next.url, kCacheVersion, limit);
    m_waitForRequest = true;
    m_timeOutValue = 0.0;
    www_ = fetch_(
        next.url, limit, [stream](std::span<const uint8_t> piece) { return stream->Feed(piece); },
        [this, name, url = next.url, stream](FetchResult result) {
            OnBundleFetched(name, url, *stream, result);
        });
    return next;
}

// Finishes one download and starts the next. The transfer's own failure is reported before a wrong
// length, and that before an unpacking error, so a broken connection does not show up as a size
// mismatch.
void NAssetBundleManager::OnBundleFetched(const std::string& name, const std::string& url,
                                          engine::BundleStream& stream, const FetchResult& result) {
    // Both must be cleared before TakeNextBundle(), which sets them again for the next download;
    // clearing them afterwards would drop that request.
    www_.reset();
    m_waitForRequest = false;
    // The next download starts while this bundle's last bytes are unpacked; the two are added
    // (or their errors reported) in the queue's order.
    NextBundle next;
    if (!m_DownLoadingBundleList.empty()) next = TakeNextBundle();
    const std::optional<int64_t> size = SizeOf(name);
    // An unlisted bundle passes unchecked. If the size file says 5000 and 4990 bytes came in,
    // Finish() is told to reject the bundle.
    const bool sized = !size || static_cast<int64_t>(stream.Fed()) == *size;
    std::string error;
    auto bundle = stream.Finish(!result.failed && sized, error);
    if (result.failed)
        ReportLoadError(url, result.error);
    else if (!sized)
        ReportLoadError(url, std::to_string(stream.Fed()) + " bytes, the size file says " +
                                 std::to_string(*size));
    else if (bundle)
        AddLoaded(url, std::move(bundle));
    else
        ReportLoadError(url, error);
    if (next.cached) AddLoaded(next.url, std::move(next.cached));
}

// Stores the bundle under the last part of its address, the name GetLoadedAssetBundle() is asked
// for. A bundle of the same name is replaced, though holders of the old shared pointer keep their
// object.
void NAssetBundleManager::AddLoaded(const std::string& url,
                                    std::shared_ptr<const engine::AssetBundle> bundle) {
    m_loadNowAssetName = NameOfAddress(url);
    m_LoadedAssetBundles[m_loadNowAssetName] =
        std::make_shared<LoadedAssetBundle>(std::move(bundle));
}

// A fraction, not a percentage: 3 loaded bundles with a bundleCount of 12 give 0.25. The count is
// 0 or less when there is nothing to divide by yet.
float NAssetBundleManager::GetPercent() const {
    if (m_BundleCount <= 0) return 0.0f;
    return static_cast<float>(m_LoadedAssetBundles.size()) / static_cast<float>(m_BundleCount);
}

// In whole millions of bytes, rounded down: 2,999,999 bytes give 2. The bundle being fetched has
// already left the queue and is not counted.
int NAssetBundleManager::GetRemainSize() const {
    int64_t bytes = 0;
    for (const QueuedBundle& queued : m_DownLoadingBundleList)
        if (queued.needsDownload) bytes += SizeOf(queued.name).value_or(0);
    return static_cast<int>(bytes) / 1'000'000;
}

// With a total of 25 and 10 remaining the result is 15. It is held at 0 if the remainder ever
// exceeds the total.
int NAssetBundleManager::GetDownLoadedSize() const {
    if (m_totalDownLoadBundleSize <= 0) return 0;
    return std::max(0, m_totalDownLoadBundleSize - GetRemainSize());
}

// Null has two meanings: with `error` filled the bundle or a direct dependency has a recorded
// error; with `error` untouched something is not loaded yet and the caller can ask again. Callers
// should therefore pass an empty `error`. Dependencies of dependencies are not followed.
std::shared_ptr<LoadedAssetBundle> NAssetBundleManager::GetLoadedAssetBundle(
    std::string_view name, std::string& error) const {
    const std::string key(name);
    if (const auto it = m_DownloadingErrors.find(key); it != m_DownloadingErrors.end()) {
        error = it->second;
        return nullptr;
    }
    const auto loaded = m_LoadedAssetBundles.find(key);
    if (loaded == m_LoadedAssetBundles.end()) return nullptr;
    if (const auto deps = m_Dependencies.find(key); deps != m_Dependencies.end()) {
        for (const std::string& dependency : deps->second) {
            if (const auto it = m_DownloadingErrors.find(dependency);
                it != m_DownloadingErrors.end()) {
                error = it->second;
                return nullptr;
            }
            if (!m_LoadedAssetBundles.contains(dependency)) return nullptr;
        }
    }
    return loaded->second;
}

// `flag` is handed on as the id of the popup to close. The state change is what lets Update()
// start on the queue.
void NAssetBundleManager::PatchInfoButtonYes(int flag) {
    if (closePopup_) closePopup_(flag);
    m_state = E_State::BUNDLE_DOWNLOADING;
}

void NAssetBundleManager::PatchInfoButtonNo(int) {
    if (quit_) quit_();
}

void NAssetBundleManager::PatchErrorButtonOK(int) {
    if (quit_) quit_();
}

// Replaces any earlier list for the name. The names must be spelled as AddLoaded() stores them, or
// the bundle never counts as ready.
void NAssetBundleManager::SetDependencies(std::string name, std::vector<std::string> dependencies) {
    m_Dependencies[std::move(name)] = std::move(dependencies);
}

// A recorded error takes precedence over a loaded bundle in GetLoadedAssetBundle() and also blocks
// bundles that list this name as a dependency.
void NAssetBundleManager::RecordError(std::string name, std::string error) {
    m_DownloadingErrors[std::move(name)] = std::move(error);
}

}  // namespace velmora
