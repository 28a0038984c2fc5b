// Numbered panel popups and the error sink. `PopupManager::Error` is where lookups and the
// story engine report bad data: it shows nothing to the player, records the message in the
// diagnostics log (echoed with --verbose) and answers false. The manager (a context service,
// `Ins()`) builds popups from pooled templates under "PopUpRoot": a base panel, a text, image
// or custom content block and a row of buttons; ids count up from 1 and are never reused.
// Depends on TemplatePool, UI_PopupMain and the message popups (for the back-key rule).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/atlas.h"
#include "engine/ui/node.h"
#include "game/resources/font_manager.h"
#include "game/ui/template_pool.h"
#include "game/ui/ui_popup_main.h"

namespace velmora {

class PopupManager : public IChangeFont {
  public:
    static constexpr int POPUP_WIDTH = 800;
    static constexpr int POPUP_HEIGHT = 600;
    static constexpr int TITLE_HEIGHT = 100;
    static constexpr int TEXTBOX_WIDTH = 700;
    static constexpr int TEXTBOX_HEIGHT = 300;
    static constexpr int FONT_SIZE = 40;
    static constexpr int BUTTON_WIDTH = 200;
    static constexpr int BUTTON_HEIGHT = 60;
    static constexpr int HORIZONTAL_SPACE = 100;
    static constexpr std::string_view BASE_PANEL_PATH = "Prefabs/LegacyPopup/PopupMain";
    static constexpr std::string_view CONTENT_TEXT_PANEL_PATH =
        "Prefabs/LegacyPopup/PopupContentText";
    static constexpr std::string_view CONTENT_IMAGE_PANEL_PATH =
        "Prefabs/LegacyPopup/PopupContentImage";
    static constexpr std::string_view BUTTON_OBJ_PATH = "Prefabs/LegacyPopup/Button";
    static constexpr std::string_view GAME_AD_NOTICE_PATH =
        "Prefabs/LegacyPopup/Customs/GameLinkNotice";
    static constexpr std::string_view ROOT = "PopupRoot";
    static constexpr int GAME_AD_NOTICE_TITLE_TXT = 72;  // Language id of the notice's title

    struct PopUpItem {
        std::string itemName;                // one of the template paths above
        std::unique_ptr<TemplatePool> pool;  // one instance made when the manager is created
    };

    // Registers the popup template types if needed and makes one hidden instance per item.
    PopupManager();
    static PopupManager& Ins();  // the manager of the current context

    // The developer-diagnostics sink: shows nothing, records `message`, answers false.
    // Needs no manager (it never builds a popup).
    static bool Error(std::string_view message);

    std::string SCENE = "Main";  // the scene name handed to every Create

    // A new id; a base panel under "PopUpRoot" at local position zero, created and appended
    // to the open list. The id is used up even when the panel cannot be built.
    int MakePopupObject(std::string_view scene, std::string_view title, bool isShowCloseButton,
                        int popupWidth, int popupHeight, int titleHeight,
                        bool isCloseByBackgroundTouch);
    // Adds the content block; the option must be of the type's class (a text option for
    // ONLY_TEXT, an image option for ONLY_IMAGE, a custom one for CUSTOM).
    void AddContent(int id, EPopupContentType contentType, const UI_PopupContentOption& option);
    // Adds a row of buttons, each width x height, `spacing` apart; nothing for an empty list.
    void AddButton(int id, int width, int height, int spacing,
                   const std::vector<ButtonInfo>& buttonInfoList);

    // 800 x 600 with a 100-high title, no close button, not closed by the background; the text
    // 700 x 300 at size 40, centred.
    int Notice_NoBtn(std::string_view title, std::string_view text);
    // Notice_NoBtn plus an "OK" button: it calls `OkEvent(id)` (the popup stays open), or
    // closes the popup when there is no event.
    int Confirm_Close(std::string_view title, std::string_view text,
                      std::function<void(int)> OkEvent = {});
    // Notice_NoBtn plus two buttons calling yesEvent(id) and noEvent(id); neither closes it.
    int Confirm_Ok_Cancel(std::string_view title, std::string_view text,
                          std::function<void(int)> yesEvent, std::function<void(int)> noEvent,
                          std::string_view OkBtnText, std::string_view CancelBtnText);
    // The cross-promotion notice panel: title Language text 72, close button, not closed by
    // the background, 800 x 1312 with a 130-high title. `closeEvent` is not used.
    int GameAdLickNotice(std::function<void()> closeEvent, bool isShowForceClose);

    bool IsShowPopup(int id) const;  // open and switched on
    bool IsShowAnyPopup() const { return !m_popupList.empty(); }
    // id -1 stands for the last id handed out. The first open popup with the id and every
    // block and button taken for it go back to their pools; custom content is destroyed.
    // `myForceDestroy` changes nothing.
    void ClosePopup(int id, bool myForceDestroy);
    UI_PopupMain* GetPopup(int id) const;
    void SetPopupPanelSprite(int id, engine::SpriteRef sprite);
    // An instance of the item whose name is `key`, under `parent` (default "PopUpRoot");
    // nullptr for an unknown key. Give it back with ReturnUIObject.
    engine::Node* GetUIObject(std::string_view key);
    engine::Node* GetUIObject(std::string_view key, engine::Node& parent);
    bool ReturnUIObject(std::string_view key, engine::Node* instance);

    // The back key, before any screen sees it: with a manager popup open, closes the last one
    // handed out (ClosePopup(-1, true)) and answers true; otherwise answers whether a message
    // popup was closed (PopupMessageUtility::Close()). False: the screens take the key.
    bool HandleBackKey();

    // Re-applies the interface font to every item's instances, hidden ones included.
    void ChangeFont(FontManager& myFontManager) override;

    int LastPopupID() const { return m_LastPopupID; }
    std::vector<int> OpenPopupIds() const;  // in opening order
    const std::vector<PopUpItem>& Items() const { return popUpItems; }

  private:
    struct Piece {
        TemplatePool* pool = nullptr;
        engine::NodeRef node;
        engine::SpriteRef sprite;  // a button's own picture, put back when it returns
    };
    struct OpenPopup {
        int id = 0;
        TemplatePool* pool = nullptr;  // where the panel goes back to
        engine::NodeRef node;          // the panel instance's root
        UI_PopupMain* main = nullptr;  // valid while `node` lives
        std::vector<Piece> pieces;     // content blocks and buttons taken for it
    };
    TemplatePool* FindPool(std::string_view key) const;
    OpenPopup* FindOpen(int id);
    const OpenPopup* FindOpen(int id) const;
    // Takes a panel from `key`'s pool, appends it to the open list and answers it (nullptr
    // when it cannot be built or carries no UI_PopupMain).
    UI_PopupMain* OpenPanel(std::string_view key, int id);
    void Release(OpenPopup& popup);

    std::vector<PopUpItem> popUpItems;
    std::vector<OpenPopup> m_popupList;  // open popups in opening order
    int m_LastPopupID = 0;               // the last id handed out; the first is 1
};

}  // namespace velmora
