/*
 * Keeps an int value, a slider position and a text in step. Slider moves, SetValue, MinMax and the
 * per-frame Update end in Sync, which clamps the new value, compares it with a reference and
 * reports a difference to the action. A getter that returns supplies that reference; otherwise it
 * is the last stored value or, in Update, the slider's own position. Before Start, SetValue and
 * MinMax only store what Start then applies.
 */
#include "modules/debug_menu/ui/DefaultIntSlider.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace UDM::UI {

void DefaultIntSlider::Reflect(engine::TypeBuilder<DefaultIntSlider>& t) {
    t.Field("m_valueText", &DefaultIntSlider::m_valueText).Field("m_slider", &DefaultIntSlider::m_slider);
}

// Casting a float outside int's range is undefined, so the position is clamped first: -2.7 gives
// -2 and 3e9 gives 2147483520. NaN would pass through the clamp, hence the early 0.
int DefaultIntSlider::ToInt(float position) {
    if (std::isnan(position)) return 0;
    constexpr float kLow = static_cast<float>(std::numeric_limits<int>::min());
    constexpr float kHigh = 2147483520.0f;  // the largest float below 2^31
    return static_cast<int>(std::clamp(std::trunc(position), kLow, kHigh));
}

void DefaultIntSlider::Awake() {
    if (!m_slider) m_slider = GetComponent<engine::Slider>();
    if (engine::Slider* s = m_slider.Get()) {
        s->SetWholeNumbers(true);
        // The callback captures this, so OnDestroy has to remove it.
        m_listener = s->onValueChanged().AddListener([this](float position) { OnSliderMoved(position); });
    }
}

void DefaultIntSlider::OnDestroy() {
    if (engine::Slider* s = m_slider.Get(); s && m_listener) s->onValueChanged().RemoveListener(m_listener);
    m_listener = 0;
}

engine::Slider* DefaultIntSlider::slider() const {
    return m_slider.Get();
}

int DefaultIntSlider::Clamp(int value) const {
    return std::clamp(value, m_min, m_max);
}

bool DefaultIntSlider::ReadGetter(int& out) const {
    if (!m_valueGetter) return false;
    try {
        out = m_valueGetter();
        return true;
    } catch (...) {
        return false;
    }
}

IIntSlider& DefaultIntSlider::SetValue(int value) {
    // Stored before Sync, so without a getter an in-range value equals the reference and the
    // action is not called; 150 in a 0 to 100 range still reports 100.
    m_previousValue = value;
    if (m_initialized) Sync(value, nullptr);
    return *this;
}

IIntSlider& DefaultIntSlider::ShowValue(bool show) {
    m_showValue = show;
    if (engine::Text* text = m_valueText.Get()) text->gameObject().SetActive(show);
    if (m_initialized) WriteText(m_previousValue);
    return *this;
}

IIntSlider& DefaultIntSlider::OnValueChanged(std::function<void(int)> action) {
    m_onChanged = std::move(action);
    return *this;
}

IIntSlider& DefaultIntSlider::MinMax(int a, int b) {
    // The ends may come in either order; sorting them keeps m_min <= m_max, which std::clamp
    // requires.
    m_min = std::min(a, b);
    m_max = std::max(a, b);
    if (m_initialized) {
        ApplyRange();
        // A change of range updates the text and slider without calling the action.
        m_muted = true;
        Sync(Clamp(m_previousValue), nullptr);
        m_muted = false;
    }
    return *this;
}

void DefaultIntSlider::ApplyRange() {
    engine::Slider* s = m_slider.Get();
    if (!s) return;
    // While this is set OnSliderMoved returns at once, so a notification raised by the range
    // change is not taken for a user's move.
    m_applying = true;
    s->SetMinValue(static_cast<float>(m_min));
    s->SetMaxValue(static_cast<float>(m_max));
    m_applying = false;
}

void DefaultIntSlider::MoveSlider(int value) {
    engine::Slider* s = m_slider.Get();
    if (!s) return;
    m_applying = true;
    s->SetValueWithoutNotify(static_cast<float>(value));
    m_applying = false;
}

void DefaultIntSlider::WriteText(int value) {
    engine::Text* text = m_valueText.Get();
    if (!text || !m_showValue) return;
    text->SetText(fmt::format("{}", value));
}

void DefaultIntSlider::Start() {
    ApplyRange();
    m_previousValue = Clamp(m_previousValue);
    m_initialized = true;
    int live = 0;
    const int shown = ReadGetter(live) ? live : m_previousValue;
    MoveSlider(shown);
    WriteText(Clamp(shown));
    if (engine::Text* text = m_valueText.Get()) text->gameObject().SetActive(m_showValue);
}

void DefaultIntSlider::Update() {
    if (!m_initialized) return;
    int real = 0;
    if (!ReadGetter(real)) {
        const engine::Slider* s = m_slider.Get();
        real = s ? ToInt(s->value()) : m_previousValue;
    }
    Sync(real, &real);
}

void DefaultIntSlider::OnSliderMoved(float position) {
    if (m_applying || !m_initialized) return;
    Sync(ToInt(position), nullptr);
}

// A drag from 10 to 30 finds reference 10, writes 30 and calls the action with 30. If a getter
// still returns 10 in the next Update, the text and slider go back to 10.
void DefaultIntSlider::Sync(int next, const int* real) {
    const int clamped = Clamp(next);
    int reference = m_previousValue;
    int live = 0;
    if (real)
        reference = *real;
    else if (ReadGetter(live))
        reference = live;
    if (clamped != reference) {
        WriteText(clamped);
        if (m_onChanged && !m_muted) {
            try {
                m_onChanged(clamped);
            } catch (...) {
                engine::Log::Exception(fmt::format("[DebugMenu] Slider action failed: {}",
                                                   engine::DescribeException(std::current_exception())));
            }
        }
    }
    const engine::Slider* s = m_slider.Get();
    if (s && clamped != ToInt(s->value())) {
        WriteText(clamped);
        MoveSlider(reference);
    }
    m_previousValue = clamped;
}

}  // namespace UDM::UI
