/*
 * Builds, tracks and takes apart numbered popups from pooled templates. An opener draws the next
 * id, OpenPanel takes a panel instance and records it in m_popupList, and AddContent and AddButton
 * look that record up by id and hang further pooled pieces on it. ClosePopup removes the record
 * and hands it to Release, which undoes the changes to the pieces and returns them. The id is the
 * only handle callers hold, so the panel must be opened before content or buttons are added. When
 * no panel could be built, the later steps find no record and quietly do nothing.
 */
#include "game/ui/popup_manager.h"

#include <algorithm>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/text.h"
#include "game/media/sound_manager.h"
#include "game/story/data_error.h"
#include "game/tables/data_base_manager.h"
#include "game/ui/button.h"
#include "game/ui/popup_message.h"
#include "game/ui/popup_templates.h"

namespace velmora {

bool PopupManager::Error(std::string_view message) { return ReportDataError(message); }

PopupManager::PopupManager() {
    // The component types have to be registered before the loop, because each pool builds its
    // first instance while it is being constructed.
    EnsurePopupComponents();
    for (std::string_view path : {BASE_PANEL_PATH, CONTENT_TEXT_PANEL_PATH,
                                  CONTENT_IMAGE_PANEL_PATH, BUTTON_OBJ_PATH, GAME_AD_NOTICE_PATH})
        popUpItems.push_back(
            {std::string(path), std::make_unique<TemplatePool>(std::string(path))});
}

PopupManager& PopupManager::Ins() { return engine::Context::Current().Service<PopupManager>(); }

// The pools sit behind unique_ptr, so the address returned here stays the same if popUpItems moves
// its elements. Open popups and their pieces rely on that, as they keep raw pool pointers.
TemplatePool* PopupManager::FindPool(std::string_view key) const {
    for (const PopUpItem& item : popUpItems)
        if (item.itemName == key) return item.pool.get();
    return nullptr;
}

// The result points into m_popupList, so it holds only until the next popup is opened or closed.
// Look the id up again rather than keeping the pointer.
PopupManager::OpenPopup* PopupManager::FindOpen(int id) {
    for (OpenPopup& popup : m_popupList)
        if (popup.id == id) return &popup;
    return nullptr;
}

const PopupManager::OpenPopup* PopupManager::FindOpen(int id) const {
    for (const OpenPopup& popup : m_popupList)
        if (popup.id == id) return &popup;
    return nullptr;
}

std::vector<int> PopupManager::OpenPopupIds() const {
    std::vector<int> ids;
    for (const OpenPopup& popup : m_popupList) ids.push_back(popup.id);
    return ids;
}

UI_PopupMain* PopupManager::OpenPanel(std::string_view key, int id) {
    TemplatePool* pool = FindPool(key);
    engine::Node* node = pool ? pool->Take(PopUpRootNode()) : nullptr;
    if (!node) return nullptr;
    // A template without the component is reported and its node goes straight back to the pool, so
    // a failed open leaves neither a record nor an instance in use.
    auto* main = node->GetComponent<UI_PopupMain>();
    if (!main) {
        Error("template " + pool->Path() + " has no UI_PopupMain component");
        pool->GiveBack(node);
        return nullptr;
    }
    // The record keeps a node reference beside the raw `main` pointer. Code that uses `main` tests
    // the reference first, since the component is gone once its node is.
    m_popupList.push_back({id, pool, node->Ref(), main, {}});
    return main;
}

int PopupManager::MakePopupObject(std::string_view scene, std::string_view title,
                                  bool isShowCloseButton, int popupWidth, int popupHeight,
                                  int titleHeight, bool isCloseByBackgroundTouch) {
    const int id = ++m_LastPopupID;
    if (UI_PopupMain* main = OpenPanel(BASE_PANEL_PATH, id))
        main->Create(scene, id, title, isShowCloseButton, isCloseByBackgroundTouch, popupWidth,
                     popupHeight, titleHeight, false);
    return id;
}

// Works like MakePopupObject but with its own template, so the id, the record and ClosePopup
// behave the same. The last argument of Create, fixed to false there, is the caller's choice here.
int PopupManager::GameAdLickNotice(std::function<void()> /*closeEvent: not used*/,
                                   bool isShowForceClose) {
    const int id = ++m_LastPopupID;
    if (UI_PopupMain* main = OpenPanel(GAME_AD_NOTICE_PATH, id))
        main->Create(SCENE, id, DataBaseManager::Ins().Lang(GAME_AD_NOTICE_TITLE_TXT).content, true,
                     false, 800, 1312, 130, isShowForceClose);
    return id;
}

void PopupManager::AddContent(int id, EPopupContentType contentType,
                              const UI_PopupContentOption& option) {
    OpenPopup* popup = FindOpen(id);
    if (!popup || !popup->node) return;
    UI_PopupMain& main = *popup->main;
    engine::Node& content = *main.m_contentPanel;
    const engine::Vec2 size{static_cast<float>(option.m_width),
                            static_cast<float>(option.m_height)};

    // Custom content is the caller's own node, not a pooled one, so it gets no entry in `pieces`.
    // It must already have a parent, and is then moved under the content panel. Keeping it in
    // m_contentObject passes ownership to the popup: Release destroys it on close.
    if (contentType == EPopupContentType::CUSTOM) {
        const auto* custom = dynamic_cast<const UI_PopupContentOptionCustom*>(&option);
        engine::Node* object = custom ? custom->m_instance : nullptr;
        if (!object || !object->Parent()) {
            Error("PopupManager.AddContent: custom content needs an object that sits in a tree");
            return;
        }
        object->SetParent(content);
        object->SetSize(size);
        main.m_contentObject = object->Ref();
        return;
    }

    const bool text = contentType == EPopupContentType::ONLY_TEXT;
    const auto* textOption = dynamic_cast<const UI_PopupContentOptionText*>(&option);
    const auto* imageOption = dynamic_cast<const UI_PopupContentOptionImage*>(&option);
    // The casts give null for an option of another class, which the first two tests catch. The
    // third is needed for a type outside the enum's handled values: with an image option it would
    // pass the first two and be treated as an image.
    if ((text && !textOption) || (!text && !imageOption) ||
        (contentType != EPopupContentType::ONLY_TEXT &&
         contentType != EPopupContentType::ONLY_IMAGE)) {
        Error("PopupManager.AddContent: content type " +
              std::to_string(static_cast<int>(contentType)) + " does not match its option");
        return;
    }
    // No null test is needed on the pool, because the constructor makes one for both of these
    // paths. Take can still fail, and then the popup simply stays without this block.
    TemplatePool* pool = FindPool(text ? CONTENT_TEXT_PANEL_PATH : CONTENT_IMAGE_PANEL_PATH);
    engine::Node* block = pool->Take(content);
    if (!block) return;
    // Recorded before it is filled, so Release gives the block back whatever the steps below find
    // in it.
    popup->pieces.push_back({pool, block->Ref(), {}});
    block->SetSize(size);
    if (text) {
        if (auto* label = block->GetComponent<engine::Text>()) {
            label->text = textOption->m_text;
            label->fontSize = static_cast<float>(textOption->m_fontSize);
            // The anchor counts row by row with three columns to a row: the remainder is the
            // column and the quotient the row. A value of 4 gives column 1 and row 1, the middle
            // of both.
            const int anchor = static_cast<int>(textOption->m_alignment);
            label->align = static_cast<engine::HAlign>(anchor % 3);
            label->verticalAlign = static_cast<engine::VAlign>(anchor / 3);
        }
        // The content area is narrowed by half of what the text leaves of the panel's width.
        const float panelWidth = main.m_popupPanel->Size().x;
        // With a panel 800 wide and text 700 wide the width delta becomes -(800 - 700) / 2 = -50.
        // The height delta is kept as it was.
        content.SetSizeDelta({-(panelWidth - size.x) / 2.0f, content.SizeDelta().y});
    } else if (auto* image = block->GetComponent<engine::ImageView>()) {
        image->sprite = imageOption->m_sprite;
    }
}

void PopupManager::AddButton(int id, int width, int height, int spacing,
                             const std::vector<ButtonInfo>& buttonInfoList) {
    OpenPopup* popup = FindOpen(id);
    // An empty list leaves before the row is touched; with n = 0 the width formula below would
    // give minus one gap.
    if (!popup || !popup->node || buttonInfoList.empty()) return;
    UI_PopupMain& main = *popup->main;
    engine::Node& row = main.m_buttonPanel->GetNode();
    const auto w = static_cast<float>(width), h = static_cast<float>(height),
               gap = static_cast<float>(spacing);
    const auto n = static_cast<float>(buttonInfoList.size());
    main.m_buttonPanel->spacing = gap;
    // There is one gap fewer than there are buttons: two buttons of 200 with a gap of 100 need 200
    // * 2 + 100 = 500, a single one just 200.
    row.SetSize({w * n + gap * (n - 1.0f), h});

    TemplatePool* pool = FindPool(BUTTON_OBJ_PATH);
    for (const ButtonInfo& info : buttonInfoList) {
        engine::Node* node = pool->Take(row);
        if (!node) continue;
        auto* button = node->GetComponent<Button>();
        engine::ImageView* image =
            button ? button->TargetGraphic() : node->GetComponent<engine::ImageView>();
        // The piece is recorded before the Button test and before the picture is replaced. That
        // way a node without a Button still returns to its pool, and the sprite saved is the
        // template's own rather than the one from `info`.
        popup->pieces.push_back({pool, node->Ref(), image ? image->sprite : engine::SpriteRef{}});
        node->SetSize({w, h});
        if (!button) {
            Error("template " + pool->Path() + " has no Button");
            continue;
        }
        // A pooled button can still carry the handler of an earlier popup, which would run along
        // with the new one.
        button->onClick.Clear();
        // The action is copied into the handler, so the caller's list may go away after this call.
        // It runs before the click sound, and a button with an empty action plays the sound alone.
        button->onClick.Add([action = info.eventAction] {
            if (action) action();
            SoundManager::Click();
        });
        if (image && info.sprite) image->sprite = info.sprite;
        if (engine::Text* label = button->Label()) label->text = info.text;
        button->SetInteractable(info.isEnable);
        button->ApplyStateAtOnce();
    }
    // The content ends above the row, with the row's gap to the panel's edge mirrored above it.
    engine::Node& content = *main.m_contentPanel;
    // A row 60 high whose anchored y is 20 puts the content's lower edge at 60 + 2 * 20 = 100: 20
    // below the row, 60 for it and 20 above. The left offset is kept.
    content.SetOffsetMin({content.OffsetMin().x, h + 2.0f * row.AnchoredPosition().y});
}

int PopupManager::Notice_NoBtn(std::string_view title, std::string_view text) {
    // The id is returned even if the panel could not be built; AddContent then finds no record and
    // adds nothing.
    const int id =
        MakePopupObject(SCENE, title, false, POPUP_WIDTH, POPUP_HEIGHT, TITLE_HEIGHT, false);
    UI_PopupContentOptionText option;
    option.m_width = TEXTBOX_WIDTH;
    option.m_height = TEXTBOX_HEIGHT;
    option.m_text = std::string(text);
    option.m_fontSize = FONT_SIZE;
    option.m_alignment = TextAnchor::MiddleCenter;
    AddContent(id, EPopupContentType::ONLY_TEXT, option);
    return id;
}

int PopupManager::Confirm_Close(std::string_view title, std::string_view text,
                                std::function<void(int)> OkEvent) {
    const int id = Notice_NoBtn(title, text);
    ButtonInfo ok;
    ok.text = "OK";
    // The handler keeps its own id instead of using -1, so it closes this popup even when a newer
    // one has been opened since.
    ok.eventAction = [this, id, event = std::move(OkEvent)] {
        if (event)
            event(id);
        else
            ClosePopup(id, true);
    };
    AddButton(id, BUTTON_WIDTH, BUTTON_HEIGHT, HORIZONTAL_SPACE, {ok});
    return id;
}

int PopupManager::Confirm_Ok_Cancel(std::string_view title, std::string_view text,
                                    std::function<void(int)> yesEvent,
                                    std::function<void(int)> noEvent, std::string_view OkBtnText,
                                    std::string_view CancelBtnText) {
    const int id = Notice_NoBtn(title, text);
    ButtonInfo yes, no;
    yes.text = std::string(OkBtnText);
    // An empty event is allowed and leaves the popup open with a click that does nothing but
    // sound. The id is handed over so that the event can close the popup itself.
    yes.eventAction = [id, event = std::move(yesEvent)] {
        if (event) event(id);
    };
    no.text = std::string(CancelBtnText);
    no.eventAction = [id, event = std::move(noEvent)] {
        if (event) event(id);
    };
    AddButton(id, BUTTON_WIDTH, BUTTON_HEIGHT, HORIZONTAL_SPACE, {yes, no});
    return id;
}

bool PopupManager::IsShowPopup(int id) const {
    const OpenPopup* popup = FindOpen(id);
    const engine::Node* node = popup ? popup->node.Get() : nullptr;
    // A record alone is not enough: the node must still exist and neither it nor a parent may be
    // switched off.
    return node && node->ActiveInHierarchy();
}

UI_PopupMain* PopupManager::GetPopup(int id) const {
    const OpenPopup* popup = FindOpen(id);
    // A record whose node has died gives nullptr, because its `main` would no longer point to a
    // living component.
    return popup && popup->node ? popup->main : nullptr;
}

void PopupManager::SetPopupPanelSprite(int id, engine::SpriteRef sprite) {
    if (UI_PopupMain* main = GetPopup(id)) main->m_panelImage->sprite = std::move(sprite);
}

void PopupManager::Release(OpenPopup& popup) {
    // Buttons and blocks first (last taken, first back), then the panel they sit in.
    for (auto piece = popup.pieces.rbegin(); piece != popup.pieces.rend(); ++piece) {
        engine::Node* node = piece->node.Get();
        // A node destroyed in the meantime, for example along with its parent, has nothing left to
        // give back.
        if (!node) continue;
        if (auto* button = node->GetComponent<Button>()) {
            // The handler is dropped on return as well, so that an idle button in the pool does
            // not keep the captured action and its data alive.
            button->onClick.Clear();
            if (engine::ImageView* image = button->TargetGraphic()) image->sprite = piece->sprite;
        }
        piece->pool->GiveBack(node);
    }
    engine::Node* panel = popup.node.Get();
    if (!panel) return;
    // Custom content goes before the panel is given back; otherwise the next popup to take this
    // panel would show it too.
    if (engine::Node* custom = popup.main->m_contentObject.Get()) custom->Destroy();
    popup.main->m_contentObject = {};
    popup.pool->GiveBack(panel);
}

void PopupManager::ClosePopup(int id, bool /*myForceDestroy: pooled either way*/) {
    if (id == -1) id = m_LastPopupID;
    const auto it = std::find_if(m_popupList.begin(), m_popupList.end(),
                                 [id](const OpenPopup& p) { return p.id == id; });
    if (it == m_popupList.end()) return;
    // The record is moved out and erased before Release runs. From then on the id counts as
    // closed, and Release works on a local that later changes to the list cannot move.
    OpenPopup popup = std::move(*it);
    m_popupList.erase(it);
    Release(popup);
}

engine::Node* PopupManager::GetUIObject(std::string_view key) {
    return GetUIObject(key, PopUpRootNode());
}

engine::Node* PopupManager::GetUIObject(std::string_view key, engine::Node& parent) {
    TemplatePool* pool = FindPool(key);
    return pool ? pool->Take(parent) : nullptr;
}

bool PopupManager::ReturnUIObject(std::string_view key, engine::Node* instance) {
    TemplatePool* pool = FindPool(key);
    // The pool is chosen by `key` and not by the node, so pass the key the instance was taken
    // with. An unknown key answers false, otherwise the pool's own answer is returned.
    return pool && pool->GiveBack(instance);
}

bool PopupManager::HandleBackKey() {
    if (IsShowAnyPopup()) {
        ClosePopup(-1, true);
        return true;
    }
    return PopupMessageUtility::Get().Close();
}

void PopupManager::ChangeFont(FontManager& myFontManager) {
    for (const PopUpItem& item : popUpItems)
        item.pool->ForEachInstance(
            [&](engine::Node& node) { myFontManager.ChangeTextFont(&node); });
}

}  // namespace velmora
