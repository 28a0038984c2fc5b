// The preference file: the store reads the input as its file, answers every key it holds and
// writes what it read back out.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/context.h"
#include "engine/storage/preference_store.h"
#include "fuzz/fuzz_input.h"

using namespace velmora::engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("velmora-fuzz-prefs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "preferences.bin";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Context context;
    PreferenceStore store(file);
    for (const char* key : {"Language", "BGM", "SFX", "Ticket", "Speed"}) {
        store.GetInt(key);
        store.GetFloat(key);
        store.GetString(key);
    }
    store.SetInt("fuzz", 1);
    store.Flush();
    return 0;
}
