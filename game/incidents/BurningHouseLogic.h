#pragma once
// The fire of one house: it grows level by level, burns the house down at the top level unless
// fire engines spray it, and leaves a coin when it is put out. A burnt house waits for a builder;
// a house that stopped burning or was just rebuilt cannot catch fire for a while.
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"
#include "game/city/IHouseAccidentState.h"
#include "game/city/Notification.h"
#include "game/traffic/PlaceIsland.h"

namespace Game {

class BurningGridLogic;
class BurningVisuals;
class HouseGrid;
class HouseSlot;
class InputButtonMarker;

class BurningHouseLogic : public IHouseAccidentState {
public:
    int fireLevel() const override { return m_fireLevel; }
    bool isBurnt() const override { return m_isBurnt; }
    bool isBurning() const { return m_fireLevel > 0; }
    bool canBurn() const { return !m_isBurnt && m_immunityTimer <= 0.001f; }
    bool isImmune() const { return m_immunityTimer > 0.001f; }
    int maxFireLevel() const { return m_maxFireLevel; }

    // Only when not burning: level 1, the visuals follow.
    void StartBurning();
    // Only when burning: out at once, without a coin, and immune.
    void StopBurning();
    // A burnt house stands again (builders); false when it was not burnt.
    bool Rebuild();
    // Testing aid: with F held, a tap sets a house that is not burning on fire.
    void OnClick();

    HouseSlot* slot() const;
    HouseGrid* grid() const;
    engine::Vec3 housePosition() const;
    engine::Vec2 timeToSpread() const { return m_timeToSpread; }
    float probabilityToSpread() const { return m_probabilityToSpread; }
    float immunityTimer() const { return m_immunityTimer; }

    // The assignment counts, changed only by the cars' target setters; never below 0.
    int firefightersAssigned() const { return m_firefightersAssigned; }
    int buildersAssigned() const { return m_buildersAssigned; }
    void ChangeFirefightersAssigned(int delta);
    void ChangeBuildersAssigned(int delta);
    // Fire engines spraying it now. The first one to arrive restarts the timer with a full spray step.
    int extinguishingCars() const { return m_extinguishingCars; }
    void ChangeExtinguishingCars(int delta);

    // The road island of the house, for the cars' reach (kept until the roads change).
    PlaceIsland& roadIsland() { return m_roadIsland; }
    // Houses burnt down and not yet rebuilt or gone, in the whole process: with none, a builder's
    // look for work need not walk every house.
    static int burntHousesCount();

    // True when the house burns down, false when it is rebuilt.
    Notification<bool> onBurntStatusChanged;

    static void Reflect(engine::TypeBuilder<BurningHouseLogic>& t);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Most houses never burn: a house with no fire, no immunity left and still flames is taken off
    // the frame's update walk (keeping its place) until something changes its fire.
    void Wake();
    void ParkWhenIdle();
    void SetVisualLevel();
    void PutOut();
    void SetBurnt(bool burnt);

    engine::Ref<HouseSlot> m_houseSlot;
    engine::Ref<BurningVisuals> m_visuals;
    int m_maxFireLevel = 3;
    engine::Vec2 m_timeToIncrease{8, 12};
    engine::Vec2 m_timeToDestroy{10, 15};
    engine::Vec2 m_timeToExtinguish{2, 3};
    engine::Vec2 m_timeToSpread{6, 10};
    float m_probabilityToSpread = 0.3f;
    float m_immunityTime = 60;
    engine::Ref<InputButtonMarker> m_buttonMarker;

    int m_fireLevel = 0;
    bool m_isBurnt = false;
    float m_immunityTimer = 0;
    int m_firefightersAssigned = 0;
    int m_buildersAssigned = 0;
    int m_extinguishingCars = 0;
    float m_timer = 0;
    engine::Ref<HouseGrid> m_grid;
    PlaceIsland m_roadIsland;
};

}  // namespace Game
