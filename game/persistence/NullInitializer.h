#pragma once
// Fills the empty references of a record: null strings become "", null records and lists that can
// be built without arguments become new instances. Numbers and flags are values and are skipped.
#include "game/persistence/JsonFields.h"

namespace Game {

enum class NullFillMode {
    // Every field, private state included; set values are filled in depth.
    AllFields,
    // Public fields that are null only; set values are not descended into.
    PublicNullFieldsOnly,
};

class NullInitializer {
public:
    static void Fill(const RecordShape& shape, void* record, NullFillMode mode);
};

}  // namespace Game
