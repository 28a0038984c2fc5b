// The online service's configuration, kept outside the code: the game-data service's address,
// the game's id and credentials with it, and the address of the cross-promotion list. Read,
// key by key, from "ServiceConfig.json" in the data folder, then from "service.json" in the
// player's configuration folder, then from the VELMORA_SERVICE_<KEY> environment variables;
// each later source overrides the earlier. A context service (`ApiConfig::Ins()`), loaded on
// first use; the cloud save and the notice read it.
// The values are secrets or lead to them: diagnostics name the source and the key, never a
// value or a parser message (which quotes the text it stopped at).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/platform_folders.h"

namespace velmora {

struct ApiValues {
    std::string URL;  // scheme and host, no trailing slash
    std::string GAME_SERVICE_ID;
    int ENCRYPTION_KEY_ID = 0;
    std::string ENCRYPTION_KEY;  // the service key's pass phrase, encrypted with PASSWORD
    std::string PASSWORD;
    std::string GAME_LINK_NOTICE_PV_URL;
    double REQUEST_TIMEOUT = 30.0;  // wall seconds a service request may take in all
};

class ApiConfig {
  public:
    static constexpr std::string_view VERSION = "v1";
    static constexpr std::string_view kDataFile = "ServiceConfig.json";  // in the data folder
    static constexpr std::string_view kUserFile = "service.json";  // in the configuration folder
    static constexpr std::string_view kEnvironmentPrefix = "VELMORA_SERVICE_";

    // One source's text, for Merge: where it came from (for diagnostics) and its JSON.
    struct Source {
        std::string name;
        std::string text;
    };

    // The values from the sources in order, then from the environment. Problems (a source
    // that is not a JSON object, a key of the wrong type, an unknown key) go to `problems`,
    // named by source and key; the value in force stays.
    static ApiValues Merge(const std::vector<Source>& sources,
                           const engine::EnvironmentLookup& environment,
                           std::vector<std::string>& problems);

    static ApiConfig& Ins();  // the configuration of the current context

    // Loaded from the data folder, the configuration folder and the process environment on
    // first use; problems are reported to the diagnostics log.
    const ApiValues& Values();
    // Replaces the values (tests, tools).
    void Set(ApiValues values) { values_ = std::move(values); }

    // "{URL}/{VERSION}/{path}/": the address of one endpoint.
    std::string Endpoint(std::string_view path);

  private:
    std::optional<ApiValues> values_;
};

}  // namespace velmora
