/*
 * Registers the two modules' types first and then the game's trackers, each under the same string
 * that its className() returns; keep the two in step when renaming a tracker.
 */
#include "game/analytics/GameAnalyticsTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/analytics/GameSessionTracker.h"
#include "game/analytics/ProgressionTracker.h"
#include "game/analytics/PurchaseTracker.h"
#include "modules/analytics/AnalyticsTypes.h"
#include "modules/user_consent/UserConsentTypes.h"

namespace Game {

void RegisterGameAnalyticsTypes() {
    Brisk::Analytics::RegisterAnalyticsTypes();
    Brisk::UserConsent::RegisterUserConsentTypes();
    engine::TypeRegistry::RegisterAsset<ProgressionTracker>("ProgressionTracker");
    engine::TypeRegistry::RegisterAsset<PurchaseTracker>("PurchaseTracker");
    engine::TypeRegistry::RegisterAsset<GameSessionTracker>("GameSessionTracker");
}

}  // namespace Game
