#include "engine/bundles/bundle_archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <unordered_set>

#include "engine/resources/resource_store.h"
#include "engine/storage/file_read.h"

namespace velmora::engine {
namespace {

constexpr size_t kStreamBlockBytes = 256u << 10;  // read size of a streamed archive

struct ArchiveReadCloser {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct ArchiveWriteCloser {
    void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryFree {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};

// libarchive's text for its last error; it may have none.
std::string ErrorText(archive* a) {
    const char* text = archive_error_string(a);
    return text ? text : "unknown libarchive error";
}

std::string Printable(std::string_view text) {
    std::string out;
    for (const char c : text) out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    return out;
}

}  // namespace

std::string_view BundleEntryPath(std::string_view path) {
    while (path.starts_with("./")) path.remove_prefix(2);
    return path;
}

std::optional<std::string> BundleEntryRefusal(std::string_view path) {
    path = BundleEntryPath(path);
    if (const auto reason = ResourceStore::RefusalReason(path)) return std::string(*reason);
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view piece = path.substr(start, end - start);
        if (piece.empty()) return "empty piece";
        if (piece == ".") return "'.' piece";
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> PackBundle(
    const std::vector<std::pair<std::string, std::filesystem::path>>& files, std::string& error) {
    // Before the writer: freeing a writer that was not closed still flushes into it.
    std::vector<uint8_t> out;
    std::unique_ptr<archive, ArchiveWriteCloser> writer(archive_write_new());
    archive_write_set_format_ustar(writer.get());
    archive_write_add_filter_none(writer.get());
    archive_write_set_bytes_in_last_block(writer.get(), 1);
    const auto append = [](archive*, void* client, const void* buffer, size_t length) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(client);
        const auto* data = static_cast<const uint8_t*>(buffer);
        bytes->insert(bytes->end(), data, data + length);
        return static_cast<la_ssize_t>(length);
    };
    if (archive_write_open(writer.get(), &out, nullptr, append, nullptr) != ARCHIVE_OK) {
        error = ErrorText(writer.get());
        return std::nullopt;
    }
    std::vector<uint8_t> content;
    for (const auto& [path, file] : files) {
        if (const auto refused = BundleEntryRefusal(path)) {
            error = "entry " + Printable(path) + " refused (" + *refused + ")";
            return std::nullopt;
        }
        if (const std::error_code read = ReadWholeFile(file, content)) {
            error = "cannot read " + file.string() + ": " + read.message();
            return std::nullopt;
        }
        std::unique_ptr<archive_entry, EntryFree> entry(archive_entry_new());
        archive_entry_set_pathname(entry.get(), std::string(BundleEntryPath(path)).c_str());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(content.size()));
        if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK ||
            archive_write_data(writer.get(), content.data(), content.size()) !=
                static_cast<la_ssize_t>(content.size())) {
            error = path + ": " + ErrorText(writer.get());
            return std::nullopt;
        }
    }
    if (archive_write_close(writer.get()) != ARCHIVE_OK) {
        error = ErrorText(writer.get());
        return std::nullopt;
    }
    return out;
}

namespace {

// Reads the entries of the opened archive `reader`, of `total` bytes, feeding `sink`.
std::optional<std::vector<BundleEntry>> ReadEntries(archive* reader, uint64_t total,
                                                    const BundleEntrySink& sink, std::string& error,
                                                    const BundleLimits& limits) {
    std::vector<BundleEntry> entries;
    std::unordered_set<std::string> seen;
    archive_entry* header = nullptr;
    for (;;) {
        const int status = archive_read_next_header(reader, &header);
        if (status == ARCHIVE_EOF) break;
        if (status != ARCHIVE_OK) {
            const char* why = archive_error_string(reader);
            error = std::string("damaged bundle: ") + (why ? why : "unreadable header");
            return std::nullopt;
        }
        const char* rawPath = archive_entry_pathname(header);
        std::string_view raw = rawPath ? rawPath : "";
        const mode_t type = archive_entry_filetype(header);
        if (type == AE_IFDIR) {
            // Folders carry nothing; only their names are checked ("./" is the bundle itself).
            while (raw.size() > 1 && raw.ends_with('/')) raw.remove_suffix(1);
            if (raw == "." || raw == "/") continue;
        }
        if (const auto refused = BundleEntryRefusal(raw)) {
            error = "entry " + Printable(raw) + " refused (" + *refused + ")";
            return std::nullopt;
        }
        if (type == AE_IFDIR) continue;
        std::string path(BundleEntryPath(raw));
        if (type != AE_IFREG || archive_entry_hardlink(header) != nullptr) {
            error = "entry " + Printable(path) + " refused (not a plain file)";
            return std::nullopt;
        }
        const la_int64_t size = archive_entry_size(header);
        if (!archive_entry_size_is_set(header) || size < 0 || static_cast<uint64_t>(size) > total ||
            static_cast<uint64_t>(size) > limits.maxEntrySize) {
            error = "entry " + Printable(path) + " refused (size " + std::to_string(size) +
                    " is more than the bundle can hold)";
            return std::nullopt;
        }
        if (!seen.insert(path).second) {
            error = "entry " + Printable(path) + " refused (listed twice)";
            return std::nullopt;
        }
        if (entries.size() >= limits.maxEntries) {
            error = "bundle refused (more than " + std::to_string(limits.maxEntries) + " entries)";
            return std::nullopt;
        }
        BundleEntry entry{std::move(path), static_cast<uint64_t>(size)};
        if (sink.begin && !sink.begin(entry, error)) return std::nullopt;
        uint64_t received = 0;
        for (;;) {
            const void* block = nullptr;
            size_t length = 0;
            la_int64_t offset = 0;
            const int data = archive_read_data_block(reader, &block, &length, &offset);
            if (data == ARCHIVE_EOF) break;
            if (data != ARCHIVE_OK) {
                const char* why = archive_error_string(reader);
                error = "entry " + entry.path + " damaged: " + (why ? why : "unreadable data");
                return std::nullopt;
            }
            // Plain tar hands the data over in order; a hole or overrun means a damaged file.
            if (static_cast<uint64_t>(offset) != received || length > entry.size - received) {
                error = "entry " + entry.path + " damaged: data out of order";
                return std::nullopt;
            }
            received += length;
            if (sink.data && length > 0 &&
                !sink.data({static_cast<const uint8_t*>(block), length}, error))
                return std::nullopt;
        }
        if (received != entry.size) {
            error = "entry " + entry.path + " damaged: " + std::to_string(received) + " of " +
                    std::to_string(entry.size) + " bytes";
            return std::nullopt;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::unique_ptr<archive, ArchiveReadCloser> TarReader() {
    std::unique_ptr<archive, ArchiveReadCloser> reader(archive_read_new());
    archive_read_support_format_tar(reader.get());  // plain tar only: no filters, no other formats
    return reader;
}

}  // namespace

std::optional<std::vector<BundleEntry>> ReadBundle(std::span<const uint8_t> bytes,
                                                   const BundleEntrySink& sink, std::string& error,
                                                   const BundleLimits& limits) {
    const auto reader = TarReader();
    if (archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
        error = "not a bundle: " + ErrorText(reader.get());
        return std::nullopt;
    }
    return ReadEntries(reader.get(), bytes.size(), sink, error, limits);
}

std::optional<std::vector<BundleEntry>> ReadBundleStream(int fd, uint64_t maxBytes,
                                                         const BundleEntrySink& sink,
                                                         std::string& error,
                                                         const BundleLimits& limits) {
    const auto reader = TarReader();
    if (archive_read_open_fd(reader.get(), fd, kStreamBlockBytes) != ARCHIVE_OK) {
        error = "not a bundle: " + ErrorText(reader.get());
        return std::nullopt;
    }
    return ReadEntries(reader.get(), maxBytes, sink, error, limits);
}

}  // namespace velmora::engine
