/*
 * Parses the arguments of `storyc explore`, plays the story once and prints the report as text or
 * JSON. The arguments are parsed before the story is played, so a malformed one ends the command
 * without a search. The report is printed before the replay script is looked up, so a target that
 * was not reached still leaves the full report on `out` and then returns 1.
 */
#include "tools/storyc/engine/explore_command.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <ostream>

#include "tools/storyc/engine/explore.h"
#include "tools/storyc/subcommand.h"

namespace velmora::storyc {

namespace {

// from_chars stops at the first character it cannot use, so the end must be compared too: "12x"
// parses as 12 but is refused because the "x" is left over. Empty text and values too large for T
// fail through `ec`.
template <typename T>
std::optional<T> Number(const std::string& text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "ending:5003" -> {"ending", 5003}; the kind may hold spaces ("profile line:7").
std::optional<Reachable> Target(const std::string& text) {
    // The kind is not checked here: an unknown one passes and is later simply not found in the
    // report. "ending:" is refused, as Number gets empty text.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    const auto id = Number<int>(text.substr(colon + 1));
    if (!id) return std::nullopt;
    return Reachable{text.substr(0, colon), *id};
}

}  // namespace

int ExploreCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    ExploreOptions options;
    bool json = false;
    std::optional<Reachable> scriptTarget;
    std::string scriptFile;
    bool storyGiven = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option that lacks its value matches no branch that needs one and ends in the last
        // else as a wrong argument.
        const bool hasValue = i + 1 < args.size();
        if (arg == "--json") {
            json = true;
        } else if (arg == "--budget" && hasValue) {
            const auto n = Number<std::size_t>(args[++i]);
            if (!n || *n == 0) return kWrongArguments;
            options.budget = *n;
        } else if (arg == "--seed" && hasValue) {
            const auto n = Number<uint64_t>(args[++i]);
            if (!n) return kWrongArguments;
            options.seed = *n;
        } else if (arg == "--chapter" && hasValue) {
            const auto n = Number<int>(args[++i]);
            if (!n || *n <= 0) return kWrongArguments;
            options.chapter = *n;
        } else if (arg == "--script" && i + 2 < args.size()) {
            scriptTarget = Target(args[++i]);
            scriptFile = args[++i];
            if (!scriptTarget) return kWrongArguments;
        } else if (!arg.starts_with("--") && !storyGiven) {
            options.story = arg;
            storyGiven = true;
        } else {
            return kWrongArguments;
        }
    }
    if (!storyGiven) return kWrongArguments;

    ExploreReport report;
    std::string error;
    if (!ExploreStory(options, report, error)) {
        err << error << (error.ends_with('\n') ? "" : "\n");
        return 1;
    }
    if (json)
        PrintExploreJson(report, out);
    else
        PrintExploreReport(report, out);
    if (scriptTarget) {
        // The search is by kind and id together, so both must match the report's key exactly.
        const auto path = report.reached.find(*scriptTarget);
        if (path == report.reached.end()) {
            err << "storyc: " << scriptTarget->kind << " " << scriptTarget->id
                << " is not reached, no script written\n";
            return 1;
        }
        std::ofstream file(scriptFile, std::ios::trunc);
        file << ReplayScript(*scriptTarget, path->second, report);
        // A file that could not be opened leaves the stream failed through the insertion, so this
        // check covers the open as well.
        if (!file) {
            err << "storyc: cannot write " << scriptFile << "\n";
            return 1;
        }
    }
    return 0;
}

}  // namespace velmora::storyc
