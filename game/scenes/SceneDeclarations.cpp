/*
 * Keeps one list of scene declarations for the whole process, keyed by controller type. Register
 * ends in Add, which fills the list, and the queries search it through Find, falling back to an
 * empty name, priority 0, false or an empty list for an undeclared type. Returned pointers and
 * references point into the list, so an Add that appends may leave them dangling.
 */
#include "game/scenes/SceneDeclarations.h"

#include <cxxabi.h>

#include <cstdlib>
#include <utility>

namespace Game {

namespace {

// Few entries and lookups only on requests, so a list in declaration order is enough; the order
// decides which start-up scene is first.
SceneDeclarations::Table& Declared() {
    // Built on first use, so it exists even if a static initialiser elsewhere registers a scene.
    static SceneDeclarations::Table table;
    return table;
}

}  // namespace

std::string SceneTypeName(const std::type_info& pointerType) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(pointerType.name(), nullptr, nullptr, &status);
    std::string full = (status == 0 && demangled != nullptr) ? demangled : pointerType.name();
    // The demangler allocates its result with malloc; full already holds a copy, and freeing null
    // is harmless.
    std::free(demangled);
    if (!full.empty() && full.back() == '*') full.pop_back();
    // Drop namespaces, but not the ones inside template arguments.
    int depth = 0;
    // "Game::Box<Game::Item>" sets start to 6 at the first "::"; the second lies at depth 1 and is
    // ignored, leaving "Box<Game::Item>".
    size_t start = 0;
    for (size_t i = 0; i + 1 < full.size(); ++i) {
        if (full[i] == '<') ++depth;
        if (full[i] == '>') --depth;
        if (depth == 0 && full[i] == ':' && full[i + 1] == ':') start = i + 2;
    }
    return full.substr(start);
}

void SceneDeclarations::Add(TypeKey controllerType, SceneDeclaration declaration) {
    for (auto& [type, existing] : Declared()) {
        if (type == controllerType) {
            // Replacing in place keeps the entry's position, and with it the order StartUpScene
            // searches.
            existing = std::move(declaration);
            return;
        }
    }
    Declared().emplace_back(controllerType, std::move(declaration));
}

const SceneDeclaration* SceneDeclarations::Find(TypeKey controllerType) {
    for (const auto& [type, declaration] : Declared())
        if (type == controllerType) return &declaration;
    return nullptr;
}

const std::string& SceneDeclarations::SceneName(TypeKey controllerType) {
    // Static because a reference to it is returned and must outlive the call.
    static const std::string none;
    const SceneDeclaration* declaration = Find(controllerType);
    return declaration ? declaration->sceneName : none;
}

int SceneDeclarations::Priority(TypeKey controllerType) {
    const SceneDeclaration* declaration = Find(controllerType);
    return declaration ? declaration->options.priority : 0;
}

bool SceneDeclarations::IsStartUp(TypeKey controllerType) {
    const SceneDeclaration* declaration = Find(controllerType);
    return declaration != nullptr && declaration->options.startUp;
}

const std::vector<TypeKey>& SceneDeclarations::PopupLocations(TypeKey controllerType) {
    static const std::vector<TypeKey> none;
    const SceneDeclaration* declaration = Find(controllerType);
    return declaration ? declaration->options.popupLocations : none;
}

TypeKey SceneDeclarations::StartUpScene() {
    for (const auto& [type, declaration] : Declared())
        if (declaration.options.startUp) return type;
    return nullptr;
}

SceneDeclarations::Table SceneDeclarations::Exchange(Table replacement) {
    // After the swap the by-value parameter holds the old table, which is handed back.
    std::swap(Declared(), replacement);
    return replacement;
}

}  // namespace Game
