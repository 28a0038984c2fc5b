// The application's version numbers and the store it is built for, and the version texts
// shown by the settings screen and the --version flag. Depends on nothing.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

enum class DeployMarket : int {
    GooglePlay = 0,
    AppleAppStore = 1,
    OneStore = 2,
};

class VersionInfo {
  public:
    static constexpr std::string_view version = "1.0.3";
    static constexpr int versionCode = 22;  // store build number
    static constexpr int revision = 29037;  // source revision of the build
    static constexpr DeployMarket targetMarket = DeployMarket::GooglePlay;

    static std::string ToStr();      // "1.0.3 (22)"
    static std::string ToFullStr();  // "1.0.3 (22) r29037"
};

}  // namespace velmora
