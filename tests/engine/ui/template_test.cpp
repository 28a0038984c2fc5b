// Templates: a JSON description becomes a node tree with its transforms, components and
// values; component classes bind named children and missing ones are load errors naming the
// template and the path; broken files, unknown types and misspelt keys are reported with the
// template's path and never stop the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/resources/resource_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/template_library.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tree.h"
#include "ui_test_support.h"

namespace velmora::engine {
namespace {

namespace fs = std::filesystem;

// A game-like cell class: binds its children when the template is built and notes the order
// of its hooks.
class DialogCell final : public Component {
  public:
    // Must match the name SetUp registers and the "type" in kDialog, since a template picks its
    // component class by this text.
    static constexpr std::string_view kTypeName = "DialogCell";
    std::string_view TypeName() const override { return kTypeName; }

    // Two of the bindings fail here, yet their results are stored as addresses and used later, so
    // a failed binding still has to yield a usable object. The order of the calls is the order of
    // the errors that a test compares, so moving a line means changing that list too.
    void Awake() override {
        journal.push_back("awake");
        bubble = &BindNode(GetNode(), "Bubble");
        text = &Bind<Text>(GetNode(), "Bubble/Text");
        portrait = &Bind<ImageView>(GetNode(), "Portrait");  // not in the template
        wrongKind = &Bind<Text>(GetNode(), "Bubble");        // there, but an image
        // Asks from the Bubble node, the parent of Bubble/Text, while the values are declared on
        // the cell's root: the lookup has to climb to the node that carries the TemplateInstance.
        const TemplateValues& values = TemplateInstance::ValuesOf(*text->GetNode().Parent());
        // The fallback 0 differs from the 760 in kDialog, so a lookup that missed would show in
        // the test.
        maxWidth = values.Number("maxWidth", 0);
        textPadding = values.Vector("textPadding", {});
        contentPaddingHeight = values.Number("contentPaddingHeight", 20);  // missing: reported
    }
    void OnEnable() override { journal.push_back("enable"); }

    float maxWidth = 0;  // from the template, canvas units
    Vec2 textPadding;    // from the template
    // Starts at 0 so that the 20 a test expects can only have come from the fallback in Awake.
    float contentPaddingHeight = 0;
    Node* bubble = nullptr;
    Text* text = nullptr;
    ImageView* portrait = nullptr;
    Text* wrongKind = nullptr;
    std::vector<std::string> journal;
};

// Template rectangles have y pointing up while WorldRect counts down from the top: the bubble's
// anchoredPosition y of -10 under a top anchor becomes y = 10. A Portrait child and a
// contentPaddingHeight value must stay absent, because the expected errors of DialogCell depend on
// it.
constexpr const char* kDialog = R"({
  "name": "ChatCell_NormalDialog_Left",
  "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 200]},
  "values": {"maxWidth": 760, "textPadding": [60, 40]},
  "components": [{"type": "DialogCell"}],
  "children": [
    {"name": "Bubble",
     "rect": {"anchor": [0, 1], "pivot": [0, 1], "anchoredPosition": [120, -10], "sizeDelta": [300, 100]},
     "components": [{"type": "Image", "color": "#336699", "border": 12}, {"type": "Button", "interactable": false}],
     "children": [
       {"name": "Text", "tag": "NotUpdate",
        "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [30, 20], "offsetMax": [-30, -20]},
        "components": [{"type": "Text", "text": "Hello", "fontSize": 36, "alignment": "middleCenter",
                        "color": [1, 0.5, 0, 1]}]}]},
    {"name": "Hidden", "active": false, "rect": {"scale": 2}}
  ]
})";

// gtest builds a new fixture object for each test, so the context and the template files start
// afresh every time.
class Templates : public ::testing::Test {
  protected:
    void SetUp() override {
        // Naming the folder after the running test keeps tests from seeing each other's files,
        // which matters most to the one that lists a folder.
        folder = fs::path(VELMORA_BINARY_DIR) / "test-data" / "ui-templates" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an earlier run of the same test left behind; the folders are then made by
        // hand because an ofstream does not create them.
        fs::remove_all(folder);
        fs::create_directories(folder / "Prefabs" / "Cells");
        // Template names such as Prefabs/Cells/Dialog are resolved against this root, so it is set
        // before a test loads anything.
        ResourceStore::Ins().SetRoot(folder);
        // The factory adds the component to the node it is given and returns it. It ignores the
        // values passed in, as DialogCell reads its own through TemplateInstance in Awake.
        library.RegisterComponent("DialogCell",
                                  [](Node& node, const TemplateValues&) -> Component* {
                                      return &node.AddComponent<DialogCell>();
                                  });
        Write("Prefabs/Cells/Dialog.json", kDialog);
    }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be loaded on the next line. Binary mode keeps the bytes as given on every platform. The
    // parent folder must already exist.
    void Write(const std::string& path, const std::string& text) {
        std::ofstream(folder / path, std::ios::binary) << text;
    }
    const std::vector<std::string>& Log() { return DiagnosticsLog::Ins().Messages(); }

    // Declared before `library` because members are initialised in order: the context has to exist
    // when TemplateLibrary::Ins() is called.
    engine::Context ctx;
    fs::path folder;
    TemplateLibrary& library = TemplateLibrary::Ins();
};

TEST_F(Templates, InstantiateBuildsTheDescribedTree) {
    std::unique_ptr<Node> cell = library.Instantiate("Prefabs/Cells/Dialog");
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->Name(), "ChatCell_NormalDialog_Left");
    EXPECT_TRUE(cell->ActiveSelf());
    Node* bubble = cell->Find("Bubble");
    Node* text = cell->Find("Bubble/Text");
    // Stops the test here on a missing node, since both pointers are dereferenced below.
    ASSERT_TRUE(bubble && text);
    EXPECT_EQ(text->Tag(), "NotUpdate");
    EXPECT_FALSE(cell->Find("Hidden")->ActiveSelf());
    // A single number for the scale applies to both axes.
    EXPECT_EQ(cell->Find("Hidden")->Scale(), (Vec2{2, 2}));

    // Rectangles inside a 1080-wide canvas: the cell spans the top, the bubble hangs from its
    // top-left corner, the text sits inside the bubble's padding.
    EXPECT_EQ(cell->WorldRect(), (Rect{0, 0, 1080, 200}));
    // x = 0 + 120 and y = 0 + 10 from the cell's top-left corner, with the size taken straight
    // from sizeDelta.
    EXPECT_EQ(bubble->WorldRect(), (Rect{120, 10, 300, 100}));
    // The text is stretched over the bubble and inset by its offsets: left 120 + 30 = 150, right
    // 420 - 30 = 390, so 240 wide; top 10 + 20 = 30, bottom 110 - 20 = 90, so 60 high.
    EXPECT_EQ(text->WorldRect(), (Rect{150, 30, 240, 60}));

    const auto* image = bubble->GetComponent<ImageView>();
    ASSERT_TRUE(image);
    // Six hex digits carry no alpha, which then counts as opaque.
    EXPECT_EQ(ToRgba8(image->color), (Rgba8{0x33, 0x66, 0x99, 0xff}));
    // One number for the border sets all four sides.
    EXPECT_EQ(image->border, (ImageView::Border{12, 12, 12, 12}));
    EXPECT_FALSE(bubble->GetComponent<Button>()->Interactable());
    const auto* label = text->GetComponent<Text>();
    EXPECT_EQ(label->text, "Hello");
    EXPECT_EQ(label->fontSize, 36);
    // The single word "middleCenter" is split into a horizontal and a vertical alignment.
    EXPECT_EQ(label->align, HAlign::Center);
    EXPECT_EQ(label->verticalAlign, VAlign::Middle);
    EXPECT_EQ(label->color, (Color{1, 0.5f, 0, 1}));

    // Every instance is a fresh tree; the file was read once.
    std::unique_ptr<Node> again = library.Instantiate("Prefabs/Cells/Dialog.json");
    ASSERT_TRUE(again);
    // The first tree is still alive, so a different address proves that the nodes are not shared.
    EXPECT_NE(again->Find("Bubble"), bubble);
    // Asked for once without and once with ".json", the template still takes one cache entry, so
    // both spellings have to reach the same key.
    EXPECT_EQ(library.CachedCount(), 1u);
    EXPECT_EQ(library.Load("Prefabs/Cells/Dialog"), library.Load("Prefabs/Cells/Dialog.json"));
}

TEST_F(Templates, ComponentClassesBindChildrenAndReadValues) {
    std::unique_ptr<Node> cell = library.Instantiate("Prefabs/Cells/Dialog");
    ASSERT_TRUE(cell);
    auto* dialog = cell->GetComponent<DialogCell>();
    ASSERT_TRUE(dialog);
    // The journal also shows that each hook ran exactly once, and that both had run by the time
    // Instantiate returned.
    EXPECT_EQ(dialog->journal,
              (std::vector<std::string>{"awake", "enable"}));  // bound before enabled
    EXPECT_EQ(dialog->bubble, cell->Find("Bubble"));
    EXPECT_EQ(dialog->text, cell->Find("Bubble/Text")->GetComponent<Text>());
    EXPECT_EQ(dialog->maxWidth, 760);
    EXPECT_EQ(dialog->textPadding, (Vec2{60, 40}));
    EXPECT_EQ(dialog->contentPaddingHeight, 20);  // the fallback

    // Listed in the order of the calls in Awake. Bubble exists but holds an Image, so its message
    // differs from that of the absent Portrait.
    const std::vector<std::string> expected = {
        "template Prefabs/Cells/Dialog: missing child 'Portrait'",
        "template Prefabs/Cells/Dialog: child 'Bubble' has no Text",
        "template Prefabs/Cells/Dialog: value 'contentPaddingHeight' is missing",
    };
    EXPECT_EQ(cell->GetComponent<TemplateInstance>()->Errors(), expected);
    // The same messages go to the instance and to the global log, each once and in the same order.
    EXPECT_EQ(Log(), expected);

    // The stand-ins are real components on hidden nodes: using them is harmless.
    ASSERT_TRUE(dialog->portrait && dialog->wrongKind);
    dialog->wrongKind->text = "never shown";
    EXPECT_FALSE(dialog->portrait->GetNode().ActiveInHierarchy());
    DrawList list;
    DrawTree(*cell, list);
    // Other kinds of command pass unchecked; a filled rectangle is accepted only if it is exactly
    // the bubble's.
    for (const DrawCommand& command : list.Commands()) {  // the bubble and its text only
        const auto* fill = std::get_if<FillRectCommand>(&command);
        EXPECT_TRUE(fill == nullptr || fill->rect == (Rect{120, 10, 300, 100}));
    }
    EXPECT_EQ(cell->Find("Portrait"), nullptr);  // stand-ins are not found by path
}

// A node made by hand has no TemplateInstance above it, so the message is prefixed with the node's
// path from its root instead of a template name.
TEST_F(Templates, BindingOutsideTemplatesNamesTheNode) {
    Node root("Canvas");
    Node& screen = root.CreateChild("Settings");
    Bind<Text>(screen, "Title");
    EXPECT_EQ(Log().back(), "node 'Canvas/Settings': missing child 'Title'");
    // With no instance to be found, ValuesOf still returns something that can be queried, and it
    // answers with the fallback.
    EXPECT_EQ(TemplateInstance::ValuesOf(screen).Number("maxWidth", 5),
              5);  // no template: no values
}

TEST_F(Templates, BrokenTemplatesAreReportedWithTheirPath) {
    // The doubled comma makes this a syntax error, whereas List.json below parses well but has an
    // array where a node object is needed.
    Write("Prefabs/Broken.json", R"({"name": "Broken", "children": [ {"name": "A",, }]})");
    Write("Prefabs/List.json", R"([1, 2])");
    EXPECT_EQ(library.Instantiate("Prefabs/Broken"), nullptr);
    // Asked for a second time to show that the failure is not logged again: the next message must
    // already be the one for Missing.
    EXPECT_EQ(library.Instantiate("Prefabs/Broken"), nullptr);
    EXPECT_EQ(library.Instantiate("Prefabs/Missing"), nullptr);
    EXPECT_EQ(library.Instantiate("Prefabs/List"), nullptr);
    EXPECT_EQ(library.Instantiate("../outside"), nullptr);
    // Guards the indexed reads below, which would otherwise run past the end of the log.
    ASSERT_GE(Log().size(), 4u);
    // Only the start of the message and the line number are compared, as the rest is the JSON
    // parser's own wording.
    EXPECT_TRUE(Log()[0].starts_with("template Prefabs/Broken: malformed JSON: ")) << Log()[0];
    EXPECT_NE(Log()[0].find("line 1"), std::string::npos) << Log()[0];
    EXPECT_EQ(Log()[1], "template Prefabs/Missing: not found");  // the broken one reported once
    EXPECT_EQ(Log()[2], "template Prefabs/List: the top level is not a node object");
    // The refused path already ends in ".json", so the extension is added before the path is
    // checked. The template is then also reported as not found.
    EXPECT_TRUE(
        DiagnosticsLog::Ins().Contains("resource path refused ('..' piece): ../outside.json"));
    EXPECT_TRUE(DiagnosticsLog::Ins().Contains("template ../outside: not found"));
}

TEST_F(Templates, UnknownTypesAndKeysAreReportedAndTheRestIsBuilt) {
    // Each fault sits beside something valid, so the test can tell that one bad key or component
    // does not cost the node its other parts.
    Write("Prefabs/Odd.json", R"({
      "name": "Odd", "colour": "red",
      "children": [
        {"name": "Body", "rect": {"sizeDelta": [10, 10], "pivto": [0, 0]},
         "components": [{"type": "Sparkle"}, {"type": "Text", "fontSize": "big", "colr": "#fff"},
                        {"color": "#fff"}, {"type": "Text", "alignment": "middle"}],
         "children": [{"rect": {}}]},
        {"name": "List", "components": [{"type": "ScrollView", "content": "Nope"}]}
      ]})");
    std::unique_ptr<Node> odd = library.Instantiate("Prefabs/Odd");
    ASSERT_TRUE(odd);
    Node* body = odd->Find("Body");
    ASSERT_TRUE(body);
    // The correct sizeDelta is applied although 'pivto' next to it is unknown.
    EXPECT_EQ(body->Size(), (Vec2{10, 10}));
    EXPECT_EQ(body->GetComponent<Text>()->fontSize, 30);  // the default survives a bad value
    // The order is part of the check. Faults in the nodes themselves come first, the child Body's
    // before those of its parent Odd; component faults follow, node by node, in the order the
    // components are written.
    const std::vector<std::string> expected = {
        "template Prefabs/Odd: node 'Body' rect 'pivto' is unknown",
        "template Prefabs/Odd: node 'Body' has a child without a \"name\"",
        "template Prefabs/Odd: node 'Odd' 'colour' is unknown",
        "template Prefabs/Odd: node 'Body': unknown component type 'Sparkle'",
        "template Prefabs/Odd: node 'Body' Text property 'fontSize' should be a number",
        "template Prefabs/Odd: node 'Body' Text property 'colr' is unknown",
        "template Prefabs/Odd: node 'Body': a component needs a \"type\"",
        "template Prefabs/Odd: node 'Body' Text property 'alignment' should be one of upperLeft, "
        "upperCenter, "
        "upperRight, middleLeft, middleCenter, middleRight, lowerLeft, lowerCenter, lowerRight",
        "template Prefabs/Odd: node 'List' ScrollView property 'content': missing child 'Nope'",
    };
    EXPECT_EQ(odd->GetComponent<TemplateInstance>()->Errors(), expected);
}

TEST_F(Templates, BuiltInComponentsReadTheirProperties) {
    Write("Prefabs/Screen.json", R"({
      "name": "Screen", "active": false,
      "children": [
        {"name": "Row", "components": [{"type": "LayoutGroup", "direction": "vertical", "spacing": 8,
                                         "padding": [1, 2, 3, 4], "childAlignment": "lowerRight",
                                         "fitContent": true}]},
        {"name": "List", "components": [{"type": "ScrollView", "movement": "clamped", "inertia": false}],
         "children": [{"name": "Content"}]}
      ]})");
    std::unique_ptr<Node> screen = library.Instantiate("Prefabs/Screen");
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->ActiveSelf());  // an inactive template stays inactive
    const auto* row = screen->Find("Row")->GetComponent<LayoutGroup>();
    EXPECT_EQ(row->direction, LayoutGroup::Direction::Vertical);
    EXPECT_EQ(row->spacing, 8);
    // The fourth padding number is the bottom one.
    EXPECT_EQ(row->padding.bottom, 4);
    // "lowerRight" becomes End on both axes: right for x, lower for y.
    EXPECT_EQ(row->alignX, LayoutGroup::Align::End);
    EXPECT_EQ(row->alignY, LayoutGroup::Align::End);
    EXPECT_TRUE(row->fitContent);
    const auto* list = screen->Find("List")->GetComponent<ScrollView>();
    EXPECT_EQ(list->content.Get(), screen->Find("List/Content"));  // "Content" by default
    EXPECT_EQ(list->movement, ScrollView::Movement::Clamped);
    EXPECT_FALSE(list->inertia);
    // Checks both places, because an error noted on the instance is also expected in the log.
    EXPECT_TRUE(screen->GetComponent<TemplateInstance>()->Ok());
    EXPECT_TRUE(Log().empty());
}

TEST_F(Templates, ListsAFolderAndResolvesSprites) {
    // SetUp has already written Dialog.json to this folder, so the listing should hold two names,
    // in alphabetical order rather than in the order of writing.
    Write("Prefabs/Cells/Blank.json", R"({"name": "ChatCell_Blank"})");
    Write("Prefabs/Cells/notes.txt", "not a template");
    // The text file is skipped, the trailing slash is tolerated, and the names come back without
    // ".json", in the form Instantiate takes.
    EXPECT_EQ(library.List("Prefabs/Cells/"),
              (std::vector<std::string>{"Prefabs/Cells/Blank", "Prefabs/Cells/Dialog"}));

    // An empty SpriteRef is how the resolver says that it does not know a name; the library turns
    // that into the error expected below.
    library.SetSpriteResolver([](std::string_view name) {
        return name == "bubble" ? Atlas::WholeImage(std::make_shared<const Image>(8, 4), "bubble")
                                : SpriteRef{};
    });
    Write("Prefabs/Pic.json",
          R"({"name": "Pic", "components": [{"type": "Image", "sprite": "bubble"}],
                                  "children": [{"name": "Bad", "components": [{"type": "Image", "sprite": "nope"}]}]})");
    // The unknown sprite on the child does not stop the tree from being built.
    std::unique_ptr<Node> pic = library.Instantiate("Prefabs/Pic");
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->GetComponent<ImageView>()->sprite.Width(), 8);
    EXPECT_EQ(
        pic->GetComponent<TemplateInstance>()->Errors(),
        (std::vector<std::string>{
            "template Prefabs/Pic: node 'Bad' Image property 'sprite': no sprite called 'nope'"}));
}

// Numbers beyond what the property type holds are wrong values, never wrapped or converted
// with undefined results.
TEST_F(Templates, NumbersOutsideTheirTypeAreReportedAndTheFallbackKept) {
    struct Case {
        const char* json;
        bool whole;  // read with Int, else with Number
    };
    // The whole numbers go past the int range of -2147483648 to 2147483647, the second negative
    // bound by just one, and 2.5 has a fraction. 1e39 fits a double but not a float, whose largest
    // value is about 3.4e38.
    const Case cases[] = {
        {"1e20", true}, {"3000000000", true}, {"-2147483649", true}, {"18446744073709551615", true},
        {"2.5", true},  {"1e39", false},      {"-1e39", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Emptied for every case so that the count of one below belongs to this case alone.
        DiagnosticsLog::Ins().Clear();
        const TemplateValues values(nlohmann::json::parse(std::string(R"({"v": )") + c.json + "}"),
                                    "t", false);
        if (c.whole)
            EXPECT_EQ(values.Int("v", 7), 7);
        else
            EXPECT_EQ(values.Number("v", 7.0f), 7.0f);
        EXPECT_EQ(Log().size(), 1u);
    }
    const TemplateValues fine(
        nlohmann::json::parse(R"({"a": 2147483647, "b": -4.0, "c": [1, 1e39]})"), "t", false);
    // The largest int is still accepted, and -4.0 counts as whole because its fraction is zero.
    EXPECT_EQ(fine.Int("a", 0), 2147483647);
    EXPECT_EQ(fine.Int("b", 0), -4);
    // One component out of range rejects the whole vector: the result is the fallback {5, 5}, not
    // {1, 5}.
    EXPECT_EQ(fine.Vector("c", {5, 5}), (Vec2{5, 5}));
}

// Nesting is limited so a hostile template cannot exhaust the stack; the limit itself builds.
TEST_F(Templates, TemplatesNestedTooDeeplyAreRefusedByName) {
    // Wraps a leaf in `levels` nodes, so the tree is levels + 1 deep. The text is built with
    // loops, so the helper itself does not recurse.
    const auto nested = [](size_t levels) {
        std::string text;
        for (size_t i = 0; i < levels; ++i) text += R"({"name": "N", "children": [)";
        text += R"({"name": "Leaf"})";
        for (size_t i = 0; i < levels; ++i) text += "]}";
        return text;
    };
    Write("Prefabs/Deep.json", nested(12000));
    // 255 wrappers and the leaf make exactly 256 levels, the deepest tree allowed.
    Write("Prefabs/Limit.json", nested(TemplateLibrary::kMaxDepth - 1));
    EXPECT_EQ(library.Instantiate("Prefabs/Deep"), nullptr);
    EXPECT_TRUE(DiagnosticsLog::Ins().Contains(
        "template Prefabs/Deep: nodes nest deeper than 256 levels; the template is not used"));
    const std::unique_ptr<Node> limit = library.Instantiate("Prefabs/Limit");
    ASSERT_TRUE(limit);
    std::string path = "N";
    // Find starts below the root, so of the 255 nodes called N the path names 254: one from the
    // initial string and 253 from the loop.
    for (size_t i = 2; i < TemplateLibrary::kMaxDepth - 1; ++i) path += "/N";
    EXPECT_NE(limit->Find(path + "/Leaf"), nullptr);
}

}  // namespace
}  // namespace velmora::engine
