// The log's levels: debug lines go only to those who ask for them.
#include <gtest/gtest.h>

#include "engine/platform/Log.h"

namespace {

TEST(Log, DebugLinesReachOnlyCapturesThatAskForThem) {
    // The echo switch is shared by the whole process, so its value is kept and put back at the
    // end. It is off meanwhile so that the captures alone decide whether debug lines are wanted.
    const bool echo = engine::Log::EchoToStderr();
    engine::Log::SetEchoToStderr(false);
    {
        engine::LogCapture plain;
        EXPECT_FALSE(engine::Log::DebugWanted()) << "no one listens for debug lines";
        engine::Log::Debug("quiet detail");
        engine::Log::Info("news");
        EXPECT_EQ(plain.Count("quiet detail"), 0);
        EXPECT_EQ(plain.Count(engine::LogLevel::Info, "news"), 1);
        {
            // DebugWanted follows the life of this capture: true inside this block, false again
            // once the block ends.
            engine::LogCapture debug(engine::LogLevel::Debug);
            EXPECT_TRUE(engine::Log::DebugWanted());
            engine::Log::Debug("loud detail");
            // Levels above the one asked for come along, so a Debug capture gets warnings too, and
            // both captures count this line.
            engine::Log::Warning("careful");
            EXPECT_EQ(debug.Count(engine::LogLevel::Debug, "loud detail"), 1);
            EXPECT_EQ(debug.Count(engine::LogLevel::Warning, "careful"), 1);
            EXPECT_EQ(plain.Count("loud detail"), 0) << "the plain capture still sees no debug line";
            EXPECT_EQ(plain.Count("careful"), 1);
        }
        EXPECT_FALSE(engine::Log::DebugWanted()) << "the debug capture is gone";
        // A capture from Warning up misses Info lines.
        engine::LogCapture warnings(engine::LogLevel::Warning);
        engine::Log::Info("routine");
        engine::Log::Error("broken");
        EXPECT_EQ(warnings.Count("routine"), 0);
        EXPECT_EQ(warnings.Count(engine::LogLevel::Error, "broken"), 1);
        // Asking for them on stderr counts only while stderr gets lines at all.
        engine::Log::SetDebugToStderr(true);
        EXPECT_FALSE(engine::Log::DebugWanted());
        engine::Log::SetEchoToStderr(true);
        EXPECT_TRUE(engine::Log::DebugWanted());
        engine::Log::SetDebugToStderr(false);
        EXPECT_FALSE(engine::Log::DebugWanted());
        engine::Log::SetEchoToStderr(false);
    }
    EXPECT_STREQ(engine::ToString(engine::LogLevel::Debug), "Debug");
    engine::Log::SetEchoToStderr(echo);
}

}  // namespace
