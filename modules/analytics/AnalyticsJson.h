#pragma once
// Reading the module's saved JSON: a field that is missing or of another type keeps the value it
// had, so a partly damaged record keeps whatever still reads.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace Brisk::Analytics {

class AnalyticsJson {
public:
    using Json = nlohmann::ordered_json;

    // True when the field was present with the right type.
    static bool Read(const Json& object, const char* name, std::string& out);
    static bool Read(const Json& object, const char* name, int32_t& out);
    static bool Read(const Json& object, const char* name, int64_t& out);
    static bool Read(const Json& object, const char* name, double& out);
    static bool Read(const Json& object, const char* name, bool& out);
    // Only when every element is a string.
    static bool Read(const Json& object, const char* name, std::vector<std::string>& out);
};

}  // namespace Brisk::Analytics
