#pragma once
// Records of type T under string keys, with their texts in a pluggable backend. Writes everything
// on each application pause (see TypedJsonStorageCore::SetPauseSubscriber).
#include <memory>

#include "game/persistence/ITypedStorage.h"
#include "game/persistence/TypedJsonStorageCore.h"

namespace Game {

template <StorageRecord T>
class TypedJsonStorage final : public ITypedStorage<T> {
public:
    explicit TypedJsonStorage(std::unique_ptr<IPersistentStorage> persistentStorage,
                              JsonConverters converters = {})
        : m_core(std::make_shared<TypedJsonStorageCore>(
              StorageRecordType::Of<T>(), std::move(persistentStorage), std::move(converters))) {
        // The subscription stays for the life of the process; once this storage is gone it does nothing.
        if (const PauseHook& subscribe = TypedJsonStorageCore::PauseSubscriber()) {
            std::weak_ptr<TypedJsonStorageCore> core = m_core;
            subscribe([core] {
                if (auto live = core.lock()) live->CommitEverything();
            });
        }
    }

    bool Exists(std::string_view key) override { return m_core->Exists(key); }
    T& GetRef(std::string_view key) override { return static_cast<T&>(m_core->GetRef(key)); }
    bool Commit(std::string_view key) override { return m_core->Commit(key); }
    bool Commit(std::string_view key, const T& data) override { return m_core->Commit(key, data); }
    void Override(std::string_view key, std::shared_ptr<T> newData) override {
        m_core->Override(key, std::move(newData));
    }
    void Erase(std::string_view key) override { m_core->Erase(key); }
    bool CommitEverything() override { return m_core->CommitEverything(); }

private:
    std::shared_ptr<TypedJsonStorageCore> m_core;
};

}  // namespace Game
