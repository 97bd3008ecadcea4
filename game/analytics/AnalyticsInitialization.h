#pragma once
// Lives on the persistent "AnalyticsInitialization" object from start-up until analytics run:
// half a second in, it asks the legal terms on a first start (nothing personal leaves the device
// before they are accepted), the platform's tracking permission, starts the analytics module, asks
// the personalised-ads question on a first start, then waits for the module and goes away.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace Game {

class AnalyticsInitialization final : public engine::Component {
public:
    static constexpr const char* kObjectName = "AnalyticsInitialization";

    // Creates the persistent object with this component.
    static AnalyticsInitialization* Create();

protected:
    void Start() override;

private:
    engine::Routine Run();
};

}  // namespace Game
