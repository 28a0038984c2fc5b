// The player's progress and options as the rest of the game sees them: the current chat node,
// the route, the language and the volumes. This first version keeps everything in memory in
// a context service with the defaults of a first start; the save files with their backups and
// the option stores fill it (same names, same call sites).
#pragma once

#include "game/app/languages.h"

namespace velmora {

class DataManager {
public:
    // Language of every text lookup; read at each lookup so a change shows at once.
    static Languages LanguageSetting();
    static void SetLanguageSetting(Languages language);

    // Current chat node. Setting it also raises TimeLineChatID (the highest node ever current).
    static int Id();
    static void SetId(int id);
    static int TimeLineChatID();
    static int Chapter();  // Id / CHAPTER_DIGIT_VAR
    static int Route();
    static void SetRoute(int route);

    static float BackgroundMusicVolume();  // 0..1, default 0.5
    static float EffectSoundVolume();      // 0..1, default 0.5

    // Boot: save-file defaults, the first language, the validated save files.
    static void InitDefaultSaveSetting();
    static void InitLanguageSetting();
    static void InitPlayerData();
    // Loads the play position (current node, route); defaults come from the settings.
    static void LoadGameDataFromAutoSavedGameData();
    // Stores an empty chat log.
    static void SaveChatDataWithEmptyData();
    static int ChatLogSaves();  // how often an empty chat log was stored
};

}  // namespace velmora
