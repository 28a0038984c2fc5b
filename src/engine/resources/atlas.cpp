/*
 * Turns a JSON index and its sheets into a map of named frames and answers lookups with sprites
 * that share a sheet. Load reads the index, has ParseFrames check its shape, opens the sheets and
 * hands both to the constructor, which checks each frame against the size of its sheet. An index
 * of the wrong shape rejects the whole atlas, while a frame that does not fit is only left out.
 * Find relies on those constructor checks and makes none of its own on the page number.
 */
#include "engine/resources/atlas.h"

#include "engine/core/diagnostics.h"
#include "engine/core/json_numbers.h"
#include "engine/resources/resource_store.h"

namespace velmora::engine {

Atlas::Atlas(std::string name, std::vector<ImageRef> sheets, const std::vector<Frame>& frames,
             std::string_view origin)
    : name_(std::move(name)), sheets_(std::move(sheets)) {
    // Reads the member name_, since the parameter has already been moved from.
    const std::string where = origin.empty() ? name_ : std::string(origin);
    for (const Frame& f : frames) {
        if (f.page < 0 || static_cast<size_t>(f.page) >= sheets_.size()) {
            DiagnosticsLog::Ins().Report("atlas " + where + ": frame \"" + f.name +
                                         "\" is on sheet " + std::to_string(f.page) + " of " +
                                         std::to_string(sheets_.size()));
            continue;
        }
        const ImageRef& sheet = sheets_[static_cast<size_t>(f.page)];
        // A null sheet counts as 0 x 0, so each frame on it fails the next test and is left out.
        const int w = sheet ? sheet->Width() : 0, h = sheet ? sheet->Height() : 0;
        const IntRect& r = f.rect;
        // Subtracting on the sheet's side keeps huge index values from overflowing, as x + w
        // could. On a sheet 64 wide, a frame of width 32 passes at x = 32 and fails at 33.
        if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x > w - r.w || r.y > h - r.h) {
            DiagnosticsLog::Ins().Report("atlas " + where + ": frame \"" + f.name +
                                         "\" lies outside the " + std::to_string(w) + "x" +
                                         std::to_string(h) + " sheet");
            continue;
        }
        if (!frames_.emplace(f.name, f).second)
            DiagnosticsLog::Ins().Report("atlas " + where + ": frame \"" + f.name +
                                         "\" appears twice; the first is kept");
    }
}

std::optional<std::vector<Atlas::Frame>> Atlas::ParseFrames(const nlohmann::json& index,
                                                            std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::vector<Frame>> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // The order matters: operator[] on a const object needs the key to exist, so contains comes
    // first.
    if (!index.is_object() || !index.contains("frames") || !index["frames"].is_array())
        return fail("the index has no \"frames\" list");
    std::vector<Frame> frames;
    for (const auto& entry : index["frames"]) {
        // Leaves `out` untouched on failure. A number written as 2.0 is refused, because it is not
        // stored as an integer.
        auto integer = [&](const char* key, int& out) {
            const auto it = entry.find(key);
            const std::optional<int> value =
                it != entry.end() && it->is_number_integer() ? JsonInt(*it) : std::nullopt;
            if (value) out = *value;
            return value.has_value();
        };
        Frame f;
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string())
            return fail("a frame has no name");
        f.name = entry["name"].get<std::string>();
        if (!integer("x", f.rect.x) || !integer("y", f.rect.y) || !integer("w", f.rect.w) ||
            !integer("h", f.rect.h))
            return fail("frame \"" + f.name + "\" needs whole numbers x, y, w and h");
        // A missing page keeps the default 0; one that is present but malformed fails the index.
        if (entry.contains("page") && !integer("page", f.page))
            return fail("frame \"" + f.name + "\" has a page that is not a whole number");
        if (entry.contains("pivot")) {
            const auto& p = entry["pivot"];
            const std::optional<float> x =
                p.is_array() && p.size() == 2 ? JsonFloat(p[0]) : std::nullopt;
            // y is only tried once x is known, so testing y alone covers both.
            const std::optional<float> y = x ? JsonFloat(p[1]) : std::nullopt;
            if (!y) return fail("frame \"" + f.name + "\" has a pivot that is not two numbers");
            f.pivot = {*x, *y};
        }
        frames.push_back(std::move(f));
    }
    return frames;
}

std::shared_ptr<const Atlas> Atlas::Load(ResourceStore& store, std::string_view path) {
    const std::string base(path);
    const auto index = store.ReadJson(base + ".json");
    if (!index) return nullptr;
    std::string error;
    const auto frames = ParseFrames(*index, &error);
    if (!frames) {
        DiagnosticsLog::Ins().Report("atlas " + base + ": " + error);
        return nullptr;
    }
    const size_t slash = base.rfind('/');
    // Keeps the trailing slash: "ui/Icon" gives folder "ui/" and stem "Icon". Sheet names in the
    // index are relative to this folder.
    const std::string folder = slash == std::string::npos ? "" : base.substr(0, slash + 1);
    const std::string stem = base.substr(folder.size());
    std::string image = stem + ".png";
    std::string name = stem;
    if (index->contains("image") && (*index)["image"].is_string())
        image = (*index)["image"].get<std::string>();
    if (index->contains("name") && (*index)["name"].is_string())
        name = (*index)["name"].get<std::string>();
    std::vector<std::string> pages{image};
    if (const auto it = index->find("pages"); it != index->end()) {
        pages.clear();
        if (it->is_array())
            for (const auto& page : *it)
                if (page.is_string()) pages.push_back(page.get<std::string>());
        // Entries that are not strings were skipped above, so a shorter list reveals them:
        // ["a.png", 3] gives 1 name for 2 entries.
        if (pages.empty() || pages.size() != it->size()) {
            DiagnosticsLog::Ins().Report("atlas " + base +
                                         ": \"pages\" is not a list of file names");
            return nullptr;
        }
    }
    std::vector<ImageRef> sheets;
    for (const std::string& page : pages) {
        ImageRef sheet = store.LoadImage(folder + page);
        // One missing sheet fails the atlas; skipping it would shift the page numbers of those
        // after it.
        if (!sheet) return nullptr;
        sheets.push_back(std::move(sheet));
    }
    return std::make_shared<const Atlas>(std::move(name), std::move(sheets), *frames, base);
}

SpriteRef Atlas::Find(std::string_view name) const {
    const auto it = frames_.find(name);
    if (it == frames_.end()) return {};
    return {sheets_[static_cast<size_t>(it->second.page)], it->second.rect, it->second.name,
            it->second.pivot};
}

SpriteRef Atlas::WholeImage(ImageRef image, std::string name) {
    if (!image) return {};
    // The size must be read before `image` is moved into the sprite.
    const IntRect rect{0, 0, image->Width(), image->Height()};
    return {std::move(image), rect, std::move(name), {0.5f, 0.5f}};
}

}  // namespace velmora::engine
