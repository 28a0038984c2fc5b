/*
 * Reads a file into a string or a byte vector through one shared template over the POSIX calls.
 * ReadInto fills the buffer up to the size fstat reports, trims it to what arrived, then appends
 * chunks until a read answers 0. The buffer is emptied at the start and on failure, so earlier or
 * partial content is not left in it.
 */
#include "engine/storage/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velmora::engine {
namespace {

template <typename Buffer>
std::error_code ReadInto(const std::filesystem::path& file, Buffer& out) {
    out.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {errno, std::system_category()};
    auto fail = [&](int error) {
        ::close(fd);
        out.clear();
        return std::error_code(error, std::system_category());
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail(errno);
    // Opening a folder read-only succeeds, so it is turned away here, before its reported size is
    // used for the buffer.
    if (S_ISDIR(info.st_mode)) return fail(EISDIR);

    // The reported size in one go, straight into the buffer...
    out.resize(info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0);
    size_t filled = 0;
    while (filled < out.size()) {
        const ssize_t n = ::read(fd, out.data() + filled, out.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(errno);
        // The file became shorter after fstat: with 100 bytes reported and 60 read, the resize
        // below cuts the buffer to 60.
        if (n == 0) break;
        filled += static_cast<size_t>(n);
    }
    out.resize(filled);
    // ...then on to the real end.
    char chunk[65536];
    // A file of exactly the reported size costs one more read that answers 0; one that reports
    // size 0 but has content is read entirely here.
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(errno);
        if (n == 0) break;
        out.insert(out.end(), chunk, chunk + n);
    }
    ::close(fd);
    return {};
}

}  // namespace

std::error_code ReadWholeFile(const std::filesystem::path& file, std::string& out) {
    return ReadInto(file, out);
}

std::error_code ReadWholeFile(const std::filesystem::path& file, std::vector<uint8_t>& out) {
    return ReadInto(file, out);
}

}  // namespace velmora::engine
