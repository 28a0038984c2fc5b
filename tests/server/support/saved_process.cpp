/*
 * Forks the service binary with its standard output on a pipe, and uses that pipe in two ways. A
 * long-lived service is started, its first output line is read for the port, and the pipe is then
 * closed while the child runs on until it is stopped and reaped. A one-shot run instead reads the
 * pipe to its end and then collects the exit status. Both go through the same fork and wait
 * helpers, and a process id of -1 means that no child is held.
 */
#include "server/support/saved_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

// Forks velmora-saved with `arguments`, its standard output on a pipe and its standard error
// to `log` (or to the same pipe when `log` is empty).
pid_t Spawn(const std::vector<std::string>& arguments, const fs::path& log, int& output) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return -1;
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return -1;
    }
    if (child == 0) {
        // The dup2 copies do not inherit O_CLOEXEC, so the executed program keeps descriptors 1
        // and 2 while both original pipe ends close by themselves.
        dup2(pipeEnds[1], 1);
        const int err =
            log.empty() ? pipeEnds[1] : ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0) dup2(err, 2);
        std::vector<std::string> argv = {VELMORA_SAVED_BINARY};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> args;
        for (std::string& arg : argv) args.push_back(arg.data());
        args.push_back(nullptr);
        execv(args[0], args.data());
        // _exit skips the exit handlers and stdio buffers copied from the parent; a failed exec
        // shows up as status 127.
        _exit(127);
    }
    // While the parent held its write end, read would never report end of file after the child
    // exits.
    close(pipeEnds[1]);
    output = pipeEnds[0];
    return child;
}

int Wait(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

SavedProcess::~SavedProcess() { Stop(); }

bool SavedProcess::Start(const SavedOptions& options, std::string& error) {
    Stop();
    log_ = options.log;
    if (log_.empty()) {
        std::string pattern = (fs::temp_directory_path() / "velmora-saved-XXXXXX.log").string();
        // The 4 is the length of ".log", the suffix mkstemps leaves alone behind the XXXXXX.
        const int fd = mkstemps(pattern.data(), 4);
        if (fd >= 0) close(fd);
        log_ = pattern;
    }
    std::vector<std::string> arguments = {"--port", "0", "--db", options.database};
    if (!options.keys.empty()) {
        arguments.push_back("--keys");
        arguments.push_back(options.keys.string());
    }
    arguments.insert(arguments.end(), options.extraArguments.begin(), options.extraArguments.end());
    int output = -1;
    pid_ = Spawn(arguments, log_, output);
    if (pid_ < 0) {
        error = "cannot start " + std::string(VELMORA_SAVED_BINARY);
        return false;
    }
    // The first line is "velmora-saved: listening on http://HOST:PORT".
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{output, POLLIN, 0};
        // Each poll gets only the time left, so output arriving in pieces cannot stretch the 20
        // seconds.
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0) break;
        char chunk[256];
        const ssize_t n = read(output, chunk, sizeof chunk);
        if (n <= 0) break;
        line.append(chunk, static_cast<size_t>(n));
    }
    close(output);
    const size_t colon = line.rfind(':');
    if (line.find("listening on") == std::string::npos || colon == std::string::npos) {
        // Stopping first reaps the child, so LogText then reads what it wrote up to its exit.
        Stop();
        error = "velmora-saved did not start: " + line + LogText();
        return false;
    }
    port_ = std::atoi(line.c_str() + colon + 1);
    return true;
}

int SavedProcess::Stop() {
    // Makes a repeated Stop harmless, and keeps kill from getting -1, which would signal every
    // process it may.
    if (pid_ < 0) return -1;
    kill(pid_, SIGTERM);
    const int status = Wait(pid_);
    pid_ = -1;
    port_ = -1;
    return status;
}

std::string SavedProcess::LogText() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int RunSaved(const std::vector<std::string>& arguments, std::string& output) {
    int pipe = -1;
    const pid_t pid = Spawn(arguments, {}, pipe);
    if (pid < 0) return -1;
    output.clear();
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(pipe, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        output.append(chunk, static_cast<size_t>(n));
    }
    // The pipe is drained before waiting: a child blocked on a full pipe would never exit.
    close(pipe);
    return Wait(pid);
}

}  // namespace velmora::testing
