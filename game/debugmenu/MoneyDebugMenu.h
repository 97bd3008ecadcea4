#pragma once
// The "Money" page: the offline income per hour and its cap, and buttons that give money.
#include <string>

#include "modules/debug_menu/ADebugMenu.h"

namespace Game {

class Currency;

class MoneyDebugMenu final : public UDM::ADebugMenu {
public:
    static constexpr const char* kName = "Money";
    static constexpr float kGiftAmount = 1e9f;

    void Construct(UDM::IContainer& container) override;
    std::string Name() const override { return kName; }

    // Adds the amount through the currency's receipt; false (with a log line) without a currency.
    static bool Give(float amount);

private:
    static Currency* LiveCurrency();
};

}  // namespace Game
