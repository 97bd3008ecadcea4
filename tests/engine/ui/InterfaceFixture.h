/*
 * Gives interface tests a running engine and one-call helpers that put canvases and rectangles on
 * it. A test makes a canvas, hangs rects below it with a stretch or box placement, adds its own
 * components, then compares the resulting screen rects. Placements are filled by position, so the
 * field order of the placement struct is part of the helpers' contract.
 */
#pragma once
// Builds small interface trees in code for the interface tests.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/EngineTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestEngine.h"

namespace interface_test {

struct RectSpec {
    engine::Vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, sizeDelta{100}, anchoredPosition{0};
};

inline engine::GameObject* MakeRect(const char* name, engine::GameObject* parent, const RectSpec& s = {}) {
    engine::GameObject* go = engine::GameObject::Create(name);
    if (parent) go->transform().SetParent(&parent->transform(), false);
    engine::RectTransform& rt = engine::RectTransform::Require(*go);
    rt.SetAnchorMin(s.anchorMin);
    rt.SetAnchorMax(s.anchorMax);
    rt.SetPivot(s.pivot);
    rt.SetSizeDelta(s.sizeDelta);
    rt.SetAnchoredPosition(s.anchoredPosition);
    return go;
}

inline engine::GameObject* MakeCanvas(const char* name, int sortingOrder = 0) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->AddComponent<engine::Canvas>()->SetSortingOrder(sortingOrder);
    return go;
}

// The lookup result is dereferenced directly, so go must already carry a RectTransform, as objects
// from MakeRect do.
inline engine::RectTransform& RectOf(engine::GameObject* go) {
    return *go->GetComponent<engine::RectTransform>();
}

// Stretches over the parent with no insets.
inline RectSpec Stretch() {
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
}
// Bottom-left anchored box of the given size at the given offset.
inline RectSpec Box(float x, float y, float w, float h) {
    // With both anchors on one point the size delta is the whole size. Box(150, 150, 40, 40)
    // inside Box(100, 100, 200, 200) spans 250 to 290 on both axes.
    return {{0, 0}, {0, 0}, {0, 0}, {w, h}, {x, y}};
}

inline void ExpectRect(const engine::Rect& actual, const engine::Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

class InterfaceTest : public ::testing::Test {
protected:
    void SetUp() override { engine::RegisterEngineTypes(); }
    testing_support::TestEngine engine;  // 540 x 960 screen
};

}  // namespace interface_test
