// Constants fixed in the program: the chat id chapter factor, the audio categories, sound and
// picture names, the tags of the interface tree's shared roots, ids of interface texts (rows of
// the Language table), the interface language list and the ticket cost codes, plus the few
// values derived from settings and the development switches. Depends on Setting, GameSetting
// and the Achievement table; used from the storage floor up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/story/languages.h"
#include "game/story/node_id.h"

namespace velmora {

class Setting;

enum class TICKET_COST : int {
    FREE = 0,
    ONE = 1,
    BASIC = 2,
    PREMIUM = 3,
    DELUXE = 4,
};

class Define {
  public:
    static constexpr int CHAPTER_DIGIT_VAR = velmora::CHAPTER_DIGIT_VAR;
    // The application's product name, as the improvement mail names it.
    static constexpr std::string_view PRODUCT_NAME = "Velmora";
    // The two audio categories: music, and effects.
    static constexpr std::string_view MUSIC_CATEGORY = "Music_Category";
    static constexpr std::string_view SOUND_CATEGORY = "Sound_Category";
    static constexpr std::string_view ENDING_BGM = "bgm_op_bubbles";
    static constexpr std::string_view UI_CLICK_EFM = "efm_menu_click";
    static constexpr std::string_view SELECT_CLICK_EFM = "efm_select_click";
    static constexpr std::string_view INTRO_CLICK_EFM = "efm_comm_click";
    static constexpr std::string_view DEFAULT_BG_IMG = "default";
    static constexpr std::string_view ACHIVE_LOCK_IMG = "Achievement/ui_ic_locked_00";
    static constexpr std::string_view ARTIFACTS_LOCK_IMG = "Achievement/ui_ic_locked_00";
    static constexpr std::string_view DEFAULT_LOCK_IMG = "Timeline/ui_ti_th_19";
    static constexpr std::string_view ENDING_LOCK_IMG = "Images/im_et_lock_01";
    static constexpr std::string_view THUMBNAIL_DEFAULT = "default_01";
    static constexpr std::string_view CHAT_CELL_VIEW_PREFAB_PATH = "Prefabs/ChatCellPrefabs/";
    static constexpr bool GAME_LINK_NOTICE_LOCAL = false;  // notice data comes from the network

    // Labels by which screens find the shared roots of the interface tree.
    static constexpr const char* TAG_MAIN_CANVAS = "MainCanvas";
    static constexpr const char* TAG_SUB_CANVAS = "SubCanvas";
    static constexpr const char* TAG_NOT_UPDATE = "NotUpdate";  // texts that keep their font
    static constexpr const char* TAG_OBJECT_POOL = "ObjectPool";
    static constexpr const char* TAG_POP_UP_ROOT = "PopUpRoot";

    // Interface text ids (keys of the Language table).
    static constexpr int TAP_TO_CONTINUE = 0;
    static constexpr int NEW_MESSAGES = 205;  // the chat's marker for messages below the reader
    static constexpr int TURN_ON_MUSIC = 1;
    static constexpr int ACHIEVEMENT = 2;
    static constexpr int ALBUM = 3;
    static constexpr int CHARACTER = 4;
    static constexpr int TIME_LINE = 5;
    static constexpr int SET_TITLE = 6;
    static constexpr int FAVOR = 7;
    static constexpr int MAX = 8;
    static constexpr int PRE_HISTORY = 9;
    static constexpr int SETTING = 11;
    static constexpr int BGM_MUSIC = 12;
    static constexpr int EFFECT_SOUND = 13;
    static constexpr int GAME_SPEED = 14;
    static constexpr int LANGUAGE = 15;
    static constexpr int CREDIT = 16;
    static constexpr int ARE_U_SET_TITLE = 17;
    static constexpr int ALBUM_UNLOCK_TXT = 20;
    static constexpr int BTN_TXT_YES = 24;
    static constexpr int BTN_TXT_NO = 25;
    static constexpr int TXT_DATA_LODING = 27;
    static constexpr int SAVE_GAME_DATA = 37;
    static constexpr int LOAD_GAME_DATA = 38;
    static constexpr int GOTO_CHECK_POINT = 63;
    static constexpr int ENDING_CREDIT_UI_MAIN_TXT = 64;
    static constexpr int ACHIEVEMENT_UNLOCK_TXT = 65;
    static constexpr int STORE = 68;
    static constexpr int RESTART_TXT = 69;
    static constexpr int CHECK_POINT_POP_TITLE = 73;
    static constexpr int TAP_TO_DESCRIPTION = 204;

    // Rebuilds the drop-list names from the display-name table (shown names only, in order).
    static void InitUILanguages();
    // The names the settings screen offers, in list order (thirteen entries).
    static const std::vector<std::string>& DropListLanguageNames();
    // Drop-list position -> Languages value of the language shown there; 1 (ENG) when the
    // position is outside the list.
    static int ConvertTableLanguageIndex(int dropListIndex);
    // Languages value -> its drop-list position (the last match); -1 when the language is not
    // offered (CNS), 1 when the value lies outside the language table.
    static int GetDropListIndex(Languages language);

    // The number of the first achievement: the setting "ACHIEVEMENT_BEGIN_INDEX" when it agrees
    // with the Achievement table, otherwise the table's smallest number.
    static int ACHIEVEMENT_INI(const Setting& setting);
    // Upper end of the chat speed slider: 50 in SKIP_MODE, otherwise "MAX_GAME_SPEED".
    static int MAX_GAME_SPEED(const Setting& setting);
    // Tickets a choice of the given code costs: the optional setting "TICKET_COST_<code name>"
    // (ONE, BASIC, PREMIUM, DELUXE) when the table carries it, else 0, as for FREE and unknown
    // codes. Without those rows every choice is free.
    static int GetCostByType(TICKET_COST type);
};

}  // namespace velmora
