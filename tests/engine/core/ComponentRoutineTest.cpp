// Routines and tasks owned by components, driven by the real frame loop.
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Task.h"
#include "tests/support/TestEngine.h"

namespace {

// Records in steps how far its coroutines have got, so the tests can drive frames with a known
// step and compare the list after each stretch. The routines need StartRoutine and then end with
// their owner, while the task is held by the test and polled.
class Worker : public engine::Component {
public:
    std::vector<std::string> steps;
    bool alive = true;

    engine::Routine Walk() {
        steps.push_back("start");
        co_await engine::NextFrame{};
        steps.push_back("frame");
        co_await engine::WaitForSeconds{1.0f};
        steps.push_back("second");
        co_await engine::EndOfFrame{};
        steps.push_back("end of frame");
    }
    engine::Routine Forever() {
        // Has no exit of its own, so only its owner's deactivation or destruction ends it. The
        // wait hands control back after each tick; without it the first call would never return.
        for (;;) {
            steps.push_back("tick");
            co_await engine::NextFrame{};
        }
    }
    engine::Task<void> Delayed() {
        co_await engine::Delay(500);
        steps.push_back("delayed");
    }
};

TEST(ComponentRoutineTest, WaitsFollowTheFrameLoop) {
    testing_support::TestEngine engine;
    auto* worker = engine::GameObject::Create("w")->AddComponent<Worker>();
    worker->StartRoutine(worker->Walk());
    EXPECT_EQ(worker->steps, (std::vector<std::string>{"start"})) << "runs up to its first wait at once";
    // Started between frames, it belongs to the coming frame; the wait ends in the one after.
    engine.Frames(1, 0.1f);
    EXPECT_EQ(worker->steps.size(), 1u);
    engine.Frames(1, 0.1f);
    EXPECT_EQ(worker->steps.back(), "frame");
    engine.Frames(9, 0.1f);
    EXPECT_EQ(worker->steps.size(), 2u) << "0.9 s of game time is not a second";
    // Brings the wait to about 1.1 s, so the check does not hinge on ten steps of 0.1f adding up
    // to exactly one second.
    engine.Frames(2, 0.1f);
    EXPECT_EQ(worker->steps, (std::vector<std::string>{"start", "frame", "second", "end of frame"}));
}

TEST(ComponentRoutineTest, RoutinesStopWithTheirOwner) {
    testing_support::TestEngine engine;
    auto* go = engine::GameObject::Create("w");
    auto* worker = go->AddComponent<Worker>();
    worker->StartRoutine(worker->Forever());
    engine.Frames(2);
    const size_t ticks = worker->steps.size();
    go->SetActive(false);
    engine.Frames(3);
    EXPECT_EQ(worker->steps.size(), ticks) << "deactivation stops owned routines";
    go->SetActive(true);
    engine.Frames(3);
    EXPECT_EQ(worker->steps.size(), ticks) << "and they do not come back";

    // Deactivation ended the first routine, so a fresh one is needed for the destruction check;
    // otherwise the count would be zero already.
    worker->StartRoutine(worker->Forever());
    engine.Frames(1);
    engine::Object::Destroy(go);
    engine.Frames(3);
    EXPECT_EQ(engine->routines().Count(), 0);
}

TEST(ComponentRoutineTest, StartingOnADisabledComponentIsRefused) {
    testing_support::TestEngine engine;
    auto* worker = engine::GameObject::Create("w")->AddComponent<Worker>();
    worker->SetEnabled(false);
    engine::LogCapture log;
    const engine::RoutineHandle handle = worker->StartRoutine(worker->Forever());
    EXPECT_FALSE(engine->routines().IsRunning(handle));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "inactive or disabled"), 1);
    // Calling Forever() only creates the routine, and its body first runs when StartRoutine
    // accepts it, so a refusal leaves not even one tick.
    EXPECT_TRUE(worker->steps.empty());
}

TEST(ComponentRoutineTest, TaskDelaysCompleteOnTheMainThreadInRealTime) {
    testing_support::TestEngine engine;
    auto* worker = engine::GameObject::Create("w")->AddComponent<Worker>();
    engine::Task<void> task = worker->Delayed();
    engine->SetTimeScale(0);  // real time, not game time
    // Four frames make 0.4 s, short of the 500 ms delay; the next two reach 0.6 s. With the time
    // scale at zero, a delay counted in game time would never end.
    engine.Frames(4, 0.1f);
    EXPECT_FALSE(task.isDone());
    engine.Frames(2, 0.1f);
    EXPECT_TRUE(task.isDone());
    EXPECT_EQ(worker->steps, (std::vector<std::string>{"delayed"}));
}

}  // namespace
