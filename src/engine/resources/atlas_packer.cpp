/*
 * Places pictures on shelves, copies them into one or more sheets and writes these with a JSON
 * index. PackAtlasFolder gathers the PNG files in sorted order, names the frames, compares them
 * with shown.json if there is one, and passes them to PackSprites, which works out the whole
 * layout before it creates a sheet. Files are written only once packing has succeeded, the sheets
 * before the index. The first failure ends the work and leaves its reason in `error`.
 */
#include "engine/resources/atlas_packer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <numeric>

#include "engine/core/json_numbers.h"
#include "engine/render/png.h"

namespace velmora::engine {
namespace {

namespace fs = std::filesystem;

// The constant false lets functions answering bool return this call directly; those answering an
// optional call it and then return nullopt.
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// Copies `src` to (x, y) of `sheet`, repeating its edge pixels `extrude` pixels outwards.
void Blit(Image& sheet, const Image& src, int x, int y, int extrude) {
    // With extrude 1 and a source 4 pixels wide, dx runs from -1 to 4 and reads columns 0, 0, 1,
    // 2, 3, 3. The source must not be empty, or the clamp has no valid range, and the sheet needs
    // `extrude` pixels of room on each side.
    for (int dy = -extrude; dy < src.Height() + extrude; ++dy) {
        const int sy = std::clamp(dy, 0, src.Height() - 1);
        for (int dx = -extrude; dx < src.Width() + extrude; ++dx) {
            const int sx = std::clamp(dx, 0, src.Width() - 1);
            sheet.At(x + dx, y + dy) = src.At(sx, sy);
        }
    }
}

}  // namespace

std::string PackedAtlas::PageFile(const std::string& name, size_t page) {
    return page == 0 ? name + ".png" : name + "_" + std::to_string(page) + ".png";
}

// Needs at least one sheet. Pivots are not written: PackSprites centres them all, which is also
// what ParseFrames assumes when there is none.
nlohmann::json PackedAtlas::Index(const std::string& name) const {
    nlohmann::json frameList = nlohmann::json::array();
    for (const Atlas::Frame& f : frames) {
        nlohmann::json frame = {
            {"name", f.name}, {"x", f.rect.x}, {"y", f.rect.y}, {"w", f.rect.w}, {"h", f.rect.h}};
        // Page 0 is the reader's default, so it is left out.
        if (f.page > 0) frame["page"] = f.page;
        frameList.push_back(std::move(frame));
    }
    nlohmann::json index = {{"name", name},
                            {"image", PageFile(name, 0)},
                            {"width", sheets.front().Width()},
                            {"height", sheets.front().Height()},
                            {"frames", std::move(frameList)}};
    if (sheets.size() > 1) {
        nlohmann::json pages = nlohmann::json::array();
        for (size_t page = 0; page < sheets.size(); ++page) pages.push_back(PageFile(name, page));
        index["pages"] = std::move(pages);
    }
    return index;
}

std::vector<std::string> OversizedPictures(
    const std::vector<std::pair<std::string, Image>>& sprites,
    const std::map<std::string, std::pair<int, int>, std::less<>>& shown, float factor) {
    std::vector<std::string> warnings;
    for (const auto& [name, image] : sprites) {
        const auto it = shown.find(name);
        if (it == shown.end()) continue;
        const auto [w, h] = it->second;
        // Either side alone is enough. At factor 1.5 a picture shown 100 wide may be stored 150
        // wide, but 151 draws a warning.
        if (image.Width() > factor * static_cast<float>(w) ||
            image.Height() > factor * static_cast<float>(h))
            warnings.push_back(name + ": stored " + std::to_string(image.Width()) + " x " +
                               std::to_string(image.Height()) + ", shown at " + std::to_string(w) +
                               " x " + std::to_string(h));
    }
    return warnings;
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
        // Each picture counts with one gap on each axis; the product is widened first so that
        // large pictures do not overflow an int.
        area += static_cast<long long>(image.Width() + pad) * (image.Height() + pad);
        widest = std::max(widest, image.Width());
    }
    // Tallest first (then widest, then by name) so shelves waste little height.
    std::vector<size_t> order(sprites.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Sorts indices, so the input keeps its order. Names are unique by now, so no two entries tie
    // and the unstable sort has just one possible result.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Image &ia = sprites[a].second, &ib = sprites[b].second;
        if (ia.Height() != ib.Height()) return ia.Height() > ib.Height();
        if (ia.Width() != ib.Width()) return ia.Width() > ib.Width();
        return sprites[a].first < sprites[b].first;
    });
    const bool paged = options.pageSize > 0;
    const int limit = paged ? std::min(options.pageSize, options.maxSize) : options.maxSize;
    // Aims at a roughly square sheet, but never narrower than the widest picture with its two gaps
    // unless the limit cuts it. Four 32 x 32 pictures with padding 2 have area 4 * 34 * 34 = 4624,
    // root 68, so width 70: exactly two per shelf.
    const int width = std::min(
        limit, std::max(widest + 2 * pad,
                        static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area)))) + pad));
    // Can only be true when the limit did cut the width.
    if (widest + 2 * pad > width) {
        Fail(error, "frame wider than the largest sheet (" + std::to_string(limit) + " pixels)");
        return std::nullopt;
    }
    const int tallest = sprites[order.front()].second.Height();
    // Checked up front because the page break below never applies to a page's first shelf. Without
    // pages, the final height test does this job.
    if (paged && tallest + 2 * pad > limit) {
        Fail(error, "frame taller than a page (" + std::to_string(limit) + " pixels)");
        return std::nullopt;
    }

    // Shelves fill a page from the top; with pages, a shelf that would pass the page's bottom
    // starts the next page. Shelves only shrink (tallest first), so only a new shelf can.
    struct Page {
        int width = 0, height = 0;
    };
    std::vector<Page> pages(1);
    PackedAtlas packed;
    packed.frames.resize(sprites.size());
    // (x, y) is the top left corner of the next picture; `shelf` is the height of the tallest one
    // on the current shelf.
    int x = pad, y = pad, shelf = 0;
    for (const size_t i : order) {
        const Image& image = sprites[i].second;
        // The picture needs a gap to its right as well. In the example above x goes 2, 36, 70, so
        // the third picture wraps to y = 2 + 32 + 2 = 36.
        if (x + image.Width() + pad > width) {
            y += shelf + pad;
            x = pad;
            shelf = 0;
        }
        // Must follow the wrap: x == pad then marks a fresh shelf, and y > pad a page that already
        // holds one. At this point y includes the last shelf and its gap, so it is the finished
        // page's height. A fifth picture at limit 70 would start at y = 70, so it opens page 1
        // instead.
        if (paged && x == pad && y > pad && y + image.Height() + pad > limit) {
            pages.back().height = y;
            pages.emplace_back();
            y = pad;
        }
        // Stored under the input index, not the placing order, so that frames[i] still belongs to
        // sprites[i].
        packed.frames[i] = {sprites[i].first,
                            {x, y, image.Width(), image.Height()},
                            {0.5f, 0.5f},
                            static_cast<int>(pages.size() - 1)};
        x += image.Width() + pad;
        // x already includes the gap on the right, so the sheet is trimmed to its longest shelf.
        pages.back().width = std::max(pages.back().width, x);
        shelf = std::max(shelf, image.Height());
    }
    // The last page never met a page break, so its height is closed here.
    pages.back().height = y + shelf + pad;
    // Only a single unpaged sheet can fail here; pages were kept within the limit, which is at
    // most maxSize.
    if (pages.back().height > options.maxSize) {
        Fail(error, "the frames do not fit a " + std::to_string(options.maxSize) + " pixel sheet");
        return std::nullopt;
    }
    for (const Page& page : pages) packed.sheets.emplace_back(page.width, page.height);
    for (size_t i = 0; i < sprites.size(); ++i) {
        const Atlas::Frame& frame = packed.frames[i];
        // Half the gap goes to each neighbour: padding 2 repeats one pixel from either side and
        // fills it, while padding 3 also repeats one and leaves a pixel between.
        Blit(packed.sheets[static_cast<size_t>(frame.page)], sprites[i].second, frame.rect.x,
             frame.rect.y, pad / 2);
    }
    return packed;
}

// The shown sizes listed in `file` ({"frame": [w, h]}); nullopt (and `error` set) when it is not
// such a list.
std::optional<std::map<std::string, std::pair<int, int>, std::less<>>> ReadShownSizes(
    const fs::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    // Exceptions are off, so an unreadable or malformed file gives a discarded value, which is not
    // an object and fails the next test.
    const nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
    std::map<std::string, std::pair<int, int>, std::less<>> shown;
    if (!list.is_object()) {
        Fail(error, file.string() + " is not an object of frame names");
        return std::nullopt;
    }
    for (const auto& [frame, size] : list.items()) {
        const std::optional<int> w =
            size.is_array() && size.size() == 2 ? JsonInt(size[0]) : std::nullopt;
        const std::optional<int> h = w ? JsonInt(size[1]) : std::nullopt;
        if (!h || *w <= 0 || *h <= 0) {
            Fail(error, file.string() + ": \"" + frame + "\" is not two positive whole numbers");
            return std::nullopt;
        }
        shown.emplace(frame, std::pair{*w, *h});
    }
    return shown;
}

bool PackAtlasFolder(const fs::path& sourceDir, const fs::path& outputDir, const std::string& name,
                     const PackOptions& options, std::string* error,
                     std::vector<std::string>* warnings) {
    std::error_code ec;
    if (!fs::is_directory(sourceDir, ec))
        return Fail(error, sourceDir.string() + " is not a folder");
    std::vector<fs::path> files;
    // Uses the error code forms, so a folder that cannot be listed ends the loop and is reported
    // below rather than thrown.
    for (fs::recursive_directory_iterator it(sourceDir, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".png")
            files.push_back(it->path());
    if (ec) return Fail(error, "cannot list " + sourceDir.string() + ": " + ec.message());
    if (files.empty()) return Fail(error, "no .png files in " + sourceDir.string());
    // Directory order is unspecified; sorting fixes the order of frames in the index and which
    // file a name clash mentions first.
    std::sort(files.begin(), files.end());

    std::vector<std::pair<std::string, Image>> sprites;
    std::map<std::string, fs::path> from;
    for (const fs::path& file : files) {
        const std::string frame = file.stem().string();
        // Subfolders are not part of the name, so a/star.png and b/star.png clash. Catching it
        // here lets the message give both paths.
        if (const auto [it, fresh] = from.emplace(frame, file); !fresh)
            return Fail(error, "frame \"" + frame + "\" comes from both " + it->second.string() +
                                   " and " + file.string());
        std::string why;
        auto image = LoadPng(file, &why);
        if (!image) return Fail(error, why);
        sprites.emplace_back(frame, std::move(*image));
    }
    if (const fs::path list = sourceDir / "shown.json"; fs::is_regular_file(list, ec)) {
        const auto shown = ReadShownSizes(list, error);
        if (!shown) return false;
        // Oversized pictures do not stop the packing. The list replaces what the caller had, even
        // if a later step fails.
        if (warnings) *warnings = OversizedPictures(sprites, *shown, options.oversizeFactor);
    }
    auto packed = PackSprites(sprites, options, error);
    if (!packed) return false;

    fs::create_directories(outputDir, ec);
    if (ec) return Fail(error, "cannot create " + outputDir.string() + ": " + ec.message());
    // SavePng is handed `error` itself, so its failure is passed on without another message.
    for (size_t page = 0; page < packed->sheets.size(); ++page)
        if (!SavePng(packed->sheets[page], outputDir / PackedAtlas::PageFile(name, page), error))
            return false;
    // Pages an earlier, larger packing left behind.
    for (size_t page = packed->sheets.size();
         fs::remove(outputDir / PackedAtlas::PageFile(name, page), ec); ++page) {
    }
    std::ofstream index(outputDir / (name + ".json"), std::ios::binary | std::ios::trunc);
    index << packed->Index(name).dump(1) << '\n';
    if (!index) return Fail(error, "cannot write " + (outputDir / (name + ".json")).string());
    return true;
}

}  // namespace velmora::engine
