/*
 * Create ties a driver to the row's widget through its start and update callbacks. Start writes
 * the key and the first value, then Update polls the getter and passes a changed value to
 * ShowValue, which turns it into text. Without a getter the value given at creation stays.
 */
#pragma once
// Drives a key/value row: the key with one trailing colon, the value's text rebuilt whenever the
// live value changes (compared by ==).
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/Text.h"
#include "modules/debug_menu/DisplayText.h"
#include "modules/debug_menu/ILabelWithValue.h"
#include "modules/debug_menu/ui/DefaultLabelWithValue.h"

namespace UDM {

// T must be default constructible, movable and comparable with ==.
template <class T>
class DefaultLabelWithValue final : public ILabelWithValue<T> {
public:
    // The driver lives as long as the row's widget.
    static DefaultLabelWithValue& Create(UI::DefaultLabelWithValue& label, std::string key, T value,
                                         std::function<T()> getter) {
        // The callbacks hold a raw pointer, valid because Keep makes the widget a co-owner of the
        // driver before the local pointer goes away.
        auto driver = std::shared_ptr<DefaultLabelWithValue>(new DefaultLabelWithValue(label));
        driver->m_key = std::move(key);
        driver->m_value = std::move(value);
        driver->m_valueGetter = std::move(getter);
        DefaultLabelWithValue* raw = driver.get();
        label.onStart = [raw] { raw->Start(); };
        label.onUpdate = [raw] { raw->Update(); };
        label.Keep(driver);
        return *raw;
    }

    ILabelWithValue<T>& CustomNaming(std::function<std::string(const T&)> naming) override {
        m_valueFunction = std::move(naming);
        // Before Start the naming is just stored; Start shows the value with it.
        if (m_started) ShowValue();
        return *this;
    }

    // "Key" becomes "Key:"; a key that already ends with a colon stays as it is.
    static std::string KeyText(const std::string& key) {
        return !key.empty() && key.back() == ':' ? key : key + ":";
    }
    const T& value() const { return m_value; }

private:
    explicit DefaultLabelWithValue(UI::DefaultLabelWithValue& label) : m_label(&label) {}

    // False when there is no getter or it throws, so the row keeps its last value.
    bool Read(T& out) const {
        if (!m_valueGetter) return false;
        try {
            out = m_valueGetter();
            return true;
        } catch (...) {
            return false;
        }
    }

    // The key is written here once. If the first read fails, the value from Create is shown.
    void Start() {
        if (UI::DefaultLabelWithValue* label = m_label.Get())
            if (engine::Text* key = label->keyTextComponent()) key->SetText(KeyText(m_key));
        T live{};
        if (Read(live)) m_value = std::move(live);
        m_started = true;
        ShowValue();
    }

    void Update() {
        T live{};
        if (!Read(live) || live == m_value) return;
        m_value = std::move(live);
        ShowValue();
    }

    // A naming function that throws shows "?" instead of breaking the frame.
    void ShowValue() {
        UI::DefaultLabelWithValue* label = m_label.Get();
        engine::Text* text = label ? label->valueTextComponent() : nullptr;
        if (!text) return;
        std::string shown;
        try {
            shown = m_valueFunction ? m_valueFunction(m_value) : DisplayText(m_value);
        } catch (...) {
            shown = "?";
        }
        // Different values can give the same text, such as 1.01 and 1.02 with a naming that rounds
        // to one decimal; the text component is then left alone.
        if (text->text() != shown) text->SetText(std::move(shown));
    }

    std::function<std::string(const T&)> m_valueFunction;
    engine::Ref<UI::DefaultLabelWithValue> m_label;
    T m_value{};
    std::function<T()> m_valueGetter;
    std::string m_key = "?";
    bool m_started = false;
};

}  // namespace UDM
