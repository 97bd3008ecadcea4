/*
 * Keeps a slider, its value text and an optional live value consistent within a range. SetValue
 * and MinMax only store their input before Start, which applies the range and shows the first
 * value without firing the action. After that, frame updates, user moves and setter calls meet in
 * Sync, which decides whether to fire the action and whether to move the slider. Moves made by the
 * widget itself are marked with m_applying so they don't come back as user input.
 */
#include "modules/debug_menu/ui/DefaultFloatSlider.h"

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

void DefaultFloatSlider::Reflect(engine::TypeBuilder<DefaultFloatSlider>& t) {
    t.Field("m_valueText", &DefaultFloatSlider::m_valueText)
        .Field("m_slider", &DefaultFloatSlider::m_slider)
        .Field("m_showValueDigits", &DefaultFloatSlider::m_showValueDigits);
}

bool DefaultFloatSlider::Approximately(float a, float b) {
    // The tolerance grows with the values: near 1000 it is about 0.001, so 1000 and 1000.0005
    // count as equal. The tiny floor keeps it above zero, so 0 equals 0 despite the strict
    // comparison. NaN and infinity never compare equal, not even to themselves.
    const float tolerance =
        std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::denorm_min() * 8);
    return std::abs(b - a) < tolerance;
}

std::string DefaultFloatSlider::FormatValue(float value, int digits) {
    digits = std::clamp(digits, 0, 7);
    const double scale = std::pow(10.0, digits);
    // nearbyint rounds half to even in the default rounding mode.
    const double rounded = std::nearbyint(static_cast<double>(value) * scale) / scale;
    // Small negatives such as -0.001 round to negative zero; this drops the sign.
    return fmt::format("{}", rounded == 0 ? 0.0 : rounded);
}

void DefaultFloatSlider::Awake() {
    if (!m_slider) m_slider = GetComponent<engine::Slider>();
    if (engine::Slider* s = m_slider.Get())
        m_listener = s->onValueChanged().AddListener([this](float position) { OnSliderMoved(position); });
}

void DefaultFloatSlider::OnDestroy() {
    if (engine::Slider* s = m_slider.Get(); s && m_listener) s->onValueChanged().RemoveListener(m_listener);
    m_listener = 0;
}

engine::Slider* DefaultFloatSlider::slider() const {
    return m_slider.Get();
}

float DefaultFloatSlider::Clamp(float value) const {
    // std::clamp would hand NaN back unchanged, so it is mapped to the lower end first.
    if (std::isnan(value)) return m_min;
    return std::clamp(value, m_min, m_max);
}

bool DefaultFloatSlider::ReadGetter(float& out) const {
    if (!m_valueGetter) return false;
    try {
        out = m_valueGetter();
        return true;
    } catch (...) {
        return false;
    }
}

IFloatSlider& DefaultFloatSlider::SetValue(float value) {
    m_previousValue = value;
    if (m_initialized) Sync(value, nullptr);
    return *this;
}

IFloatSlider& DefaultFloatSlider::ShowValue(bool show, int digits) {
    m_showValue = show;
    m_showValueDigits = digits;
    if (engine::Text* text = m_valueText.Get()) text->gameObject().SetActive(show);
    if (m_initialized) WriteText(m_previousValue);
    return *this;
}

IFloatSlider& DefaultFloatSlider::OnValueChanged(std::function<void(float)> action) {
    m_onChanged = std::move(action);
    return *this;
}

IFloatSlider& DefaultFloatSlider::MinMax(float a, float b) {
    if (!std::isfinite(a) || !std::isfinite(b)) {
        engine::Log::Warning(
            fmt::format("[DebugMenu] Slider range {}..{} is not finite; kept {}..{}", a, b, m_min, m_max));
        return *this;
    }
    m_min = std::min(a, b);
    m_max = std::max(a, b);
    if (m_initialized) {
        ApplyRange();
        // A narrower range can pull the stored value in, for example 0.9 to 0.5 under 0..0.5. That
        // updates the text and the stored value without calling the action.
        m_muted = true;
        Sync(Clamp(m_previousValue), nullptr);
        m_muted = false;
    }
    return *this;
}

void DefaultFloatSlider::ApplyRange() {
    engine::Slider* s = m_slider.Get();
    if (!s) return;
    // Changing an end may make the slider report a new position, which OnSliderMoved must ignore.
    m_applying = true;
    s->SetMinValue(m_min);
    s->SetMaxValue(m_max);
    m_applying = false;
}

void DefaultFloatSlider::WriteText(float value) {
    engine::Text* text = m_valueText.Get();
    if (!text || !m_showValue) return;
    text->SetText(FormatValue(value, m_showValueDigits));
}

void DefaultFloatSlider::Start() {
    ApplyRange();
    // A value set before Start was stored as given, so 5 in a 0..1 range becomes 1 here.
    m_previousValue = Clamp(m_previousValue);
    m_initialized = true;
    float live = 0;
    const float shown = ReadGetter(live) ? live : m_previousValue;
    if (engine::Slider* s = m_slider.Get()) {
        m_applying = true;
        s->SetValueWithoutNotify(std::isfinite(shown) ? shown : m_min);
        m_applying = false;
    }
    WriteText(Clamp(shown));
    if (engine::Text* text = m_valueText.Get()) text->gameObject().SetActive(m_showValue);
}

void DefaultFloatSlider::Update() {
    if (!m_initialized) return;
    float real = 0;
    if (!ReadGetter(real)) {
        // Without a usable getter the slider's own position counts as the real value.
        const engine::Slider* s = m_slider.Get();
        real = s ? s->value() : m_previousValue;
    }
    // Passing the value as its own reference means the action fires only when clamping changed it,
    // and the getter isn't read twice.
    Sync(real, &real);
}

void DefaultFloatSlider::OnSliderMoved(float position) {
    if (m_applying || !m_initialized) return;
    Sync(position, nullptr);
}

// Compares the wanted value with a reference: the real value if given, else the getter's, else the
// last one stored. A drag from 0.2 to 0.7 without a getter differs from the stored 0.2, so the
// action gets 0.7. A getter that returns 5 in a 0..1 range makes Update call the action with 1
// each frame until the getter comes back into range.
void DefaultFloatSlider::Sync(float next, const float* real) {
    const float clamped = Clamp(next);
    float reference = m_previousValue;
    float live = 0;
    if (real)
        reference = *real;
    else if (ReadGetter(live))
        reference = live;
    if (!Approximately(clamped, reference)) {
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
    engine::Slider* s = m_slider.Get();
    if (s && !Approximately(clamped, s->value())) {
        WriteText(clamped);
        m_applying = true;
        // The slider follows the reference, so with a getter it shows the live value rather than
        // the requested one; NaN or infinity gives way to the clamped value.
        s->SetValueWithoutNotify(std::isfinite(reference) ? reference : clamped);
        m_applying = false;
    }
    m_previousValue = clamped;
}

}  // namespace UDM::UI
