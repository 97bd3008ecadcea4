#pragma once
// A component that holds a style and applies it. Styles are shared read-only assets, so the
// stylizer keeps a reference to one; setting it applies it at once.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "modules/stylizer/AStyle.h"

namespace Brisk::Stylizer {

template <class T>
class AStylizer : public engine::Component {
public:
    // Raised after a style was applied successfully.
    std::function<void()> OnStyleChanged;

    const T* style() const { return m_style.get(); }
    // Stores the style; a non-null style is applied and OnStyleChanged raised.
    void SetStyle(const T* style) {
        m_style.value = style;
        if (!style) return;
        if (ApplyStyle() && OnStyleChanged) OnStyleChanged();
    }

    // Applies the stored style; false (with a log line) when it could not.
    virtual bool ApplyStyle() = 0;

    static void Reflect(engine::TypeBuilder<AStylizer>& t) { t.Field("m_style", &AStylizer::m_style); }

protected:
    // A stylizer read from a scene applies its style once, when it wakes.
    void Awake() override {
        if (m_style && ApplyStyle() && OnStyleChanged) OnStyleChanged();
    }

    engine::AssetRef<T> m_style;
};

}  // namespace Brisk::Stylizer
