#include "engine/render/png.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace velmora::engine {
namespace {

constexpr std::array<uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// Copies a surface of any format into an RGBA Image.
std::optional<Image> FromSurface(SDL_Surface* loaded, std::string* error) {
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        Fail(error, std::string("cannot convert the picture: ") + SDL_GetError());
        return std::nullopt;
    }
    Image image(rgba->w, rgba->h);
    if (SDL_MUSTLOCK(rgba.get())) SDL_LockSurface(rgba.get());
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    const size_t rowBytes = static_cast<size_t>(rgba->w) * sizeof(Rgba8);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&image.At(0, y),
                    src + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch), rowBytes);
    if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
    return image;
}

}  // namespace

bool SavePng(const Image& image, const std::filesystem::path& path, std::string* error) {
    if (image.Empty()) return Fail(error, "cannot write an empty picture to " + path.string());
    // SDL only reads the pixels through this surface, so the const_cast never leads to a write.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<Rgba8*>(image.Data()), image.Width(), image.Height(), 32, image.Width() * 4,
        SDL_PIXELFORMAT_RGBA32));
    if (!surface) return Fail(error, std::string("cannot wrap the picture: ") + SDL_GetError());
    if (IMG_SavePNG(surface.get(), path.string().c_str()) != 0)
        return Fail(error, "cannot write " + path.string() + ": " + IMG_GetError());
    return true;
}

std::optional<Image> DecodePng(std::span<const uint8_t> bytes, std::string* error) {
    if (bytes.size() < kSignature.size() ||
        !std::equal(kSignature.begin(), kSignature.end(), bytes.begin())) {
        Fail(error, "not a PNG file");
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        Fail(error, SDL_GetError());
        return std::nullopt;
    }
    SurfacePtr loaded(IMG_LoadPNG_RW(rw));
    SDL_RWclose(rw);
    if (!loaded) {
        Fail(error, std::string("damaged PNG: ") + IMG_GetError());
        return std::nullopt;
    }
    return FromSurface(loaded.get(), error);
}

std::optional<Image> LoadPng(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Fail(error, "cannot open " + path.string());
        return std::nullopt;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    std::string why;
    auto image = DecodePng(bytes, &why);
    if (!image) Fail(error, path.string() + ": " + why);
    return image;
}

}  // namespace velmora::engine
