#include "game/storage/data_manager.h"

#include "engine/core/context.h"
#include "game/app/core.h"
#include "game/chat/node_id.h"

namespace velmora {

namespace {
struct ProgressState {
    Languages language = Languages::ENG;
    int id = 0;              // current chat node; 0 until loaded
    int timeLineChatId = 0;  // highest node reached
    int route = 0;
    float musicVolume = 0.5f;
    float effectVolume = 0.5f;
    int chatLogSaves = 0;
};
ProgressState& State() { return engine::Context::Current().Service<ProgressState>(); }
}  // namespace

Languages DataManager::LanguageSetting() { return State().language; }
void DataManager::SetLanguageSetting(Languages language) { State().language = language; }

int DataManager::Id() { return State().id; }
void DataManager::SetId(int id) {
    auto& state = State();
    if (id > state.timeLineChatId) state.timeLineChatId = id;
    state.id = id;
}
int DataManager::TimeLineChatID() { return State().timeLineChatId; }
int DataManager::Chapter() { return ChapterOf(State().id); }
int DataManager::Route() { return State().route; }
void DataManager::SetRoute(int route) { State().route = route; }

float DataManager::BackgroundMusicVolume() { return State().musicVolume; }
float DataManager::EffectSoundVolume() { return State().effectVolume; }

void DataManager::InitDefaultSaveSetting() {}
void DataManager::InitLanguageSetting() {}
void DataManager::InitPlayerData() {}

void DataManager::LoadGameDataFromAutoSavedGameData() {
    const Setting& setting = Core::System().Setting();
    auto& state = State();
    state.timeLineChatId = setting.ToInt("DEFAULT_CHAT_DATA_ID");
    SetId(state.timeLineChatId);
    state.route = setting.ToInt("DEFAULT_ROUTE_ID");
}

void DataManager::SaveChatDataWithEmptyData() { ++State().chatLogSaves; }
int DataManager::ChatLogSaves() { return State().chatLogSaves; }

}  // namespace velmora
