#pragma once
// Analytics values as JSON, for the services' request bodies; and writing JSON that never throws on
// text that is not valid UTF-8 (such bytes become U+FFFD).
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace Brisk::Analytics {

class AnalyticsData;
class AnalyticsValue;

class JsonValues {
public:
    // A string, number, boolean or null.
    static nlohmann::ordered_json Value(const AnalyticsValue& value);
    // An object of the entries in their order.
    static nlohmann::ordered_json Object(const AnalyticsData& data);
    static std::string Dump(const nlohmann::ordered_json& json);
};

}  // namespace Brisk::Analytics
