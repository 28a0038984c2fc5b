/*
 * Turns font names into SDL_ttf faces and uses those for glyph coverage, metrics, widths and alpha
 * masks. The manifest is read once at construction; a font's file is first opened when Find is
 * asked for its name, and Chain builds on Find to cache ordered fallback lists. Measuring and
 * rendering take a FontEntry and fetch a face from the shared Faces cache on each call. Cached
 * chains and face keys hold entry addresses, so an entry Find has returned must stay alive and in
 * place. Faces get evicted, so a TTF_Font pointer is good only until the next Get.
 */
#include "engine/text/font_library.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <tuple>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/core/json_numbers.h"
#include "engine/storage/file_read.h"

namespace velmora::engine {
namespace {

constexpr int kProbeSize = 16;  // pixel size of the face used to ask for glyph coverage

// Without a current Context the message is dropped, so loading fonts does not depend on having
// one.
void Report(const std::string& message) {
    if (Context::HasCurrent()) DiagnosticsLog::Ins().Report(message);
}

// One optional manifest field; a value of the wrong type is reported and `fallback` kept.
std::string TextField(const nlohmann::json& object, const char* key, std::string fallback,
                      const std::string& where) {
    // A missing key gives the fallback silently; a present value of another type, JSON null
    // included, is reported first.
    const auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (it->is_string()) return it->get<std::string>();
    Report(where + ": '" + key + "' should be a text");
    return fallback;
}

bool FlagField(const nlohmann::json& object, const char* key, bool fallback,
               const std::string& where) {
    const auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (it->is_boolean()) return it->get<bool>();
    Report(where + ": '" + key + "' should be true or false");
    return fallback;
}

}  // namespace

// Holds SDL_ttf's init and the open faces. Size and bold are part of the key because both are set
// on the TTF_Font itself, so each combination needs its own handle.
struct FontLibrary::Faces {
    struct Key {
        const FontEntry* font;
        int px;
        bool bold;
        bool operator<(const Key& o) const {
            return std::tie(font, px, bold) < std::tie(o.font, o.px, o.bold);
        }
    };
    struct Face {
        TTF_Font* ttf = nullptr;
        uint64_t lastUse = 0;
    };

    Faces() : ready(TTF_Init() == 0) {}
    // Faces must be closed while SDL_ttf is still running, and TTF_Quit may only balance an init
    // that succeeded.
    ~Faces() {
        for (auto& [key, face] : open) TTF_CloseFont(face.ttf);
        if (ready) TTF_Quit();
    }

    // The open face, opening it (and closing the least recently used one) when needed;
    // nullptr when the file cannot be opened.
    TTF_Font* Get(const FontEntry& font, int px, bool bold) {
        if (!ready) return nullptr;
        px = px < 1 ? 1 : px;
        const Key key{&font, px, bold};
        if (auto it = open.find(key); it != open.end()) {
            // The clock counts uses, not time; a larger lastUse means a more recent use.
            it->second.lastUse = ++clock;
            return it->second.ttf;
        }
        // Room is made before opening, so the map never exceeds kMaxOpenFaces: with 48 faces open,
        // the one with the smallest lastUse goes and the new one becomes the 48th. If the open
        // then fails, 47 remain.
        if (open.size() >= kMaxOpenFaces) {
            auto oldest = open.begin();
            for (auto it = open.begin(); it != open.end(); ++it) {
                if (it->second.lastUse < oldest->second.lastUse) oldest = it;
            }
            TTF_CloseFont(oldest->second.ttf);
            open.erase(oldest);
        }
        TTF_Font* ttf = TTF_OpenFontIndex(font.file.string().c_str(), px, font.index);
        if (!ttf) return nullptr;
        TTF_SetFontStyle(ttf, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        TTF_SetFontHinting(ttf, TTF_HINTING_LIGHT);
        TTF_SetFontKerning(ttf, 1);
        TTF_SetFontDirection(ttf, TTF_DIRECTION_LTR);
        open[key] = Face{ttf, ++clock};
        return ttf;
    }

    // Sets the shaping script of `ttf` for the next call; "" leaves it to the shaper.
    static void UseScript(TTF_Font* ttf, std::string_view script) {
        // The view need not end in a NUL, so its letters are copied into a zeroed buffer with room
        // for one. A tag that is not four letters long becomes "Zyyy". The setting stays on the
        // cached face, so Width and Render must set it before each use.
        char tag[5] = {0, 0, 0, 0, 0};
        for (size_t i = 0; i < 4 && i < script.size(); ++i) tag[i] = script[i];
        TTF_SetFontScriptName(ttf, script.size() == 4 ? tag : "Zyyy");
    }

    bool ready;
    std::map<Key, Face> open;
    uint64_t clock = 0;
};

FontLibrary::FontLibrary() : faces_(std::make_unique<Faces>()) {}

FontLibrary::FontLibrary(const std::filesystem::path& folder)
    : folder_(folder), faces_(std::make_unique<Faces>()) {
    ReadManifest();
}

FontLibrary::~FontLibrary() = default;

void FontLibrary::ReadManifest() {
    const std::filesystem::path path = folder_ / "manifest.json";
    std::string text;
    if (ReadWholeFile(path, text)) return;  // no manifest: the folder's fonts by file name
    // With exceptions turned off, broken JSON comes back as a discarded value, tested next.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Report("Fonts: unreadable manifest " + path.string());
        return;
    }
    hasManifest_ = true;
    const std::string where = "Fonts: " + path.string();
    // Read before the font list, so the loop below puts the first font's name here only when no
    // default was given.
    defaultFont_ = TextField(doc, "default", std::string(), where);
    if (const auto langs = doc.find("languages"); langs != doc.end() && langs->is_object()) {
        for (const auto& [code, font] : langs->items()) {
            if (font.is_string())
                languages_[code] = font.get<std::string>();
            else
                Report(where + ": the font of language '" + code + "' should be a font name");
        }
    } else if (langs != doc.end()) {
        Report(where + ": 'languages' should be an object");
    }
    const auto fonts = doc.find("fonts");
    if (fonts == doc.end()) return;
    if (!fonts->is_array()) return Report(where + ": 'fonts' should be a list");
    for (const nlohmann::json& item : *fonts) {
        // A malformed entry is reported and skipped; the rest of the list is still read.
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string() ||
            !item.contains("file") || !item["file"].is_string()) {
            Report("Fonts: manifest entry without name or file in " + path.string());
            continue;
        }
        auto entry = std::make_unique<FontEntry>();
        entry->name = item["name"].get<std::string>();
        entry->file = folder_ / item["file"].get<std::string>();
        const std::string at = where + " font " + entry->name;
        // A bad index costs only the index: the font stays listed with face 0.
        if (const auto index = item.find("index"); index != item.end()) {
            const std::optional<int> number = JsonInt(*index);
            if (number && *number >= 0)
                entry->index = *number;
            else
                Report(at + ": 'index' should be a face number from 0");
        }
        entry->family = TextField(item, "family", std::string(), at);
        entry->style = TextField(item, "style", std::string(), at);
        entry->standIn = FlagField(item, "standIn", false, at);
        if (const auto fb = item.find("fallbacks"); fb != item.end() && fb->is_array()) {
            for (const auto& name : *fb) {
                if (name.is_string())
                    entry->fallbacks.push_back(name.get<std::string>());
                else
                    Report(at + ": a fallback should be a font name; left out");
            }
        } else if (fb != item.end()) {
            Report(at + ": 'fallbacks' should be a list of font names");
        }
        if (defaultFont_.empty()) defaultFont_ = entry->name;
        // The name is copied out because the right side of the assignment, which moves the entry
        // away, is evaluated before the subscript. A repeated name replaces the earlier entry; no
        // pointer to that one has been handed out yet, since this runs in the constructor.
        const std::string name = entry->name;
        fonts_[name] = Slot{std::move(entry), false};
    }
}

// Three steps: look up the slot, search the folder when there is none, then open the font once to
// prove it usable. Whatever the outcome, the slot stays in fonts_, so a second request for a
// missing font does not touch the disk.
const FontEntry* FontLibrary::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    auto it = fonts_.find(name);
    if (it == fonts_.end()) {
        // Not in the manifest: a file named after the font, as game data may ship it.
        std::unique_ptr<FontEntry> entry;
        // Names holding a path separator skip the search and become misses. Otherwise the first
        // extension that exists wins: "Foo" takes Foo.ttf even when Foo.otf is there too.
        if (!folder_.empty() && name.find('/') == std::string_view::npos &&
            name.find('\\') == std::string_view::npos && name != "." && name != "..") {
            for (const char* ext : {".ttf", ".otf", ".ttc", ".TTF", ".OTF", ".TTC"}) {
                // The error_code overload reports a failed file check as false instead of
                // throwing.
                std::error_code ec;
                const std::filesystem::path file = folder_ / (std::string(name) + ext);
                if (std::filesystem::is_regular_file(file, ec)) {
                    entry = std::make_unique<FontEntry>();
                    entry->name = std::string(name);
                    entry->file = file;
                    break;
                }
            }
        }
        it = fonts_.emplace(std::string(name), Slot{std::move(entry), false}).first;
    }
    Slot& slot = it->second;
    // The opened flag stays set after the cache closes the probe face. Later calls therefore never
    // reset the entry, which keeps the pointers already handed out valid.
    if (slot.entry && !slot.opened) {
        slot.opened = faces_->Get(*slot.entry, kProbeSize, false) != nullptr;
        if (!slot.opened) slot.entry.reset();  // listed but unreadable: a miss from now on
    }
    return slot.entry.get();
}

std::string FontLibrary::DefaultFontName() const { return defaultFont_; }

// The listed name is returned unchecked; whether that font can be opened shows only when Find or
// Chain is given it.
std::string FontLibrary::FontForLanguage(std::string_view code) const {
    const auto it = languages_.find(code);
    return it != languages_.end() ? it->second : defaultFont_;
}

// The default name is returned without a test. Chain passes it to Find, so a default that cannot
// be opened leaves the chain empty.
std::string FontLibrary::ResolveName(std::string_view name) {
    if (!name.empty() && Find(name)) return std::string(name);
    return defaultFont_;
}

// Chains are cached under the requested name, not the resolved one, so "" and the default font's
// name get separate, equal lists. The returned reference survives later calls because map nodes do
// not move.
const std::vector<const FontEntry*>& FontLibrary::Chain(std::string_view name) {
    if (auto it = chains_.find(name); it != chains_.end()) return it->second;
    std::vector<const FontEntry*> chain;
    const auto add = [&](std::string_view n) {
        const FontEntry* entry = Find(n);
        if (entry && std::find(chain.begin(), chain.end(), entry) == chain.end())
            chain.push_back(entry);
    };
    add(ResolveName(name));
    // Fallbacks are copied out first: Find may add entries to the map, never moves them.
    if (!chain.empty()) {
        // Only the first font's fallbacks are followed, not the fallbacks of those fonts: if A
        // lists B and B lists C, the chain of A is A, B.
        const std::vector<std::string> fallbacks = chain.front()->fallbacks;
        for (const std::string& fallback : fallbacks) add(fallback);
    }
    return chains_.emplace(std::string(name), std::move(chain)).first->second;
}

// Coverage does not depend on size or boldness, so one small regular face per font answers for all
// of them. It is the same face Find opened, often still cached.
bool FontLibrary::Provides(const FontEntry& font, char32_t codePoint) {
    TTF_Font* ttf = faces_->Get(font, kProbeSize, false);
    return ttf && TTF_GlyphIsProvided32(ttf, static_cast<Uint32>(codePoint)) != 0;
}

FontMetrics FontLibrary::Metrics(const FontEntry& font, int px, bool bold) {
    TTF_Font* ttf = faces_->Get(font, px, bold);
    if (!ttf) return FixedMeasurer::FixedMetrics(static_cast<float>(px));
    // SDL_ttf gives the descent as a negative offset from the baseline; it is negated here into a
    // positive depth.
    return {static_cast<float>(TTF_FontAscent(ttf)), static_cast<float>(-TTF_FontDescent(ttf)),
            static_cast<float>(TTF_FontLineSkip(ttf))};
}

float FontLibrary::Width(const FontEntry& font, int px, bool bold, std::string_view text,
                         std::string_view script) {
    TTF_Font* ttf = faces_->Get(font, px, bold);
    // An unopenable face, empty text and a failed measurement all give width 0, so callers cannot
    // tell them apart.
    if (!ttf || text.empty()) return 0.0f;
    Faces::UseScript(ttf, script);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(ttf, std::string(text).c_str(), &w, &h) != 0) return 0.0f;
    return static_cast<float>(w);
}

AlphaMask FontLibrary::Render(const FontEntry& font, int px, bool bold, std::string_view text,
                              std::string_view script) {
    AlphaMask mask;
    TTF_Font* ttf = faces_->Get(font, px, bold);
    if (!ttf || text.empty()) return mask;
    Faces::UseScript(ttf, script);
    // The colour is white and opaque because only the alpha channel is kept; the mask can be
    // tinted later.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(ttf, std::string(text).c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return mask;
    // The lock is tried only on 32-bit pixels, which the loop below reads as Uint32. If either
    // test fails, the mask stays empty, with width and height 0.
    if (surface->format->BytesPerPixel == 4 && SDL_LockSurface(surface) == 0) {
        mask.width = surface->w;
        mask.height = surface->h;
        mask.alpha.resize(static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height));
        const Uint32 amask = surface->format->Amask;
        const Uint8 ashift = surface->format->Ashift;
        for (int y = 0; y < surface->h; ++y) {
            // Rows are stepped by pitch, in bytes, because a surface row may be padded beyond
            // width * 4. The mask has no padding: at width 10, pixel (3, 2) goes to index 23.
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                static_cast<ptrdiff_t>(y) * surface->pitch);
            for (int x = 0; x < surface->w; ++x) {
                mask.alpha[static_cast<size_t>(y) * static_cast<size_t>(mask.width) +
                           static_cast<size_t>(x)] =
                    static_cast<uint8_t>((row[x] & amask) >> ashift);
            }
        }
        SDL_UnlockSurface(surface);
    }
    // The surface is owned here and must be freed whether or not its pixels could be read.
    SDL_FreeSurface(surface);
    return mask;
}

size_t FontLibrary::OpenFaceCount() const { return faces_->open.size(); }

}  // namespace velmora::engine
