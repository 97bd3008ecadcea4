#pragma once
// The game's storage: each record type's JSON text lives in the preference store under
// FullName + "_storage_$^" (a secured record's hash under that key + "_!#$^&*()_hash"). A saved text
// that does not read cleanly is kept under that key + "_backup" before anything can write over it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/persistence/EngineStorageHooks.h"
#include "game/persistence/IStorage.h"
#include "game/persistence/JsonSettings.h"
#include "game/persistence/RecordSerializer.h"

namespace engine {
class Preferences;
}

namespace Game {

class DefaultJsonStorage final : public IStorage {
public:
    // On the engine's preference store, saving on every application pause.
    explicit DefaultJsonStorage(JsonConverters converters)
        : DefaultJsonStorage(std::move(converters), EngineStorageHooks::Preferences(),
                             EngineStorageHooks::PauseListenerHook()) {}
    // On any store; an empty hook means no saving on pause.
    DefaultJsonStorage(JsonConverters converters, engine::Preferences& preferences,
                       const PauseHook& pauseHook = {});
    ~DefaultJsonStorage() override;
    DefaultJsonStorage(const DefaultJsonStorage&) = delete;
    DefaultJsonStorage& operator=(const DefaultJsonStorage&) = delete;

    bool CommitEverything() override;
    void BeginTransaction() override;
    bool EndTransaction() override;

    static std::string DataKey(std::string_view fullName);
    static std::string HashKey(std::string_view fullName);
    static std::string BackupKey(std::string_view fullName);

protected:
    IStorageData& GetRefOf(const StorageRecordType& type) override;
    bool CommitOf(const StorageRecordType& type) override;
    bool CommitInstanceOf(const StorageRecordType& type, const IStorageData& data) override;
    void CommitInBackgroundOf(const StorageRecordType& type) override;
    void OverrideOf(const StorageRecordType& type, std::shared_ptr<IStorageData> newData) override;
    void EraseOf(const StorageRecordType& type) override;

private:
    struct Entry {
        const StorageRecordType* type;
        std::shared_ptr<IStorageData> data;
    };

    Entry* Find(const StorageRecordType& type);
    // Writes the record's text and flushes, or, inside a transaction, holds the flush.
    bool SaveAndFlush(const StorageRecordType& type, IStorageData* data);
    std::shared_ptr<IStorageData> Restore(const StorageRecordType& type);
    void Save(const StorageRecordType& type, IStorageData* data);
    void KeepUncleanText(const StorageRecordType& type, const std::string& text,
                         const RecordReadReport& report);

    std::vector<Entry> m_data;  // in the order the types were first cached
    JsonSettings m_jsonSettings;
    engine::Preferences& m_preferences;
    int m_transactionDepth = 0;
    std::vector<const StorageRecordType*> m_held;  // committed inside the open transaction
    PauseDetach m_detachPause;
};

}  // namespace Game
