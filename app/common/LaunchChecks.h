#pragma once
// What both programs check before they run frames: the scene the command line names, and whether
// start-up and that scene loaded cleanly. A program that fails a check exits non-zero without
// running (and so without saving anything).
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Scene;
}

namespace App {

class LaunchChecks {
public:
    // The scene argument as the scene manager takes it: names and relative .json paths unchanged;
    // an absolute path to a .json file inside the content folder made relative to it. Nothing, with
    // a log line, for an absolute path elsewhere. who prefixes the line ("Runner", "Player").
    static std::optional<std::string> SceneForLoading(const std::string& argument,
                                                      const std::string& contentRoot, std::string_view who);
    // The building configuration is registered and the scene's file, with what it references, read
    // without a bad part. Logs why not.
    static bool StartedCleanly(const engine::Scene& scene, std::string_view who);
};

}  // namespace App
