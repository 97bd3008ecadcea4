/*
 * Stores factories by key and runs them on demand, so each menu gets page objects of its own. The
 * list's order is the order pages are made in. One bad factory costs its own page and leaves the
 * others untouched.
 */
#include "modules/debug_menu/DebugMenuPages.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/platform/Log.h"

namespace UDM {

DebugMenuPages& DebugMenuPages::Default() {
    static DebugMenuPages pages;
    return pages;
}

void DebugMenuPages::Register(std::string key, Factory factory) {
    for (auto& [known, existing] : m_factories)
        if (known == key) {
            // Replaced in place, so a key registered again keeps its old position.
            existing = std::move(factory);
            return;
        }
    m_factories.emplace_back(std::move(key), std::move(factory));
}

void DebugMenuPages::Unregister(const std::string& key) {
    // An unknown key changes nothing, and pages already made are not affected.
    std::erase_if(m_factories, [&](const auto& entry) { return entry.first == key; });
}

void DebugMenuPages::Clear() {
    m_factories.clear();
}

std::vector<std::unique_ptr<ADebugMenu>> DebugMenuPages::CreateAll() const {
    std::vector<std::unique_ptr<ADebugMenu>> pages;
    for (const auto& [key, factory] : m_factories) {
        try {
            // An empty factory is checked before the call and ends in the same log line as one
            // that returns null.
            std::unique_ptr<ADebugMenu> page = factory ? factory() : nullptr;
            if (page)
                pages.push_back(std::move(page));
            else
                engine::Log::Error(
                    fmt::format("[DebugMenu] The page factory '{}' gave no page; skipped", key));
        } catch (...) {
            engine::Log::Exception(fmt::format("[DebugMenu] The page '{}' could not be made; skipped: {}",
                                               key, engine::DescribeException(std::current_exception())));
        }
    }
    return pages;
}

}  // namespace UDM
