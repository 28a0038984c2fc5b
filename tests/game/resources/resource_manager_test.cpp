/*
 * Checks how ResourceManager fills its sprite table from a bundle and how it reports failures. A
 * test installs a fake bundle source, calls ResourceLoad and then looks sprites up by name; the
 * fake writes each bundle and sprite request into two fixture vectors, and errors are read from
 * the diagnostics log. The source has to be set before ResourceLoad, which otherwise reports the
 * bundle as not loaded.
 */
#include "game/resources/resource_manager.h"

#include <gtest/gtest.h>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"

namespace velmora {
namespace {

class ResourceManagerTest : public ::testing::Test {
  protected:
    // A bundle whose sprites are whole 1x1 pictures, one per asset.
    void InstallBundle(std::vector<std::string> assets) {
        // The asset list is captured by value because the callback runs after InstallBundle has
        // returned; the fixture is captured by pointer and must still be alive then.
        ResourceManager::Ins().SetBundleSource(
            [this, assets](std::string_view bundle,
                           std::string&) -> std::optional<ResourceManager::SpriteBundle> {
                asked_.emplace_back(bundle);
                ResourceManager::SpriteBundle b;
                b.assetNames = assets;
                b.loadSprite = [this](std::string_view name) {
                    loaded_.emplace_back(name);
                    return ResourceManager::ConvertTextureToSprite(
                        std::make_shared<const engine::Image>(1, 1));
                };
                return b;
            });
    }
    engine::Context ctx_;
    std::vector<std::string> asked_, loaded_;
};

TEST_F(ResourceManagerTest, FilesEveryBundleSpriteByItsPlainNameAndFindsItTrimmedAndLowerCased) {
    InstallBundle(
        {"assets/ui/Close.png", "assets/ui/icons/Star_Gold.png", "assets/other/close.png"});
    ResourceManager& rm = ResourceManager::Ins();
    rm.ResourceLoad();
    EXPECT_FALSE(rm.IsBusy());
    EXPECT_TRUE(rm.IsAssetBundle());
    EXPECT_EQ(asked_, std::vector<std::string>{"uisprite-bundle"});
    // Paths and extensions are stripped before loading, and names are compared without regard to
    // case: assets/other/close.png meets the filed Close and is not loaded.
    EXPECT_EQ(loaded_, (std::vector<std::string>{
                           "Close", "Star_Gold"}));  // the second close is filed already
    EXPECT_EQ(rm.SpriteCount(), 2u);
    EXPECT_TRUE(rm.GetSprite("  Star_GOLD \t"));
    EXPECT_TRUE(rm.GetSprite("close"));
    EXPECT_TRUE(engine::DiagnosticsLog::Ins().Messages().empty());

    EXPECT_FALSE(rm.GetSprite(""));
    EXPECT_FALSE(rm.GetSprite("0"));
    EXPECT_TRUE(engine::DiagnosticsLog::Ins().Messages().empty());  // none, and nothing to report
    // The log shows the name as it was looked up, so " Missing " is reported as missing, trimmed
    // and in lower case.
    EXPECT_FALSE(rm.GetSprite(" Missing "));
    EXPECT_TRUE(engine::DiagnosticsLog::Ins().Contains("Resource Manager Error: missing"));
}

TEST_F(ResourceManagerTest, AMissingBundleIsReported) {
    ResourceManager& rm = ResourceManager::Ins();
    rm.ResourceLoad();
    EXPECT_TRUE(engine::DiagnosticsLog::Ins().Contains(
        "Resource Manager Error: uisprite-bundle is not loaded"));
    // This source fails with its own message, which must reach the log in place of the general
    // one.
    rm.SetBundleSource(
        [](std::string_view, std::string& error) -> std::optional<ResourceManager::SpriteBundle> {
            error = "download failed";
            return std::nullopt;
        });
    rm.ResourceLoad();
    EXPECT_TRUE(engine::DiagnosticsLog::Ins().Contains("Resource Manager Error: download failed"));
    // A failed load must still end the busy state.
    EXPECT_FALSE(rm.IsBusy());
    EXPECT_FALSE(rm.IsAssetBundle());
}

TEST(ResourceManager, ConvertTextureToSpriteCoversTheWholePictureWithACentredPivot) {
    const auto texture = std::make_shared<const engine::Image>(30, 20);
    // For a 30 by 20 picture the rectangle is the full 30 by 20 and the pivot is given as
    // fractions, not pixels.
    const engine::SpriteRef s = ResourceManager::ConvertTextureToSprite(texture);
    EXPECT_EQ(s.image, texture);
    EXPECT_EQ(s.rect, (engine::IntRect{0, 0, 30, 20}));
    EXPECT_EQ(s.pivot, (engine::Vec2{0.5f, 0.5f}));
}

}  // namespace
}  // namespace velmora
