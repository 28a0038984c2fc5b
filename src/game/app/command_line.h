// The command line of the `velmora` program: the flags a user expects, parsed into options,
// with the help text. Usage errors carry a message and exit code 2. Used by main.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/window.h"
#include "game/story/languages.h"

namespace velmora {

struct CommandLineOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool verbose = false;               // diagnostics of the error sink go to standard error
    std::string dataDir;                // empty: "data" next to the executable
    std::string saveDir;                // --save-dir DIR; empty: the platform's folders
    std::optional<Languages> language;  // --lang CODE
    std::optional<uint64_t> seed;       // --seed N
    int windowWidth = 540;              // --window WxH, window points
    int windowHeight = 960;
    bool fullscreen = false;
    // --renderer auto|accelerated|software; nullopt: the stored preference, else auto.
    std::optional<engine::RendererChoice> renderer;
    std::string script;           // --script FILE: scripted input
    double scriptLimit = 3600.0;  // --script-limit SECONDS: game seconds a headless script runs
    std::string screenshot;       // --screenshot FILE: the title screen as a PNG
    std::string patchCdn;         // --patch-cdn URL: the patch server for this run
};

struct CommandLineResult {
    CommandLineOptions options;
    std::string error;  // non-empty: a usage error, exit code 2
};

CommandLineResult ParseCommandLine(const std::vector<std::string>& args);  // without argv[0]
std::string CommandLineHelp();

}  // namespace velmora
