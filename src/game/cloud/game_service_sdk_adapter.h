// The game's adapter to the game-data service: the cloud save uploads both save files through
// it and the cloud load asks it for them, each call on a fresh UserGameDataContainer that the
// adapter keeps until its reply. It also holds the player's optional account: the e-mail is
// remembered in the preference store, the password only for the session. A context service
// (`GameServiceSDKAdapter::Ins()`); the plugin manager initialises it and the cloud-save flow
// calls it. Main thread only.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <string_view>

#include "game/cloud/user_game_data.h"

namespace velmora {

class GameServiceSDKAdapter {
  public:
    static constexpr std::string_view kAccountEmailKey = "CloudAccountEmail";

    GameServiceSDKAdapter() = default;
    ~GameServiceSDKAdapter();  // drops the requests still in flight
    GameServiceSDKAdapter(const GameServiceSDKAdapter&) = delete;
    GameServiceSDKAdapter& operator=(const GameServiceSDKAdapter&) = delete;

    static GameServiceSDKAdapter& Ins();  // the adapter of the current context

    void Initialize() {}
    // Uploads DataManager::GenerateUploadSaveData(); the reply goes to
    // listener.OnSaveComplete.
    void SaveGameDataToServer(IDataServerCallbackListener& listener);
    // Asks for the stored data; the reply goes to listener.OnLoadComplete.
    void LoadGameDataFromServer(IDataServerCallbackListener& listener);

    // The account every later request carries ("" and "" for none). The e-mail is stored at
    // once; the password lives in memory only.
    void SetAccount(std::string myEmail, std::string myPassword);
    std::string AccountEmail() const;
    bool HasAccountPassword() const { return !password_.empty(); }

    size_t PendingRequests() const { return requests_.size(); }

  private:
    // A fresh container with the account, kept until its reply.
    UserGameDataContainer& NewRequest();
    void Finish(const UserGameDataContainer* container);  // drops it after the reply

    std::list<std::unique_ptr<UserGameDataContainer>> requests_;
    std::string password_;
};

}  // namespace velmora
