// The player-facing cloud save and load behind the settings screen's two cloud buttons: the
// question, the waiting message while the request runs, the outcome message (with the result
// code's name on a failure) and, on a successful load, the downloaded save files written only
// when the player presses the success message's button, then the settings' completion action.
// A downloaded copy that is empty, not a payload or not save documents of the right kinds is
// reported with the failure message and nothing is written. A context service
// (`UserGameDataStorage::Ins()`); talks to the service through GameServiceSDKAdapter, shows
// message popups. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "game/cloud/user_game_data.h"
#include "game/storage/saved_chat_data.h"

namespace velmora {

class PopupMessage;

class UserGameDataStorage final : public IDataServerCallbackListener {
  public:
    // Language rows of the flow's texts.
    static constexpr int kSaveQuestion = 39;
    static constexpr int kSaveSucceeded = 40;
    static constexpr int kSaveFailed = 41;  // {0}: the result code's name
    static constexpr int kLoadQuestion = 42;
    static constexpr int kLoadSucceeded = 43;
    static constexpr int kLoadFailed = 45;  // {0}: the result code's name
    static constexpr int kWaiting = 27;
    static constexpr int kConfirmButton = 22;
    static constexpr int kCancelButton = 23;
    // The code a successful reply whose copy cannot be applied is reported with.
    static constexpr ResultCode kUnusableDownload = ResultCode::SERVER_ERROR;

    using ChatLogSource = std::function<const std::vector<SavedChatData>*()>;

    UserGameDataStorage() = default;
    UserGameDataStorage(const UserGameDataStorage&) = delete;
    UserGameDataStorage& operator=(const UserGameDataStorage&) = delete;

    static UserGameDataStorage& Ins();  // the flow of the current context

    // The chat screen's current log, saved before an upload (none: the stored log stays).
    void SetChatLogSource(ChatLogSource source) { chatLog_ = std::move(source); }

    void Save();
    // `myOnCompleteCallBack` runs once, after the downloaded files were written.
    void Load(std::function<void()> myOnCompleteCallBack);

    void OnSaveComplete(const ResponseData& responseData) override;
    void OnLoadComplete(const ResponseData& responseData) override;

    bool IsWaiting() const { return _waitingPopUp != nullptr; }

  private:
    void ShowWaitingPopUp();
    void CloseWaitingPopUp();
    // A one-button message with the confirm button, which closes it and then runs `onPress`.
    void ShowResult(const std::string& text, std::function<void()> onPress = {});
    void ApplyDownload(const GameDataContainer& container);

    std::function<void()> _onCompleteCallBack;
    PopupMessage* _waitingPopUp = nullptr;
    ChatLogSource chatLog_;
};

}  // namespace velmora
