// The slot table behind handles: freed slots never answer for old handles, and a table emptied
// whole numbers the next objects as a fresh one would.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/ObjectTable.h"

namespace {

struct Plain : engine::Object {};

TEST(ObjectTableTest, AnEmptiedTableHandsOutSlotsInOrderAndOldHandlesStayDead) {
    engine::ObjectTable table;  // its own table; the objects also sit in the process's one
    std::vector<std::unique_ptr<Plain>> objects;
    for (int i = 0; i < 40; ++i) objects.push_back(std::make_unique<Plain>());
    std::vector<engine::ObjectId> first;
    for (const auto& object : objects) first.push_back(table.Insert(object.get()));
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i].index, i + 1);

    // Some freed and taken again while others live: any free slot will do, old handles die.
    table.Free(first[7]);
    table.Free(first[3]);
    const engine::ObjectId reused = table.Insert(objects[3].get());
    EXPECT_TRUE(reused.index == 4 || reused.index == 8);
    EXPECT_EQ(table.Lookup(first[3]), nullptr);
    EXPECT_EQ(table.Lookup(first[7]), nullptr);

    // All freed, in the shuffled order of a teardown: the next build is numbered 1, 2, 3...
    std::vector<engine::ObjectId> live(first.begin(), first.end());
    live.erase(live.begin() + 7);
    live[3] = reused;
    std::shuffle(live.begin(), live.end(), std::mt19937(3));
    for (const engine::ObjectId id : live) table.Free(id);
    EXPECT_EQ(table.LiveCount(), 0u);
    for (size_t i = 0; i < objects.size(); ++i) {
        const engine::ObjectId id = table.Insert(objects[i].get());
        ASSERT_EQ(id.index, i + 1);
        EXPECT_EQ(table.Lookup(id), objects[i].get());
        EXPECT_EQ(table.Lookup(first[i]), nullptr) << "an old handle to slot " << i + 1;
    }
}

}  // namespace
