#include "modules/debug_menu/DebugMenuPages.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/platform/Log.h"

namespace UDM {

DebugMenuPages& DebugMenuPages::Default() {
    static DebugMenuPages pages;
    return pages;
}

void DebugMenuPages::Register(std::type_index type, Factory factory) {
    for (auto& [known, existing] : m_factories)
        if (known == type) {
            existing = std::move(factory);
            return;
        }
    m_factories.emplace_back(type, std::move(factory));
}

void DebugMenuPages::Unregister(std::type_index type) {
    std::erase_if(m_factories, [&](const auto& entry) { return entry.first == type; });
}

void DebugMenuPages::Clear() {
    m_factories.clear();
}

std::vector<std::unique_ptr<ADebugMenu>> DebugMenuPages::CreateAll() const {
    std::vector<std::unique_ptr<ADebugMenu>> pages;
    for (const auto& [type, factory] : m_factories) {
        try {
            std::unique_ptr<ADebugMenu> page = factory ? factory() : nullptr;
            if (page)
                pages.push_back(std::move(page));
            else
                engine::Log::Error(
                    fmt::format("[DebugMenu] The page factory of {} gave no page; skipped", type.name()));
        } catch (...) {
            engine::Log::Exception(fmt::format("[DebugMenu] The page {} could not be made; skipped: {}",
                                               type.name(),
                                               engine::DescribeException(std::current_exception())));
        }
    }
    return pages;
}

}  // namespace UDM
