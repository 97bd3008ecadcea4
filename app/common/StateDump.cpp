#include "app/common/StateDump.h"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>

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
