/*
 * Shows the city's population and counts towards each new figure over time. A recalculation event
 * sets the start and end of a count, Update moves along it, and ShowValue writes each step to the
 * text, the bar and the displayed fields. The displayed milestone doubles as memory: when a step
 * raises it, Update opens the popup and holds the number on the threshold until the popup is gone.
 * Listening follows enabling and disabling, with Start taking the place of the first OnEnable.
 */
#include "game/feedback/PopulationCounter.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Ease.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/city/Population.h"
#include "game/city/PopulationConfigExtensions.h"
#include "game/core/ObjectTracker.h"
#include "game/popups/NewMilestonePopupSettings.h"
#include "game/scenes/SceneDeclarations.h"
#include "game/scenes/Scenes.h"

namespace Game {

// Declared by identity; its class comes with its scene.
class NewMilestonePopup;

void PopulationCounter::Reflect(engine::TypeBuilder<PopulationCounter>& t) {
    t.Field("m_valueText", &PopulationCounter::m_valueText)
        .Field("m_populationConfig", &PopulationCounter::m_populationConfig)
        .Field("m_population", &PopulationCounter::m_population)
        .Field("m_progressBar", &PopulationCounter::m_progressBar)
        .Field("m_increaseEasing", &PopulationCounter::m_increaseEasing)
        .Field("m_increaseDuration", &PopulationCounter::m_increaseDuration);
}

bool PopulationCounter::IsMilestonePopupPresent() {
    return Scenes::IsQueuedOrOpen<NewMilestonePopup>();
}

Population* PopulationCounter::population() const {
    if (Population* own = m_population.Get()) return own;
    return ObjectTracker::GetAny<Population>();
}

const PopulationConfig* PopulationCounter::config() const {
    if (m_populationConfig) return m_populationConfig.get();
    const Population* p = population();
    return p ? p->populationConfig() : nullptr;
}

void PopulationCounter::Awake() {
    m_ease = engine::ParseEase(m_increaseEasing, engine::Ease::InOutSine);
}

void PopulationCounter::Start() {
    // Set before anything else, so that every later OnEnable subscribes by itself.
    m_started = true;
    Listen();
    // A counter made after the first count still shows the city's figure.
    if (const Population* p = population()) ShowValue(p->currentPopulation(), false);
}

// The population may wake after this counter, so listening starts with the first frame.
void PopulationCounter::OnEnable() {
    if (m_started) Listen();
}

void PopulationCounter::OnDisable() {
    StopListening();
    // A count cut short jumps to its end. ShowValue moves the displayed milestone as well, so no
    // popup opens for milestones in the skipped part.
    if (m_counting) ShowValue(m_countTo, false);
    m_counting = false;
}

void PopulationCounter::OnDestroy() {
    StopListening();
}

void PopulationCounter::Listen() {
    // An id of 0 stands for not listening; this check keeps a second call from subscribing twice.
    if (m_listenerId != 0) return;
    Population* p = population();
    if (!p) {
        engine::Log::Warning("PopulationCounter on '" + gameObject().name() + "': no Population to show");
        return;
    }
    m_listenedPopulation = p;
    m_listenerId =
        p->onPopulationRecalculated.AddListener([this](bool initial) { OnPopulationRecalculated(initial); });
}

void PopulationCounter::StopListening() {
    if (Population* p = m_listenedPopulation.Get(); p && m_listenerId != 0)
        p->onPopulationRecalculated.RemoveListener(m_listenerId);
    // Resetting the id lets Listen subscribe again and makes a second stop, as when OnDestroy
    // follows OnDisable, do nothing.
    m_listenerId = 0;
    m_listenedPopulation = nullptr;
}

void PopulationCounter::OnPopulationRecalculated(bool initialSetup) {
    const Population* p = population();
    if (!p) return;
    // The first setup is shown at once, so a loaded city neither counts up from 0 nor announces
    // milestones it already has.
    if (initialSetup) {
        m_counting = false;
        ShowValue(p->currentPopulation(), false);
        return;
    }
    m_counting = true;
    // Starts from the number on screen, so a recalculation in mid-count goes on without a jump,
    // with the full duration ahead of it. A lower figure counts down the same way.
    m_countFrom = m_displayedPopulation;
    m_countTo = p->currentPopulation();
    m_elapsed = 0;
}

void PopulationCounter::Update() {
    if (!m_counting) return;
    // Returning before the time is advanced freezes the count, which later goes on from the same
    // point.
    if (Scenes::IsSomeSceneCurrentlyLoading() || IsMilestonePopupPresent()) return;
    // Time is added at the end of Update, so the first step shows the starting number. A duration
    // of zero or less finishes in one step.
    const float t = m_increaseDuration > 0 ? std::clamp(m_elapsed / m_increaseDuration, 0.0f, 1.0f) : 1.0f;
    // Easings that overshoot are cut to the range, or the number would run past its target and
    // could announce a milestone not yet reached.
    const double eased = std::clamp(engine::Evaluate(m_ease, t), 0.0f, 1.0f);
    // Worked out in double, because float cannot hold every whole number above 16,777,216. Halfway
    // from 100 to 200 gives 150.
    const double exact = m_countFrom + (static_cast<double>(m_countTo) - m_countFrom) * eased;
    const int shown = static_cast<int>(std::nearbyint(exact));  // the default rounding: half to even
    // Read before ShowValue overwrites it.
    const int milestoneBefore = m_displayedMilestone;
    ShowValue(shown, false);
    bool popupOpened = false;
    if (m_displayedMilestone > milestoneBefore) {
        const PopulationConfig* table = config();
        // Steps back to the threshold just passed: with a milestone at 350 and 362 shown, 12 are
        // past it and 350 is announced. If one step passes several milestones, only the highest
        // gets a popup.
        const int reached =
            table ? shown - GetPopulationSummary(*table, shown).populationSinceLastMilestone : shown;
        Scenes::OpenPopup<NewMilestonePopup>(NewMilestonePopupSettings(reached));
        // The number rests on the threshold with a full bar while the popup is up. The displayed
        // milestone stays at the new one, so the next step does not announce it again.
        ShowValue(reached, true);
        popupOpened = true;
    }
    // A milestone passed on the last step is still announced: the count ends after the popup.
    if (t >= 1 && !popupOpened) {
        // Written from the target itself, so an easing that ends slightly off 1 still leaves the
        // right figure.
        ShowValue(m_countTo, false);
        m_counting = false;
        return;
    }
    m_elapsed += engine::Engine::Get().deltaTime();
}

void PopulationCounter::ShowValue(int value, bool fullBar) {
    const PopulationConfig* table = config();
    PopulationSummary summary;
    if (table) summary = GetPopulationSummary(*table, value);
    m_displayedPopulation = value;
    m_displayedMilestone = summary.currentMilestoneNumber;
    if (engine::Text* text = m_valueText.Get()) text->SetText(std::to_string(value));
    if (engine::Image* bar = m_progressBar.Get()) {
        // On a threshold nothing is gathered yet towards the next milestone, so the full bar has
        // to be asked for. The test for a value above 0 keeps an empty city, which also has
        // nothing gathered, from showing one.
        const bool full = fullBar && value > 0 && summary.populationSinceLastMilestone == 0;
        bar->SetFillAmount(full ? 1.0f : summary.populationMilestoneProgress());
    }
}

}  // namespace Game
