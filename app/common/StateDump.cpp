/*
 * Builds a JSON snapshot of the running city and returns it as text or writes it to a file.
 * Capture asks one helper per section, and the helpers find their objects through ObjectTracker,
 * Services or a walk over the loaded scenes, so the result describes the moment of the call.
 * Absent single objects mostly become null and absent managers an empty array, which keeps the
 * top-level keys the same in each dump. WriteTo wraps Capture and adds the file handling.
 */
#include "app/common/StateDump.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <tuple>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/city/BuildingSlot.h"
#include "game/city/HappinessCalculator.h"
#include "game/city/HouseGrid.h"
#include "game/city/HouseSlot.h"
#include "game/city/Population.h"
#include "game/core/ObjectTracker.h"
#include "game/core/Services.h"
#include "game/economy/Currency.h"
#include "game/economy/HouseConfig.h"
#include "game/economy/PlayerProgress.h"
#include "game/economy/SlotProgress.h"
#include "game/incidents/BuilderCar.h"
#include "game/incidents/BurningHouseLogic.h"
#include "game/incidents/Coin.h"
#include "game/incidents/Crime.h"
#include "game/incidents/CrimesManager.h"
#include "game/incidents/DamagedRoad.h"
#include "game/incidents/DamagedRoadsManager.h"
#include "game/incidents/DeliveryCar.h"
#include "game/incidents/FirefighterCar.h"
#include "game/incidents/IncidentStats.h"
#include "game/incidents/PoliceCar.h"
#include "game/input/CameraMover.h"
#include "game/input/OrthoCameraSize.h"
#include "game/persistence/IStorage.h"
#include "game/popups/CreateBuildingPopup.h"
#include "game/popups/NewMilestonePopup.h"
#include "game/popups/OfflineIncomePopup.h"
#include "game/popups/UpgradeBuildingPopup.h"
#include "game/traffic/Car.h"
#include "game/traffic/CarState.h"
#include "game/traffic/Crossroad.h"
#include "game/traffic/Parking.h"
#include "game/traffic/RegularCar.h"
#include "game/traffic/RoadConnection.h"
#include "game/traffic/RoadConnectionBuilder.h"
#include "game/traffic/RoadNode.h"
#include "game/traffic/RoutingManager.h"
#include "game/traffic/ServiceCar.h"
#include "modules/analytics/AnalyticsModule.h"
#include "modules/analytics/AnalyticsModuleTracker.h"
#include "modules/user_consent/LegalTerms.h"
#include "modules/user_consent/PersonalizedAds.h"
#include "modules/user_consent/UserConsentModule.h"

namespace Game {
namespace {

using Json = nlohmann::json;

// The first live component of a type anywhere in the loaded scenes.
template <class T>
T* FindInScenes() {
    // Scenes are searched in index order and roots in the order the scene returns them, so when
    // several objects match, the one in the earliest scene wins.
    engine::SceneManager& scenes = engine::Engine::Get().scenes();
    for (int i = 0; i < scenes.sceneCount(); ++i)
        for (engine::GameObject* root : scenes.GetSceneAt(i)->GetRootGameObjects())
            if (T* found = root->GetComponentInChildren<T>()) return found;
    return nullptr;
}

// One entry per tracked slot, locked ones included. The array keeps the tracker's order; unlike
// the roads it is not sorted, so compare entries by id rather than by position.
Json Slots() {
    Json slots = Json::array();
    for (BuildingSlot* slot : ObjectTracker::Get<BuildingSlot>()) {
        const SlotProgress& progress = slot->progress();
        slots.push_back({{"id", slot->slotId()},
                         {"unlocked", slot->isUnlocked()},
                         {"buildingId", progress.buildingId},
                         {"powerLevel", progress.powerLevel},
                         {"sequence", progress.sequence},
                         {"powerLevelMax", progress.powerLevelMax}});
    }
    return slots;
}

// Lists each tracked grid with the cells that hold a house slot. A grid with no such cell still
// appears, with an empty cell list.
Json Grids() {
    Json grids = Json::array();
    for (HouseGrid* grid : ObjectTracker::Get<HouseGrid>()) {
        Json cells = Json::array();
        for (const HouseCell& cell : grid->cells()) {
            HouseSlot* slot = cell.slot.Get();
            // The cell's reference may resolve to nothing; such a cell is left out instead of
            // being written as null.
            if (!slot) continue;
            // A slot without a config is still listed: its house is null, but its position and
            // power level are written.
            const HouseConfig* config = slot->config();
            cells.push_back({{"x", cell.position.x},
                             {"y", cell.position.y},
                             {"house", config ? Json(config->resourcePath()) : Json(nullptr)},
                             {"powerLevel", slot->currentPowerLevelFinal()}});
        }
        const engine::Vec3 p = grid->transform().position();
        grids.push_back(
            {{"name", grid->gameObject().name()}, {"position", {p.x, p.y, p.z}}, {"cells", cells}});
    }
    return grids;
}

// Which popup the player looks at; the scene popups count while their object is alive and active.
const char* OpenPopup() {
    // The order of the tests is the priority. Only one name is returned, so if an open create
    // popup and an active milestone popup coincide, the dump says "create".
    if (auto* popup = ObjectTracker::GetAny<CreateBuildingPopup>(); popup && popup->isOpen()) return "create";
    if (auto* popup = ObjectTracker::GetAny<UpgradeBuildingPopup>(); popup && popup->isOpen())
        return "upgrade";
    if (auto* popup = FindInScenes<OfflineIncomePopup>(); popup && popup->isActiveAndEnabled())
        return "offlineIncome";
    if (auto* popup = FindInScenes<NewMilestonePopup>(); popup && popup->isActiveAndEnabled())
        return "milestone";
    return "none";
}

// What waits for the analytics services, the two gates and the consent answers.
Json Analytics() {
    using Brisk::Analytics::AnalyticsModule;
    using Brisk::Analytics::ETrackingEndpoint;
    Json analytics = Json::object();
    // The instance may be null. The static calls below are made regardless, while values read
    // through the instance fall back to false or 0, so a zero count can also mean there is no
    // module.
    AnalyticsModule* module = AnalyticsModule::instance();
    analytics["initialized"] = AnalyticsModule::isInitialized();
    analytics["turnedOff"] = AnalyticsModule::turnedOffByPlayer();
    Brisk::Analytics::AnalyticsModuleTracker* tracker = module ? module->analyticsTracker() : nullptr;
    // -1 stands for "no tracker", and the next line turns any negative id into null. An id of 0 is
    // therefore written as a real session.
    const int64_t sessionId = tracker ? tracker->sessionId() : -1;
    analytics["sessionId"] = sessionId >= 0 ? Json(sessionId) : Json(nullptr);
    analytics["gates"] = {{"session", module && module->sessionGateOpen()},
                          {"installParameters", module && module->installGateOpen()}};
    Json queued = Json::object();
    // The endpoints are named by hand, so a new one shows up in the dump only after it is added to
    // this list.
    for (ETrackingEndpoint endPoint :
         {ETrackingEndpoint::AMPLITUDE, ETrackingEndpoint::FIREBASE, ETrackingEndpoint::ADJUST}) {
        queued[std::string(Brisk::Analytics::ToString(endPoint))] = {
            {"enabled", AnalyticsModule::IsEnabled(endPoint)},
            {"beforeSession", module ? module->heldBeforeSessionCount(endPoint) : 0},
            {"waitingForInstallParameters", module ? module->queuedCount(endPoint) : 0},
            {"unacknowledged", module ? module->outboxCount(endPoint) : 0}};
    }
    analytics["queued"] = std::move(queued);
    // The consent answers come from static accessors and do not depend on the analytics module.
    // Each consent value is paired with an "Answered" flag, so a reader can tell a stored answer
    // from a value that has none behind it.
    Brisk::UserConsent::LegalTerms& legalTerms = Brisk::UserConsent::UserConsentModule::legalTerms();
    Brisk::UserConsent::PersonalizedAds& ads = Brisk::UserConsent::UserConsentModule::personalizedAds();
    analytics["consent"] = {{"legalTerms", legalTerms.consent()},
                            {"legalTermsAnswered", legalTerms.hasStoredAnswer()},
                            {"personalizedAds", ads.consent()},
                            {"personalizedAdsAnswered", ads.hasStoredAnswer()}};
    return analytics;
}

Json Camera() {
    Json camera = Json::object();
    CameraMover* mover = ObjectTracker::GetAny<CameraMover>();
    // Two things can be missing here, the mover or its marker, and both end as a null marker.
    engine::Transform* marker = mover ? mover->cameraMarker() : nullptr;
    if (marker) {
        const engine::Vec3 p = marker->position();
        camera["marker"] = {p.x, p.y, p.z};
    } else {
        camera["marker"] = nullptr;
    }
    // Zoom comes from a different component than the marker, so either one can be null while the
    // other has a value.
    OrthoCameraSize* size = FindInScenes<OrthoCameraSize>();
    camera["zoom"] = size ? Json(size->zoomLevel()) : Json(nullptr);
    return camera;
}

Json Vec(const engine::Vec3& p) {
    return Json::array({p.x, p.y, p.z});
}

// Every segment made so far, ordered by its node names so dumps compare line by line.
Json Roads() {
    Json roads = Json::array();
    RoadConnectionBuilder* builder = ObjectTracker::GetAny<RoadConnectionBuilder>();
    // With no builder the result is an empty array, the same as for a builder that has made no
    // segments.
    if (!builder) return roads;
    std::vector<Json> entries;
    builder->ForEachConnection([&](const RoadConnection& segment, const RoadNode* a, const RoadNode* b) {
        // A segment end with no node gets an empty name, so the segment is kept in the dump
        // instead of being dropped.
        std::string from = a ? a->gameObject().name() : "", to = b ? b->gameObject().name() : "";
        // Puts the smaller name first, so a segment reads the same whichever end it was made from:
        // a = "N2", b = "N1" gives from "N1", to "N2". An empty name sorts before any other and
        // lands in "from".
        if (to < from) std::swap(from, to);
        entries.push_back({{"from", from},
                           {"to", to},
                           {"built", segment.isBuilt},
                           {"evolutionLevel", segment.evolutionLevel}});
    });
    // Compares "from" first and "to" on a tie, as plain text, so "N10" comes before "N2". get_ref
    // yields references that std::tie can bind without copying the strings. Reading a missing key
    // through a const Json is undefined, so both keys must be set on each entry pushed above.
    std::sort(entries.begin(), entries.end(), [](const Json& x, const Json& y) {
        return std::tie(x["from"].get_ref<const std::string&>(), x["to"].get_ref<const std::string&>()) <
               std::tie(y["from"].get_ref<const std::string&>(), y["to"].get_ref<const std::string&>());
    });
    for (Json& e : entries) roads.push_back(std::move(e));
    return roads;
}

// Writes each tracked crossroad with its direct neighbours and its routing table. Neighbours and
// next hops are given by id, so they can be matched with the "id" of other entries.
Json Crossroads() {
    Json crossroads = Json::array();
    for (Crossroad* c : ObjectTracker::Get<Crossroad>()) {
        Json connections = Json::array();
        // Connections whose crossroad no longer resolves are skipped, so the list may be shorter
        // than the one in the game.
        for (const DirectConnection& d : c->directConnections())
            if (const Crossroad* n = d.node.Get())
                connections.push_back({{"id", n->id}, {"distance", d.distance}});
        Json routes = Json::object();
        const std::vector<Route>& table = c->routes();
        // The table index becomes the key of the route, and index 0 is passed over.
        for (size_t target = 1; target < table.size(); ++target) {
            const Route& r = table[target];
            // An entry whose next node was never set is omitted. One that is set but resolves to
            // nothing is kept with "next" null, which makes a dangling route visible.
            if (!r.nextNode.IsSet()) continue;
            const Crossroad* next = r.nextNode.Get();
            // Keys are text and the object sorts them as text, so target 10 is printed before
            // target 2.
            routes[std::to_string(target)] = {{"distance", r.distance},
                                              {"next", next ? Json(next->id) : Json(nullptr)}};
        }
        // A crossroad without a node reports connected false and level 0, which looks the same as
        // an unconnected node at level 0.
        const RoadNode* node = c->node();
        crossroads.push_back({{"id", c->id},
                              {"name", c->gameObject().name()},
                              {"position", Vec(c->position())},
                              {"connected", node && node->isConnected},
                              {"evolutionLevel", node ? node->evolutionLevel : 0},
                              {"connections", connections},
                              {"routes", routes}});
    }
    return crossroads;
}

Json Cars() {
    Json cars = Json::array();
    for (Car* car : ObjectTracker::Get<Car>()) {
        Json entry = {{"position", Vec(car->position())}, {"pointsInPath", car->pointsInPath()}};
        // The regular component is tested first and decides the kind. Only a service car gets a
        // buildingId, so readers must not expect that key on the other entries.
        if (car->GetComponent<RegularCar>()) {
            entry["kind"] = "regular";
        } else if (const ServiceCar* service = car->GetComponent<ServiceCar>()) {
            entry["kind"] = "service";
            entry["buildingId"] = service->buildingType;
        } else {
            entry["kind"] = "other";
        }
        cars.push_back(std::move(entry));
    }
    return cars;
}

// Null gives an empty string, so a missing road end shows up in the dump as "" and not as null.
std::string NameOf(const engine::Component* c) {
    return c ? c->gameObject().name() : std::string();
}

// Which grid cell a house stands on, as "<grid> (x, y)".
std::string HouseName(const HouseSlot* slot) {
    // Searches the cells of each grid for the slot by pointer. A match at x 3, y 2 on a grid named
    // North gives "North (3, 2)"; a house found on no grid falls back to its own object name, and
    // a null slot gives an empty string.
    if (!slot) return {};
    for (HouseGrid* grid : ObjectTracker::Get<HouseGrid>())
        for (const HouseCell& cell : grid->cells())
            if (cell.slot.Get() == slot)
                return fmt::format("{} ({}, {})", grid->gameObject().name(), cell.position.x,
                                   cell.position.y);
    return slot->gameObject().name();
}

Json Fires() {
    Json fires = Json::array();
    for (BurningHouseLogic* house : ObjectTracker::Get<BurningHouseLogic>()) {
        // Skips a house only when it is neither on fire nor burnt. A burnt house at level 0 is
        // still listed, since builders may be assigned to it.
        if (house->fireLevel() <= 0 && !house->isBurnt()) continue;
        fires.push_back({{"house", HouseName(house->slot())},
                         {"position", Vec(house->housePosition())},
                         {"level", house->fireLevel()},
                         {"burnt", house->isBurnt()},
                         {"firefighters", house->firefightersAssigned()},
                         {"spraying", house->extinguishingCars()},
                         {"builders", house->buildersAssigned()}});
    }
    return fires;
}

// Lists the crimes the manager holds, skipping references that no longer resolve. Mode is written
// as "wait" for Wait and "destroy" for anything else, so a further mode would need its own text
// here.
Json Crimes() {
    Json crimes = Json::array();
    CrimesManager* manager = ObjectTracker::GetAny<CrimesManager>();
    if (!manager) return crimes;
    for (const engine::Ref<Crime>& ref : manager->crimes()) {
        const Crime* crime = ref.Get();
        if (!crime) continue;
        crimes.push_back({{"position", Vec(crime->transform().position())},
                          {"from", NameOf(crime->from())},
                          {"to", NameOf(crime->to())},
                          {"mode", crime->mode() == Crime::Mode::Wait ? "wait" : "destroy"},
                          {"segmentsDestroyed", crime->segmentsDestroyed()},
                          {"policeAssigned", crime->policeCarsAssigned()},
                          {"policeReached", crime->policeCarsReached()}});
    }
    return crimes;
}

// The manager calls the lambda once per road, and the lambda appends to the local array by
// reference; without a manager the array stays empty.
Json DamagedRoadsList() {
    Json roads = Json::array();
    if (DamagedRoadsManager* manager = ObjectTracker::GetAny<DamagedRoadsManager>())
        manager->ForEach([&](const DamagedRoad& road) {
            roads.push_back({{"from", NameOf(road.from())},
                             {"to", NameOf(road.to())},
                             {"repairing", road.isRepairing()},
                             {"builders", road.carsAssigned()}});
        });
    return roads;
}

Json Coins() {
    Json coins = Json::array();
    // Collected coins are listed too while they are tracked, so count the entries with "collected"
    // false to get the coins still waiting. "onCar" is true when a service car is found by the
    // search through the coin's parents.
    for (Coin* coin : ObjectTracker::Get<Coin>()) {
        coins.push_back({{"position", Vec(coin->transform().position())},
                         {"value", coin->moneyValue()},
                         {"collected", coin->isCollected()},
                         {"onCar", coin->gameObject().GetComponentInParent<ServiceCar>() != nullptr}});
    }
    return coins;
}

// What a service car is after: the house, road or crime of its job, or null.
Json TargetOf(const ServiceCar& car) {
    // The casts pick the car's class, then its target reference is resolved. A builder has two
    // possible targets and the road is looked at first, so the house is named only when no road
    // resolves. Cars of other classes, and those whose target is gone, fall through to null.
    if (const auto* builder = dynamic_cast<const BuilderCar*>(&car)) {
        if (const DamagedRoad* road = builder->roadTarget.Get())
            return "road " + NameOf(road->from()) + " - " + NameOf(road->to());
        if (const BurningHouseLogic* house = builder->target.Get())
            return "house " + HouseName(house->slot());
    } else if (const auto* engineCar = dynamic_cast<const FirefighterCar*>(&car)) {
        if (const BurningHouseLogic* house = engineCar->target.Get())
            return "fire " + HouseName(house->slot());
    } else if (const auto* police = dynamic_cast<const PoliceCar*>(&car)) {
        if (const Crime* crime = police->target.Get())
            return "crime " + NameOf(crime->from()) + " - " + NameOf(crime->to());
    }
    return nullptr;
}

// A class that matches none of the casts is reported as "service", so a new kind of car needs a
// line here to be told apart.
const char* KindOf(const ServiceCar& car) {
    if (dynamic_cast<const BuilderCar*>(&car)) return "builder";
    if (dynamic_cast<const FirefighterCar*>(&car)) return "firefighter";
    if (dynamic_cast<const PoliceCar*>(&car)) return "police";
    if (dynamic_cast<const DeliveryCar*>(&car)) return "delivery";
    return "service";
}

// Gives the job details that the "cars" section lacks; that section only calls these vehicles
// "service".
Json ServiceCars() {
    Json cars = Json::array();
    for (ServiceCar* car : ObjectTracker::Get<ServiceCar>()) {
        // A car may have no state, which is written as null. "home" tells whether its parking
        // reference resolves, and is not derived from the car's position.
        const CarState* state = car->state();
        cars.push_back({{"kind", KindOf(*car)},
                        {"buildingId", car->buildingType},
                        {"state", state ? Json(state->stateName()) : Json(nullptr)},
                        {"target", TargetOf(*car)},
                        {"home", car->parking.Get() != nullptr},
                        {"position", Vec(car->transform().position())}});
    }
    return cars;
}

Json IncidentTotals() {
    // Read from the running counters, not counted from the arrays, so the totals need not match
    // the array lengths: the fires list, for example, holds only houses burning or burnt right
    // now.
    const IncidentStats& s = IncidentStats::Current();
    return {{"firesStarted", s.firesStarted},   {"firesPutOut", s.firesPutOut},
            {"housesBurnt", s.housesBurnt},     {"housesRebuilt", s.housesRebuilt},
            {"crimesStarted", s.crimesStarted}, {"crimesStopped", s.crimesStopped},
            {"crimesEnded", s.crimesEnded},     {"roadsDamaged", s.roadsDamaged},
            {"roadsRepaired", s.roadsRepaired}, {"coinsSpawned", s.coinsSpawned},
            {"coinsRefused", s.coinsRefused},   {"coinsCollected", s.coinsCollected},
            {"coinsExpired", s.coinsExpired},   {"coinMoney", s.coinMoney}};
}

}  // namespace

std::string StateDump::Capture() {
    Json dump = Json::object();
    Currency* currency = nullptr;
    // Without a currency service both keys are still written, as null, so a reader can tell "no
    // economy" from an amount of 0.
    if (Services::TryGet(currency)) {
        dump["money"] = currency->GetMoneyAmount();
        dump["incomePerSecond"] = currency->GetMoneyIncomePerSecond();
    } else {
        dump["money"] = nullptr;
        dump["incomePerSecond"] = nullptr;
    }
    // What waits to be collected; reading it must not pay or recompute anything.
    IStorage* storage = Services::Get<IStorage>();
    // Reads the stored field directly instead of going through the popup that collects it.
    dump["offlineIncome"] =
        storage ? Json(storage->GetRef<PlayerProgress>().offlineIncomeMoney) : Json(nullptr);
    Population* population = ObjectTracker::GetAny<Population>();
    dump["population"] = population ? Json(population->currentPopulation()) : Json(nullptr);
    dump["milestone"] = population ? Json(population->currentMilestone()) : Json(nullptr);
    // Happiness is worked out here from counts gathered at this moment.
    HappinessCalculator* happiness = FindInScenes<HappinessCalculator>();
    dump["happiness"] =
        happiness ? Json(happiness->CalculateHappiness(HappinessCalculator::GatherCounts())) : Json(nullptr);
    dump["slots"] = Slots();
    dump["grids"] = Grids();
    dump["popup"] = OpenPopup();
    dump["camera"] = Camera();
    dump["roads"] = Roads();
    // Says whether the routing tables are ready, which a reader needs when judging the "routes" of
    // the crossroads.
    RoutingManager* routing = ObjectTracker::GetAny<RoutingManager>();
    dump["routingReady"] = routing ? Json(routing->routingTablesReady()) : Json(nullptr);
    dump["crossroads"] = Crossroads();
    dump["cars"] = Cars();
    dump["fires"] = Fires();
    dump["crimes"] = Crimes();
    dump["damagedRoads"] = DamagedRoadsList();
    dump["coins"] = Coins();
    dump["serviceCars"] = ServiceCars();
    dump["incidents"] = IncidentTotals();
    dump["analytics"] = Analytics();
    // Without an indent argument the whole dump is one line. Object keys come out in alphabetical
    // order whatever the order of the assignments above, while arrays keep theirs. Text that is
    // not valid UTF-8, such as a broken object name, makes this call throw.
    return dump.dump();
}

bool StateDump::WriteTo(const std::string& path) {
    // Opened before capturing, so a bad path costs no capture. An existing file is replaced, a
    // missing directory is not created, and binary mode keeps the final newline a single byte on
    // each platform.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        engine::Log::Error(fmt::format("[Dump] Can't write the state dump to '{}'", path));
        return false;
    }
    out << Capture() << '\n';
    return static_cast<bool>(out);
}

}  // namespace Game
