/*
 * Turns relative names into files below one root folder and reads them as text, bytes, JSON or
 * pictures. The reporting readers go through Find, which checks the path with RefusalReason and
 * then tries it as written and with extensions appended. ReadQuietly makes its own checks and
 * hands the failure back instead of logging it. SetRoot has to run first, since no lookup succeeds
 * while root_ is empty. Cached pictures are keyed relative to root_, so root and cache must change
 * together.
 */
#include "engine/resources/resource_store.h"

#include <algorithm>
#include <system_error>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/render/png.h"
#include "engine/storage/file_read.h"

namespace velmora::engine {
namespace {

namespace fs = std::filesystem;

// The path as a log can show it: control bytes and NUL written as \xNN.
std::string Printable(std::string_view path) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char ch : path) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative, pass the < 0x20 test
        // and index kHex out of range; as unsigned they are copied unchanged. A newline, 0x0a,
        // becomes \x0a.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

}  // namespace

ResourceStore& ResourceStore::Ins() { return Context::Current().Service<ResourceStore>(); }

void ResourceStore::SetRoot(fs::path root) {
    root_ = std::move(root);
    // Keys are relative to the root, so an entry kept from the old folder would be served for a
    // same-named file in the new one.
    images_.clear();
}

std::optional<std::string_view> ResourceStore::RefusalReason(std::string_view path) {
    if (path.empty()) return "empty path";
    if (path.find('\0') != std::string_view::npos) return "NUL byte";
    if (path.find('\\') != std::string_view::npos) return "backslash";
    if (path.front() == '/') return "absolute path";
    size_t start = 0;
    // Whole pieces are compared, so "a..b" passes while "a/.." is refused: its pieces are "a" (0
    // to 1) and ".." (2 to 4). After a trailing slash start equals the size and the last piece is
    // empty, which substr allows.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        if (path.substr(start, end - start) == "..") return "'..' piece";
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<fs::path> ResourceStore::Find(std::string_view path,
                                            std::initializer_list<std::string_view> extensions,
                                            bool reportMissing) const {
    // A refusal is reported even when reportMissing is false; that flag silences just the
    // missing-root and not-found reports.
    if (const auto reason = RefusalReason(path)) {
        DiagnosticsLog::Ins().Report("resource path refused (" + std::string(*reason) +
                                     "): " + Printable(path));
        return std::nullopt;
    }
    if (root_.empty()) {
        if (reportMissing)
            DiagnosticsLog::Ins().Report("resource store has no data folder; cannot read " +
                                         std::string(path));
        return std::nullopt;
    }
    const fs::path exact = root_ / fs::path(std::string(path));
    if (IsFile(exact)) return exact;
    for (const std::string_view ext : extensions) {
        fs::path withExt = exact;
        // Appends without a separator and keeps a dot already there, so "Icon.v2" with ".png" is
        // tried as "Icon.v2.png".
        withExt += std::string(ext);
        if (IsFile(withExt)) return withExt;
    }
    if (reportMissing) DiagnosticsLog::Ins().Report("resource not found: " + std::string(path));
    return std::nullopt;
}

std::optional<fs::path> ResourceStore::Resolve(
    std::string_view path, std::initializer_list<std::string_view> extensions) const {
    return Find(path, extensions, false);
}

bool ResourceStore::Exists(std::string_view path) const {
    return Find(path, {".json", ".png", ".txt", ".bytes"}, false).has_value();
}

template <typename Buffer>
bool ResourceStore::ReadFound(const fs::path& file, std::string_view path, Buffer& out) const {
    // ReadWholeFile returns an error_code, which tests true on failure, so this branch is the
    // failing one.
    if (ReadWholeFile(file, out)) {
        DiagnosticsLog::Ins().Report("resource unreadable: " + std::string(path));
        return false;
    }
    return true;
}

std::optional<std::string> ResourceStore::ReadText(std::string_view path) const {
    const auto file = Find(path, {".txt", ".json"}, true);
    std::string text;
    if (!file || !ReadFound(*file, path, text)) return std::nullopt;
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
}

std::optional<std::vector<uint8_t>> ResourceStore::ReadBytes(std::string_view path) const {
    const auto file = Find(path, {".bytes"}, true);
    std::vector<uint8_t> bytes;
    if (!file || !ReadFound(*file, path, bytes)) return std::nullopt;
    return bytes;
}

ResourceStore::QuietRead ResourceStore::ReadQuietly(std::string_view path, std::string& out) const {
    // Cleared before the checks, so a refused path or an unset root does not leave the caller's
    // earlier content in out.
    out.clear();
    if (const auto reason = RefusalReason(path))
        return {Printable(path), "path refused (" + std::string(*reason) + ")"};
    if (root_.empty()) return {std::string(path), "no data folder"};
    QuietRead read{root_ / fs::path(std::string(path)), {}};
    if (const std::error_code error = ReadWholeFile(read.file, out)) read.failure = error.message();
    return read;
}

std::optional<nlohmann::json> ResourceStore::ReadJson(std::string_view path) const {
    const auto file = Find(path, {".json"}, true);
    if (!file) return std::nullopt;
    std::string text;
    if (!ReadFound(*file, path, text)) return std::nullopt;
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        DiagnosticsLog::Ins().Report("resource " + std::string(path) +
                                     " is not valid JSON: " + e.what());
        return std::nullopt;
    }
}

ImageRef OpenPicture(const fs::path& file, std::string_view name) {
    std::string error;
    const auto size = ReadPngSize(file, &error);
    if (!size) {
        DiagnosticsLog::Ins().Report("resource " + std::string(name) +
                                     " is not a readable picture: " + error);
        return nullptr;
    }
    // Decoded when first drawn or read; a picture that turns out damaged is reported then and
    // stays transparent.
    const std::string label(name);
    const fs::path source = file;
    const PngSize declared = *size;
    // The lambda can run long after this call has returned, so it owns copies of the label, path
    // and size; a captured name, being a string_view, could dangle by then.
    return std::make_shared<const Image>(
        Image::Deferred(declared.width, declared.height, [label, source, declared] {
            std::string why;
            auto image = LoadPng(source, &why);
            // Callers were already given the declared size, so pixels of another size must not be
            // used. Setting why while image is valid sends this case into the failure branch
            // below.
            if (image && (image->Width() != declared.width || image->Height() != declared.height))
                why = "its size changed since it was opened";
            if (!image || !why.empty()) {
                DiagnosticsLog::Ins().Report("resource " + label +
                                             " is not a readable picture: " + why);
                return std::vector<Rgba8>();
            }
            return image->TakePixels();
        }));
}

ImageRef ResourceStore::LoadImage(std::string_view path) {
    const auto file = Find(path, {".png"}, true);
    if (!file) return nullptr;
    // The key comes from the file found, not from the path asked for, so "Atlas/Icon" and
    // "Atlas/Icon.png" share one entry when both lead to Icon.png.
    const std::string key = file->lexically_relative(root_).generic_string();
    if (const auto it = images_.find(key); it != images_.end()) return it->second;
    ImageRef shared = OpenPicture(*file, path);
    // A failed open is not cached, so the next call tries the file again.
    if (shared) images_.emplace(key, shared);
    return shared;
}

std::vector<std::string> ResourceStore::List(std::string_view folder,
                                             std::string_view extension) const {
    std::vector<std::string> names;
    // Here "" means the root itself, though RefusalReason would refuse it as an empty path.
    if (!folder.empty() && RefusalReason(folder)) {
        Find(folder, {}, false);  // reports the refusal
        return names;
    }
    if (root_.empty()) return names;
    std::error_code ec;
    // For a missing folder the constructor sets ec, so the loop is skipped and the list stays
    // empty. increment(ec) keeps a failure midway from throwing, and the names gathered so far are
    // still returned.
    for (fs::directory_iterator it(root_ / fs::path(std::string(folder)), ec), end;
         !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        if (extension.empty() || name.ends_with(extension)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace velmora::engine
