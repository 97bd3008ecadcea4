/*
 * Stretches a rectangle over its parent and pulls its edges in by the offsets the base class
 * computed. The base calls Prepare and UpdateLayoutTracker on enabling, then UpdateAnchors at each
 * layout; the anchors must be set first, because the offsets are measured from them.
 */
#include "modules/safe_area/SafeAreaContainer.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace Brisk::SafeArea {

void SafeAreaContainer::Reflect(engine::TypeBuilder<SafeAreaContainer>& t) {
    t.Base<ASafeArea>();
}

void SafeAreaContainer::Prepare() {
    engine::RectTransform& rect = rectTransform();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
}

void SafeAreaContainer::UpdateLayoutTracker() {
    using engine::DrivenProperties;
    engine::RectTransform& rect = rectTransform();
    // OnEnable runs this repeatedly, so the earlier record is dropped first. The base's OnDisable
    // releases it with the same this as key.
    rect.ClearDriven(this);
    rect.SetDriven(
        this, DrivenProperties::SizeDeltaX | DrivenProperties::SizeDeltaY | DrivenProperties::AnchorMinX |
                  DrivenProperties::AnchorMinY | DrivenProperties::AnchorMaxX | DrivenProperties::AnchorMaxY |
                  DrivenProperties::Rotation | DrivenProperties::AnchoredPositionX |
                  DrivenProperties::AnchoredPositionY | DrivenProperties::PivotX | DrivenProperties::PivotY);
}

void SafeAreaContainer::UpdateAnchors() {
    engine::RectTransform& rect = rectTransform();
    const SafeAreaOffsets& o = offset();
    // Max offsets run from the parent's top right corner, hence the minus signs: left 10, right
    // 30, bottom 20, top 40 give (10, 20) and (-30, -40), a rectangle 40 narrower and 60 shorter
    // than its parent.
    rect.SetOffsetMin({o.left, o.bottom});
    rect.SetOffsetMax({-o.right, -o.top});
    engine::LayoutRebuilder::MarkForRebuild(rect);
}

}  // namespace Brisk::SafeArea
