// Feeds arbitrary bytes to the saved-record reader. Whatever it accepts must write back to text that
// reads again into the same record.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/persistence/ElusiveInt.h"
#include "game/persistence/ElusiveIntJsonConverter.h"
#include "game/persistence/JsonFields.h"
#include "game/persistence/RecordSerializer.h"
#include "game/persistence/StorageErrors.h"

namespace {

// Refers to itself through next, so input can nest slots inside slots.
struct FuzzSlot {
    int32_t level = 0;
    std::string id;
    std::shared_ptr<FuzzSlot> next;
    static void Describe(Game::JsonFields<FuzzSlot>& f) {
        f.Field("level", &FuzzSlot::level).Field("id", &FuzzSlot::id).Field("next", &FuzzSlot::next);
    }
};

// Mixes maps, lists, optionals, plain numbers and converter-handled values, so one input can reach
// many field kinds.
struct FuzzRecord {
    std::map<std::string, FuzzSlot> slots;
    std::vector<std::optional<double>> samples;
    bool flag = false;
    float money = 0;
    int64_t stamp = 0;
    int32_t skin = -1;
    std::optional<std::string> name;
    Game::ElusiveInt gems;
    std::vector<Game::ElusiveInt> lives;
    static void Describe(Game::JsonFields<FuzzRecord>& f) {
        f.Field("slots", &FuzzRecord::slots)
            .Field("samples", &FuzzRecord::samples)
            .Field("flag", &FuzzRecord::flag)
            .Field("money", &FuzzRecord::money)
            .Field("stamp", &FuzzRecord::stamp)
            .Field("skin", &FuzzRecord::skin)
            .Field("name", &FuzzRecord::name)
            .Field("gems", &FuzzRecord::gems)
            .Field("lives", &FuzzRecord::lives);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built once and reused for each input.
    static const Game::JsonSettings settings({std::make_shared<Game::ElusiveIntJsonConverter>()});
    std::string_view text(reinterpret_cast<const char*>(data), size);
    FuzzRecord record;
    try {
        // Only RecordJsonError counts as a refusal; another exception type leaves the function and
        // ends the run as a failure.
        Game::RecordSerializer::Read(text, record, settings);
    } catch (const Game::RecordJsonError&) {
        return 0;
    }
    std::string written = Game::RecordSerializer::Write(record, settings);
    FuzzRecord again;
    // Outside the try on purpose of the check: text the serializer wrote itself has to be
    // readable, so a refusal here is a failure too.
    Game::RecordSerializer::Read(written, again, settings);
    // Compares the two written texts, which needs no equality operator on the record types and
    // covers each described field.
    if (Game::RecordSerializer::Write(again, settings) != written) __builtin_trap();
    return 0;
}
