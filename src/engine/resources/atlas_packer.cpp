#include "engine/resources/atlas_packer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <numeric>

#include "engine/render/png.h"

namespace velmora::engine {
namespace {

namespace fs = std::filesystem;

bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// Copies `src` to (x, y) of `sheet`, repeating its edge pixels `extrude` pixels outwards.
void Blit(Image& sheet, const Image& src, int x, int y, int extrude) {
    for (int dy = -extrude; dy < src.Height() + extrude; ++dy) {
        const int sy = std::clamp(dy, 0, src.Height() - 1);
        for (int dx = -extrude; dx < src.Width() + extrude; ++dx) {
            const int sx = std::clamp(dx, 0, src.Width() - 1);
            sheet.At(x + dx, y + dy) = src.At(sx, sy);
        }
    }
}

}  // namespace

nlohmann::json PackedAtlas::Index(const std::string& name, const std::string& imageFile) const {
    nlohmann::json frameList = nlohmann::json::array();
    for (const Atlas::Frame& f : frames)
        frameList.push_back(
            {{"name", f.name}, {"x", f.rect.x}, {"y", f.rect.y}, {"w", f.rect.w}, {"h", f.rect.h}});
    return {{"name", name},
            {"image", imageFile},
            {"width", sheet.Width()},
            {"height", sheet.Height()},
            {"frames", std::move(frameList)}};
}

std::optional<PackedAtlas> PackSprites(const std::vector<std::pair<std::string, Image>>& sprites,
                                       const PackOptions& options, std::string* error) {
    if (sprites.empty()) {
        Fail(error, "nothing to pack");
        return std::nullopt;
    }
    const int pad = std::max(0, options.padding);
    std::map<std::string, size_t> seen;
    long long area = 0;
    int widest = 0;
    for (size_t i = 0; i < sprites.size(); ++i) {
        const auto& [name, image] = sprites[i];
        if (image.Empty()) {
            Fail(error, "frame \"" + name + "\" is an empty picture");
            return std::nullopt;
        }
        if (!seen.emplace(name, i).second) {
            Fail(error, "two frames are called \"" + name + "\"");
            return std::nullopt;
        }
        area += static_cast<long long>(image.Width() + pad) * (image.Height() + pad);
        widest = std::max(widest, image.Width());
    }
    // Tallest first (then widest, then by name) so shelves waste little height.
    std::vector<size_t> order(sprites.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Image &ia = sprites[a].second, &ib = sprites[b].second;
        if (ia.Height() != ib.Height()) return ia.Height() > ib.Height();
        if (ia.Width() != ib.Width()) return ia.Width() > ib.Width();
        return sprites[a].first < sprites[b].first;
    });
    const int width =
        std::min(options.maxSize,
                 std::max(widest + 2 * pad,
                          static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area)))) + pad));
    if (widest + 2 * pad > width) {
        Fail(error,
             "frame wider than the largest sheet (" + std::to_string(options.maxSize) + " pixels)");
        return std::nullopt;
    }

    PackedAtlas packed;
    packed.frames.resize(sprites.size());
    int x = pad, y = pad, shelf = 0, usedWidth = 0;
    for (const size_t i : order) {
        const Image& image = sprites[i].second;
        if (x + image.Width() + pad > width) {
            y += shelf + pad;
            x = pad;
            shelf = 0;
        }
        packed.frames[i] = {sprites[i].first, {x, y, image.Width(), image.Height()}, {0.5f, 0.5f}};
        x += image.Width() + pad;
        usedWidth = std::max(usedWidth, x);
        shelf = std::max(shelf, image.Height());
    }
    const int height = y + shelf + pad;
    if (height > options.maxSize) {
        Fail(error, "the frames do not fit a " + std::to_string(options.maxSize) + " pixel sheet");
        return std::nullopt;
    }
    packed.sheet = Image(usedWidth, height);
    for (size_t i = 0; i < sprites.size(); ++i)
        Blit(packed.sheet, sprites[i].second, packed.frames[i].rect.x, packed.frames[i].rect.y,
             pad / 2);
    return packed;
}

bool PackAtlasFolder(const fs::path& sourceDir, const fs::path& outputDir, const std::string& name,
                     const PackOptions& options, std::string* error) {
    std::error_code ec;
    if (!fs::is_directory(sourceDir, ec))
        return Fail(error, sourceDir.string() + " is not a folder");
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(sourceDir, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".png")
            files.push_back(it->path());
    if (ec) return Fail(error, "cannot list " + sourceDir.string() + ": " + ec.message());
    if (files.empty()) return Fail(error, "no .png files in " + sourceDir.string());
    std::sort(files.begin(), files.end());

    std::vector<std::pair<std::string, Image>> sprites;
    std::map<std::string, fs::path> from;
    for (const fs::path& file : files) {
        const std::string frame = file.stem().string();
        if (const auto [it, fresh] = from.emplace(frame, file); !fresh)
            return Fail(error, "frame \"" + frame + "\" comes from both " + it->second.string() +
                                   " and " + file.string());
        std::string why;
        auto image = LoadPng(file, &why);
        if (!image) return Fail(error, why);
        sprites.emplace_back(frame, std::move(*image));
    }
    auto packed = PackSprites(sprites, options, error);
    if (!packed) return false;

    fs::create_directories(outputDir, ec);
    if (ec) return Fail(error, "cannot create " + outputDir.string() + ": " + ec.message());
    const std::string imageFile = name + ".png";
    if (!SavePng(packed->sheet, outputDir / imageFile, error)) return false;
    std::ofstream index(outputDir / (name + ".json"), std::ios::binary | std::ios::trunc);
    index << packed->Index(name, imageFile).dump(1) << '\n';
    if (!index) return Fail(error, "cannot write " + (outputDir / (name + ".json")).string());
    return true;
}

}  // namespace velmora::engine
