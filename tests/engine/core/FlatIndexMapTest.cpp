// The flat map behind the live lists and the tracker's pools: it must answer as a node map would
// through growth and every pattern of erasing (shifting entries back must never lose one or strand
// it behind an empty slot), and once grown it must not allocate.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "engine/core/FlatIndexMap.h"
#include "tests/support/AllocationCounter.h"

namespace {

// Handles as the tracker packs them (slot index high, generation low), and addresses as the live
// lists see them (aligned, close together): both put many keys on few home slots.
uint64_t Handle(uint32_t index, uint32_t generation) {
    return (uint64_t{index} << 32) | generation;
}

template <class Key>
void ExpectSame(engine::FlatIndexMap<Key>& map, const std::unordered_map<Key, size_t>& expected,
                const std::vector<Key>& everyKey) {
    ASSERT_EQ(map.size(), expected.size());
    for (Key key : everyKey) {
        const auto it = expected.find(key);
        const size_t* found = map.Find(key);
        if (it == expected.end()) {
            ASSERT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            ASSERT_EQ(*found, it->second);
        }
    }
}

TEST(FlatIndexMapTest, AnswersAsANodeMapThroughGrowthAndErasing) {
    std::mt19937 random(7);
    struct Case {
        const char* name;
        int keys;  // drawn from this many distinct keys
        int steps;
    };
    const Case cases[] = {{"a handful in the first table", 9, 400},
                          {"growing and shrinking around a thousand", 1500, 20000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint64_t> keys;
        for (int i = 1; i <= c.keys; ++i) keys.push_back(Handle(static_cast<uint32_t>(i), 1 + i % 3));
        engine::FlatIndexMap<uint64_t> map;
        std::unordered_map<uint64_t, size_t> expected;
        for (int step = 0; step < c.steps; ++step) {
            const uint64_t key = keys[random() % keys.size()];
            // Inserting wins slightly more often, so the table fills and grows, then empties in runs.
            const bool insert = (step / (c.steps / 4)) % 2 == 0 ? random() % 3 != 0 : random() % 3 == 0;
            if (insert) {
                const size_t index = static_cast<size_t>(step);
                EXPECT_EQ(map.Insert(key, index), expected.emplace(key, index).second);
            } else {
                EXPECT_EQ(map.Erase(key), expected.erase(key) == 1);
            }
            if (step % 97 == 0 || c.keys < 20) ExpectSame(map, expected, keys);
        }
        ExpectSame(map, expected, keys);
        // A place can be moved, as closing up a list's holes does.
        for (auto& [key, index] : expected) *map.Find(key) = index = index + 1;
        ExpectSame(map, expected, keys);
        map.Clear();
        expected.clear();
        ExpectSame(map, expected, keys);
    }
}

TEST(FlatIndexMapTest, PointersAndRefusals) {
    std::vector<int> storage(300);
    engine::FlatIndexMap<int*> map;
    EXPECT_FALSE(map.Insert(nullptr, 1));  // zero marks an empty slot
    EXPECT_EQ(map.Find(nullptr), nullptr);
    for (size_t i = 0; i < storage.size(); ++i) ASSERT_TRUE(map.Insert(&storage[i], i));
    EXPECT_FALSE(map.Insert(&storage[5], 99));  // there already: the first place stays
    EXPECT_EQ(*map.Find(&storage[5]), 5u);
    // Erased front to back, as a city's teardown removes its shapes.
    for (size_t i = 0; i < storage.size(); ++i) {
        ASSERT_TRUE(map.Erase(&storage[i]));
        ASSERT_FALSE(map.Contains(&storage[i]));
        if (i + 1 < storage.size()) {
            ASSERT_EQ(*map.Find(&storage[i + 1]), i + 1);
        }
    }
    EXPECT_EQ(map.size(), 0u);
    EXPECT_FALSE(map.Erase(&storage[0]));
}

TEST(FlatIndexMapTest, OnceGrownListingAndUnlistingAllocateNothing) {
    std::vector<int> storage(2000);
    engine::FlatIndexMap<int*> map;
    for (size_t i = 0; i < storage.size(); ++i) map.Insert(&storage[i], i);
    for (size_t i = 0; i < storage.size(); i += 2) map.Erase(&storage[i]);
    testing_support::StartCountingAllocations();
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < storage.size(); i += 2) map.Insert(&storage[i], i);
        for (size_t i = 0; i < storage.size(); i += 2) map.Erase(&storage[i]);
    }
    EXPECT_EQ(testing_support::StopCountingAllocations(), 0);
    EXPECT_EQ(map.size(), storage.size() / 2);
}

}  // namespace
