#include "modules/analytics/AUserData.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/platform/Preferences.h"
#include "modules/analytics/JsonValues.h"

namespace Brisk::Analytics {

void AUserData::Save() const {
    engine::Engine::Get().preferences().SetString(playerPrefsKey, ToJsonText());
}

std::string AUserData::ToJsonText() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["playerPrefsKey"] = playerPrefsKey;
    WriteFields(json);
    return JsonValues::Dump(json);
}

bool AUserData::FromJsonText(std::string_view text) {
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!parsed.is_object()) return false;
    if (const auto key = parsed.find("playerPrefsKey"); key != parsed.end() && key->is_string())
        playerPrefsKey = key->get<std::string>();
    ReadFields(parsed);
    OnAfterRead();
    return true;
}

}  // namespace Brisk::Analytics
