// The Show command: endings, dream endings, deaths, the second dream and in-game alerts.
// Endings, dreams and deaths store the restart node of their End row with an empty chat list
// before their panel opens, so quitting on the panel resumes at the restart node.
#include "game/chat/commands/command_values.h"
#include "game/chat/commands/commands.h"
#include "game/media/sound_manager.h"
#include "game/storage/data_manager.h"
#include "game/story/data_error.h"
#include "game/story/notification_requests.h"
#include "game/story/value_parsers.h"
#include "game/tables/data_base_manager.h"

namespace velmora {

using commands_internal::kMusicStopFade;

namespace {

// The play position moves to the End row's restart node. With no such row (GetEnd reports
// it) the position stays where it is.
void MoveToRestartNode(int endId) {
    if (const End* row = DataBaseManager::Ins().GetEnd(endId)) DataManager::SetId(row->resetID);
}

void ForgetMusicToRestore() { DataManager::SetBackgroundMusicHistory(""); }

void ShowEnding(ICommandContext& context, int v) {
    SoundManager::Music_Stop(kMusicStopFade);
    context.ReleaseAnimationClips();
    DataManager::SetClearCount(DataManager::ClearCount() + 1);
    DataManager::SaveChatDataWithEmptyData();
    MoveToRestartNode(v);
    DataManager::ResetCharactersStat();
    DataManager::ResetEventLog();
    DataManager::SaveGameDataToAutoSavedGameData();
    context.ChapterEndPanels().ShowEnd(v, Parameter::End);
    ForgetMusicToRestore();
}

void ShowDream(ICommandContext& context, int v) {
    SoundManager::Music_Stop(kMusicStopFade);
    context.ReleaseAnimationClips();
    DataManager::SaveChatDataWithEmptyData();
    MoveToRestartNode(v);
    DataManager::SaveGameDataToAutoSavedGameData();
    context.ChapterEndPanels().ShowEnd(v, Parameter::Dream);
    ForgetMusicToRestore();
    context.ClearSaveChatDataList();
}

void ShowDeath(ICommandContext& context, int v) {
    SoundManager::Music_Stop(kMusicStopFade);
    ForgetMusicToRestore();
    context.ReleaseAnimationClips();
    MoveToRestartNode(v);
    DataManager::SaveGameDataToAutoSavedGameData();
    DataManager::SaveChatDataWithEmptyData();
    context.ChapterEndPanels().MoveToDeathScene(v);
}

void ShowDream2(ICommandContext& context, int v) {
    SoundManager::Music_Stop(kMusicStopFade);
    ForgetMusicToRestore();
    context.ChapterEndPanels().ShowDream2(v, Parameter::Dream2);
    context.OnComponentDisappears();
}

}  // namespace

engine::Task Command_Show::Process(ICommandContext& context, Parameter param,
                                   std::string value) const {
    const auto parsed = ParseIntValue(value);
    if (!parsed)
        ReportDataError("Command.Show/ value :" + value + " check !!!!" +
                        "ID : " + commands_internal::CurrentNodeIdText());
    const int v = parsed.value_or(0);
    switch (param) {
        case Parameter::End:
            ShowEnding(context, v);
            break;
        case Parameter::Dream:
            ShowDream(context, v);
            break;
        case Parameter::Death:
            ShowDeath(context, v);
            break;
        case Parameter::Dream2:
            ShowDream2(context, v);
            break;
        case Parameter::PushAlram:
            NotificationRequests::Ins().Append(DataBaseManager::Ins().Lang(v).content);
            break;
        default:
            break;
    }
    co_await engine::NextFrame();
}

}  // namespace velmora
