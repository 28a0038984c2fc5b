/*
 * Dispatches a command line to a table entry and can hand the work on to a sibling program.
 * RunSubcommand matches args[0] against the table it is given and passes the entry's exit code
 * through. An entry may point at RunInStorycEngine, which finds the sibling with
 * StorycEngineProgram, starts it with the same arguments and waits for its exit code.
 */
#include "tools/storyc/subcommand.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <vector>

extern char** environ;

namespace velmora::storyc {

namespace fs = std::filesystem;

namespace {

// Every line after the first gets seven spaces, the width of "usage: ", so multi-line usages stay
// aligned across entries.
void PrintUsage(std::span<const Subcommand> table, std::ostream& out) {
    out << "usage: ";
    bool first = true;
    for (const Subcommand& command : table) {
        std::string_view usage = command.usage;
        while (!usage.empty()) {
            const std::size_t end = usage.find('\n');
            out << (first ? "" : "       ") << usage.substr(0, end) << "\n";
            first = false;
            usage = end == std::string_view::npos ? std::string_view{} : usage.substr(end + 1);
        }
    }
    out << "       storyc --help               show this text\n";
}

}  // namespace

int RunSubcommand(std::span<const Subcommand> table, std::string_view intro,
                  std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        PrintUsage(table, err);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintUsage(table, out);
        out << "\n" << intro;
        return 0;
    }
    for (const Subcommand& command : table) {
        if (command.name != args[0]) continue;
        // args still includes the name. kWrongArguments (-1) never leaves as an exit code: it
        // falls through to the usage text and 2.
        const int status = command.run(args, out, err);
        if (status != kWrongArguments) return status;
        break;
    }
    err << "storyc: unknown command or wrong arguments: '" << args[0] << "'\n\n";
    PrintUsage(table, err);
    return 2;
}

fs::path StorycEngineProgram() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, the current directory is searched instead.
    const fs::path program = (ec ? fs::path(".") : self.parent_path()) / "storyc-engine";
    return fs::exists(program, ec) ? program : fs::path();
}

int RunInStorycEngine(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    const fs::path program = StorycEngineProgram();
    if (program.empty()) {
        err << "storyc: " << args[0]
            << " needs storyc-engine beside storyc, which is not built (cmake --build ... "
               "--target storyc-engine)\n";
        return 1;
    }
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    // Pointers are taken only once argv is complete, since growing it could move the strings.
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    // The child writes to the inherited descriptors, not through these streams, so buffered text
    // must go out first to keep its order.
    out.flush();
    err.flush();
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, pointers.data(), environ) != 0) {
        err << "storyc: cannot start " << program.string() << "\n";
        return 1;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal has no exit code and counts as failure 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace velmora::storyc
