// The chat node id scheme: a node id carries its chapter (id / CHAPTER_DIGIT_VAR), and the
// first node of chapter c is c * CHAPTER_DIGIT_VAR + 100; the id 0 means "no node".
// Depends on nothing; used by the table front door, the chat runner, storage and the timeline.
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr int CHAPTER_DIGIT_VAR = 10000000;  // chat id / this = chapter number
inline constexpr int NO_CHAT_NODE = 0;              // a next id of 0 ends the chain

constexpr int ChapterOf(int64_t nodeId) { return static_cast<int>(nodeId / CHAPTER_DIGIT_VAR); }
constexpr int FirstNodeOf(int chapter) { return chapter * CHAPTER_DIGIT_VAR + 100; }

}  // namespace velmora
