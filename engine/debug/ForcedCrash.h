#pragma once
// Crashes the process on purpose, for testers checking that saved data survives a crash. Each
// category dies the way a real fault of that kind would; nothing is saved first.
#include "engine/scene/EnumNames.h"

namespace engine {

enum class ForcedCrashCategory { AccessViolation, FatalError, PureVirtualFunction };

[[noreturn]] void ForceCrash(ForcedCrashCategory category);
const char* ToString(ForcedCrashCategory category);

template <>
struct EnumNames<ForcedCrashCategory> {
    static constexpr EnumName kNames[] = {
        {"AccessViolation", 0}, {"FatalError", 1}, {"PureVirtualFunction", 2}};
};

}  // namespace engine
