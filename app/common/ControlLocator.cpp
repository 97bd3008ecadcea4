/*
 * Goes through the live graphics for an enabled text that reads as wanted, takes the control that
 * handles it and raycasts at that control's middle to see whether a tap would reach it. A match
 * that is off screen or covered is passed over, and the first that passes is returned.
 */
#include "app/common/ControlLocator.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace App {

namespace {

// Line breaks only lay a text out ("D\nB\nG" on a narrow tab reads "DBG").
bool Shows(const std::string& shown, std::string_view wanted) {
    size_t w = 0;
    for (const char c : shown) {
        if (c == '\n') continue;
        if (w >= wanted.size() || wanted[w] != c) return false;
        ++w;
    }
    // The wanted text must be used up too, so "Shop" on screen does not match "Shops".
    return w == wanted.size();
}

}  // namespace

std::optional<engine::Vec2> ControlLocator::Find(std::string_view text) {
    const auto width = static_cast<float>(engine::Screen::width());
    const auto height = static_cast<float>(engine::Screen::height());
    for (engine::Graphic* graphic : engine::Graphic::allGraphics()) {
        const auto* shown = dynamic_cast<const engine::Text*>(graphic);
        if (!shown || !shown->isActiveAndEnabled() || !Shows(shown->text(), text)) continue;
        engine::Selectable* control = engine::EventSystem::FindHandler(shown->gameObject());
        const auto* rect = control ? control->GetComponent<engine::RectTransform>() : nullptr;
        if (!rect || !rect->rootCanvas()) continue;
        const engine::Rect r = rect->screenRect();
        const engine::Vec2 middle{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        if (middle.x < 0 || middle.y < 0 || middle.x >= width || middle.y >= height) continue;
        const engine::Graphic* top = engine::EventSystem::RaycastTopmost(middle);
        // The topmost graphic may be the control's own label or picture, so handlers are compared,
        // not graphics.
        if (!top || engine::EventSystem::FindHandler(top->gameObject()) != control) continue;
        // Flips y to count from the top: 100 becomes 860 on a 960-pixel screen.
        return engine::Vec2{middle.x, height - middle.y};
    }
    return std::nullopt;
}

}  // namespace App
