// A conversation played by the runner on the demo cell templates (a time line, speaker lines,
// incoming and outgoing bubbles, a picture, an event line and a choice), and the monologue and
// focused-message popovers, rendered through the software renderer to
// build/test-output/chat_cells.png and chat_popovers.png for a person to look at. Uses the data
// folder's fonts when they were built, fixed metrics otherwise.
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>

#include "cells_fixture.h"
#include "engine/render/png.h"
#include "engine/render/software_renderer.h"
#include "engine/text/text_engine.h"
#include "engine/ui/image_view.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

// Blends from a (t = 0) to b (t = 1), alpha included. t is not clamped, so callers keep it within
// 0 to 1.
engine::Rgba8 Mix(engine::Rgba8 a, engine::Rgba8 b, float t) {
    const auto lerp = [t](uint8_t x, uint8_t y) {
        // The subtraction is done in int, so a falling channel gives a negative step instead of
        // wrapping. From 233 to 160 at t = 0.5 the sum is 196.5, stored as 197.
        return static_cast<uint8_t>(std::lround(x + (y - x) * t));
    };
    return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

// Pictures that read as such: a round portrait (transparent corners) and a night scene with a
// lighthouse, drawn into one sheet.
std::shared_ptr<const engine::Atlas> SceneAtlas() {
    // The sheet is 704 x 320: the portrait takes columns 0 to 127, the scene 128 to 607 and the
    // white shapes 608 to 703.
    constexpr int kFace = 128, kSceneW = 480, kSceneH = 320, kShapes = 96;
    // The transparent fill matters: the portrait loop skips pixels outside its circle and leaves
    // them as they are here.
    auto sheet = std::make_shared<engine::Image>(kFace + kSceneW + kShapes, kSceneH,
                                                 engine::Rgba8{0, 0, 0, 0});
    // The interface shapes as flat white blocks in a column of their own.
    for (int y = 0; y < kShapes; ++y)
        for (int x = 0; x < kShapes; ++x) sheet->At(kFace + kSceneW + x, y) = {255, 255, 255, 255};
    std::vector<engine::Atlas::Frame> frames{
        {"pf_mira", {0, 0, kFace, kFace}, {0.5f, 0.5f}},
        {"lighthouse", {kFace, 0, kSceneW, kSceneH}, {0.5f, 0.5f}}};
    // All shape frames start at the same corner of the white block and differ only in size, so a
    // shape must fit in 96 x 96 or its frame takes in transparent pixels.
    for (const TestPicture& shape : kInterfaceShapes)
        frames.push_back({shape.name, {kFace + kSceneW, 0, shape.w, shape.h}, {0.5f, 0.5f}});
    for (int y = 0; y < kFace; ++y)
        for (int x = 0; x < kFace; ++x) {
            // Samples at pixel centres, in units of the portrait's width: column 0 gives dx of
            // about -0.496, column 127 about 0.496.
            const float dx = (x + 0.5f) / kFace - 0.5f, dy = (y + 0.5f) / kFace - 0.5f;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r > 0.5f) continue;
            engine::Rgba8 c = Mix({233, 150, 122, 255}, {160, 82, 120, 255}, (y * 1.0f) / kFace);
            if (r < 0.2f && dy < 0.05f) c = Mix(c, {255, 225, 200, 255}, 0.6f);  // a face-lit glow
            // The outer rim fades out to soften the edge: r = 0.49 is half transparent, and r =
            // 0.5 fully so.
            sheet->At(x, y) = Mix(c, {0, 0, 0, 0}, std::max(0.0f, (r - 0.48f) / 0.02f));
        }
    for (int y = 0; y < kSceneH; ++y)
        for (int x = 0; x < kSceneW; ++x) {
            engine::Rgba8 c =
                Mix({20, 28, 58, 255}, {62, 74, 118, 255}, y / float(kSceneH));             // sky
            // Later layers overwrite or tint the earlier ones, so the order from sky to beam
            // counts. The sea's blend runs from 1/90 at row 231 to 89/90 at the last row, 319.
            if (y > 230) c = Mix({18, 34, 52, 255}, {10, 18, 30, 255}, (y - 230) / 90.0f);  // sea
            const int tower = 330;
            // The tower reaches down to row 239, past the first sea rows, so it has to be drawn
            // after the sea.
            if (x > tower - 14 && x < tower + 14 && y > 120 && y < 240) c = {214, 218, 228, 255};
            if (x > tower - 20 && x < tower + 20 && y > 100 && y <= 120) c = {242, 193, 78, 255};
            // The beam, fanning out to the left.
            const float bx = float(tower - x), by = float(y - 110);
            // The beam's half-height is 0.18 of the distance from the tower, and its strength
            // falls to nothing at the left edge. At bx = 100 it covers less than 18 rows either
            // way at a strength of about 0.24.
            if (bx > 0 && std::abs(by) < bx * 0.18f)
                c = Mix(c, {242, 210, 120, 255}, 0.35f * (1 - bx / tower));
            sheet->At(kFace + x, y) = c;
        }
    return std::make_shared<engine::Atlas>("Scene", sheet, std::move(frames));
}

class CellsRenderTest : public CellsTest {
  protected:
    CellsRenderTest() {
        const fs::path fonts = fs::path(VELMORA_BINARY_DIR) / "data" / "Fonts";
        // The manifest is checked first, so UseFonts is not called for a folder that was never
        // built. The flag stays false if loading fails too.
        realFonts_ =
            fs::exists(fonts / "manifest.json") && engine::TextEngine::Ins().UseFonts(fonts);
        app_->SetUiAtlas(SceneAtlas());
        engine::Node& backdrop = engine::UiRoot::Ins().Root().CreateChild("Backdrop");
        // First among its siblings, so the opaque backdrop lies behind the chat instead of
        // covering it.
        backdrop.SetAsFirstSibling();
        engine::RectTransform fill;
        // Anchors at opposite corners with no extra size stretch the backdrop over its whole
        // parent.
        fill.anchorMin = {0, 0};
        fill.anchorMax = {1, 1};
        fill.sizeDelta = {0, 0};
        backdrop.SetTransform(fill);
        backdrop.AddComponent<engine::ImageView>().color = *engine::Color::FromHex("#141a2b");
        AddText(101, "Mira");
        AddPicture(2, "Images/pf_mira");
    }
    // Renders the canvas at half size and writes it under build/test-output/.
    engine::Image Render(const std::string& file) {
        engine::SoftwareRenderer renderer(540, 960);
        engine::UiRoot& ui = engine::UiRoot::Ins();
        // The scale has to be set and the layout run before drawing. The tests read WorldRect
        // after this call and compare it with the pixels drawn here.
        ui.SetPixelScale(renderer.Mapping().Scale());
        ui.Layout();
        ui.Render(renderer);
        const fs::path out = fs::path(VELMORA_BINARY_DIR) / "test-output" / file;
        fs::create_directories(out.parent_path());
        std::string error;
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed save is
        // recorded and the image is still returned for the pixel checks.
        EXPECT_TRUE(engine::SavePng(renderer.Target(), out, &error)) << error;
        std::cout << file << " written to " << out
                  << (realFonts_ ? " (real fonts)" : " (fixed metrics)") << "\n";
        return renderer.Target();
    }
    // Takes canvas units and halves them to match the 540 x 960 target: canvas (101, 300) reads
    // pixel (50, 150). A change of the render size must be made here as well.
    static engine::Rgba8 Pixel(const engine::Image& image, engine::Vec2 canvas) {
        return image.At(static_cast<int>(canvas.x / 2), static_cast<int>(canvas.y / 2));
    }
    // Rounds each channel back to its byte and makes the result opaque: "#6c8cff" becomes {108,
    // 140, 255, 255}.
    static engine::Rgba8 Hex(const char* hex) {
        const engine::Color c = *engine::Color::FromHex(hex);
        return {static_cast<uint8_t>(std::lround(c.r * 255)),
                static_cast<uint8_t>(std::lround(c.g * 255)),
                static_cast<uint8_t>(std::lround(c.b * 255)), 255};
    }

    // Only labels the log line in Render; no check depends on it.
    bool realFonts_ = false;
};

TEST_F(CellsRenderTest, AConversationUpToAChoice) {
    const int n = kNode;
    AddNode(Row(n, "Today, 2:14 AM").Type(NodeType::SystemMessage).At(0).Next({n + 100}));
    AddNode(Row(n + 100, "Are you awake?").Speaker(2, 101).Next({n + 200}));
    AddNode(Row(n + 200,
                "Sorry. I know it's been almost a year. You were the only one I could think of.")
                .Speaker(2, 101)
                .Next({n + 300}));
    AddNode(Row(n + 300, "Mira? It's 2 a.m. Are you okay?").At(2).Next({n + 400}));
    AddNode(Row(n + 400, "It's been dark for twenty years.;It just came on.")
                .Speaker(2, 101)
                .Next({n + 500}));
    // The text of a picture node is the sprite's name, here the scene frame from SceneAtlas.
    AddNode(Row(n + 500, "lighthouse").Type(NodeType::Image).Speaker(2, 101).Next({n + 600}));
    AddNode(Row(n + 600, "An unknown number joined the conversation.")
                .Type(NodeType::SystemMessage2)
                .At(0)
                .Next({n + 700}));
    // The test stops at this choice, so the nodes n + 800 and n + 900 it leads to are not added.
    AddNode(Row(n + 700, "Stay inside. Lock the door./Go. But keep texting me.")
                .Type(NodeType::Select)
                .At(0)
                .Next({n + 800, 0, n + 900}));
    DataManager::SetId(n);
    Runner().ProcessChatData(false);
    ASSERT_TRUE(Loop().RunUntil(
        [&] {
            // The emptiness check comes first because back() on an empty list is undefined.
            return !Runner().SaveChatDataList().empty() &&
                   Runner().SaveChatDataList().back().id == n + 700;
        },
        5.0));
    Loop().RunFor(0.4);  // the choice's pulse under way
    // The streamed message is evaluated only when the check fails, so front() is not reached on an
    // empty log.
    EXPECT_TRUE(Log().Messages().empty()) << Log().Messages().front();

    const engine::Image image = Render("chat_cells.png");
    // The choice at the bottom, an outgoing bubble in the accent colour, an incoming one in
    // its own; spot checks at cell centres.
    const int last = List().Count() - 1;
    ASSERT_GE(last, 0);
    engine::Node* choice = List().CellForIndex(last);
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->Name(), "ChatCell_Select_2");
    for (int i = 0; i <= last; ++i) {
        engine::Node* cell = List().CellForIndex(i);
        // Rows without a cell, and cells without a bubble such as the speaker lines, are passed
        // over.
        if (!cell || !cell->Find("Bubble")) continue;
        const engine::Rect bubble = cell->Find("Bubble")->WorldRect();
        // Dialogue bubbles are 60 units wider than their text, so a point 8 units in from the left
        // edge falls in the padding and not on a glyph.
        const engine::Vec2 inside{bubble.x + 8, bubble.y + bubble.h / 2};
        if (cell->Name() == "ChatCell_NormalDialog_Right") {
            // Exact equality holds because the interface shapes are flat white, which leaves the
            // bubble's tint unchanged.
            EXPECT_EQ(Pixel(image, inside), Hex("#6c8cff"));
        } else if (cell->Name() == "ChatCell_NormalDialog_Left") {
            EXPECT_EQ(Pixel(image, inside), Hex("#2f3a55"));
        }
    }
}

TEST_F(CellsRenderTest, TheMonologueAndFocusedPopoversOverTheList) {
    AddNode(Row(kNode, "The beam is pointing at my window.;It hasn't moved in an hour.")
                .Type(NodeType::Monolog)
                .Speaker(2, 101));
    std::vector<SavedChatData> list;
    for (int i = 1; i <= 6; ++i) {
        AddNode(
            Row(kNode + 100 * i, i % 2 ? "Are you still there?" : "I'm here.").At(i % 2 ? 1 : 2));
        list.push_back({kNode + 100 * i, 0.0f, false});
    }
    // The saved list is filled directly, so six messages stand behind the popovers without the
    // runner playing them.
    Runner().SetSaveChatDataList(list);
    Runner().ResizeScrollRect(true);
    Monolog().Activate(kNode);
    // At 0.6 s into the 1.5 s pulse the card is at its full 1.05 scale and the portrait is still
    // growing.
    Loop().RunFor(0.6);
    Render("chat_monologue.png");
    // Hidden before the next popover opens, so that it does not show in the second picture.
    Monolog().Inactivate();

    // The focused message finds its picture through the Param value "3", which must match this
    // code.
    AddPicture(3, "Images/pf_mira");
    AddNode(
        Row(kNode + 900, "It just came on.\nNobody has had a key to that door for twenty years.")
            .Type(NodeType::NormalDialog_Focused)
            .First(Command::Param, "3"));
    Focused().Activate(kNode + 900, true);
    const engine::Image image = Render("chat_focused.png");
    const engine::Rect box = Focused().chatBackground->WorldRect();
    EXPECT_EQ(Pixel(image, {box.x + 20, box.y + box.h - 10}).a, 255);
}

}  // namespace
}  // namespace velmora::testing
