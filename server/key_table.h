// The games the service knows and the pass phrases of their service keys, read from the
// operator's keys file:
//     {"games": [{"GameServiceId": "<guid>", "Keys": {"13": "<pass phrase>"}}]}
// Only the request key each pair gives (the game id encrypted with the pass phrase) is kept;
// a request's key is compared with it in constant time. Read once at start-up, then read-only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "server/service_result.h"

namespace velmora::saved {

class KeyTable {
  public:
    // Parses a keys file's text; none with `error` set when it is not of the form above.
    static std::optional<KeyTable> Parse(std::string_view text, std::string& error);

    // SUCCESS, InvalidGameServiceID, InvalidGameServiceAuthID or InvalidGameServiceAuth.
    ServiceResult Check(const std::string& gameId, int64_t keyId, std::string_view key) const;
    bool KnowsGame(const std::string& gameId) const { return games_.contains(gameId); }
    size_t GameCount() const { return games_.size(); }

  private:
    std::map<std::string, std::map<int64_t, std::string>> games_;  // game -> key id -> token
};

}  // namespace velmora::saved
