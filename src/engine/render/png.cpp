/*
 * Turns pictures into PNG bytes and back, with every failure reduced to a message and a false or
 * empty result. Saving encodes into memory through a custom SDL stream and then writes the file in
 * one go. Loading reads the whole file, checks the signature and declared size, decodes, and
 * copies the result row by row into an Image. The size-only query runs the same header check on
 * just the first 24 bytes, so both ways of reading refuse the same headers with the same words.
 */
#include "engine/render/png.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/storage/file_read.h"

namespace velmora::engine {
namespace {

constexpr std::array<uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Always answers false, so a bool function can return the call directly; those returning an
// optional ignore the result and return nullopt themselves.
bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// An SDL stream appending whatever is written to it to `out`.
SDL_RWops* MemoryWriter(std::vector<uint8_t>& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    // The stream borrows the vector by address, so `out` must outlive the stream.
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(
            static_cast<std::vector<uint8_t>*>(self->hidden.unknown.data1)->size());
    };
    // The position is always the end: a seek moves nothing and answers the current size, so this
    // suits only an encoder that writes straight through.
    rw->seek = [](SDL_RWops* self, Sint64, int) -> Sint64 { return SDL_RWsize(self); };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        auto& bytes = *static_cast<std::vector<uint8_t>*>(self->hidden.unknown.data1);
        const auto* begin = static_cast<const uint8_t*>(data);
        // SDL passes an element size and an element count; the bytes appended are their product,
        // while the answer is in elements.
        bytes.insert(bytes.end(), begin, begin + size * count);
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

// Copies a surface of any format into an RGBA Image.
std::optional<Image> FromSurface(SDL_Surface* loaded, std::string* error) {
    // RGBA32 names the byte order R, G, B, A in memory on either endianness, so the rows can be
    // copied straight into Rgba8 pixels.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        Fail(error, std::string("cannot convert the picture: ") + SDL_GetError());
        return std::nullopt;
    }
    Image image(rgba->w, rgba->h);
    if (SDL_MUSTLOCK(rgba.get())) SDL_LockSurface(rgba.get());
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    const size_t rowBytes = static_cast<size_t>(rgba->w) * sizeof(Rgba8);
    // Row by row, because the surface's pitch may include padding after the pixels and the Image's
    // rows need not match it.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&image.At(0, y),
                    src + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch), rowBytes);
    if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
    return image;
}

// The size in the signature and header chunk at the start of `bytes`, within the limits.
std::optional<PngSize> HeaderSize(std::span<const uint8_t> bytes, std::string* error) {
    if (bytes.size() < kSignature.size() ||
        !std::equal(kSignature.begin(), kSignature.end(), bytes.begin())) {
        Fail(error, "not a PNG file");
        return std::nullopt;
    }
    // The header chunk comes first: length 13, "IHDR", then width and height (big-endian).
    constexpr std::string_view kHeaderChunk("\0\0\0\x0dIHDR", 8);
    // Needs 24 bytes: 8 of signature, 4 of length, 4 of chunk type, then 4 each for width (at 16)
    // and height (at 20).
    if (bytes.size() < kSignature.size() + 16 ||
        !std::equal(kHeaderChunk.begin(), kHeaderChunk.end(), bytes.begin() + kSignature.size())) {
        Fail(error, "damaged PNG: no header chunk");
        return std::nullopt;
    }
    // Most significant byte first: 00 00 02 80 gives 0x280, which is 640.
    const auto side = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | bytes[at + i];
        return v;
    };
    const uint32_t width = side(16), height = side(20);
    // Compared while still unsigned, so a declared side above INT_MAX is refused here and the
    // casts to int below cannot overflow.
    if (width > kMaxPngSide || height > kMaxPngSide) {
        Fail(error, "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels, larger than the " + std::to_string(kMaxPngSide) + " x " +
                        std::to_string(kMaxPngSide) + " limit");
        return std::nullopt;
    }
    return PngSize{static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace

bool SavePng(const Image& image, const std::filesystem::path& path, std::string* error) {
    if (image.Empty()) return Fail(error, "cannot write an empty picture to " + path.string());
    // SDL only reads the pixels through this surface, so the const_cast never leads to a write.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<Rgba8*>(image.Data()), image.Width(), image.Height(), 32, image.Width() * 4,
        SDL_PIXELFORMAT_RGBA32));
    // The surface borrows the image's pixels; freeing it leaves them alone.
    if (!surface) return Fail(error, std::string("cannot wrap the picture: ") + SDL_GetError());
    // Encoded in memory and written here, because SDL_image does not report a failed write
    // (a full disk) of the file it opens itself.
    std::vector<uint8_t> bytes;
    SDL_RWops* rw = MemoryWriter(bytes);
    if (!rw) return Fail(error, std::string("cannot encode the picture: ") + SDL_GetError());
    // The final 1 makes the call close the stream, so `rw` must not be touched afterwards.
    const int encoded = IMG_SavePNG_RW(surface.get(), rw, 1);
    if (encoded != 0 || bytes.empty())
        return Fail(error, "cannot encode " + path.string() + ": " + IMG_GetError());
    // Cleared so that a failure below is not explained by an error left over from earlier work.
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a full disk may show up only here; the stream is
    // therefore tested after it.
    if (out) out.close();
    if (!out) {
        // Saved before the message is built, since the string work could change errno.
        const int cause = errno;
        return Fail(error, "cannot write " + path.string() + ": " +
                               (cause != 0 ? std::strerror(cause) : "write failed"));
    }
    return true;
}

std::optional<Image> DecodePng(std::span<const uint8_t> bytes, std::string* error) {
    if (!HeaderSize(bytes, error)) return std::nullopt;
    // SDL takes the length as an int, so a longer buffer has to be refused before the cast.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        Fail(error, "the file is too large");
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        Fail(error, SDL_GetError());
        return std::nullopt;
    }
    SurfacePtr loaded(IMG_LoadPNG_RW(rw));
    // The loader leaves its stream open, so it is closed here, before the result is tested, to
    // cover both outcomes.
    SDL_RWclose(rw);
    if (!loaded) {
        Fail(error, std::string("damaged PNG: ") + IMG_GetError());
        return std::nullopt;
    }
    return FromSurface(loaded.get(), error);
}

std::optional<Image> LoadPng(const std::filesystem::path& path, std::string* error) {
    std::vector<uint8_t> bytes;
    // A result that tests true means the read failed.
    if (ReadWholeFile(path, bytes)) {
        Fail(error, "cannot open " + path.string());
        return std::nullopt;
    }
    std::string why;
    // The reason is collected apart so that the path can go in front, as in "a.png: not a PNG
    // file".
    auto image = DecodePng(bytes, &why);
    if (!image) Fail(error, path.string() + ": " + why);
    return image;
}

std::optional<PngSize> ReadPngSize(const std::filesystem::path& path, std::string* error) {
    std::array<uint8_t, 24> head{};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Fail(error, "cannot open " + path.string());
        return std::nullopt;
    }
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    std::string why;
    // Only the bytes really read are passed on: a 10-byte file with a good signature is reported
    // as lacking a header chunk, instead of its zero filling being taken for data.
    const auto size = HeaderSize(std::span(head.data(), static_cast<size_t>(in.gcount())), &why);
    if (!size) Fail(error, path.string() + ": " + why);
    return size;
}

}  // namespace velmora::engine
