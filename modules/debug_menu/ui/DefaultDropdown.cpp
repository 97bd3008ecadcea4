/*
 * Mirrors the engine dropdown's open state with a list of option rows built from a template. Each
 * frame runs the update hook, then ShowList creates, keeps or removes rows to match the dropdown.
 * A tap on a row selects its index on the engine dropdown, whose change event is passed on through
 * onIndexChanged. Closing or disabling destroys the rows, so an open list starts from fresh ones.
 */
#include "modules/debug_menu/ui/DefaultDropdown.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Template.h"
#include "engine/ui/Dropdown.h"
#include "modules/debug_menu/ui/DefaultButton.h"

namespace UDM::UI {

void DefaultDropdown::Reflect(engine::TypeBuilder<DefaultDropdown>& t) {
    t.Field("m_dropdown", &DefaultDropdown::m_dropdown)
        .Field("m_optionsContainer", &DefaultDropdown::m_optionsContainer)
        .Field("m_optionTemplate", &DefaultDropdown::m_optionTemplate);
}

engine::Dropdown* DefaultDropdown::dropdown() const {
    return m_dropdown.Get();
}

void DefaultDropdown::Awake() {
    if (!m_dropdown) m_dropdown = GetComponent<engine::Dropdown>();
    if (engine::Dropdown* d = m_dropdown.Get())
        m_listener = d->onValueChanged().AddListener([this](int index) {
            // The hook is looked up at the time of the event, so it may be assigned after Awake.
            if (onIndexChanged) onIndexChanged(index);
        });
    if (engine::Transform* list = m_optionsContainer.Get()) list->gameObject().SetActive(false);
}

void DefaultDropdown::OnDestroy() {
    if (engine::Dropdown* d = m_dropdown.Get(); d && m_listener)
        d->onValueChanged().RemoveListener(m_listener);
    m_listener = 0;
}

void DefaultDropdown::Start() {
    if (onStart) onStart();
}

void DefaultDropdown::Update() {
    // Runs first, so options changed by the hook are already in the rows built below in the same
    // frame.
    if (onUpdate) onUpdate();
    const engine::Dropdown* d = m_dropdown.Get();
    ShowList(d && d->isExpanded());
}

void DefaultDropdown::OnDisable() {
    ShowList(false);
}

void DefaultDropdown::ClearRows() {
    for (const auto& row : m_rows)
        if (engine::GameObject* go = row.Get()) engine::Object::Destroy(go);
    m_rows.clear();
    m_shownOptions.clear();
}

void DefaultDropdown::ShowList(bool shown) {
    engine::Transform* list = m_optionsContainer.Get();
    engine::Dropdown* d = m_dropdown.Get();
    if (!list || !d) return;
    if (!shown) {
        if (!m_rows.empty()) ClearRows();
        if (list->gameObject().activeSelf()) list->gameObject().SetActive(false);
        return;
    }
    if (!list->gameObject().activeSelf()) list->gameObject().SetActive(true);
    // Rows are kept while the option texts are the same: going from A, B to A, C rebuilds them
    // all. The size check also catches a list cut short by a failed Instantiate, which is then
    // tried again next frame.
    if (m_shownOptions == d->options() && m_rows.size() == d->options().size()) return;
    ClearRows();
    m_shownOptions = d->options();
    if (!m_optionTemplate) return;
    for (size_t i = 0; i < m_shownOptions.size(); ++i) {
        engine::GameObject* row = m_optionTemplate.value->Instantiate(list);
        if (!row) break;
        m_rows.emplace_back(row);
        if (auto* button = row->GetComponent<DefaultButton>()) {
            button->SetTitle(m_shownOptions[i]);
            const int index = static_cast<int>(i);
            // Held as a Ref and checked on each tap, since the row's handler can outlive this call
            // and must not rely on a raw pointer.
            engine::Ref<engine::Dropdown> target = d;
            button->OnClick([target, index] {
                if (engine::Dropdown* dropdown = target.Get()) dropdown->Select(index);
            });
        }
    }
}

}  // namespace UDM::UI
