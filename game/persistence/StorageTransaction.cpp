#include "game/persistence/StorageTransaction.h"

#include <exception>
#include <string>

#include "engine/platform/Log.h"
#include "game/core/Services.h"

namespace Game {

StorageTransaction::StorageTransaction() : StorageTransaction(Services::Get<IStorage>()) {}

StorageTransaction::StorageTransaction(IStorage* storage) : m_storage(storage) {
    if (m_storage) m_storage->BeginTransaction();
}

StorageTransaction::~StorageTransaction() {
    // Whatever was changed in memory is written: the records, not the disk, are the game's state.
    try {
        Commit();
    } catch (const std::exception& error) {
        engine::Log::Exception(std::string("[Storage] ending a transaction failed: ") + error.what());
    }
}

bool StorageTransaction::Commit() {
    IStorage* storage = m_storage;
    m_storage = nullptr;
    return storage ? storage->EndTransaction() : true;
}

}  // namespace Game
