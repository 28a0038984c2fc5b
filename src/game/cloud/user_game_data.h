// The client of the game-data service: the request and reply records of its two endpoints
// ("userGameData/save", "userGameData/load") with their JSON members in the service's order,
// the result codes, the request key, the save payload (both save files as JSON arrays of
// bytes), and UserGameDataContainer, which sends one request on the engine's HTTP client and
// turns whatever happens into a ResponseData: transport failures become the negative codes, a
// 200 answer is the service's own reply. Built on ApiConfig, DeviceInfo and Encryption; used by
// GameServiceSDKAdapter. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/net/http_client.h"
#include "game/config/api_config.h"
#include "game/storage/data_manager.h"

namespace velmora {

// Negative codes are the client's, the others the service's.
enum class ResultCode : int {
    UNKNOWN_ERROR = -999,
    INTERNAL_ERROR = -5,  // the request object was gone when the reply arrived
    SERVER_ERROR = -4,    // a 200 answer that is not a reply record
    RESPONSE_ERROR = -3,  // an HTTP status other than 200
    HTTP_ERROR = -2,      // an HTTP error status (400 and up)
    NETWORK_ERROR = -1,   // no answer: connection, timeout, refused address, size limit
    SUCCESS = 0,
    EmptyGameData = 1,
    InvalidGameServiceID = 2,
    InvalidGameServiceAuthID = 3,
    InvalidGameServiceAuth = 4,
    InvalidAccount = 5,
    RequestInvalid = 6,
    ConnectionOverflow = 7,
};
// "NETWORK_ERROR", "InvalidAccount", ...; a code outside the enumeration as its number.
std::string ResultCodeName(int code);

constexpr long RESPONSE_RESULT_OK = 200;

struct DeviceInfoData {
    std::string DeviceModel;
    std::string DeviceType;  // the device's user-visible name
    std::string OSType;
};

struct RequestSaveData {
    std::string GameServiceId;
    std::string AppUUID;
    std::string Email;
    std::string Password;
    std::string GameData;
    std::string Key;
    int KeyID = 0;
    DeviceInfoData DeviceInfo;
    std::string ToJson() const;
};

struct RequestLoadData {
    std::string GameServiceId;
    std::string AppUUID;
    std::string Email;
    std::string Password;
    std::string Key;
    int KeyID = 0;
    DeviceInfoData DeviceInfo;
    std::string ToJson() const;
};

struct ResponseData {
    int ResultCode = static_cast<int>(ResultCode::UNKNOWN_ERROR);
    std::string Description;
    std::string GameData;
    bool IsSuccess() const { return ResultCode == static_cast<int>(ResultCode::SUCCESS); }
    // None when `body` is not a JSON object with a whole-number "ResultCode"; the two texts
    // may be missing (empty).
    static std::optional<ResponseData> FromJson(std::string_view body);
};

// The reply for what the transport reported, as the service client sees it.
ResponseData ResponseFor(const engine::HttpResponse& response);

// The save payload: {"autoSavedData":[...],"chapterInitialData":[],"collectibleItemData":[...]}.
std::string ToPayload(const GameDataContainer& container);
// None unless `payload` is such an object with three arrays of numbers 0 to 255.
std::optional<GameDataContainer> FromPayload(std::string_view payload);

// The request key: GAME_SERVICE_ID encrypted with the service pass phrase, which is
// ENCRYPTION_KEY decrypted with PASSWORD. None when ENCRYPTION_KEY does not decrypt.
std::optional<std::string> RequestKey(const ApiValues& config);

// One request to the service; the reply arrives later, once, on the main thread. Destroying
// the container with its request in flight answers INTERNAL_ERROR.
class UserGameDataContainer {
  public:
    using OnResponse = std::function<void(const ResponseData&)>;

    void Save(std::string myGameData, OnResponse onResponse);
    void Load(OnResponse onResponse);
    void SetAccount(std::string myEmail, std::string myPassword);

    bool Pending() const { return request_.Pending(); }

  private:
    void Send(std::string_view path, std::string body, OnResponse onResponse);
    template <typename Request>
    bool FillIdentity(Request& request, OnResponse& onResponse);

    std::string email_;
    std::string password_;
    engine::HttpRequestHandle request_;
};

// What a screen implements to hear the adapter's replies.
class IDataServerCallbackListener {
  public:
    virtual ~IDataServerCallbackListener() = default;
    virtual void OnSaveComplete(const ResponseData& responseData) = 0;
    virtual void OnLoadComplete(const ResponseData& responseData) = 0;
};

}  // namespace velmora
