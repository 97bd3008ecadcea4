/*
 * Exercises the tween manager through the handles it gives out, from easing formulas up to
 * sequences, kills and bad input. Tweens read and write local variables through lambdas, and the
 * tests move time by hand and compare values at moments that can be worked out on paper. Callbacks
 * append to lists or counters, which shows both how often and in what order they run. Such locals
 * must outlive their tweens, so tests that loop over cases kill leftovers before the next round.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/Ease.h"
#include "engine/animation/Tween.h"
#include "engine/animation/TweenManager.h"
#include "engine/platform/Log.h"

using namespace engine;

namespace {

// Tolerance for values in mid-flight. Many end values are compared exactly instead, because a
// finished tween must land on its target.
constexpr float kEps = 1e-4f;

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        // Made current for the test and cleared again in TearDown, before the member is destroyed,
        // so the global pointer never refers to a dead manager.
        TweenManager::SetCurrent(&m_tweens);
    }
    void TearDown() override {
        TweenManager::SetCurrent(nullptr);
        Log::SetEchoToStderr(true);
    }
    // Gives the same time to both clocks. Tests that need them apart call Update themselves.
    void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) m_tweens.Update(dt, dt);
    }
    // Linear, so the value is proportional to elapsed time: 0 to 10 over 1 s is 2.5 after 0.25 s.
    // The lambdas hold a reference to value, which must live as long as the tween.
    Tween FloatTo(float& value, float end, float duration) {
        return m_tweens.To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }

    TweenManager m_tweens;
};

// ---- Easing ----

struct EaseCase {
    Ease ease;
    float half;  // value at t = 0.5 from the curve's textbook formula
};

TEST(EaseTest, CurvesHitTheirTextbookValues) {
    const EaseCase cases[] = {
        {Ease::Linear, 0.5f},       {Ease::InSine, 0.2928932f},    {Ease::OutSine, 0.7071068f},
        {Ease::InOutSine, 0.5f},    {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},    {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f},   {Ease::InQuart, 0.0625f},      {Ease::OutQuart, 0.9375f},
        {Ease::InOutQuart, 0.5f},   {Ease::InQuint, 0.03125f},     {Ease::OutQuint, 0.96875f},
        {Ease::InOutQuint, 0.5f},   {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
        {Ease::InOutExpo, 0.5f},    {Ease::InCirc, 0.1339746f},    {Ease::OutCirc, 0.8660254f},
        {Ease::InOutCirc, 0.5f},    {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
        {Ease::InOutElastic, 0.5f}, {Ease::InBack, -0.0876975f},   {Ease::OutBack, 1.0876975f},
        {Ease::InOutBack, 0.5f},    {Ease::InBounce, 0.234375f},   {Ease::OutBounce, 0.765625f},
        {Ease::InOutBounce, 0.5f},
    };
    // Collects the curves seen. The size check at the end works because InOutBounce is the last
    // enumerator and the values count up from 0, so a curve added before it without a table row
    // fails.
    std::set<Ease> covered;
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(ToString(c.ease));
        covered.insert(c.ease);
        // Both ends are exact, because tweens rely on them to start and finish without a jump.
        EXPECT_EQ(Evaluate(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(c.ease, 1.0f), 1.0f);
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.half, kEps);
        // Out of range and NaN inputs clamp instead of extrapolating.
        EXPECT_EQ(Evaluate(c.ease, -3.0f), 0.0f);
        EXPECT_EQ(Evaluate(c.ease, 7.0f), 1.0f);
        EXPECT_EQ(Evaluate(c.ease, std::nanf("")), 0.0f);
        // Every curve is continuous: no jump between neighbouring samples.
        for (int i = 0; i < 1000; ++i) {
            // Samples are 0.001 apart. Even steep curves move less than 0.05 in that time, while a
            // wrong branch boundary would show as a jump.
            const float a = Evaluate(c.ease, i / 1000.0f), b = Evaluate(c.ease, (i + 1) / 1000.0f);
            ASSERT_LT(std::abs(b - a), 0.05f) << "at " << i / 1000.0f;
        }
    }
    EXPECT_EQ(covered.size(), static_cast<size_t>(Ease::InOutBounce) + 1)
        << "a curve is missing from the table";
}

// Samples the curve at 10001 points, both ends included, and returns its largest or smallest
// value. The starting value is far outside the range, so the first sample replaces it.
float Extreme(Ease ease, bool max, float overshoot = kStandardEaseParameter) {
    float best = max ? -1e9f : 1e9f;
    for (int i = 0; i <= 10000; ++i) {
        const float v = Evaluate(ease, i / 10000.0f, overshoot);
        best = max ? std::max(best, v) : std::min(best, v);
    }
    return best;
}

TEST(EaseTest, BackAndElasticOvershoot) {
    // The default Back overshoot gives the familiar 10% swing past the end (and before the start).
    EXPECT_NEAR(Extreme(Ease::OutBack, true), 1.1f, 0.002f);
    EXPECT_NEAR(Extreme(Ease::InBack, false), -0.1f, 0.002f);
    // A larger overshoot parameter must swing further than the default one.
    EXPECT_GT(Extreme(Ease::OutBack, true, 3.0f), Extreme(Ease::OutBack, true));
    EXPECT_NEAR(Extreme(Ease::OutBack, true, 0.0f), 1.0f, 1e-6f);  // no overshoot: plain cubic
    // Elastic rings around the end value.
    EXPECT_GT(Extreme(Ease::OutElastic, true), 1.3f);
    EXPECT_LT(Extreme(Ease::InElastic, false), -0.3f);
    // Bounce never leaves [0, 1].
    EXPECT_LE(Extreme(Ease::OutBounce, true), 1.0f);
    EXPECT_GE(Extreme(Ease::InBounce, false), 0.0f);
}

TEST(EaseTest, NamesRoundTripAndUnknownNamesFallBack) {
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        Ease parsed = Ease::Linear;
        // The returned flag is asserted because parsed starts as Linear, and a failed parse of
        // that name would otherwise go unnoticed.
        ASSERT_TRUE(TryParseEase(ToString(static_cast<Ease>(i)), parsed));
        EXPECT_EQ(parsed, static_cast<Ease>(i));
    }
    LogCapture log;
    // The given fallback comes back and the unknown name is logged once.
    EXPECT_EQ(ParseEase("OutBackwards", Ease::InOutSine), Ease::InOutSine);
    EXPECT_EQ(log.Count(LogLevel::Warning, "OutBackwards"), 1);
}

// ---- Value tweens ----

TEST_F(TweenTest, ValueTweensPassThroughKnownPoints) {
    float f = 0;
    Vec2 v2(0);
    Vec3 v3(1, 2, 3);
    Color c{0, 0, 0, 0};
    int completed = 0;
    FloatTo(f, 10, 2).OnComplete([&] { ++completed; });
    m_tweens.To([&] { return v2; }, [&](Vec2 v) { v2 = v; }, Vec2(4, -8), 2).SetEase(Ease::Linear);
    m_tweens.To([&] { return v3; }, [&](Vec3 v) { v3 = v; }, Vec3(3, 2, 1), 2).SetEase(Ease::InQuad);
    m_tweens.To([&] { return c; }, [&](Color v) { c = v; }, Color{1, 0.5f, 0.25f, 1}, 2)
        .SetEase(Ease::Linear);

    // A quarter of the 2 s has passed: f is 2.5 of 10, and green is 0.25 of 0.5. The InQuad tween
    // has covered only 0.25 squared, 0.0625, of its way.
    Step(0.5f);
    EXPECT_NEAR(f, 2.5f, kEps);
    EXPECT_NEAR(v2.x, 1, kEps);
    EXPECT_NEAR(v2.y, -2, kEps);
    EXPECT_NEAR(v3.x, 1 + 2 * 0.0625f, kEps);  // InQuad at a quarter
    EXPECT_NEAR(v3.z, 3 - 2 * 0.0625f, kEps);
    EXPECT_NEAR(c.g, 0.125f, kEps);
    Step(1.0f);
    EXPECT_NEAR(f, 7.5f, kEps);
    EXPECT_NEAR(c.a, 0.75f, kEps);
    EXPECT_EQ(completed, 0);
    Step(0.75f);  // overshoots the end: lands exactly on it
    EXPECT_EQ(f, 10.0f);
    EXPECT_EQ(v2, Vec2(4, -8));
    EXPECT_EQ(v3, Vec3(3, 2, 1));
    EXPECT_EQ(c, (Color{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(m_tweens.ActiveCount(), 0);
    // Completion is reported once; a later update must not repeat it.
    Step(1.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndRelativeAddsToTheStart) {
    float a = 0, b = 5;
    // No ease is set here. OutQuad has covered 0.75 of the way at half time, so a is 6.
    m_tweens.To([&] { return a; }, [&](float v) { a = v; }, 8, 1);
    // Relative turns the end value into an offset: 5 plus 3 gives 8, with 6.5 halfway.
    FloatTo(b, 3, 1).SetRelative();
    Step(0.5f);
    EXPECT_NEAR(a, 8 * 0.75f, kEps);
    EXPECT_NEAR(b, 6.5f, kEps);
    Step(0.5f);
    EXPECT_EQ(b, 8.0f);
}

TEST_F(TweenTest, QuaternionTweenTakesTheShortArc) {
    Quat q(1, 0, 0, 0);
    m_tweens.To([&] { return q; }, [&](Quat v) { q = v; }, QuatFromEulerDegrees(Vec3(0, 90, 0)), 1)
        .SetEase(Ease::Linear);
    Step(0.5f);
    // The tolerance is in degrees and wider than elsewhere, since the conversion back to Euler
    // angles adds rounding.
    EXPECT_NEAR(EulerDegreesFromQuat(q).y, 45, 0.01f);
    Step(0.5f);
    EXPECT_NEAR(EulerDegreesFromQuat(q).y, 90, 0.01f);
}

TEST_F(TweenTest, DelayHoldsTheStartAndReadsItLate) {
    float value = 0;
    FloatTo(value, 10, 1).SetDelay(1);
    Step(0.5f);
    value = 2;  // changed while waiting: the tween starts from here
    Step(0.25f);
    EXPECT_EQ(value, 2.0f);
    Step(0.5f);  // 0.25 s into the tween: the leftover of the step counts
    // 1.25 s have passed, 0.25 s beyond the delay. From the late start value of 2 that is 2 + 8 ×
    // 0.25 = 4.
    EXPECT_NEAR(value, 4.0f, kEps);
    Step(0.75f);
    EXPECT_EQ(value, 10.0f);
}

// ---- Loops ----

struct LoopCase {
    // One row of the loop table. Passes last 1 s and run from 0 to 10; stepCompletes counts the
    // passes that ended, and active tells whether the tween still lives after the steps.
    const char* name;
    int loops;
    LoopType type;
    std::vector<float> steps;
    float expected;
    int stepCompletes;
    bool active;
};

TEST_F(TweenTest, LoopsRestartYoyoAndEndless) {
    // 1.25 s with Restart is 0.25 into the second pass, so 2.5; with Yoyo the same moment is on
    // the way back, so 7.5. After 5.25 s of endless Yoyo five passes have ended and the sixth runs
    // backwards, again 7.5. After exactly 100 s the endless Restart has already wrapped to 0,
    // while the finite one rests at 10 after its last pass.
    const LoopCase cases[] = {
        {"restart mid pass", 3, LoopType::Restart, {1.25f}, 2.5f, 1, true},
        {"restart done", 3, LoopType::Restart, {1, 1, 1}, 10, 3, false},
        {"yoyo going back", 2, LoopType::Yoyo, {1.25f}, 7.5f, 1, true},
        {"yoyo ends on start", 2, LoopType::Yoyo, {0.5f, 0.5f, 0.5f, 0.5f}, 0, 2, false},
        {"endless restart, long frame", -1, LoopType::Restart, {10.25f}, 2.5f, 10, true},
        {"endless yoyo, odd pass", -1, LoopType::Yoyo, {0.5f, 4.75f}, 7.5f, 5, true},
        {"endless, many frames", -1, LoopType::Restart, std::vector<float>(400, 0.25f), 0, 100, true},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        float value = 0;
        int steps = 0;
        Tween t = FloatTo(value, 10, 1).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; });
        for (float dt : c.steps) Step(dt);
        EXPECT_NEAR(value, c.expected, kEps);
        EXPECT_EQ(steps, c.stepCompletes);
        EXPECT_EQ(t.IsActive(), c.active);
        // Rows may leave an endless tween behind, and value is gone after this round.
        m_tweens.KillAll();
    }
}

// ---- Sequences ----

TEST_F(TweenTest, SequenceOrdersItemsInTimeWhateverTheStepSize) {
    // 40 small steps, a step that crosses almost everything at once, and one step far longer than
    // the whole sequence. The order must come from the timeline, not from how time was sliced.
    const std::vector<std::vector<float>> stepPatterns = {
        std::vector<float>(40, 0.1f),
        {0.3f, 2.9f, 0.05f, 10},
        {100},
    };
    for (const auto& steps : stepPatterns) {
        SCOPED_TRACE(steps.size());
        float x = 0, s = 0;
        std::vector<std::string> order;
        Tween seq = m_tweens.Sequence();
        // The move fills 0 to 1 with the scale joined over its first half, the interval fills 1 to
        // 2, and the way back fills 2 to 3. The callback at 0.75 is inserted last but still runs
        // by its time and doesn't lengthen the sequence.
        seq.Append(FloatTo(x, 10, 1).OnComplete([&] { order.push_back("move"); }))
            .Join(FloatTo(s, 1, 0.5f).OnComplete([&] { order.push_back("scale"); }))
            .AppendInterval(1)
            .AppendCallback([&] { order.push_back("callback at 2"); })
            .Append(FloatTo(x, 0, 1).OnComplete([&] { order.push_back("move back"); }))
            .InsertCallback(0.75f, [&] { order.push_back("callback at 0.75"); })
            .OnComplete([&] { order.push_back("sequence"); });
        EXPECT_FLOAT_EQ(seq.Duration(), 3);
        for (float dt : steps) Step(dt);
        EXPECT_EQ(order, (std::vector<std::string>{"scale", "callback at 0.75", "move", "callback at 2",
                                                   "move back", "sequence"}));
        EXPECT_EQ(x, 0.0f);
        EXPECT_EQ(s, 1.0f);
        EXPECT_FALSE(seq.IsActive());
        EXPECT_EQ(m_tweens.ActiveCount(), 0);
    }
}

TEST_F(TweenTest, SequenceValuesAtKnownTimes) {
    float x = 0, s = 0;
    Tween seq = m_tweens.Sequence();
    // Before the prepend, the inserted tween waits from 0.25 and runs from 0.75 to 1.25.
    // Prepending shifts everything by 0.5, which makes the duration 3.5.
    seq.Append(FloatTo(x, 10, 1))
        .Join(FloatTo(s, 1, 0.5f))
        .AppendInterval(1)
        .Append(FloatTo(x, 0, 1))
        .Insert(0.25f, FloatTo(s, 3, 0.5f).SetDelay(0.5f))  // its delay is lead time inside the sequence
        .PrependInterval(0.5f);
    EXPECT_FLOAT_EQ(seq.Duration(), 3.5f);
    Step(0.5f);
    EXPECT_EQ(x, 0.0f);
    Step(0.25f);  // 0.25 into the move
    EXPECT_NEAR(x, 2.5f, kEps);
    EXPECT_NEAR(s, 0.5f, kEps);
    Step(0.5f);  // 0.75 in: scale done; the inserted one starts now, reading 1 as its start
    EXPECT_EQ(s, 1.0f);
    // One second into the shifted timeline: the move has ended, and the inserted tween is halfway
    // from 1 to 3.
    Step(0.25f);
    EXPECT_EQ(x, 10.0f);
    EXPECT_NEAR(s, 2.0f, kEps);
    Step(1.5f);  // 2.5 in: back move halfway
    EXPECT_NEAR(x, 5.0f, kEps);
    EXPECT_EQ(s, 3.0f);
}

TEST_F(TweenTest, LoopingSequenceReplaysItsCallbacksEveryPass) {
    float x = 0;
    std::vector<std::string> order;
    Tween seq = m_tweens.Sequence()
                    .AppendCallback([&] { order.push_back("start"); })
                    .Append(FloatTo(x, 10, 1))
                    .AppendCallback([&] { order.push_back("end"); })
                    .SetLoops(3, LoopType::Restart)
                    .OnStepComplete([&] { order.push_back("pass"); });
    // An update of zero length still starts the sequence and runs what is due at time 0.
    Step(0);
    EXPECT_EQ(order, std::vector<std::string>{"start"});
    // 1.5 s is halfway through the second pass. The move must begin again from 0 here, not from
    // the 10 it had reached.
    Step(1.5f);
    EXPECT_NEAR(x, 5, kEps);  // restarted from the captured start
    Step(5);
    // Within a pass the sequence's last callback comes before the step-complete report.
    EXPECT_EQ(order, (std::vector<std::string>{"start", "end", "pass", "start", "end", "pass", "start", "end",
                                               "pass"}));
    EXPECT_EQ(x, 10.0f);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, YoyoSequencePlaysItsTweensBackwards) {
    float x = 0;
    m_tweens.Sequence().Append(FloatTo(x, 10, 1)).Append(FloatTo(x, 20, 1)).SetLoops(2, LoopType::Yoyo);
    // Halfway through the second tween, on its way from 10 to 20.
    Step(1.5f);
    EXPECT_NEAR(x, 15, kEps);
    Step(1.0f);  // 0.5 s into the way back
    EXPECT_NEAR(x, 15, kEps);
    // 3.5 s in all, 1.5 s into the way back. The second tween has been undone and the first is
    // halfway back, which gives 5.
    Step(1.0f);
    EXPECT_NEAR(x, 5, kEps);
    // Goes 0.5 s past the 4 s total and must still end exactly on the start value.
    Step(1.0f);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(m_tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, SequenceBuildingRejectsWhatItCannotHonour) {
    LogCapture log;
    float x = 0;
    Tween plain = FloatTo(x, 1, 1);
    Tween seq = m_tweens.Sequence();
    plain.Append(FloatTo(x, 2, 1));
    EXPECT_EQ(log.Count(LogLevel::Error, "not a sequence"), 1);
    seq.Append(m_tweens.Sequence());
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot be nested"), 1);
    // The first append hands plain over to the sequence; the second is refused, as a tween can
    // belong to a sequence only once.
    seq.Append(plain);
    seq.Append(plain);
    EXPECT_EQ(log.Count(LogLevel::Error, "already part of a sequence"), 1);
    // Once nested, the tween is controlled by its sequence. Changing its ease and killing it only
    // log a warning each, and it stays active.
    plain.SetEase(Ease::InQuad);
    plain.Kill();
    EXPECT_EQ(log.Count(LogLevel::Warning, "already part of a sequence"), 2);
    EXPECT_TRUE(plain.IsActive());
    // The endless child is still accepted, but counts as a single pass. With plain that makes a
    // duration of 1 + 1 = 2.
    seq.Append(FloatTo(x, 3, 1).SetLoops(-1));
    EXPECT_EQ(log.Count(LogLevel::Warning, "endless loops cannot be nested"), 1);
    EXPECT_FLOAT_EQ(seq.Duration(), 2);
    Step(0.1f);
    // The first update fixes the timeline, so a later append is refused and the duration stays at
    // 2.
    seq.AppendInterval(1);
    EXPECT_EQ(log.Count(LogLevel::Error, "already started"), 1);
    EXPECT_FLOAT_EQ(seq.Duration(), 2);
}

TEST_F(TweenTest, DelayedCallFiresOnceAfterItsDelay) {
    int calls = 0;
    m_tweens.DelayedCall(1, [&] { ++calls; });
    Step(0.9f);
    EXPECT_EQ(calls, 0);
    // The first of these steps reaches 1.1 s and fires the call; the other four show that it
    // doesn't come back.
    Step(0.2f, 5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(m_tweens.ActiveCount(), 0);
}

// ---- Kill, targets and liveness ----

TEST_F(TweenTest, KillByTargetWithAndWithoutComplete) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete" : "plain kill");
        int targetA = 0, targetB = 0;
        float a1 = 0, a2 = 0, b = 0;
        int completes = 0, kills = 0;
        FloatTo(a1, 10, 1).SetTarget(&targetA).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
        // The endless yoyo partner has no final end value, so completing it needs a rule of its
        // own.
        FloatTo(a2, 10, 1).SetTarget(&targetA).SetLoops(-1, LoopType::Yoyo);
        FloatTo(b, 10, 1).SetTarget(&targetB);
        Step(0.5f);
        EXPECT_TRUE(m_tweens.IsTweening(&targetA));
        // Both tweens of the target are counted, whether they are completed or simply dropped.
        EXPECT_EQ(m_tweens.Kill(&targetA, complete), 2);
        EXPECT_FALSE(m_tweens.IsTweening(&targetA));
        EXPECT_TRUE(m_tweens.IsTweening(&targetB));
        // Completing an endless tween finishes its current pass.
        EXPECT_NEAR(a1, complete ? 10 : 5, kEps);
        EXPECT_NEAR(a2, complete ? 10 : 5, kEps);
        EXPECT_EQ(completes, complete ? 1 : 0);
        // OnKill runs once either way, while OnComplete runs only when the kill also completes.
        EXPECT_EQ(kills, 1);
        Step(0.25f);
        EXPECT_NEAR(a1, complete ? 10 : 5, kEps);
        EXPECT_NEAR(b, 7.5f, kEps);
        m_tweens.KillAll();
    }
    LogCapture log;
    // Null is not a key that matches tweens without a target: nothing is killed and a warning is
    // logged.
    EXPECT_EQ(m_tweens.Kill(nullptr), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, "targetKey is null"), 1);
}

TEST_F(TweenTest, CompletingASequenceRunsWhatIsLeftInOrder) {
    float x = 0;
    std::vector<std::string> order;
    int key = 0;
    m_tweens.Sequence()
        .SetTarget(&key)
        .Append(FloatTo(x, 10, 1))
        .AppendCallback([&] { order.push_back("cb"); })
        .Append(FloatTo(x, 4, 1))
        .OnComplete([&] { order.push_back("done"); });
    Step(0.5f);
    // Killed halfway through the first move. Completing must still play the callback and the
    // second move in their order, so x ends on 4 and not on 10.
    m_tweens.Kill(&key, true);
    EXPECT_EQ(x, 4.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"cb", "done"}));
}

TEST_F(TweenTest, DestroyedTargetIsNeverTouchedAgain) {
    std::set<uint32_t> dead;
    // The manager asks this test whether a linked object still lives, so a death can be staged by
    // adding an index to the set.
    m_tweens.SetTargetAliveTest([&](ObjectId id) { return !dead.contains(id.index); });
    const ObjectId first{1, 1}, second{2, 1};
    float running = 0, waiting = 0, nestedValue = 0, other = 0;
    int getterCalls = 0, completes = 0, kills = 0;
    FloatTo(running, 10, 1).SetLink(first).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    // Still in its 1 s delay when the object dies at 0.5 s. The getter is read only when a tween
    // starts, so it must not be called at all.
    m_tweens
        .To(
            [&] {
                ++getterCalls;
                return waiting;
            },
            [&](float v) { waiting = v; }, 10, 1)
        .SetDelay(1)
        .SetLink(first);
    Tween seq = m_tweens.Sequence()
                    .Append(FloatTo(nestedValue, 10, 1).SetLink(second))
                    .Append(FloatTo(other, 10, 1))
                    .OnComplete([&] { ++completes; });
    Step(0.5f);
    EXPECT_NEAR(running, 5, kEps);
    dead = {1, 2};
    // The link is tested before values are written, so both linked values stay at the 5 they had
    // when the objects died.
    Step(0.25f);
    EXPECT_EQ(running, 5.0f);
    EXPECT_EQ(nestedValue, 5.0f);
    EXPECT_EQ(getterCalls, 0);
    // Being dropped for a dead link runs OnKill but not OnComplete.
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(m_tweens.ActiveCount(), 1);  // the sequence goes on without its dead child
    Step(2);
    EXPECT_EQ(nestedValue, 5.0f);
    EXPECT_EQ(other, 10.0f);
    // This single completion comes from the sequence; the dropped tween's callback would have made
    // it two.
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(seq.IsActive());

    // Completing a dead target's tween does not write to it either.
    float late = 0;
    // The ids are reused below, so they have to count as alive again first.
    dead.clear();
    Tween t = FloatTo(late, 10, 1).SetLink(first);
    Step(0.5f);
    dead = {1};
    t.Complete();
    EXPECT_NEAR(late, 5, kEps);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, UnscaledTweensRunWhileTimeIsStopped) {
    float scaled = 0, unscaled = 0;
    FloatTo(scaled, 10, 1);
    // SetUpdate(true) moves the tween to the unscaled clock, the second argument of Update.
    FloatTo(unscaled, 10, 1).SetUpdate(true);
    m_tweens.Update(0, 0.5f);  // time scale 0: a paused game
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_NEAR(unscaled, 5, kEps);
    // The reverse case: unscaled time stands still and only the scaled tween moves.
    m_tweens.Update(0.25f, 0);
    EXPECT_NEAR(scaled, 2.5f, kEps);
    EXPECT_NEAR(unscaled, 5, kEps);
}

// ---- Punch ----

struct PunchCase {
    int vibrato;
    float elasticity;
    // True in the rows with an elasticity above 0. With 0 the value must stay on the side of the
    // punch.
    bool swingsBack;  // goes to the other side of the start
};

TEST_F(TweenTest, PunchShakesAroundTheStartAndReturnsToIt) {
    const PunchCase cases[] = {{10, 1, true}, {4, 0, false}, {0, 0, false}, {10, 0.5f, true}};
    for (const PunchCase& c : cases) {
        // Packs both settings into one number that differs per row, such as 101 for 10 and 1, or
        // 40 for 4 and 0.
        SCOPED_TRACE(c.vibrato * 10 + c.elasticity);
        Vec3 v(1, 2, 3);
        const Vec3 start = v;
        float lowest = 1e9f, highest = -1e9f;
        m_tweens.Punch([&] { return v; }, [&](Vec3 p) { v = p; }, Vec3(0, 1, 0), 1, c.vibrato, c.elasticity)
            .SetEase(Ease::Linear)
            .OnUpdate([&] {
                lowest = std::min(lowest, v.y - start.y);
                highest = std::max(highest, v.y - start.y);
                // The punch points along y, so x must not move.
                EXPECT_FLOAT_EQ(v.x, start.x);
            });
        for (int i = 0; i < 60; ++i) Step(1.0f / 60);
        // Sixty times 1/60 may add up to slightly less than 1, so one more step makes sure that
        // the punch has ended.
        Step(0.1f);
        EXPECT_EQ(v, start);
        EXPECT_GT(highest, 0.5f);
        EXPECT_LE(highest, 1.0f + kEps);
        if (c.swingsBack)
            EXPECT_LT(lowest, -0.2f);
        else
            EXPECT_GE(lowest, -kEps);
    }
}

TEST_F(TweenTest, EndlessPunchBouncesAndComesBackEveryPass) {
    // A bounce with no vibration: up to the punch at a third of the pass, down again by its end.
    float y = 0;
    m_tweens.Punch([&] { return Vec3(0, y, 0); }, [&](Vec3 p) { y = p.y; }, Vec3(0, 0.3f, 0), 0.9f, 0, 0)
        .SetEase(Ease::InOutCubic)
        .SetLoops(-1);
    for (int pass = 0; pass < 3; ++pass) {
        Step(0.3f);
        EXPECT_NEAR(y, 0.3f, kEps);
        // The ease is applied to each leg, not to the whole pass. The way down lasts from 0.3 to
        // 0.9, so 0.6 is its middle and InOutCubic gives half of 0.3 there. Over the whole pass
        // the ease would be at about 0.15 of its way after a third, and the peak would come late.
        Step(0.3f);
        EXPECT_NEAR(y, 0.15f, kEps);
        Step(0.3f);
        EXPECT_NEAR(y, 0, kEps);
    }
}

// ---- Handles ----

TEST_F(TweenTest, HandlesGoInertAndNeverReachAReusedSlot) {
    float a = 0, b = 0;
    Tween old = FloatTo(a, 10, 1);
    old.Kill();
    EXPECT_FALSE(old.IsActive());
    Tween fresh = FloatTo(b, 10, 1);  // may reuse the old slot
    // If the old handle reached the new tween, the delay of 5 would keep b from being 10 after one
    // second, and the callback would fail the test.
    old.SetDelay(5).SetLoops(-1).OnComplete([] { FAIL() << "stale handle reached a live tween"; });
    old.Kill();
    old.Complete();
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_NE(old, fresh);
    Step(1);
    EXPECT_EQ(b, 10.0f);
    EXPECT_EQ(a, 0.0f);
    EXPECT_FALSE(fresh.IsActive());

    // A handle that was never assigned accepts the same calls and chains without effect; its
    // duration reads as 0.
    Tween none;
    none.SetEase(Ease::InQuad).Append(fresh).Kill(true);
    EXPECT_FALSE(none.IsActive());
    EXPECT_EQ(none.Duration(), 0.0f);

    // Outlives the manager that made it. Once that is gone the handle must read as inactive, and
    // Kill(true) must not call the setter, whose captured variable no longer exists.
    Tween orphan;
    {
        TweenManager gone;
        float c = 0;
        orphan = gone.To([&] { return c; }, [&](float v) { c = v; }, 1, 1);
        EXPECT_TRUE(orphan.IsActive());
    }
    EXPECT_FALSE(orphan.IsActive());
    orphan.Kill(true);
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweens) {
    float a = 0, b = 0, c = 0;
    int key = 0;
    Tween other = FloatTo(b, 10, 2).SetTarget(&key);
    Tween follow;
    FloatTo(a, 1, 0.5f).OnComplete([&] {
        m_tweens.Kill(&key);
        follow = FloatTo(c, 10, 1);
        // Creating many tweens during an update may make the pool grow or reuse slots while the
        // manager is walking it. The killed ones must not write to c either.
        for (int i = 0; i < 64; ++i) FloatTo(c, 10, 1).Kill();  // churn the pool from inside
    });
    Step(0.5f);
    EXPECT_FALSE(other.IsActive());
    EXPECT_TRUE(follow.IsActive());
    EXPECT_EQ(c, 0.0f);  // made during the update: starts on the next one
    Step(0.5f);
    EXPECT_NEAR(c, 5, kEps);
    // The other tween had run 0.5 s of its 2 s when it was killed, so b stays at 2.5.
    EXPECT_NEAR(b, 2.5f, kEps);

    // A tween that kills itself from OnUpdate stops at once.
    float d = 0;
    // Declared before it is assigned because the callback captures it by reference and needs the
    // finished handle when it runs.
    Tween self;
    self = FloatTo(d, 10, 1).OnUpdate([&] { self.Kill(); });
    Step(0.5f);
    Step(0.5f);
    // The value is written before OnUpdate runs, so the first half counts and the second step adds
    // nothing.
    EXPECT_NEAR(d, 5, kEps);
}

TEST_F(TweenTest, BadInputIsLoggedAndSurvived) {
    LogCapture log;
    float value = 0;
    int calls = 0;
    // Without a getter no tween is made; the caller gets an inactive handle that can still be
    // chained.
    EXPECT_FALSE(m_tweens
                     .To(
                         std::function<float()>{}, [](float) {}, 1, 1)
                     .IsActive());
    EXPECT_EQ(log.Count(LogLevel::Error, "getter and setter are required"), 1);

    // A negative duration is reported and treated as 0.
    FloatTo(value, 10, -2).OnComplete([&] { ++calls; });
    EXPECT_EQ(log.Count(LogLevel::Warning, "duration must be"), 1);
    // Both times are reported and count as 0, and the update still runs, which is enough to finish
    // the zero-length tween.
    m_tweens.Update(std::nanf(""), -1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Update: scaledDeltaTime must be"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "unscaledDeltaTime must be"), 1);
    EXPECT_EQ(value, 10.0f);  // zero length: done on the first update
    EXPECT_EQ(calls, 1);

    // An endless zero-length tween must not spin forever.
    FloatTo(value, 3, 0).SetLoops(-1);
    Step(0.1f);
    EXPECT_EQ(value, 3.0f);
    // It takes its end value and is removed although its loops are endless.
    EXPECT_EQ(m_tweens.ActiveCount(), 0);

    // Tiny loops after a long frame are bounded.
    int steps = 0;
    // One second would hold a million passes. The number handled in one update is capped and the
    // cut is logged.
    FloatTo(value, 1, 1e-6f).SetLoops(-1).OnStepComplete([&] { ++steps; });
    Step(1);
    EXPECT_LE(steps, 2000);
    EXPECT_GE(log.Count(LogLevel::Warning, "loops in one step"), 1);
    // The endless tween is still alive here and would go on looping and logging in the steps
    // below.
    m_tweens.KillAll();

    FloatTo(value, 1, 1).OnComplete([] { throw std::runtime_error("boom"); });
    // The exception is caught and logged, so a throwing callback doesn't break the update or the
    // program.
    Step(1);
    EXPECT_EQ(log.Count(LogLevel::Exception, "boom"), 1);

    // Updating from inside a callback would walk the tweens a second time in the middle of a pass,
    // so the inner call is refused with an error.
    FloatTo(value, 1, 1).OnUpdate([&] { m_tweens.Update(1, 1); });
    Step(0.5f);
    EXPECT_EQ(log.Count(LogLevel::Error, "inside a tween callback"), 1);
}

}  // namespace
