#pragma once
// The type-independent body of TypedJsonStorage<T>.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "game/persistence/IPersistentStorage.h"
#include "game/persistence/JsonSettings.h"
#include "game/persistence/StorageHooks.h"
#include "game/persistence/StorageRecordType.h"

namespace Game {

class TypedJsonStorageCore {
public:
    TypedJsonStorageCore(const StorageRecordType& type, std::unique_ptr<IPersistentStorage> persistentStorage,
                         JsonConverters converters);

    bool Exists(std::string_view key);
    IStorageData& GetRef(std::string_view key);
    bool Commit(std::string_view key);
    bool Commit(std::string_view key, const IStorageData& data);
    void Override(std::string_view key, std::shared_ptr<IStorageData> newData);
    void Erase(std::string_view key);
    bool CommitEverything();

    // How keyed storages hear of application pauses (start-up connects this to OnApplicationPaused
    // on the event bus when one is registered). Storages created while it is empty save only on commit.
    static void SetPauseSubscriber(PauseHook subscriber);
    static const PauseHook& PauseSubscriber();

private:
    std::shared_ptr<IStorageData> Restore(std::string_view key);
    void Save(std::string_view key, IStorageData& data);

    const StorageRecordType& m_type;
    std::map<std::string, std::shared_ptr<IStorageData>, std::less<>> m_data;
    JsonSettings m_jsonSettings;
    std::unique_ptr<IPersistentStorage> m_persistentStorage;
};

}  // namespace Game
