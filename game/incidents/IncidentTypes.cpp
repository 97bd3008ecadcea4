/*
 * Registers the incident components with the engine's type registry, each under a string name. A
 * new incident component needs both its header above and a line in the function below.
 */
#include "game/incidents/IncidentTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/incidents/BuilderCar.h"
#include "game/incidents/BurningEffect.h"
#include "game/incidents/BurningEffectAudio.h"
#include "game/incidents/BurningGridLogic.h"
#include "game/incidents/BurningHouseLogic.h"
#include "game/incidents/BurningVisuals.h"
#include "game/incidents/CarStateBuild.h"
#include "game/incidents/CarStateDeliver.h"
#include "game/incidents/CarStateExtinguish.h"
#include "game/incidents/CarStateFixTheRoad.h"
#include "game/incidents/CarStateGoToFixBuilding.h"
#include "game/incidents/CarStateGoToFixRoad.h"
#include "game/incidents/CarStateGoToTheCrimeLocation.h"
#include "game/incidents/CarStateGoToTheFire.h"
#include "game/incidents/CarStateStopTheFight.h"
#include "game/incidents/CarStateTrade.h"
#include "game/incidents/Coin.h"
#include "game/incidents/CoinSpawner.h"
#include "game/incidents/Crime.h"
#include "game/incidents/CrimesManager.h"
#include "game/incidents/DamagedRoad.h"
#include "game/incidents/DamagedRoadsHappiness.h"
#include "game/incidents/DamagedRoadsManager.h"
#include "game/incidents/DeliveryCar.h"
#include "game/incidents/DeliveryGoods.h"
#include "game/incidents/FadeInOutAudioSource.h"
#include "game/incidents/FeedbackEffect.h"
#include "game/incidents/FirefighterCar.h"
#include "game/incidents/FiresHappiness.h"
#include "game/incidents/FiresManager.h"
#include "game/incidents/PoliceCar.h"
#include "game/incidents/WaterStreamEffect.h"

namespace Game {

// Must run before anything looks up one of these names in the registry.
void RegisterIncidentTypes() {
    using engine::TypeRegistry;
    // The name is a separate string, so renaming a class does not change the name it is registered
    // under.
    TypeRegistry::RegisterComponent<Coin>("Coin");
    TypeRegistry::RegisterComponent<CoinSpawner>("CoinSpawner");
    // Its Reflect also lists Play and Stop as methods, not just fields.
    TypeRegistry::RegisterComponent<FeedbackEffect>("FeedbackEffect");
    TypeRegistry::RegisterComponent<DeliveryGoods>("DeliveryGoods");
    TypeRegistry::RegisterComponent<DeliveryCar>("DeliveryCar");
    TypeRegistry::RegisterComponent<BuilderCar>("BuilderCar");
    // Its Reflect names ServiceCar as the base, which has no line of its own here.
    TypeRegistry::RegisterComponent<FirefighterCar>("FirefighterCar");
    TypeRegistry::RegisterComponent<PoliceCar>("PoliceCar");
    // The states of the cars are components too, so they are registered like the cars. The shared
    // base IncidentCarState is left out, as only concrete states are listed.
    TypeRegistry::RegisterComponent<CarStateDeliver>("CarStateDeliver");
    TypeRegistry::RegisterComponent<CarStateTrade>("CarStateTrade");
    TypeRegistry::RegisterComponent<CarStateGoToFixBuilding>("CarStateGoToFixBuilding");
    TypeRegistry::RegisterComponent<CarStateBuild>("CarStateBuild");
    TypeRegistry::RegisterComponent<CarStateGoToFixRoad>("CarStateGoToFixRoad");
    TypeRegistry::RegisterComponent<CarStateFixTheRoad>("CarStateFixTheRoad");
    TypeRegistry::RegisterComponent<CarStateGoToTheFire>("CarStateGoToTheFire");
    TypeRegistry::RegisterComponent<CarStateExtinguish>("CarStateExtinguish");
    TypeRegistry::RegisterComponent<CarStateGoToTheCrimeLocation>("CarStateGoToTheCrimeLocation");
    TypeRegistry::RegisterComponent<CarStateStopTheFight>("CarStateStopTheFight");
    TypeRegistry::RegisterComponent<BurningHouseLogic>("BurningHouseLogic");
    TypeRegistry::RegisterComponent<BurningGridLogic>("BurningGridLogic");
    // Registered under its own class only, although at run time it is also tracked as
    // IFiresManager.
    TypeRegistry::RegisterComponent<FiresManager>("FiresManager");
    // FiresManager adds this one itself when its object lacks it, but the line is still needed for
    // the type to be known by name.
    TypeRegistry::RegisterComponent<FiresHappiness>("FiresHappiness");
    TypeRegistry::RegisterComponent<BurningVisuals>("BurningVisuals");
    TypeRegistry::RegisterComponent<BurningEffect>("BurningEffect");
    TypeRegistry::RegisterComponent<BurningEffectAudio>("BurningEffectAudio");
    TypeRegistry::RegisterComponent<WaterStreamEffect>("WaterStreamEffect");
    // FiresManager refers to one of these for the siren, through a reflected field.
    TypeRegistry::RegisterComponent<FadeInOutAudioSource>("FadeInOutAudioSource");
    TypeRegistry::RegisterComponent<DamagedRoadsManager>("DamagedRoadsManager");
    // Each call registers a single type, so a happiness component needs its own line beside its
    // manager.
    TypeRegistry::RegisterComponent<DamagedRoadsHappiness>("DamagedRoadsHappiness");
    TypeRegistry::RegisterComponent<DamagedRoad>("DamagedRoad");
    TypeRegistry::RegisterComponent<Crime>("Crime");
    TypeRegistry::RegisterComponent<CrimesManager>("CrimesManager");
}

}  // namespace Game
