// Asset bundles: the input read as a bundle archive, every entry's bytes received and counted
// against the size its header declared.
#include <cstdlib>

#include "engine/bundles/bundle_archive.h"

using namespace velmora::engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint64_t declared = 0, received = 0;
    BundleEntrySink sink;
    sink.begin = [&](const BundleEntry& entry, std::string&) {
        if (BundleEntryRefusal(entry.path)) std::abort();  // a refused path was handed on
        declared += entry.size;
        return true;
    };
    sink.data = [&](std::span<const uint8_t> bytes, std::string&) {
        received += bytes.size();
        return true;
    };
    std::string error;
    BundleLimits limits;
    limits.maxEntries = 1000;
    if (ReadBundle({data, size}, sink, error, limits) && declared != received) std::abort();
    return 0;
}
