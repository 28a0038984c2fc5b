// A small chat screen built from a template, sized by its texts, scrolled, rendered through
// the offscreen software renderer and written to build/test-output/ui_screen.png for a person
// to look at. Uses the data folder's fonts when they were built, fixed-metric boxes otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/context.h"
#include "engine/render/png.h"
#include "engine/render/software_renderer.h"
#include "engine/text/text_engine.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/template_library.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_root.h"

namespace velmora::engine {
namespace {

namespace fs = std::filesystem;

// Chat comes before TitleBar and Tabs because sibling order is draw order, so the bars are painted
// over it. Its offsets leave 220 free at the bottom and 160 at the top, which are the heights of
// those bars. Content and Tabs start without children and are filled by the helpers below. The
// tests look nodes up by these names, so renaming one here means changing its path there too.
constexpr const char* kScreen = R"({
  "name": "ChatScreen",
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
  "components": [{"type": "Image", "color": "#1b1f27"}],
  "children": [
    {"name": "Chat",
     "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [0, 220], "offsetMax": [0, -160]},
     "components": [{"type": "Image", "color": "#222833"}, {"type": "ScrollView"}],
     "children": [
       {"name": "Content", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1]},
        "components": [{"type": "LayoutGroup", "direction": "vertical", "spacing": 28, "padding": [0, 0, 40, 40],
                        "stretchCross": true, "fitContent": true}]}]},
    {"name": "TitleBar", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 160]},
     "components": [{"type": "Image", "color": "#2e3645"}],
     "children": [
       {"name": "Title", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [48, 0]},
        "components": [{"type": "Text", "text": "Chapter 1 · <color=#f2c14e>Night Shift</color>", "fontSize": 54,
                        "bold": true, "alignment": "middleLeft"}]},
       {"name": "Language", "rect": {"anchor": [1, 0.5], "pivot": [1, 0.5], "anchoredPosition": [-30, 0],
                                     "sizeDelta": [260, 90]},
        "components": [{"type": "Image", "color": "#3a4456"},
                       {"type": "Dropdown", "options": ["English", "한국어", "ไทย"], "itemHeight": 90}],
        "children": [{"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [24, 0]},
                      "components": [{"type": "Text", "fontSize": 36, "alignment": "middleLeft", "wrap": false}]}]}]},
    {"name": "Tabs", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "sizeDelta": [0, 220]},
     "components": [{"type": "Image", "color": "#2e3645"},
                    {"type": "LayoutGroup", "spacing": 16, "padding": 24, "expandChildren": true, "stretchCross": true}]}
  ]
})";

// A message row: a bubble on the left or the right sized to its text, as the dialogue cell
// does it (box = min(preferred width, max width) x preferred height, plus padding).
void AddMessage(Node& content, const std::string& text, bool right) {
    // The paddings are totals for both sides, so the widest bubble is 680 + 64 = 744.
    constexpr float kMaxWidth = 680, kPadX = 64, kPadY = 44;
    Node& row = content.CreateChild("Row");
    Node& bubble = row.CreateChild("Bubble");
    RectTransform at;
    // Anchor and pivot share the same upper corner, so the bubble grows away from its edge of the
    // row when it is sized later. The 40 inset changes sign with the side to point inwards.
    at.anchorMin = at.anchorMax = {right ? 1.0f : 0.0f, 1};
    at.pivot = {right ? 1.0f : 0.0f, 1};
    at.anchoredPosition = {right ? -40.0f : 40.0f, 0};
    bubble.SetTransform(at);
    bubble.AddComponent<ImageView>().color =
        right ? Color{0.95f, 0.76f, 0.31f, 1} : Color{0.23f, 0.29f, 0.39f, 1};
    Node& box = bubble.CreateChild("Text");
    RectTransform centred;
    box.SetTransform(centred);
    Text& label = box.AddComponent<Text>();
    label.text = text;
    label.fontSize = 40;
    label.color = right ? Color{0.1f, 0.1f, 0.12f, 1} : Color::White();
    // The box gets the full allowed width before measuring, so the preferred height is that of
    // text wrapped at 680. Measuring first would use whatever width the box had before.
    box.SetSizeDelta({kMaxWidth, 0});
    const Vec2 size{std::min(label.PreferredWidth(), kMaxWidth), label.PreferredHeight()};
    // Short texts shrink the box: a preferred width of 300 gives a 300 wide box and a 364 wide
    // bubble.
    box.SetSizeDelta(size);
    bubble.SetSizeDelta({size.x + kPadX, size.y + kPadY});
    // The row is as tall as its bubble, since the vertical layout group stacks the rows and not
    // the bubbles inside them.
    row.SetSizeDelta({1080, size.y + kPadY});
}

// The tab gets no size here: the layout group on Tabs expands its children along the bar and
// stretches them across it.
void AddTab(Node& tabs, const char* name, bool selected) {
    Node& tab = tabs.CreateChild(name);
    tab.AddComponent<ImageView>().color =
        selected ? Color{0.95f, 0.76f, 0.31f, 1} : Color{0.23f, 0.27f, 0.34f, 1};
    Node& label = tab.CreateChild("Label");
    RectTransform fill;
    // Stretched anchors with a zero size delta keep the label as large as the tab, whatever width
    // the group gives it.
    fill.anchorMin = {0, 0};
    fill.anchorMax = {1, 1};
    fill.sizeDelta = {0, 0};
    label.SetTransform(fill);
    Text& text = label.AddComponent<Text>();
    text.text = name;
    text.fontSize = 32;
    text.align = HAlign::Center;
    text.verticalAlign = VAlign::Middle;
    text.color = selected ? Color{0.1f, 0.1f, 0.12f, 1} : Color::White();
}

// Turns canvas units into pixels of the 540 x 960 target, which is half the 1080 x 1920 canvas:
// (4, 1900) reads pixel (2, 950). Fractions are cut off, and the point has to lie on the canvas. A
// different renderer size would need a different divisor.
Rgba8 Pixel(const Image& image, float canvasX, float canvasY) {
    return image.At(static_cast<int>(canvasX / 2), static_cast<int>(canvasY / 2));
}

TEST(ScreenRender, ChatScreenFromATemplate) {
    engine::Context ctx;
    const fs::path fonts = fs::path(VELMORA_BINARY_DIR) / "data" / "Fonts";
    // Fonts are loaded only when the manifest exists, and a failed load counts as having none. The
    // checks below must therefore hold with either set of text metrics.
    const bool realFonts = fs::exists(fonts / "manifest.json") && TextEngine::Ins().UseFonts(fonts);

    UiRoot& ui = UiRoot::Ins();
    std::unique_ptr<Node> screen =
        TemplateLibrary::Ins().Build(nlohmann::json::parse(kScreen), "Tests/ChatScreen");
    ASSERT_TRUE(screen);
    // Build can return a node and still have met problems in the template, so the instance's own
    // status is checked besides the pointer.
    ASSERT_TRUE(screen->GetComponent<TemplateInstance>()->Ok());
    // Ownership passes to the canvas and screen is empty afterwards, so everything below goes
    // through this reference.
    Node& root = ui.Root().AddChild(std::move(screen));

    Node& content = *root.Find("Chat/Content");
    const char* lines[] = {"Are you still at the station?",
                           "Yes. The last train left an hour ago and the lights keep flickering.",
                           "네, 아직 여기 있어요. 조금 무서워요.",
                           "Stay where the cameras can see you. I'm on my way.",
                           "ขอบคุณมากครับ รีบมานะ",
                           "Someone just walked past the ticket gate…",
                           "Don't follow them. Tell me what they look like."};
    // Two rounds of seven make 14 rows, which has to be enough to overflow the list for the
    // MaxScroll check. The side depends on the index within a round, so the last row has index 6
    // and sits on the left.
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < std::size(lines); ++i) AddMessage(content, lines[i], i % 2 == 1);
    Node& tabs = *root.Find("Tabs");
    for (const char* name : {"Awards", "Album", "Chat", "People", "Story"})
        AddTab(tabs, name, name == std::string("Chat"));

    // Show the newest messages, with the list part-way through a row at its top edge, and the
    // language list open over everything.
    ui.Layout();
    auto* chat = root.Find("Chat")->GetComponent<ScrollView>();
    // The scroll range depends on the fitted height of Content, so this is meaningful only after
    // the layout pass above.
    ASSERT_GT(chat->MaxScroll(), 0);
    // Zero is the bottom end of the list, which the check on the last bubble relies on.
    chat->SetNormalizedPosition(0);
    root.Find("TitleBar/Language")->GetComponent<Dropdown>()->Open();

    SoftwareRenderer renderer(540, 960);
    // Set before rendering so that the canvas knows how many target pixels one of its units
    // covers.
    ui.SetPixelScale(renderer.Mapping().Scale());
    ui.Render(renderer);
    const Image& image = renderer.Target();
    const fs::path out = fs::path(VELMORA_BINARY_DIR) / "test-output" / "ui_screen.png";
    // The folder may not exist yet in a fresh build tree, and an existing one is no error.
    fs::create_directories(out.parent_path());
    std::string error;
    ASSERT_TRUE(SavePng(image, out, &error)) << error;
    std::cout << "screen written to " << out << (realFonts ? " (real fonts)" : " (fixed metrics)")
              << "\n";

    // The point lies left of the title text, which starts at 48, so no glyph can cover the bar's
    // colour.
    EXPECT_EQ(Pixel(image, 20, 20), (Rgba8{0x2e, 0x36, 0x45, 0xff}));  // title bar
    // The template gives this label no text. The dropdown fills in its first option, and opening
    // the list leaves it as it is.
    EXPECT_EQ(root.Find("TitleBar/Language/Label")->GetComponent<Text>()->text, "English");
    // At x = 4 the point falls inside the bar's padding of 24, beside the first tab.
    EXPECT_EQ(Pixel(image, 4, 1900), (Rgba8{0x2e, 0x36, 0x45, 0xff}));  // tab bar edge
    // The title bar ends at 160 and bubbles keep 40 away from the side, so this point shows the
    // list's background whichever row is scrolled there.
    EXPECT_EQ(Pixel(image, 4, 170),
              (Rgba8{0x22, 0x28, 0x33, 0xff}));  // chat background under the title
    // The last message's bubble (right side) ends above the bottom padding of the list; the
    // first rows scrolled out of view are clipped under the title bar.
    const Rect last = content.ChildAt(content.ChildCount() - 1).Find("Bubble")->WorldRect();
    // The tab bar takes 220 and the list's bottom padding 40, which puts the bubble's lower edge
    // at 1660.
    EXPECT_NEAR(last.Bottom(), 1920 - 220 - 40, 1.0f);
    // Six units in from the corner is inside the bubble but still within its padding, clear of the
    // text. The colour follows from AddMessage: 0.23 * 255 = 58.65 rounds to 0x3b, 0.29 gives 0x4a
    // and 0.39 gives 0x63.
    EXPECT_EQ(Pixel(image, last.x + 6, last.y + 6),
              (Rgba8{0x3b, 0x4a, 0x63, 0xff}));  // left bubble colour
}

}  // namespace
}  // namespace velmora::engine
