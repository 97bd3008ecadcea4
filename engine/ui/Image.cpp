/*
 * Holds the sprite name and fill settings of an image and checks them both when code sets them and
 * when the object awakes with loaded data. A bad sprite name is cleared, which leaves a plain
 * rectangle, while a bad fill amount is refused by the setter or replaced by 1 in Awake.
 */
#include "engine/ui/Image.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"

namespace engine {

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Base<Graphic>()
        .Field("m_sprite", &Image::m_sprite)
        .Field("m_type", &Image::m_type)
        .Field("m_fillMethod", &Image::m_fillMethod)
        .Field("m_fillAmount", &Image::m_fillAmount)
        .Field("m_fillOrigin", &Image::m_fillOrigin)
        .Field("m_fillClockwise", &Image::m_fillClockwise)
        .Field("m_preserveAspect", &Image::m_preserveAspect);
}

bool Image::IsValidSpriteName(const std::string& name) {
    if (name.empty()) return true;
    if (name.front() == '/' || name.find('\\') != std::string::npos || name.find(':') != std::string::npos)
        return false;
    // Any ".." segment could climb out of content/sprites.
    size_t start = 0;
    // The <= lets a trailing slash produce a last, empty segment: "ui/" yields "ui", then "" at
    // start 3, and is rejected.
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string_view segment(name.data() + start, end - start);
        if (segment == ".." || segment == "." || segment.empty()) return false;
        start = end + 1;
    }
    // Rejects control characters. Without the cast, bytes of 0x80 and above would be negative
    // where char is signed, and non-ASCII names would fail.
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

void Image::SetSprite(std::string name) {
    if (!IsValidSpriteName(name)) {
        Log::Error(fmt::format(
            "[Interface] Image '{}': sprite name '{}' is not a name under content/sprites; cleared",
            gameObject().name(), name));
        name.clear();
    }
    m_sprite = std::move(name);
}

void Image::SetFillAmount(float amount) {
    if (!std::isfinite(amount)) {
        Log::Error(fmt::format("[Interface] Image '{}': fill amount {} is not finite; kept {}",
                               gameObject().name(), amount, m_fillAmount));
        return;
    }
    m_fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::Awake() {
    Graphic::Awake();
    // Data is checked once, as the setters check code.
    if (!IsValidSpriteName(m_sprite)) SetSprite(m_sprite);
    // Handled before the clamp, which would let NaN through.
    if (!std::isfinite(m_fillAmount)) {
        Log::Error(
            fmt::format("[Interface] Image '{}': fill amount is not finite; using 1", gameObject().name()));
        m_fillAmount = 1;
    }
    m_fillAmount = std::clamp(m_fillAmount, 0.0f, 1.0f);
}

}  // namespace engine
