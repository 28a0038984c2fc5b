// The story explorer behind `storyc explore`: a headless search over every choice and random
// branch of a story, played by the real chat runner with its commands and conditions on the
// virtual clock with no delays. A search state is a node where the story waits for a decision
// (a choice, a random next node, a chapter start) with the progress the conditions read
// (stats, unlocks, events, routes, the route); each state is played once. The report names every
// ending, dream, death, achievement, album entry, route and profile line reached with the
// shortest path of decisions to it, and those no path reaches, with the conditions that guard
// them. A path can be written as a `velmora --script` replay.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora::storyc {

struct ExploreOptions {
    std::filesystem::path story;  // sources or a built data folder
    int chapter = 0;              // 0: the whole story from chapter 1; else that chapter alone
    std::size_t budget = 100000;  // states played at most
    uint64_t seed = 1;            // the random numbers nothing steers (sound picks)
};

// One decision on a path: the option taken at a choice or a random next node.
struct Decision {
    int node = 0;
    int option = 0;  // 0-based
    bool random = false;
    std::string text;  // a choice's option in English, up to its first line break
};

// Something the story can reach: kind "ending", "dream", "death", "dream scene",
// "achievement", "album", "route", "profile line".
struct Reachable {
    std::string kind;
    int id = 0;
    auto operator<=>(const Reachable&) const = default;
};

struct ExploreReport {
    std::size_t states = 0;  // states played
    std::size_t frames = 0;  // runner frames over all states
    bool budgetReached = false;
    std::map<Reachable, std::vector<Decision>> reached;  // with the shortest path
    std::map<Reachable, std::string> unreached;          // with what guards it, if known
    std::vector<std::string> problems;  // the runner's data reports and stalled chains
    // The review request after dream endings (REVIEW_REQUEST_STEP_1/2_CHAPTER, when set) and
    // the English texts of the buttons a replay answers it with: the rate request's "later",
    // the second request's "no" and the mail offer's "no".
    std::optional<int> reviewStep1, reviewStep2;
    std::string reviewLater, reviewSecondNo, reviewMailNo;
};

// Plays the story in its own context; answers false with `error` set when it cannot be read.
bool ExploreStory(const ExploreOptions& options, ExploreReport& report, std::string& error);

void PrintExploreReport(const ExploreReport& report, std::ostream& out);
void PrintExploreJson(const ExploreReport& report, std::ostream& out);

// A `velmora --script` session that plays `path` from a new game: each choice is answered by
// its option's English text; a random branch can only be hoped for and is marked as such. Ends
// waiting for the panel of `target` when it has one.
// A review request that a dream ending brings (as `report` says) is answered without rating.
std::string ReplayScript(const Reachable& target, const std::vector<Decision>& path,
                         const ExploreReport& report);

}  // namespace velmora::storyc
