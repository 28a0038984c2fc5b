/*
 * Reads whole files into byte and text buffers and checks the contents, the returned error code
 * and what becomes of data already in the buffer. An empty error code means success, which is why
 * good reads are tested with EXPECT_FALSE.
 */
#include "engine/storage/file_read.h"

#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <vector>

#include "engine/storage/temp_folder.h"

namespace velmora::engine {
namespace {

using testing::PutFileBytes;
using testing::TempFolder;

TEST(ReadWholeFile, ReadsEveryByteIntoEitherBufferReplacingWhatWasThere) {
    TempFolder folder;
    // NUL, high bytes and more than one read's worth of data.
    std::vector<uint8_t> bytes(200000);
    // The cast keeps the low eight bits: i = 37 gives 259, stored as 3. As 7 is odd, all 256 byte
    // values occur.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    PutFileBytes(folder / "big.bytes", bytes);
    PutFileBytes(folder / "empty.bytes", {});

    std::vector<uint8_t> asBytes{1, 2, 3};
    EXPECT_FALSE(ReadWholeFile(folder / "big.bytes", asBytes));
    EXPECT_EQ(asBytes, bytes);
    std::string asText = "left over";
    EXPECT_FALSE(ReadWholeFile(folder / "big.bytes", asText));
    EXPECT_EQ(std::vector<uint8_t>(asText.begin(), asText.end()), bytes);

    EXPECT_FALSE(ReadWholeFile(folder / "empty.bytes", asText));
    EXPECT_TRUE(asText.empty());
}

TEST(ReadWholeFile, ReadsPastTheSizeTheFileSystemReports) {
    // Kernel files report a size of 0 (or a page) whatever they hold.
    std::string status;
    EXPECT_FALSE(ReadWholeFile("/proc/self/status", status));
    EXPECT_NE(status.find("Name:"), std::string::npos);
    // The closing newline shows that reading went on to the end and did not stop after a first
    // piece.
    EXPECT_EQ(status.back(), '\n');
}

TEST(ReadWholeFile, AnswersTheSystemsReasonAndLeavesTheBufferEmpty) {
    TempFolder folder;
    const struct {
        std::filesystem::path file;
        std::errc reason;
    } cases[] = {
        {folder / "missing.bytes", std::errc::no_such_file_or_directory},
        {folder.Path(), std::errc::is_a_directory},
        {folder / "missing" / "inside.bytes", std::errc::no_such_file_or_directory},
    };
    for (const auto& c : cases) {
        std::string out = "left over";
        const std::error_code error = ReadWholeFile(c.file, out);
        // Comparing with std::errc matches by meaning, so the system's own code need not be
        // spelled out.
        EXPECT_EQ(error, c.reason) << c.file;
        EXPECT_FALSE(error.message().empty());
        EXPECT_TRUE(out.empty()) << c.file;
    }
}

}  // namespace
}  // namespace velmora::engine
