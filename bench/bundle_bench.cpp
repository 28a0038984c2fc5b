// Asset bundles against plain files and bare downloads, in one run:
//   (a) sprites: 1,000 PNG pictures (about 50 MB) opened and decoded through a bundle found in
//       the bundle cache, against the same files read from a data folder through the resource
//       store (target: at most 1.5x);
//   (b) patching: the patcher bringing 12 bundles (about 50 MB) down from a loopback HTTP
//       server into the cache, against a bare libcurl download of the same bytes into memory
//       (target: at most 1.3x), and the growth of the resident memory during a patch against
//       the largest bundle (target: at most 2x).
// Each figure is the median of interleaved rounds. Files live in a temporary folder.
#include <curl/curl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/bundles/bundle_archive.h"
#include "engine/bundles/bundle_cache.h"
#include "engine/core/context.h"
#include "engine/loop/loop.h"
#include "engine/render/png.h"
#include "engine/resources/resource_store.h"
#include "engine/storage/platform_folders.h"
#include "game/assetbundles/ab_utility.h"
#include "game/assetbundles/asset_bundle_manager.h"
#include "game/assetbundles/patch_layout.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora;
using Clock = std::chrono::steady_clock;

constexpr int kSprites = 1000;
constexpr int kSpriteSide = 112;  // noise pictures of about 50 KB
constexpr int kRounds = 5;
constexpr size_t kBundleBytes = 50u << 20;

// Wall time of `work`. Objects local to the lambda are destroyed before the second clock reading,
// so tearing down a context counts as well.
double Seconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Needs at least one value. The five rounds give index 2, the true middle.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Resident memory figures of this process, in bytes ("VmRSS", "VmHWM").
long MemoryLine(const char* key) {
    // A status line reads like "VmRSS:", blanks, a number and "kB". Skipping the key and one more
    // character leaves blanks and the number, which stol reads up to the unit; 1024 turns it into
    // bytes. Without a matching line the answer is 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::string(key).size() + 1)) * 1024;
    return 0;
}
// Writing 5 here makes Linux set VmHWM back to the current resident size. The temporary stream
// closes at the end of the statement, so the reset is done before the next reading.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A context whose save, preference and cache folders are `folder`.
std::unique_ptr<engine::Context> FreshContext(const fs::path& folder) {
    auto context = std::make_unique<engine::Context>();
    // The lookup answers nothing for every name, which leaves the override below to decide the
    // folders. Callers hold the returned context for as long as they work with it.
    context->Install<engine::PlatformFolders>(std::make_unique<engine::PlatformFolders>(
        [](const char*) -> std::optional<std::string> { return std::nullopt; }));
    engine::PlatformFolders::Ins().SetOverride(folder);
    return context;
}

void MakeSprites(const fs::path& folder) {
    fs::create_directories(folder);
    // The fixed seed gives the same pictures on every run. Noise hardly compresses, so a file
    // stays near its raw 112 * 112 * 4 = 50,176 bytes.
    std::mt19937 random(7);
    for (int i = 0; i < kSprites; ++i) {
        engine::Image image(kSpriteSide, kSpriteSide);
        for (int p = 0; p < kSpriteSide * kSpriteSide; ++p) {
            const uint32_t v = random();
            image.Data()[p] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), 255};
        }
        char name[32];
        // Must stay in step with SpriteName: picture 7 is written as sprite_0007.png and looked up
        // as sprite_0007.
        std::snprintf(name, sizeof name, "sprite_%04d.png", i);
        engine::SavePng(image, folder / name);
    }
}

std::string SpriteName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "sprite_%04d", i);
    return name;
}

// Reads one pixel so that the decoded picture is really used; an empty reference adds 0 to the
// checksum.
size_t Touch(const engine::ImageRef& image) { return image ? image->Data()->r : 0; }

void BenchSprites(const fs::path& root) {
    const fs::path data = root / "data";
    MakeSprites(data / "Sprites");
    std::vector<std::pair<std::string, fs::path>> files;
    uint64_t bytes = 0;
    for (int i = 0; i < kSprites; ++i) {
        const fs::path file = data / "Sprites" / (SpriteName(i) + ".png");
        // Pairs the path inside the bundle with the file on disk. FindByPlainName later looks for
        // the bare name, without folder or extension.
        files.emplace_back("Sprites/" + SpriteName(i) + ".png", file);
        bytes += fs::file_size(file);
    }
    // Serves as the key in the bundle cache: Store and Find must be given the same address and the
    // same version, 1.
    const std::string address = "http://127.0.0.1/AssetBundles_Test/Linux/1/uisprite-bundle";
    {
        // This context ends with the block, so the timed rounds reach the stored bundle through
        // new contexts on the same save folder.
        auto context = FreshContext(root / "save");
        std::string error;
        const auto archive = engine::PackBundle(files, error);
        if (!archive || !engine::BundleCache::Ins().Store(address, 1, *archive, error))
            std::fprintf(stderr, "bundle_bench: %s\n", error.c_str());
    }
    std::vector<double> plain, bundled;
    size_t sink = 0;
    // The two sides alternate, so a slow spell of the machine tends to touch both. Each pays for a
    // fresh context within its time.
    for (int round = 0; round < kRounds; ++round) {
        plain.push_back(Seconds([&] {
            auto context = FreshContext(root / "save");
            engine::ResourceStore::Ins().SetRoot(data);
            for (int i = 0; i < kSprites; ++i)
                sink += Touch(engine::ResourceStore::Ins().LoadImage("Sprites/" + SpriteName(i)));
        }));
        bundled.push_back(Seconds([&] {
            auto context = FreshContext(root / "save");
            // Finding the bundle is part of the timed work. If none is found, the loop below ends
            // before its first picture.
            const auto bundle = engine::BundleCache::Ins().Find(address, 1);
            for (int i = 0; bundle && i < kSprites; ++i)
                if (const auto asset = bundle->FindByPlainName(SpriteName(i)))
                    sink += Touch(bundle->LoadImage(*asset));
        }));
    }
    const double a = Median(plain), b = Median(bundled);
    std::printf(
        "(a) %d sprites, %.1f MB: data folder %.3f s, bundle from the cache %.3f s, "
        "ratio %.2fx (target <= 1.5x; pixel checksum %zu)\n",
        kSprites, bytes / 1e6, a, b, b / a, sink);
}

// libcurl aborts a transfer when the callback returns anything but the number of bytes it was
// handed.
size_t CurlWrite(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void BenchPatching(const fs::path& root) {
    // 12 bundles of random bytes (nothing compresses), about 50 MB together.
    std::mt19937_64 random(11);
    std::vector<PatchBundleSource> sources;
    const auto& names = ABUtility::BundleNames();
    for (size_t b = 0; b < names.size(); ++b) {
        const fs::path folder = root / "content" / std::string(names[b]);
        fs::create_directories(folder);
        for (int f = 0; f < 4; ++f) {
            // Twelve bundles of four files give 52,428,800 / 12 / 4 = 1,092,266 bytes a file; the
            // divisions drop the remainder.
            std::string bytes(kBundleBytes / names.size() / 4, '\0');
            for (char& c : bytes) c = static_cast<char>(random());
            // The stream is a temporary, closed at the end of this statement, so the file is
            // complete before WritePatchLayout packs it.
            std::ofstream(folder / ("file" + std::to_string(f) + ".bin"), std::ios::binary)
                << bytes;
        }
        sources.push_back({std::string(names[b]), folder});
    }
    std::string error;
    // Channel, platform and version here must agree with the path /AssetBundles_Test/Linux/1/ that
    // the bare download builds. On failure the function returns before the server thread exists,
    // so there is nothing to join.
    const auto layout = WritePatchLayout(root / "patch", "Test", "Linux", 1, sources, error);
    if (!layout) {
        std::fprintf(stderr, "bundle_bench: %s\n", error.c_str());
        return;
    }
    uint64_t total = 0, largest = 0;
    for (const auto& [name, size] : layout->bundles) {
        total += size;
        largest = std::max<uint64_t>(largest, size);
    }

    httplib::Server server;
    server.set_mount_point("/", (root / "patch").string());
    // As web servers do: a reply's headers and body go out at once, not held back until the
    // client acknowledges the headers (which a client may delay 40 ms).
    server.set_socket_options([](socket_t sock) {
        // Setting a callback replaces the library's own, so its defaults are applied by hand
        // first.
        httplib::default_socket_options(sock);
        const int yes = 1;
        setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    });
    // Binding before the thread starts makes the port known here. The wait below holds the first
    // request back until the listener runs.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    std::vector<double> bare, patched, growth;
    for (int round = 0; round < kRounds; ++round) {
        bare.push_back(Seconds([&] {
            // One handle serves all the bundles of a round, which lets libcurl reuse its
            // connection. The write target is set anew each time because `body` lives for one
            // bundle only.
            CURL* curl = curl_easy_init();
            for (const auto& [name, size] : layout->bundles) {
                std::string body;
                const std::string url = base + "/AssetBundles_Test/Linux/1/" + name;
                curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
                curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlWrite);
                curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
                curl_easy_perform(curl);
            }
            curl_easy_cleanup(curl);
        }));
        // A new save folder each round starts with an empty cache, so the patcher has to download
        // every bundle again.
        const fs::path save = root / ("save-" + std::to_string(round));
        auto context = FreshContext(save);
        ABUtility::SetCDNBaseURL(base);
        NAssetBundleManager& patcher = NAssetBundleManager::Ins();
        patcher.SetClosePopup([](int) {});
        // Reset first, then read the base, both after the context is set up, so its memory is not
        // counted. A base of 60 MB and a peak of 68 MB give a growth of 8 MB. The HTTP server runs
        // in this process, so its buffers count too.
        ResetPeakMemory();
        const long before = MemoryLine("VmRSS:");
        patched.push_back(Seconds([&] {
            // The patcher advances while frames run: first until the version information is ready,
            // then, after the prompt is accepted from code, until it reaches RES_LOAD. NET_TIMEOUT
            // also ends the wait, which would otherwise go on after a failed download.
            patcher.Initialize();
            patcher.CheckNLoad();
            while (!patcher.VersionInfoReady()) engine::Loop::Ins().RunFrame();
            patcher.PatchInfoButtonYes(0);
            while (patcher.State() != NAssetBundleManager::E_State::RES_LOAD &&
                   patcher.State() != NAssetBundleManager::E_State::NET_TIMEOUT)
                engine::Loop::Ins().RunFrame();
        }));
        growth.push_back(static_cast<double>(MemoryLine("VmHWM:") - before));
        // Reports a round that ended short of the full set; its time and growth still enter the
        // medians.
        if (patcher.LoadedBundleCount() != layout->bundles.size())
            std::fprintf(stderr, "bundle_bench: only %zu bundles loaded\n",
                         patcher.LoadedBundleCount());
        // Ends the context before its folder is deleted; left alone, it would last until the end
        // of the round's body.
        context.reset();
        fs::remove_all(save);
    }
    // Stopping the server makes the listening call return; join would wait forever without it.
    server.stop();
    thread.join();
    const double a = Median(bare), b = Median(patched), g = Median(growth);
    std::printf(
        "(b) %zu bundles, %.1f MB: bare libcurl %.3f s, patcher %.3f s, ratio %.2fx "
        "(target <= 1.3x)\n",
        layout->bundles.size(), total / 1e6, a, b, b / a);
    // With bundles of about 4.4 MB, the target allows a growth of roughly 8.7 MB.
    std::printf(
        "    peak memory growth while patching %.1f MB, largest bundle %.1f MB, ratio "
        "%.2fx (target <= 2x)\n",
        g / 1e6, largest / 1e6, g / static_cast<double>(largest));
}

}  // namespace

int main() {
    // The process id keeps runs side by side out of each other's files. The two benchmarks share
    // this root but use different subfolders.
    const fs::path root =
        fs::temp_directory_path() / ("velmora-bundle-bench-" + std::to_string(::getpid()));
    fs::create_directories(root);
    // Comes before any handle or thread is made, and the matching cleanup after the last handle is
    // closed and the server thread joined.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    BenchSprites(root);
    BenchPatching(root);
    curl_global_cleanup();
    fs::remove_all(root);
    return 0;
}
