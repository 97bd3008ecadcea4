// Feeds arbitrary text to the input-script reader. Whatever it keeps must be playable: finite
// coordinates and distances, durations within the limits, commands one after another.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/common/InputScript.h"
#include "engine/platform/Log.h"

namespace {

bool Finite(engine::Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::SetEchoToStderr(false), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const App::InputScript script = App::InputScript::Parse(text, "fuzz");
    double cursor = 0;
    int line = 0;
    for (const App::ScriptAction& a : script.actions()) {
        if (a.line <= line) __builtin_trap();  // one command a line, in order
        line = a.line;
        if (a.start != cursor) __builtin_trap();
        if (!(a.duration >= 0 && a.duration <= App::InputScript::kMaxSeconds)) __builtin_trap();
        if (!Finite(a.from) || !Finite(a.to)) __builtin_trap();
        if (!std::isfinite(a.wheel)) __builtin_trap();
        if (a.kind == App::ScriptAction::Kind::Pinch &&
            !(a.fromDistance > 0 && a.toDistance > 0 && std::isfinite(a.fromDistance) &&
              std::isfinite(a.toDistance)))
            __builtin_trap();
        if (!(std::fabs(a.clockSeconds) <= App::InputScript::kMaxClockSeconds)) __builtin_trap();
        if (a.kind == App::ScriptAction::Kind::Press && a.text.empty()) __builtin_trap();
        cursor += a.duration;
    }
    if (script.duration() != cursor) __builtin_trap();
    return 0;
}
