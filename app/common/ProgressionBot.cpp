/*
 * Plays the city through simulated touches, buying or merging whatever is cheapest, and gathers
 * figures on how fast it progresses. BeforeFrame sends at most one touch a frame; once a gesture
 * is out it waits for the result, and only then does Decide choose the next step. Each gesture
 * stores a text signature of the state it should change, and CheckExpectation calls it a success
 * when that text differs. AfterFrame advances game time and records milestones and slot openings.
 * The caller wraps every engine frame in BeforeFrame and AfterFrame, and calls Finish at the end
 * for the summary and the exit code.
 */
#include "app/common/ProgressionBot.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/scene/Event.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"
#include "game/city/BuildingSlot.h"
#include "game/city/Population.h"
#include "game/core/ObjectTracker.h"
#include "game/core/Services.h"
#include "game/economy/AllBuildingsConfig.h"
#include "game/economy/BuildingsConfigExtensionsCurrency.h"
#include "game/economy/BuildingsConfigExtensionsEvolution.h"
#include "game/economy/Currency.h"
#include "game/economy/PlayerProgress.h"
#include "game/incidents/Coin.h"
#include "game/incidents/IncidentStats.h"
#include "game/input/InputButtonMarker.h"
#include "game/persistence/IStorage.h"
#include "game/popups/CreateBuildingPopup.h"
#include "game/popups/CreateBuildingPopupCard.h"
#include "game/popups/NewMilestonePopup.h"
#include "game/popups/OfflineIncomePopup.h"
#include "game/popups/UpgradeBuildingPopup.h"
#include "game/scenes/SimplePopup.h"

namespace App {
namespace {

using engine::Vec2;

// The part of the screen a slot is tapped in: clear of the bars at the top and bottom and of the
// screen's edges, where the interface sits.
struct TapArea {
    float left, right, bottom, top;
    bool Contains(const Vec2& p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
    Vec2 centre() const { return {(left + right) * 0.5f, (bottom + top) * 0.5f}; }
};

// Computed anew on each use, so it follows a change of screen size. On a 1000 by 2000 screen it
// spans x 150 to 850 and y 440 to 1560, with its centre at (500, 1000).
TapArea CurrentTapArea() {
    const auto w = static_cast<float>(engine::Screen::width());
    const auto h = static_cast<float>(engine::Screen::height());
    return {w * 0.15f, w * 0.85f, h * 0.22f, h * 0.78f};
}

// Searches the scenes in order and returns the first match, or null when no scene holds a T.
template <class T>
T* FindInScenes() {
    engine::SceneManager& scenes = engine::Engine::Get().scenes();
    for (int i = 0; i < scenes.sceneCount(); ++i)
        for (engine::GameObject* root : scenes.GetSceneAt(i)->GetRootGameObjects())
            if (T* found = root->GetComponentInChildren<T>()) return found;
    return nullptr;
}

// Every root object of a component's scene: a popup scene keeps its controller and its canvas apart.
std::vector<engine::GameObject*> SceneRootsOf(const engine::Component& component) {
    if (const engine::Scene* scene = component.gameObject().scene()) return scene->GetRootGameObjects();
    return {&component.gameObject()};
}

template <class T>
T* FindUnder(const std::vector<engine::GameObject*>& roots) {
    for (engine::GameObject* root : roots)
        if (T* found = root->GetComponentInChildren<T>()) return found;
    return nullptr;
}

// Buttons are recognised by the method their persistent calls name, not by label or object name,
// so a changed text or layout does not matter. Renaming such a method means changing the strings
// passed to TapButton too.
bool CallsMethod(engine::Button& button, const char* method) {
    for (const engine::Event::PersistentCall& call : button.onClick().persistentCalls())
        if (call.method == method) return true;
    return false;
}

// Where a finger would press the button: the middle of its rect, when nothing covers it there.
bool PressPoint(engine::Button& button, Vec2& point) {
    const auto* rect = button.GetComponent<engine::RectTransform>();
    if (!rect || !button.IsInteractable()) return false;
    const engine::Rect r = rect->screenRect();
    // Written as a negation so that a NaN size is refused as well as a rect that is still
    // collapsed.
    if (!(r.width > 1 && r.height > 1)) return false;
    point = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    if (point.x < 0 || point.y < 0 || point.x >= static_cast<float>(engine::Screen::width()) ||
        point.y >= static_cast<float>(engine::Screen::height()))
        return false;
    // The topmost graphic at that point must lead back to this very button. If another panel lies
    // over it, a tap would go there instead, so the button counts as not pressable for now.
    engine::Graphic* top = engine::EventSystem::RaycastTopmost(point);
    return top && engine::EventSystem::FindHandler(top->gameObject()) == &button;
}

const Game::BuildingsEvolutionConfig* EvolutionTable() {
    const Game::AllBuildingsConfig* all = Game::AllBuildingsConfig::Registered();
    return all ? &all->GetEvolutionConfig() : nullptr;
}

// Points at the stored progress itself, not a copy; null while no storage is registered.
Game::PlayerProgress* Progress() {
    Game::IStorage* storage = Game::Services::Get<Game::IStorage>();
    return storage ? &storage->GetRef<Game::PlayerProgress>() : nullptr;
}

// Used as the signature of a slot: a build, an upgrade or a merge shows as a change in the
// building, its level or its sequence number.
std::string RecordText(const Game::SlotProgress& record) {
    return fmt::format("{}/{}/{}", record.buildingId, record.powerLevel, record.sequence);
}

bool SlotIsOpen(const Game::BuildingSlot& slot) {
    return slot.isUnlocked() && slot.isMilestoneReached();
}

Game::BuildingSlot* FindSlot(const std::string& slotId) {
    for (Game::BuildingSlot* slot : Game::ObjectTracker::Get<Game::BuildingSlot>())
        if (slot->slotId() == slotId) return slot;
    return nullptr;
}

// The tap target of a slot, active only while the slot can be tapped.
Game::InputButtonMarker* MarkerOf(Game::BuildingSlot& slot) {
    return slot.gameObject().GetComponentInChildren<Game::InputButtonMarker>();
}

bool ScreenPointOf(Game::BuildingSlot& slot, Vec2& point) {
    Game::InputButtonMarker* marker = MarkerOf(slot);
    engine::Camera* camera = engine::Camera::main();
    if (!marker || !camera) return false;
    const engine::Vec3 p = camera->WorldToScreenPoint(marker->transform().position());
    // A position that does not project to finite numbers is reported as no point at all, since NaN
    // would slip through the comparisons in the drag arithmetic.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    point = {p.x, p.y};
    return true;
}

Game::CreateBuildingPopup* OpenCreatePopup() {
    for (Game::CreateBuildingPopup* popup : Game::ObjectTracker::Get<Game::CreateBuildingPopup>())
        if (popup->isOpen()) return popup;
    return nullptr;
}

// A popup without a slot is passed over, so callers may use slot() on the result without a check
// of their own.
Game::UpgradeBuildingPopup* OpenUpgradePopup() {
    for (Game::UpgradeBuildingPopup* popup : Game::ObjectTracker::Get<Game::UpgradeBuildingPopup>())
        if (popup->isOpen() && popup->slot()) return popup;
    return nullptr;
}

// The index is the integer value of an Action, so the names must stay in the order of that enum,
// and a new action needs its name at the matching place.
const char* ActionName(int action) {
    static const char* const names[] = {"nothing",
                                        "tap on slot",
                                        "camera drag",
                                        "build",
                                        "upgrade",
                                        "merge",
                                        "close popup",
                                        "collect offline income",
                                        "close milestone popup",
                                        "tap on coin"};
    return names[action];
}

}  // namespace

// Negative hours count as zero, which ends the run after the first frame.
ProgressionBot::ProgressionBot(double gameHours) : m_endSeconds(std::max(0.0, gameHours) * 3600.0) {}

// Fractions are dropped and hours do not wrap at a day: 3725.9 seconds gives 01:02:05, and 100
// hours gives 100:00:00.
std::string ProgressionBot::FormatGameTime(double seconds) {
    const auto total = static_cast<long long>(std::max(0.0, seconds));
    return fmt::format("{:02}:{:02}:{:02}", total / 3600, total / 60 % 60, total % 60);
}

void ProgressionBot::Say(const std::string& line) const {
    engine::Log::Info("[Bot] " + line);
}

void ProgressionBot::BeforeFrame(engine::Engine& engine) {
    if (!m_greeted) {
        m_greeted = true;
        if (const Game::PlayerProgress* progress = Progress())
            for (const auto& [id, record] : progress->slotsProgress)
                if (record.wasBuiltAtSomePoint()) {
                    engine::Log::Warning(
                        "[Bot] the save already has buildings; the figures are not those of a "
                        "new player (start with an empty data folder)");
                    break;
                }
        // Observing before any time has passed records the slots that are open from the start at
        // time zero.
        Observe(engine);
    }
    if (m_done) return;

    std::vector<engine::Touch>& pending = engine.input().pending().touches;
    // Takes out the touch sent last frame, so the finger does not linger in the pending list once
    // its gesture is over.
    std::erase_if(pending, [](const engine::Touch& t) { return t.fingerId == kFingerId; });
    // A gesture goes out one touch a frame and nothing is judged meanwhile. The wait for its
    // result therefore begins only after the last touch, together with a short settling time.
    if (m_gesture.next < m_gesture.frames.size()) {
        pending.push_back(m_gesture.frames[m_gesture.next++]);
        if (m_gesture.next == m_gesture.frames.size()) m_settle = kSettleFrames;
        return;
    }
    // Checked before the settling wait, so a result is noticed during that wait too. Even after a
    // success the remaining settle frames pass before the next decision, and while the expectation
    // is still open no new gesture starts.
    if (m_expect) CheckExpectation();
    if (m_settle > 0) {
        --m_settle;
        return;
    }
    if (m_expect) return;
    Decide(engine);
}

void ProgressionBot::AfterFrame(engine::Engine& engine) {
    // Time is the sum of the engine's frame times, so every figure is in game seconds, however
    // fast the frames really run.
    m_gameSeconds += engine.deltaTime();
    Observe(engine);
    if (m_gameSeconds >= m_endSeconds) m_done = true;
}

void ProgressionBot::Observe(engine::Engine&) {
    if (const Game::Population* population = Game::ObjectTracker::GetAny<Game::Population>()) {
        // Population may pass several milestones in one frame. Each gets its own entry, with the
        // same time, population and money.
        while (m_lastMilestone < population->currentMilestone()) {
            ++m_lastMilestone;
            Game::Currency* currency = nullptr;
            const float money = Game::Services::TryGet(currency) ? currency->GetMoneyAmount() : 0.0f;
            m_figures.milestones.push_back(
                {m_lastMilestone, m_gameSeconds, population->currentPopulation(), money});
            Say(fmt::format("milestone {} at {} game time, population {}, money {:.0f}", m_lastMilestone,
                            FormatGameTime(m_gameSeconds), population->currentPopulation(), money));
        }
    }
    int slots = 0;
    int open = 0;
    for (Game::BuildingSlot* slot : Game::ObjectTracker::Get<Game::BuildingSlot>()) {
        ++slots;
        if (!SlotIsOpen(*slot)) continue;
        ++open;
        // The lookup adds a false entry for a slot met for the first time. Once set to true it
        // stays so, and each slot's opening is reported once.
        bool& seen = m_slotOpen[slot->slotId()];
        if (seen) continue;
        seen = true;
        m_figures.slotOpenings.push_back({slot->slotId(), m_gameSeconds});
        Say(fmt::format("slot {} open at {}", slot->slotId(), FormatGameTime(m_gameSeconds)));
    }
    m_figures.slotCount = slots;
    // Needs at least one slot, or a scene without slots would count as fully open with 0 of 0. A
    // negative allSlotsOpenAt means it has not happened yet, so only the first time is kept.
    if (slots > 0 && open == slots && m_figures.allSlotsOpenAt < 0) {
        m_figures.allSlotsOpenAt = m_gameSeconds;
        Say(fmt::format("all {} slots open at {}", slots, FormatGameTime(m_gameSeconds)));
    }
}

// ---- Decisions -----------------------------------------------------------------------------

void ProgressionBot::Decide(engine::Engine&) {
    Game::Currency* currency = nullptr;
    if (!Game::Services::TryGet(currency)) {
        ReportFailure("the scene has no Currency: nothing can be bought");
        return;
    }
    const float money = currency->GetMoneyAmount();
    // The order matters: popups come before the city, because an open one takes the touches meant
    // for what lies beneath it. Each handler returns true when it has claimed this turn, and only
    // one of them acts per decision. Coins come before purchases.
    if (HandleScenePopups()) return;
    if (HandleCreatePopup(money)) return;
    if (HandleUpgradePopup(money)) return;
    if (TapCoinOnScreen()) return;
    HandleCity(money);
}

bool ProgressionBot::HandleScenePopups() {
    Game::OfflineIncomePopup* offline = FindInScenes<Game::OfflineIncomePopup>();
    // Offline income takes precedence; the milestone popup is looked for only when there is none.
    Game::NewMilestonePopup* milestone = offline ? nullptr : FindInScenes<Game::NewMilestonePopup>();
    if (!offline && !milestone) {
        m_popupWaits = 0;
        return false;
    }
    const std::vector<engine::GameObject*> roots = SceneRootsOf(
        offline ? static_cast<engine::Component&>(*offline) : static_cast<engine::Component&>(*milestone));
    const Game::SimplePopup* shell = FindUnder<Game::SimplePopup>(roots);
    // Once collected or hiding, the popup closes its scene by itself; the bot waits, but not for ever.
    const bool closing = offline ? offline->alreadyCollected() : (!shell || shell->isHiding());
    // A milestone popup without its SimplePopup shell is treated as closing too, so it falls under
    // the limited wait below instead of being tapped.
    if (!closing) {
        m_popupWaits = 0;
        if (offline)
            TapButton(roots, "OnCollectPressed", Action::CollectOffline, {});
        else
            TapButton(roots, "Hide", Action::CloseMilestone, {});
    } else if (++m_popupWaits > kResultFrames * 4) {
        // Starting the count again gives the popup another full wait before the next failure is
        // reported. If it never closes, these failures add up in ReportFailure and end the run.
        m_popupWaits = 0;
        ReportFailure(fmt::format("the {} popup does not close", offline ? "offline income" : "milestone"));
    }
    // True even when no button could be pressed, so nothing behind the popup is touched while it
    // is up.
    return true;
}

bool ProgressionBot::HandleCreatePopup(float money) {
    Game::CreateBuildingPopup* popup = OpenCreatePopup();
    if (!popup) return false;
    Game::CreateBuildingPopupCard* best = nullptr;
    float cheapest = std::numeric_limits<float>::max();
    // Picks the cheaper of the cards the money covers and notes the lowest price on offer either
    // way. With offers of 400 and 300, money 500 builds the one for 300; money 250 builds neither,
    // stores 300 for the slot and cancels.
    for (Game::CreateBuildingPopupCard* card : {popup->leftCard(), popup->rightCard()}) {
        if (!card || !card->buildingConfig()) continue;
        cheapest = std::min(cheapest, card->costValue());
        if (card->costValue() <= money && (!best || card->costValue() < best->costValue())) best = card;
    }
    const std::string slotId = popup->slotId();
    if (best) {
        TapButton({&best->gameObject()}, "OnBuildPressed", Action::Build, slotId);
    } else {
        // The offers are dearer than the estimate: come back when the money covers them.
        m_offerPrice[slotId] = cheapest;
        TapButton({&popup->gameObject()}, "OnCancelPressed", Action::CancelPopup, slotId);
    }
    return true;
}

bool ProgressionBot::HandleUpgradePopup(float money) {
    Game::UpgradeBuildingPopup* popup = OpenUpgradePopup();
    if (!popup) return false;
    const std::string slotId = popup->slot()->slotId();
    // Options are compared across the whole city, so the open popup may belong to a slot that is
    // no longer the best choice. It is then cancelled, and HandleCity goes to the better slot.
    const std::optional<Option> best = CheapestOption();
    // A tie with the cheapest step keeps the open popup's building, which saves a camera move and a tap.
    const bool wanted =
        best && (best->slot == popup->slot() ||
                 (!popup->isEvolving() && popup->costValue() > 0 && popup->costValue() <= best->cost));
    // An evolving popup can be wanted only when its own slot is the best option, as the tie rule
    // above leaves evolving ones out. The action is checked as well, so the button is pressed only
    // if a merge is what was planned.
    if (wanted && popup->isEvolving() && best->action == Action::Merge) {
        TapButton({&popup->gameObject()}, "OnUpgradePressed", Action::Merge, slotId);
    } else if (wanted && !popup->isEvolving() && popup->costValue() > 0 && popup->costValue() <= money) {
        TapButton({&popup->gameObject()}, "OnUpgradePressed", Action::Upgrade, slotId);
    } else {
        // Also reached when the step is wanted but the money is short: the popup is closed instead
        // of standing open while the bot saves up.
        TapButton({&popup->gameObject()}, "OnCancelPressed", Action::CancelPopup, slotId);
    }
    return true;
}

void ProgressionBot::HandleCity(float money) {
    Game::Currency* currency = nullptr;
    const float income = Game::Services::TryGet(currency) ? currency->GetMoneyIncomePerSecond() : 0.0f;
    const std::optional<Option> best = CheapestOption();
    // CheckStuck runs first because it keeps the stuck timer up to date on each visit. If the
    // cheapest step is still too dear the bot does nothing and saves; it does not look for another
    // option, since every other one costs at least as much.
    if (CheckStuck(best, money, income) || !best || best->cost > money) return;

    Game::BuildingSlot& slot = *best->slot;
    Vec2 point;
    if (!ScreenPointOf(slot, point)) {
        ReportFailure(
            fmt::format("slot {} has no tap target on screen (no main camera or no marker)", slot.slotId()));
        return;
    }
    const TapArea area = CurrentTapArea();
    auto pan = m_panRequests.find(slot.slotId());
    if (!area.Contains(point) || pan != m_panRequests.end()) {
        // A request to centre the slot is good for one drag. Afterwards a slot inside the tap area
        // is tapped wherever it stands.
        if (pan != m_panRequests.end()) m_panRequests.erase(pan);
        // The ground follows the finger, so a drag from the middle by (middle - slot) brings the slot
        // to the middle; starting in the middle keeps the finger off the bars at the screen's edges.
        // A long way is cut to what fits on the screen and finished by the next drags.
        const Vec2 centre = area.centre();
        const float w = static_cast<float>(engine::Screen::width());
        const float h = static_cast<float>(engine::Screen::height());
        Vec2 delta = centre - point;
        // The share of the way that fits on the screen, the tighter axis deciding for both so the
        // direction is kept. On a screen 1000 wide, a slot at x -900 needs delta.x 1400 from the
        // centre at 500; fit is 450 / 1400, about 0.32, and the finger stops at x 950. The slot
        // then lies near -450, and later decisions drag again.
        float fit = 1.0f;
        if (delta.x > 0) fit = std::min(fit, (w * 0.95f - centre.x) / delta.x);
        if (delta.x < 0) fit = std::min(fit, (w * 0.05f - centre.x) / delta.x);
        if (delta.y > 0) fit = std::min(fit, (h * 0.9f - centre.y) / delta.y);
        if (delta.y < 0) fit = std::min(fit, (h * 0.1f - centre.y) / delta.y);
        delta *= std::max(0.0f, fit);
        // A drag of two pixels or less would hardly move anything, so a slot already at the centre
        // is tapped instead.
        if (std::abs(delta.x) + std::abs(delta.y) > 2.0f) {
            m_expect = Expectation{Action::Pan, slot.slotId(), SignatureOf(Action::Pan, slot.slotId()),
                                   kResultFrames};
            Drag(centre, centre + delta);
            return;
        }
    }
    Tap(point, Action::TapSlot, slot.slotId());
}

// Coins are looked up by the text of their instance id, because an Expectation carries its target
// as a string. Null means that the tracker no longer lists the coin.
static Game::Coin* FindCoin(const std::string& id) {
    for (Game::Coin* coin : Game::ObjectTracker::Get<Game::Coin>())
        if (std::to_string(coin->GetInstanceID()) == id) return coin;
    return nullptr;
}

bool ProgressionBot::TapCoinOnScreen() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return false;
    const TapArea area = CurrentTapArea();
    for (Game::Coin* coin : Game::ObjectTracker::Get<Game::Coin>()) {
        if (coin->isCollected() || coin->isSpawnDelayed()) continue;
        // Coins riding on cars are paid when the car is home; only coins with a tap target are tapped.
        Game::InputButtonMarker* marker = coin->GetComponent<Game::InputButtonMarker>();
        if (!marker || !marker->isActiveAndEnabled()) continue;
        const engine::Vec3 p = camera->WorldToScreenPoint(marker->transform().position());
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !area.Contains({p.x, p.y})) continue;
        // Remembered now, as the coin may be gone by the time the tap is confirmed and its value
        // is added to the figures.
        m_coinValue = coin->moneyValue();
        Tap({p.x, p.y}, Action::TapCoin, std::to_string(coin->GetInstanceID()));
        return true;
    }
    return false;
}

// Gives at most one option per open slot and returns the cheapest, whether or not the money covers
// it; the callers compare the cost themselves. Nothing comes back while the configuration or the
// progress is missing, or when no slot has a step left.
std::optional<ProgressionBot::Option> ProgressionBot::CheapestOption() const {
    const Game::BuildingsEvolutionConfig* table = EvolutionTable();
    const Game::AllBuildingsConfig* all = Game::AllBuildingsConfig::Registered();
    Game::PlayerProgress* progress = Progress();
    if (!table || !all || !progress) return std::nullopt;

    // Passed to the search for a merge partner, together with the stored progress, as the ids of
    // the slots that exist in the scene.
    std::vector<std::string> liveIds;
    for (Game::BuildingSlot* slot : Game::ObjectTracker::Get<Game::BuildingSlot>())
        liveIds.push_back(slot->slotId());

    // The price depends on the sequence number the next building of that type would get, so it has
    // to be asked for anew after each build.
    auto priceOf = [&](const Game::BuildingConfig& type) {
        return Game::BuildingsConfigExtensionsCurrency::GetInitialBuildingCost(
            *table, progress->GetNextBuildingSequenceNumber(type.buildingId));
    };
    std::optional<Option> best;
    auto consider = [&](Option option) {
        // Strictly cheaper, so among equal costs the slot the tracker lists first wins.
        if (!best || option.cost < best->cost) best = option;
    };
    for (Game::BuildingSlot* slot : Game::ObjectTracker::Get<Game::BuildingSlot>()) {
        if (!SlotIsOpen(*slot)) continue;
        const Game::SlotProgress& record = slot->progress();
        if (record.isBuilt()) {
            const Game::BuildingEvolutionInfo info =
                Game::BuildingsConfigExtensionsEvolution::GetEvolutionInfo(*table, record.powerLevel);
            if (info.isMaxLevel()) continue;
            // At this point the next step is a merge, not a paid upgrade. With a partner it costs
            // nothing and so comes before anything that has a price; without one the slot offers
            // no option at all for now.
            if (info.nextLevelUpIsEvolution()) {
                std::string partner;
                if (Game::BuildingsConfigExtensionsEvolution::TryToFindAnotherBuildingForEvolving(
                        *progress, slot->slotId(), liveIds, partner))
                    consider({Action::Merge, slot, 0.0f});
                continue;
            }
            consider({Action::Upgrade, slot,
                      Game::BuildingsConfigExtensionsCurrency::GetNextLevelUpgradeCost(*table, record)});
            continue;
        }
        // The offers: the slot's own options for its very first building, else any type.
        float cost = std::numeric_limits<float>::max();
        const bool own = !record.wasBuiltAtSomePoint() && !slot->predefinedOptions().empty();
        if (own) {
            for (const auto& type : slot->predefinedOptions())
                if (type.get()) cost = std::min(cost, priceOf(*type));
        } else {
            for (const auto& type : all->buildings)
                if (type.get()) cost = std::min(cost, priceOf(*type));
        }
        // A price seen in the popup can only raise the estimate: an estimate of 200 with a seen
        // offer of 300 counts as 300. This keeps the bot from reopening the same popup before it
        // can pay.
        if (auto seen = m_offerPrice.find(slot->slotId()); seen != m_offerPrice.end())
            cost = std::max(cost, seen->second);
        consider({Action::Build, slot, cost});
    }
    return best;
}

// Returns true when HandleCity should do nothing this turn: the island is played out, the run has
// just ended as stuck, or a hopeless state is still within its grace time. False means that play
// goes on, which includes saving up while there is income.
bool ProgressionBot::CheckStuck(const std::optional<Option>& best, float money, float income) {
    std::string reason;
    if (!best) {
        std::string closed;
        for (Game::BuildingSlot* slot : Game::ObjectTracker::Get<Game::BuildingSlot>())
            if (!SlotIsOpen(*slot)) closed += (closed.empty() ? "" : ", ") + slot->slotId();
        // No option and no closed slot is a good end, not a failure. The run continues to its set
        // time, and playedOutAt keeps only the first moment this was reached.
        if (closed.empty()) {
            // Every slot is open and built; what stands is at its highest level or waits for a twin that
            // can no longer come. The island is played out: nothing is blocked.
            if (!m_finished) {
                m_finished = true;
                if (m_figures.playedOutAt < 0) m_figures.playedOutAt = m_gameSeconds;
                Say("nothing left to buy or merge from " + FormatGameTime(m_gameSeconds) +
                    " on: every slot is built");
            }
            m_hopelessSince = -1;
            return true;
        }
        reason = "nothing left to buy or merge, and slots " + closed + " can no longer open";
    } else if (best->cost > money && income <= 0.0f) {
        reason =
            fmt::format("no income and nothing affordable (cheapest: {} on slot {} for {:.0f}, money {:.0f})",
                        ActionName(static_cast<int>(best->action)), best->slot->slotId(), best->cost, money);
    }
    m_finished = false;
    if (reason.empty()) {
        m_hopelessSince = -1;
        return false;
    }
    // The hopeless state must last without a break for kStuckGraceSeconds of game time. Any visit
    // on which no reason is found sets the start back to -1, so a coin or a late payment can still
    // rescue the run.
    if (m_hopelessSince < 0) m_hopelessSince = m_gameSeconds;
    if (m_gameSeconds - m_hopelessSince < kStuckGraceSeconds) return true;
    m_figures.stuck = true;
    m_figures.stuckReason = reason;
    m_done = true;
    engine::Log::Error("[Bot] stuck at " + FormatGameTime(m_gameSeconds) + ": " + reason);
    return true;
}

// ---- Gestures and their results ----------------------------------------------------------------

void ProgressionBot::Tap(const Vec2& screenPoint, Action action, const std::string& slotId) {
    // The signature is taken before the first touch goes out, so it describes the state the tap is
    // meant to change.
    m_expect = Expectation{action, slotId, SignatureOf(action, slotId), kResultFrames};
    engine::Touch down;
    down.fingerId = kFingerId;
    down.position = screenPoint;
    down.phase = engine::TouchPhase::Began;
    engine::Touch up = down;
    up.phase = engine::TouchPhase::Ended;
    m_gesture = Gesture{{down, up}, 0};
    ++m_figures.taps;
}

void ProgressionBot::Drag(const Vec2& from, const Vec2& to) {
    // With two steps a drag is four touches: down, halfway, full way, up. A drag of 450 pixels
    // moves 225 in each step, and deltaPosition carries that step, not the whole way.
    constexpr int kSteps = 2;
    Gesture gesture;
    Vec2 last = from;
    engine::Touch touch;
    touch.fingerId = kFingerId;
    touch.position = from;
    touch.phase = engine::TouchPhase::Began;
    gesture.frames.push_back(touch);
    for (int i = 1; i <= kSteps; ++i) {
        const Vec2 p = from + (to - from) * (static_cast<float>(i) / kSteps);
        touch.position = p;
        touch.deltaPosition = p - last;
        touch.phase = engine::TouchPhase::Moved;
        gesture.frames.push_back(touch);
        last = p;
    }
    // The finger lifts where it stopped. Without clearing the delta, the last step would be sent a
    // second time with the Ended touch.
    touch.deltaPosition = Vec2(0);
    touch.phase = engine::TouchPhase::Ended;
    gesture.frames.push_back(touch);
    m_gesture = std::move(gesture);
    // A drag counts as a tap too, and the summary prints drags as a part of the taps. The
    // expectation is set by the caller, not here as in Tap.
    ++m_figures.taps;
    ++m_figures.drags;
}

// Looks through all buttons under the roots for one bound to the method that can be pressed right
// now, and taps the first. True means that a tap is queued; false means either a failure was
// reported or the bot should try again.
bool ProgressionBot::TapButton(const std::vector<engine::GameObject*>& roots, const char* method,
                               Action action, const std::string& slotId) {
    std::vector<engine::Button*> buttons;
    for (engine::GameObject* root : roots) {
        std::vector<engine::Button*> under;
        root->GetComponentsInChildren(under);
        buttons.insert(buttons.end(), under.begin(), under.end());
    }
    const std::string where = roots.empty() ? std::string("?") : roots.front()->name();
    bool bound = false;
    for (engine::Button* button : buttons) {
        if (!CallsMethod(*button, method)) continue;
        // Tells a popup that lacks such a button, which fails at once, from one whose button is
        // only not ready yet.
        bound = true;
        Vec2 point;
        if (!PressPoint(*button, point)) continue;
        Tap(point, action, slotId);
        return true;
    }
    if (!bound) {
        ReportFailure(fmt::format("'{}' has no button bound to {}", where, method));
        return false;
    }
    // Still appearing, or covered: a few frames later it may be pressable.
    m_settle = 1;
    // One settle frame means a retry every second frame. The count runs on across calls and is
    // cleared by any gesture that works, so only a button that stays blocked is reported.
    if (++m_buttonWaits > kResultFrames * 4) {
        m_buttonWaits = 0;
        ReportFailure(fmt::format("the button for {} on '{}' cannot be pressed", method, where));
    }
    return false;
}

// Describes the part of the state that an action should change, as text. It is computed once
// before the gesture and again on each check, so it must depend on nothing that shifts by itself,
// or an idle change would pass for success.
std::string ProgressionBot::SignatureOf(Action action, const std::string& slotId) const {
    switch (action) {
        case Action::TapSlot:
        // Opening and cancelling are both seen in which popups are open and for which slot:
        // tapping slot A turns \"-|-\" into \"A|-\" or \"-|A\", and cancelling turns it back.
        case Action::CancelPopup: {
            const Game::CreateBuildingPopup* create = OpenCreatePopup();
            const Game::UpgradeBuildingPopup* upgrade = OpenUpgradePopup();
            return fmt::format("{}|{}", create ? create->slotId() : "-",
                               upgrade ? upgrade->slot()->slotId() : "-");
        }
        case Action::Pan: {
            Vec2 point;
            Game::BuildingSlot* slot = FindSlot(slotId);
            // Whole pixels, so a camera shift too small to change the rounded position does not
            // count as a successful drag.
            if (!slot || !ScreenPointOf(*slot, point)) return "-";
            return fmt::format("{:.0f},{:.0f}", point.x, point.y);
        }
        case Action::Build:
        case Action::Upgrade:
        case Action::Merge: {
            Game::BuildingSlot* slot = FindSlot(slotId);
            return slot ? RecordText(slot->progress()) : "-";
        }
        case Action::TapCoin: {
            const Game::Coin* coin = FindCoin(slotId);
            // A coin that has left the tracker reads as collected, the same as one that is still
            // there but already taken.
            return coin && !coin->isCollected() ? "waiting" : "collected";
        }
        case Action::CollectOffline: {
            const Game::OfflineIncomePopup* popup = FindInScenes<Game::OfflineIncomePopup>();
            return popup ? (popup->alreadyCollected() ? "collected" : "waiting") : "gone";
        }
        case Action::CloseMilestone: {
            const Game::SimplePopup* shell = nullptr;
            if (Game::NewMilestonePopup* popup = FindInScenes<Game::NewMilestonePopup>())
                shell = FindUnder<Game::SimplePopup>(SceneRootsOf(*popup));
            // The start of the hiding already differs from \"shown\", so the tap succeeds then;
            // HandleScenePopups waits for the scene to go away.
            return shell ? (shell->isHiding() ? "hiding" : "shown") : "gone";
        }
        case Action::None:
            break;
    }
    return {};
}

void ProgressionBot::CheckExpectation() {
    Expectation& e = *m_expect;
    if (SignatureOf(e.action, e.slotId) != e.signature) {
        // Any success clears both counts, so only failures without a single working gesture
        // between them add up to stuck.
        m_failuresInARow = 0;
        m_buttonWaits = 0;
        switch (e.action) {
            case Action::Build:
                ++m_figures.builds;
                m_offerPrice.clear();  // every price of that type moved
                break;
            case Action::Upgrade:
                ++m_figures.upgrades;
                break;
            case Action::Merge:
                ++m_figures.merges;
                m_offerPrice.clear();
                break;
            case Action::CollectOffline:
                ++m_figures.offlineIncomeCollected;
                break;
            case Action::CloseMilestone:
                ++m_figures.milestonePopupsClosed;
                break;
            case Action::TapCoin:
                ++m_figures.coinsTapped;
                m_figures.coinMoneyTapped += m_coinValue;
                break;
            // Opening a slot, cancelling and dragging have no figure to raise here; their taps
            // were counted when the gesture was made.
            default:
                break;
        }
        m_expect.reset();
        return;
    }
    if (--e.framesLeft > 0) return;
    // Copied first, because e refers into m_expect and is gone after the reset.
    const Action action = e.action;
    const std::string slotId = e.slotId;
    m_expect.reset();
    // A slot tap that opened nothing may have landed on the interface: centre the slot first.
    if (action == Action::TapSlot) m_panRequests[slotId] = 1;
    ReportFailure(fmt::format("{}{} had no effect", ActionName(static_cast<int>(action)),
                              slotId.empty() ? "" : " " + slotId));
}

// Logs the failure and counts it. The run goes on, as a single miss may come from an animation or
// a popup that opened in between; only kMaxFailuresInARow of them in a row end it as stuck.
void ProgressionBot::ReportFailure(const std::string& what) {
    m_lastFailure = what;
    ++m_failuresInARow;
    engine::Log::Warning(fmt::format("[Bot] {} at {}", what, FormatGameTime(m_gameSeconds)));
    if (m_failuresInARow < kMaxFailuresInARow) return;
    m_figures.stuck = true;
    m_figures.stuckReason = fmt::format("{} failed attempts in a row, the last: {}", m_failuresInARow, what);
    m_done = true;
    engine::Log::Error("[Bot] stuck at " + FormatGameTime(m_gameSeconds) + ": " + m_figures.stuckReason);
}

// Logs the summary and returns the exit code: 3 when the bot got stuck, otherwise 0. It works
// without a Currency or a Population, printing zeros for them.
int ProgressionBot::Finish(engine::Engine& engine) {
    // One last look at the city. Milestones and slots already recorded are not added twice.
    Observe(engine);
    Game::Currency* currency = nullptr;
    const bool hasCurrency = Game::Services::TryGet(currency);
    const Game::Population* population = Game::ObjectTracker::GetAny<Game::Population>();
    int built = 0;
    for (Game::BuildingSlot* slot : Game::ObjectTracker::Get<Game::BuildingSlot>())
        if (slot->progress().isBuilt()) ++built;
    Say(fmt::format("summary after {} game time: milestone {}, population {}, money {:.0f}, income {:.1f}/s",
                    FormatGameTime(m_gameSeconds), m_lastMilestone,
                    population ? population->currentPopulation() : 0,
                    hasCurrency ? currency->GetMoneyAmount() : 0.0f,
                    hasCurrency ? currency->GetMoneyIncomePerSecond() : 0.0f));
    Say(fmt::format(
        "summary: {} of {} slots open, {} built; {} builds, {} upgrades, {} merges; {} taps ({} drags); "
        "offline income collected {}, milestone popups closed {}",
        m_figures.slotOpenings.size(), m_figures.slotCount, built, m_figures.builds, m_figures.upgrades,
        m_figures.merges, m_figures.taps, m_figures.drags, m_figures.offlineIncomeCollected,
        m_figures.milestonePopupsClosed));
    if (m_figures.allSlotsOpenAt >= 0) {
        Say("summary: all slots open at " + FormatGameTime(m_figures.allSlotsOpenAt));
    } else {
        std::string closed;
        // Goes by what was ever seen open, not by the present state, so this list agrees with the
        // count of openings printed above.
        for (Game::BuildingSlot* slot : Game::ObjectTracker::Get<Game::BuildingSlot>())
            if (!m_slotOpen[slot->slotId()]) closed += (closed.empty() ? "" : ", ") + slot->slotId();
        Say("summary: slots still closed: " + (closed.empty() ? std::string("none") : closed));
    }
    if (m_figures.playedOutAt >= 0)
        Say("summary: nothing left to buy or merge from " + FormatGameTime(m_figures.playedOutAt));
    // These totals come from the game's own counters, so they include coins and incidents the bot
    // had no hand in; coinsTapped counts only its own confirmed taps.
    const Game::IncidentStats& incidents = Game::IncidentStats::Current();
    Say(fmt::format(
        "summary: coins tapped {} worth {:.0f}; coins paid in all {} worth {:.0f}, cars' roof coins included "
        "(incident coins: {} made, {} refused next to another, {} expired)",
        m_figures.coinsTapped, m_figures.coinMoneyTapped, incidents.coinsCollected, incidents.coinMoney,
        incidents.coinsSpawned, incidents.coinsRefused, incidents.coinsExpired));
    Say(fmt::format(
        "summary: incidents: {} houses caught fire, {} fires put out, {} houses burnt down, {} rebuilt; "
        "{} crimes, {} stopped by the police, {} ran off; {} road segments damaged, {} repaired",
        incidents.firesStarted, incidents.firesPutOut, incidents.housesBurnt, incidents.housesRebuilt,
        incidents.crimesStarted, incidents.crimesStopped, incidents.crimesEnded, incidents.roadsDamaged,
        incidents.roadsRepaired));
    if (m_figures.stuck) {
        Say("summary: STUCK: " + m_figures.stuckReason);
        return 3;
    }
    return 0;
}

}  // namespace App
