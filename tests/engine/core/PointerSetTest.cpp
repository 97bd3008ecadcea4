// The flat pointer set behind the live lists: the same answers as a node set through growth and
// long runs of erasing (entries shifted back into holes), and no allocation once it is grown.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "engine/core/PointerSet.h"
#include "tests/support/AllocationCounter.h"

namespace {

TEST(PointerSetTest, AnswersAsANodeSetThroughGrowthAndErasing) {
    // Addresses of a few arrays: neighbours, so their homes crowd into runs.
    std::vector<int> block(4096);
    std::mt19937 random(11);
    for (const size_t span : {size_t{8}, size_t{300}, block.size()}) {
        engine::PointerSet set;
        std::set<const void*> expected;
        for (int step = 0; step < 20000; ++step) {
            const void* p = &block[random() % span];
            const bool insert = random() % 3 != 0;
            if (insert)
                ASSERT_EQ(set.Insert(p), expected.insert(p).second) << "step " << step;
            else
                ASSERT_EQ(set.Erase(p), expected.erase(p) == 1) << "step " << step;
            ASSERT_EQ(set.size(), expected.size());
        }
        for (size_t i = 0; i < span; ++i) ASSERT_EQ(set.Contains(&block[i]), expected.count(&block[i]) == 1);
        EXPECT_FALSE(set.Insert(nullptr));
        EXPECT_FALSE(set.Contains(nullptr));
    }
}

TEST(PointerSetTest, OnceGrownEnablingAndDisablingAgainAllocatesNothing) {
    std::vector<int> block(1000);
    engine::PointerSet set;
    for (int& i : block) set.Insert(&i);
    for (int& i : block) set.Erase(&i);
    testing_support::StartCountingAllocations();
    for (int round = 0; round < 5; ++round) {
        for (int& i : block) set.Insert(&i);
        for (size_t i = 0; i < block.size(); i += 2) set.Erase(&block[i]);
        for (size_t i = 0; i < block.size(); i += 2) set.Insert(&block[i]);
        for (int& i : block) set.Erase(&i);
    }
    EXPECT_EQ(testing_support::StopCountingAllocations(), 0);
    EXPECT_EQ(set.size(), 0u);
}

}  // namespace
