/*
 * Each Read looks the field up, checks its JSON type and writes the output only after the value
 * has passed, so a false return leaves the caller's variable untouched. Member answers null both
 * for a missing field and for a value that is not an object, so the two cases end alike. The
 * integer reads refuse 3.0, while the double read takes integers as well.
 */
#include "modules/analytics/AnalyticsJson.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace Brisk::Analytics {
namespace {

const AnalyticsJson::Json* Member(const AnalyticsJson::Json& object, const char* name) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

}  // namespace

bool AnalyticsJson::Read(const Json& object, const char* name, std::string& out) {
    const Json* value = Member(object, name);
    if (!value || !value->is_string()) return false;
    out = value->get<std::string>();
    return true;
}

bool AnalyticsJson::Read(const Json& object, const char* name, int32_t& out) {
    const Json* value = Member(object, name);
    if (!value || !value->is_number_integer()) return false;
    // Unsigned values above INT64_MAX are clamped first, because a plain cast could make them
    // negative and let them pass the range test below: 2^64 - 1 would turn into -1.
    const int64_t wide = value->is_number_unsigned()
                             ? static_cast<int64_t>(std::min<uint64_t>(value->get<uint64_t>(), INT64_MAX))
                             : value->get<int64_t>();
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(wide);
    return true;
}

bool AnalyticsJson::Read(const Json& object, const char* name, int64_t& out) {
    const Json* value = Member(object, name);
    if (!value || !value->is_number_integer()) return false;
    if (value->is_number_unsigned() && value->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
        return false;
    out = value->get<int64_t>();
    return true;
}

bool AnalyticsJson::Read(const Json& object, const char* name, double& out) {
    const Json* value = Member(object, name);
    if (!value || !value->is_number()) return false;
    out = value->get<double>();
    return true;
}

bool AnalyticsJson::Read(const Json& object, const char* name, bool& out) {
    const Json* value = Member(object, name);
    if (!value || !value->is_boolean()) return false;
    out = value->get<bool>();
    return true;
}

bool AnalyticsJson::Read(const Json& object, const char* name, std::vector<std::string>& out) {
    const Json* value = Member(object, name);
    if (!value || !value->is_array()) return false;
    // Collected in a separate list, so a wrong element near the end, as in ["a", 1], does not
    // leave the output half filled.
    std::vector<std::string> read;
    read.reserve(value->size());
    for (const Json& element : *value) {
        if (!element.is_string()) return false;
        read.push_back(element.get<std::string>());
    }
    out = std::move(read);
    return true;
}

}  // namespace Brisk::Analytics
