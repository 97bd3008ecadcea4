#pragma once
// The registry of page factories: every page type the program offers registers here once (at
// start-up), and each menu makes one page of every type when it comes to life.
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "modules/debug_menu/ADebugMenu.h"

namespace UDM {

class DebugMenuPages {
public:
    using Factory = std::function<std::unique_ptr<ADebugMenu>()>;

    // The process-wide registry menus read.
    static DebugMenuPages& Default();

    // Registering a type (or a key) again replaces its factory, so start-up may run more than once.
    template <class T>
    void Register() {
        Register(typeid(T).name(), [] { return std::unique_ptr<ADebugMenu>(std::make_unique<T>()); });
    }
    void Register(std::string key, Factory factory);
    void Unregister(const std::string& key);
    void Clear();
    size_t size() const { return m_factories.size(); }

    // One page per registered type, in registration order; a factory that fails or gives nothing is
    // skipped with a log line.
    std::vector<std::unique_ptr<ADebugMenu>> CreateAll() const;

private:
    std::vector<std::pair<std::string, Factory>> m_factories;
};

}  // namespace UDM
