/*
 * Drives a small stylizer through a row of styles to pin down what setting a style stores, applies
 * and reports.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "modules/stylizer/AStylizer.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace Brisk::Stylizer;

struct TintStyle final : AStyle {
    float tint = 0.0f;
};

// Copies the style's tint when it can; refuses negative tints.
class TintStylizer final : public AStylizer<TintStyle> {
public:
    bool ApplyStyle() override {
        // The return value decides whether the change event is raised. A tint of 0 is accepted.
        if (!style() || style()->tint < 0.0f) return false;
        applied = style()->tint;
        ++applications;
        return true;
    }
    float applied = 0.0f;
    int applications = 0;
};

TEST(AStylizerTest, SettingAStyleAppliesItThenRaisesTheEventOnlyOnSuccess) {
    // Created first, because the game object below needs a running engine.
    testing_support::TestEngine engineForTest;
    auto* stylizer = engine::GameObject::Create("Styled")->AddComponent<TintStylizer>();
    int changes = 0;
    stylizer->OnStyleChanged = [&] { ++changes; };

    TintStyle good, bad;
    good.tint = 0.75f;
    bad.tint = -1.0f;
    struct Step {
        const TintStyle* style;
        int applications, changes;
        float applied;
    };
    // None stores nothing new and applies nothing; a refused style raises no event.
    const Step steps[] = {
        {nullptr, 0, 0, 0.0f}, {&good, 1, 1, 0.75f}, {&bad, 1, 1, 0.75f}, {&good, 2, 2, 0.75f}};
    // The counts are running totals. After the refused style the stylizer points to it, but keeps
    // the tint 0.75 applied before.
    for (const Step& s : steps) {
        stylizer->SetStyle(s.style);
        EXPECT_EQ(stylizer->style(), s.style);
        EXPECT_EQ(stylizer->applications, s.applications);
        EXPECT_EQ(changes, s.changes);
        EXPECT_EQ(stylizer->applied, s.applied);
    }
}

}  // namespace
