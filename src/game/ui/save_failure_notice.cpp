/*
 * Polls DataManager for a first save failure and reports it in a single popup; the shown_ flag
 * makes later calls to Update return at once.
 */
#include "game/ui/save_failure_notice.h"

#include "game/storage/data_manager.h"
#include "game/tables/data_base_manager.h"
#include "game/ui/popup_message.h"

namespace velmora {

std::string SaveFailureNotice::MessageText(std::string_view reason) {
    std::string text = DataBaseManager::Ins().Lang(kMessageText).content;
    // "Failed: {0}!" with reason "disk full" becomes "Failed: disk full!". A text without the slot
    // gets the reason appended after a blank, so it is not lost.
    const size_t slot = text.find("{0}");
    if (slot == std::string::npos) return text + " " + std::string(reason);
    return text.replace(slot, 3, reason);
}

bool SaveFailureNotice::Update() {
    if (shown_ || DataManager::FirstSaveFailure().empty()) return false;
    shown_ = true;  // once, even when the message cannot be built
    PopupMessage* message =
        PopupMessageUtility::Get().CreateMessage(PopupMessageUtility::MessageType::OneButton);
    if (!message) return false;
    message->SetupElement(MessageText(DataManager::FirstSaveFailure()),
                          DataBaseManager::Ins().Lang(kButtonText).content,
                          [message] { message->Dispose(); });
    return true;
}

}  // namespace velmora
