/*
 * Plays clips on an AnimationPlayer with hand-picked time steps and compares what it reports with
 * exact lists. Events and finishes are appended to one vector by two handlers, so their order
 * relative to each other is checked too. A clip is added to the player, started by name and moved
 * on by Update. Later tests cover curve values, reading clips from JSON, and lengths or steps that
 * could make a loop run away, with log captures counting the warnings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/platform/Log.h"

using namespace engine;

namespace {

// Holds one player whose handlers record into m_fired. Echo to stderr is off while a test runs,
// since several tests provoke warnings on purpose.
class AnimationClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        // Names arrive as string views, so they are copied into strings that outlast the call.
        m_player.SetEventHandler([this](std::string_view name) { m_fired.emplace_back(name); });
        m_player.SetFinishedHandler(
            [this](std::string_view name) { m_fired.push_back("finished " + std::string(name)); });
    }
    void TearDown() override { Log::SetEchoToStderr(true); }

    // Builds a one-second clip with two events at 0.5. These must fire in the order they were
    // added, "half" before "half again", so sorting by time has to keep ties in place.
    static std::shared_ptr<AnimationClip> Clip(const char* name, bool looping) {
        // Added out of order on purpose: the clip keeps them in time order.
        auto clip = std::make_shared<AnimationClip>(name, 1.0f, looping);
        clip->AddEvent(0.5f, "half");
        clip->AddEvent(0.0f, "start");
        clip->AddEvent(1.0f, "end");
        clip->AddEvent(0.25f, "quarter");
        clip->AddEvent(0.5f, "half again");
        return clip;
    }

    AnimationPlayer m_player;
    std::vector<std::string> m_fired;
};

TEST_F(AnimationClipTest, EventsFireOncePerPassInOrderWhateverTheStep) {
    // Small steps that run on to 1.25 s, steps that land exactly on event times, a step that jumps
    // past the end, and one step a hundred times the clip's length must all give the same list.
    const std::vector<std::vector<float>> stepPatterns = {
        std::vector<float>(50, 0.025f),
        {0.25f, 0.25f, 0.25f, 0.25f},
        {0.3f, 5.0f},
        {100.0f},
    };
    for (const auto& steps : stepPatterns) {
        SCOPED_TRACE(steps.size());
        m_fired.clear();
        // The player is reused between patterns, so Play must also start again from 0 after an
        // earlier pass has finished.
        m_player.AddClip(Clip("Pop", false));
        ASSERT_TRUE(m_player.Play("Pop"));
        for (float dt : steps) m_player.Update(dt);
        EXPECT_EQ(m_fired, (std::vector<std::string>{"start", "quarter", "half", "half again", "end",
                                                     "finished Pop"}));
        EXPECT_FALSE(m_player.isPlaying());
        // Time stops at the clip's length even when the step was 100 s.
        EXPECT_FLOAT_EQ(m_player.normalizedTime(), 1.0f);
        m_player.Update(1.0f);
        // Five events and one finish; an update after the end adds nothing.
        EXPECT_EQ(m_fired.size(), 6u);
    }
}

TEST_F(AnimationClipTest, LoopingClipFinishesEveryPassBeforeWrapping) {
    m_player.AddClip(Clip("Spin", true));
    m_player.Play("Spin");
    m_player.Update(0.3f);
    m_player.Update(2.3f);  // rest of pass 1, all of pass 2, pass 3 up to 0.6
    const std::vector<std::string> pass = {"start", "quarter", "half", "half again", "end"};
    std::vector<std::string> expected = {"start", "quarter"};
    // The first update already fired "start" and "quarter", so the rest of pass 1 begins at the
    // third name. In total 2.6 s pass, which leaves the third pass at 0.6. A looping clip reports
    // no finish.
    expected.insert(expected.end(), pass.begin() + 2, pass.end());
    expected.insert(expected.end(), pass.begin(), pass.end());
    expected.insert(expected.end(), {"start", "quarter", "half", "half again"});
    EXPECT_EQ(m_fired, expected);
    EXPECT_TRUE(m_player.isPlaying());
    EXPECT_NEAR(m_player.normalizedTime(), 0.6f, 1e-5f);
}

TEST_F(AnimationClipTest, PlayingFromAnEventTakesOver) {
    m_player.AddClip(Clip("First", false));
    auto second = std::make_shared<AnimationClip>("Second", 0.5f);
    second->AddEvent(0.5f, "second end");
    m_player.AddClip(second);
    // Replaces only the fixture's event handler; its finished handler stays and reports Second
    // later.
    m_player.SetEventHandler([&](std::string_view name) {
        m_fired.emplace_back(name);
        if (name == "quarter") m_player.Play("Second");
    });
    m_player.Play("First");
    // Ten seconds would cover Second's 0.5 s as well. It is still playing afterwards, so the rest
    // of the step isn't handed on to it.
    m_player.Update(10);
    // Nothing more of First fires; Second starts on the next update.
    EXPECT_EQ(m_fired, (std::vector<std::string>{"start", "quarter"}));
    EXPECT_TRUE(m_player.IsPlaying("Second"));
    m_player.Update(10);
    EXPECT_EQ(m_fired.back(), "finished Second");
    // The last played clip is now the default.
    m_fired.clear();
    m_player.Play();
    m_player.Update(1);
    EXPECT_EQ(m_fired, (std::vector<std::string>{"second end", "finished Second"}));
}

TEST_F(AnimationClipTest, RestartStopAndUnknownNames) {
    LogCapture log;
    m_player.AddClip(Clip("Pop", false));
    m_player.Play("Pop");
    m_player.Update(0.6f);
    EXPECT_FALSE(m_player.Play("Nope"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "no clip named 'Nope'"), 1);
    EXPECT_TRUE(m_player.IsPlaying("Pop"));  // an unknown name changes nothing
    m_player.Play("Pop");                    // restarting fires the pass again from 0
    m_player.Update(0.3f);
    // 0.6 s gives the first four names, and 0.3 s after the restart gives the last two.
    EXPECT_EQ(m_fired,
              (std::vector<std::string>{"start", "quarter", "half", "half again", "start", "quarter"}));
    m_player.Stop();
    m_player.Update(5);
    EXPECT_EQ(m_fired.size(), 6u);
    // Stop leaves the time where it was instead of going back to 0.
    EXPECT_NEAR(m_player.time(), 0.3f, 1e-6f);
}

TEST_F(AnimationClipTest, CurvesAndCallbackEvents) {
    auto clip = std::make_shared<AnimationClip>("Grow", 1.0f);
    // Keys are given out of order and must be sorted by time. At 0.25 the value is halfway from 0
    // to 1.2, so 0.6; at 0.75 it is halfway from 1.2 to 1, so 1.1.
    clip->SetCurve("scale", {{1.0f, 1.0f}, {0.0f, 0.0f}, {0.5f, 1.2f}});
    int calls = 0;
    clip->AddEvent(0.5f, [&] { ++calls; });
    m_player.AddClip(clip);
    float scale = -1;
    m_player.SetCurveHandler([&](std::string_view property, float value) {
        ASSERT_EQ(property, "scale");
        scale = value;
    });
    m_player.Play("Grow");
    m_player.Update(0.25f);
    EXPECT_NEAR(scale, 0.6f, 1e-5f);
    // This step goes from 0.25 to 0.75 and crosses the callback at 0.5 once.
    m_player.Update(0.5f);
    EXPECT_NEAR(scale, 1.1f, 1e-5f);
    EXPECT_EQ(calls, 1);
    m_player.Update(3);
    // The end value is applied even though the step goes far past it.
    EXPECT_FLOAT_EQ(scale, 1.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(AnimationClipTest, ReadsClipsFromJsonAndRejectsBadOnes) {
    LogCapture log;
    // A bad entry costs only itself, not the clip. The event at "soon" and the curve whose keys
    // aren't pairs are left out, which makes two warnings, and the event at 2 is moved to 0.8.
    auto clip = AnimationClip::FromJson(R"({"name": "Created", "length": 0.8, "loop": true,
        "events": [{"time": 0.4, "name": "SetCurrentVisualModel"}, {"time": "soon", "name": "x"},
                   {"time": 2, "name": "late"}],
        "curves": [{"property": "localScale.y", "keys": [[0, 0], [0.8, 1]]},
                   {"property": "bad", "keys": [1, 2]}]})");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "Created");
    EXPECT_FLOAT_EQ(clip->length(), 0.8f);
    EXPECT_TRUE(clip->isLooping());
    ASSERT_EQ(clip->events().size(), 2u);
    EXPECT_EQ(clip->events()[0].name, "SetCurrentVisualModel");
    EXPECT_FLOAT_EQ(clip->events()[1].time, 0.8f);  // clamped to the clip
    ASSERT_EQ(clip->curves().size(), 1u);
    EXPECT_FLOAT_EQ(clip->curves()[0].Evaluate(0.4f), 0.5f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "left out"), 2);
    EXPECT_EQ(log.Count(LogLevel::Warning, "clamped"), 1);

    // In turn: no JSON, no object, no name, an empty name, a negative length and no length. These
    // reject the whole clip with one error.
    const char* bad[] = {"not json",
                         "[]",
                         R"({"length": 1})",
                         R"({"name": "", "length": 1})",
                         R"({"name": "A", "length": -1})",
                         R"({"name": "A"})"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // Cleared for each text, so that the count of 1 belongs to that text alone.
        log.Clear();
        EXPECT_FALSE(AnimationClip::FromJson(text));
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
}

TEST_F(AnimationClipTest, DegenerateClipsCannotSpin) {
    LogCapture log;
    auto empty = std::make_shared<AnimationClip>("Empty", 0.0f, true);
    empty->AddEvent(0, "only");
    m_player.AddClip(empty);
    EXPECT_EQ(log.Count(LogLevel::Warning, "loops with length 0"), 1);
    m_player.Play("Empty");
    m_player.Update(1);
    // With length 0 the loop flag is overruled: one pass, then a finish.
    EXPECT_EQ(m_fired, (std::vector<std::string>{"only", "finished Empty"}));

    auto tiny = std::make_shared<AnimationClip>("Tiny", 1e-5f, true);
    m_player.AddClip(tiny);
    m_player.Play("Tiny");
    // 10 s of a 0.00001 s loop would be a million passes. The player cuts this short with one
    // warning and keeps playing.
    m_player.Update(10);
    EXPECT_TRUE(m_player.isPlaying());
    EXPECT_EQ(log.Count(LogLevel::Warning, "loops in one step"), 1);
    // NaN is reported instead of being added to the time.
    m_player.Update(std::nanf(""));
    EXPECT_EQ(log.Count(LogLevel::Warning, "deltaTime must be"), 1);
}

}  // namespace
