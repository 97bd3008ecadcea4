#pragma once
// A configuration asset: a typed table read from content/resources/<path>.json. Shared and
// read-only once loaded.
#include <string>

namespace engine {

class Asset {
public:
    virtual ~Asset() = default;
    const std::string& resourcePath() const { return m_resourcePath; }

protected:
    // After all fields are read: derive caches, check values (log and fix, never throw).
    virtual void OnLoaded() {}

private:
    friend class ResourceCache;
    std::string m_resourcePath;
};

}  // namespace engine
