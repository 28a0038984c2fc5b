// The real game at rest in a window: `velmora` on a virtual X server (Xvfb, 540 x 960 window),
// once per renderer (software, and the default choice), in three states a player leaves it in:
//   title     - the title screen waiting for its first tap,
//   choice    - chapter 1 played in real time up to its first choice, waiting for an answer,
//   restored  - a save whose chat holds 1,000 entries, restored and waiting at that choice.
// Reports the process's CPU time per second of wall time over 10 s in each state (utime+stime
// of every thread from /proc) and its peak resident size (VmHWM). Targets: <= 2 % of one core
// on the software renderer, <= 5 % on the default one. Needs Xvfb (scripts/install-deps.sh);
// without it the benchmark says so and exits 0.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/save_file.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace velmora;

constexpr double kMeasureSeconds = 10.0;
constexpr int kRestoredEntries = 1000;
constexpr const char* kChoiceText = "Stay inside. Lock the door.";

struct Child {
    pid_t pid = -1;
    int out = -1;  // read end of its standard output and error
    std::string seen;
};

Child Spawn(const std::vector<std::string>& args, const std::string& display) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    return {pid, fds[0], {}};
}

// Reads the child's output until `marker` shows (true) or it ends or the time is up (false).
bool WaitFor(Child& child, const std::string& marker, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (child.seen.find(marker) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{child.out, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(child.out, buffer, sizeof buffer);
        if (n <= 0) return false;
        child.seen.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

void Stop(Child& child) {
    if (child.pid > 0) {
        kill(child.pid, SIGTERM);
        waitpid(child.pid, nullptr, 0);
    }
    if (child.out >= 0) close(child.out);
    child = {};
}

double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0.0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double PeakResidentMb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

void WriteScript(const fs::path& file, const std::string& body) { std::ofstream(file) << body; }

// Plays chapter 1 headless to its first choice and quits (the game saves), then makes the
// saved chat 1,000 entries long by repeating its rows.
bool PrepareRestoredSave(const std::string& game, const std::string& data, const fs::path& save,
                         const fs::path& work) {
    const fs::path script = work / "to_choice.script";
    WriteScript(script, "tap 540 960\nwait-for 600 " + std::string(kChoiceText) + "\nquit\n");
    Child run = Spawn({game, "--headless", "--data", data, "--save-dir", save.string(), "--script",
                       script.string()},
                      "");
    WaitFor(run, "\x01never", 120.0);  // to its end
    int status = 0;
    waitpid(run.pid, &status, 0);
    close(run.out);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "idle_bench: the headless session failed:\n%s\n", run.seen.c_str());
        return false;
    }
    engine::SaveFileLibrary files(save);
    constexpr const char* kAuto = "AutoSavedGameData.bytes";
    files.SetDocumentKind("AutoSavedGameData", engine::DocumentKind::Autosave);
    auto rows = files.Load<engine::SaveRecordList>(kAuto, "ChatDataList", engine::SaveRecordList{});
    if (rows.empty()) return false;
    engine::SaveRecordList longer;
    while (longer.size() < static_cast<size_t>(kRestoredEntries))
        longer.push_back(rows[longer.size() % rows.size()]);
    files.Save(kAuto, "ChatDataList", longer);
    return true;
}

struct Result {
    std::string state, renderer;
    double cpuPercent = -1.0, peakMb = 0.0;
};

}  // namespace

int main() {
    const std::string game = VELMORA_BINARY, data = VELMORA_DATA_DIR;
    if (system("command -v Xvfb >/dev/null 2>&1") != 0) {
        std::puts("idle_bench: Xvfb is not installed (scripts/install-deps.sh); nothing measured");
        return 0;
    }
    const fs::path work =
        fs::temp_directory_path() / ("velmora-idle-bench-" + std::to_string(getpid()));
    fs::create_directories(work);

    // The virtual X server picks a free display and tells it through a pipe.
    int displayPipe[2];
    if (pipe(displayPipe) != 0) return 1;
    const pid_t server = fork();
    if (server == 0) {
        close(displayPipe[0]);
        const std::string fd = std::to_string(displayPipe[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1080x1920x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(displayPipe[1]);
    Child serverOut{-1, displayPipe[0], {}};
    WaitFor(serverOut, "\n", 20.0);
    close(displayPipe[0]);
    const std::string display = ":" + serverOut.seen.substr(0, serverOut.seen.find('\n'));
    if (serverOut.seen.empty()) {
        std::fprintf(stderr, "idle_bench: Xvfb did not start\n");
        return 1;
    }

    const fs::path restoredSave = work / "restored";
    if (!PrepareRestoredSave(game, data, restoredSave, work)) return 1;
    const fs::path choiceScript = work / "choice.script", restoredScript = work / "restored.script";
    WriteScript(choiceScript, "tap 540 960\nwait-for 300 " + std::string(kChoiceText) +
                                  "\n# the toasts of the unlocks go by\nwait 12\nprint READY\n"
                                  "wait 100000\n");
    WriteScript(restoredScript, "tap 540 960\nwait-for 60 " + std::string(kChoiceText) +
                                    "\nwait 5\nprint READY\nwait 100000\n");

    std::vector<Result> results;
    for (const std::string renderer : {"software", "auto"}) {
        for (const std::string state : {"title", "choice", "restored"}) {
            const fs::path save = work / (state + "-" + renderer);
            fs::remove_all(save);
            if (state == "restored") fs::copy(restoredSave, save, fs::copy_options::recursive);
            std::vector<std::string> args{game,          "--data",     data,    "--save-dir",
                                          save.string(), "--renderer", renderer};
            if (state != "title") {
                args.push_back("--script");
                args.push_back((state == "choice" ? choiceScript : restoredScript).string());
            }
            Child child = Spawn(args, display);
            Result r{state, renderer};
            const std::string marker = state == "title" ? "Title screen ready" : "READY";
            if (WaitFor(child, marker, 400.0)) {
                std::this_thread::sleep_for(1s);  // the frame after the state settles
                const double before = CpuSeconds(child.pid);
                const auto start = std::chrono::steady_clock::now();
                std::this_thread::sleep_for(std::chrono::duration<double>(kMeasureSeconds));
                const double wall =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                r.cpuPercent = 100.0 * (CpuSeconds(child.pid) - before) / wall;
                r.peakMb = PeakResidentMb(child.pid);
            } else {
                std::fprintf(stderr, "idle_bench: %s/%s never got ready:\n%s\n", state.c_str(),
                             renderer.c_str(), child.seen.c_str());
            }
            Stop(child);
            results.push_back(r);
            std::printf("%-9s %-9s %6.2f %% of a core   peak resident %6.1f MB\n", r.state.c_str(),
                        r.renderer.c_str(), r.cpuPercent, r.peakMb);
            std::fflush(stdout);
        }
    }
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    fs::remove_all(work);

    bool met = true;
    double peak = 0.0;
    for (const Result& r : results) {
        const double target = r.renderer == "software" ? 2.0 : 5.0;
        met = met && r.cpuPercent >= 0.0 && r.cpuPercent <= target;
        peak = std::max(peak, r.peakMb);
    }
    std::printf(
        "\ntargets: idle <= 2 %% (software), <= 5 %% (default); largest peak %.1f MB "
        "(target <= 120 MB)\n%s\n",
        peak, met ? "idle within the targets" : "idle above a target");
    return 0;
}
