#pragma once
// A frame loop in the engine's order, reduced to what routines and tasks see: time advances, tasks
// are pumped, Update, the after-update routine phase, LateUpdate, the end-of-frame phase. Times are
// injected (exact binary fractions, so comparisons are exact). Marks record where code ran.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Task.h"

namespace engine_test {

using engine::ObjectId;
using engine::RoutinePhase;
using engine::RoutineScheduler;
using engine::TaskScheduler;

class FakeFrameLoop {
public:
    explicit FakeFrameLoop(double scaledStep = 0.25, double realStep = 0.5)
        : m_scaledStep(scaledStep), m_realStep(realStep) {
        TaskScheduler::SetCurrent(&tasks);
    }
    ~FakeFrameLoop() { TaskScheduler::SetCurrent(nullptr); }

    // Advances one frame. The hooks run as Update and LateUpdate would.
    void RunFrame(const std::function<void()>& update = {}, const std::function<void()>& lateUpdate = {}) {
        ++frame;
        time += m_scaledStep;
        realTime += m_realStep;
        phase = "pump";
        tasks.Pump(realTime);
        phase = "update";
        if (update) update();
        phase = "after";
        routines.Tick(RoutinePhase::AfterUpdate, time, realTime);
        phase = "late";
        if (lateUpdate) lateUpdate();
        phase = "end";
        routines.Tick(RoutinePhase::EndOfFrame, time, realTime);
        phase = "between";
    }
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) RunFrame();
    }

    // "label@frame.phase", e.g. "resumed@2.after".
    void Mark(const std::string& label) {
        marks.push_back(label + "@" + std::to_string(frame) + "." + phase);
    }

    static ObjectId Owner(uint32_t index) { return ObjectId{index, 1}; }
    void Kill(ObjectId owner) { dead.insert(owner.index); }

    int frame = 0;
    std::string phase = "boot";
    double time = 0;
    double realTime = 0;
    std::vector<std::string> marks;
    std::set<uint32_t> dead;
    // Tasks first: routines may hold tasks, so they must go first.
    TaskScheduler tasks;
    RoutineScheduler routines{[this](ObjectId id) { return dead.count(id.index) == 0; }};

private:
    double m_scaledStep;
    double m_realStep;
};

// Counts destructions, to see that a coroutine frame was freed (and when).
struct DestroyCounter {
    int* count;
    explicit DestroyCounter(int& counter) : count(&counter) {}
    DestroyCounter(const DestroyCounter&) = delete;
    ~DestroyCounter() { ++*count; }
};

}  // namespace engine_test
