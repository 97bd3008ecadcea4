#pragma once
// The registry of page factories: every page type the program offers registers here once (at
// start-up), and each menu makes one page of every type when it comes to life.
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "modules/debug_menu/ADebugMenu.h"

namespace UDM {

class DebugMenuPages {
public:
    using Factory = std::function<std::unique_ptr<ADebugMenu>()>;

    // The process-wide registry menus read.
    static DebugMenuPages& Default();

    // Registering a type again replaces its factory, so start-up may run more than once.
    template <class T>
    void Register() {
        Register(typeid(T), [] { return std::unique_ptr<ADebugMenu>(std::make_unique<T>()); });
    }
    void Register(std::type_index type, Factory factory);
    template <class T>
    void Unregister() {
        Unregister(typeid(T));
    }
    void Unregister(std::type_index type);
    void Clear();
    size_t size() const { return m_factories.size(); }

    // One page per registered type, in registration order; a factory that fails or gives nothing is
    // skipped with a log line.
    std::vector<std::unique_ptr<ADebugMenu>> CreateAll() const;

private:
    std::vector<std::pair<std::type_index, Factory>> m_factories;
};

}  // namespace UDM
