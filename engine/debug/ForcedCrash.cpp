#include "engine/debug/ForcedCrash.h"

#include <fmt/format.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "engine/platform/Log.h"

namespace engine {

// A pure virtual call needs an object whose constructor calls through to the pure function: while
// the base part is built, the object is of the abstract type. The types have external linkage: in
// an unnamed namespace the optimiser knows every class that derives, turns the call into a direct
// call of the derived function, and nothing crashes.
namespace forced_crash {

struct Abstract {
    Abstract();
    virtual ~Abstract() = default;
    virtual void Run() = 0;
    static void CallThrough(Abstract* self);
};

struct Derived : Abstract {
    void Run() override {}
};

// Out of line and through a volatile pointer, so no compiler can see the call coming and drop it.
void (*volatile g_callThrough)(Abstract*) = nullptr;

void CallPure(Abstract* self) {
    self->Run();
}

Abstract::Abstract() {
    CallThrough(this);
}

void Abstract::CallThrough(Abstract* self) {
    g_callThrough = &CallPure;
    g_callThrough(self);
}

}  // namespace forced_crash

namespace {

[[noreturn]] void AccessViolation() {
    volatile int* volatile nowhere = nullptr;
    *nowhere = 0xDEAD;
    // Some platforms map page zero; the signal itself is the same crash.
    std::raise(SIGSEGV);
    std::abort();
}

}  // namespace

const char* ToString(ForcedCrashCategory category) {
    switch (category) {
        case ForcedCrashCategory::AccessViolation:
            return "AccessViolation";
        case ForcedCrashCategory::FatalError:
            return "FatalError";
        case ForcedCrashCategory::PureVirtualFunction:
            return "PureVirtualFunction";
    }
    return "?";
}

void ForceCrash(ForcedCrashCategory category) {
    Log::Warning(fmt::format("[Crash] Crashing the process on purpose: {}", ToString(category)));
    std::fflush(nullptr);
    if (category == ForcedCrashCategory::AccessViolation) AccessViolation();
    if (category == ForcedCrashCategory::PureVirtualFunction) {
        // Building it makes the call; the runtime then ends the process.
        forced_crash::Derived object;
    }
    std::abort();
}

}  // namespace engine
