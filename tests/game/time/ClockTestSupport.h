/*
 * Gives clock tests an engine whose time they move by hand and a record of each clock announced on
 * the bus. SetUp registers the bus before a test installs a clock and subscribes to time changes;
 * TearDown clears the registered services and resets the server clock's static settings, which
 * would otherwise carry over into the next test.
 */
#pragma once
// Shared by the clock tests: an engine on a manual clock, the event bus, and the announcements.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "game/core/DefaultEventBus.h"
#include "game/core/Events.h"
#include "game/core/Services.h"
#include "game/time/ProtectedTime.h"
#include "game/time/ServerProtectedTime.h"
#include "tests/support/TestEngine.h"

namespace clock_tests {

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        Game::Services::Set<Game::IEventBus>(&bus);
        m_changes =
            bus.Subscribe<Game::OnProtectedTimeChanged>([this](const Game::OnProtectedTimeChanged& changed) {
                announced.push_back(changed.protectedTime);
            });
    }
    void TearDown() override {
        Game::Services::Set<Game::ProtectedTime>(nullptr);
        Game::Services::Set<Game::IEventBus>(nullptr);
        Game::ServerProtectedTime::SetServerUrl("");
        Game::ServerProtectedTime::SetRequestTimeoutSeconds(0);
    }

    int64_t DeviceMs() { return engine.clock().UtcMilliseconds(); }
    // A reference whose clock was destroyed yields null, so the null test keeps dead entries from
    // counting as matches for a null argument.
    int AnnouncementsOf(const Game::ProtectedTime* clock) const {
        int count = 0;
        for (const auto& ref : announced) count += ref.Get() == clock && clock != nullptr ? 1 : 0;
        return count;
    }

    testing_support::TempContent content;
    testing_support::TestEngine engine{content.path()};
    Game::DefaultEventBus bus{true};
    std::vector<engine::Ref<Game::ProtectedTime>> announced;

private:
    // Holds the subscription for the length of the test.
    std::shared_ptr<Game::ISubscription> m_changes;
};

}  // namespace clock_tests
