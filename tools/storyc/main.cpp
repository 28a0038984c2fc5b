// storyc: the table compiler's command line (see storyc.h).
#include <iostream>
#include <string>
#include <vector>

#include "tools/storyc/storyc.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return velmora::storyc::Run(args, std::cout, std::cerr);
}
