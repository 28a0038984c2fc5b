/*
 * Replaces a file's whole content by way of a sibling temporary file, and throws SaveFileError(Io)
 * with the failing step and the system's reason when it cannot. WriteFileAtomically creates,
 * writes, flushes and closes the temporary file, renames it over the target and flushes the
 * folder, asking the fault hook before each step but the close. Up to the rename a failed step
 * removes the temporary file; after it the new bytes stay, even if the folder flush throws.
 * Leftovers are recognised by name, so the functions that build these names and the ones that test
 * them must change together.
 */
#include "engine/storage/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/storage/file_read.h"

namespace velmora::engine {

const char* StepName(WriteStep step) {
    switch (step) {
        case WriteStep::CreateTemporary:
            return "creating the temporary file";
        case WriteStep::WriteTemporary:
            return "writing the temporary file";
        case WriteStep::FlushTemporary:
            return "flushing the temporary file";
        case WriteStep::RenameOverTarget:
            return "renaming over the file";
        case WriteStep::FlushFolder:
            return "flushing the folder";
        case WriteStep::RenameFile:
            return "renaming";
        case WriteStep::DeleteFile:
            return "deleting";
    }
    // Reached only for a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new step has no words here.
    return "writing";
}

namespace {

[[noreturn]] void ThrowIo(const std::filesystem::path& file, const std::string& what, int error) {
    throw SaveFileError(SaveErrorKind::Io,
                        file.string() + ": " + what + " failed: " + std::strerror(error));
}

// Closes a descriptor once, however the write ends.
class Descriptor {
  public:
    // Takes over the descriptor. A negative number means nothing is held, so the result of a
    // failed open can be passed straight in.
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    void Reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    int Close() {  // 0, or the errno of a failed close
        int fd = fd_;
        // Forgotten before the close, so the destructor cannot close the same number again once it
        // may belong to another file.
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

}  // namespace

std::filesystem::path TemporaryPathFor(const std::filesystem::path& target) {
    // "saves/a.bin" gives "saves/.a.bin.tmp". Staying in the target's folder keeps both names on
    // one file system, which rename needs.
    return target.parent_path() / ("." + target.filename().string() + ".tmp");
}

bool IsTemporaryFileName(const std::string& fileName) {
    // The dot and ".tmp" take five characters, so at least one must stand between them: ".a.tmp"
    // passes, "..tmp" does not.
    return fileName.size() > 5 && fileName.front() == '.' && fileName.ends_with(".tmp");
}

std::string StagingNameFor(std::string_view fileName) { return std::string(fileName) + ".new"; }

bool IsStagingFileName(const std::string& fileName) {
    return fileName.size() > 4 && fileName.ends_with(".new");
}

void WriteFileAtomically(const std::filesystem::path& target, std::span<const uint8_t> bytes,
                         const WriteFaultHook& faults, Durability durability) {
    const bool flushed = durability == Durability::Flushed;
    const std::filesystem::path temp = TemporaryPathFor(target);
    Descriptor fd(-1);

    // Undoes a failed write: the temporary file goes, the target was never touched.
    auto fail = [&](WriteStep step, int error) {
        // The caller's errno was copied into `error` at the call, so the close and unlink here
        // cannot change the reported reason.
        if (fd.Valid()) fd.Close();
        ::unlink(temp.c_str());
        ThrowIo(target, StepName(step), error);
    };
    // Asks the test seam about a step; true when the step must fail.
    auto injected = [&](WriteStep step) {
        FaultAction action = faults ? faults(step, target) : FaultAction::Proceed;
        // Throws past `fail`, so the temporary file stays, while the descriptor is still closed as
        // the stack unwinds.
        if (action == FaultAction::Crash)
            throw SaveFileError(SaveErrorKind::Io,
                                target.string() + ": simulated crash before " + StepName(step));
        return action == FaultAction::Fail;
    };

    if (injected(WriteStep::CreateTemporary)) fail(WriteStep::CreateTemporary, EACCES);
    // O_TRUNC lets a leftover from an earlier crash be reused: its old bytes are dropped first.
    fd.Reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd.Valid()) {
        // The temporary file is ours; what the player can act on is the folder.
        const int error = errno;
        ThrowIo(target, "writing into the folder " + target.parent_path().string(), error);
    }

    if (injected(WriteStep::WriteTemporary)) fail(WriteStep::WriteTemporary, ENOSPC);
    size_t written = 0;
    // One write may take fewer bytes than asked: if 4096 of 10000 go out, the next call starts at
    // offset 4096 with 5904 left. An interrupted call is repeated, and empty input skips the loop
    // and leaves an empty file.
    while (written < bytes.size()) {
        ssize_t n = ::write(fd.Get(), bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(WriteStep::WriteTemporary, errno);
        written += static_cast<size_t>(n);
    }

    if (flushed && injected(WriteStep::FlushTemporary)) fail(WriteStep::FlushTemporary, EIO);
    // The bytes must be on disk before the rename; otherwise a power cut could leave the target's
    // name on content that never arrived.
    if (flushed && ::fsync(fd.Get()) != 0) fail(WriteStep::FlushTemporary, errno);
    // A close can still report a delayed write error, so it is checked in unflushed writes too,
    // and before the rename, while the old file is intact.
    if (int error = fd.Close(); error != 0) fail(WriteStep::FlushTemporary, error);

    if (injected(WriteStep::RenameOverTarget)) fail(WriteStep::RenameOverTarget, EIO);
    if (::rename(temp.c_str(), target.c_str()) != 0) fail(WriteStep::RenameOverTarget, errno);

    // From here the new bytes are in place; a failure only means the rename may not yet be
    // durable, so nothing is undone.
    if (!flushed) return;
    if (injected(WriteStep::FlushFolder)) ThrowIo(target, StepName(WriteStep::FlushFolder), EIO);
    FlushFolder(target.parent_path());
}

std::optional<std::vector<uint8_t>> ReadFileIfExists(const std::filesystem::path& file) {
    std::vector<uint8_t> bytes;
    if (const std::error_code error = ReadWholeFile(file, bytes)) {
        // Only a missing file becomes nullopt. An existing empty file answers an empty vector, and
        // a folder or a denied read throws.
        if (error == std::errc::no_such_file_or_directory) return std::nullopt;
        ThrowIo(file, "reading", error.value());
    }
    return bytes;
}

void FlushFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which open would refuse; it stands for the
    // current directory.
    const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
    Descriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid()) ThrowIo(dir, StepName(WriteStep::FlushFolder), errno);
    // Some file systems cannot sync a folder (EINVAL); their renames are as durable as they get.
    if (::fsync(fd.Get()) != 0 && errno != EINVAL)
        ThrowIo(dir, StepName(WriteStep::FlushFolder), errno);
}

int RemoveStaleTemporaryFiles(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return 0;
    int removed = 0;
    for (const std::filesystem::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        if (!IsTemporaryFileName(name) && !IsStagingFileName(name)) continue;
        // A folder that happens to bear such a name is left alone.
        if (!entry.is_regular_file(ec)) continue;
        if (std::filesystem::remove(entry.path(), ec)) ++removed;
    }
    return removed;
}

}  // namespace velmora::engine
