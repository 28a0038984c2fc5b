// The node tree: finding by path and tag, sibling order as draw order, activity and the
// enable/disable hooks, and destroying nodes from inside callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/gfx/draw_list.h"
#include "engine/loop/loop.h"
#include "engine/ui/image_view.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_tree.h"
#include "ui_test_support.h"

namespace velmora::engine {
namespace {

// Records its hooks in a shared journal, prefixed with its node's name.
class Probe final : public Component {
  public:
    // The journal is borrowed, not owned, so it has to outlive the probe. Tests that build their
    // own root declare the journal before it, so the journal is destroyed after the tree.
    explicit Probe(std::vector<std::string>* journal) : journal_(journal) {}
    std::string_view TypeName() const override { return "Probe"; }
    void OnEnable() override { journal_->push_back(GetNode().Name() + " on"); }
    void OnDisable() override { journal_->push_back(GetNode().Name() + " off"); }
    // The entry is written before the callback runs, so any hook the callback sets off is
    // journalled after this node's own "update".
    void Update(double) override {
        journal_->push_back(GetNode().Name() + " update");
        if (onUpdate) onUpdate();
    }
    std::function<void()> onUpdate;

  private:
    std::vector<std::string>* journal_;
};

TEST(NodeTree, FindsByPathAndTag) {
    Node root("Canvas");
    Node& panel = root.CreateChild("Panel");
    Node& header = panel.CreateChild("Header");
    Node& title = header.CreateChild("Title");
    Node& popups = root.CreateChild("Popups");
    popups.SetTag("PopUpRoot");
    Node& hidden = panel.CreateChild("Hidden");
    hidden.SetTag("NotUpdate");
    hidden.SetActive(false);
    // This shares its name with the node under Header, so a lookup by path has to tell them apart
    // by their parents.
    Node& second = popups.CreateChild("Title");
    second.SetTag("NotUpdate");

    EXPECT_EQ(root.Find("Panel/Header/Title"), &title);
    EXPECT_EQ(root.Find("Panel//Header/Title/"), &title);  // empty pieces are skipped
    EXPECT_EQ(panel.Find("Header/Title"), &title);
    EXPECT_EQ(root.Find(""), &root);
    // Every level must be named: Title is a grandchild of Panel, and Find does not search deeper
    // for it.
    EXPECT_EQ(root.Find("Panel/Title"), nullptr);
    EXPECT_EQ(root.Find("Panel/Hidden"), &hidden);  // inactive nodes are found
    EXPECT_EQ(title.Path(), "Canvas/Panel/Header/Title");
    // Path starts with the root's own name, while PathFrom leaves out the name of the ancestor it
    // is given.
    EXPECT_EQ(title.PathFrom(panel), "Header/Title");

    EXPECT_EQ(root.FindWithTag("PopUpRoot"), &popups);
    EXPECT_EQ(root.FindWithTag("NotUpdate"), &hidden);  // tree order, inactive included
    EXPECT_EQ(root.FindAllWithTag("NotUpdate"), (std::vector<Node*>{&hidden, &second}));
    EXPECT_EQ(root.FindWithTag(""), nullptr);
    EXPECT_EQ(panel.FindWithTag("PopUpRoot"), nullptr);  // only below the node asked

    // There is no sweep between this call and the lookups below, so a destroyed node must vanish
    // from path and tag searches at once.
    hidden.Destroy();
    EXPECT_EQ(root.Find("Panel/Hidden"), nullptr);
    EXPECT_EQ(root.FindAllWithTag("NotUpdate"), (std::vector<Node*>{&second}));
}

TEST(NodeTree, SiblingOrderIsDrawOrder) {
    Node root("Canvas");
    root.SetTransform(testing::Stretch());
    const char* names[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
        // All four rectangles coincide, so sibling order alone decides which one is on top and
        // which one is hit.
        Node& n = testing::Child(root, names[i], testing::TopLeft(0, 0, 10, 10));
        // The red channel identifies the node in the draw list: A is 0, B 0.25, C 0.5 and D 0.75.
        n.AddComponent<ImageView>().color = Color{static_cast<float>(i) / 4.0f, 0, 0, 1};
    }
    const auto order = [&root] {
        std::string s;
        for (size_t i = 0; i < root.ChildCount(); ++i) s += root.ChildAt(i).Name();
        return s;
    };
    root.Find("A")->SetAsLastSibling();
    EXPECT_EQ(order(), "BCDA");
    root.Find("D")->SetAsFirstSibling();
    EXPECT_EQ(order(), "DBCA");
    // The index counts positions after the node has been taken out: DBCA without D is BCA, and
    // inserting D at 2 gives BCDA.
    root.Find("D")->SetSiblingIndex(2);
    EXPECT_EQ(order(), "BCDA");
    root.Find("B")->SetSiblingIndex(99);  // clamped to the end
    EXPECT_EQ(order(), "CDAB");
    EXPECT_EQ(root.Find("A")->SiblingIndex(), 2u);

    DrawList list;
    DrawTree(root, list);
    // The root has no image of its own, so the four commands come from the children. Stopping here
    // on a mismatch also keeps back() away from an empty list.
    ASSERT_EQ(list.Commands().size(), 4u);
    const auto& last = std::get<FillRectCommand>(list.Commands().back());
    EXPECT_EQ(last.color.r, 0.25f);  // B, created second, is drawn last
    // ...and, drawn on top, it is the one hit.
    EXPECT_EQ(RaycastTree(root, {5, 5}), root.Find("B"));
}

TEST(NodeTree, EnableAndDisableHooksFollowActivity) {
    std::vector<std::string> journal;
    Node root("root");
    Node& a = root.CreateChild("a");
    Node& b = a.CreateChild("b");
    // Adding a component to a node that is already active calls OnEnable straight away, which is
    // why the journal has both entries before anything is toggled.
    a.AddComponent<Probe>(&journal);
    auto& probeB = b.AddComponent<Probe>(&journal);
    EXPECT_EQ(journal, (std::vector<std::string>{"a on", "b on"}));

    journal.clear();
    // Switching off the parent disables b's probe too, parent first, but leaves b's own flag set.
    // ActiveInHierarchy and ActiveSelf therefore disagree below.
    a.SetActive(false);
    EXPECT_FALSE(b.ActiveInHierarchy());
    EXPECT_TRUE(b.ActiveSelf());
    b.SetActive(false);  // already off in the hierarchy: no second call
    a.SetActive(true);   // b stays off by itself
    // With a active again, b's own flag is all that held it back, so this call produces the "b on"
    // entry.
    b.SetActive(true);
    // Disabling the component fires the same hook as deactivating its node. The repeated call
    // changes nothing and adds no entry.
    probeB.SetEnabled(false);
    probeB.SetEnabled(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"a off", "b off", "a on", "b on", "b off"}));

    // Moving under an inactive parent disables; destroying the tree disables what is live.
    journal.clear();
    // The probe was left disabled above while its node is active, so this gives "b on" before the
    // move gives "b off".
    probeB.SetEnabled(true);
    Node& parked = root.CreateChild("parked");
    parked.SetActive(false);
    b.SetParent(parked);
    EXPECT_EQ(journal, (std::vector<std::string>{"b on", "b off"}));
}

TEST(NodeTree, DestroyDuringCallbacksIsDeferred) {
    engine::Context ctx;
    std::vector<std::string> journal;
    Node root("root");
    Node& first = root.CreateChild("first");
    Node& second = root.CreateChild("second");
    Node& third = root.CreateChild("third");
    auto& p1 = first.AddComponent<Probe>(&journal);
    second.AddComponent<Probe>(&journal);
    third.AddComponent<Probe>(&journal);
    const NodeRef secondRef = second.Ref();
    // The first node destroys itself and the second one while the pass runs.
    p1.onUpdate = [&] {
        // The running callback is stored in a probe on this very node. Freeing the node here would
        // destroy the function while it executes, so Destroy only marks it and the memory stays
        // until the sweep.
        first.Destroy();
        second.Destroy();
    };
    // Drops the "on" entries made by AddComponent, leaving just what the update pass causes.
    journal.clear();
    UpdateTree(root, 0.016);
    // The "off" entries come from inside Destroy, not from the sweep. The second node never logs
    // an update, because it was destroyed before the pass reached it, and the third is still
    // visited.
    EXPECT_EQ(journal, (std::vector<std::string>{"first update", "first off", "second off",
                                                 "third update"}));
    EXPECT_EQ(root.ChildCount(), 3u);  // still there until the sweep
    EXPECT_FALSE(secondRef);           // but references already let go
    EXPECT_FALSE(second.ActiveInHierarchy());

    // After this the references first, second and p1 dangle, so the checks on second have to come
    // before it.
    root.SweepDestroyed();
    ASSERT_EQ(root.ChildCount(), 1u);
    EXPECT_EQ(root.ChildAt(0).Name(), "third");
}

TEST(NodeTree, TheCanvasUpdatesItsTreeEveryFrameOfTheLoop) {
    engine::Context ctx;
    std::vector<std::string> journal;
    UiRoot& ui = UiRoot::Ins();
    Node& node = ui.Root().CreateChild("n");
    auto& probe = node.AddComponent<Probe>(&journal);
    // The node is destroyed in its first update, so the remaining frames must add no further "n
    // update". They also give the loop a chance to sweep it.
    probe.onUpdate = [&] { node.Destroy(); };
    Loop::Ins().RunFrames(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"n on", "n update", "n off"}));
    EXPECT_EQ(ui.Root().ChildCount(), 0u);  // swept at the next frame
}

TEST(NodeTree, ReferencesEmptyWhenTheNodeGoes) {
    Node root("root");
    auto child = std::make_unique<Node>("child");
    // Taken while the node has no parent. It must keep pointing at the same object through
    // AddChild and Detach, since both hand over ownership without making a new node.
    const NodeRef ref = child->Ref();
    Node& added = root.AddChild(std::move(child));
    EXPECT_EQ(ref.Get(), &added);
    std::unique_ptr<Node> taken = added.Detach();
    EXPECT_EQ(root.ChildCount(), 0u);
    EXPECT_EQ(ref.Get(), taken.get());
    // The detached node is owned by this pointer alone, so resetting it ends the node's life and
    // empties the reference.
    taken.reset();
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST(NodeTree, GetComponentFindsBaseClassesAndParents) {
    Node root("root");
    Node& leaf = root.CreateChild("mid").CreateChild("leaf");
    auto& image = root.AddComponent<ImageView>();
    EXPECT_EQ(root.GetComponent<Component>(), &image);
    EXPECT_EQ(leaf.GetComponent<ImageView>(), nullptr);
    // The search climbs past "mid", which has no components, whereas GetComponent above looks at
    // the leaf alone.
    EXPECT_EQ(leaf.GetComponentInParent<ImageView>(), &image);
    auto& leafImage = leaf.AddComponent<ImageView>();
    std::vector<ImageView*> all;
    // The node asked is included and comes before its descendants.
    root.GetComponentsInChildren(all);
    EXPECT_EQ(all, (std::vector<ImageView*>{&image, &leafImage}));
    // The leaf stays active by itself, but an inactive parent is enough to leave its image out of
    // the filtered search.
    root.Find("mid")->SetActive(false);
    all.clear();
    root.GetComponentsInChildren(all, /*includeInactive=*/false);
    EXPECT_EQ(all, (std::vector<ImageView*>{&image}));
}

}  // namespace
}  // namespace velmora::engine
