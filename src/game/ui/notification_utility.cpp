#include "game/ui/notification_utility.h"

#include "engine/core/context.h"

namespace velmora {

namespace {
struct NotificationState {
    bool initialized = false;
};
}  // namespace

void NotificationUtility::Initialize() {
    engine::Context::Current().Service<NotificationState>().initialized = true;
}
bool NotificationUtility::IsInitialized() {
    return engine::Context::Current().Service<NotificationState>().initialized;
}

}  // namespace velmora
