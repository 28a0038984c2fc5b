// The analytics adapter: asks in the background whether its analytics sink can be used and,
// once it can, logs game events by name with an "ID" and a "Platform" parameter. The sink is
// the local save service's analytics endpoint when the service configuration names one, else
// a JSON-lines file "analytics.jsonl" in the user's data folder. An unusable sink leaves the
// adapter silent: events are dropped without a message. Owned by PluginManager; NotifyEvent on
// the main thread, the availability check on a thread of its own that only stores the handle
// and the platform tag.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "engine/net/http_client.h"

namespace velmora {

// Where events go; LogEvent may be called from the main thread only.
class AnalyticsService {
  public:
    virtual ~AnalyticsService() = default;
    virtual void LogEvent(std::string_view name, std::string_view idName, int64_t id,
                          std::string_view platformName, std::string_view platform) = 0;
};

// Posts each event as one JSON line {"GameServiceId", "Event", "<id name>", "<platform name>",
// "AppUUID"} to the save service's analytics endpoint; a failed post is dropped.
class AnalyticsEndpoint : public AnalyticsService {
  public:
    AnalyticsEndpoint(std::string url, std::string gameServiceId, std::string appUuid);
    void LogEvent(std::string_view name, std::string_view idName, int64_t id,
                  std::string_view platformName, std::string_view platform) override;

  private:
    std::string url_, gameServiceId_, appUuid_;
    std::list<engine::HttpRequestHandle> posts_;  // in flight
};

// Appends one JSON object a line: {"Time", "Event", "<id name>", "<platform name>"}.
class AnalyticsFile : public AnalyticsService {
  public:
    explicit AnalyticsFile(std::filesystem::path file) : file_(std::move(file)) {}
    void LogEvent(std::string_view name, std::string_view idName, int64_t id,
                  std::string_view platformName, std::string_view platform) override;
    const std::filesystem::path& File() const { return file_; }

  private:
    std::filesystem::path file_;
};

class AnalyticsAdapter {
  public:
    enum class EventType : int {
        ChapterEnd = 0,
        GameEnd = 1,
        CheckpointLoaded = 2,
        AchievementUnlocked = 3,
        AlbumUnlocked = 4,
        RouteUnlocked = 5,
        TitleSet = 6,
        ChatHistoryViewed = 7,
    };
    static constexpr std::string_view ParameterIDName = "ID";
    static constexpr std::string_view ParameterPlatformName = "Platform";

    // The availability answers of the dependency check.
    enum class Availability { Available, UnavailableDisabled, UnavailableMissing, Other };
    struct Check {
        Availability availability = Availability::Other;
        std::shared_ptr<AnalyticsService> service;  // set with Available
    };
    // What the check looks at, read on the main thread before it starts.
    struct Sinks {
        std::string endpoint{};  // the analytics endpoint of the service configuration, or ""
        std::string gameServiceId{};
        std::string appUuid{};
        std::string dataFolder{};  // the user's data folder
    };
    // Runs on the check's thread.
    using Checker = std::function<Check(const Sinks& sinks)>;

    AnalyticsAdapter();
    ~AnalyticsAdapter();  // waits for a check still running
    AnalyticsAdapter(const AnalyticsAdapter&) = delete;
    AnalyticsAdapter& operator=(const AnalyticsAdapter&) = delete;

    // Nothing once the handle is set; otherwise starts the check in the background.
    void Initialize();
    // Logs `eventType` by its name with "ID" = index and "Platform" = the tag; nothing without
    // the handle or the tag.
    void NotifyEvent(EventType eventType, int64_t index);
    // The running platform's tag: "ios", "android", else "undefined".
    void SetPlatformInfo();

    static std::string_view EventName(EventType eventType);
    static std::string_view RunningPlatformTag();
    // The check Initialize runs: the endpoint when one is configured and may be requested,
    // else the data folder's analytics file when it can be written.
    static Check CheckSinks(const Sinks& sinks);
    void SetChecker(Checker checker) { checker_ = std::move(checker); }  // tests, the service
    // Waits for a check in progress (tests).
    void WaitForCheck();
    bool HasHandle() const;

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<AnalyticsService> _app;  // none until the service is ready
    std::string _platform;                   // empty until set
    Checker checker_;
    std::thread check_;
};

}  // namespace velmora
