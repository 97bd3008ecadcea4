/*
 * Keeps one cached instance of each record type in use and moves it to and from JSON text in a
 * preference store. The first access restores a record from its text or creates a fresh one; after
 * that, callers change the cached object in place, and a commit turns it into text again. Setting
 * a text and flushing the store are separate steps. While a transaction is open, commits set their
 * texts but note the type in a held list, and the outermost end writes those records again and
 * flushes once.
 */
#include "game/persistence/DefaultJsonStorage.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "game/persistence/RecordHash.h"
#include "game/persistence/RecordLifecycle.h"
#include "game/persistence/StorageErrors.h"

namespace Game {

// The hook receives a callback that captures this object, so the detach function it returns is
// kept for the destructor. The preference store is held by reference and must outlive the storage.
DefaultJsonStorage::DefaultJsonStorage(JsonConverters converters, engine::Preferences& preferences,
                                       const PauseHook& pauseHook)
    : m_jsonSettings(std::move(converters)), m_preferences(preferences) {
    if (pauseHook) m_detachPause = pauseHook([this] { CommitEverything(); });
}

// Without detaching, a later pause would call into a destroyed object. The detach function is
// empty when no hook was given or the hook connected nothing.
DefaultJsonStorage::~DefaultJsonStorage() {
    if (m_detachPause) m_detachPause();
}

// Saved texts are found by this exact suffix, and the hash and backup keys are built on it, so
// changing it would leave existing saves unread.
std::string DefaultJsonStorage::DataKey(std::string_view fullName) {
    return std::string(fullName) + "_storage_$^";
}

std::string DefaultJsonStorage::HashKey(std::string_view fullName) {
    return DataKey(fullName) + "_!#$^&*()_hash";
}

// Matches by the record's type identity, not by the descriptor's address. The result points into
// m_data, so it holds only until an entry is added or removed.
DefaultJsonStorage::Entry* DefaultJsonStorage::Find(const StorageRecordType& type) {
    for (Entry& entry : m_data)
        if (entry.type->type == type.type) return &entry;
    return nullptr;
}

// The returned reference is to the object the shared pointer owns, so it stays valid when m_data
// grows. The entry keeps the descriptor's address, so the descriptor must outlive the storage.
IStorageData& DefaultJsonStorage::GetRefOf(const StorageRecordType& type) {
    if (Entry* entry = Find(type)) return *entry->data;
    std::shared_ptr<IStorageData> data = Restore(type);
    // A fresh record exists only in the cache until something commits it.
    if (!data) data = RecordLifecycle::CreateFresh(type, NullFillMode::AllFields);
    m_data.push_back({&type, data});
    return *data;
}

std::string DefaultJsonStorage::BackupKey(std::string_view fullName) {
    return DataKey(fullName) + "_backup";
}

std::shared_ptr<IStorageData> DefaultJsonStorage::Restore(const StorageRecordType& type) {
    std::string text = m_preferences.GetString(DataKey(type.fullName));
    RecordLifecycle::Restored restored =
        RecordLifecycle::RestoreTolerant(type, text, m_jsonSettings, NullFillMode::AllFields);
    std::shared_ptr<IStorageData> data = std::move(restored.data);
    // Comes before the check for a null record, so a text that yielded no record at all is kept
    // too.
    if (!restored.report.clean()) KeepUncleanText(type, text, restored.report);
    // The hash is taken over the stored text exactly as read, not over the record serialised
    // again, since tolerant reading may have changed it. A mismatch does not reject the record:
    // onBreach gets it by reference, and it is then returned.
    if (data && type.secured()) {
        // A missing hash reads as "!invalid!", which no digest matches.
        if (RecordHash::Sha1Base64(text) != m_preferences.GetString(HashKey(type.fullName), "!invalid!"))
            type.onBreach(*data);
    }
    return data;
}

void DefaultJsonStorage::KeepUncleanText(const StorageRecordType& type, const std::string& text,
                                         const RecordReadReport& report) {
    const std::string name(type.fullName);
    for (const RecordReadReport::Problem& problem : report.problems) {
        if (problem.path.empty())
            engine::Log::Warning("[Storage] " + name + ": " + problem.what);
        else
            engine::Log::Warning("[Storage] " + name + ": field '" + problem.path + "': " + problem.what);
    }
    // Set now, flushed with whatever is flushed first, so the text is on disk before a commit can
    // write over it.
    const std::string backupKey = BackupKey(type.fullName);
    // There is one backup slot per record type, so a later unclean read replaces the text kept by
    // an earlier one.
    m_preferences.SetString(backupKey, text);
    if (report.notJson)
        engine::Log::Error("[Storage] " + name +
                           " could not be read; the game starts from a fresh record and "
                           "the saved text is kept under '" +
                           backupKey + "'");
    else
        engine::Log::Warning("[Storage] " + name +
                             " did not read cleanly; the rest of it is kept and the "
                             "saved text is kept under '" +
                             backupKey + "'");
}

// Sets the texts without flushing. Serialising comes first, so if it throws, the stored text stays
// as it was. The hash is made from the very string that is stored, which is what Restore compares.
void DefaultJsonStorage::Save(const StorageRecordType& type, IStorageData* data) {
    if (!data) throw ArgumentNullError("data");
    std::string text = RecordLifecycle::Serialize(type, *data, m_jsonSettings);
    m_preferences.SetString(DataKey(type.fullName), text);
    if (type.secured()) m_preferences.SetString(HashKey(type.fullName), RecordHash::Sha1Base64(text));
}

bool DefaultJsonStorage::CommitOf(const StorageRecordType& type) {
    Entry* entry = Find(type);
    if (!entry) {
        engine::Log::Error("Can't commit data '" + std::string(type.shortName) + "' because it's absent!");
        return false;
    }
    return SaveAndFlush(type, entry->data.get());
}

void DefaultJsonStorage::CommitInBackgroundOf(const StorageRecordType& type) {
    Entry* entry = Find(type);
    if (!entry) {
        engine::Log::Error("Can't commit data '" + std::string(type.shortName) + "' because it's absent!");
        return;
    }
    // An asynchronous save here could put half of the transaction on disk, so the record takes the
    // held path instead.
    if (m_transactionDepth > 0) {
        SaveAndFlush(type, entry->data.get());
        return;
    }
    // The text is made here, on the main thread; only the disk work goes to the writer.
    Save(type, entry->data.get());
    m_preferences.SaveAsync();
}

// The text is set at once in either case. Inside a transaction, true means only that the flush is
// held; whether it worked is known from the outermost EndTransaction. A type committed several
// times is listed once.
bool DefaultJsonStorage::SaveAndFlush(const StorageRecordType& type, IStorageData* data) {
    Save(type, data);
    if (m_transactionDepth == 0) return m_preferences.Save();
    if (std::find(m_held.begin(), m_held.end(), &type) == m_held.end()) m_held.push_back(&type);
    return true;
}

void DefaultJsonStorage::BeginTransaction() {
    ++m_transactionDepth;
}

// With two nested begins the depth is 2: the first end lowers it to 1 and returns true without
// flushing, and the second reaches 0 and flushes.
bool DefaultJsonStorage::EndTransaction() {
    if (m_transactionDepth == 0) throw InvalidOperationError("a storage transaction ended that never began");
    if (--m_transactionDepth > 0) return true;
    // Taking the list out first leaves m_held empty for the next transaction even if a Save below
    // throws.
    std::vector<const StorageRecordType*> held;
    held.swap(m_held);
    // With no commit held nothing is flushed, so an erase alone waits for a later flush.
    if (held.empty()) return true;
    // Written again: the records may have changed in place after their last commit inside.
    for (const StorageRecordType* type : held)
        if (Entry* entry = Find(*type)) Save(*type, entry->data.get());
    return m_preferences.Save();
}

bool DefaultJsonStorage::CommitInstanceOf(const StorageRecordType& type, const IStorageData& data) {
    Entry* entry = Find(type);
    if (!entry)
        throw InvalidOperationError("trying to commit a missing data (" + std::string(type.shortName) + ")");
    // Compares addresses, so even an equal copy is refused: changes made to a copy would not be in
    // the record that gets written.
    if (entry->data.get() != &data)
        throw InvalidOperationError("trying to commit mismatching data (" + std::string(type.shortName) +
                                    ")");
    return SaveAndFlush(type, entry->data.get());
}

void DefaultJsonStorage::OverrideOf(const StorageRecordType& type, std::shared_ptr<IStorageData> newData) {
    if (!newData) throw ArgumentNullError("newData");
    if (Entry* entry = Find(type)) {
        // References handed out earlier still mean the old object, which lives on only while
        // someone else shares its ownership.
        entry->data = std::move(newData);
    } else {
        m_data.push_back({&type, std::move(newData)});
    }
}

// Removes the record's text and its cache entry, so the next access goes through Restore again.
void DefaultJsonStorage::EraseOf(const StorageRecordType& type) {
    m_preferences.DeleteKey(DataKey(type.fullName));
    std::erase_if(m_data, [&](const Entry& entry) { return entry.type->type == type.type; });
}

// Records changed in place carry no mark of it, so each cached one is written, committed before or
// not. The pause callback ends up here.
bool DefaultJsonStorage::CommitEverything() {
    engine::Log::Info("Saving all storage data on disk...");
    // A record that fails to serialise stops here, before the flush, and the error reaches the caller.
    for (Entry& entry : m_data) Save(*entry.type, entry.data.get());
    return m_preferences.Save();
}

}  // namespace Game
