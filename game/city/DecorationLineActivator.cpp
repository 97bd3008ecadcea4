/*
 * Compares the influence at both ends of each hidden line with that line's threshold. Start does
 * this without animation, and each level change repeats it with animation.
 */
#include "game/city/DecorationLineActivator.h"

#include "game/city/CityServices.h"
#include "game/city/DecorationLine.h"
#include "game/core/Events.h"
#include "game/core/IEventBus.h"
#include "game/core/ObjectTracker.h"

namespace Game {

void DecorationLineActivator::OnEnable() {
    if (IEventBus* bus = CityServices::Bus())
        m_subscription = bus->Subscribe<OnBuildingSlotLevelChanged>(
            [this](const OnBuildingSlotLevelChanged&) { ActivateDecorationLines(true); });
}

void DecorationLineActivator::OnDisable() {
    // The callback captures this, so the subscription must not outlive the enabled state.
    if (m_subscription) m_subscription->Unsubscribe();
    m_subscription.reset();
}

void DecorationLineActivator::Start() {
    ActivateDecorationLines(false);
}

void DecorationLineActivator::ActivateDecorationLines(bool animated) {
    // One snapshot serves all lines in this pass.
    m_calculator.Prepare(InfluenceType::Decorations);
    for (DecorationLine* line : ObjectTracker::Get<DecorationLine>()) {
        if (line->wasActivated()) continue;
        const auto [first, second] = line->GetBothPoints();
        const float a = m_calculator.GetTotalInfluenceForPoint(first).influence;
        const float b = m_calculator.GetTotalInfluenceForPoint(second).influence;
        const float threshold = line->influenceToActivate();
        // The small tolerance absorbs rounding: a threshold of 1 accepts 0.99995. Growth starts at
        // the stronger end, and at the far end when both are equal.
        if (threshold < a + 0.0001f || threshold < b + 0.0001f) line->Show(a > b, animated);
    }
}

}  // namespace Game
