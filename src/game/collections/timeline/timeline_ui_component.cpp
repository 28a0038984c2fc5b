/*
 * Builds the chapter chain from the Timeline table and keeps each item's locked or unlocked look
 * current. Awake binds the parts and picks the style; Initialize needs both and creates the items;
 * each later appearance reads the reached routes once and passes that one set to every item. An
 * item keeps a pointer to its table row, from which a refresh looks up its header, picture and
 * routes again. Taps on reached chapters and unlocked routes end in ITimelinePanels.
 */
#include "game/collections/timeline/timeline_ui_component.h"

#include <string>

#include "engine/ui/template_library.h"
#include "game/config/define.h"
#include "game/media/sound_manager.h"
#include "game/resources/sprite_and_font_service.h"
#include "game/storage/data_manager.h"
#include "game/story/node_id.h"
#include "game/tables/data_base_manager.h"
#include "game/tables/table.h"
#include "game/ui/button.h"
#include "game/ui/popup_manager.h"
#include "game/ui/popup_message.h"

namespace velmora {

namespace {

engine::SpriteRef ImageOf(int imageId) {
    return FindSprite(DataBaseManager::Ins().GetSourceList(imageId).Image);
}

void ApplyFont(engine::Node& node) {
    if (SpriteAndFontService* service = SpriteAndFontService::Find())
        service->Fonts().ChangeTextFont(&node);
}

}  // namespace

// --- Chapter item ------------------------------------------------------------------------------

void TimeLineChapterItem::Awake() {
    // Runs once per item: a second call would append the route buttons again and add another click
    // handler to each.
    engine::Node& self = GetNode();
    m_ChapterBtn = &engine::Bind<Button>(self, "Card");
    m_Header_Text = &engine::Bind<engine::Text>(self, "Card/Header");
    m_ThumImg = &engine::Bind<engine::ImageView>(self, "Card/Thumbnail");
    m_ConnectSameSObj = &engine::BindNode(self, "ConnectSame");
    m_ConnectOtherSObj = &engine::BindNode(self, "ConnectOther");
    engine::Node& routes = engine::BindNode(self, "Card/Routes");
    for (size_t i = 0; i < routes.ChildCount(); ++i)
        if (Button* button = routes.ChildAt(i).GetComponent<Button>()) {
            // The index counts buttons, not children, and is taken before push_back, so it is the
            // button's place in m_RoutesBtns even when a child without a Button lies between. The
            // same index selects the route in m_routes.
            const int index = static_cast<int>(m_RoutesBtns.size());
            button->onClick.Add([this, index] { OnRouteBtnClick(index); });
            m_RoutesBtns.push_back(button);
        }
    m_ChapterBtn->onClick.Add([this] { OnChapterBtnClick(); });
}

void TimeLineChapterItem::Initialize(float posY, const Timeline& data) {
    GetNode().SetAnchoredPosition({0.0f, posY});
    m_data = &data;
    SetData();
}

void TimeLineChapterItem::SetData() { SetData(DataManager::ReachedRoutes()); }

void TimeLineChapterItem::SetData(const std::unordered_set<int>& reachedRoutes) {
    if (!m_data) return;
    const DataBaseManager& tables = DataBaseManager::Ins();
    // Starts from locked, so the tap is given back only if the test below passes. A locked
    // chapter's thumbnail is left as it was.
    m_isUnLock = false;
    m_ChapterBtn->SetInteractable(false);
    m_Header_Text->text = tables.Lang(m_data->titleID).content;
    // Integer division drops the remainder of the chat id and leaves its chapter. With a divisor
    // of 1000, for example, id 3012 would unlock chapters up to and including 3.
    if (DataManager::TimeLineChatID() / CHAPTER_DIGIT_VAR >= m_data->chapter) {
        m_isUnLock = true;
        m_ThumImg->sprite = ImageOf(m_data->imageID);
        m_ChapterBtn->SetInteractable(true);
    }

    m_routes = tables.GetRoutes(m_data->chapter);
    // Hiding all buttons first keeps surplus ones out of sight. With more routes than buttons the
    // error return leaves all of them hidden instead of showing part of the routes.
    for (Button* button : m_RoutesBtns) button->GetNode().SetActive(false);
    if (m_RoutesBtns.size() < m_routes.size()) {
        PopupManager::Error("Route data수가 " + std::to_string(m_RoutesBtns.size()) +
                            " 보다 큽니다.");
        return;
    }
    for (size_t i = 0; i < m_routes.size(); ++i) {
        engine::Node& node = m_RoutesBtns[i]->GetNode();
        node.SetActive(true);
        engine::ImageView* image = node.GetComponent<engine::ImageView>();
        if (!image) continue;
        const bool shown = m_isUnLock && reachedRoutes.contains(m_routes[i]->num);
        image->sprite =
            shown ? ImageOf(m_routes[i]->imageID) : FindSprite(Define::DEFAULT_LOCK_IMG);
    }
}

void TimeLineChapterItem::SetConnect(int preType) {
    m_ConnectSameSObj->SetActive(false);
    m_ConnectOtherSObj->SetActive(false);
    using Type = TimelineUIComponent2::TimeLine_Type;
    // Both connectors are already off here, so END and NONE show none. The row must be set before
    // this call, since its type decides between the two.
    if (preType != static_cast<int>(Type::LEFT) && preType != static_cast<int>(Type::RIGHT)) return;
    const bool same = m_data && preType == m_data->type;
    (same ? m_ConnectSameSObj : m_ConnectOtherSObj)->SetActive(true);
}

float TimeLineChapterItem::GetHeight() const { return GetNode().Size().y + BOTTOM_CONNECT_HEIGHT; }

void TimeLineChapterItem::OnChapterBtnClick() {
    SoundManager::EFM_Play(Define::UI_CLICK_EFM);
    if (!m_data) return;
    if (m_isUnLock) {
        panels_.ShowRoutePopUp(m_data->chapter);
        return;
    }
    PopupMessage* message =
        PopupMessageUtility::Get().CreateMessage(PopupMessageUtility::MessageType::OneButton);
    if (!message) return;
    message->SetupElement(kLockedText, DataBaseManager::Ins().Lang(Define::BTN_TXT_YES).content,
                          [message] { message->Dispose(); });
}

void TimeLineChapterItem::OnRouteBtnClick(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_routes.size()) return;
    const Route& route = *m_routes[static_cast<size_t>(index)];
    // Reads the route's state at the moment of the tap, not from the set used by the last refresh.
    // A locked route stays silent, as the sound comes after this check.
    if (!DataManager::GetRouteState(route.num)) return;
    SoundManager::EFM_Play(Define::UI_CLICK_EFM);
    panels_.ShowRouteInfo(route);
}

// --- The tab -----------------------------------------------------------------------------------

void TimelineUIComponent2::Awake() {
    engine::Node& self = GetNode();
    scrollRect = &engine::Bind<engine::ScrollView>(self, "Scroll");
    content_ = scrollRect->content.Get();
    if (!content_) content_ = &engine::BindNode(self, "Scroll/Content");
    empty_ = &engine::Bind<engine::Text>(self, "Empty");
    const int style = engine::TemplateInstance::ValuesOf(self).Int("timelineType", 0);
    m_TYPE = style == static_cast<int>(TYPE::TYPE2) ? TYPE::TYPE2 : TYPE::TYPE1;
}

void TimelineUIComponent2::Initialize() {
    if (items_.empty()) Build();
    GetNode().SetActive(false);
}

void TimelineUIComponent2::OnComponentAppears() {
    TabUIComponent::OnComponentAppears();
    const std::unordered_set<int> reachedRoutes = DataManager::ReachedRoutes();
    for (TimeLineChapterItem* item : items_) item->SetData(reachedRoutes);
    empty_->GetNode().SetActive(items_.empty());
}

// END shares the template of LEFT; the style matters only for those two.
std::string_view TimelineUIComponent2::TemplateFor(TimeLine_Type type) const {
    if (type == TimeLine_Type::RIGHT) return kRightItemPath;
    return m_TYPE == TYPE::TYPE1 ? kLeftItemPath : kSingleItemPath;
}

void TimelineUIComponent2::Build() {
    int preType = static_cast<int>(TimeLine_Type::NONE);
    for (const auto& [num, row] : Table::Ins().Timeline) {
        // A bad type is reported but the row is still built, with the template a LEFT row gets.
        // The item after it then shows no connector.
        if (row.type < static_cast<int>(TimeLine_Type::LEFT) ||
            row.type > static_cast<int>(TimeLine_Type::END))
            PopupManager::Error("Timeline " + std::to_string(num) + ": type " +
                                std::to_string(row.type) + " is none of LEFT, RIGHT, END");
        const std::string_view path = TemplateFor(static_cast<TimeLine_Type>(row.type));
        std::unique_ptr<engine::Node> built = engine::TemplateLibrary::Ins().Instantiate(path);
        if (!built) built = std::make_unique<engine::Node>("ChapterItem");
        built->SetName("Chapter" + std::to_string(num));
        engine::Node& node = content_->AddChild(std::move(built));
        ApplyFont(node);
        TimeLineChapterItem& item = node.AddComponent<TimeLineChapterItem>(panels_);
        // The order matters: Awake binds the parts that Initialize writes to, and SetConnect
        // compares with the row that Initialize stores.
        item.Awake();
        item.Initialize(TEMP_POS_Y, row);
        item.SetConnect(preType);
        const float height = item.GetHeight();
        // Items run downwards, so y falls while the content grows by the same amount. Two items of
        // height 550 sit at 0 and -550 and add 1100 to the content.
        TEMP_POS_Y -= height;
        content_->SetSizeDelta({0.0f, content_->SizeDelta().y + height});
        items_.push_back(&item);
        preType = row.type;
    }
    empty_->GetNode().SetActive(items_.empty());
}

}  // namespace velmora
