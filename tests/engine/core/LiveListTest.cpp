// The enabled-component lists the front-ends walk: whatever is removed, and in whatever pattern
// (a city taken down removes from the front, one after another), the rest keep their order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/LiveList.h"

namespace {

struct Item {
    int n = 0;
};

TEST(LiveListTest, RemovalsKeepTheOrderOfTheRest) {
    struct Pattern {
        const char* name;
        std::function<bool(int)> removed;  // by position in the list of 60
    };
    const Pattern patterns[] = {
        {"the front half, first to last", [](int i) { return i < 30; }},
        {"every other one", [](int i) { return i % 2 == 1; }},
        {"all but the last", [](int i) { return i < 59; }},
        {"a few in the middle", [](int i) { return i == 20 || i == 21 || i == 40; }},
        {"everything", [](int) { return true; }},
    };
    for (const Pattern& pattern : patterns) {
        SCOPED_TRACE(pattern.name);
        std::vector<Item> storage(60);
        engine::LiveList<Item> list;
        std::vector<Item*> expected;
        for (Item& item : storage) {
            list.Add(&item);
            expected.push_back(&item);
        }
        list.Add(&storage[5]);  // already listed: no second entry
        for (int i = 0; i < 60; ++i) {
            if (!pattern.removed(i)) continue;
            list.Remove(&storage[static_cast<size_t>(i)]);
            expected.erase(std::find(expected.begin(), expected.end(), &storage[static_cast<size_t>(i)]));
            if (i % 7 == 0) {
                ASSERT_EQ(list.items(), expected) << "read in between, after " << i;
            }
        }
        Item outsider;
        list.Remove(&outsider);  // never listed: nothing happens
        EXPECT_EQ(list.items(), expected);
        // Coming back puts an item last, and it can leave again.
        list.Add(&storage[30]);
        if (pattern.removed(30)) expected.push_back(&storage[30]);
        EXPECT_EQ(list.items(), expected);
        list.Remove(&storage[30]);
        expected.erase(std::find(expected.begin(), expected.end(), &storage[30]));
        EXPECT_EQ(list.items(), expected);
    }
}

}  // namespace
