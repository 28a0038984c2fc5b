// The chat cells and popovers on the demo data folder's templates: a fresh context with its
// storage in a temporary folder, fixed text metrics (the text engine's default: a glyph is
// size x 0.5 wide, a line size x 1.2 high, so heights are exact), the English text column,
// four characters, a sprite sheet of known picture sizes (and flat stand-ins for the interface
// shapes), a recording audio back-end that knows
// the choice sound, and a chat tab whose runner builds its cells through PrefabManager and
// whose popovers come from Prefabs/ChatPopovers/. Nodes and texts are added row by row.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/recording_backend.h"
#include "engine/core/diagnostics.h"
#include "engine/listview/list_view.h"
#include "engine/loop/loop.h"
#include "engine/resources/atlas.h"
#include "engine/resources/resource_store.h"
#include "engine/storage/storage_sandbox.h"
#include "engine/tween/tween.h"
#include "engine/ui/template_library.h"
#include "engine/ui/ui_root.h"
#include "game/app/app_main.h"
#include "game/app/core.h"
#include "game/chat/chat_popovers.h"
#include "game/chat/chat_ui_component.h"
#include "game/chat/prefab_manager.h"
#include "game/config/define.h"
#include "game/storage/data_manager.h"
#include "game/support/game_fixtures.h"
#include "game/tables/data_base_manager.h"
#include "game/tables/table.h"

namespace velmora::testing {

inline constexpr int kNode = 10000100;  // the first node of chapter 1; tests add more after it
inline constexpr engine::Vec2 kViewSize{1080.0f, 1600.0f};  // the chat tab and its list
inline constexpr float kSpacing = 10.0f;                    // between list entries

// Test pictures by name (the sheet's frames) and their pixel sizes.
struct TestPicture {
    const char* name;
    int w, h;
    engine::Rgba8 colour;
};
inline constexpr TestPicture kPictures[] = {
    {"landscape", 400, 200, {94, 129, 172, 255}},     // Images/landscape
    {"portrait", 200, 400, {163, 190, 140, 255}},     // Images/portrait
    {"brass_key", 300, 300, {235, 203, 139, 255}},    // Artifacts/brass_key
    {"pf_mira", 128, 128, {191, 97, 106, 255}},       // a speaker's portrait
    {"bg__factory_00", 540, 960, {46, 52, 64, 255}},  // the animation backdrop
    {"door_knock_000", 64, 64, {216, 222, 233, 255}},
};
// Flat white stand-ins for the interface shapes the templates name, always in the sheet.
inline constexpr TestPicture kInterfaceShapes[] = {
    {"ui_bubble_left", 80, 80, {255, 255, 255, 255}},
    {"ui_bubble_right", 80, 80, {255, 255, 255, 255}},
    {"ui_bubble_center", 80, 80, {255, 255, 255, 255}},
    {"ui_panel", 96, 96, {255, 255, 255, 255}},
    {"ui_disc", 80, 80, {255, 255, 255, 255}},
    {"ui_dot", 16, 16, {255, 255, 255, 255}},
    {"ui_picture_frame", 80, 80, {255, 255, 255, 255}},
};

// Names parameterised cases by their index ("case0", ...).
inline std::string CaseName(const ::testing::TestParamInfo<size_t>& p) {
    return "case" + std::to_string(p.param);
}

class CellsTest : public ::testing::Test {
  protected:
    CellsTest() {
        engine::TweenManager::Ins();  // before the canvas, as the start-up orders them
        engine::ResourceStore::Ins().SetRoot(std::filesystem::path(VELMORA_TEST_SOURCE_DIR) / ".." /
                                             "content" / "demo");
        InitProgress();
        recording_ = UseRecordingAudio(Define::SELECT_CLICK_EFM);
        app_ = std::make_unique<AppMain>();
        UseSprites();
        DataManager::SetLanguageSetting(Languages::ENG);
        BuildTab();
        Runner().Initialize();
        engine::DiagnosticsLog::Ins().Clear();
    }

    // --- Script rows ---------------------------------------------------------------------
    // A node row; the setters chain: Row(id, "text").Type(NodeType::Image).At(2).
    struct NodeRow {
        int num = kNode;
        std::string text;
        NodeType type = NodeType::NormalDialog;
        int position = 1;  // left
        int thumbnail = 0;
        int nameCode = 0;
        Command command1 = Command::None;
        std::string value1;
        std::vector<uint32_t> next{0};

        NodeRow& Type(NodeType t) { return type = t, *this; }
        NodeRow& At(int p) { return position = p, *this; }
        NodeRow& Speaker(int picture, int name) {
            return thumbnail = picture, nameCode = name, *this;
        }
        NodeRow& First(Command command, std::string value) {
            return command1 = command, value1 = std::move(value), *this;
        }
        NodeRow& Next(std::vector<uint32_t> ids) { return next = std::move(ids), *this; }
    };
    static NodeRow Row(int num, std::string text) {
        NodeRow row;
        row.num = num;
        row.text = std::move(text);
        return row;
    }
    // Registers the node and its English text.
    static const ChatData& AddNode(const NodeRow& row) {
        ChatData node;
        node.num = row.num;
        node.type = static_cast<int>(row.type);
        node.position = row.position;
        node.thumbnail = row.thumbnail;
        node.nameCode = row.nameCode;
        node.command1 = static_cast<int>(row.command1);
        node.value1 = row.value1;
        node.nextIndices = row.next;
        DataBaseManager::Ins().AddChatData(std::move(node));
        ChatLanguage text;
        text.num = row.num;
        text.content = text.kor = text.eng = row.text;
        Table::Ins().ChatLanguage.Insert(row.num, text);
        return *DataBaseManager::Ins().GetChatData(row.num);
    }
    static void AddPicture(int row, const std::string& image) {
        SourceList source;
        source.Num = row;
        source.Image = image;
        Table::Ins().SourceList.Insert(row, source);
    }

    // --- Cells ---------------------------------------------------------------------------
    // A cell of template `kind` + `position` under the canvas, as wide as the list; nullptr
    // when the template is missing.
    template <typename T>
    T* MakeCell(eChatCellViewPrefab kind, int position = 0) {
        std::unique_ptr<engine::Node> made =
            PrefabManager::Ins().GetChatCellView(Runner(), kind, position);
        if (!made) return nullptr;
        engine::Node& cell = cellsRoot_->AddChild(std::move(made));
        engine::RectTransform t = cell.Transform();
        t.anchorMin = {0.0f, 1.0f};
        t.anchorMax = {1.0f, 1.0f};
        t.pivot = {0.5f, 1.0f};
        t.sizeDelta.x = 0.0f;
        cell.SetTransform(t);
        return cell.GetComponent<T>();
    }
    // SetData on `cell` for node `id`; answers the height it wrote.
    static float Measure(ChatCellView& cell, int id) {
        float height = -1.0f;
        cell.SetData(id, height);
        return height;
    }

    // --- Runner, list and canvas ---------------------------------------------------------
    ChatUIComponent& Runner() { return *runner_; }
    engine::ListView& List() { return *list_; }
    engine::Node& Tab() { return *tab_; }
    MonologPopoverUIComponent& Monolog() { return *monolog_; }
    AnimationPopoverUIComponent& AnimationPopover() { return *animation_; }
    ImagePopoverUIComponent& ImagePopover() { return *image_; }
    FocusedChatPopoverUIComponent& Focused() { return *focused_; }

    // The sprites AppMain finds: every test picture, or only those named.
    void UseSprites(std::initializer_list<std::string_view> only = {}) {
        app_->SetUiAtlas(MakeAtlas(only));
    }

    static engine::Loop& Loop() { return engine::Loop::Ins(); }
    static void Frames(uint64_t count) { Loop().RunFrames(count); }
    static const engine::DiagnosticsLog& Log() { return engine::DiagnosticsLog::Ins(); }
    static void Layout() { engine::UiRoot::Ins().Layout(); }
    size_t ChoiceSounds() const {
        return recording_->CallsOf("play", Define::SELECT_CLICK_EFM).size();
    }

    engine::testing::StorageSandbox sandbox_{
        engine::testing::StorageSandbox::Preferences::InMemory};
    engine::RecordingBackend* recording_ = nullptr;
    std::unique_ptr<AppMain> app_;

  private:
    // Configuration values the progress store reads, four characters at stat 50.
    static void InitProgress() {
        const std::pair<const char*, int> ints[] = {
            {"DEFAULT_CHAT_DATA_ID", kNode}, {"DEFAULT_ROUTE_ID", 1},
            {"DEFAULT_CHARACTER_STAT", 50},  {"CHARACTER_STAT_MIN", 0},
            {"CHARACTER_STAT_MAX", 100},     {"USER_TICKET_DEFAULT_AMOUNT", 3},
            {"TICKET_COST_ONE", 1},          {"TICKET_COST_BASIC", 2},
            {"TICKET_COST_PREMIUM", 3},      {"TICKET_COST_DELUXE", 4},
        };
        int num = 1;
        for (const auto& [key, value] : ints)
            AddSetting(num++, key, value, static_cast<float>(value));
        AddSetting(num++, "DEFAULT_GAME_SPEED", 0, 1.0f);
        AddCharacters(4);
        Core::Init();
        Core::System().Setting().Init();
        DataManager::InitDefaultSaveSetting();
        DataManager::InitPlayerData();
        Core::System().OptionSetting().Init();
        Core::System().OpitonSettingWithPlaying().Init();
        DataManager::LoadGameDataFromAutoSavedGameData();
        DataManager::SetChatAppearingSpeed(1.0f);
        DataManager::SetId(kNode);
    }
    // One sheet with the test pictures (all, or those in `only`) side by side, flat colours.
    static std::shared_ptr<const engine::Atlas> MakeAtlas(
        std::initializer_list<std::string_view> only) {
        std::vector<TestPicture> pictures;
        for (const TestPicture& p : kPictures)
            if (only.size() == 0 || std::find(only.begin(), only.end(), p.name) != only.end())
                pictures.push_back(p);
        pictures.insert(pictures.end(), std::begin(kInterfaceShapes), std::end(kInterfaceShapes));
        int width = 0, height = 0;
        for (const TestPicture& p : pictures) {
            width += p.w;
            height = std::max(height, p.h);
        }
        auto sheet = std::make_shared<engine::Image>(width, height);
        std::vector<engine::Atlas::Frame> frames;
        int x = 0;
        for (const TestPicture& p : pictures) {
            for (int py = 0; py < p.h; ++py)
                for (int px = 0; px < p.w; ++px) sheet->At(x + px, py) = p.colour;
            frames.push_back({p.name, {x, 0, p.w, p.h}, {0.5f, 0.5f}});
            x += p.w;
        }
        return std::make_shared<engine::Atlas>("Test", sheet, frames);
    }
    // The chat tab: the runner on the root, the chat view with its list, the four popovers
    // from their templates in front, and a node for loose cells.
    void BuildTab() {
        engine::UiRoot& ui = engine::UiRoot::Ins();
        engine::RectTransform t;
        t.anchorMin = t.anchorMax = {0.0f, 1.0f};
        t.pivot = {0.0f, 1.0f};
        t.sizeDelta = kViewSize;
        tab_ = &ui.Root().CreateChild("ChatTab");
        tab_->SetTransform(t);
        runner_ = &tab_->AddComponent<ChatUIComponent>();
        engine::Node& view = tab_->CreateChild("ChatView");
        view.SetTransform(t);
        list_ = &view.AddComponent<engine::ListView>();
        list_->SetSpacing(kSpacing);
        monolog_ = Instantiate<MonologPopoverUIComponent>("MonologPopover");
        animation_ = Instantiate<AnimationPopoverUIComponent>("AnimationPopover");
        image_ = Instantiate<ImagePopoverUIComponent>("ImagePopover");
        focused_ = Instantiate<FocusedChatPopoverUIComponent>("FocusedChatPopover");
        cellsRoot_ = &ui.Root().CreateChild("LooseCells");

        ChatViews views;
        views.listView = list_;
        views.focusedChatPopover = focused_;
        views.animationPopover = animation_;
        views.imagePopover = image_;
        views.monologPopover = monolog_;
        views.cells = &PrefabManager::Ins();
        runner_->Bind(views);
    }
    template <typename T>
    T* Instantiate(const std::string& name) {
        PrefabManager::Ins().Load();  // registers the chat view types
        std::unique_ptr<engine::Node> node =
            engine::TemplateLibrary::Ins().Instantiate("Prefabs/ChatPopovers/" + name);
        EXPECT_TRUE(node) << name;
        if (!node) return nullptr;
        EXPECT_TRUE(node->GetComponent<engine::TemplateInstance>()->Ok()) << name;
        return tab_->AddChild(std::move(node)).GetComponent<T>();
    }

    engine::Node* tab_ = nullptr;
    ChatUIComponent* runner_ = nullptr;
    engine::ListView* list_ = nullptr;
    MonologPopoverUIComponent* monolog_ = nullptr;
    AnimationPopoverUIComponent* animation_ = nullptr;
    ImagePopoverUIComponent* image_ = nullptr;
    FocusedChatPopoverUIComponent* focused_ = nullptr;
    engine::Node* cellsRoot_ = nullptr;
};

}  // namespace velmora::testing
