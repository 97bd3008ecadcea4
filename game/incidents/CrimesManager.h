#pragma once
// Decides when a crime appears beside a road and which crime a police car should take next. The
// more crimes already run, the less likely a new one; the more police cars, the more likely.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"
#include "game/incidents/JobReach.h"
#include "game/traffic/RoutePoint.h"

namespace Game {

class Crime;
class Crossroad;

class CrimesManager : public engine::Component {
public:
    // A crime with this many police cars on the way is not given to another one.
    static constexpr int kMaxPoliceCarsPerCrime = 3;
    static constexpr float kQuietAfterStop = 300;

    // The best crime from `position` among those `reach` allows (all of them when it is empty).
    Crime* NextCrimeToStop(const engine::Vec3& position, const JobReach& reach = {});
    // A random point on a random built segment; off-road when nothing is built.
    RoutePoint RandomRoad();
    // Makes a crime at a random road now (testing aid and tests); null without a road or template.
    Crime* SpawnCrime();
    // Makes a crime at this point of a built segment; null when it is not on a road.
    Crime* SpawnCrimeAt(const RoutePoint& point);
    // Ends every crime (no coin) and lets none start for five minutes (testing aid).
    void StopAllCrimes();
    void UpdateFirstCrimeProbabilityHint();
    const std::string& firstCrimeProbabilityHint() const { return m_firstCrimeProbability; }
    float NewCrimeChance(int runningCrimes, int policeCars) const;
    const std::vector<engine::Ref<Crime>>& crimes() const { return m_crimes; }

    static void Reflect(engine::TypeBuilder<CrimesManager>& t);

protected:
    void Awake() override;
    void Update() override;

private:
    void DropEnded();

    std::vector<float> m_newCrimeProbability{0.3f};
    float m_carsMultiplier = 1.5f;
    engine::Vec2 m_newCrimeTime{40, 80};
    engine::TemplateRef m_crimePrefab;
    engine::Ref<engine::Transform> m_container;
    std::string m_firstCrimeProbability;

    float m_timer = 0;
    std::vector<engine::Ref<Crime>> m_crimes;
    std::vector<Crossroad*> m_crossroadsBuffer;
    bool m_reportedBadTemplate = false;
};

}  // namespace Game
