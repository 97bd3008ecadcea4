#pragma once
// Decides when houses catch fire and which fire a fire engine and which burnt house a builder
// should take next. The more grids already burn, the less likely a new fire; the more fire engines
// the city has, the more likely. One per gameplay scene.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"
#include "game/city/IFiresManager.h"
#include "game/city/IHappinessSource.h"
#include "game/incidents/JobReach.h"

namespace Game {

class BurningGridLogic;
class BurningHouseLogic;
class FadeInOutAudioSource;
class HouseGrid;
class HouseSlot;
class ISubscription;
struct OnClickEvent;

class FiresManager : public IFiresManager {
public:
    // A priority fire lets this many engines at one house; otherwise two.
    static constexpr int kPriorityCap = 4;
    static constexpr int kNormalCap = 2;
    // After StopAllFires no fire starts for this long.
    static constexpr float kQuietAfterStop = 300;

    // The best job from `position` among those `reach` allows (all of them when it is empty).
    BurningHouseLogic* NextFireToExtinguish(const engine::Vec3& position, const JobReach& reach = {});
    BurningHouseLogic* NextHouseToRebuild(const engine::Vec3& position, const JobReach& reach = {}) const;
    void BurningHousesStatistics(int& burning, int& burnt, int& total) const;
    void AddHappinessCounts(HappinessCounts& counts) const;

    void SetTheWholeCityOnFire() override;
    void StopAllFires() override;
    void SetOnFire(HouseSlot* slot);
    // Any fire engine driving to a fire or spraying one.
    static bool IsAnyFirefighterIsOnDuty();
    // From the next frame on, fire engines serve this grid first (testing aid: P and a tap).
    void SetPriorityTarget(BurningGridLogic* grid);
    BurningGridLogic* priorityTarget() const;
    // The chance of the first fire with 1 to 10 fire engines, as the editor shows it.
    void UpdateFirstFireProbabilityHint();
    const std::string& firstFireProbabilityHint() const { return m_firstFireProbability; }

    // The chance that a check starts a fire, with this many grids burning and fire engines.
    float NewFireChance(int burningGrids, int fireEngines) const;
    // Grids with fire, in the order they started.
    const std::vector<engine::Ref<BurningGridLogic>>& fires() const { return m_fires; }
    float timer() const { return m_timer; }

    static void Reflect(engine::TypeBuilder<FiresManager>& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void TryStartingFire();
    void DropGridsNotBurning();
    void OnClick(const OnClickEvent& e);
    BurningHouseLogic* NearestBurningHouse(const engine::Vec3& position, float within) const;
    BurningHouseLogic* NearestHouse(const engine::Vec3& position, float within) const;
    void DrawTimer();

    std::vector<float> m_newFireProbability{0.5f, 0.2f};
    float m_carsMultiplier = 1.5f;
    engine::Vec2 m_newFireTime{30, 60};
    engine::Ref<FadeInOutAudioSource> m_firefighterSirenAudio;
    std::string m_firstFireProbability;

    float m_timer = 0;
    std::vector<engine::Ref<BurningGridLogic>> m_fires;
    std::vector<HouseGrid*> m_gridsBuffer;
    std::shared_ptr<ISubscription> m_onClickEvent;
    engine::Ref<BurningGridLogic> m_priorityTarget;
    engine::Ref<BurningGridLogic> m_pendingPriority;
    int m_priorityFramesLeft = -1;
};

}  // namespace Game
