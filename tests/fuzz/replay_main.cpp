// The main of a fuzz target outside the fuzz build: feeds it every input named on the command
// line, so its seed corpus and the crash inputs kept under tests/fuzz/regressions/ run as a
// plain test in every build. Arguments:
//   DIR/*EXT       every file under DIR (recursively) whose name ends in EXT; at least one
//   FILE or DIR    that file, or every file under DIR; a missing one is skipped
// A crash or a sanitizer report fails the test; otherwise it prints how many inputs ran.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> FilesUnder(const fs::path& folder, const std::string& suffix) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().filename().string().ends_with(suffix))
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const size_t star = arg.find("/*");
        std::vector<fs::path> files;
        if (star != std::string::npos) {
            files = FilesUnder(arg.substr(0, star), arg.substr(star + 2));
            if (files.empty()) {
                std::fprintf(stderr, "replay: no seed files match %s\n", arg.c_str());
                return 1;
            }
        } else if (fs::is_directory(arg)) {
            files = FilesUnder(arg, "");
        } else if (fs::is_regular_file(arg)) {
            files.push_back(arg);
        }
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++replayed;
        }
    }
    std::printf("replayed %zu inputs\n", replayed);
    return 0;
}
