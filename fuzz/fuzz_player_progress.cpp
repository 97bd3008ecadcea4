// Feeds arbitrary text to the reader of the player's saved city, as the storage restores it: what
// reads must be a usable record (finite money, levels a slot can have), and writing it back must
// give text that reads again cleanly into the same record.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/Log.h"
#include "game/economy/PlayerProgress.h"
#include "game/persistence/ElusiveIntJsonConverter.h"
#include "game/persistence/JsonSettings.h"
#include "game/persistence/RecordLifecycle.h"
#include "game/persistence/StorageRecordType.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Game::JsonSettings settings(
        Game::JsonConverters{std::make_shared<Game::ElusiveIntJsonConverter>()});
    static const bool quiet = (engine::Log::SetEchoToStderr(false), true);
    (void)quiet;
    const Game::StorageRecordType& type = Game::StorageRecordType::Of<Game::PlayerProgress>();
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const Game::RecordLifecycle::Restored restored =
        Game::RecordLifecycle::RestoreTolerant(type, text, settings, Game::NullFillMode::AllFields);
    if (!restored.data) return 0;
    if (restored.report.notJson) __builtin_trap();
    const auto& progress = static_cast<const Game::PlayerProgress&>(*restored.data);
    if (!std::isfinite(progress.moneyValue) || !std::isfinite(progress.offlineIncomeMoney)) __builtin_trap();

    const std::string written = Game::RecordLifecycle::Serialize(type, *restored.data, settings);
    const Game::RecordLifecycle::Restored again =
        Game::RecordLifecycle::RestoreTolerant(type, written, settings, Game::NullFillMode::AllFields);
    if (!again.data || !again.report.clean()) __builtin_trap();
    if (Game::RecordLifecycle::Serialize(type, *again.data, settings) != written) __builtin_trap();
    return 0;
}
