// Hand-made tar archives for the bundle tests: any path, type and declared size, so a test can
// write the archives a careless or hostile writer would.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::engine::testing {

struct TarEntry {
    TarEntry(std::string path_, std::string data_ = {}, char type_ = '0',
             std::optional<uint64_t> declaredSize_ = {}, std::string link_ = {})
        : path(std::move(path_)),
          data(std::move(data_)),
          type(type_),
          declaredSize(declaredSize_),
          link(std::move(link_)) {}
    std::string path;
    std::string data;
    char type = '0';                       // '0' file, '5' folder, '2' symlink, '1' hard link
    std::optional<uint64_t> declaredSize;  // the size the header claims; default: data's
    std::string link;                      // link target
};

inline std::vector<uint8_t> MakeTar(const std::vector<TarEntry>& entries) {
    std::vector<uint8_t> out;
    for (const TarEntry& e : entries) {
        char header[512] = {};
        std::strncpy(header, e.path.c_str(), 100);
        std::snprintf(header + 100, 8, "%07o", 0644);
        std::snprintf(header + 108, 8, "%07o", 0);
        std::snprintf(header + 116, 8, "%07o", 0);
        std::snprintf(header + 124, 12, "%011llo",
                      static_cast<unsigned long long>(e.declaredSize.value_or(e.data.size())));
        std::snprintf(header + 136, 12, "%011o", 0);
        header[156] = e.type;
        std::strncpy(header + 157, e.link.c_str(), 100);
        std::memcpy(header + 257, "ustar", 6);
        std::memcpy(header + 263, "00", 2);
        std::memset(header + 148, ' ', 8);
        unsigned sum = 0;
        for (const char c : header) sum += static_cast<unsigned char>(c);
        std::snprintf(header + 148, 8, "%06o", sum);
        out.insert(out.end(), header, header + 512);
        out.insert(out.end(), e.data.begin(), e.data.end());
        out.resize((out.size() + 511) / 512 * 512, 0);
    }
    out.resize(out.size() + 1024, 0);
    return out;
}

}  // namespace velmora::engine::testing
