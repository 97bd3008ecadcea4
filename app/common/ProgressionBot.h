#pragma once
// A greedy player for the headless runner. It reads the city and the open popups to decide what to
// tap, and plays only by feeding touches into engine::Input, so every purchase goes through the
// input controller, the slots and the popups as a player's finger would. Each decision it buys the
// cheapest step (a building, an upgrade, or a free merge with a twin), collects the offline income,
// closes the milestone popup, and otherwise waits. It notes when milestones are reached and slots
// open, and gives up when nothing can ever be afforded again or its taps stop having any effect.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/Input.h"

namespace engine {
class Button;
class Engine;
class GameObject;
}  // namespace engine

namespace Game {
class BuildingSlot;
}

namespace App {

struct BotMilestone {
    int number = 0;
    double time = 0;  // game seconds
    int population = 0;
    float money = 0;
};

struct BotSlotOpening {
    std::string slotId;
    double time = 0;
};

struct BotFigures {
    std::vector<BotMilestone> milestones;
    std::vector<BotSlotOpening> slotOpenings;  // in the order the slots opened
    int slotCount = 0;
    double allSlotsOpenAt = -1;  // game seconds; -1 while some slot is closed
    double playedOutAt = -1;     // every slot built and nothing left to buy or merge; -1 before
    int taps = 0;                // touches the bot began (taps and drags)
    int drags = 0;
    int builds = 0;  // slot records that changed after the bot's taps, by kind
    int upgrades = 0;
    int merges = 0;
    int offlineIncomeCollected = 0;
    int coinsTapped = 0;  // coins the bot's taps collected
    double coinMoneyTapped = 0;
    int milestonePopupsClosed = 0;
    bool stuck = false;
    std::string stuckReason;
};

class ProgressionBot {
public:
    // The finger id the bot's touches carry; far from the ids of real fingers and scripts.
    static constexpr int kFingerId = 77;
    // Frames to wait after a gesture before the next decision (the first frames let the scene settle).
    static constexpr int kSettleFrames = 1;
    static constexpr int kStartFrames = 5;
    // A gesture whose expected result does not show within this many frames failed.
    static constexpr int kResultFrames = 8;
    // Failed gestures in a row after which the bot gives up.
    static constexpr int kMaxFailuresInARow = 12;
    // Game seconds a hopeless state must last before the bot calls itself stuck: houses and
    // population settle a little after each purchase and may still open a slot.
    static constexpr double kStuckGraceSeconds = 120;

    // Plays for `gameHours` hours of game time.
    explicit ProgressionBot(double gameHours);

    // Before each frame: observes the city and writes this frame's touch into the engine's input.
    void BeforeFrame(engine::Engine& engine);
    // After each frame: notes milestones and slot openings, and prints them.
    void AfterFrame(engine::Engine& engine);

    // The hours are played, or the bot is stuck.
    bool done() const { return m_done; }
    const BotFigures& figures() const { return m_figures; }
    // Prints the summary lines; 0 when the bot played to the end, 3 when it got stuck.
    int Finish(engine::Engine& engine);

    static std::string FormatGameTime(double seconds);

private:
    enum class Action {
        None,
        TapSlot,
        Pan,
        Build,
        Upgrade,
        Merge,
        CancelPopup,
        CollectOffline,
        CloseMilestone,
        TapCoin
    };

    struct Option {
        Action action = Action::None;  // Build, Upgrade or Merge
        Game::BuildingSlot* slot = nullptr;
        float cost = 0;
    };

    struct Gesture {
        std::vector<engine::Touch> frames;  // one touch per frame, Began first and Ended last
        size_t next = 0;
    };

    // What the bot waits to see after a gesture.
    struct Expectation {
        Action action = Action::None;
        std::string slotId;
        std::string signature;  // the slot record or popup state before the gesture
        int framesLeft = 0;
    };

    void Decide(engine::Engine& engine);
    bool HandleScenePopups();
    bool HandleCreatePopup(float money);
    bool HandleUpgradePopup(float money);
    void HandleCity(float money);
    // Taps a coin that is on screen and can be collected; false when there is none.
    bool TapCoinOnScreen();
    std::optional<Option> CheapestOption() const;
    bool CheckStuck(const std::optional<Option>& best, float money, float income);
    void CheckExpectation();
    void ReportFailure(const std::string& what);

    void Tap(const engine::Vec2& screenPoint, Action action, const std::string& slotId);
    void Drag(const engine::Vec2& from, const engine::Vec2& to);
    // Taps the first pressable button under the roots whose click is bound to `method`.
    bool TapButton(const std::vector<engine::GameObject*>& roots, const char* method, Action action,
                   const std::string& slotId);
    std::string SignatureOf(Action action, const std::string& slotId) const;

    void Observe(engine::Engine& engine);
    void Say(const std::string& line) const;

    double m_gameSeconds = 0;
    double m_endSeconds = 0;
    bool m_done = false;
    bool m_greeted = false;
    BotFigures m_figures;

    Gesture m_gesture;
    int m_settle = kStartFrames;
    std::optional<Expectation> m_expect;
    int m_failuresInARow = 0;
    int m_popupWaits = 0;   // decisions spent waiting for a scene popup to close
    int m_buttonWaits = 0;  // decisions spent waiting for a popup's button to become pressable
    std::string m_lastFailure;

    // Slots the bot should bring to the middle of the screen before its next tap on them.
    std::map<std::string, int> m_panRequests;
    // The cheapest offer seen on a slot's create popup; the popup is not opened again before then.
    std::map<std::string, float> m_offerPrice;
    double m_hopelessSince = -1;
    bool m_finished = false;  // every slot built and nothing left to buy (said once)

    float m_coinValue = 0;  // of the coin being tapped
    int m_lastMilestone = 0;
    std::map<std::string, bool> m_slotOpen;
};

}  // namespace App
