/*
 * Carries a cloud save or load through popups and callbacks. A confirmed question puts up the
 * waiting message and sends a request with this object as the listener; the reply comes in at
 * OnSaveComplete or OnLoadComplete, which takes the waiting message down and shows the outcome.
 * The waiting popup and the completion action given to Load are the state kept between these
 * steps.
 */
#include "game/cloud/user_game_data_storage.h"

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "game/chat/chat_text.h"
#include "game/cloud/game_service_sdk_adapter.h"
#include "game/storage/data_manager.h"
#include "game/tables/data_base_manager.h"
#include "game/ui/popup_message.h"

namespace velmora {

namespace {

using MessageType = PopupMessageUtility::MessageType;

// A two-button question: confirm runs `onConfirm` and closes it, cancel only closes it.
void Ask(int question, std::function<void()> onConfirm) {
    PopupMessage* message = PopupMessageUtility::Get().CreateMessage(MessageType::TwoButton);
    // Without a popup nothing is asked, so `onConfirm` does not run and no request starts.
    if (!message) return;
    message->SetupElement(
        LangText(question), LangText(UserGameDataStorage::kConfirmButton),
        [message, onConfirm = std::move(onConfirm)] {
            // The action runs while the question is still up, so the waiting message is created
            // before the question goes.
            onConfirm();
            message->Dispose();
        },
        LangText(UserGameDataStorage::kCancelButton), [message] { message->Dispose(); });
}

}  // namespace

UserGameDataStorage& UserGameDataStorage::Ins() {
    return engine::Context::Current().Service<UserGameDataStorage>();
}

void UserGameDataStorage::ShowWaitingPopUp() {
    // Only one waiting message is tracked; overwriting the pointer without this would leave the
    // earlier popup with nothing here to close it.
    CloseWaitingPopUp();
    PopupMessage* message = PopupMessageUtility::Get().CreateMessage(MessageType::NoButton);
    if (!message) return;
    _waitingPopUp = message;
    // Whoever closes it (the reply, the back key), it is forgotten then.
    message->SetupElement(LangText(kWaiting), [this, message] {
        // An older message may report its closing after a newer one was stored; the comparison
        // keeps the newer pointer.
        if (_waitingPopUp == message) _waitingPopUp = nullptr;
    });
}

void UserGameDataStorage::CloseWaitingPopUp() {
    // The member is emptied before Dispose, so a closing callback finds nothing left to forget and
    // a second call does nothing.
    if (PopupMessage* message = std::exchange(_waitingPopUp, nullptr)) message->Dispose();
}

void UserGameDataStorage::ShowResult(const std::string& text, std::function<void()> onPress) {
    PopupMessage* message = PopupMessageUtility::Get().CreateMessage(MessageType::OneButton);
    if (!message) return;
    message->SetupElement(text, LangText(kConfirmButton), [message, onPress = std::move(onPress)] {
        message->Dispose();
        if (onPress) onPress();
    });
}

void UserGameDataStorage::Save() {
    Ask(kSaveQuestion, [this] {
        ShowWaitingPopUp();
        // The upload carries the latest state: the position (backups rotated), then the log.
        DataManager::SaveGameDataToAutoSavedGameData();
        if (chatLog_)
            if (const std::vector<SavedChatData>* log = chatLog_()) DataManager::SaveChatData(*log);
        GameServiceSDKAdapter::Ins().SaveGameDataToServer(*this);
    });
}

void UserGameDataStorage::Load(std::function<void()> myOnCompleteCallBack) {
    // Stored before the question is answered: after a cancel or a failed load it stays here unused
    // until the next Load replaces it.
    _onCompleteCallBack = std::move(myOnCompleteCallBack);
    Ask(kLoadQuestion, [this] {
        ShowWaitingPopUp();
        GameServiceSDKAdapter::Ins().LoadGameDataFromServer(*this);
    });
}

void UserGameDataStorage::OnSaveComplete(const ResponseData& responseData) {
    CloseWaitingPopUp();
    ShowResult(
        responseData.IsSuccess()
            ? LangText(kSaveSucceeded)
            : FormatFirstArgument(LangText(kSaveFailed), ResultCodeName(responseData.ResultCode)));
}

void UserGameDataStorage::OnLoadComplete(const ResponseData& responseData) {
    CloseWaitingPopUp();
    if (!responseData.IsSuccess()) {
        ShowResult(
            FormatFirstArgument(LangText(kLoadFailed), ResultCodeName(responseData.ResultCode)));
        return;
    }
    // A copy that cannot be applied is a failed load, told before the player is promised one.
    const std::optional<GameDataContainer> container = FromPayload(responseData.GameData);
    // An empty string means usable. The missing container is tested first, so it is not
    // dereferenced here or below.
    const std::string problem = !container ? "the downloaded GameData is not a save copy"
                                           : DataManager::DownloadedSaveDataProblem(*container);
    if (!problem.empty()) {
        engine::DiagnosticsLog::Ins().Report("cloud load: " + problem + "; nothing written");
        ShowResult(FormatFirstArgument(LangText(kLoadFailed),
                                       ResultCodeName(static_cast<int>(kUnusableDownload))));
        return;
    }
    // The button may be pressed long after this call has returned, so the lambda holds its own
    // copy of the download.
    ShowResult(LangText(kLoadSucceeded),
               [this, download = *container] { ApplyDownload(download); });
}

void UserGameDataStorage::ApplyDownload(const GameDataContainer& container) {
    DataManager::ApplyDownloadedSaveData(container);
    // Taking the action out before running it makes it run once and lets it call Load again
    // without its new action being lost.
    if (auto done = std::exchange(_onCompleteCallBack, nullptr)) done();
}

}  // namespace velmora
