// Start-up cost: the game's boot from a new context to the interactive title (the title waiting
// for its first tap), against merely reading the data folder's files, on two folders:
//   demo       - the data folder the build makes (velmora_data), and
//   generated  - the full-size generated data set (generated_data_set.h) in place of the demo's
//                tables, beside a copy of the demo's other files (fonts, templates, sounds,
//                audio configuration, transitions), so the boot finds everything it opens.
// Each boot runs what `velmora --headless` runs before the title is ready (data folder, fonts,
// silent audio, AppMain's boot chain on the virtual clock, so the game's own waits cost no
// wall time) in a fresh context with a fresh temporary save folder. The baseline reads what the
// boot reads (found by watching the folder during a first boot): each file it reads whole, whole
// into its own buffer and all held until the pass ends, and the header of each picture it only
// opens for its size (a sheet not decoded before the title), and of the font files the share of
// what the boot read that the rest leaves (the font library reads them in part); a pass over
// every file under the folder is shown beside it. Then the player's first tap: from the tap on the
// title to the first message of the chat, the pictures of every changed frame read once as the
// window's texture upload reads them (so what is on screen is decoded as in the window; the drawing
// itself is idle_bench's and frame_bench's to measure). Times are process CPU time, several runs
// each, interleaved, median and best; the page cache is warm (the first boot reads the files once
// before anything is timed). Targets: boot CPU <= 3 x the baseline; tap to first message
// <= 150 ms. Memory: the process's peak resident size (getrusage maxrss) during each boot and
// during the tap, the peak reset before each.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/audio/audio_manager.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/core/diagnostics.h"
#include "engine/loop/loop.h"
#include "engine/platform/device_info.h"
#include "engine/resources/resource_store.h"
#include "engine/storage/platform_folders.h"
#include "engine/storage/storage_sandbox.h"
#include "engine/text/text_engine.h"
#include "engine/ui/ui_root.h"
#include "game/app/app_main.h"
#include "game/app/version_info.h"
#include "game/screens/game_ui_component.h"
#include "game/tables/table_load.h"
#include "generated_data_set.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora;

constexpr double kBootTimeLimit = 120.0;  // game seconds, as the game allows its boot
constexpr int kDefaultRuns = 15;
constexpr double kTarget = 3.0;              // boot CPU against the baseline
constexpr double kTapTargetMs = 150.0;       // CPU from the first tap to the first message
constexpr double kFirstMessageLimit = 60.0;  // game seconds
volatile int benchmark_sink = 0;             // keeps the pixel reads

// ---- clocks and memory -----------------------------------------------------------------------

struct Stamp {
    double cpu = 0;   // process CPU seconds
    double wall = 0;  // seconds
};

Stamp Now() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return {
        static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9,
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count()};
}

Stamp Since(const Stamp& start) {
    const Stamp now = Now();
    return {now.cpu - start.cpu, now.wall - start.wall};
}

double MaxRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// A field of /proc/self/status or /proc/self/io ("VmRSS:", "rchar:"); 0 when absent.
long long ProcField(const char* file, const std::string& name) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, name.size(), name) == 0) return std::atoll(line.c_str() + name.size());
    return 0;
}

double RssMb() { return static_cast<double>(ProcField("/proc/self/status", "VmRSS:")) / 1024.0; }

// Hands freed heap back to the system and starts a new peak, so the next maxrss reading is the
// peak of what follows.
void StartNewPeak() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    std::ofstream("/proc/self/clear_refs") << "5";  // resets the resident high-water mark
}

// ---- the read baseline -----------------------------------------------------------------------

struct FileList {
    std::vector<fs::path> paths;
    std::size_t bytes = 0;
};

// What the boot read of the files it opened: the files it read whole, the pictures whose
// header alone it read (their size, for a sheet decoded when first drawn), and the font files,
// which the font library reads in part (the tables it needs, the glyphs it draws).
struct BootReads {
    FileList whole;
    FileList headers;
    FileList fonts;
    std::size_t fontBytes = 0;  // read of them: the boot's read bytes not accounted otherwise
};

bool IsFontFile(const fs::path& path) {
    const std::string ext = path.extension().string();
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

constexpr std::size_t kPngHeaderBytes = 24;  // signature and IHDR size, as the picture reader reads

FileList AllFiles(const fs::path& folder) {
    FileList list;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) {
            list.paths.push_back(entry.path());
            list.bytes += entry.file_size();
        }
    std::sort(list.paths.begin(), list.paths.end());
    return list;
}

// A buffer of fresh memory for one file: large ones mapped straight from the system, as the
// allocator of a new process hands out large blocks, so every pass pays the first touch of its
// pages whatever earlier passes left in the heap; small ones from the heap.
class FileBuffer {
  public:
    static constexpr std::size_t kMapFrom = 128 * 1024;  // bytes; the allocator's default

    explicit FileBuffer(std::size_t size) : size_(size) {
        if (size >= kMapFrom) {
            void* map =
                ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (map != MAP_FAILED) mapped_ = static_cast<char*>(map);
        }
        if (!mapped_) heap_.reset(new char[size]);
    }
    ~FileBuffer() {
        if (mapped_) ::munmap(mapped_, size_);
    }
    FileBuffer(FileBuffer&& other) noexcept
        : size_(other.size_),
          mapped_(std::exchange(other.mapped_, nullptr)),
          heap_(std::move(other.heap_)) {}
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;
    FileBuffer& operator=(FileBuffer&&) = delete;

    char* Data() { return mapped_ ? mapped_ : heap_.get(); }

  private:
    std::size_t size_;
    char* mapped_ = nullptr;
    std::unique_ptr<char[]> heap_;
};

// Reads the first bytes of every file, as a picture's size is read; answers the bytes read.
std::size_t ReadHeaders(const FileList& list) {
    std::size_t total = 0;
    for (const fs::path& path : list.paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        char head[kPngHeaderBytes];
        const ssize_t n = ::read(fd, head, sizeof head);
        ::close(fd);
        if (n > 0) total += static_cast<std::size_t>(n);
    }
    return total;
}

// Reads `bytes` from the start of the files, shared in proportion to their sizes, each share
// into its own buffer held until the pass ends; answers the bytes read.
std::size_t ReadShares(const FileList& list, std::size_t bytes) {
    std::vector<FileBuffer> contents;
    std::size_t total = 0;
    for (const fs::path& path : list.paths) {
        std::error_code ec;
        const std::size_t size = fs::file_size(path, ec);
        if (ec || list.bytes == 0) continue;
        const auto share =
            static_cast<std::size_t>(static_cast<double>(bytes) * static_cast<double>(size) /
                                     static_cast<double>(list.bytes));
        if (share == 0) continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        char* buffer = contents.emplace_back(share).Data();
        const ssize_t n = ::read(fd, buffer, share);
        ::close(fd);
        if (n > 0) total += static_cast<std::size_t>(n);
    }
    return total;
}

// Reads every file whole into its own buffer (open, size, read); answers the bytes read. The
// buffers live until the pass ends, as a loader's would, so the pass pays for fresh pages as
// well as for the copy from the page cache.
std::size_t ReadAll(const FileList& list) {
    std::vector<FileBuffer> contents;
    contents.reserve(list.paths.size());
    std::size_t total = 0;
    for (const fs::path& path : list.paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        ::fstat(fd, &info);
        const auto size = static_cast<std::size_t>(info.st_size);
        char* bytes = contents.emplace_back(size).Data();
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::read(fd, bytes + done, size - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        total += done;
    }
    return total;
}

// The files opened under a folder while the watch lives (inotify, every sub-folder watched).
class OpenWatch {
  public:
    explicit OpenWatch(const fs::path& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        Watch(folder);
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_directory()) Watch(entry.path());
    }
    ~OpenWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    FileList Opened() {
        std::set<fs::path> opened;
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                inotify_event event{};
                std::memcpy(&event, at, sizeof event);
                if (event.len > 0 && (event.mask & IN_ISDIR) == 0)
                    opened.insert(folders_[event.wd] / (at + sizeof event));
                at += sizeof event + event.len;
            }
        }
        FileList list;
        for (const fs::path& path : opened) {
            std::error_code ec;
            const auto size = fs::file_size(path, ec);
            if (ec) continue;
            list.paths.push_back(path);
            list.bytes += size;
        }
        return list;
    }

  private:
    void Watch(const fs::path& folder) {
        const int wd = inotify_add_watch(fd_, folder.c_str(), IN_OPEN);
        if (wd >= 0) folders_[wd] = folder;
    }

    int fd_;
    std::map<int, fs::path> folders_;
};

// ---- the boot --------------------------------------------------------------------------------

// The boot's steps, in the order the chain runs them. The audio set and the screens load in
// one frame; the common tables, the configuration and the cell templates end the chain.
enum Step { kSetUp, kCore, kAudioScreens, kTablesTitle, kSteps };
const char* const kStepNames[kSteps] = {
    "context, data folder, fonts",
    "core services, save defaults",
    "audio set, screens, lookups",
    "common tables, configuration, cell templates",
};

struct Boot {
    Stamp time;
    std::array<double, kSteps> stepCpu{};  // seconds
    bool ready = false;
    std::string error;  // why it did not reach the title
    std::vector<std::string> diagnostics;
    double rssBeforeMb = 0, peakMb = 0, rssReadyMb = 0;
    long long bytesRead = 0;  // through read(2) during the boot
    Stamp tap;                // the first tap to the first message
    double tapPeakMb = 0;
    bool messageShown = false;
};

// The player's first tap on the ready title, then frames until the chat shows a message; the
// pictures of each frame whose draw list changed are read as a window uploading them would.
void TapToFirstMessage(Boot& boot) {
    engine::DrawList shown;
    engine::Loop& loop = engine::Loop::Ins();
    engine::UiRoot& canvas = engine::UiRoot::Ins();
    canvas.SetPixelScale(0.5f);  // a 540 x 960 window
    std::set<const engine::Image*> uploaded;
    loop.SetRenderHook([&] {
        engine::DrawList list;
        list.clearColor = canvas.clearColor;
        canvas.Draw(list);
        if (list == shown) return;
        for (const engine::DrawCommand& command : list.Commands())
            if (const auto* draw = std::get_if<engine::DrawImageCommand>(&command))
                if (draw->image && uploaded.insert(draw->image.get()).second) {
                    const engine::Image& picture = *draw->image;
                    benchmark_sink = benchmark_sink + (picture.Empty() ? 0 : picture.Data()->a);
                    picture.ReleasePixels();
                }
        shown = std::move(list);
    });
    StartNewPeak();
    const Stamp start = Now();
    canvas.Tap({540, 960});
    boot.messageShown = loop.RunUntil(
        [] {
            const GameUIComponent& game = GameUIComponent::Ins();
            return game.IsVisible() && game.ChatUI() && !game.ChatUI()->SaveChatDataList().empty();
        },
        kFirstMessageLimit);
    boot.tap = Since(start);
    boot.tapPeakMb = std::max(MaxRssMb(), RssMb());
    loop.SetRenderHook(nullptr);
}

// Splits the files the boot opened under `dataDir` by what it read of them: a picture the
// resource store holds undecoded at the title had only its header read; every other file was
// read whole. Called at the title, in the boot's context.
BootReads WhatTheBootRead(const FileList& opened, const fs::path& dataDir) {
    engine::ResourceStore& store = engine::ResourceStore::Ins();
    BootReads reads;
    for (const fs::path& path : opened.paths) {
        std::error_code ec;
        const std::size_t size = fs::file_size(path, ec);
        bool headerOnly = false;
        if (path.extension() == ".png") {
            // A picture the boot opened through the store is in its cache; one the store has to
            // open now was read some other way, so it counts whole.
            const std::size_t cached = store.CachedImageCount();
            const engine::ImageRef image =
                store.LoadImage(path.lexically_relative(dataDir).generic_string());
            headerOnly = image && store.CachedImageCount() == cached && !image->HasPixels();
        }
        FileList& list = headerOnly ? reads.headers : IsFontFile(path) ? reads.fonts : reads.whole;
        list.paths.push_back(path);
        list.bytes += headerOnly ? std::min(size, kPngHeaderBytes) : size;
    }
    return reads;
}

// What `velmora --headless --data <dataDir>` does up to the interactive title, in a new context
// with its own temporary save folder; `atTitle`, when given, runs once the title is ready.
Boot BootToTitle(const fs::path& dataDir, const std::function<void()>& atTitle = {}) {
    Boot boot;
    StartNewPeak();
    boot.rssBeforeMb = RssMb();
    const long long readBefore = ProcField("/proc/self/io", "rchar:");
    const Stamp start = Now();
    Stamp mark = start;
    const auto endStep = [&](Step step) {
        const Stamp now = Now();
        boot.stepCpu[step] += now.cpu - mark.cpu;
        mark = now;
    };
    {
        engine::testing::StorageSandbox sandbox;  // makes its context current
        engine::ResourceStore::Ins().SetRoot(dataDir);
        if (!engine::TextEngine::Ins().UseFonts(dataDir / "Fonts"))
            engine::DiagnosticsLog::Ins().Report("No fonts in " + (dataDir / "Fonts").string());
        engine::DeviceInfo::Ins().SetAppVersion(VersionInfo::ToStr());
        engine::DeviceInfo::Ins().SetDataFolders(
            engine::PlatformFolders::Ins().DataFolder().string(), dataDir.string());
        engine::AudioManager::Ins().SetBackend(engine::OpenAudioBackend(true));

        AppMain app;
        endStep(kSetUp);
        app.Start();
        endStep(kCore);
        engine::Loop& loop = engine::Loop::Ins();
        bool audioReady = false;
        loop.RunUntil(
            [&] {
                const AppMain::BootState state = app.State();
                if (!audioReady && state >= AppMain::BootState::AudioReady) {
                    endStep(kAudioScreens);
                    audioReady = true;
                }
                return state == AppMain::BootState::LoadingInteractive ||
                       state == AppMain::BootState::Failed || loop.QuitRequested();
            },
            kBootTimeLimit);
        endStep(kTablesTitle);
        boot.time = Since(start);
        boot.rssReadyMb = RssMb();
        boot.peakMb = std::max(MaxRssMb(), boot.rssReadyMb);  // the high-water mark may lag
        boot.bytesRead = ProcField("/proc/self/io", "rchar:") - readBefore;
        boot.ready = app.State() == AppMain::BootState::LoadingInteractive;
        if (app.State() == AppMain::BootState::Failed)
            boot.error = app.BootError();
        else if (!boot.ready)
            boot.error = "not ready within the game's time limit";
        boot.diagnostics = engine::DiagnosticsLog::Ins().Messages();
        if (boot.ready && atTitle) atTitle();
        if (boot.ready) TapToFirstMessage(boot);
    }
    return boot;
}

// ---- runs and the report ---------------------------------------------------------------------

bool g_tapMissed = false;  // a data set's tap to the first message took longer than the target

struct Series {
    std::vector<double> cpu, wall;
    void Add(const Stamp& s) {
        cpu.push_back(s.cpu);
        wall.push_back(s.wall);
    }
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

double Best(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

double Mb(std::size_t bytes) { return static_cast<double>(bytes) / 1e6; }

void PrintRow(const char* label, const Series& s) {
    std::printf("  %-30s %9.2f ms %9.2f ms %9.2f ms\n", label, Median(s.cpu) * 1e3,
                Best(s.cpu) * 1e3, Median(s.wall) * 1e3);
}

// Measures one data folder; answers the ratio of the boot's median CPU time to the baseline's,
// or a negative number when the boot did not reach the title.
double Measure(const char* name, const fs::path& dataDir, int runs) {
    std::printf("\n%s data set: %s\n", name, dataDir.string().c_str());
    const FileList all = AllFiles(dataDir);

    // The first boot reads every file it needs once (so the page cache is warm for all that
    // follows) and shows which files those are and what it read of them.
    FileList opened;
    BootReads reads;
    Boot first;
    {
        OpenWatch watch(dataDir);
        first = BootToTitle(dataDir, [&] {
            opened = watch.Opened();
            reads = WhatTheBootRead(opened, dataDir);
        });
    }
    if (!first.ready) {
        std::printf("  the boot did not reach the title: %s\n", first.error.c_str());
        return -1;
    }
    // The font library's reads cannot be watched file by file: they are what the boot read
    // beyond the whole files and the headers (an upper bound: the count includes reads outside
    // the data folder).
    const auto accounted = static_cast<long long>(reads.whole.bytes + reads.headers.bytes);
    reads.fontBytes = static_cast<std::size_t>(
        std::clamp(first.bytesRead - accounted, 0LL, static_cast<long long>(reads.fonts.bytes)));
    ReadAll(all);

    Series readAll, readBoot, boots, taps;
    std::vector<double> tapPeaks;
    std::array<std::vector<double>, kSteps> steps;
    std::vector<double> peaks, growth, ready;
    std::size_t diagnostics = 0;
    for (int run = 0; run < runs; ++run) {
        Stamp start = Now();
        ReadAll(all);
        readAll.Add(Since(start));
        start = Now();
        ReadAll(reads.whole);
        ReadHeaders(reads.headers);
        ReadShares(reads.fonts, reads.fontBytes);
        readBoot.Add(Since(start));
        const Boot boot = BootToTitle(dataDir);
        if (!boot.ready) {
            std::printf("  run %d did not reach the title: %s\n", run + 1, boot.error.c_str());
            return -1;
        }
        if (!boot.messageShown) {
            std::printf("  run %d: no chat message within %.0f game seconds of the tap\n", run + 1,
                        kFirstMessageLimit);
            return -1;
        }
        boots.Add(boot.time);
        taps.Add(boot.tap);
        tapPeaks.push_back(boot.tapPeakMb);
        for (int step = 0; step < kSteps; ++step) steps[step].push_back(boot.stepCpu[step]);
        peaks.push_back(boot.peakMb);
        growth.push_back(boot.peakMb - boot.rssBeforeMb);
        ready.push_back(boot.rssReadyMb - boot.rssBeforeMb);
        diagnostics = boot.diagnostics.size();
    }

    std::printf(
        "  %zu files, %.1f MB under the folder; the boot opens %zu of them (%.1f MB) and "
        "reads %.1f MB:\n  %zu files whole (%.1f MB), the header of %zu pictures and %.1f MB of "
        "%zu font files (%.1f MB)\n",
        all.paths.size(), Mb(all.bytes), opened.paths.size(), Mb(opened.bytes),
        static_cast<double>(first.bytesRead) / 1e6, reads.whole.paths.size(), Mb(reads.whole.bytes),
        reads.headers.paths.size(), Mb(reads.fontBytes), reads.fonts.paths.size(),
        Mb(reads.fonts.bytes));
    std::printf("  %-30s %12s %12s %12s   (%d runs)\n", "", "CPU median", "CPU best", "wall median",
                runs);
    PrintRow("read what the boot reads", readBoot);
    PrintRow("read every file", readAll);
    PrintRow("boot to the interactive title", boots);
    PrintRow("tap to the first message", taps);
    std::printf("  %-30s %9.2f ms %12s %9.2f ms\n", "first boot in the process",
                first.time.cpu * 1e3, "", first.time.wall * 1e3);
    std::printf("  the boot's CPU by step (median):");
    for (int step = 0; step < kSteps; ++step)
        std::printf("%s %s %.2f ms", step == 0 ? "" : ";", kStepNames[step],
                    Median(steps[step]) * 1e3);
    std::printf("\n");
    const double ratio = Median(boots.cpu) / Median(readBoot.cpu);
    std::printf("  boot / read what it reads:      %.2f (median), %.2f (best)   target <= %.0f\n",
                ratio, Best(boots.cpu) / Best(readBoot.cpu), kTarget);
    std::printf("  boot / read every file:         %.2f (median), %.2f (best)\n",
                Median(boots.cpu) / Median(readAll.cpu), Best(boots.cpu) / Best(readAll.cpu));
    std::printf(
        "  tap to the first message: %.2f ms CPU (median; target <= %.0f), peak resident "
        "%.1f MB during it (median)\n",
        Median(taps.cpu) * 1e3, kTapTargetMs, Median(tapPeaks));
    if (Median(taps.cpu) * 1e3 > kTapTargetMs) g_tapMissed = true;
    std::printf(
        "  memory: peak resident %.1f MB during a boot (median; %.1f MB above the process "
        "before it), %.1f MB above it still resident at the title; first boot peak %.1f MB\n",
        Median(peaks), Median(growth), Median(ready), first.peakMb);
    std::printf("  %zu data diagnostics at the title", diagnostics);
    if (diagnostics > 0) std::printf(", first: %s", first.diagnostics.front().c_str());
    std::printf("\n");
    return ratio;
}

// A copy of the demo folder's files other than its tables, with the generated tables beside
// them.
void MakeGeneratedFolder(const fs::path& demo, const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(demo)) {
        if (entry.is_regular_file() && entry.path().extension() == ".bytes") continue;
        fs::copy(entry.path(), folder / entry.path().filename(), fs::copy_options::recursive);
    }
    bench::WriteGeneratedTables(folder);
}

}  // namespace

int main(int argc, char** argv) {
    fs::path demo = VELMORA_DATA_DIR;
    int runs = kDefaultRuns;
    std::string only;  // "demo" or "generated"; both when empty
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--data" && i + 1 < argc)
            demo = argv[++i];
        else if (arg == "--only" && i + 1 < argc &&
                 (std::string_view(argv[i + 1]) == "demo" ||
                  std::string_view(argv[i + 1]) == "generated"))
            only = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: startup_bench [--runs N] [--data DIR] "
                         "[--only demo|generated]\n");
            return 2;
        }
    }
    if (!fs::is_directory(demo)) {
        std::fprintf(stderr, "startup_bench: no data folder %s (build velmora_data)\n",
                     demo.string().c_str());
        return 1;
    }
    std::printf(
        "startup_bench: a fresh context and save folder per boot, silent audio, virtual "
        "clock; process CPU time; page cache warm\n");
    std::vector<double> ratios;  // boot against the baseline, per data set; negative: no title
    if (only.empty() || only == "demo") ratios.push_back(Measure("demo", demo, runs));
    if (only.empty() || only == "generated") {
        const fs::path generated =
            fs::temp_directory_path() / ("velmora_startup_bench_" + std::to_string(::getpid()));
        MakeGeneratedFolder(demo, generated);
        ratios.push_back(Measure("generated", generated, runs));
        fs::remove_all(generated);
    }
    if (ratios.empty() || *std::min_element(ratios.begin(), ratios.end()) < 0) return 1;
    const double worst = *std::max_element(ratios.begin(), ratios.end());
    std::printf("\n%s\n",
                worst <= kTarget && !g_tapMissed ? "within the targets" : "a target is missed");
    return 0;
}
