/*
 * Picks a sink for game events on a background thread, then writes each event to it as one JSON
 * line. Initialize gathers the settings on the calling thread and starts the check, whose answer
 * lands in the handle and the platform tag under the mutex. NotifyEvent copies both under the same
 * mutex before it logs, and drops an event that comes before the answer instead of queueing it.
 * The destructor joins the thread, because the thread writes into the adapter.
 */
#include "game/services/analytics_adapter.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/platform/device_info.h"
#include "game/config/api_config.h"

namespace velmora {

namespace {

constexpr const char* kAnalyticsFileName = "analytics.jsonl";

std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // The reentrant form fills this local buffer instead of the C library's shared one.
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

void AnalyticsFile::LogEvent(std::string_view name, std::string_view idName, int64_t id,
                             std::string_view platformName, std::string_view platform) {
    // ordered_json keeps the keys in the order they are set, so a line ends like
    // "Event":"TitleSet","ID":3,"Platform":"android"}.
    nlohmann::ordered_json line;
    line["Time"] = UtcNow();
    line["Event"] = name;
    line[std::string(idName)] = id;
    line[std::string(platformName)] = platform;
    // Opened in append mode for each event and closed on return, so earlier lines stay and no
    // handle is held between events.
    std::ofstream out(file_, std::ios::app);
    out << line.dump() << '\n';  // a lost line is no loss to the game
}

AnalyticsAdapter::AnalyticsAdapter() : checker_(&AnalyticsAdapter::CheckSinks) {}

// Destroying a std::thread that is still joinable would end the program.
AnalyticsAdapter::~AnalyticsAdapter() { WaitForCheck(); }

std::string_view AnalyticsAdapter::EventName(EventType eventType) {
    switch (eventType) {
        case EventType::ChapterEnd:
            return "ChapterEnd";
        case EventType::GameEnd:
            return "GameEnd";
        case EventType::CheckpointLoaded:
            return "CheckpointLoaded";
        case EventType::AchievementUnlocked:
            return "AchievementUnlocked";
        case EventType::AlbumUnlocked:
            return "AlbumUnlocked";
        case EventType::RouteUnlocked:
            return "RouteUnlocked";
        case EventType::TitleSet:
            return "TitleSet";
        case EventType::ChatHistoryViewed:
            return "ChatHistoryViewed";
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // when a new event lacks a name.
    return {};
}

std::string_view AnalyticsAdapter::RunningPlatformTag() {
#if defined(__ANDROID__)
    return "android";
#elif defined(__APPLE__) && defined(TARGET_OS_IOS) && TARGET_OS_IOS
    return "ios";
#else
    return "undefined";
#endif
}

AnalyticsEndpoint::AnalyticsEndpoint(std::string url, std::string gameServiceId,
                                     std::string appUuid)
    : url_(std::move(url)),
      gameServiceId_(std::move(gameServiceId)),
      appUuid_(std::move(appUuid)) {}

void AnalyticsEndpoint::LogEvent(std::string_view name, std::string_view idName, int64_t id,
                                 std::string_view platformName, std::string_view platform) {
    nlohmann::ordered_json line;
    line["GameServiceId"] = gameServiceId_;
    line["Event"] = name;
    line[std::string(idName)] = id;
    line[std::string(platformName)] = platform;
    line["AppUUID"] = appUuid_;
    engine::HttpRequest request;
    request.method = "POST";
    request.url = url_;
    request.headers = {{"Content-Type", "application/x-ndjson"}};
    // The line break ends the record, as the x-ndjson content type expects.
    request.body = line.dump() + "\n";
    // Finished posts are swept out before each new one, so the list does not grow with the number
    // of events.
    posts_.remove_if([](const engine::HttpRequestHandle& post) { return !post.Pending(); });
    posts_.push_back(engine::HttpClient::Ins().Send(std::move(request), [](const auto&) {}));
}

AnalyticsAdapter::Check AnalyticsAdapter::CheckSinks(const Sinks& sinks) {
    // A configured endpoint decides alone: when it is refused the answer is Disabled, with no
    // fallback to the file.
    if (!sinks.endpoint.empty()) {
        if (engine::HttpClient::RefusalFor(sinks.endpoint)) {
            return {Availability::UnavailableDisabled, nullptr};
        }
        return {Availability::Available, std::make_shared<AnalyticsEndpoint>(
                                             sinks.endpoint, sinks.gameServiceId, sinks.appUuid)};
    }
    const std::string& folder = sinks.dataFolder;
    if (folder.empty()) return {Availability::UnavailableMissing, nullptr};
    std::error_code error;
    // This overload reports through `error` instead of throwing; a folder that could not be made
    // shows up when the file is opened below.
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path file = std::filesystem::path(folder) / kAnalyticsFileName;
    // Opening for append creates a missing file and leaves existing lines untouched, so the probe
    // costs no data.
    if (!std::ofstream(file, std::ios::app)) return {Availability::UnavailableDisabled, nullptr};
    return {Availability::Available, std::make_shared<AnalyticsFile>(file)};
}

void AnalyticsAdapter::Initialize() {
    // The thread stays joinable until WaitForCheck, even after its work is done. Assigning a new
    // thread over it would end the program, so a second call returns here; after a joined check
    // without a handle, a new one may start.
    if (HasHandle() || check_.joinable()) return;
    // The configuration and the folders are read here, on the main thread; the thread only
    // checks.
    Sinks sinks;
    const ApiValues& config = ApiConfig::Ins().Values();
    if (!config.URL.empty()) {
        sinks.endpoint = ApiConfig::Ins().Endpoint("analytics/event");
        sinks.gameServiceId = config.GAME_SERVICE_ID;
        sinks.appUuid = engine::DeviceInfo::Ins().UniqueIdentifier();
    }
    sinks.dataFolder = engine::DeviceInfo::Ins().PersistentDataPath();
    // The thread works on its own copy of the checker and its own sinks, so a later SetChecker
    // does not touch a running check.
    check_ = std::thread([this, checker = checker_, sinks = std::move(sinks)] {
        const Check answer = checker(sinks);
        // Locked only after the checker has answered, so a slow check does not hold up
        // NotifyEvent.
        std::lock_guard lock(mutex_);
        switch (answer.availability) {
            case Availability::Available:
                _app = answer.service;
                break;
            case Availability::UnavailableDisabled:
            case Availability::UnavailableMissing:
                return;  // no tag, no handle
            case Availability::Other:
                // The tag is set but the handle stays null, so NotifyEvent still drops its events.
                break;
        }
        _platform = RunningPlatformTag();
    });
}

void AnalyticsAdapter::SetPlatformInfo() {
    std::lock_guard lock(mutex_);
    _platform = RunningPlatformTag();
}

void AnalyticsAdapter::NotifyEvent(EventType eventType, int64_t index) {
    std::shared_ptr<AnalyticsService> app;
    std::string platform;
    {
        // The copies let the lock go before LogEvent does its file or network work, and the shared
        // pointer keeps the sink alive meanwhile.
        std::lock_guard lock(mutex_);
        app = _app;
        platform = _platform;
    }
    if (!app || platform.empty()) return;
    app->LogEvent(EventName(eventType), ParameterIDName, index, ParameterPlatformName, platform);
}

void AnalyticsAdapter::WaitForCheck() {
    if (check_.joinable()) check_.join();
}

bool AnalyticsAdapter::HasHandle() const {
    std::lock_guard lock(mutex_);
    return _app != nullptr;
}

}  // namespace velmora
