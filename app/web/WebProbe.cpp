/*
 * Answers a page script's questions about the running game: its state, where to tap to open a free
 * slot or buy a building, and how long frames take. Points are CSS pixels from the canvas's top
 * left, converted with the ratio the app sets whenever it applies a screen size, and "{}" means
 * there is nothing to tap. Frame times pile up until TakeTimings reports and clears them. Each
 * exported function returns a pointer into its own static string.
 */
#include "app/web/WebProbe.h"

#include <emscripten/emscripten.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/common/StateDump.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"
#include "game/city/BuildingSlot.h"
#include "game/core/ObjectTracker.h"
#include "game/input/InputButtonMarker.h"
#include "game/popups/CreateBuildingPopup.h"
#include "game/popups/CreateBuildingPopupCard.h"

namespace App {

double WebProbe::s_pixelRatio = 1;
// Filled and cleared together, so both lists have the same length.
std::vector<double> WebProbe::s_simulation;
std::vector<double> WebProbe::s_drawing;

namespace {

// Takes a copy, so sorting leaves the caller's samples in order. An even count averages the middle
// two: 4, 8, 10, 20 gives 9.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Engine pixels (bottom-left origin) to the canvas's CSS pixels (top-left).
nlohmann::json CssPoint(engine::Vec2 p, double ratio) {
    // At ratio 2 on a screen 1600 pixels high, (200, 400) becomes x 100 and y (1600 - 400) / 2 =
    // 600.
    return {{"x", p.x / ratio}, {"y", (engine::Screen::height() - p.y) / ratio}};
}

// True only when the topmost graphic at the button's centre leads back to this same button, so one
// covered by something else fails. The point is written before that test; use it only on true.
bool Pressable(engine::Button& button, engine::Vec2& point) {
    const auto* rect = button.GetComponent<engine::RectTransform>();
    if (!rect || !button.IsInteractable()) return false;
    const engine::Rect r = rect->screenRect();
    // Written as a negated test so that a NaN size is rejected too.
    if (!(r.width > 1 && r.height > 1)) return false;
    point = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    engine::Graphic* top = engine::EventSystem::RaycastTopmost(point);
    return top && engine::EventSystem::FindHandler(top->gameObject()) == &button;
}

}  // namespace

void WebProbe::SetPixelRatio(double ratio) {
    // CssPoint divides by the ratio, so zero, negative and NaN values become 1.
    s_pixelRatio = ratio > 0 ? ratio : 1;
}

void WebProbe::RecordFrame(double simulationMs, double drawMs) {
    // A bounded window: the bench reads it every few seconds.
    if (s_simulation.size() >= 100000) return;
    s_simulation.push_back(simulationMs);
    s_drawing.push_back(drawMs);
}

std::string WebProbe::State() {
    return Game::StateDump::Capture();
}

// Gives the first slot that is unlocked, has reached its milestone, holds no building and has its
// marker on the screen. A slot that fails one test is passed over, not the end of the search.
std::string WebProbe::OpenSlotPoint() {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return "{}";
    for (Game::BuildingSlot* slot : Game::ObjectTracker::Get<Game::BuildingSlot>()) {
        if (!slot->isUnlocked() || !slot->isMilestoneReached() || !slot->progress().buildingId.empty())
            continue;
        auto* marker = slot->gameObject().GetComponentInChildren<Game::InputButtonMarker>();
        if (!marker) continue;
        const engine::Vec3 p = camera->WorldToScreenPoint(marker->transform().position());
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.x < 0 || p.y < 0 ||
            p.x >= static_cast<float>(engine::Screen::width()) ||
            p.y >= static_cast<float>(engine::Screen::height()))
            continue;
        nlohmann::json out = CssPoint({p.x, p.y}, s_pixelRatio);
        out["id"] = slot->slotId();
        return out.dump();
    }
    return "{}";
}

// Looks in the first open popup only and picks the cheaper card with a pressable build button.
// Equal costs keep the left card, which is tried first and replaced only by a strictly lower cost.
std::string WebProbe::BuyPoint() {
    for (Game::CreateBuildingPopup* popup : Game::ObjectTracker::Get<Game::CreateBuildingPopup>()) {
        if (!popup->isOpen()) continue;
        Game::CreateBuildingPopupCard* best = nullptr;
        engine::Vec2 bestPoint{0};
        for (Game::CreateBuildingPopupCard* card : {popup->leftCard(), popup->rightCard()}) {
            if (!card || !card->buildingConfig()) continue;
            std::vector<engine::Button*> buttons;
            card->gameObject().GetComponentsInChildren(buttons);
            for (engine::Button* button : buttons) {
                engine::Vec2 point;
                bool builds = false;
                // The build button is recognised by the method its click calls, not by its name or
                // place in the card.
                for (const auto& call : button->onClick().persistentCalls())
                    builds = builds || call.method == "OnBuildPressed";
                if (!builds || !Pressable(*button, point)) continue;
                if (!best || card->costValue() < best->costValue()) {
                    best = card;
                    bestPoint = point;
                }
            }
        }
        if (!best) return "{}";
        nlohmann::json out = CssPoint(bestPoint, s_pixelRatio);
        out["price"] = best->costValue();
        return out.dump();
    }
    return "{}";
}

std::string WebProbe::TakeTimings() {
    nlohmann::json out = {{"frames", s_simulation.size()},
                          {"simulationMs", Median(s_simulation)},
                          {"drawMs", Median(s_drawing)}};
    // Cleared after the medians are taken, so each call covers just the frames since the previous
    // one, and recording resumes if the window was full.
    s_simulation.clear();
    s_drawing.clear();
    return out.dump();
}

}  // namespace App

// The page's handles on the probe; each answer lives until the next call.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* city_probe_state() {
    // Static because the caller gets a bare pointer: a local string would be gone by the time the
    // page reads it.
    static std::string text;
    text = App::WebProbe::State();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* city_probe_open_slot() {
    static std::string text;
    text = App::WebProbe::OpenSlotPoint();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* city_probe_buy_point() {
    static std::string text;
    text = App::WebProbe::BuyPoint();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* city_probe_timings() {
    static std::string text;
    text = App::WebProbe::TakeTimings();
    return text.c_str();
}
}
