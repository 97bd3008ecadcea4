/*
 * Prepares a running city in which one building type, "b1", has five visible stages. The suite
 * setup registers scene, popup and feedback types; each test's setup then writes the stage
 * templates, loads them into the model and adds the model to the city's building list. Tests
 * advance time in frames and read the live children of a container to see which stage is shown.
 */
#pragma once
// The small city of the city tests plus the feedback types, building models written as templates
// (a box one unit taller per stage, named "Stage <n>") and helpers to read what a container shows.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/scene/ResourceCache.h"
#include "engine/scene/Template.h"
#include "game/feedback/FeedbackTypes.h"
#include "game/popups/PopupTypes.h"
#include "game/scenes/SceneTypes.h"
#include "game/startup/GameTypes.h"
#include "tests/game/city/CityFixture.h"

namespace feedback_test {

class FeedbackFixture : public city_test::CityFixture {
protected:
    static constexpr int kStages = 5;

    // Hides the base version of this static function, so the base setup has to be called
    // explicitly.
    static void SetUpTestSuite() {
        CityFixture::SetUpTestSuite();
        Game::RegisterSceneTypes();
        Game::RegisterGameplaySceneTypes();
        Game::RegisterPopupTypes();
        Game::RegisterFeedbackTypes();
    }

    void SetUp() override {
        CityFixture::SetUp();
        engine::Log::SetEchoToStderr(false);
        // The centre sits at half the height to keep the base at 0: stage 2 is 3 tall with its
        // centre at 1.5.
        for (int stage = 0; stage < kStages; ++stage) {
            const std::string height = std::to_string(stage + 1);
            content.Write("templates/Models/Stage" + std::to_string(stage) + ".json",
                          R"({"objects":[{"name":"Stage )" + std::to_string(stage) +
                              R"(","components":[{"type":"MeshShape","fields":{"m_primitives":[{"kind":"box",
                              "center":[0,)" +
                              std::to_string((stage + 1) / 2.0) + R"(,0],"size":[1,)" + height +
                              R"(,1]}]}}]}]})");
            model.visualPrefabs.push_back(Template("Models/Stage" + std::to_string(stage)));
        }
        model.buildingId = "b1";
        // The list keeps a pointer to the fixture's model, so later edits to it are seen.
        buildings.buildings.push_back({&model});
    }

    engine::TemplateRef Template(const std::string& path) { return {engine->resources().LoadTemplate(path)}; }

    // Names of the live children of a transform, in order.
    static std::vector<std::string> Shown(const engine::Transform* container) {
        std::vector<std::string> names;
        if (!container) return names;
        for (const engine::Transform* child : container->children())
            if (child->gameObject().IsAlive()) names.push_back(child->gameObject().name());
        return names;
    }
    static engine::GameObject* FirstLive(const engine::Transform* container) {
        if (!container) return nullptr;
        for (engine::Transform* child : container->children())
            if (child->gameObject().IsAlive()) return &child->gameObject();
        return nullptr;
    }
    // Counts 60 frames per second and rounds to the nearest: 0.33 s is 19.8 and runs 20 frames.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    Game::BuildingConfig model;
};

}  // namespace feedback_test
