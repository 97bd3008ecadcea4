#pragma once
// A rectangle that spans its parent, inset on each side that follows the safe area so that what
// it holds stays clear of cut-outs, rounded corners and the home bar.
#include "modules/safe_area/ASafeArea.h"

namespace Brisk::SafeArea {

class SafeAreaContainer final : public ASafeArea {
public:
    static void Reflect(engine::TypeBuilder<SafeAreaContainer>& t);

protected:
    void Prepare() override;
    void UpdateLayoutTracker() override;
    void UpdateAnchors() override;
};

}  // namespace Brisk::SafeArea
