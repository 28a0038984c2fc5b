/*
 * Provides text formatting, time texts, string splitting and file access for the player's data
 * folder. Writes by name pass through WriteDataFile(), which checks the name, and writes by path
 * through InsideFolder(), which checks the place; both then meet in WriteText(), where exceptions
 * become a report and false. The time and rank texts take their words from Locale, so they depend
 * on the table loaded there and show the bare keys without one. FormatPattern() puts the pieces of
 * the clock and unit texts together, and Locale uses it for ranks.
 */
#include "game/locale/qelm_util.h"

#include <charconv>

#include "engine/core/diagnostics.h"
#include "engine/resources/resource_store.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/file_read.h"
#include "engine/storage/platform_folders.h"
#include "engine/text/number_format.h"
#include "game/locale/locale.h"
#include "game/story/node_id.h"
#include "game/story/value_parsers.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// `path` inside `folder`, both lexically normalised; nullopt when it would leave it.
std::optional<fs::path> InsideFolder(const fs::path& folder, const fs::path& path) {
    const fs::path base = folder.lexically_normal();
    // The check works on the path text alone, so the file need not exist yet. Normalising comes
    // before the comparison so that ".." steps are resolved first.
    const fs::path full = (path.is_absolute() ? path : base / path).lexically_normal();
    const fs::path relative = full.lexically_relative(base);
    // With base /p, "sub/../a.txt" becomes /p/a.txt and passes, while "sub/../../x" becomes /x,
    // whose relative form "../x" is refused. The folder itself gives "." and is refused too, as it
    // is no file to write.
    if (relative.empty() || relative == "." || *relative.begin() == "..") return std::nullopt;
    return full;
}

bool WriteText(const fs::path& file, std::string_view text,
               engine::Durability durability = engine::Durability::Flushed) {
    try {
        fs::create_directories(file.parent_path());
        engine::WriteFileAtomically(
            file, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, {}, durability);
        return true;
    } catch (const std::exception& e) {
        engine::DiagnosticsLog::Ins().Report("Cannot write " + file.string() + ": " + e.what());
        return false;
    }
}

// Pads to `width` digits without counting the sign, so -5 at width 2 becomes "-05". A number that
// is already longer is never cut.
std::string Digits(int64_t n, int width) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return n < 0 ? "-" + digits : digits;
}

}  // namespace

fs::path QelmUtil::DataFolder() { return engine::PlatformFolders::Ins().DataFolder(); }

std::string QelmUtil::GetFilePath(std::string_view name) {
    return (DataFolder() / (std::string(name) + ".txt")).string();
}

std::string QelmUtil::GetGameDataFilePath(std::string_view name) {
    return (DataFolder() / (std::string(name) + ".gd")).string();
}

void QelmUtil::ReportFileProblem(std::string_view name, std::string_view why) {
    engine::DiagnosticsLog::Ins().Report("QelmUtil: " + std::string(name) + ": " +
                                         std::string(why));
}

bool QelmUtil::WriteDataFile(std::string_view name, std::string_view bytes) {
    if (const auto refused = engine::ResourceStore::RefusalReason(name)) {
        ReportFileProblem(name, "name refused (" + std::string(*refused) + ")");
        return false;
    }
    return WriteText(DataFolder() / name, bytes);
}

bool QelmUtil::SaveTextFile(std::string_view name, std::string_view text) {
    // The extension is added first, so the check in WriteDataFile() sees the name that is really
    // written.
    return WriteDataFile(std::string(name) + ".txt", text);
}

bool QelmUtil::SaveStrFile(const fs::path& path, std::string_view text,
                           engine::Durability durability) {
    const std::optional<fs::path> file = InsideFolder(DataFolder(), path);
    if (!file) {
        ReportFileProblem(path.string(), "outside the data folder, refused");
        return false;
    }
    // The resolved path is written, not the caller's. A relative `path` would otherwise be taken
    // from the process's working directory instead of the data folder.
    return WriteText(*file, text, durability);
}

std::optional<std::string> QelmUtil::ReadTextFile(const fs::path& path) {
    std::string text;
    if (engine::ReadWholeFile(path, text)) return std::nullopt;
    // Either line-end character stops the text, so files with Windows and Unix line ends give the
    // same result. An empty file gives an empty string, which differs from the nullopt of a failed
    // read.
    const size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos) text.resize(end);
    return text;
}

std::map<std::string, uint64_t> QelmUtil::ReadFileInfo(const fs::path& folder,
                                                       std::string_view extension) {
    std::map<std::string, uint64_t> sizes;
    std::error_code error;
    // The error-code forms keep the scan from throwing. A folder that cannot be opened sets
    // `error` at once and gives an empty map.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error) || it->path().extension() != extension) continue;
        const uintmax_t size = it->file_size(error);
        // A file whose size cannot be read is left out, and the scan goes on with the next one.
        if (!error) sizes.emplace(it->path().filename().string(), size);
        error.clear();
    }
    return sizes;
}

std::optional<nlohmann::json> QelmUtil::ReadSerialized(std::string_view name,
                                                       std::string_view typeName) {
    if (const auto refused = engine::ResourceStore::RefusalReason(name)) {
        ReportFileProblem(name, "name refused (" + std::string(*refused) + ")");
        return std::nullopt;
    }
    std::string bytes;
    // An absent or unreadable file gives nothing quietly; the report below is for a file that was
    // read but holds something else.
    if (engine::ReadWholeFile(DataFolder() / name, bytes)) return std::nullopt;
    nlohmann::json document = nlohmann::json::parse(bytes, nullptr, false);
    // Malformed text parses to a discarded value, which is no object. That test must come first,
    // because value() throws on anything but an object.
    if (!document.is_object() || !document.contains("value") ||
        document.value("type", std::string()) != typeName) {
        ReportFileProblem(name, "holds no object of this type");
        return std::nullopt;
    }
    return document;
}

std::string QelmUtil::ConverDecToCommaString(int64_t n, std::string_view localeName) {
    return engine::FormatGroupedInteger(n, localeName);
}

std::string QelmUtil::FormatPattern(std::string_view pattern,
                                    const std::vector<std::string>& args) {
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        // A '{' with no '}' after it is ordinary text, copied like other characters.
        const size_t close = pattern[i] == '{' ? pattern.find('}', i) : std::string_view::npos;
        if (close == std::string_view::npos) {
            out += pattern[i++];
            continue;
        }
        const std::string_view inside = pattern.substr(i + 1, close - i - 1);
        const std::string_view indexText = inside.substr(0, inside.find(':'));
        size_t index = 0;
        const auto [end, error] =
            std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
        if (error != std::errc() || end != indexText.data() + indexText.size() ||
            index >= args.size()) {
            // Only the '{' is copied when the placeholder is not usable, and the scan resumes
            // right behind it, so a valid placeholder inside is still found. "{{0}" with the
            // argument "7" gives "{7".
            out += pattern[i++];
            continue;
        }
        std::string value = args[index];
        if (const size_t colon = inside.find(':'); colon != std::string_view::npos) {
            const std::string_view spec = inside.substr(colon + 1);
            // A width of -1 means that no padding applies. "{0:D2}" turns "5" into "05", while an
            // unknown format or an argument that is no number is inserted unchanged.
            int width = -1;
            if (spec.size() > 1 && (spec[0] == 'D' || spec[0] == 'd'))
                width = ParseIntValue(spec.substr(1)).value_or(-1);
            int64_t number = 0;
            const auto parsed = std::from_chars(value.data(), value.data() + value.size(), number);
            if (width >= 0 && width <= 64 && parsed.ec == std::errc())
                value = Digits(number, width);
        }
        // The value goes straight to the output and is not scanned again, so an argument
        // containing "{1}" appears literally.
        out += value;
        i = close + 1;
    }
    return out;
}

std::string QelmUtil::TimeToString(int64_t seconds, ETimeFormat format, bool withSecond) {
    // The parts are split once for all layouts: 3725 seconds give h 1, m 2 and s 5, which reads
    // "1:02:05" with seconds and "1:02" without.
    const std::string h = std::to_string(seconds / 3600);
    const std::string m = std::to_string(seconds % 3600 / 60);
    const std::string s = std::to_string(seconds % 60);
    const bool units = format == ETimeFormat::TIMEUNIT_STRING;
    if (!units && format != ETimeFormat::COLON) return "00:00";
    const std::string uh = units ? Locale::GetText("COMMON_HOUR") : "";
    const std::string um = units ? Locale::GetText("COMMON_MINUTE") : "";
    const std::string us = units ? Locale::GetText("COMMON_SECOND") : "";
    if (seconds >= 3600) {
        if (units) {
            // Whole hours drop the zero parts in the unit layout only; 7200 is "2" plus the hour
            // text there, but "2:00:00" with colons and seconds.
            if (seconds % 3600 == 0) return FormatPattern("{0}{1}", {h, uh});
            if (withSecond) return FormatPattern("{0}{1} {2}{3} {4}{5}", {h, uh, m, um, s, us});
            return FormatPattern("{0}{1} {2}{3}", {h, uh, m, um});
        }
        if (withSecond) return FormatPattern("{0}:{1:D2}:{2:D2}", {h, m, s});
        return FormatPattern("{0}:{1:D2}", {h, m});
    }
    // Sixty itself still counts as seconds and reads "60", while 61 reads "1:01" with colons and
    // seconds. Negative values also end here and are printed as one signed number of seconds.
    if (seconds <= 60)
        return units ? FormatPattern("{0}{1}", {std::to_string(seconds), us})
                     : std::to_string(seconds);
    if (withSecond)
        return units ? FormatPattern("{0}{1} {2}{3}", {m, um, s, us})
                     : FormatPattern("{0}:{1:D2}", {m, s});
    // Without seconds the colon layout means hours and minutes, so 125 seconds become "0:02"; the
    // leading zero keeps it in line with the hour form above.
    return units ? FormatPattern("{0}{1}", {m, um}) : FormatPattern("{0}:{1:D2}", {"0", m});
}

std::string QelmUtil::SecToString(int64_t seconds) {
    // Division cuts toward zero, so 90 000 seconds give 1 day and -90 seconds give -1 minute.
    const auto unit = [seconds](int64_t size, std::string_view key) {
        return std::to_string(seconds / size) + Locale::GetText(key);
    };
    // The tests run from the largest unit down, and the first match wins. Each bound lies one
    // below its unit, so exactly 86 400 seconds already count as a day; the mirrored bounds do the
    // same for negative spans.
    if (seconds > 31'103'999 || seconds < -31'103'999) return unit(31'104'000, "COMMON_YEAR");
    if (seconds > 2'591'999 || seconds < -2'591'999) return unit(2'592'000, "COMMON_MONTH");
    if (seconds > 86'399 || seconds < -86'399) return unit(86'400, "COMMON_DAY");
    if (seconds < -3'599 || seconds >= 3'600) return unit(3'600, "COMMON_HOUR");
    // Less than a minute either way has a text of its own, without a number.
    if (seconds >= -59 && seconds <= 59) return Locale::GetText("MAIL_TIME_UNDER_ONE_MINUTE");
    return unit(60, "COMMON_MINUTE");
}

std::string QelmUtil::GetRankText(int rank) { return Locale::GetRankText(rank); }

std::string QelmUtil::GetRichText(const std::vector<RichTextInfo>& list) {
    std::string out;
    for (const RichTextInfo& item : list)
        out += "<color=" + item.color + "><size=" + std::to_string(item.size) + ">" + item.text +
               "</size></color>";
    return out;
}

std::string_view QelmUtil::StringRemoveSplitText(std::string_view text,
                                                 std::string_view separator) {
    const size_t at = separator.empty() ? std::string_view::npos : text.find(separator);
    if (at == std::string_view::npos || at == 0) return text;
    // The result is a view into the caller's text and must not outlive it.
    return text.substr(0, at);
}

std::vector<int> QelmUtil::StringSplit2Int(std::string_view text, char separator) {
    std::vector<int> numbers;
    for (;;) {
        const size_t at = text.find(separator);
        // Pieces that do not parse are dropped, so "1,x,3" gives two numbers and a position in the
        // result need not match the position in the text. For the last piece `at` is npos, and
        // substr then takes the rest.
        if (const std::optional<int> n = ParseIntValue(text.substr(0, at))) numbers.push_back(*n);
        if (at == std::string_view::npos) return numbers;
        text.remove_prefix(at + 1);
    }
}

std::string_view QelmUtil::GetShortname(std::string_view path) {
    // Cutting at both separators in turn handles mixed paths: "a/b\c" and "a\b/c" both give "c". A
    // path that ends in a separator gives an empty name.
    for (const char separator : {'/', '\\'})
        if (const size_t at = path.rfind(separator); at != std::string_view::npos)
            path.remove_prefix(at + 1);
    return path;
}

std::string_view QelmUtil::GetFileNameWithoutExtended(std::string_view name) {
    // The first dot ends the name, so "a.tar.gz" becomes "a". Folders are not removed here:
    // "v1.2/x.txt" would give "v1", so pass a bare file name, for example from GetShortname().
    return name.substr(0, name.find('.'));
}

std::vector<uint8_t> QelmUtil::CharsToBytes(std::u16string_view chars) {
    std::vector<uint8_t> bytes;
    bytes.reserve(chars.size());
    // The high byte is lost, so 0x0141 and 0x0041 both become 0x41; just characters up to 0xFF can
    // be recovered.
    for (const char16_t c : chars) bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    return bytes;
}

bool QelmUtil::CheckInChapter(int64_t chapterId, int64_t currentId) {
    // Integer division drops the part of an id below the chapter factor, so two ids match when
    // what remains is equal.
    return chapterId / CHAPTER_DIGIT_VAR == currentId / CHAPTER_DIGIT_VAR;
}

}  // namespace velmora
