// The pool that holds objects and components: blocks of any size it takes must never overlap, must
// be aligned for any member, and must come back for the next block of their size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "engine/core/BlockPool.h"

namespace {

struct Block {
    unsigned char* at;
    size_t size;
    unsigned char mark;
};

// Fills each block with its own mark and checks every mark afterwards: an overlap overwrites one.
void ExpectIntact(const std::vector<Block>& blocks) {
    for (const Block& block : blocks)
        for (size_t i = 0; i < block.size; ++i)
            ASSERT_EQ(block.at[i], block.mark) << "a block was overwritten";
}

TEST(BlockPoolTest, BlocksOfMixedSizesNeverOverlapAndAreAligned) {
    std::mt19937 random(11);
    engine::BlockPool pool;
    std::vector<Block> live;
    for (int step = 0; step < 20000; ++step) {
        // Frees a third of the time, so freed blocks and chunk ends are reused over several chunks.
        if (!live.empty() && random() % 3 == 0) {
            const size_t victim = random() % live.size();
            pool.Free(live[victim].at, live[victim].size);
            live[victim] = live.back();
            live.pop_back();
            continue;
        }
        const size_t size = 1 + random() % engine::BlockPool::kLargest;
        auto* at = static_cast<unsigned char*>(pool.Allocate(size));
        ASSERT_EQ(reinterpret_cast<uintptr_t>(at) % engine::BlockPool::kGranule, 0u);
        const auto mark = static_cast<unsigned char>(step);
        std::memset(at, mark, size);
        live.push_back({at, size, mark});
    }
    EXPECT_GT(pool.chunkCount(), 10u);
    ExpectIntact(live);
    std::sort(live.begin(), live.end(), [](const Block& a, const Block& b) { return a.at < b.at; });
    for (size_t i = 1; i < live.size(); ++i) ASSERT_LE(live[i - 1].at + live[i - 1].size, live[i].at);
}

TEST(BlockPoolTest, AFreedBlockIsTheNextOfItsSizeAndTheChunksStayFew) {
    engine::BlockPool pool;
    void* first = pool.Allocate(120);
    void* second = pool.Allocate(120);
    pool.Free(first, 120);
    EXPECT_EQ(pool.Allocate(113), first) << "113 and 120 bytes are one size of block";
    EXPECT_NE(pool.Allocate(120), second);
    // A city's worth of objects made, freed and made again takes no more chunks the second time.
    std::vector<std::pair<void*, size_t>> city;
    for (int i = 0; i < 30000; ++i) {
        const size_t size = 64 + static_cast<size_t>(i % 5) * 48;
        city.emplace_back(pool.Allocate(size), size);
    }
    const size_t chunks = pool.chunkCount();
    for (const auto& [block, size] : city) pool.Free(block, size);
    for (auto& [block, size] : city) block = pool.Allocate(size);
    EXPECT_EQ(pool.chunkCount(), chunks);
}

// Objects touched together each frame were built together: a city taken down whole (in any order)
// and built again must get the layout of the first build, not the shuffled free lists of the teardown.
TEST(BlockPoolTest, ACityBuiltAfterTheLastWasTakenDownWholeIsLaidOutAsTheFirst) {
    std::mt19937 random(5);
    engine::BlockPool pool;
    std::vector<std::pair<void*, size_t>> city;
    for (int i = 0; i < 5000; ++i) {
        const size_t size = 1 + random() % engine::BlockPool::kLargest;
        city.emplace_back(pool.Allocate(size), size);
    }
    const std::vector<std::pair<void*, size_t>> first = city;
    std::shuffle(city.begin(), city.end(), random);
    for (const auto& [block, size] : city) pool.Free(block, size);
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(pool.Allocate(first[i].second), first[i].first) << "block " << i;
}

}  // namespace
