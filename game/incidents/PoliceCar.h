#pragma once
// A police car: it drives to crimes; once within its range the crime freezes, and after a fight the
// crime is stopped and leaves a coin.
#include "game/traffic/ServiceCar.h"

namespace Game {

class Crime;
class FeedbackEffect;

class PoliceCar : public ServiceCar {
public:
    engine::Ref<Crime> target;

    bool TryDoingSomethingUseful() override;
    void SetTarget(Crime* crime);
    float TimeToStopTheCrime() const;
    void PlayStopCrimeFeedback();
    float range() const { return m_range; }

    static void Reflect(engine::TypeBuilder<PoliceCar>& t);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    float m_range = -1;
    engine::Vec2 m_timeToStopTheCrime{2, 3};
    engine::Ref<FeedbackEffect> m_stopCrimeFeedback;
};

}  // namespace Game
