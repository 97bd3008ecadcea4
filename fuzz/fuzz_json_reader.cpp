// Feeds arbitrary bytes to the quick JSON reader: whatever it takes must be what the library's parse
// gives, to the bit and the number kind, and whatever the library refuses it must refuse.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/scene/FastJsonReader.h"

namespace {

using Json = nlohmann::json;

bool Same(const Json& a, const Json& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Json::value_t::object: {
            if (a.size() != b.size()) return false;
            for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
                if (i.key() != j.key() || !Same(*i, *j)) return false;
            }
            return true;
        }
        case Json::value_t::array: {
            if (a.size() != b.size()) return false;
            for (size_t i = 0; i < a.size(); ++i) {
                if (!Same(a[i], b[i])) return false;
            }
            return true;
        }
        case Json::value_t::number_float: {
            const double x = a.get<double>(), y = b.get<double>();
            return std::memcmp(&x, &y, sizeof x) == 0;
        }
        case Json::value_t::discarded:
            return true;
        default:
            return a == b;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Json library = Json::parse(text.begin(), text.end(), nullptr, false);
    Json quick;
    if (engine::FastJsonReader::Read(text, quick) && (library.is_discarded() || !Same(library, quick)))
        std::abort();
    if (!Same(library, engine::FastJsonReader::Parse(text))) std::abort();
    return 0;
}
