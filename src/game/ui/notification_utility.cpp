/*
 * Runs the toast banner as a cycle driven by a late frame hook. When nothing is showing and a
 * message waits, OnLateFrame calls Show, which fills the banner and slides it in; the end of that
 * slide starts the Disappear task, which waits and calls Close, and the end of the slide out frees
 * the cycle for the next message. isRunning_ covers the whole cycle, so messages cannot overlap.
 * The hook, the task and the tweens are all registered with this service as owner, which lets
 * Close, Initialize and the destructor stop them together.
 */
#include "game/ui/notification_utility.h"

#include <algorithm>
#include <utility>

#include "engine/core/context.h"
#include "engine/loop/loop.h"
#include "engine/resources/resource_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/image_view.h"
#include "engine/ui/template_library.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_root.h"
#include "game/config/define.h"
#include "game/resources/sprite_and_font_service.h"
#include "game/tables/data_base_manager.h"
#include "game/ui/button.h"
#include "game/ui/popup_templates.h"

namespace velmora {
namespace {

// The picture a table names: from the game's atlases once the application runs, otherwise as
// the template library finds pictures (whole files of the data folder).
engine::SpriteRef ToastSprite(std::string_view name) {
    if (const SpriteAndFontService* service = SpriteAndFontService::Find())
        return service->GetSprite(name);
    return engine::TemplateLibrary::Ins().ResolveSprite(name);
}

}  // namespace

NotificationUtility::NotificationUtility()
    : loop_(engine::Loop::Ins()),
      scheduler_(engine::Scheduler::Ins()),
      tweens_(engine::TweenManager::Ins()) {
    hook_ = loop_.AddLateHook([this] { OnLateFrame(); }, this);
}

// The hook, the task and the tween callbacks use `this`, so they are all removed before the
// members go.
NotificationUtility::~NotificationUtility() {
    loop_.RemoveHook(hook_);
    scheduler_.StopAll(this);
    tweens_.KillAll(this);
}

NotificationUtility* NotificationUtility::Ins() {
    NotificationUtility* service = engine::Context::Current().Find<NotificationUtility>();
    // Find can come back empty, and a service that exists but has not been through Initialize is
    // reported as missing too.
    return service && service->initialized_ ? service : nullptr;
}

void NotificationUtility::Initialize() {
    NotificationUtility& self = engine::Context::Current().Service<NotificationUtility>();
    self.initialized_ = true;
    NotificationRequests::Ins().Clear();
    self.scheduler_.Stop(self.disappearTask_);
    self.disappearTask_ = {};
    self.tweens_.KillAll(&self);
    // Cleared by hand because the slide out that normally clears it has just been killed; left
    // set, it would keep OnLateFrame from showing anything again.
    self.isRunning_ = false;
    // Built now when the data folder has it; otherwise when the first message is due.
    if (engine::ResourceStore::Ins().Exists(std::string(kTemplatePath) + ".json"))
        self.EnsureBanner();
    // EnsureBanner returns early for a banner that already exists, so this call is what cleans one
    // left over from an earlier Initialize.
    self.ResetLook();
}

bool NotificationUtility::IsInitialized() { return Ins() != nullptr; }

void NotificationUtility::Append(MessageType messageType) {
    NotificationRequests::Ins().Append(messageType);
}
void NotificationUtility::Append(int id, int amount) {
    NotificationRequests::Ins().Append(id, amount);
}
void NotificationUtility::Append(std::string msg) {
    NotificationRequests::Ins().Append(std::move(msg));
}

// The sign comes from the number itself: -3 is written in red with its minus, while 5 is green
// without a plus and 0 counts as green.
std::string NotificationUtility::StatChangeText(std::string_view name, int amount) {
    return std::string(name) + "  <color=" + (amount < 0 ? "red" : "green") + ">" +
           std::to_string(amount) + "</color>";
}

std::span<const engine::ChildBinding<NotificationUtility>> NotificationUtility::Children() {
    using Self = NotificationUtility;
    static constexpr engine::ChildBinding<Self> kChildren[] = {
        engine::Child<&Self::background_>("", "Background"),
        engine::Child<&Self::thumbnail_>("", "Background/Thumbnail"),
        engine::Child<&Self::closeImage_>("", "Background/Close"),
        engine::Child<&Self::achievementThumbnail_>("", "Background/AchievementThumbnail"),
        engine::Child<&Self::historyThumbnail_>("", "Background/HistoryThumbnail"),
        engine::Child<&Self::mainText_>("", "Background/MainText"),
        engine::Child<&Self::secondText_>("", "Background/SecondText"),
    };
    return kChildren;
}

bool NotificationUtility::EnsureBanner() {
    // The reference turns empty when the banner's node is destroyed, so the next call builds a new
    // banner and binds the part pointers afresh.
    if (banner_) return true;
    EnsurePopupComponents();
    std::unique_ptr<engine::Node> made = engine::TemplateLibrary::Ins().Instantiate(kTemplatePath);
    if (!made) return false;
    engine::Node& root = engine::UiRoot::Ins().Root().AddChild(std::move(made));
    banner_ = root.Ref();
    engine::BindChildren(*this, root, Children());
    // Kept now because Show overwrites the thumbnail's colour with each picture; it is needed
    // again for a character without one.
    thumbnailColor_ = thumbnail_->color;
    if (const auto* instance = root.GetComponent<engine::TemplateInstance>()) {
        // The current member values serve as defaults, so a template without these entries leaves
        // them alone. The opacity is limited to 0 to 1: a value of 1.4 becomes 1.
        delayToDisappear = instance->Values().Number("delayToDisappear", delayToDisappear);
        shownBackgroundAlpha = std::clamp(
            instance->Values().Number("shownBackgroundAlpha", shownBackgroundAlpha), 0.0f, 1.0f);
    }
    engine::Bind<Button>(root, "Background/Close").onClick.Add([this] { Close(); });
    ResetLook();
    return true;
}

void NotificationUtility::ResetLook() {
    engine::Node* banner = banner_.Get();
    if (!banner) return;
    mainText_->text.clear();
    secondText_->text.clear();
    mainText_->GetNode().SetActive(true);
    secondText_->GetNode().SetActive(false);
    background_->color.a = 0.0f;
    thumbnail_->GetNode().SetActive(false);
    closeImage_->GetNode().SetActive(false);
    // Raised by its own height, the banner lies just beyond the edge: one 120 units high rests at
    // y 120 and is fully in view at y 0.
    banner->SetAnchoredPosition({banner->AnchoredPosition().x, banner->Size().y});
    banner->SetActive(true);
}

void NotificationUtility::OnLateFrame() {
    if (isRunning_) {
        // Popups opened while a toast is up go under it.
        engine::Node* banner = banner_.Get();
        engine::Node* parent = banner ? banner->Parent() : nullptr;
        // Tested first so that the children are reordered only when something else has moved on
        // top.
        if (parent && &parent->ChildAt(parent->ChildCount() - 1) != banner)
            banner->SetAsLastSibling();
        return;
    }
    if (!initialized_ || NotificationRequests::Ins().Empty()) return;
    // If a slide out ends in frame 500, the check of frame 500 stops here and frame 501 shows the
    // next message. Zero means that no message has left yet.
    if (closedFrame_ != 0 && closedFrame_ == loop_.FrameCount())
        return;  // the next one waits a frame
    Show();
}

void NotificationUtility::Show() {
    if (NotificationRequests::Ins().Empty() || scheduler_.IsRunning(disappearTask_)) return;
    if (!EnsureBanner()) return;  // reported by the template library; the messages keep waiting
    // Taken only once the banner is known to exist, so a failed build loses no message. The queue
    // was found non-empty above, which makes the dereference valid.
    const MessageInfo message = *NotificationRequests::Ins().TakeNext();
    engine::Node& banner = *banner_.Get();
    banner.SetAsLastSibling();  // over every screen and popup

    background_->color.a = shownBackgroundAlpha;
    thumbnail_->GetNode().SetActive(true);
    closeImage_->GetNode().SetActive(true);
    mainText_->GetNode().SetActive(true);
    secondText_->GetNode().SetActive(false);
    const DataBaseManager& tables = DataBaseManager::Ins();
    const auto showPicture = [this](engine::SpriteRef sprite, engine::Color color) {
        thumbnail_->sprite = std::move(sprite);
        thumbnail_->color = color;
    };
    switch (message.messageType) {
        case MessageType::StatChanged: {
            const Character* character = tables.GetCharacter(message.Id);
            std::string name;
            engine::SpriteRef picture;
            // An unknown character still gets a toast, with an empty name and no picture.
            if (character) {
                name = tables.Lang(character->notiTextID).content;
                picture = ToastSprite(tables.GetSourceList(character->profileImageCode).Image);
            }
            showPicture(picture, picture ? engine::Color::White() : thumbnailColor_);
            mainText_->text = StatChangeText(name, message.Amount);
            break;
        }
        case MessageType::AchievementUnlocked:
            // The hidden picture node serves as a store: its sprite and colour are copied to the
            // visible thumbnail.
            showPicture(achievementThumbnail_->sprite, achievementThumbnail_->color);
            mainText_->text = tables.Lang(Define::ACHIEVEMENT_UNLOCK_TXT).content;
            break;
        case MessageType::HistoryUnlocked:
            showPicture(historyThumbnail_->sprite, historyThumbnail_->color);
            mainText_->text = tables.Lang(Define::ALBUM_UNLOCK_TXT).content;
            break;
        case MessageType::AlramMsg:
        // An unlisted type is treated like an alert line: text alone, in the second text field.
        default:
            thumbnail_->GetNode().SetActive(false);
            mainText_->GetNode().SetActive(false);
            secondText_->GetNode().SetActive(true);
            secondText_->text = message.textMsg;
            break;
    }
    // Set before the slide begins, so the late check does not take another message while this one
    // is still moving in.
    isRunning_ = true;
    banner.SetActive(true);
    SlideTo(0.0f, true);
}

void NotificationUtility::SlideTo(float y, bool in) {
    // The tween holds a NodeRef and looks the node up on each access, so a banner destroyed in
    // mid-slide turns the steps into no-ops.
    const engine::NodeRef ref = banner_;
    engine::Tween tween = tweens_.To<float>(
        [ref] {
            const engine::Node* n = ref.Get();
            return n ? n->AnchoredPosition().y : 0.0f;
        },
        [ref](float value) {
            if (engine::Node* n = ref.Get())
                n->SetAnchoredPosition({n->AnchoredPosition().x, value});
        },
        y, kSlideSeconds);
    tween.SetOwner(this);
    if (in) {
        // The delay counts from the end of the slide in. With the default values a message takes
        // about 0.85 + 2.5 + 0.85 = 4.2 seconds in all.
        tween.OnComplete([this] { disappearTask_ = scheduler_.Start(Disappear(), this); });
        return;
    }
    tween.SetEase(engine::Ease::OutExpo).OnComplete([this] {
        // Both are set before the banner is tested, so the queue moves on even if the banner
        // vanished during the slide.
        isRunning_ = false;
        closedFrame_ = loop_.FrameCount();
        if (!banner_) return;
        background_->color.a = 0.0f;
        thumbnail_->GetNode().SetActive(false);
        closeImage_->GetNode().SetActive(false);
        mainText_->text.clear();
        secondText_->text.clear();
    });
}

engine::Task NotificationUtility::Disappear() {
    co_await engine::WaitSeconds(delayToDisappear);
    // Dropped before Close, which would otherwise stop the very task that is calling it.
    disappearTask_ = {};
    Close();
}

void NotificationUtility::Close() {
    scheduler_.Stop(disappearTask_);
    disappearTask_ = {};
    // This also discards the slide in's completion, which would start a new delay, and leaves a
    // single tween moving y. A banner 120 high closed at y 40 travels from 40 to 120.
    tweens_.KillAll(this);  // a banner still sliding in turns back from where it is
    engine::Node* banner = banner_.Get();
    if (!banner) {
        // With no banner there is no slide out to end the cycle, so it ends here; the next Show
        // builds a new one.
        isRunning_ = false;
        return;
    }
    SlideTo(banner->Size().y, false);
}

}  // namespace velmora
