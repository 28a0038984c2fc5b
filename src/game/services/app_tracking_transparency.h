// The tracking-permission facade of the start-up's permission step. This platform has no
// tracking permission: it never asks, and tracking may always proceed.
#pragma once

namespace velmora {

class AppTrackingTransparency {
  public:
    enum class AuthorizationStatus : int {
        skip = -1,
        notDetermined = 0,
        restricted = 1,
        denied = 2,
        authorized = 3,
    };
    struct AppTrackingCallBackData {
        int statusCode = static_cast<int>(AuthorizationStatus::skip);
    };

    static AuthorizationStatus Status() { return DoGetAppTrackingAuthorizationStatus(); }
    static AuthorizationStatus DoGetAppTrackingAuthorizationStatus() {
        return AuthorizationStatus::skip;
    }
    static bool Authorized() { return true; }
    static bool Skip() { return true; }
    static bool EnableRequest() { return false; }
    static bool EnableShowMessage() { return false; }
    static void RequestAppTrackingAuthorization() {}
};

}  // namespace velmora
