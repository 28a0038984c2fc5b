/*
 * Builds the version texts from the header's constants, the full one extending the short.
 */
#include "game/app/version_info.h"

namespace velmora {

std::string VersionInfo::ToStr() {
    return std::string(version) + " (" + std::to_string(versionCode) + ")";
}

std::string VersionInfo::ToFullStr() { return ToStr() + " r" + std::to_string(revision); }

}  // namespace velmora
