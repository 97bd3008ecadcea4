#pragma once
// Turns described records into compact JSON and back. Members holding their type's default (0,
// false, null) are left out, and a missing or null member keeps the value the record already has,
// so reading into a fresh record keeps its constructor defaults.
#include <string>
#include <string_view>
#include <vector>

#include "game/persistence/JsonFields.h"
#include "game/persistence/JsonSettings.h"

namespace Game {

// What a tolerant read could not take from the saved text.
struct RecordReadReport {
    struct Problem {
        std::string path;  // the field, dotted ("slotsProgress.C1.powerLevel"); empty for the whole text
        std::string what;
    };
    std::vector<Problem> problems;
    // Nothing could be read: the text is not JSON, or not a JSON object.
    bool notJson = false;

    bool clean() const { return problems.empty(); }
};

class RecordSerializer {
public:
    // Throws RecordJsonError (a value without a converter, nesting too deep).
    static std::string Write(const RecordShape& shape, const void* record, const JsonSettings& settings);
    // Throws RecordJsonError for text that is not JSON or does not fit the record; the record may
    // then be half read and should be dropped.
    static void Read(std::string_view text, const RecordShape& shape, void* record,
                     const JsonSettings& settings);

    // Reads what can be read: a value of the wrong type or out of range keeps what the record held
    // (a float beyond the largest one becomes the nearest finite value), text after a whole object
    // is ignored, and each of these is reported. Throws nothing; the report says when the text was
    // not a JSON object at all, and the record is then untouched or half read and should be dropped.
    static RecordReadReport ReadTolerant(std::string_view text, const RecordShape& shape, void* record,
                                         const JsonSettings& settings);

    template <DescribedRecord R>
    static std::string Write(const R& record, const JsonSettings& settings = {}) {
        return Write(RecordShapeOf<R>(), &record, settings);
    }
    template <DescribedRecord R>
    static void Read(std::string_view text, R& record, const JsonSettings& settings = {}) {
        Read(text, RecordShapeOf<R>(), &record, settings);
    }
    template <DescribedRecord R>
    static RecordReadReport ReadTolerant(std::string_view text, R& record,
                                         const JsonSettings& settings = {}) {
        return ReadTolerant(text, RecordShapeOf<R>(), &record, settings);
    }
};

}  // namespace Game
