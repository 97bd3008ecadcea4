// The development builds' platform tools: the log console keeps the last lines and shows the newest
// that fit, coloured by level and scrollable; the frame-rate monitor measures real frame time.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/debug/FrameRateMonitor.h"
#include "engine/debug/LogConsole.h"
#include "engine/debug/LogConsoleScroller.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/ResourceCache.h"
#include "engine/scene/Template.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "tests/support/TestEngine.h"

namespace {

// A console with three rows and room for five lines, and a monitor, as small templates.
const char* kConsole = R"({"objects": [{"id": 1, "name": "Console", "components": [
  {"type": "RectTransform", "fields": {}}, {"type": "Canvas", "fields": {}},
  {"type": "LogConsole", "id": 9, "fields": {"m_panel": 2, "m_rows": [3, 4, 5], "m_capacity": 5,
   "m_errorColor": "#FF0000", "m_infoColor": "#FFFFFF"}}],
  "children": [{"id": 2, "name": "Panel", "components": [
    {"type": "RectTransform", "fields": {"m_anchorMin": [0, 0], "m_anchorMax": [1, 1], "m_sizeDelta": [0, 0]}},
    {"type": "Image", "fields": {"m_color": "#000000"}},
    {"type": "LogConsoleScroller", "fields": {"m_console": 9, "m_rowHeight": 40}}],
   "children": [{"id": 3, "name": "R0", "components": [{"type": "Text", "fields": {"m_raycastTarget": false}}]},
                {"id": 4, "name": "R1", "components": [{"type": "Text", "fields": {"m_raycastTarget": false}}]},
                {"id": 5, "name": "R2", "components": [{"type": "Text", "fields": {"m_raycastTarget": false}}]}]}]}]})";
const char* kMonitor = R"({"objects": [{"id": 1, "name": "Monitor", "components": [
  {"type": "RectTransform", "fields": {}}, {"type": "Canvas", "fields": {}},
  {"type": "FrameRateMonitor", "fields": {"m_overlay": 2, "m_text": 2, "m_windowSeconds": 0.5}}],
  "children": [{"id": 2, "name": "Overlay", "components": [{"type": "Text", "fields": {}}]}]}]})";

// The engine is built in the constructor, so the templates have to be on disk by then; that is why
// Content() writes them and hands over the path in the initialiser. SetUp runs after it and
// registers the component types before a test loads a template.
class DebugToolsTest : public ::testing::Test {
protected:
    DebugToolsTest() : engine(Content()) {}
    static std::string Content() {
        // The folder is a function-local static, so the tests of this process share it and it
        // stays until the process ends. Each test writes the same two files again, which changes
        // nothing for the next one.
        static testing_support::TempContent content;
        content.Write("templates/Console.json", kConsole);
        content.Write("templates/Monitor.json", kMonitor);
        return content.path();
    }
    void SetUp() override { engine::RegisterEngineTypes(); }
    // Takes a template's name without folder or extension: "Console" stands for
    // templates/Console.json. Only the root object is asked for the component, so T has to sit on
    // the object with id 1; a root without it gives null.
    template <class T>
    T* Make(const char* path) {
        engine::GameObject* go = engine::Resources::LoadTemplate(path)->Instantiate();
        return go ? go->GetComponent<T>() : nullptr;
    }
    testing_support::TestEngine engine;
};

TEST_F(DebugToolsTest, TheConsoleKeepsTheLastLinesAndShowsTheNewestColouredByLevel) {
    engine::LogConsole* console = Make<engine::LogConsole>("Console");
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(engine::LogConsole::current(), console);
    EXPECT_FALSE(console->isOpen());
    for (int i = 1; i <= 7; ++i) engine::Log::Info("line " + std::to_string(i));
    engine::Log::Error("line 8");
    engine::Log::Debug("chatter");  // not asked for: never written
    {
        // While this capture lives the log does write debug lines, so the count below also shows
        // that the console itself turns them away, not just that nobody asked for them.
        engine::LogCapture debugWanted(engine::LogLevel::Debug);
        engine::Log::Debug("asked-for chatter");
    }
    ASSERT_EQ(console->lineCount(), 5u) << "only the last lines are kept; debug chatter is not";
    EXPECT_EQ(console->Lines().front().text, "line 4");

    console->Open();
    engine.Frames(1);
    EXPECT_TRUE(console->isOpen());
    EXPECT_EQ(console->VisibleRows(), (std::vector<std::string>{"line 6", "line 7", "line 8"}));
    std::vector<engine::Text*> rows;
    console->gameObject().GetComponentsInChildren(rows, true);
    EXPECT_EQ(rows.back()->color(), (engine::Color{1, 0, 0, 1})) << "an error in the error colour";
    EXPECT_EQ(rows.front()->color(), (engine::Color{1, 1, 1, 1}));

    // Scrolled back, the view stays on its lines while new ones arrive, and stops at the oldest.
    console->Scroll(1);
    engine.Frames(1);
    EXPECT_EQ(console->VisibleRows(), (std::vector<std::string>{"line 5", "line 6", "line 7"}));
    engine::Log::Info("line 9");
    engine.Frames(1);
    EXPECT_EQ(console->VisibleRows(), (std::vector<std::string>{"line 5", "line 6", "line 7"}));
    // The furthest offset is the kept lines less the rows, 5 - 3 = 2, however large the step; a
    // large negative step stops at 0 in the same way.
    console->Scroll(100);
    EXPECT_EQ(console->scrollOffset(), 2);
    engine.Frames(1);
    EXPECT_EQ(console->VisibleRows(), (std::vector<std::string>{"line 5", "line 6", "line 7"}));
    console->Scroll(-100);
    engine.Frames(1);
    EXPECT_EQ(console->VisibleRows(), (std::vector<std::string>{"line 7", "line 8", "line 9"}));

    console->Close();
    // A closed console goes on collecting, so this line is there when it opens again.
    engine::Log::Info("while closed");
    console->Open();
    engine.Frames(1);
    EXPECT_EQ(console->VisibleRows().back(), "while closed") << "opening follows the newest line";
    console->Clear();
    engine.Frames(1);
    // Rows without a line to show read as empty strings; the list keeps its three entries.
    EXPECT_EQ(console->VisibleRows(), (std::vector<std::string>{"", "", ""}));
}

TEST_F(DebugToolsTest, DragsAndTheWheelScrollTheConsoleAndLongLinesAreCut) {
    engine::LogConsole* console = Make<engine::LogConsole>("Console");
    // Five lines in three rows leave room to scroll by two at most.
    for (int i = 1; i <= 5; ++i) engine::Log::Info("line " + std::to_string(i));
    console->Open();
    engine.Frames(1);
    // Pulling the page down by two rows brings two older lines in.
    engine::EventSystem::PointerDown({270, 600});
    // The pointer moves 81, just over twice the m_rowHeight of 40, so that the drag surely covers
    // two whole rows.
    engine::EventSystem::PointerDrag({270, 600 - 81});
    engine::EventSystem::PointerUp({270, 600 - 81});
    EXPECT_EQ(console->scrollOffset(), 2);
    // One step of the wheel takes the offset from 2 to 0, so a step is worth at least two rows
    // here.
    engine->input().AddWheel(-1);
    engine.Frames(1);
    EXPECT_EQ(console->scrollOffset(), 0) << "the wheel towards the user goes back to the newest";

    // The accented letter takes two bytes, the 160th and 161st. A cut after 160 bytes would leave
    // half of it, so the text ends after the 159 x's; what follows the line break is dropped as
    // well.
    engine::Log::Warning(std::string(159, 'x') + "\xC3\xA9tail\nsecond line");
    engine.Frames(1);
    const std::string shown = console->VisibleRows().back();
    EXPECT_EQ(shown, std::string(159, 'x') + "...") << "cut before a character it would split, one line only";
}

TEST_F(DebugToolsTest, LinesFromAnotherThreadReachTheConsole) {
    engine::LogConsole* console = Make<engine::LogConsole>("Console");
    // The template's capacity of 5 would hide lost lines; with 1000 each of the worker's 200 lines
    // can be counted.
    console->SetCapacity(1000);
    std::thread worker([] {
        for (int i = 0; i < 200; ++i) engine::Log::Info("worker");
    });
    // Frames run while the worker is logging, so the console is written to and drawn from two
    // threads at once.
    for (int i = 0; i < 50; ++i) engine.Frames(1);
    // After the join all 200 lines have been logged. No frame runs before the count, so the count
    // may not depend on a later frame to take lines in.
    worker.join();
    EXPECT_EQ(console->lineCount(), 200u);
    // The frame after Destroy lets the console go; the log line that follows checks that logging
    // no longer reaches for it.
    engine::Object::Destroy(&console->gameObject());
    engine.Frames(1);
    engine::Log::Info("after the console went");
    EXPECT_EQ(engine::LogConsole::current(), nullptr);
}

TEST_F(DebugToolsTest, TheMonitorMeasuresRealFrameTimeAndShowsItWhenToggled) {
    engine::FrameRateMonitor* monitor = Make<engine::FrameRateMonitor>("Monitor");
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(engine::FrameRateMonitor::current(), monitor);
    EXPECT_FALSE(monitor->isShown());
    // Scaled time would make a 1/60 s frame look like 1/240 s and the slow one like 25 ms, so the
    // figures below hold only for real time.
    engine->SetTimeScale(0.25f);
    // Thirty frames of 1/60 s fill one window of 0.5 s. A window with the 0.1 s frame has room for
    // about 24 short ones besides: 25 frames in 0.5 s, or 50 a second, well between the two
    // bounds.
    engine.Frames(30, 1.0f / 60.0f);
    engine.Frames(1, 0.1f);  // one slow frame in the window
    engine.Frames(30, 1.0f / 60.0f);
    EXPECT_GT(monitor->framesPerSecond(), 40.0f);
    EXPECT_LT(monitor->framesPerSecond(), 60.0f);
    EXPECT_NEAR(monitor->slowestFrameMilliseconds(), 100.0f, 0.5f);

    monitor->Toggle();
    EXPECT_TRUE(monitor->isShown());
    std::vector<engine::Text*> texts;
    monitor->gameObject().GetComponentsInChildren(texts, true);
    ASSERT_EQ(texts.size(), 1u);
    // No frame runs between Toggle and this check, so Toggle itself has to fill in the text.
    EXPECT_NE(texts[0]->text().find("FPS"), std::string::npos) << "shown at once with the last figures";
#if defined(__linux__)
    EXPECT_GT(engine::FrameRateMonitor::ReadResidentBytes(), 1 << 20);
    EXPECT_NE(texts[0]->text().find(" MB"), std::string::npos);
#endif
    // Figures are rounded to one decimal, 59.94 to 59.9, and a MB is 1024 * 1024 bytes. A negative
    // byte count, as in the next check, reads as "n/a".
    EXPECT_EQ(engine::FrameRateMonitor::Describe(59.94f, 17.2f, 3 * 1024 * 1024),
              "FPS 59.9  slowest 17.2 ms\nMemory 3.0 MB");
    EXPECT_EQ(engine::FrameRateMonitor::Describe(30, 40, -1), "FPS 30.0  slowest 40.0 ms\nMemory n/a");
    monitor->Toggle();
    EXPECT_FALSE(monitor->isShown());
}

}  // namespace
