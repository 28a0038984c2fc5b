// The screen-object cache: built once per path, shared afterwards, rebuilt when destroyed.
#include "game/app/prefabs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/diagnostics.h"
#include "engine/resources/resource_store.h"
#include "engine/storage/storage_sandbox.h"
#include "engine/ui/image_view.h"
#include "engine/ui/ui_root.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

TEST(PrefabsTest, BuildsOncePerPathForcesVisibilityAndRebuildsADestroyedObject) {
    engine::testing::StorageSandbox sandbox{engine::testing::StorageSandbox::Preferences::InMemory};
    fs::create_directories(sandbox.Folder() / "Prefabs");
    std::ofstream(sandbox.Folder() / "Prefabs" / "Panel.json")
        << R"({"name": "Panel", "active": false, "components": [{"type": "Image"}]})";
    engine::ResourceStore::Ins().SetRoot(sandbox.Folder());
    Prefabs prefabs;

    // The template is inactive and the flag is false, so the new object stays hidden. The same
    // request with true further down must return this very object and switch its node on.
    engine::ImageView* first = prefabs.GetPrefab<engine::ImageView>("Prefabs/Panel", false);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->GetNode().ActiveSelf());  // as the template says
    EXPECT_EQ(&first->GetNode().Root(), &engine::UiRoot::Ins().Root());
    EXPECT_EQ(prefabs.GetPrefab<engine::ImageView>("Prefabs/Panel", true), first);
    EXPECT_TRUE(first->GetNode().ActiveSelf());
    EXPECT_EQ(prefabs.CachedCount(), 1u);

    // Destroying only marks the node; the update removes it. From then on first must not be used,
    // and the cache has to build anew instead of returning its old pointer.
    first->GetNode().Destroy();
    engine::UiRoot::Ins().Update(0.0);  // sweeps it away
    engine::ImageView* rebuilt = prefabs.GetPrefab<engine::ImageView>("Prefabs/Panel", false);
    ASSERT_NE(rebuilt, nullptr);
    // Checked by state and not by comparing with first, since a new object may get the address of
    // the old one.
    EXPECT_FALSE(rebuilt->GetNode().IsDestroyed());

    // A path without a template gives null even when visibility is forced, so callers have to
    // check the result.
    EXPECT_EQ(prefabs.GetPrefab<engine::ImageView>("Prefabs/Missing", true), nullptr);
    EXPECT_FALSE(engine::DiagnosticsLog::Ins().Messages().empty());  // the library said why
}

}  // namespace
}  // namespace velmora
