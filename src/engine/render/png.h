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
// Decodes PNG bytes already in memory; anything that does not start with the PNG signature is
// refused.
std::optional<Image> DecodePng(std::span<const uint8_t> bytes, std::string* error = nullptr);

}  // namespace velmora::engine
