#pragma once
// Invariants of the shipped city content that the engine cannot see at load time: every slot can
// be reached, milestones ascend, the building and evolution tables fit each other, and every
// reference in the scene and the assets it reaches resolves.
#include <string>
#include <vector>

namespace content_lint {

// Lints content/scenes/<sceneName>.json and every asset and template it reaches, plus the
// "AllBuildingsConfig" asset, under contentRoot (the folder holding scenes/, templates/ and
// resources/). Returns one line per problem; empty when the content is sound.
std::vector<std::string> LintContent(const std::string& contentRoot, const std::string& sceneName);

}  // namespace content_lint
