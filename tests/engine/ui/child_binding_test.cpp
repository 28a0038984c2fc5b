// Child lists: one list per component class drives reading the paths a template gives and
// binding every member; renamed children are found where the template says, members declared
// in a base class bind on the derived class, and a missing or wrong child is reported with
// template and path and bound to a hidden stand-in, so no member is left null.
#include "engine/ui/child_binding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/resources/resource_store.h"
#include "engine/ui/image_view.h"
#include "engine/ui/template_library.h"
#include "engine/ui/text.h"

namespace velmora::engine {
namespace {

namespace fs = std::filesystem;

// A base panel with one child of its own, and a card adding two more and a fixed one.
class Panel : public Component {
  public:
    Node* frame = nullptr;
};

class Card final : public Panel {
  public:
    static constexpr std::string_view kTypeName = "Card";
    std::string_view TypeName() const override { return kTypeName; }

    static std::span<const ChildBinding<Card>> Children() {
        static constexpr ChildBinding<Card> kChildren[] = {
            Child<&Card::frame>("frame", "Frame"),
            Child<&Card::title>("title", "Frame/Title"),
            Child<&Card::icon>("icon", "Icon"),
            Child<&Card::badge>("", "Badge"),
        };
        return kChildren;
    }
    void ReadTemplate(const TemplateValues& props) { paths = ReadChildPaths(props, Children()); }
    void Awake() override { BindChildren(*this, GetNode(), Children(), paths); }

    Text* title = nullptr;
    ImageView* icon = nullptr;
    Text* badge = nullptr;
    std::vector<std::string> paths;
};

class ChildBindingTest : public ::testing::Test {
  protected:
    ChildBindingTest() {
        folder_ = fs::path(VELMORA_BINARY_DIR) / "test-data" / "child-binding" /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "Prefabs");
        ResourceStore::Ins().SetRoot(folder_);
        TemplateLibrary::Ins().RegisterComponent(
            "Card", [](Node& node, const TemplateValues& props) -> Component* {
                Card& card = node.AddComponent<Card>();
                card.ReadTemplate(props);
                return &card;
            });
    }

    // Builds a card whose component properties are `props` over the given children.
    std::unique_ptr<Node> Build(const std::string& props, const std::string& children) {
        std::ofstream(folder_ / "Prefabs" / "Card.json", std::ios::binary)
            << R"({"name": "Card", "components": [{"type": "Card")" << props
            << R"(}], "children": [)" << children << "]}";
        return TemplateLibrary::Ins().Instantiate("Prefabs/Card");
    }
    const std::vector<std::string>& Errors(const Node& root) {
        return root.GetComponent<TemplateInstance>()->Errors();
    }

    Context ctx_;
    fs::path folder_;
};

constexpr const char* kText = R"({"type": "Text"})";
constexpr const char* kImage = R"({"type": "Image"})";

std::string NodeJson(const std::string& name, const std::string& component,
                     const std::string& children = "") {
    return R"({"name": ")" + name + R"(", "components": [)" + component + R"(], "children": [)" +
           children + "]}";
}

TEST_F(ChildBindingTest, TheTemplateRenamesChildrenAndTheRestKeepTheirDefaults) {
    const std::string children = NodeJson("Frame", "", NodeJson("Title", kText)) + "," +
                                 NodeJson("Header", "", NodeJson("Caption", kText)) + "," +
                                 NodeJson("Icon", kImage) + "," + NodeJson("Badge", kText);
    std::unique_ptr<Node> root = Build(R"(, "title": "Header/Caption")", children);
    ASSERT_TRUE(root);
    const Card* card = root->GetComponent<Card>();
    ASSERT_TRUE(card);
    EXPECT_TRUE(Errors(*root).empty());
    EXPECT_EQ(card->frame, root->Find("Frame"));  // a base-class member, bound on the card
    EXPECT_EQ(card->title, root->Find("Header/Caption")->GetComponent<Text>());
    EXPECT_EQ(card->icon, root->Find("Icon")->GetComponent<ImageView>());
    EXPECT_EQ(card->badge, root->Find("Badge")->GetComponent<Text>());
}

TEST_F(ChildBindingTest, MissingAndWrongChildrenAreReportedAndBoundToStandIns) {
    // The icon is missing, the title path names an image, the frame property is no path.
    const std::string children =
        NodeJson("Frame", "") + "," + NodeJson("Picture", kImage) + "," + NodeJson("Badge", kText);
    std::unique_ptr<Node> root = Build(R"(, "frame": 7, "title": "Picture")", children);
    ASSERT_TRUE(root);
    const Card* card = root->GetComponent<Card>();
    ASSERT_TRUE(card);
    const std::vector<std::string> expected = {
        "template Prefabs/Card: node 'Card' Card property 'frame' should be a text",
        "template Prefabs/Card: child 'Picture' has no Text",
        "template Prefabs/Card: missing child 'Icon'",
    };
    EXPECT_EQ(Errors(*root), expected);
    EXPECT_EQ(DiagnosticsLog::Ins().Messages(), expected);
    EXPECT_EQ(card->frame, root->Find("Frame"));  // the default path after the bad property
    ASSERT_TRUE(card->title && card->icon);
    EXPECT_FALSE(card->title->GetNode().ActiveInHierarchy());
    EXPECT_FALSE(card->icon->GetNode().ActiveInHierarchy());
}

TEST_F(ChildBindingTest, WithoutTemplatePathsEveryChildIsBoundAtItsDefault) {
    Node root("Card");
    Node& frame = root.CreateChild("Frame");
    Text& title = frame.CreateChild("Title").AddComponent<Text>();
    ImageView& icon = root.CreateChild("Icon").AddComponent<ImageView>();
    Text& badge = root.CreateChild("Badge").AddComponent<Text>();
    Card& card = root.AddComponent<Card>();
    BindChildren(card, root, Card::Children());
    EXPECT_EQ(card.frame, &frame);
    EXPECT_EQ(card.title, &title);
    EXPECT_EQ(card.icon, &icon);
    EXPECT_EQ(card.badge, &badge);
}

}  // namespace
}  // namespace velmora::engine
