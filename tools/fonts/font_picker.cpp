// velmora_fonts: fills the data folder's Fonts/ from the fonts installed on the system. For
// each font the game names (fonts.json) it asks fontconfig for the listed families in order,
// then for any sans-serif face covering the font's language, then for DejaVu Sans; copies the
// chosen files and writes Fonts/manifest.json (name -> file, face index, family, fallbacks,
// the language table). Every stand-in is printed, as is a language no font covers.
//   velmora_fonts --config tools/fonts/fonts.json --out build/data/Fonts
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Chooses a face for each configured font, copies its file and records the result in a manifest.
// Exact and AnyCovering each build a fontconfig query and an acceptance test, and Match runs both
// and returns a Face that owns its data. main keeps two maps while it goes through the fonts: one
// avoids copying a source file twice, the other remembers the face behind each name. The language
// pass reads the second map, so it has to follow the font loop. Fontconfig must be started before
// the first query and shut down after the last.
struct Face {
    fs::path file;
    // Position of the face inside the file. A collection such as a .ttc holds several faces, so
    // the path alone does not identify one.
    int index = 0;
    std::string family;  // first family name of the face
    std::string style;   // first style name of the face
};

std::string Lower(std::string s) {
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // of UTF-8 names can be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The pointer borrows the string's buffer, so it is valid only while s lives and stays unchanged.
const FcChar8* U8(const std::string& s) { return reinterpret_cast<const FcChar8*>(s.c_str()); }

// A pattern can hold several values for one property, such as a family name in several languages.
// They are read by rising index until fontconfig reports no match, and copied because the pattern
// owns the originals.
std::vector<std::string> Strings(FcPattern* pattern, const char* object) {
    std::vector<std::string> values;
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i) {
        values.emplace_back(reinterpret_cast<const char*>(value));
    }
    return values;
}

// An empty lang asks for nothing and passes; a face without language data fails. A face listing
// the same language for another territory also passes, since only FcLangDifferentLang is refused.
// The language set belongs to the pattern and must not be freed here.
bool Covers(FcPattern* pattern, const std::string& lang) {
    FcLangSet* langs = nullptr;
    if (lang.empty()) return true;
    if (FcPatternGetLangSet(pattern, FC_LANG, 0, &langs) != FcResultMatch) return false;
    return FcLangSetHasLang(langs, U8(lang)) != FcLangDifferentLang;
}

// The best face for a fontconfig pattern string, checked with `accept`.
template <typename Accept>
std::optional<Face> Match(const std::string& query, Accept&& accept) {
    FcPattern* pattern = FcNameParse(U8(query));
    if (!pattern) return std::nullopt;
    // FcFontMatch expects both substitutions first: the configuration's rules, which resolve
    // aliases such as sans-serif, then defaults for properties the query left out.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(nullptr, pattern, &result);
    // The query is finished with once the match is made; releasing it here covers the early return
    // below as well.
    FcPatternDestroy(pattern);
    if (!font) return std::nullopt;
    std::optional<Face> face;
    FcChar8* file = nullptr;
    int index = 0;
    // Fontconfig answers with its nearest face even for a poor match, so accept decides whether
    // that answer counts. If it declines, face stays empty.
    if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch && accept(font)) {
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        const std::vector<std::string> families = Strings(font, FC_FAMILY);
        const std::vector<std::string> styles = Strings(font, FC_STYLE);
        // file points into the font pattern, so the path has to be built before that pattern is
        // destroyed below.
        face = Face{fs::path(reinterpret_cast<const char*>(file)), index,
                    families.empty() ? "" : families.front(), styles.empty() ? "" : styles.front()};
    }
    FcPatternDestroy(font);
    return face;
}

// "Family:style=Style" only when fontconfig has that very family and style (it would
// otherwise answer its closest face), covering `lang`.
std::optional<Face> Exact(const std::string& candidate, const std::string& lang) {
    // "Noto Sans KR:style=Medium" has its colon at 12, giving family "noto sans kr" and style
    // "medium". Without a colon the whole text is the family, and without "style=" the style is
    // empty and any style will do.
    const size_t colon = candidate.find(':');
    const std::string family = Lower(candidate.substr(0, colon));
    const size_t stylePos = candidate.find("style=");
    const std::string style =
        stylePos == std::string::npos ? "" : Lower(candidate.substr(stylePos + 6));
    return Match(candidate, [&](FcPattern* font) {
        const std::vector<std::string> families = Strings(font, FC_FAMILY);
        const std::vector<std::string> styles = Strings(font, FC_STYLE);
        // The family may match any name the face lists, whereas the style is compared with the
        // first style name alone.
        const bool familyOk = std::any_of(families.begin(), families.end(),
                                          [&](const std::string& f) { return Lower(f) == family; });
        const bool styleOk = style.empty() || (!styles.empty() && Lower(styles.front()) == style);
        return familyOk && styleOk && Covers(font, lang);
    });
}

// For lang "ko" and style "Medium" the query is "sans-serif:lang=ko:style=Medium". Style is just a
// preference here: the acceptance test checks the language and nothing else.
std::optional<Face> AnyCovering(const std::string& lang, const std::string& style) {
    std::string query = "sans-serif";
    if (!lang.empty()) query += ":lang=" + lang;
    if (!style.empty()) query += ":style=" + style;
    return Match(query, [&](FcPattern* font) { return Covers(font, lang); });
}

// "Noto Sans KR:style=Medium" as people write it: "Noto Sans KR Medium".
std::string Readable(std::string candidate) {
    const size_t style = candidate.find(":style=");
    // 7 is the length of ":style=", which a single space replaces.
    if (style != std::string::npos) candidate.replace(style, 7, " ");
    return candidate;
}

std::string Describe(const Face& face) {
    std::ostringstream out;
    out << face.family << ' ' << face.style << " (" << face.file.filename().string();
    if (face.index != 0) out << " #" << face.index;
    out << ')';
    return out.str();
}

// Here a is the source and b the copy. Equal size and a copy no older than its source count as the
// same; contents are not compared. A missing copy gives false, so it gets made.
bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (!fs::exists(b, ec) || fs::file_size(a, ec) != fs::file_size(b, ec)) return false;
    return fs::last_write_time(b, ec) >= fs::last_write_time(a, ec);
}

int Usage() {
    std::cerr << "usage: velmora_fonts --config FONTS.json --out FONTS_DIR\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path configPath, outDir;
    // Arguments are read as flag and value pairs. With the program name, whole pairs make argc
    // odd, so an even argc below means a flag without its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--config") {
            configPath = argv[i + 1];
        } else if (flag == "--out") {
            outDir = argv[i + 1];
        } else {
            return Usage();
        }
    }
    if (configPath.empty() || outDir.empty() || argc % 2 == 0) return Usage();

    std::ifstream in(configPath);
    // With exceptions off, a parse failure yields a discarded value; a file that cannot be opened
    // reads as empty input and ends the same way.
    const json config = json::parse(in, nullptr, false);
    if (config.is_discarded() || !config.is_object() || !config.contains("fonts")) {
        std::cerr << "velmora_fonts: cannot read " << configPath << '\n';
        return 1;
    }
    if (!FcInit()) {
        std::cerr << "velmora_fonts: fontconfig did not start\n";
        return 1;
    }
    std::error_code ec;
    fs::create_directories(outDir, ec);

    json manifest = {{"default", config.value("default", "")},
                     {"fonts", json::array()},
                     {"languages", json::object()}};
    std::map<fs::path, std::string> copied;  // source file -> file name in Fonts/
    std::map<std::string, Face> chosen;      // font name -> face
    int missing = 0;
    for (const json& font : config["fonts"]) {
        const std::string name = font.value("name", "");
        const std::string lang = font.value("lang", "");
        const std::vector<std::string> candidates =
            font.value("candidates", std::vector<std::string>{});
        std::optional<Face> face;
        std::string how;
        // Stops at the first candidate that is installed and covers the language. how stays empty
        // only when the first choice is found, and that later sets standIn to false.
        for (size_t i = 0; i < candidates.size() && !face; ++i) {
            face = Exact(candidates[i], lang);
            if (face && i > 0) how = "standing in for " + Readable(candidates.front());
        }
        if (!face) {
            // The first candidate describes what was wanted, so its style is carried into the
            // wider search. With no candidates, the font's own name serves instead.
            const std::string& wanted = candidates.empty() ? name : candidates.front();
            const size_t stylePos = wanted.find("style=");
            face =
                AnyCovering(lang, stylePos == std::string::npos ? "" : wanted.substr(stylePos + 6));
            if (face)
                how = "standing in for " + Readable(wanted) + " (no listed family is installed)";
        }
        if (!face) {
            // The empty language drops the coverage test, so this face is taken even if it cannot
            // draw the font's language.
            face = Exact("DejaVu Sans:style=Book", "");
            if (face) how = "standing in for " + name + " as the last resort";
        }
        // The font gets no manifest entry and no place in chosen, but the run goes on with the
        // others.
        if (!face) {
            std::cout << "velmora_fonts: " << name
                      << ": no font found; texts in it use the default font\n";
            ++missing;
            continue;
        }
        std::string fileName = face->file.filename().string();
        // Two font names can resolve to one file, for instance two faces of a collection. They
        // then share one copy and differ by index.
        if (const auto it = copied.find(face->file); it != copied.end()) {
            fileName = it->second;
        } else {
            // If a/Sans.ttf is already copied and b/Sans.ttf follows for the font "title", the
            // second is stored as "title-Sans.ttf" and does not overwrite the first.
            if (std::any_of(copied.begin(), copied.end(),
                            [&](const auto& c) { return c.second == fileName; })) {
                fileName = name + "-" + fileName;  // two sources with one file name
            }
            const fs::path target = outDir / fileName;
            // Skipping an up-to-date copy leaves its modification time alone on repeated runs.
            if (!SameFile(face->file, target)) {
                fs::copy_file(face->file, target, fs::copy_options::overwrite_existing, ec);
                if (ec) {
                    std::cerr << "velmora_fonts: cannot copy " << face->file << ": " << ec.message()
                              << '\n';
                    return 1;
                }
            }
            copied[face->file] = fileName;
        }
        std::cout << "velmora_fonts: " << name << " <- " << Describe(*face);
        if (!how.empty()) std::cout << ", " << how;
        std::cout << '\n';
        manifest["fonts"].push_back(
            {{"name", name},
             {"file", fileName},
             {"index", face->index},
             {"family", face->family},
             {"style", face->style},
             {"standIn", !how.empty()},
             {"fallbacks", font.value("fallbacks", std::vector<std::string>{})}});
        chosen[name] = *face;
    }

    // The language table, and a word when a language's font (with its fallbacks) does not
    // cover the language.
    const std::string defaultFont = config.value("default", "");
    for (const json& language : config.value("languages", json::array())) {
        const std::string code = language.value("code", "");
        const std::string font = language.value("font", defaultFont);
        // Only languages that name a font enter the manifest table; the others are still checked
        // below, against the default font.
        if (language.contains("font")) manifest["languages"][code] = font;
        const std::string lang = language.value("lang", "");
        // The chain is the font followed by its own fallbacks in order. Fallbacks of those
        // fallbacks are not followed.
        std::vector<std::string> chain{font};
        for (const json& f : config["fonts"]) {
            if (f.value("name", "") == font) {
                for (const std::string& fb : f.value("fallbacks", std::vector<std::string>{}))
                    chain.push_back(fb);
            }
        }
        bool covered = false;
        for (const std::string& n : chain) {
            const auto it = chosen.find(n);
            if (it == chosen.end()) continue;
            // Face keeps no language data, so the source file is scanned again. The temporary path
            // string lives until the call ends, and the returned pattern is owned here and must be
            // destroyed.
            FcPattern* query =
                FcFreeTypeQuery(U8(it->second.file.string()),
                                static_cast<unsigned>(it->second.index), nullptr, nullptr);
            covered = query && Covers(query, lang);
            if (query) FcPatternDestroy(query);
            if (covered) {
                // The first covering font ends the search. A note is printed when that is a
                // fallback, because the main font lacks part of the language.
                if (n != font)
                    std::cout << "velmora_fonts: " << code << " (" << lang
                              << ") is drawn partly by " << n << '\n';
                break;
            }
        }
        // A warning alone: an uncovered language does not change the exit code.
        if (!covered)
            std::cout << "velmora_fonts: warning: no font covers " << code << " (" << lang << ")\n";
    }

    const std::string text = manifest.dump(2) + "\n";
    const fs::path manifestPath = outDir / "manifest.json";
    // A missing manifest reads as empty text, which differs from the new one, so it is written. An
    // identical manifest is left untouched and keeps its modification time.
    std::ifstream old(manifestPath);
    const std::string previous((std::istreambuf_iterator<char>(old)),
                               std::istreambuf_iterator<char>());
    if (previous != text) {
        std::ofstream(manifestPath, std::ios::binary | std::ios::trunc) << text;
    }
    FcFini();
    // Fails only when fonts were missing and none was found: one found out of three returns 0,
    // none out of three returns 1, and an empty font list returns 0.
    return missing == 0 || !manifest["fonts"].empty() ? 0 : 1;
}
