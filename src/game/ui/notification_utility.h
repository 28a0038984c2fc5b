// In-game toasts (stat changes, achievements, alerts). This first version only records that
// it was initialised; the toast banner fills it. Initialised by the boot chain.
#pragma once

namespace velmora {

class NotificationUtility {
public:
    static void Initialize();
    static bool IsInitialized();
};

}  // namespace velmora
