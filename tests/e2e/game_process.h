// The real game binary as a child process for the end-to-end tests: started headless on the
// demo data with extra arguments and environment, its standard output and error collected
// whole (both read as they come, so neither pipe fills), optionally signalled once a line
// shows, and how it ended.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::testing {

// How one run of the game ended and what it printed.
struct GameRun {
    bool exited = false;
    int exitCode = -1;  // when exited
    int signal = 0;     // when killed by a signal
    std::string out, err;
};

// Starts the game headless on the demo data with `args` and the extra environment. With
// `signalAfter`, the signal is sent once standard output shows that line.
inline GameRun RunGame(const std::vector<std::string>& args,
                       const std::map<std::string, std::string>& env,
                       std::optional<std::pair<std::string, int>> signalAfter = std::nullopt) {
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
        std::vector<std::string> all{VELMORA_GAME, "--headless", "--data", VELMORA_DATA};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& arg : all) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    GameRun run;
    bool signalled = false;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&run.out, &run.err};
    for (int open = 2; open > 0;) {
        if (::poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
                continue;
            }
            texts[i]->append(buffer, static_cast<size_t>(n));
        }
        if (signalAfter && !signalled &&
            run.out.find(signalAfter->first + "\n") != std::string::npos) {
            ::kill(pid, signalAfter->second);
            signalled = true;
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exited = WIFEXITED(status);
    if (run.exited) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    return run;
}

inline std::filesystem::path WriteScript(const std::filesystem::path& folder,
                                         const std::string& name, const std::string& text) {
    const std::filesystem::path file = folder / name;
    std::ofstream(file) << text;
    return file;
}

}  // namespace velmora::testing
