#pragma once
// Writes an ElusiveInt as a plain JSON integer (its revealed value; 0 for none). Reads the token's
// text as a 32-bit integer; text that is not one keeps the current value.
#include "game/persistence/ElusiveInt.h"
#include "game/persistence/JsonConverter.h"

namespace Game {

class ElusiveIntJsonConverter final : public JsonConverterOf<ElusiveInt> {
protected:
    bool IsNullValue(const ElusiveInt& value) const override { return !value.HasValue(); }
    void WriteValue(const ElusiveInt& value, nlohmann::json& out) const override;
    void ReadValue(const nlohmann::json& token, ElusiveInt& value) const override;
};

}  // namespace Game
