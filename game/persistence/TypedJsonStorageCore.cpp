/*
 * Keeps the live records of one type by key in m_data and moves them to and from text in the
 * backend. GetRef loads a record on first use and afterwards returns the same object, so callers
 * change it in place. Commit serializes one record, CommitEverything all held ones, and both then
 * commit the backend. A pause hook must be set before a TypedJsonStorage is built, because its
 * constructor is what subscribes.
 */
#include "game/persistence/TypedJsonStorageCore.h"

#include "engine/platform/Log.h"
#include "game/persistence/RecordLifecycle.h"
#include "game/persistence/StorageErrors.h"

namespace Game {
namespace {

PauseHook& PauseSubscriberStorage() {
    static PauseHook subscriber;
    return subscriber;
}

[[noreturn]] void RefuseSecured() {
    throw NotSupportedError("IDataSecured is not supported!");
}

}  // namespace

TypedJsonStorageCore::TypedJsonStorageCore(const StorageRecordType& type,
                                           std::unique_ptr<IPersistentStorage> persistentStorage,
                                           JsonConverters converters)
    : m_type(type), m_jsonSettings(std::move(converters)), m_persistentStorage(std::move(persistentStorage)) {
    // Tests the member, since the parameter has already been moved from.
    if (!m_persistentStorage) throw ArgumentNullError("persistentStorage");
}

void TypedJsonStorageCore::SetPauseSubscriber(PauseHook subscriber) {
    PauseSubscriberStorage() = std::move(subscriber);
}

const PauseHook& TypedJsonStorageCore::PauseSubscriber() {
    return PauseSubscriberStorage();
}

std::shared_ptr<IStorageData> TypedJsonStorageCore::Restore(std::string_view key) {
    std::string text = m_persistentStorage->Get(key, "");
    if (m_type.secured()) RefuseSecured();
    return RecordLifecycle::TryRestore(m_type, text, m_jsonSettings, NullFillMode::PublicNullFieldsOnly);
}

void TypedJsonStorageCore::Save(std::string_view key, IStorageData& data) {
    m_persistentStorage->Set(key, RecordLifecycle::Serialize(m_type, data, m_jsonSettings));
    if (m_type.secured()) RefuseSecured();
}

// A record found only in the backend is restored for the test and then dropped, not cached, so a
// following GetRef restores it again.
bool TypedJsonStorageCore::Exists(std::string_view key) {
    auto it = m_data.find(key);
    if (it != m_data.end() && it->second) return true;
    return Restore(key) != nullptr;
}

IStorageData& TypedJsonStorageCore::GetRef(std::string_view key) {
    auto it = m_data.find(key);
    if (it != m_data.end() && it->second) return *it->second;
    std::shared_ptr<IStorageData> data = Restore(key);
    // A fresh record lives only in memory until a commit writes it.
    if (!data) data = RecordLifecycle::CreateFresh(m_type, NullFillMode::PublicNullFieldsOnly);
    m_data.insert_or_assign(std::string(key), data);
    return *data;
}

bool TypedJsonStorageCore::Commit(std::string_view key) {
    auto it = m_data.find(key);
    if (it == m_data.end() || !it->second) {
        engine::Log::Error("Can't commit data '" + std::string(m_type.shortName) + "' because it's absent!");
        return false;
    }
    Save(key, *it->second);
    return m_persistentStorage->Commit();
}

// Identity is compared, not content: data must be the very object held under the key, and an equal
// copy throws.
bool TypedJsonStorageCore::Commit(std::string_view key, const IStorageData& data) {
    auto it = m_data.find(key);
    if (it == m_data.end() || !it->second)
        throw InvalidOperationError("trying to commit a missing data (" + std::string(m_type.shortName) +
                                    ")");
    if (it->second.get() != &data)
        throw InvalidOperationError("trying to commit mismatching data (" + std::string(m_type.shortName) +
                                    ")");
    Save(key, *it->second);
    return m_persistentStorage->Commit();
}

// Replaces the record in memory only; the backend keeps the old text until a commit. The map drops
// its old pointer, so references from an earlier GetRef must not be used afterwards.
void TypedJsonStorageCore::Override(std::string_view key, std::shared_ptr<IStorageData> newData) {
    if (!newData) throw ArgumentNullError("newData");
    m_data.insert_or_assign(std::string(key), std::move(newData));
}

void TypedJsonStorageCore::Erase(std::string_view key) {
    // The backend goes first: if it throws, the record in memory is still there.
    m_persistentStorage->Erase(key);
    if (auto it = m_data.find(key); it != m_data.end()) m_data.erase(it);
}

bool TypedJsonStorageCore::CommitEverything() {
    engine::Log::Info("Saving all storage data on disk...");
    // Each text is only set here; the single Commit below covers them all.
    for (auto& [key, data] : m_data)
        if (data) Save(key, *data);
    return m_persistentStorage->Commit();
}

}  // namespace Game
