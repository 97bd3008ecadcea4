#pragma once
// The money of the incidents' coins, from the building configuration and the saved progress.
#include <string>

namespace Game {

class IncidentValues {
public:
    IncidentValues() = delete;

    // The fixed building type a put-out house fire pays by.
    static constexpr const char* kFireRewardType = "b1";

    // 0 when the configuration is not loaded.
    static float BigCoin(const std::string& buildingType);
    static float SmallCoin(const std::string& buildingType);
};

}  // namespace Game
