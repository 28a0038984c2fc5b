/*
 * Runs each cloud save or load on a container of its own, held in requests_ from the call until
 * the frame after its reply. A call creates the container through NewRequest, which copies in the
 * current account, and hands it a callback that queues the container's removal before telling the
 * listener. A later SetAccount therefore doesn't alter a request already created. Listeners are
 * captured by reference, so each must live until its reply has come.
 */
#include "game/cloud/game_service_sdk_adapter.h"

#include "engine/core/context.h"
#include "engine/loop/scheduler.h"
#include "engine/storage/preference_store.h"
#include "game/storage/data_manager.h"

namespace velmora {

GameServiceSDKAdapter& GameServiceSDKAdapter::Ins() {
    return engine::Context::Current().Service<GameServiceSDKAdapter>();
}

GameServiceSDKAdapter::~GameServiceSDKAdapter() { engine::Scheduler::Ins().CancelCalls(this); }

void GameServiceSDKAdapter::SetAccount(std::string myEmail, std::string myPassword) {
    auto& preferences = engine::PreferenceStore::Ins();
    preferences.SetString(kAccountEmailKey, myEmail);
    DataManager::FlushPreferences();
    password_ = std::move(myPassword);
}

std::string GameServiceSDKAdapter::AccountEmail() const {
    return engine::PreferenceStore::Ins().GetString(kAccountEmailKey);
}

UserGameDataContainer& GameServiceSDKAdapter::NewRequest() {
    // The list owns containers through pointers, so the address handed out here stays valid while
    // other requests come and go.
    auto& container = *requests_.emplace_back(std::make_unique<UserGameDataContainer>());
    container.SetAccount(AccountEmail(), password_);
    return container;
}

void GameServiceSDKAdapter::Finish(const UserGameDataContainer* container) {
    // The reply is running inside the container's request: let it go after this frame.
    engine::Scheduler::Ins().CallNextFrame(
        [this, container] {
            // Matched by address, so only the container that was answered leaves the list.
            requests_.remove_if([container](const auto& c) { return c.get() == container; });
        },
        this);
}

void GameServiceSDKAdapter::SaveGameDataToServer(IDataServerCallbackListener& listener) {
    UserGameDataContainer& container = NewRequest();
    container.Save(ToPayload(DataManager::GenerateUploadSaveData()),
                   [this, &listener, &container](const ResponseData& reply) {
                       // Finish only queues the removal, so the container still exists, and
                       // PendingRequests still counts it, while the listener runs.
                       Finish(&container);
                       listener.OnSaveComplete(reply);
                   });
}

void GameServiceSDKAdapter::LoadGameDataFromServer(IDataServerCallbackListener& listener) {
    UserGameDataContainer& container = NewRequest();
    container.Load([this, &listener, &container](const ResponseData& reply) {
        Finish(&container);
        listener.OnLoadComplete(reply);
    });
}

}  // namespace velmora
