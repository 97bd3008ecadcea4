#pragma once
// The widget templates of the menu, one per kind. Every widget a page asks for is a fresh copy of
// its template under the container's current parent.
#include "engine/scene/Asset.h"
#include "engine/scene/TypeRegistry.h"

namespace UDM {

class DefaultContainerRegistry final : public engine::Asset {
public:
    engine::TemplateRef button;
    engine::TemplateRef checkBox;
    engine::TemplateRef toggleButton;
    engine::TemplateRef floatSlider;
    engine::TemplateRef intSlider;
    engine::TemplateRef label;
    engine::TemplateRef labelWithValue;
    engine::TemplateRef dropdown;
    engine::TemplateRef separator;
    engine::TemplateRef emptyContainerIf;
    engine::TemplateRef emptyContainerBackground;
    engine::TemplateRef emptyContainerHorizontal;
    engine::TemplateRef emptyContainerVertical;
    engine::TemplateRef customCallbacks;
    engine::TemplateRef debugMenuSection;

    static void Reflect(engine::TypeBuilder<DefaultContainerRegistry>& t);

protected:
    void OnLoaded() override;
};

}  // namespace UDM
