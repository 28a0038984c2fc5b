// bundlepack: packs data folders into the game's named asset bundles and writes the patch
// server's layout for them (see game/assetbundles/patch_layout.h). Run by the build for the
// demo's interface sprites; serve OUT_DIR with any static HTTP server. Exit codes: 0 written,
// 1 failed (the reason on standard error), 2 usage.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/assetbundles/ab_utility.h"
#include "game/assetbundles/patch_layout.h"

namespace {

// Collects options, the output folder and bundle sources from the command line, then hands them to
// a single WritePatchLayout call. Options and positional arguments may be mixed in any order,
// since one loop in main sorts them. The checks for missing arguments and an empty platform come
// after that loop, before WritePatchLayout is called. Bundle sizes and skipped names go to
// standard output, problems to standard error.
constexpr const char* kUsage =
    "usage: bundlepack [--server Dev|Test|Real] [--platform NAME] [--version N] OUT_DIR\n"
    "                  BUNDLE=FOLDER...\n"
    "  Packs every file under each FOLDER into the bundle BUNDLE (one of table-bundle,\n"
    "  locale-bundle, sound-bundle, uisprite-bundle, material-bundle, font-bundle,\n"
    "  appprefab-bundle, uicommon-bundle, battlecommon-bundle, battleunit-bundle,\n"
    "  effects-bundle, lobbycontents-bundle) and writes OUT_DIR/AssetBundles_<server>/ with\n"
    "  <platform>_PatchInfo.txt, <platform>_PatchInfo_Size.txt and <platform>/<N>/<bundle>.\n"
    "  A folder without files is skipped. Defaults: Test, this build's platform, version 1.\n";

// Returns the usage exit code so that main can report a problem and leave in one return statement.
int Usage(const char* problem) {
    std::fprintf(stderr, "bundlepack: %s\n%s", problem, kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string server = "Test";
    // This default may be empty; that is checked after the loop, once --platform has had its
    // chance to replace it.
    std::string platform(velmora::ABUtility::GetPlatformName());
    int version = 1;
    std::string outDir;
    std::vector<velmora::PatchBundleSource> sources;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--server" || arg == "--platform" || arg == "--version") {
            // Steps onto the value, while arg still views the flag. A flag in last place makes i
            // equal argc and is refused before argv[i] is read.
            if (++i == argc) return Usage("a value is missing");
            if (arg == "--server") server = argv[i];
            if (arg == "--platform") platform = argv[i];
            if (arg == "--version") {
                char* end = nullptr;
                const long v = std::strtol(argv[i], &end, 10);
                // Refuses text without digits, trailing characters such as "3x", and values
                // outside 0 to 1000000, so the cast to int below cannot overflow.
                if (end == argv[i] || *end != '\0' || v < 0 || v > 1'000'000)
                    return Usage("--version takes a whole number");
                version = static_cast<int>(v);
            }
            continue;
        }
        if (outDir.empty()) {
            outDir = arg;
            continue;
        }
        // The split is at the first '=', so "a=b=c" gives bundle "a" and folder "b=c". An empty
        // half is refused.
        const size_t equals = arg.find('=');
        if (equals == std::string_view::npos || equals == 0 || equals + 1 == arg.size())
            return Usage("bundles are given as BUNDLE=FOLDER");
        sources.push_back(
            {std::string(arg.substr(0, equals)), std::string(arg.substr(equals + 1))});
    }
    if (outDir.empty() || sources.empty()) return Usage("OUT_DIR and a BUNDLE=FOLDER are needed");
    if (platform.empty()) return Usage("no platform folder name for this build; give --platform");

    std::string error;
    const auto result =
        velmora::WritePatchLayout(outDir, server, platform, version, sources, error);
    if (!result) {
        std::fprintf(stderr, "bundlepack: %s\n", error.c_str());
        return 1;
    }
    for (const auto& [name, size] : result->bundles)
        std::printf("bundlepack: %s, %llu bytes\n", name.c_str(),
                    static_cast<unsigned long long>(size));
    for (const std::string& name : result->skipped)
        std::printf("bundlepack: %s skipped (no files)\n", name.c_str());
    return 0;
}
