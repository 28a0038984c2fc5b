// The save service's answers, apart from HTTP: a request body in, a status and a ResponseData
// body out. Save and load check, in this order, that the body is a well-formed request
// (RequestInvalid), that the game is known (InvalidGameServiceID), that its key id exists
// (InvalidGameServiceAuthID) and that the key matches it (InvalidGameServiceAuth); then they
// pick the owner: the account when "Email" is given (created by its first save, after that
// the password must match, else InvalidAccount), else the installation's "AppUUID". A save
// without data or a load with nothing stored answers EmptyGameData, data over the limit
// ConnectionOverflow. A database failure is an HTTP 500. Logs name the game, the kind of
// owner and the result, never a key, password, e-mail address or the data. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "server/key_table.h"
#include "server/save_store.h"
#include "server/service_result.h"

namespace velmora::saved {

struct ServiceLimits {
    size_t maxGameDataBytes = 4u << 20;
    size_t maxAnalyticsEvents = 1000;
};

struct ServiceReply {
    int status = 200;
    std::string body;  // JSON
};

class SaveService {
  public:
    using Log = std::function<void(std::string_view)>;
    using Clock = std::function<int64_t()>;  // seconds since 1970

    SaveService(const KeyTable& keys, SaveStore& store, ServiceLimits limits, Log log,
                Clock clock = nullptr);

    ServiceReply Save(std::string_view body) const;
    ServiceReply Load(std::string_view body) const;
    // JSON lines, one event each: {"GameServiceId", "Event", "ID", "Platform", "AppUUID"}.
    ServiceReply Analytics(std::string_view body) const;

    // A ResponseData body: "ResultCode", "Description" (the code's name), "GameData".
    static std::string ResponseBody(ServiceResult result, std::string_view gameData = {});

  private:
    struct Request;
    ServiceReply Answer(std::string_view body, bool save) const;
    int64_t Now() const;

    const KeyTable& keys_;
    SaveStore& store_;
    const ServiceLimits limits_;
    const Log log_;
    const Clock clock_;
};

}  // namespace velmora::saved
