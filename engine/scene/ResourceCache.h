#pragma once
// Resources by path from the content folder: configuration assets, templates and raw text.
// Loaded once and shared; a path from data may not leave the content folder.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/TypeRegistry.h"

namespace engine {

class Asset;
class Template;

class ResourceCache {
public:
    explicit ResourceCache(std::string contentRoot);

    const std::string& contentRoot() const { return m_root; }

    // content/resources/<path>.json; null when missing or broken. The reason goes to whyNot when
    // given (the caller reports it), else to the log.
    std::shared_ptr<const Asset> LoadAsset(const std::string& path, std::string* whyNot = nullptr);
    template <class T>
    std::shared_ptr<const T> Load(const std::string& path) {
        return std::dynamic_pointer_cast<const T>(LoadAsset(path));
    }
    // content/templates/<path>.json.
    std::shared_ptr<const Template> LoadTemplate(const std::string& path, std::string* whyNot = nullptr);
    // The template loaded for path, if it was (never loads).
    const Template* LoadedTemplate(std::string_view path) const;
    // Raw text of a file under the content folder (relative path), or nothing.
    std::optional<std::string> ReadText(const std::string& relativePath) const;
    // The full file path for a relative content path, or nothing when it would leave the folder.
    std::optional<std::string> Resolve(const std::string& relativePath) const;

    // The whole text of a file by its full path (Resolve's), or nothing. Safe on any thread.
    static std::optional<std::string> ReadFile(const std::string& fullPath);

    // Forgets everything loaded (tests that rewrite content).
    void Clear();

private:
    std::string m_root;
    std::map<std::string, std::shared_ptr<const Asset>, std::less<>> m_assets;
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> m_templates;
};

// Static access through the current engine.
class Resources {
public:
    template <class T>
    static std::shared_ptr<const T> Load(const std::string& path);
    static std::shared_ptr<const Template> LoadTemplate(const std::string& path);
};

}  // namespace engine

#include "engine/core/Engine.h"

namespace engine {
template <class T>
std::shared_ptr<const T> Resources::Load(const std::string& path) {
    return Engine::Get().resources().Load<T>(path);
}
}  // namespace engine
