// PNG files to and from Images (8-bit RGBA, straight alpha), through SDL_image. Reading accepts
// any PNG colour type and converts it; writing always writes RGBA. The functions report nothing
// themselves: on failure they answer false / nullopt and, when `error` is given, say why.
// Used by the resource store, the offscreen screenshots and the atlas packer. Any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "engine/gfx/image.h"

namespace velmora::engine {

bool SavePng(const Image& image, const std::filesystem::path& path, std::string* error = nullptr);
std::optional<Image> LoadPng(const std::filesystem::path& path, std::string* error = nullptr);
// Pictures larger than this on either side are refused before decoding: no texture of ours is
// bigger, and a small file may declare a picture of gigabytes.
inline constexpr int kMaxPngSide = 8192;

// Decodes PNG bytes already in memory; anything that does not start with the PNG signature and
// a header chunk declaring at most kMaxPngSide x kMaxPngSide is refused.
std::optional<Image> DecodePng(std::span<const uint8_t> bytes, std::string* error = nullptr);

struct PngSize {
    int width = 0, height = 0;
};
// The size a PNG file declares, from its first bytes, with the checks DecodePng makes of them.
std::optional<PngSize> ReadPngSize(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace velmora::engine
