#include "game/story/node_id.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(NodeId, ChapterBoundaries) {
    EXPECT_EQ(ChapterOf(3 * CHAPTER_DIGIT_VAR + 100), 3);
    EXPECT_EQ(FirstNodeOf(3), 3 * CHAPTER_DIGIT_VAR + 100);
    EXPECT_EQ(ChapterOf(3 * CHAPTER_DIGIT_VAR - 1), 2);
    EXPECT_EQ(ChapterOf(3 * CHAPTER_DIGIT_VAR), 3);
    EXPECT_EQ(ChapterOf(NO_CHAT_NODE), 0);
}

TEST(NodeId, UnsignedNextIdsOfTheLastChapter) {
    // next ids are stored unsigned; the largest chapter's ids still fit
    const uint32_t id = 16u * CHAPTER_DIGIT_VAR + 4200u;
    EXPECT_EQ(ChapterOf(id), 16);
}

}  // namespace
}  // namespace velmora
