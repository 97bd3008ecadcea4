#pragma once
// The game's record storage: one cached instance per record type, restored on first use, written
// back on commit. Callers change the returned record in place and then commit it.
#include <memory>

#include "game/persistence/StorageRecordType.h"

namespace Game {

class IStorage {
public:
    virtual ~IStorage() = default;

    // The cached record; on first use the restored one, or else a fresh one.
    template <StorageRecord T>
    T& GetRef() {
        return static_cast<T&>(GetRefOf(StorageRecordType::Of<T>()));
    }
    // Writes the cached record and flushes. False when nothing is cached (logged) or the flush failed.
    template <StorageRecord T>
    bool Commit() {
        return CommitOf(StorageRecordType::Of<T>());
    }
    // As Commit<T>(), but `data` must be the cached instance itself; throws InvalidOperationError if not.
    template <StorageRecord T>
    bool Commit(const T& data) {
        return CommitInstanceOf(StorageRecordType::Of<T>(), data);
    }
    // As Commit<T>(), but the record's text is handed to the store's writer instead of waiting for
    // the disk: for saves that no purchase depends on (the money's autosave). Inside a transaction it
    // is held like any commit.
    template <StorageRecord T>
    void CommitInBackground() {
        CommitInBackgroundOf(StorageRecordType::Of<T>());
    }
    // Replaces the cached record without writing; throws ArgumentNullError for null.
    template <StorageRecord T>
    void Override(std::shared_ptr<T> newData) {
        OverrideOf(StorageRecordType::Of<T>(), std::move(newData));
    }
    // Deletes the saved text (not flushed) and drops the cached record.
    template <StorageRecord T>
    void Erase() {
        EraseOf(StorageRecordType::Of<T>());
    }
    // Writes every cached record, then flushes once.
    virtual bool CommitEverything() = 0;

    // Between these, commits are held and written in one flush by the outermost EndTransaction, so
    // a change that takes several commits reaches the disk whole or not at all. Pairs nest. Use
    // StorageTransaction rather than calling them.
    virtual void BeginTransaction() = 0;
    // False when the flush failed (the changes stay in memory and go with the next flush).
    virtual bool EndTransaction() = 0;

protected:
    virtual IStorageData& GetRefOf(const StorageRecordType& type) = 0;
    virtual bool CommitOf(const StorageRecordType& type) = 0;
    virtual bool CommitInstanceOf(const StorageRecordType& type, const IStorageData& data) = 0;
    virtual void CommitInBackgroundOf(const StorageRecordType& type) = 0;
    virtual void OverrideOf(const StorageRecordType& type, std::shared_ptr<IStorageData> newData) = 0;
    virtual void EraseOf(const StorageRecordType& type) = 0;
};

}  // namespace Game
