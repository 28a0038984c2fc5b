// The JSON forms of a dictionary and a list.
#include "game/storage/serialization.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using Json = nlohmann::json;

// Copies the entries in the order the dictionary yields them. Comparing vectors of pairs therefore
// checks the order as well as the content.
std::vector<std::pair<std::string, int64_t>> Pairs(const SerializationDicStringLong& dic) {
    std::vector<std::pair<std::string, int64_t>> pairs;
    for (const auto& [key, value] : dic.ToDictionary()) pairs.emplace_back(key, value);
    return pairs;
}

TEST(SerializationDic, WritesParallelArraysInInsertionOrderAndReadsThemBack) {
    SerializationDicStringLong::Dictionary sizes;
    sizes.Insert("table-bundle", 5'000'000'000);  // beyond 32 bits
    sizes.Insert("AppVersion", 3);
    sizes.Insert("atlas-bundle", 12);
    // The keys are given unsorted, so the exact text below would show any reordering. Position i
    // in "keys" belongs to position i in "values".
    const Json json = SerializationDicStringLong(sizes).ToJson();
    EXPECT_EQ(
        json.dump(),
        R"({"keys":["table-bundle","AppVersion","atlas-bundle"],"values":[5000000000,3,12]})");
    EXPECT_EQ(Pairs(SerializationDicStringLong::FromJson(json)),
              (std::vector<std::pair<std::string, int64_t>>{
                  {"table-bundle", 5'000'000'000}, {"AppVersion", 3}, {"atlas-bundle", 12}}));
}

// A surplus key or value without a partner is dropped. Input of the wrong shape, such as a missing
// array, a string in its place or a list at the top, gives an empty dictionary.
TEST(SerializationDic, ReadsPairsUpToTheShorterArray) {
    const struct {
        const char* json;
        std::vector<std::pair<std::string, int>> expected;
    } cases[] = {
        {R"({"keys":["a","b","c"],"values":[1,2]})", {{"a", 1}, {"b", 2}}},
        {R"({"keys":["a"],"values":[1,2,3]})", {{"a", 1}}},
        {R"({"keys":["a","a"],"values":[1,2]})", {{"a", 1}}},  // the first of equal keys
        {R"({"values":[1]})", {}},
        {R"({"keys":"a","values":[1]})", {}},
        {R"([1,2])", {}},
    };
    for (const auto& c : cases) {
        const auto dic = SerializationDicStringInt::FromJson(Json::parse(c.json));
        std::vector<std::pair<std::string, int>> pairs;
        for (const auto& [key, value] : dic.ToDictionary()) pairs.emplace_back(key, value);
        EXPECT_EQ(pairs, c.expected) << c.json;
    }
    // An element of the wrong type is treated differently from a wrong shape: the number 1 as a
    // key cannot become a string, and the JSON library's exception reaches the caller.
    EXPECT_THROW(SerializationDicStringInt::FromJson(Json::parse(R"({"keys":[1],"values":[1]})")),
                 nlohmann::json::exception);
}

TEST(Serialization, WrapsAListAsTarget) {
    const Serialization<int> list({4, 1, 9});
    EXPECT_EQ(list.ToJson().dump(), R"({"target":[4,1,9]})");
    EXPECT_EQ(Serialization<int>::FromJson(list.ToJson()).ToList(), (std::vector<int>{4, 1, 9}));
    // An object without "target" reads as an empty list and does not throw.
    EXPECT_TRUE(Serialization<int>::FromJson(Json::parse("{}")).ToList().empty());
}

}  // namespace
}  // namespace velmora
