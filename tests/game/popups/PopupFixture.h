#pragma once
// A small city with the game's real popup content: the city fixture's services, four building
// types, a Currency, a portrait screen, and helpers that tap interface elements where they are drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/scene/ResourceCache.h"
#include "engine/scene/Template.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/BigNumbers.h"
#include "game/economy/Currency.h"
#include "game/popups/PopupTypes.h"
#include "tests/game/city/CityFixture.h"

namespace popup_test {

class PopupFixture : public city_test::CityFixture {
protected:
    static void SetUpTestSuite() {
        CityFixture::SetUpTestSuite();
        Game::RegisterPopupTypes();
    }

    void SetUp() override {
        CityFixture::SetUp();
        engine::Log::SetEchoToStderr(false);
        std::filesystem::copy(
            CITY_CONTENT_DIR, content.path(),
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        engine::Screen::SetSize(1080, 1920);
        for (const char* title : {"Bakery", "Cafe", "Library", "Park"})
            content.Write(std::string("resources/Buildings/") + title + ".json",
                          std::string(R"({"type":"BuildingConfig","fields":{"buildingId":")") + title +
                              R"(","title":")" + title + R"(","buildingIcon":")" + title +
                              R"(Icon","carTextIconName":"Car","starIcon":"GoldStar"})" + "}");
        for (const char* title : {"Bakery", "Cafe", "Library", "Park"}) {
            buildingAssets.push_back(
                engine->resources().Load<Game::BuildingConfig>(std::string("Buildings/") + title));
            buildings.buildings.push_back({buildingAssets.back().get()});
        }
        currency = engine::GameObject::Create("Currency")->AddComponent<Game::Currency>();
        currency->SetConfig(&evolutionConfig);
        subscription = bus.Subscribe<Game::OnBuildingSlotLevelChanged>(
            [this](const Game::OnBuildingSlotLevelChanged& e) { changedSlots.push_back(e.slotId); });
        spentEvents = bus.Subscribe<Game::OnMoneySpent>(
            [this](const Game::OnMoneySpent& e) { spent.push_back(e.moneySpent); });
        receivedEvents = bus.Subscribe<Game::OnMoneyReceived>(
            [this](const Game::OnMoneyReceived& e) { received.push_back(e.moneyReceived); });
    }

    const Game::BuildingConfig& Type(int index) { return *buildingAssets[static_cast<size_t>(index)]; }

    // The game object of an instantiated template; fails the test when it cannot be loaded.
    engine::GameObject* Instantiate(const std::string& path) {
        auto source = engine->resources().LoadTemplate(path);
        EXPECT_TRUE(source) << path;
        return source ? source->Instantiate() : nullptr;
    }

    void SetMoney(float money) {
        progress().moneyInitialized = true;
        progress().moneyValue = money;
    }

    // The first active object of this name under root.
    static engine::GameObject* Child(engine::GameObject& root, const std::string& name) {
        if (root.name() == name && root.activeInHierarchy()) return &root;
        for (engine::Transform* child : root.transform().children())
            if (engine::GameObject* found = Child(child->gameObject(), name)) return found;
        return nullptr;
    }
    static std::string TextOf(engine::GameObject* object) {
        if (!object) return "<missing>";
        const auto* text = object->GetComponentInChildren<engine::Text>();
        return text ? text->text() : "<no text>";
    }
    // A tap at the centre of the object's rect, as the player would make it; the handler that took it.
    static engine::Selectable* Tap(engine::GameObject* object) {
        if (!object) return nullptr;
        const engine::Rect r = object->GetComponent<engine::RectTransform>()->screenRect();
        return engine::EventSystem::Click({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    }
    static std::string Coins(float amount) {
        return "<sprite name=\"Coin\"> " + Game::BigNumbers::FormatCurrency(amount, true);
    }

    std::vector<std::shared_ptr<const Game::BuildingConfig>> buildingAssets;
    Game::Currency* currency = nullptr;
    std::vector<std::string> changedSlots;
    // Money moves, as Currency announces them (the income of each frame is not one of them).
    std::vector<float> spent, received;
    std::shared_ptr<Game::ISubscription> subscription, spentEvents, receivedEvents;
};

}  // namespace popup_test
