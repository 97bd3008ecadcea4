/*
 * Keeps the list of back buttons and offers each Escape press to them in hierarchy order until one
 * takes it. Add and Remove only mark the order as stale; Update sorts once before the next use.
 * While a Hold lives, and for the rest of the frame it ends in, Update does nothing.
 */
#include "game/core/BackButtonListener.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "game/core/BackButton.h"
#include "game/core/HierarchicalSorting.h"

namespace Game {

void BackButtonListener::Add(BackButton* button) {
    if (!engine::IsAlive(button)) return;
    m_needSorting = true;
    m_buttons.erase(std::remove(m_buttons.begin(), m_buttons.end(), button), m_buttons.end());
    m_buttons.push_back(button);
}

void BackButtonListener::Remove(BackButton* button) {
    // A button being destroyed is no longer alive but must still leave the list.
    if (!button) return;
    m_needSorting = true;
    m_buttons.erase(std::remove(m_buttons.begin(), m_buttons.end(), button), m_buttons.end());
}

BackButtonListener::Hold::Hold(BackButtonListener* listener) : m_listener(listener) {
    if (listener) ++listener->m_holds;
}

BackButtonListener::Hold::~Hold() {
    BackButtonListener* listener = m_listener.Get();
    if (!listener) return;
    --listener->m_holds;
    listener->m_releasedFrame = engine::Engine::Get().frameCount();
}

bool BackButtonListener::held() const {
    return m_holds > 0 || m_releasedFrame == engine::Engine::Get().frameCount();
}

void BackButtonListener::Update() {
    if (m_buttons.empty() || held()) return;
    if (m_needSorting) {
        HierarchicalSorting::SortByHierarchyInPlace(m_buttons, true);
        m_needSorting = false;
    }
    if (!engine::Engine::Get().input().GetKeyDown(engine::KeyCode::Escape)) return;
    // A BackButton that runs its handler returns true, which ends the loop at once; a handler may
    // therefore enable or disable buttons and so change this list.
    for (BackButton* button : m_buttons)
        if (button->OnBackButtonPressed()) break;
}

}  // namespace Game
