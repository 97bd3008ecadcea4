/*
 * Maps paths from data to files under the content folder and keeps what was read, one shared
 * instance per path. Both loaders take the same road: look in the map, resolve the path, read the
 * file, parse it, check its shape, then store the result. A refused file stores nothing, so the
 * next request for it reads the disk again. Loading an asset can come back into the same cache,
 * because its fields may name other assets and templates; templates are only parsed here, and
 * objects are built from them elsewhere.
 */
#include "engine/scene/ResourceCache.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/platform/Log.h"
#include "engine/scene/Asset.h"
#include "engine/scene/FastJsonReader.h"
#include "engine/scene/Template.h"

namespace engine {

namespace {
// Carries the file and type named in error lines while ReadStruct fills one asset. References go
// back to the same cache, and an asset loaded that way gets a context of its own, so its faults
// are reported under its own file.
class AssetContext final : public ReadContext {
public:
    AssetContext(std::string file, ResourceCache& cache) : m_file(std::move(file)), m_cache(cache) {}
    void Error(std::string_view message) override {
        // Nested names are joined with slashes: field "b" met inside field "a" is reported as
        // 'a/b'.
        std::string path;
        for (const std::string_view part : m_path) (path += path.empty() ? "" : "/") += part;
        Log::Error(fmt::format("[Data] {}: object '{}', field '{}': {}", m_file, m_type, path, message));
    }
    Object* ResolveLocal(int) override { return nullptr; }  // assets have no objects of their own
    std::shared_ptr<const Asset> LoadAsset(const std::string& path) override {
        // A reason handed back through why is logged by Error, which adds the field that asked for
        // the asset.
        std::string why;
        auto asset = m_cache.LoadAsset(path, &why);
        if (!asset) Error(why);
        return asset;
    }
    std::shared_ptr<const Template> LoadTemplate(const std::string& path) override {
        std::string why;
        auto tmpl = m_cache.LoadTemplate(path, &why);
        if (!tmpl) Error(why);
        return tmpl;
    }
    void EnterField(std::string_view name) override { m_path.emplace_back(name); }
    void LeaveField() override {
        if (!m_path.empty()) m_path.pop_back();
    }
    std::string m_type = "-";

private:
    std::string m_file;
    ResourceCache& m_cache;
    std::vector<std::string_view> m_path;  // names owned by the document being read
};
}  // namespace

ResourceCache::ResourceCache(std::string contentRoot) : m_root(std::move(contentRoot)) {}

// Judges the text of the path alone; whether the file exists shows when it is opened.
std::optional<std::string> ResourceCache::Resolve(const std::string& relativePath) const {
    // By hand rather than through std::filesystem: a start-up resolves a few hundred paths.
    if (relativePath.empty() || relativePath.front() == '/') return std::nullopt;
    // Looks at one piece between slashes at a time. "a/../b" gives "a", then "..", and is refused
    // there, while "a..b" is a single piece and passes.
    for (size_t begin = 0; begin <= relativePath.size();) {
        size_t end = relativePath.find('/', begin);
        if (end == std::string::npos) end = relativePath.size();
        if (std::string_view(relativePath).substr(begin, end - begin) == "..") return std::nullopt;
        begin = end + 1;
    }
    // With an empty root the path stays relative to the process's working directory.
    if (m_root.empty()) return relativePath;
    return m_root.back() == '/' ? m_root + relativePath : m_root + "/" + relativePath;
}

std::optional<std::string> ResourceCache::ReadText(const std::string& relativePath) const {
    const auto full = Resolve(relativePath);
    if (!full) return std::nullopt;
    return ReadFile(*full);
}

std::optional<std::string> ResourceCache::ReadFile(const std::string& fullPath) {
    // O_CLOEXEC keeps the descriptor from passing to a program started by exec on another thread
    // meanwhile.
    const int fd = open(fullPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // One read of the known size: a big city's scene is megabytes, and a stream copy crawls.
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);  // a folder where a file should be is no file
        return std::nullopt;
    }
    // An empty file yields an empty string rather than nothing, so callers can tell it from a
    // missing one.
    std::string text;
    if (info.st_size > 0) {
        text.resize(static_cast<size_t>(info.st_size));
        size_t got = 0;
        // read may hand over fewer bytes than asked, so each turn goes on at got. An interrupted
        // call is repeated; end of file ends the loop.
        while (got < text.size()) {
            const ssize_t n = read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        // Cuts off the zeros resize put there if the file turned out shorter than fstat said.
        text.resize(got);
    }
    close(fd);
    return text;
}

namespace {
// Either hands the reason to the caller or logs it.
void Fail(std::string* whyNot, std::string reason) {
    if (whyNot)
        *whyNot = std::move(reason);
    else
        Log::Error("[Data] " + reason);
}
}  // namespace

std::shared_ptr<const Asset> ResourceCache::LoadAsset(const std::string& path, std::string* whyNot) {
    if (auto it = m_assets.find(path); it != m_assets.end()) return it->second;
    // "cars/taxi" becomes "resources/cars/taxi.json". Resolve sees the joined text, so a ".."
    // inside path is still caught.
    const std::string file = "resources/" + path + ".json";
    const auto full = Resolve(file);
    if (!full) {
        Fail(whyNot, fmt::format("resource path '{}' leaves the content folder", path));
        return nullptr;
    }
    const auto text = ReadFile(*full);
    if (!text) {
        Fail(whyNot, fmt::format("{}: resource '{}' not found", file, path));
        return nullptr;
    }
    const Json doc = FastJsonReader::Parse(*text);
    if (doc.is_discarded()) {
        Log::Error(fmt::format("[Data] {}: not valid JSON; the file is refused", file));
        return nullptr;
    }
    if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string()) {
        Fail(whyNot, fmt::format("{}: an asset needs a \"type\"", file));
        return nullptr;
    }
    const std::string typeName = doc["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    // A registered type that has no createAsset is refused just as an unknown one is.
    if (!type || !type->createAsset) {
        Fail(whyNot, fmt::format("{}: unknown asset type '{}'", file, typeName));
        return nullptr;
    }
    std::shared_ptr<Asset> asset = type->createAsset();
    asset->m_resourcePath = path;
    // Cached before its fields are read, so an asset that references itself gets itself, not a loop.
    m_assets[path] = asset;
    AssetContext ctx(file, *this);
    ctx.m_type = typeName;
    if (doc.contains("fields")) ReadStruct(doc["fields"], *type, asset.get(), ctx);
    // Runs once the fields are in. An asset reached again through its own references is handed out
    // before this point.
    asset->OnLoaded();
    return asset;
}

// The map's std::less<> lets a string_view be looked up without making a string. The pointer is
// borrowed from the cache, which may drop the template in Clear.
const Template* ResourceCache::LoadedTemplate(std::string_view path) const {
    auto it = m_templates.find(path);
    return it == m_templates.end() ? nullptr : it->second.get();
}

std::shared_ptr<const Template> ResourceCache::LoadTemplate(const std::string& path, std::string* whyNot) {
    if (auto it = m_templates.find(path); it != m_templates.end()) return it->second;
    const std::string file = "templates/" + path + ".json";
    const auto full = Resolve(file);
    if (!full) {
        Fail(whyNot, fmt::format("template path '{}' leaves the content folder", path));
        return nullptr;
    }
    const auto text = ReadFile(*full);
    if (!text) {
        Fail(whyNot, fmt::format("{}: template '{}' not found", file, path));
        return nullptr;
    }
    auto doc = std::make_shared<Json>(FastJsonReader::Parse(*text));
    if (doc->is_discarded()) {
        Log::Error(fmt::format("[Data] {}: not valid JSON; the file is refused", file));
        return nullptr;
    }
    // The empty check must precede [0]. Just the first entry is checked, because it is the one the
    // scene builder uses.
    if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array() ||
        (*doc)["objects"].empty() || !(*doc)["objects"][0].is_object()) {
        Fail(whyNot, fmt::format("{}: a template needs an \"objects\" array with one object", file));
        return nullptr;
    }
    auto tmpl = std::make_shared<const Template>(path, std::shared_ptr<const Json>(std::move(doc)));
    m_templates[path] = tmpl;
    return tmpl;
}

// Drops the cache's own references; whoever still holds an asset or template keeps the old one,
// and the next load by path reads the file anew.
void ResourceCache::Clear() {
    m_assets.clear();
    m_templates.clear();
}

std::shared_ptr<const Template> Resources::LoadTemplate(const std::string& path) {
    return Engine::Get().resources().LoadTemplate(path);
}

}  // namespace engine
