#include "server/save_service.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>

#include "server/password_hash.h"

namespace velmora::saved {
namespace {

using nlohmann::json;

// Longest e-mail address (RFC 5321) and a bound on the password scrypt is asked to hash.
constexpr size_t kMaxEmailBytes = 254;
constexpr size_t kMaxPasswordBytes = 1024;
constexpr size_t kMaxIdentityBytes = 256;

std::optional<std::string> TextMember(const json& object, const char* name, bool required) {
    const auto member = object.find(name);
    if (member == object.end()) return required ? std::nullopt : std::optional<std::string>("");
    if (!member->is_string()) return std::nullopt;
    return member->get<std::string>();
}

std::string NormalisedEmail(std::string_view email) {
    while (!email.empty() && email.front() == ' ') email.remove_prefix(1);
    while (!email.empty() && email.back() == ' ') email.remove_suffix(1);
    std::string lower(email);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

}  // namespace

struct SaveService::Request {
    std::string gameId;
    std::string appUuid;
    std::string email;
    std::string password;
    std::string gameData;
    std::string key;
    int64_t keyId = 0;
    std::string deviceModel;

    // None for anything but an object with the members of its kind, of their types.
    static std::optional<Request> Parse(std::string_view body, bool save) {
        const json document = json::parse(body, nullptr, false);
        if (document.is_discarded() || !document.is_object()) return std::nullopt;
        Request request;
        const auto gameId = TextMember(document, "GameServiceId", true);
        const auto appUuid = TextMember(document, "AppUUID", false);
        const auto email = TextMember(document, "Email", false);
        const auto password = TextMember(document, "Password", false);
        const auto gameData = TextMember(document, "GameData", save);
        const auto key = TextMember(document, "Key", true);
        const auto keyId = document.find("KeyID");
        if (!gameId || !appUuid || !email || !password || !gameData || !key ||
            keyId == document.end() || !keyId->is_number_integer()) {
            return std::nullopt;
        }
        request = {*gameId, *appUuid, *email, *password, *gameData, *key, keyId->get<int64_t>(),
                   ""};
        const auto device = document.find("DeviceInfo");
        if (device != document.end()) {
            if (!device->is_object()) return std::nullopt;
            const auto model = TextMember(*device, "DeviceModel", false);
            if (!model) return std::nullopt;
            request.deviceModel = model->substr(0, kMaxIdentityBytes);
        }
        return request;
    }
};

SaveService::SaveService(const KeyTable& keys, SaveStore& store, ServiceLimits limits, Log log,
                         Clock clock)
    : keys_(keys), store_(store), limits_(limits), log_(std::move(log)), clock_(std::move(clock)) {}

std::string SaveService::ResponseBody(ServiceResult result, std::string_view gameData) {
    json body = json::object();
    body["ResultCode"] = static_cast<int>(result);
    body["Description"] = ResultName(result);
    body["GameData"] = gameData;
    return body.dump();
}

int64_t SaveService::Now() const {
    if (clock_) return clock_();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

ServiceReply SaveService::Save(std::string_view body) const { return Answer(body, true); }
ServiceReply SaveService::Load(std::string_view body) const { return Answer(body, false); }

ServiceReply SaveService::Answer(std::string_view body, bool save) const {
    const char* what = save ? "save" : "load";
    std::string game = "?";
    std::string ownerKind = "?";
    auto reply = [&](ServiceResult result, std::string_view gameData = {}) {
        if (log_) {
            log_(std::string(what) + " game=" + game + " owner=" + ownerKind +
                 " result=" + std::string(ResultName(result)));
        }
        return ServiceReply{200, ResponseBody(result, gameData)};
    };

    std::optional<Request> request = Request::Parse(body, save);
    if (!request) return reply(ServiceResult::RequestInvalid);
    // Only a game the table knows is named in the log.
    if (keys_.KnowsGame(request->gameId)) game = request->gameId;
    const ServiceResult auth = keys_.Check(request->gameId, request->keyId, request->key);
    if (auth != ServiceResult::SUCCESS) return reply(auth);

    try {
        std::string owner;
        if (!request->email.empty()) {
            ownerKind = "account";
            const std::string email = NormalisedEmail(request->email);
            if (email.size() > kMaxEmailBytes || email.find('@') == std::string::npos ||
                request->password.empty() || request->password.size() > kMaxPasswordBytes) {
                return reply(ServiceResult::InvalidAccount);
            }
            std::optional<std::string> stored = store_.AccountHash(request->gameId, email);
            if (!stored && save) {
                // The first save of an address makes its account.
                const std::optional<std::string> hash = HashPassword(request->password);
                if (!hash) throw SqlError("password hashing failed", false);
                if (store_.AddAccount(request->gameId, email, *hash))
                    stored = hash;
                else
                    stored = store_.AccountHash(request->gameId, email);
            }
            if (!stored || !VerifyPassword(request->password, *stored)) {
                return reply(ServiceResult::InvalidAccount);
            }
            owner = "account:" + email;
        } else {
            ownerKind = "device";
            if (request->appUuid.empty() || request->appUuid.size() > kMaxIdentityBytes) {
                return reply(ServiceResult::RequestInvalid);
            }
            owner = "device:" + request->appUuid;
        }

        if (!save) {
            const std::optional<std::string> data = store_.LatestUpload(request->gameId, owner);
            if (!data || data->empty()) return reply(ServiceResult::EmptyGameData);
            return reply(ServiceResult::SUCCESS, *data);
        }
        if (request->gameData.empty()) return reply(ServiceResult::EmptyGameData);
        if (request->gameData.size() > limits_.maxGameDataBytes) {
            return reply(ServiceResult::ConnectionOverflow);
        }
        store_.PutUpload(request->gameId, owner,
                         {0, std::move(request->gameData), request->deviceModel, Now()});
        return reply(ServiceResult::SUCCESS);
    } catch (const SqlError& error) {
        if (log_) log_(std::string(what) + " game=" + game + " failed: " + error.what());
        return {500, ""};
    }
}

ServiceReply SaveService::Analytics(std::string_view body) const {
    std::vector<AnalyticsRecord> events;
    std::string gameId;
    size_t start = 0;
    while (start < body.size()) {
        size_t end = body.find('\n', start);
        if (end == std::string_view::npos) end = body.size();
        const std::string_view line = body.substr(start, end - start);
        start = end + 1;
        if (line.find_first_not_of(" \r\t") == std::string_view::npos) continue;
        const json event = json::parse(line, nullptr, false);
        if (event.is_discarded() || !event.is_object() ||
            events.size() >= limits_.maxAnalyticsEvents) {
            return {200, ResponseBody(events.size() >= limits_.maxAnalyticsEvents
                                          ? ServiceResult::ConnectionOverflow
                                          : ServiceResult::RequestInvalid)};
        }
        const auto game = TextMember(event, "GameServiceId", true);
        const auto name = TextMember(event, "Event", true);
        const auto platform = TextMember(event, "Platform", false);
        const auto appUuid = TextMember(event, "AppUUID", false);
        const auto id = event.find("ID");
        if (!game || !name || !platform || !appUuid || id == event.end() ||
            !id->is_number_integer() || (!gameId.empty() && *game != gameId)) {
            return {200, ResponseBody(ServiceResult::RequestInvalid)};
        }
        gameId = *game;
        events.push_back({name->substr(0, kMaxIdentityBytes), id->get<int64_t>(),
                          platform->substr(0, kMaxIdentityBytes),
                          appUuid->substr(0, kMaxIdentityBytes)});
    }
    if (events.empty()) return {200, ResponseBody(ServiceResult::RequestInvalid)};
    if (!keys_.KnowsGame(gameId)) return {200, ResponseBody(ServiceResult::InvalidGameServiceID)};
    try {
        store_.AddAnalytics(gameId, events, Now());
    } catch (const SqlError& error) {
        if (log_) log_(std::string("analytics game=") + gameId + " failed: " + error.what());
        return {500, ""};
    }
    return {200, ResponseBody(ServiceResult::SUCCESS)};
}

}  // namespace velmora::saved
