// Requests of the demo game as the client sends them, for the save service's tests.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace velmora::testing {

inline constexpr const char* kDemoGameServiceId = "6f1c2a9e-3b7d-4e58-9a21-c4d0b8e7f315";
inline constexpr const char* kDemoRequestKey =
    "ZcqC8uPRsNLPiQzgnmuss+36jsTYKTeDzfRDSc2lUaYHj1JBKjmwQVgbS5wqutxO";
inline constexpr const char* kDemoKeysJson =
    R"({"games": [{"GameServiceId": "6f1c2a9e-3b7d-4e58-9a21-c4d0b8e7f315",
                   "Keys": {"13": "demo-key-13"}}]})";

// A load request of installation `appUuid`; add "GameData" for a save.
inline nlohmann::ordered_json DemoLoadRequest(const std::string& appUuid = "device-a") {
    nlohmann::ordered_json request;
    request["GameServiceId"] = kDemoGameServiceId;
    request["AppUUID"] = appUuid;
    request["Email"] = "";
    request["Password"] = "";
    request["Key"] = kDemoRequestKey;
    request["KeyID"] = 13;
    request["DeviceInfo"] = {
        {"DeviceModel", "Test Model"}, {"DeviceType", "test"}, {"OSType", "Linux"}};
    return request;
}

inline nlohmann::ordered_json DemoSaveRequest(const std::string& gameData,
                                              const std::string& appUuid = "device-a") {
    nlohmann::ordered_json request = DemoLoadRequest(appUuid);
    request["GameData"] = gameData;
    return request;
}

}  // namespace velmora::testing
