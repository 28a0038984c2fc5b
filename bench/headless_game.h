// The whole game booted headless for a benchmark: a storage sandbox of its own (preferences in
// memory), the data folder's tables, templates and fonts, silent audio, and AppMain run to its
// title and through the title's tap. Used by chat_bench and collections_bench; on the game
// and the test tree's storage sandbox.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace velmora {
class AppMain;
namespace engine::testing {
class StorageSandbox;
}
}  // namespace velmora

namespace velmora::bench {

class HeadlessGame {
  public:
    // The sandbox made current with the data folder set up in it; `program` names the benchmark
    // in the diagnostics below.
    HeadlessGame(const std::filesystem::path& dataDir, std::string program);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Starts the boot and runs the loop until the title is interactive. False, with the boot's
    // error printed, when it is not within a minute of game time.
    bool ReachTitle();
    // Taps the title and runs the loop until `entered`. False, with "the tap on the title did
    // not open <what>" printed, when that does not hold within a minute of game time.
    bool TapTitleUntil(const std::function<bool()>& entered, std::string_view what);

    AppMain& App() { return *app_; }

  private:
    std::string program_;
    std::unique_ptr<engine::testing::StorageSandbox> sandbox_;  // first in, last out
    std::unique_ptr<AppMain> app_;
};

}  // namespace velmora::bench
