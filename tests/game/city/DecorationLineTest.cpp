// Decoration lines: shown once the influence at one end reaches their threshold, growing from the
// stronger end, and evaluated again from the highest levels on every load.
#include <gtest/gtest.h>

#include "engine/world/LineRenderer.h"
#include "game/city/BuildingSlot.h"
#include "game/city/DecorationLine.h"
#include "game/city/DecorationLineActivator.h"
#include "tests/game/city/CityFixture.h"

namespace {

using city_test::CityFixture;

// Places one open slot "s" at the origin and spawns lines around it, so each test decides through
// the slot's record how far influence reaches. An activator then compares that influence at both
// ends of a line with the line's threshold.
class DecorationLineTest : public CityFixture {
protected:
    void SetUp() override {
        // The base sets up the services and building configuration first, since the slot spawned
        // next wakes up at once.
        CityFixture::SetUp();
        SpawnOne<Game::BuildingSlot>("BuildingSlot", R"({"m_slotId":"s","m_isUnlockedByDefault":true})");
    }
    // A line from `position` one unit along +x (in its own space), with one decoration halfway.
    Game::DecorationLine* Line(const std::string& position, float threshold = 1) {
        // Object 1 carries both the line and its renderer, and object 2 holds the decorations. A
        // show speed of 2 grows this one-unit line in half a second.
        auto roots = Spawn(R"({"objects":[{"id":1,"name":"Line","position":)" + position + R"(,"components":[
            {"type":"LineRenderer"},
            {"type":"DecorationLine","fields":{"m_influenceToActivate":)" +
                           std::to_string(threshold) +
                           R"(,"m_lineRenderer":1,"m_decorContainer":2,"m_showSpeed":2}}],
            "children":[{"id":2,"name":"Decor","children":[{"name":"Tree","position":[0.5,0,0]}]}]}]})");
        return roots.front()->GetComponent<Game::DecorationLine>();
    }
    void Activator() { SpawnOne<Game::DecorationLineActivator>("DecorationLineActivator", "{}"); }
};

TEST_F(DecorationLineTest, ThresholdOfOneShowsAsSoonAsAFirstAreaCoversAnEnd) {
    struct Case {
        const char* name;
        int powerLevel, powerLevelMax;
        const char* position;
        float threshold;
        bool shown;
    };
    // Level 1 gives a radius and an influence of 1. A line at -1.5 ends at -0.5, inside the area;
    // one at 1.2 runs to 2.2 and stays outside. In the merged-away case the highest level of 3
    // counts although the level is 0.
    const Case cases[] = {
        {"origin end inside the first area", 1, 1, "[0.5,0,0]", 1, true},
        {"far end inside", 1, 1, "[-1.5,0,0]", 1, true},
        {"both ends outside", 1, 1, "[1.2,0,0]", 1, false},
        {"nothing built", 0, 0, "[0.5,0,0]", 1, false},
        {"merged away still counts", 0, 3, "[0.5,0,0]", 1, true},
        {"threshold above the influence", 1, 1, "[0.5,0,0]", 1.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record("s").powerLevel = c.powerLevel;
        Record("s").powerLevelMax = c.powerLevelMax;
        Record("s").buildingId = c.powerLevel > 0 ? "b1" : "";
        Record("s").sequence = c.powerLevel > 0 ? 1 : 0;
        Game::DecorationLine* line = Line(c.position, c.threshold);
        auto* component =
            engine::GameObject::Create("Activator")->AddComponent<Game::DecorationLineActivator>();
        // Called directly, before any frame has run, so the result comes from this call alone.
        component->ActivateDecorationLines(false);
        EXPECT_EQ(line->wasActivated(), c.shown);
        auto* lineRenderer = line->gameObject().GetComponent<engine::LineRenderer>();
        EXPECT_EQ(lineRenderer->enabled(), c.shown);
        // Line and activator both go, with a frame to let them, so that the next case evaluates
        // only its own.
        engine::Object::Destroy(&line->gameObject());
        engine::Object::Destroy(&component->gameObject());
        Frames();
    }
}

TEST_F(DecorationLineTest, StartShowsAtOnceAndALevelChangeGrowsFromTheStrongerEnd) {
    Game::DecorationLine* before = Line("[0.5,0,0]");
    Game::DecorationLine* later = Line("[-2.2,0,0]");  // far end at -1.2: inside at one star
    // Level 2 has no star yet, so the radius is 1: it covers the near line's start at 0.5 but not
    // the other line's end at -1.2.
    Record("s").powerLevelMax = 2;                     // built in an earlier session
    Activator();
    Frames();
    EXPECT_TRUE(before->wasActivated());
    EXPECT_FALSE(before->isGrowing()) << "lines of earlier sessions appear at once";
    EXPECT_FALSE(later->wasActivated());

    Record("s").powerLevelMax = 0;
    Build("s", 5);  // one star: radius 1.5
    Post("s");
    // Checked without a frame in between: the line is activated within the post itself.
    ASSERT_TRUE(later->wasActivated());
    EXPECT_TRUE(later->isGrowing());
    auto* lineRenderer = later->gameObject().GetComponent<engine::LineRenderer>();
    const auto [origin, far] = later->GetBothPoints();
    Frames();
    // Position 0 is the fixed start of the growth, here the far end, drawn 0.001 above the ground
    // point.
    EXPECT_LT(glm::distance(lineRenderer->GetPosition(0), far + engine::Vec3(0, 0.001f, 0)), 1e-4f)
        << "grows from the far end, which has more influence";
    // The first child is the decoration container and its first child is the tree.
    engine::GameObject* tree = &later->transform().GetChild(0)->GetChild(0)->gameObject();
    EXPECT_FALSE(tree->activeSelf()) << "decorations wait for the tip";
    // The growth needs about 30 frames; 60 leave room for the decoration to follow.
    Frames(60);  // one unit at two units per second
    EXPECT_FALSE(later->isGrowing());
    EXPECT_TRUE(tree->activeSelf());
    // Position 1 is the moving tip, which has now arrived at the line's origin.
    EXPECT_LT(glm::distance(lineRenderer->GetPosition(1), origin + engine::Vec3(0, 0.001f, 0)), 1e-4f);
    EXPECT_FLOAT_EQ(lineRenderer->startWidth(), 0.1f);
}

}  // namespace
