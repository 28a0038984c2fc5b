// storyc-engine: the storyc subcommands that need the engine, started by storyc.
#include <iostream>
#include <string>
#include <vector>

#include "tools/storyc/subcommand.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return velmora::storyc::RunSubcommand(velmora::storyc::EngineSubcommands(),
                                          "The engine-side tools of storyc.\n", args, std::cout,
                                          std::cerr);
}
