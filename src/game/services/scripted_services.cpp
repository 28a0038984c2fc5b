/*
 * Turns a scripted result name and its argument into one call on the ad or offerwall handler. The
 * argument is checked before the handler is called, so an error text means that no handler ran.
 */
#include "game/services/scripted_services.h"

#include <charconv>

namespace velmora {

namespace {

// Accepts a whole decimal integer only. "-3" passes; "12x" fails because parsing stops before the
// end, and "+3", a leading space or a number too large for int fail as well.
bool ParseCode(std::string_view text, int& code) {
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, code);
    return !text.empty() && error == std::errc() && last == end;
}

}  // namespace

std::string DeliverScriptedServiceResult(IRewardedAdCallback& ads, IOfferwallListener& offerwall,
                                         std::string_view name, std::string_view argument) {
    const bool withCode = name == "ad-load-failed" || name == "ad-show-failed";
    if (withCode) {
        int code = 0;
        if (!ParseCode(argument, code))
            return std::string(name) + " needs an error code, got '" + std::string(argument) + "'";
        if (name == "ad-load-failed")
            ads.OnRewardedAdLoadFailed(code);
        else
            ads.OnRewardedAdShowFailed(code);
        return {};
    }
    // Only the request failure may carry free text. This test runs before the names are compared,
    // so an unknown name with an argument gets this message and not the list of names.
    if (name != "offerwall-request-failed" && !argument.empty())
        return std::string(name) + " takes no argument";
    // The store's handler ignores both values and pays its configured amount.
    if (name == "ad-rewarded")
        ads.OnRewardedAdRewarded(true, 0);
    else if (name == "ad-closed")
        ads.OnRewardedAdClosed();
    else if (name == "offerwall-connect-failed")
        offerwall.OnOfferwallConnectFailed();
    else if (name == "offerwall-request-failed")
        offerwall.OnOfferwallRequestFailed(std::string(argument));
    else if (name == "offerwall-dismiss")
        offerwall.OnOfferwallDismiss();
    else
        return "unknown service result '" + std::string(name) +
               "' (ad-rewarded, ad-load-failed CODE, ad-show-failed CODE, ad-closed, "
               "offerwall-connect-failed, offerwall-request-failed [TEXT], offerwall-dismiss)";
    return {};
}

}  // namespace velmora
