/*
 * Create ties a driver to a widget through the widget's start, update and index callbacks. Start
 * fills the list, Update follows changes in the options and the getter, and OnChoice turns an
 * index into a value. Indexes refer to m_cachedOptions, the copy the shown names were made from.
 * Setters called before Start just store their argument.
 */
#pragma once
// Drives a dropdown over typed options: the entries are the options' names, the selection follows
// the live value, and a choice that changes the value fires the change action.
#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/ui/Dropdown.h"
#include "modules/debug_menu/DisplayText.h"
#include "modules/debug_menu/IDropdown.h"
#include "modules/debug_menu/ui/DefaultDropdown.h"

namespace UDM {

// T must be default constructible, copyable and comparable with ==.
template <class T>
class DefaultDropdown final : public IDropdown<T> {
public:
    // The driver lives as long as the dropdown's widget.
    static DefaultDropdown& Create(UI::DefaultDropdown& widget, T value, std::function<T()> getter,
                                   std::shared_ptr<const std::vector<T>> options) {
        // The callbacks hold a raw pointer, which stays valid because Keep hands the widget a
        // share of the driver. Without Keep the driver would die when this function returns.
        auto driver = std::shared_ptr<DefaultDropdown>(new DefaultDropdown(widget));
        driver->m_value = std::move(value);
        driver->m_valueGetter = std::move(getter);
        // A null list becomes an empty one, so m_options can be dereferenced without a check.
        driver->m_options = options ? std::move(options) : std::make_shared<const std::vector<T>>();
        DefaultDropdown* raw = driver.get();
        widget.onStart = [raw] { raw->Start(); };
        widget.onUpdate = [raw] { raw->Update(); };
        widget.onIndexChanged = [raw](int index) { raw->OnChoice(index); };
        widget.Keep(driver);
        return *raw;
    }

    IDropdown<T>& ProvideNewOptions(std::vector<T> options) override {
        return ProvideNewOptions(std::make_shared<const std::vector<T>>(std::move(options)));
    }
    IDropdown<T>& ProvideNewOptions(std::shared_ptr<const std::vector<T>> options) override {
        m_options = options ? std::move(options) : std::make_shared<const std::vector<T>>();
        if (m_built) FollowOptions();
        return *this;
    }
    IDropdown<T>& CustomNaming(std::function<std::string(const T&)> naming) override {
        m_namingFunction = std::move(naming);
        // Names are computed in Rebuild alone, so a new naming needs the list filled again at the
        // same index.
        if (m_built) Rebuild(SelectedIndex());
        return *this;
    }
    IDropdown<T>& OnValueChanged(std::function<void(const T&)> action) override {
        m_onChanged = std::move(action);
        return *this;
    }

    const T& value() const { return m_value; }
    const std::vector<T>& options() const { return *m_options; }

private:
    explicit DefaultDropdown(UI::DefaultDropdown& widget) : m_dropdown(&widget) {}

    engine::Dropdown* EngineDropdown() const {
        UI::DefaultDropdown* widget = m_dropdown.Get();
        return widget ? widget->dropdown() : nullptr;
    }

    // False means there is no getter or it threw; callers then go on with the value they have.
    bool Read(T& out) const {
        if (!m_valueGetter) return false;
        try {
            out = m_valueGetter();
            return true;
        } catch (...) {
            return false;
        }
    }

    // A value that is not in the list maps to entry 0.
    int IndexOf(const T& value) const {
        for (size_t i = 0; i < m_cachedOptions.size(); ++i)
            if (m_cachedOptions[i] == value) return static_cast<int>(i);
        return 0;
    }

    int SelectedIndex() const {
        const engine::Dropdown* d = EngineDropdown();
        return d ? d->value() : 0;
    }

    std::string NameOf(const T& option) const {
        try {
            return m_namingFunction ? m_namingFunction(option) : DisplayText(option);
        } catch (...) {
            return "?";
        }
    }

    // Refills the list and selects the index, or 0 if it no longer fits: index 4 with three
    // options left becomes 0. It does not notify, so callers that need the value settled call
    // OnChoice afterwards.
    void Rebuild(int index) {
        m_cachedOptions = *m_options;
        if (m_cachedOptions.empty() && !m_reportedEmpty) {
            m_reportedEmpty = true;
            engine::Log::Warning("[DebugMenu] A dropdown has no options; there is nothing to choose");
        }
        engine::Dropdown* d = EngineDropdown();
        if (!d) return;
        std::vector<std::string> names;
        names.reserve(m_cachedOptions.size());
        for (const T& option : m_cachedOptions) names.push_back(NameOf(option));
        d->SetOptions(std::move(names));
        const int count = static_cast<int>(m_cachedOptions.size());
        d->SetValueWithoutNotify(index >= 0 && index < count ? index : 0);
    }

    // The options are cached before IndexOf, which searches that copy. The closing OnChoice
    // settles a value outside the list: value 7 over {1, 2, 3} selects entry 0, stores 1 and fires
    // the action with 1.
    void Start() {
        T live{};
        if (Read(live)) m_value = live;
        m_cachedOptions = *m_options;
        Rebuild(IndexOf(m_value));
        m_built = true;
        OnChoice(SelectedIndex());
    }

    // Keeps the position, not the value: with B selected in {A, B, C}, a new list {B, C} keeps
    // index 1, so C is chosen and fired.
    void FollowOptions() {
        Rebuild(SelectedIndex());
        OnChoice(SelectedIndex());
    }

    // Compares contents, so a shared list edited in place is noticed too. Options come first so
    // that IndexOf searches the current list.
    void Update() {
        if (*m_options != m_cachedOptions) FollowOptions();
        T live{};
        if (!Read(live) || live == m_value) return;
        m_value = live;
        if (engine::Dropdown* d = EngineDropdown()) d->SetValueWithoutNotify(IndexOf(live));
        Fire(live);
    }

    // Compares with the live value, which may have moved since the last Update. If the action does
    // not change what the getter returns, the next Update goes back to the getter's value and
    // fires again. The choice is copied because the action may replace the options.
    void OnChoice(int index) {
        if (index < 0 || index >= static_cast<int>(m_cachedOptions.size())) return;
        const T chosen = m_cachedOptions[static_cast<size_t>(index)];
        T previous = m_value;
        T live{};
        if (Read(live)) previous = live;
        m_value = chosen;
        if (!(chosen == previous)) Fire(chosen);
    }

    void Fire(const T& value) {
        if (!m_onChanged) return;
        try {
            m_onChanged(value);
        } catch (...) {
            engine::Log::Exception(fmt::format("[DebugMenu] Dropdown action failed: {}",
                                               engine::DescribeException(std::current_exception())));
        }
    }

    std::function<void(const T&)> m_onChanged;
    std::function<std::string(const T&)> m_namingFunction;
    engine::Ref<UI::DefaultDropdown> m_dropdown;
    T m_value{};
    std::function<T()> m_valueGetter;
    std::shared_ptr<const std::vector<T>> m_options;
    std::vector<T> m_cachedOptions;
    bool m_built = false;
    bool m_reportedEmpty = false;
};

}  // namespace UDM
