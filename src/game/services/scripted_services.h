// The outside services' results as the scripted input delivers them, so end-to-end runs can
// play every result handler of the store in a build without an ad or offerwall service:
//   ad-rewarded | ad-load-failed CODE | ad-show-failed CODE | ad-closed
//   offerwall-connect-failed | offerwall-request-failed [TEXT] | offerwall-dismiss
// Used by the program's script host. Main loop only.
#pragma once

#include <string>
#include <string_view>

#include "game/services/store_ui_component.h"

namespace velmora {

// Calls the handler `name` stands for; answers an error text (unknown name, a code that is not
// an integer), empty on success.
std::string DeliverScriptedServiceResult(IRewardedAdCallback& ads, IOfferwallListener& offerwall,
                                         std::string_view name, std::string_view argument);

}  // namespace velmora
