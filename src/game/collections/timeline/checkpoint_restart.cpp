/*
 * Replaces the current progress with what a checkpoint row describes and reloads the chat there.
 * Apply first checks the target chapter, then stops the screen, rewrites the stored data, saves it
 * and starts the fade. The reload happens only in the fade's callback, so Apply returns before the
 * chat is back.
 */
#include "game/collections/timeline/checkpoint_restart.h"

#include <string>

#include "game/media/sound_manager.h"
#include "game/media/transition_component.h"
#include "game/storage/data_manager.h"
#include "game/story/data_error.h"
#include "game/story/node_id.h"
#include "game/tables/data_base_manager.h"
#include "game/tables/table.h"

namespace velmora {

namespace {

std::string Prefix(const Checkpoint& checkpoint) {
    return "Checkpoint " + std::to_string(checkpoint.num) + ": ";
}

// Guards both the stat and the lock loop, so one unknown id drops only its own entry.
bool KnownCharacter(const Checkpoint& checkpoint, int id) {
    if (Table::Ins().Character.contains(id)) return true;
    ReportDataError(Prefix(checkpoint) + "character " + std::to_string(id) +
                    " is not in Table.Character; skipped");
    return false;
}

}  // namespace

bool CheckpointRestart::Apply(const Checkpoint& checkpoint, ICheckpointScreen& screen,
                              Scope scope) {
    // Checked before anything changes: a chapter that cannot load would leave the player on a
    // dead screen with progress already replaced.
    const int chapter = ChapterOf(checkpoint.resetID);
    if (!DataBaseManager::Ins().ChapterTablesExist(chapter)) {
        ReportDataError(Prefix(checkpoint) + "resetID " + std::to_string(checkpoint.resetID) +
                        " lies in chapter " + std::to_string(chapter) +
                        ", which has no tables; nothing applied");
        return false;
    }

    // Input and chat tasks are stopped before the data changes, so neither acts on half-replaced
    // progress.
    screen.SetInteractable(false);
    screen.StopChat();
    SoundManager::Music_Stop(1.0f);
    DataManager::SetBackgroundMusicHistory("");
    DataManager::SaveChatDataWithEmptyData();
    DataManager::SetId(checkpoint.resetID);

    // Stats, and below them events, are reset before the row's entries are written, so the old
    // run's values do not mix with the checkpoint's.
    DataManager::ResetCharactersStat();
    for (const auto& [character, stat] : checkpoint.CharStats())
        if (KnownCharacter(checkpoint, character)) DataManager::SetCharacterStat(character, stat);

    DataManager::ResetEventLog();
    for (const uint32_t event : checkpoint.events) {
        const int id = static_cast<int>(event);
        if (Table::Ins().Events.contains(id))
            DataManager::SetEventContains(id);
        else
            ReportDataError(Prefix(checkpoint) + "event " + std::to_string(id) +
                            " is not in Table.Events; skipped");
    }

    // With StatsAndEvents both lists are skipped and existing locks are left as they are.
    if (scope == Scope::Full) {
        for (const uint32_t character : checkpoint.charaterDisable)
            if (KnownCharacter(checkpoint, static_cast<int>(character)))
                DataManager::SetCharacterLock(static_cast<int>(character));
        for (const uint32_t history : checkpoint.historyDisable)
            if (DataBaseManager::Ins().GetHistory(static_cast<int>(history)))  // reports a miss
                DataManager::SetHistoryDisableState(static_cast<int>(history), true);
    }

    // Runs after all the edits above, so the auto-save includes them.
    DataManager::SaveGameDataToAutoSavedGameData();
    // The callback holds the screen by reference, so the screen must outlive the fade. The node id
    // is read when the callback runs, not when the fade starts.
    TransitionComponent::Get().FadeOut(kFadePreset, kFadeSeconds,
                                       [&screen] { screen.ReloadChat(DataManager::Id()); });
    return true;
}

}  // namespace velmora
