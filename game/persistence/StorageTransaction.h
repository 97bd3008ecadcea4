#pragma once
// Holds the storage's commits while it lives and writes them as one flush when it ends, so a change
// made of several commits (the money paid and the building built) survives a kill whole or not at
// all. Nested transactions join the outermost.
#include "game/persistence/IStorage.h"

namespace Game {

class StorageTransaction {
public:
    // On the registered storage; does nothing when none is registered.
    StorageTransaction();
    explicit StorageTransaction(IStorage* storage);
    // Ends the transaction if Commit() did not.
    ~StorageTransaction();
    StorageTransaction(const StorageTransaction&) = delete;
    StorageTransaction& operator=(const StorageTransaction&) = delete;

    // Ends it now; false when the flush failed (the changes stay in memory for the next flush).
    bool Commit();

private:
    IStorage* m_storage;
};

}  // namespace Game
