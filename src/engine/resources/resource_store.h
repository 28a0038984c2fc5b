// The read-only resource store: every picture, template, text asset, font and sound is read by a
// relative path under the data folder ("Atlas/Icon", "Prefabs/ChatCellPrefabs/..."). A path that
// could leave the folder (absolute, a ".." piece, a NUL byte, a backslash) is refused, reported
// to DiagnosticsLog and never opened. A path without its extension is completed with the
// extensions the asking call knows. Pictures are opened once and shared (ImageRef): their size is
// read at once, their pixels are decoded when first drawn or read (Image::Deferred).
// Its root is the game's one data folder: main sets it, and the table loader and the game
// settings read through the store too. A context service (`ResourceStore::Ins()`); main thread
// only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/gfx/draw_list.h"

namespace velmora::engine {

class ResourceStore {
  public:
    static ResourceStore& Ins();  // the store of the current context

    // The data folder. Changing it forgets the cached pictures.
    void SetRoot(std::filesystem::path root);
    const std::filesystem::path& Root() const { return root_; }

    // Why `path` may not be used ("absolute path", "'..' piece", ...), or nullopt when it is a
    // plain relative path inside the data folder.
    static std::optional<std::string_view> RefusalReason(std::string_view path);

    // The file `path` names: the path as written when it is a file, else the path with each of
    // `extensions` (".json", ...) appended, in order. A refused path is reported; a missing one
    // is not (callers that need it report).
    std::optional<std::filesystem::path> Resolve(
        std::string_view path, std::initializer_list<std::string_view> extensions = {}) const;
    // Whether `path` names a file as written or with one of the known extensions.
    bool Exists(std::string_view path) const;

    // Readers report a refused, missing or unreadable resource and answer nullopt / nullptr.
    std::optional<std::string> ReadText(std::string_view path) const;  // also .txt, .json; no BOM
    std::optional<std::vector<uint8_t>> ReadBytes(std::string_view path) const;  // also .bytes
    std::optional<nlohmann::json> ReadJson(std::string_view path) const;         // also .json
    ImageRef LoadImage(std::string_view path);  // also .png; opened once, then shared

    // A read that reports nothing, for callers that word their own diagnostics.
    struct QuietRead {
        std::filesystem::path file;  // the file read or looked for (the path itself if refused)
        std::string failure;         // empty when read; else why not ("path refused (...)",
                                     // "no data folder", the system's reason)
    };
    // Reads the file `path` names, exactly as written, into `out` (emptied on failure).
    QuietRead ReadQuietly(std::string_view path, std::string& out) const;

    // The names of the files directly inside `folder` ("" is the data folder) ending with
    // `extension` (empty: every file), sorted. A refused or missing folder gives an empty list.
    std::vector<std::string> List(std::string_view folder, std::string_view extension = {}) const;

    size_t CachedImageCount() const { return images_.size(); }

  private:
    std::optional<std::filesystem::path> Find(std::string_view path,
                                              std::initializer_list<std::string_view> extensions,
                                              bool reportMissing) const;
    // Reads `file` (found for `path`) into `out`; false after reporting an unreadable file.
    template <typename Buffer>
    bool ReadFound(const std::filesystem::path& file, std::string_view path, Buffer& out) const;

    std::filesystem::path root_;                        // the data folder; empty: not set yet
    std::unordered_map<std::string, ImageRef> images_;  // by the relative path of the file read
};

// The PNG `file` as a picture whose pixels are decoded when first drawn or read (its size is
// read now); reported under `name` and null when it is no readable PNG. The store's LoadImage
// and the bundle cache open their pictures through it.
ImageRef OpenPicture(const std::filesystem::path& file, std::string_view name);

}  // namespace velmora::engine
