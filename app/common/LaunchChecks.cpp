/*
 * Two gates for start-up: one turns a scene argument into a path relative to the content folder or
 * refuses it, the other reports whether the configuration and the scene loaded without errors.
 * Both log the reason under the caller's name and leave it to the caller to stop.
 */
#include "app/common/LaunchChecks.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "game/core/Services.h"
#include "game/economy/AllBuildingsConfig.h"

namespace App {

namespace fs = std::filesystem;

std::optional<std::string> LaunchChecks::SceneForLoading(const std::string& argument,
                                                         const std::string& contentRoot,
                                                         std::string_view who) {
    const fs::path given(argument);
    if (!given.is_absolute()) return argument;
    if (given.extension() != ".json") {
        engine::Log::Error(fmt::format("[{}] Scene file '{}' is not a .json file", who, argument));
        return std::nullopt;
    }
    // Both sides canonical, so "..", symbolic links and doubled slashes cannot smuggle a file in or out.
    std::error_code rootError, fileError;
    const fs::path root = fs::weakly_canonical(fs::absolute(contentRoot), rootError);
    const fs::path file = fs::weakly_canonical(given, fileError);
    // With the root /data/content, /data/content/scenes/a.json gives scenes/a.json and passes,
    // while /data/other/a.json gives ../other/a.json and is refused. An empty result means that no
    // relative path exists.
    const fs::path relative = file.lexically_relative(root);
    if (rootError || fileError || relative.empty() || *relative.begin() == ".." || relative.is_absolute()) {
        engine::Log::Error(fmt::format("[{}] Scene file '{}' is outside the content folder '{}'", who,
                                       argument, contentRoot));
        return std::nullopt;
    }
    return relative.generic_string();
}

// Both checks run even if the first fails, so one start logs every reason.
bool LaunchChecks::StartedCleanly(const engine::Scene& scene, std::string_view who) {
    bool clean = true;
    if (!Game::Services::Get<const Game::AllBuildingsConfig>()) {
        engine::Log::Error(fmt::format("[{}] The building configuration did not load", who));
        clean = false;
    }
    if (scene.loadErrors() > 0) {
        engine::Log::Error(fmt::format("[{}] Scene '{}' did not load cleanly ({} bad parts, logged above)",
                                       who, scene.name(), scene.loadErrors()));
        clean = false;
    }
    return clean;
}

}  // namespace App
