/*
 * Builds the money page from callbacks that look the Currency up again each time they run, so no
 * pointer to it is held between calls. Without one the figures read 0, and both buttons go through
 * Give(), which warns and adds nothing.
 */
#include "game/debugmenu/MoneyDebugMenu.h"

#include <fmt/format.h>

#include "engine/platform/Log.h"
#include "game/core/Services.h"
#include "game/economy/BigNumbers.h"
#include "game/economy/Currency.h"
#include "modules/debug_menu/IContainer.h"

namespace Game {

Currency* MoneyDebugMenu::LiveCurrency() {
    Currency* currency = nullptr;
    return Services::TryGet(currency) ? currency : nullptr;
}

bool MoneyDebugMenu::Give(float amount) {
    Currency* currency = LiveCurrency();
    if (!currency) {
        engine::Log::Warning("[Debug] There is no Currency in this scene: no money given");
        return false;
    }
    currency->AddMoneyFixedAmount(amount);
    engine::Log::Info(fmt::format("[Debug] Gave {} money", BigNumbers::FormatCurrency(amount, true)));
    return true;
}

void MoneyDebugMenu::Construct(UDM::IContainer& c) {
    // Fractions are allowed, yet show only with a suffix: 1234 reads 1.2k, while 999.5 reads 999.
    const auto format = [](const float& money) { return BigNumbers::FormatCurrency(money, true); };
    c.Label("Offline income:");
    c.LabelValue<float>("Per hour", std::function<float()>([] {
                            Currency* currency = LiveCurrency();
                            return currency ? currency->OfflineIncomePerHour() : 0.0f;
                        }))
        .CustomNaming(format);
    c.LabelValue<float>("Max value", std::function<float()>([] {
                            Currency* currency = LiveCurrency();
                            return currency ? currency->MaxOfflineIncome() : 0.0f;
                        }))
        .CustomNaming(format);
    c.Separator();
    // The caption matches kGiftAmount as BigNumbers writes it: 1e9 is 1.0t. Change both together.
    c.Button("Give 1.0t").OnClick([] { Give(kGiftAmount); });
    // Without a currency Give(0) is called just for its warning.
    c.Button("Give max offline income [M]").OnClick([] {
        if (Currency* currency = LiveCurrency())
            Give(currency->MaxOfflineIncome());
        else
            Give(0);
    });
}

}  // namespace Game
