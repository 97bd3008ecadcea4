/*
 * Maps each analytics value to the JSON type that matches its kind, builds objects from whole
 * dictionaries, and writes them as text.
 */
#include "modules/analytics/JsonValues.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "modules/analytics/AnalyticsData.h"

namespace Brisk::Analytics {

nlohmann::ordered_json JsonValues::Value(const AnalyticsValue& value) {
    if (value.isText()) return value.text();
    if (value.isInt()) return value.intValue();
    if (value.isBool()) return value.boolValue();
    if (value.isDouble()) {
        // JSON has no NaN or infinity; the text form keeps what it was.
        if (!std::isfinite(value.doubleValue())) return value.ToText();
        return value.doubleValue();
    }
    // A value of none of the kinds above becomes null, so its key still appears in the object.
    return nullptr;
}

nlohmann::ordered_json JsonValues::Object(const AnalyticsData& data) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, value] : data) object[key] = Value(value);
    return object;
}

std::string JsonValues::Dump(const nlohmann::ordered_json& json) {
    // An indent of -1 writes everything on one line, and false leaves valid non-ASCII text
    // unescaped.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace Brisk::Analytics
