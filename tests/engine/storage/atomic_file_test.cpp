/*
 * Writes one target twice, flushed and then unflushed, recording the steps through a callback and
 * checking that the content is replaced and the temporary file is gone.
 */
#include "engine/storage/atomic_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/storage/temp_folder.h"

namespace velmora::engine {
namespace {

TEST(WriteFileAtomically, AnUnflushedWriteReplacesTheFileWithoutWaitingForTheDisk) {
    testing::TempFolder folder;
    const std::filesystem::path target = folder / "PatchInfo.txt";
    struct Case {
        Durability durability;
        std::vector<WriteStep> steps;
    };
    // The unflushed list is the flushed one without its two flush steps. The temporary file and
    // the rename remain, so the target is still swapped whole and not overwritten in place.
    const Case cases[] = {
        {Durability::Flushed,
         {WriteStep::CreateTemporary, WriteStep::WriteTemporary, WriteStep::FlushTemporary,
          WriteStep::RenameOverTarget, WriteStep::FlushFolder}},
        {Durability::Unflushed,
         {WriteStep::CreateTemporary, WriteStep::WriteTemporary, WriteStep::RenameOverTarget}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.durability == Durability::Flushed ? "flushed" : "unflushed");
        std::vector<WriteStep> steps;
        // Called with each step. Answering Proceed injects no fault, so the write runs through to
        // its end.
        const auto record = [&](WriteStep step, const std::filesystem::path&) {
            steps.push_back(step);
            return FaultAction::Proceed;
        };
        // The second write replaces the first.
        const std::string text = c.durability == Durability::Flushed ? "first" : "second";
        WriteFileAtomically(target, {reinterpret_cast<const uint8_t*>(text.data()), text.size()},
                            record, c.durability);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(testing::FileBytes(target), std::vector<uint8_t>(text.begin(), text.end()));
        EXPECT_FALSE(std::filesystem::exists(TemporaryPathFor(target)));
    }
}

}  // namespace
}  // namespace velmora::engine
