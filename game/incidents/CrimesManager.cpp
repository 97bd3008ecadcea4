/*
 * Tries to start a crime each time a random wait runs out, and picks the running crime that a
 * police car should take. An attempt turns the number of running crimes and of police cars into a
 * chance, then draws a road and instantiates the template there. A crime does not report its end
 * here: its reference in m_crimes turns empty, so entries are tested before use.
 */
#include "game/incidents/CrimesManager.h"

#include <fmt/format.h>

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/Rng.h"
#include "engine/scene/Template.h"
#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/incidents/Crime.h"
#include "game/incidents/IncidentHelpers.h"
#include "game/incidents/IncidentStats.h"
#include "game/incidents/PoliceCar.h"
#include "game/traffic/Crossroad.h"

namespace Game {

void CrimesManager::Reflect(engine::TypeBuilder<CrimesManager>& t) {
    t.Field("m_newCrimeProbability", &CrimesManager::m_newCrimeProbability)
        .Field("m_carsMultiplier", &CrimesManager::m_carsMultiplier)
        .Field("m_newCrimeTime", &CrimesManager::m_newCrimeTime)
        .Field("m_crimePrefab", &CrimesManager::m_crimePrefab)
        .Field("m_container", &CrimesManager::m_container)
        .Field("m_firstCrimeProbability", &CrimesManager::m_firstCrimeProbability)
        .Method("StopAllCrimes", &CrimesManager::StopAllCrimes);
}

void CrimesManager::Awake() {
    ObjectTrackerExtensions::Track<CrimesManager>(this);
    if (!m_container) m_container = &engine::GameObject::Create("Crimes")->transform();
    m_timer = IncidentHelpers::RandomIn(m_newCrimeTime);
    UpdateFirstCrimeProbabilityHint();
}

float CrimesManager::NewCrimeChance(int runningCrimes, int policeCars) const {
    if (policeCars <= 0 || runningCrimes < 0 ||
        runningCrimes >= static_cast<int>(m_newCrimeProbability.size()))
        return 0;
    float p = m_newCrimeProbability[static_cast<size_t>(runningCrimes)];
    if (m_carsMultiplier > 1)
        p = 1 - std::pow(1 - p, std::pow(m_carsMultiplier, static_cast<float>(policeCars - 1)));
    return p;
}

void CrimesManager::UpdateFirstCrimeProbabilityHint() {
    m_firstCrimeProbability.clear();
    if (m_newCrimeProbability.empty()) return;
    // e counts the cars beyond the first, so the list covers one to ten cars with no crime
    // running.
    for (int e = 0; e < 10; ++e)
        m_firstCrimeProbability += fmt::format(
            " {:.2f},",
            1 - std::pow(1 - m_newCrimeProbability[0], std::pow(m_carsMultiplier, static_cast<float>(e))));
}

void CrimesManager::DropEnded() {
    std::erase_if(m_crimes, [](const engine::Ref<Crime>& c) { return !c; });
}

RoutePoint CrimesManager::RandomRoad() {
    m_crossroadsBuffer.clear();
    for (Crossroad* c : ObjectTracker::Get<Crossroad>())
        if (c->connectionsCount() > 0) m_crossroadsBuffer.push_back(c);
    if (m_crossroadsBuffer.empty()) return RoutePoint::OffRoad(engine::Vec3(0));
    Crossroad* a = m_crossroadsBuffer[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(m_crossroadsBuffer.size())))];
    const auto& links = a->directConnections();
    Crossroad* b =
        links[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(links.size())))].node.Get();
    // A link whose far end is gone gives an off-road point, which SpawnCrimeAt answers with null.
    if (!b) return RoutePoint::OffRoad(a->position());
    // Staying between 5% and 95% of the way keeps the point off both crossroads.
    const float t = engine::Random::Range(0.05f, 0.95f);
    return RoutePoint::OnRoad(a->position() + (b->position() - a->position()) * t, a, b);
}

Crime* CrimesManager::SpawnCrime() {
    return SpawnCrimeAt(RandomRoad());
}

void CrimesManager::StopAllCrimes() {
    for (const engine::Ref<Crime>& ref : m_crimes)
        if (Crime* crime = ref.Get()) crime->DestroyCrime();
    m_crimes.clear();
    m_timer = kQuietAfterStop;
}

Crime* CrimesManager::SpawnCrimeAt(const RoutePoint& point) {
    if (!point.isRoad()) return nullptr;
    engine::GameObject* made =
        engine::Instantiate(m_crimePrefab, m_container.Get(), point.position, engine::Quat(1, 0, 0, 0));
    Crime* crime = made ? made->GetComponent<Crime>() : nullptr;
    if (!crime) {
        if (made) engine::Object::Destroy(made);
        // Logged once per manager, since the timer keeps retrying with the same template.
        if (!m_reportedBadTemplate)
            engine::Log::Error("[Crimes] The crime template of '" + gameObject().name() + "' makes no Crime");
        m_reportedBadTemplate = true;
        return nullptr;
    }
    crime->Init(point);
    ++IncidentStats::Current().crimesStarted;
    m_crimes.emplace_back(crime);
    return crime;
}

void CrimesManager::Update() {
    m_timer -= engine::Engine::Get().deltaTime();
    if (m_timer > 0) return;
    // Drawn before the checks, so an attempt that fails one of them still waits a full interval.
    m_timer = IncidentHelpers::RandomIn(m_newCrimeTime);
    const int police = ObjectTracker::Count<PoliceCar>();
    if (police <= 0) return;
    // Ended crimes must go first, or they would count as running and could block a new one.
    DropEnded();
    const int running = static_cast<int>(m_crimes.size());
    // The table's length caps the crimes started here: with its single default entry, none starts
    // while one runs.
    if (running >= static_cast<int>(m_newCrimeProbability.size())) return;
    if (NewCrimeChance(running, police) < engine::Random::Value()) return;
    SpawnCrime();
}

Crime* CrimesManager::NextCrimeToStop(const engine::Vec3& position, const JobReach& reach) {
    Crime* best = nullptr;
    float bestDistance = 0;
    for (const engine::Ref<Crime>& ref : m_crimes) {
        Crime* crime = ref.Get();
        if (!crime || crime->policeCarsAssigned() >= kMaxPoliceCarsPerCrime) continue;
        const float d = glm::distance(crime->transform().position(), position);
        // The fewest assigned cars win and distance only breaks ties: an unattended crime 50 away
        // beats one 5 away that has a car.
        if (!best || crime->policeCarsAssigned() < best->policeCarsAssigned() ||
            (crime->policeCarsAssigned() == best->policeCarsAssigned() && d < bestDistance)) {
            // Asked last, so only for a crime that would become the best; a refused one leaves the
            // current best in place.
            if (!reach.Allows(crime->from())) continue;
            best = crime;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace Game
