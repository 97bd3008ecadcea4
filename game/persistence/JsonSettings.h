#pragma once
// What every read and write of one storage shares: the custom converters.
#include <memory>
#include <typeindex>
#include <vector>

#include "game/persistence/JsonConverter.h"

namespace Game {

using JsonConverters = std::vector<std::shared_ptr<const JsonConverter>>;

class JsonSettings {
public:
    JsonSettings() = default;
    explicit JsonSettings(JsonConverters converters) : m_converters(std::move(converters)) {}

    // The first converter for the type, or null. Null entries of the list are ignored.
    const JsonConverter* Find(std::type_index type) const {
        for (const auto& converter : m_converters)
            if (converter && converter->Type() == type) return converter.get();
        return nullptr;
    }

private:
    JsonConverters m_converters;
};

}  // namespace Game
