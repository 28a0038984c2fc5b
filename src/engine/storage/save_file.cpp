/*
 * Keeps typed documents as files in one folder and holds no document in memory between calls. A
 * read checks the name, loads the bytes and decodes them as the kind registered for the name's
 * stem. Value changes all go through Update, which decodes, edits, encodes again and writes when
 * the bytes differ. Copies, renames and raw writes bypass the codec, so a wrong or damaged
 * document shows up at the next decoding read. Kinds must be registered before the files of their
 * stem are used.
 */
#include "engine/storage/save_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/storage/platform_folders.h"
#include "engine/storage/save_codec.h"

namespace velmora::engine {

namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The file's bytes and the document they hold; nullopt when the file is missing.
struct LoadedFile {
    // Kept next to the document so that Update can compare the new encoding with what is on disk.
    std::vector<uint8_t> bytes;
    SaveDocument document;
};

// Only a missing file gives nullopt. Bytes that do not decode raise from here, so a caller cannot
// mistake a damaged file for a missing one and start over with an empty document.
std::optional<LoadedFile> ReadAndDecode(const std::filesystem::path& path, std::string_view file,
                                        DocumentKind kind) {
    std::optional<std::vector<uint8_t>> bytes = ReadFileIfExists(path);
    if (!bytes) return std::nullopt;
    SaveDocument document = DecodeSaveFile(*bytes, kind, file);
    return LoadedFile{std::move(*bytes), std::move(document)};
}

}  // namespace

SaveFileLibrary::SaveFileLibrary() : SaveFileLibrary(PlatformFolders::Ins().DataFolder()) {}

SaveFileLibrary::SaveFileLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {
    // Leftovers of writes cut off by a crash; the documents themselves are whole either way.
    RemoveStaleTemporaryFiles(folder_);
}

void SaveFileLibrary::SetDocumentKind(std::string stem, DocumentKind kind) {
    // A second registration of a stem replaces the first. Until a stem is registered, its files
    // are read and written as Legacy.
    kinds_.insert_or_assign(std::move(stem), kind);
}

DocumentKind SaveFileLibrary::KindOf(std::string_view file) const {
    // A name without a dot works too: find returns npos, and substr then takes the whole name.
    auto it = kinds_.find(file.substr(0, file.find('.')));
    return it == kinds_.end() ? DocumentKind::Legacy : it->second;
}

SaveFileLibrary::Inspection SaveFileLibrary::Inspect(std::string_view file) const {
    // Stands outside the try block below, so a bad name raises BadName and is not returned as a
    // file state.
    const std::filesystem::path path = PathOf(file);
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    // Tested before ec, because a missing path may also set ec and would then be taken for
    // Unreadable.
    if (status.type() == std::filesystem::file_type::not_found) return {};
    if (ec) return {FileState::Unreadable, path.string() + ": " + ec.message()};
    if (status.type() != std::filesystem::file_type::regular)
        return {FileState::NotAFile, path.string() + ": not a file"};
    try {
        // The file can disappear between the status call and this read; it then still counts as
        // Missing.
        if (!Read(file)) return {};
        return {FileState::Readable, {}};
    } catch (const SaveFileError& error) {
        const bool damaged = error.Kind() == SaveErrorKind::Damaged;
        return {damaged ? FileState::Damaged : FileState::Unreadable, error.what()};
    }
}

// Does nothing without a hook or when the hook says Proceed. Both other actions raise the same
// kind of error and differ only in the text. Callers ask before the system call, so a throw leaves
// the disk as it was.
void SaveFileLibrary::CheckFault(WriteStep step, const std::filesystem::path& target) const {
    const FaultAction action = faults_ ? faults_(step, target) : FaultAction::Proceed;
    if (action == FaultAction::Proceed) return;
    throw SaveFileError(
        SaveErrorKind::Io,
        target.string() + ": " +
            (action == FaultAction::Crash ? "simulated crash before " : "injected failure of ") +
            StepName(step));
}

SaveFileLibrary& SaveFileLibrary::Ins() { return Context::Current().Service<SaveFileLibrary>(); }

std::filesystem::path SaveFileLibrary::PathOf(std::string_view file) const {
    // The emptiness test comes first because front() needs a character. The leading-dot test also
    // catches "..". The explicit length 3 keeps the NUL in the searched set; a NUL inside a name
    // would otherwise cut the path short at the system calls that take c_str().
    bool bad = file.empty() || file.front() == '.' ||
               file.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos;
    if (bad)
        throw SaveFileError(SaveErrorKind::BadName,
                            "save file name " + Quoted(file) +
                                " must be a plain name inside the save folder (no path "
                                "separators, no leading dot)");
    return folder_ / std::string(file);
}

std::optional<SaveDocument> SaveFileLibrary::Read(std::string_view file) const {
    std::optional<LoadedFile> loaded = ReadAndDecode(PathOf(file), file, KindOf(file));
    if (!loaded) return std::nullopt;
    return std::move(loaded->document);
}

void SaveFileLibrary::WriteWhole(const std::filesystem::path& path,
                                 std::span<const uint8_t> bytes) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);  // a failure shows in the write itself
    WriteFileAtomically(path, bytes, faults_);
}

// Nothing is written when `edit` throws, as the write comes last. When the file is missing, `edit`
// gets an empty document and the file is created even if nothing was added, which is why
// DeleteKeysIf tests for the file first.
void SaveFileLibrary::Update(std::string_view file,
                             const std::function<void(SaveDocument&)>& edit) {
    std::filesystem::path path = PathOf(file);
    const DocumentKind kind = KindOf(file);
    std::optional<LoadedFile> loaded = ReadAndDecode(path, file, kind);
    SaveDocument document = loaded ? std::move(loaded->document) : SaveDocument{};
    edit(document);
    // A file in the untyped version never compares equal to this, since its version bytes differ,
    // so it is written in the current version even when `edit` changed nothing.
    std::vector<uint8_t> bytes = EncodeSaveFile(document, kind);
    // The encoding is canonical, so equal bytes mean an unchanged document: skip the write.
    if (loaded && loaded->bytes == bytes) return;
    WriteWhole(path, bytes);
}

bool SaveFileLibrary::FileExists(std::string_view file) const {
    std::error_code ec;
    // The overload with ec turns a failed lookup into false instead of an exception. A folder of
    // that name also gives false; a bad name still raises.
    return std::filesystem::is_regular_file(PathOf(file), ec);
}

bool SaveFileLibrary::KeyExists(std::string_view file, std::string_view key) const {
    std::optional<SaveDocument> document = Read(file);
    return document && document->find(key) != document->end();
}

std::vector<std::string> SaveFileLibrary::ListKeys(std::string_view file) const {
    std::vector<std::string> keys;
    if (std::optional<SaveDocument> document = Read(file))
        for (const auto& entry : *document) keys.push_back(entry.first);
    return keys;
}

std::optional<SaveValue> SaveFileLibrary::LoadValue(std::string_view file,
                                                    std::string_view key) const {
    std::optional<SaveDocument> document = Read(file);
    if (!document) return std::nullopt;
    auto it = document->find(key);
    if (it == document->end()) return std::nullopt;
    // The document is a local decoded copy, so the value can be moved out of it without affecting
    // the file.
    return std::move(it->second);
}

void SaveFileLibrary::Save(std::string_view file, std::string_view key, SaveValue value) {
    // Moving `value` inside the lambda is fine because Update calls it at most once, and not at
    // all when reading the file fails.
    Update(file, [&](SaveDocument& document) {
        auto it = document.find(key);
        if (it == document.end())
            document.emplace(std::string(key), std::move(value));
        else
            it->second = std::move(value);
    });
}

bool SaveFileLibrary::DeleteKey(std::string_view file, std::string_view key) {
    return DeleteKeysIf(file, [key](std::string_view k) { return k == key; }) > 0;
}

int SaveFileLibrary::DeleteKeysIf(std::string_view file,
                                  const std::function<bool(std::string_view key)>& pred) {
    if (!FileExists(file)) return 0;  // deleting must never create a file
    int removed = 0;
    Update(file, [&](SaveDocument& document) {
        // `removed` is set from inside the edit. When no key matches, the document stays as it was
        // and Update finds nothing new to write, apart from the version change described there.
        removed = static_cast<int>(
            std::erase_if(document, [&](const auto& entry) { return pred(entry.first); }));
    });
    return removed;
}

SaveDocument SaveFileLibrary::ReadDocument(std::string_view file) const {
    return Read(file).value_or(SaveDocument{});
}

void SaveFileLibrary::Validate(std::string_view file) const {
    if (!Read(file)) ThrowMissing(file, {});
}

bool SaveFileLibrary::DeleteFile(std::string_view file) {
    std::filesystem::path path = PathOf(file);
    CheckFault(WriteStep::DeleteFile, path);
    if (::unlink(path.c_str()) != 0) {
        // Someone else may have removed the file already; that is a normal result, not an error.
        if (errno == ENOENT) return false;
        throw SaveFileError(SaveErrorKind::Io,
                            path.string() + ": deleting failed: " + std::strerror(errno));
    }
    // Reached only after a successful unlink, since a missing file changes nothing in the folder.
    FlushFolder(folder_);
    return true;
}

bool SaveFileLibrary::CopyFile(std::string_view from, std::string_view to) {
    // The target name is checked before the source is read, so a bad target raises even when the
    // source is missing.
    std::filesystem::path target = PathOf(to);
    std::optional<std::vector<uint8_t>> bytes = ReadFileIfExists(PathOf(from));
    if (!bytes) return false;
    WriteWhole(target, *bytes);
    return true;
}

bool SaveFileLibrary::RenameFile(std::string_view from, std::string_view to) {
    std::filesystem::path source = PathOf(from);
    std::filesystem::path target = PathOf(to);
    // Renaming a file to itself touches nothing; the result still tells whether the file is there.
    if (source == target) return FileExists(from);
    CheckFault(WriteStep::RenameFile, target);
    // The bytes keep the kind in their header. A file renamed to a stem of another kind therefore
    // reads as damaged afterwards.
    if (::rename(source.c_str(), target.c_str()) != 0) {
        if (errno == ENOENT) return false;
        throw SaveFileError(SaveErrorKind::Io, source.string() + ": renaming to " + Quoted(to) +
                                                   " failed: " + std::strerror(errno));
    }
    FlushFolder(folder_);
    return true;
}

std::vector<uint8_t> SaveFileLibrary::ReadBytes(std::string_view file) const {
    // A missing file and a file of zero length give the same empty result; FileExists tells them
    // apart.
    return ReadFileIfExists(PathOf(file)).value_or(std::vector<uint8_t>{});
}

void SaveFileLibrary::WriteBytes(std::string_view file, std::span<const uint8_t> bytes) {
    WriteWhole(PathOf(file), bytes);
}

void SaveFileLibrary::ReportWrongType(std::string_view file, std::string_view key, SaveType stored,
                                      SaveType wanted) const {
    // With no current context the mismatch goes unreported, and the caller still gets its default.
    if (!Context::HasCurrent()) return;
    DiagnosticsLog::Ins().Report(std::string(file) + ": key " + Quoted(key) + " holds " +
                                 TypeName(stored) + ", read as " + TypeName(wanted) +
                                 "; using the default");
}

// An empty key is the sign that the file itself is missing, as Validate passes it.
void SaveFileLibrary::ThrowMissing(std::string_view file, std::string_view key) {
    throw SaveFileError(SaveErrorKind::Missing,
                        key.empty() ? std::string(file) + ": no such save file"
                                    : std::string(file) + ": no key " + Quoted(key));
}

void SaveFileLibrary::ThrowWrongType(std::string_view file, std::string_view key, SaveType stored,
                                     SaveType wanted) {
    throw SaveFileError(SaveErrorKind::WrongType, std::string(file) + ": key " + Quoted(key) +
                                                      " holds " + TypeName(stored) + ", not " +
                                                      TypeName(wanted));
}

}  // namespace velmora::engine
