// The font files of the data folder's Fonts/: reads Fonts/manifest.json (font name -> file,
// face index, fallback names, the font of each language, the default font), finds fonts not in
// the manifest by file name (<name>.ttf/.otf/.ttc), and keeps open faces per (font, pixel size,
// bold) in a bounded cache. It is the only place that talks to SDL_ttf: measuring, glyph
// coverage and rasterising a piece of text. Used by FontMeasurer, the rasteriser, the text
// engine and the game's FontManager.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/measurer.h"

namespace velmora::engine {

struct FontEntry {
    std::string name;                    // our font name, e.g. "NotoSansThai-Bold"
    std::filesystem::path file;          // the font file (TTF, OTF or TTC)
    int index = 0;                       // face inside a collection file
    std::string family;                  // family the file holds (may stand in for the named one)
    std::string style;                   // style of that face, e.g. "Bold"
    bool standIn = false;                // another family stands in for the one the name asks for
    std::vector<std::string> fallbacks;  // fonts tried in order for glyphs this one lacks
};

// Coverage of rasterised text, one byte per pixel, rows top to bottom.
struct AlphaMask {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;  // width * height, 0 = none, 255 = full
};

class FontLibrary {
  public:
    static constexpr size_t kMaxOpenFaces = 48;  // least recently used faces close beyond this

    FontLibrary();  // no fonts at all
    explicit FontLibrary(const std::filesystem::path& folder);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    const std::filesystem::path& Folder() const { return folder_; }
    bool HasManifest() const { return hasManifest_; }

    // The font of that name, or nullptr when neither the manifest nor a file provides one (or
    // the file cannot be opened). Misses are remembered, like hits.
    const FontEntry* Find(std::string_view name);
    // The manifest's default font name; else the first font of the manifest; else "".
    std::string DefaultFontName() const;
    // The manifest's font for a language code ("THA"); the default font when not listed.
    std::string FontForLanguage(std::string_view code) const;
    // The font (the default font for "" or an unknown name) followed by its fallbacks that can
    // be opened, without repeats. Empty when no font at all is available.
    const std::vector<const FontEntry*>& Chain(std::string_view name);

    // Face-level operations; `px` is the em size in pixels (at least 1), `script` an ISO 15924
    // tag such as "Thai" or "" to let the shaper guess.
    bool Provides(const FontEntry& font, char32_t codePoint);
    FontMetrics Metrics(const FontEntry& font, int px, bool bold);
    float Width(const FontEntry& font, int px, bool bold, std::string_view text,
                std::string_view script);
    // The text rasterised with its top at (baseline - ascent) and its left at the pen start.
    AlphaMask Render(const FontEntry& font, int px, bool bold, std::string_view text,
                     std::string_view script);

    size_t OpenFaceCount() const;

  private:
    struct Faces;
    void ReadManifest();
    std::string ResolveName(std::string_view name);

    std::filesystem::path folder_;
    bool hasManifest_ = false;
    std::string defaultFont_;
    std::map<std::string, std::string, std::less<>> languages_;  // code -> font name
    struct Slot {
        std::unique_ptr<FontEntry> entry;  // nullptr = a known miss
        bool opened = false;               // the file was opened once successfully
    };
    std::map<std::string, Slot, std::less<>> fonts_;
    std::map<std::string, std::vector<const FontEntry*>, std::less<>> chains_;
    std::unique_ptr<Faces> faces_;
};

}  // namespace velmora::engine
