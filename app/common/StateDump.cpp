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
#include "game/input/CameraMover.h"
#include "game/input/OrthoCameraSize.h"
#include "game/persistence/IStorage.h"
#include "game/popups/CreateBuildingPopup.h"
#include "game/popups/NewMilestonePopup.h"
#include "game/popups/OfflineIncomePopup.h"
#include "game/popups/UpgradeBuildingPopup.h"
#include "game/traffic/Car.h"
#include "game/traffic/Crossroad.h"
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
    engine::SceneManager& scenes = engine::Engine::Get().scenes();
    for (int i = 0; i < scenes.sceneCount(); ++i)
        for (engine::GameObject* root : scenes.GetSceneAt(i)->GetRootGameObjects())
            if (T* found = root->GetComponentInChildren<T>()) return found;
    return nullptr;
}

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

Json Grids() {
    Json grids = Json::array();
    for (HouseGrid* grid : ObjectTracker::Get<HouseGrid>()) {
        Json cells = Json::array();
        for (const HouseCell& cell : grid->cells()) {
            HouseSlot* slot = cell.slot.Get();
            if (!slot) continue;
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
    AnalyticsModule* module = AnalyticsModule::instance();
    analytics["initialized"] = AnalyticsModule::isInitialized();
    analytics["turnedOff"] = AnalyticsModule::turnedOffByPlayer();
    Brisk::Analytics::AnalyticsModuleTracker* tracker = module ? module->analyticsTracker() : nullptr;
    const int64_t sessionId = tracker ? tracker->sessionId() : -1;
    analytics["sessionId"] = sessionId >= 0 ? Json(sessionId) : Json(nullptr);
    analytics["gates"] = {{"session", module && module->sessionGateOpen()},
                          {"installParameters", module && module->installGateOpen()}};
    Json queued = Json::object();
    for (ETrackingEndpoint endPoint :
         {ETrackingEndpoint::AMPLITUDE, ETrackingEndpoint::FIREBASE, ETrackingEndpoint::ADJUST}) {
        queued[std::string(Brisk::Analytics::ToString(endPoint))] = {
            {"enabled", AnalyticsModule::IsEnabled(endPoint)},
            {"beforeSession", module ? module->heldBeforeSessionCount(endPoint) : 0},
            {"waitingForInstallParameters", module ? module->queuedCount(endPoint) : 0},
            {"unacknowledged", module ? module->outboxCount(endPoint) : 0}};
    }
    analytics["queued"] = std::move(queued);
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
    engine::Transform* marker = mover ? mover->cameraMarker() : nullptr;
    if (marker) {
        const engine::Vec3 p = marker->position();
        camera["marker"] = {p.x, p.y, p.z};
    } else {
        camera["marker"] = nullptr;
    }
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
    if (!builder) return roads;
    std::vector<Json> entries;
    builder->ForEachConnection([&](const RoadConnection& segment, const RoadNode* a, const RoadNode* b) {
        std::string from = a ? a->gameObject().name() : "", to = b ? b->gameObject().name() : "";
        if (to < from) std::swap(from, to);
        entries.push_back({{"from", from},
                           {"to", to},
                           {"built", segment.isBuilt},
                           {"evolutionLevel", segment.evolutionLevel}});
    });
    std::sort(entries.begin(), entries.end(), [](const Json& x, const Json& y) {
        return std::tie(x["from"].get_ref<const std::string&>(), x["to"].get_ref<const std::string&>()) <
               std::tie(y["from"].get_ref<const std::string&>(), y["to"].get_ref<const std::string&>());
    });
    for (Json& e : entries) roads.push_back(std::move(e));
    return roads;
}

Json Crossroads() {
    Json crossroads = Json::array();
    for (Crossroad* c : ObjectTracker::Get<Crossroad>()) {
        Json connections = Json::array();
        for (const DirectConnection& d : c->directConnections())
            if (const Crossroad* n = d.node.Get())
                connections.push_back({{"id", n->id}, {"distance", d.distance}});
        Json routes = Json::object();
        const std::vector<Route>& table = c->routes();
        for (size_t target = 1; target < table.size(); ++target) {
            const Route& r = table[target];
            if (!r.nextNode.IsSet()) continue;
            const Crossroad* next = r.nextNode.Get();
            routes[std::to_string(target)] = {{"distance", r.distance},
                                              {"next", next ? Json(next->id) : Json(nullptr)}};
        }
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

}  // namespace

std::string StateDump::Capture() {
    Json dump = Json::object();
    Currency* currency = nullptr;
    if (Services::TryGet(currency)) {
        dump["money"] = currency->GetMoneyAmount();
        dump["incomePerSecond"] = currency->GetMoneyIncomePerSecond();
    } else {
        dump["money"] = nullptr;
        dump["incomePerSecond"] = nullptr;
    }
    // What waits to be collected; reading it must not pay or recompute anything.
    IStorage* storage = Services::Get<IStorage>();
    dump["offlineIncome"] =
        storage ? Json(storage->GetRef<PlayerProgress>().offlineIncomeMoney) : Json(nullptr);
    Population* population = ObjectTracker::GetAny<Population>();
    dump["population"] = population ? Json(population->currentPopulation()) : Json(nullptr);
    dump["milestone"] = population ? Json(population->currentMilestone()) : Json(nullptr);
    HappinessCalculator* happiness = FindInScenes<HappinessCalculator>();
    dump["happiness"] =
        happiness ? Json(happiness->CalculateHappiness(HappinessCalculator::GatherCounts())) : Json(nullptr);
    dump["slots"] = Slots();
    dump["grids"] = Grids();
    dump["popup"] = OpenPopup();
    dump["camera"] = Camera();
    dump["roads"] = Roads();
    RoutingManager* routing = ObjectTracker::GetAny<RoutingManager>();
    dump["routingReady"] = routing ? Json(routing->routingTablesReady()) : Json(nullptr);
    dump["crossroads"] = Crossroads();
    dump["cars"] = Cars();
    dump["analytics"] = Analytics();
    return dump.dump();
}

bool StateDump::WriteTo(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        engine::Log::Error(fmt::format("[Dump] Can't write the state dump to '{}'", path));
        return false;
    }
    out << Capture() << '\n';
    return static_cast<bool>(out);
}

}  // namespace Game
