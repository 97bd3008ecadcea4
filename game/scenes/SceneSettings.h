#pragma once
// Base of the records a scene's controller receives when its scene is opened through Scenes.
namespace Game {

struct SceneSettings {
    virtual ~SceneSettings() = default;
};

}  // namespace Game
