#pragma once
// Turns described records into compact JSON and back. Members holding their type's default (0,
// false, null) are left out, and a missing or null member keeps the value the record already has,
// so reading into a fresh record keeps its constructor defaults.
#include <string>
#include <string_view>

#include "game/persistence/JsonFields.h"
#include "game/persistence/JsonSettings.h"

namespace Game {

class RecordSerializer {
public:
    // Throws RecordJsonError (a value without a converter, nesting too deep).
    static std::string Write(const RecordShape& shape, const void* record, const JsonSettings& settings);
    // Throws RecordJsonError for text that is not JSON or does not fit the record; the record may
    // then be half read and should be dropped.
    static void Read(std::string_view text, const RecordShape& shape, void* record,
                     const JsonSettings& settings);

    template <DescribedRecord R>
    static std::string Write(const R& record, const JsonSettings& settings = {}) {
        return Write(RecordShapeOf<R>(), &record, settings);
    }
    template <DescribedRecord R>
    static void Read(std::string_view text, R& record, const JsonSettings& settings = {}) {
        Read(text, RecordShapeOf<R>(), &record, settings);
    }
};

}  // namespace Game
