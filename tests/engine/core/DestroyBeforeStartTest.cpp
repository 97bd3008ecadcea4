// Components freed before their first frame must leave nothing behind for the next Start pass.
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "tests/support/TestEngine.h"

namespace {

int g_starts = 0;

class Starter : public engine::Component {
public:
    std::function<void(Starter&)> onUpdate;

protected:
    void Start() override { ++g_starts; }
    void Update() override {
        if (onUpdate) onUpdate(*this);
    }
};

TEST(DestroyBeforeStartTest, FreedComponentsAreNotStartedLater) {
    testing_support::TestEngine engine;
    g_starts = 0;
    // Freed at once, before any frame ran: a component alone, and a whole object.
    engine::Object::DestroyImmediate(engine::GameObject::Create("component")->AddComponent<Starter>());
    auto* whole = engine::GameObject::Create("object");
    whole->AddComponent<Starter>();
    engine::Object::DestroyImmediate(whole);

    // Added and destroyed inside one Update: freed at the end of that frame, before it could start.
    auto* spawner = engine::GameObject::Create("spawner")->AddComponent<Starter>();
    spawner->onUpdate = [](Starter& self) {
        auto* child = engine::GameObject::Create("short-lived");
        child->AddComponent<Starter>();
        engine::Object::Destroy(child);
        self.onUpdate = nullptr;
    };
    engine.Frames(3);  // under the address sanitizer a stale queue entry is a use after free
    EXPECT_EQ(g_starts, 1) << "only the spawner started";
}

}  // namespace
