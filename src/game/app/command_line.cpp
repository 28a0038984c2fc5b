/*
 * Turns the program's arguments into a CommandLineResult and supplies the usage text. One pass
 * walks the arguments from left to right through a chain of exact comparisons; an option that
 * takes a value also consumes the argument after it. The first usage error ends the pass and
 * leaves the options read so far in the result, so the error text must be checked before the
 * options are used. Nothing is printed here and no file is touched.
 */
#include "game/app/command_line.h"

#include <charconv>
#include <cmath>

namespace velmora {

// Options may come in any order, and a repeated one overwrites its earlier value. An empty list
// gives the defaults of CommandLineOptions and no error.
CommandLineResult ParseCommandLine(const std::vector<std::string>& args) {
    CommandLineResult result;
    auto& options = result.options;
    // Testing the error here stops the pass before the next argument, so a later message cannot
    // replace the first.
    for (size_t i = 0; i < args.size() && result.error.empty(); ++i) {
        // Refers to the element itself, not to whatever i points at, so it still names the option
        // after value() has moved i on.
        const std::string& arg = args[i];
        // Takes the next argument as the option's value and steps i onto it, so that the loop does
        // not read it again as an option. The text is not examined: in "--data --headless" the
        // folder is "--headless". With no argument left it sets the error and returns nullopt, and
        // the branch stores nothing.
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                result.error = arg + " needs " + what;
                return std::nullopt;
            }
            return args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this flag, so a wrong option later in the line still gives an
            // error.
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--data") {
            if (auto dir = value("a folder")) options.dataDir = *dir;
        } else if (arg == "--save-dir") {
            if (auto dir = value("a folder")) options.saveDir = *dir;
        } else if (arg == "--lang") {
            if (auto code = value("a language code")) {
                // An unknown code leaves the optional empty, which is what the next line tests.
                options.language = ParseLanguageCode(*code);
                if (!options.language) result.error = "unknown language code '" + *code + "'";
            }
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--window") {
            if (auto size = value("a size WxH")) {
                int w = 0, h = 0;
                const char* text = size->c_str();
                const char* end = text + size->size();
                // "540x960" gives w = 540 with mid on the x; the second call starts after the x
                // and must reach the end with h = 960. "540" fails for want of an x, "540x" for
                // want of a height and "540x960p" for the text left over.
                auto [mid, ec1] = std::from_chars(text, end, w);
                // mid is compared with end before it is read, since a plain number leaves nothing
                // behind it to look at.
                bool ok = ec1 == std::errc() && mid != end && (*mid == 'x' || *mid == 'X');
                if (ok) {
                    auto [last, ec2] = std::from_chars(mid + 1, end, h);
                    ok = ec2 == std::errc() && last == end;
                }
                // Both sides must lie between 100 and 16384, ends included. The lower bound also
                // refuses negative numbers, which from_chars accepts for an int.
                if (!ok || w < 100 || h < 100 || w > 16384 || h > 16384)
                    result.error = "--window needs a size like 540x960, got '" + *size + "'";
                else {
                    options.windowWidth = w;
                    options.windowHeight = h;
                }
            }
        } else if (arg == "--renderer") {
            if (auto name = value("auto, accelerated or software")) {
                options.renderer = engine::ParseRendererChoice(*name);
                if (!options.renderer)
                    result.error =
                        "--renderer needs auto, accelerated or software, got '" + *name + "'";
            }
        } else if (arg == "--script") {
            if (auto file = value("a script file")) options.script = *file;
        } else if (arg == "--script-limit") {
            if (auto text = value("a number of seconds")) {
                double seconds = 0.0;
                // The whole text has to be used up: "1e3" gives 1000, while "60s" stops at the s
                // and is refused.
                auto [end, ec] =
                    std::from_chars(text->data(), text->data() + text->size(), seconds);
                // from_chars also reads "inf" and "nan" as doubles, so the finite test is needed
                // besides the one for a positive number.
                if (ec != std::errc() || end != text->data() + text->size() ||
                    !std::isfinite(seconds) || seconds <= 0.0)
                    result.error =
                        "--script-limit needs a positive number of seconds, got '" + *text + "'";
                else
                    options.scriptLimit = seconds;
            }
        } else if (arg == "--screenshot") {
            if (auto file = value("a PNG file name")) options.screenshot = *file;
        } else if (arg == "--patch-cdn") {
            if (auto url = value("a URL")) options.patchCdn = *url;
        } else if (arg == "--seed") {
            if (auto text = value("a number")) {
                uint64_t seed = 0;
                // For an unsigned type from_chars takes no minus sign, so "-1" is refused, as is a
                // number beyond 64 bits. "0x10" stops at the x and fails the end test.
                auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), seed);
                if (ec != std::errc() || end != text->data() + text->size())
                    result.error = "--seed needs a whole number, got '" + *text + "'";
                else
                    options.seed = seed;
            }
        } else {
            // Names are compared whole, so "--data=DIR" ends up here, and so does a bare file
            // name.
            result.error = "unknown option '" + arg + "'";
        }
    }
    return result;
}

// The defaults in this text are written by hand: 540x960 and 3600 repeat the initialisers in
// CommandLineOptions and have to change together with them.
std::string CommandLineHelp() {
    return "Usage: velmora [options]\n"
           "Plays the Velmora chat story from the data folder.\n"
           "\n"
           "  --data DIR     the data folder (default: data next to the program)\n"
           "  --save-dir DIR save files and preferences (default: $VELMORA_SAVE_DIR, else\n"
           "                 ~/.local/share/velmora and ~/.config/velmora)\n"
           "  --lang CODE    interface and story language: KOR, ENG, JPN, CNT, PRT, GER, FRE,\n"
           "                 RUS, ESP, IDN, THA, VNM, TUR, CNS\n"
           "  --headless     run without a window (tests, automation): boot to the title\n"
           "                 screen, run the script if one is given, and exit\n"
           "  --window WxH   window size in points (default 540x960)\n"
           "  --fullscreen   start in full screen\n"
           "  --renderer auto|accelerated|software\n"
           "                 how the window draws (default: the stored choice, else auto:\n"
           "                 accelerated when available, else software)\n"
           "  --script FILE  scripted input: wait, tap, tap-node, key, screenshot,\n"
           "                 transcript, expect, wait-for, wait-node, quit (one a line)\n"
           "  --script-limit SECONDS  game seconds a headless script may run (default 3600)\n"
           "  --screenshot FILE  draw the title screen into a PNG once it is ready\n"
           "  --patch-cdn URL  fetch the asset bundles from this patch server before the title\n"
           "                 (default: PATCH_CDN_URL of GameSettingData/GameSetting, else none)\n"
           "  --seed N       seed of the random source, so a run repeats exactly\n"
           "  --verbose      print data diagnostics to standard error\n"
           "  --version      print the version and exit\n"
           "  --help         print this help and exit\n"
           "\n"
           "Exit codes: 0 success, 1 a failed run, 2 a usage error.\n";
}

}  // namespace velmora
