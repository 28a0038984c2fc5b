// The utility library's small helpers: time and number texts, text files in the player's
// persistent data folder (the save folder of PlatformFolders), string splitting, rich-text
// assembly and list helpers on the game's seedable random. File writes are atomic (a crash
// leaves the old content or the new, never half of it) and refuse names that would leave the
// data folder; every file failure is reported to the diagnostics log and answered with false
// or nothing. Static; main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/loop/random.h"
#include "engine/storage/atomic_file.h"

namespace velmora {

enum class ETimeFormat : int { COLON = 0, TIMEUNIT_STRING = 1 };

class QelmUtil {
  public:
    struct RichTextInfo {
        std::string text;
        std::string color;  // as rich text writes it: "#ff0000", "red"
        int size = 0;
    };

    // --- files below the persistent data folder P ---
    static std::filesystem::path DataFolder();                      // P
    static std::string GetFilePath(std::string_view name);          // P/name.txt
    static std::string GetGameDataFilePath(std::string_view name);  // P/name.gd
    // Replaces the content of GetFilePath(name). False (reported) for a name that leaves P.
    static bool SaveTextFile(std::string_view name, std::string_view text);
    // Replaces the content of `path`, creating it and its folders. The path must lie inside P
    // (a relative one is taken below P); anything else is refused. Unflushed, for a file that
    // can be made again, it does not wait for the disk.
    static bool SaveStrFile(const std::filesystem::path& path, std::string_view text,
                            engine::Durability durability = engine::Durability::Flushed);
    // The first line of the file (without its line end), or nothing when it cannot be read.
    static std::optional<std::string> ReadTextFile(const std::filesystem::path& path);
    // File name -> size in bytes of every file in `folder` whose extension (with its dot)
    // equals `extension`.
    static std::map<std::string, uint64_t> ReadFileInfo(const std::filesystem::path& folder,
                                                        std::string_view extension);
    // One object to / from P/name as a self-describing JSON document that names its type. The
    // load leaves `obj` as it was when the file is missing and fails when it holds another type
    // or a value that does not convert.
    template <typename T>
    static bool SaveFileSerializedObj(std::string_view name, const T& obj) {
        const nlohmann::json document{{"type", typeid(T).name()}, {"value", obj}};
        return WriteDataFile(name, document.dump());
    }
    template <typename T>
    static bool LoadFileSerializedObj(std::string_view name, T& obj) {
        const std::optional<nlohmann::json> document = ReadSerialized(name, typeid(T).name());
        if (!document) return false;
        try {
            obj = document->at("value").get<T>();
            return true;
        } catch (const nlohmann::json::exception& e) {
            ReportFileProblem(name, e.what());
            return false;
        }
    }

    // --- texts and numbers ---
    // `n` with the current locale's thousands separators, no decimals ("{0:N0}").
    static std::string ConverDecToCommaString(int64_t n, std::string_view localeName = {});
    static std::string TimeToString(int64_t seconds, ETimeFormat format, bool withSecond);
    static std::string TimeToString(int seconds, ETimeFormat format, bool withSecond) {
        return TimeToString(static_cast<int64_t>(seconds), format, withSecond);
    }
    // The largest unit the value exceeds, as the whole quotient and the unit's text.
    static std::string SecToString(int64_t seconds);
    static int64_t SecondToYears(int64_t seconds) { return seconds / 31'104'000; }  // 360 days
    static int64_t SecondToMonths(int64_t seconds) { return seconds / 2'592'000; }  // 30 days
    static int64_t SecondToDays(int64_t seconds) { return seconds / 86'400; }
    static int64_t SecondToHours(int64_t seconds) { return seconds / 3'600; }
    static int64_t SecondToMinutes(int64_t seconds) { return seconds / 60; }
    static std::string GetRankText(int rank);
    // Each item as <color=..><size=..>text</size></color>, all joined.
    static std::string GetRichText(const std::vector<RichTextInfo>& list);
    // "{0}", "{1}"... replaced by `args` in order; "{n:Dk}" pads a number with zeros to k
    // digits; a placeholder without an argument stays as written.
    static std::string FormatPattern(std::string_view pattern,
                                     const std::vector<std::string>& args);
    static bool CheckStrInText(std::string_view text, std::string_view part) {
        return text.find(part) != std::string_view::npos;
    }
    // The text before the first `separator`; the whole text when it is absent or first.
    static std::string_view StringRemoveSplitText(std::string_view text,
                                                  std::string_view separator);
    // The pieces between separators that read as 32-bit integers, in order.
    static std::vector<int> StringSplit2Int(std::string_view text, char separator);
    // The last piece after '/' and then after '\'.
    static std::string_view GetShortname(std::string_view path);
    // The part before the first '.'.
    static std::string_view GetFileNameWithoutExtended(std::string_view name);
    // One byte per character, its low 8 bits.
    static std::vector<uint8_t> CharsToBytes(std::u16string_view chars);
    static bool ToBoolean(int n) { return n != 0; }
    static int GetAverege(int a, int b) { return (a + b) / 2; }
    static float Normalize(float min, float max, float v) { return (v - min) / (max - min); }
    static float Denormalize(float min, float max, float t) { return min + (max - min) * t; }
    // Both ids are in the same chapter.
    static bool CheckInChapter(int64_t chapterId, int64_t currentId);

    // --- lists ---
    template <typename T>
    static void MergeList(std::vector<T>& dest, const std::vector<T>& src) {
        for (const T& item : src)
            if (!IsValueInList(dest, item)) dest.push_back(item);
    }
    template <typename T>
    static bool IsValueInList(const std::vector<T>& list, const T& value) {
        return std::find(list.begin(), list.end(), value) != list.end();
    }
    // A uniformly random element; the type's default for an empty list.
    template <typename T>
    static T RandomPick(const std::vector<T>& list) {
        if (list.empty()) return T{};
        return list[RandomIndex(list.size())];
    }
    // A list of the same length, each element drawn independently from `list` (so elements
    // can repeat and others be missing).
    template <typename T>
    static std::vector<T> ShuffleList(const std::vector<T>& list) {
        std::vector<T> drawn;
        drawn.reserve(list.size());
        for (size_t i = 0; i < list.size(); ++i) drawn.push_back(list[RandomIndex(list.size())]);
        return drawn;
    }

  private:
    static size_t RandomIndex(size_t count) {
        return static_cast<size_t>(engine::Random::Ins().Range(0, static_cast<int>(count)));
    }
    static bool WriteDataFile(std::string_view name, std::string_view bytes);
    static std::optional<nlohmann::json> ReadSerialized(std::string_view name,
                                                        std::string_view typeName);
    static void ReportFileProblem(std::string_view name, std::string_view why);
};

}  // namespace velmora
