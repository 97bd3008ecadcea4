/*
 * Builds records through their type's callbacks, fresh or from saved text, and writes them out
 * through RecordSerializer. Both restore paths read over a newly constructed record, so members
 * absent from the text keep their constructor values; the null fill follows, and the hook comes
 * last so that it sees the filled record.
 */
#include "game/persistence/RecordLifecycle.h"

#include <exception>

namespace Game {

std::shared_ptr<IStorageData> RecordLifecycle::CreateFresh(const StorageRecordType& type, NullFillMode mode) {
    std::shared_ptr<IStorageData> data = type.create();
    if (type.nullInitialized) NullInitializer::Fill(type.shape(), type.address(*data), mode);
    if (type.onCreated) type.onCreated(*data);
    return data;
}

std::shared_ptr<IStorageData> RecordLifecycle::TryRestore(const StorageRecordType& type,
                                                          std::string_view text, const JsonSettings& settings,
                                                          NullFillMode mode) {
    if (text.empty()) return nullptr;
    std::shared_ptr<IStorageData> data = type.create();
    try {
        RecordSerializer::Read(text, type.shape(), type.address(*data), settings);
    } catch (const std::exception&) {
        // Unreadable saved text counts as nothing saved; the fresh record replaces it on the next commit.
        return nullptr;
    }
    // Must follow the read, which skips null members and can leave them empty. This and the hook
    // sit outside the try, so an exception from either reaches the caller.
    if (type.nullInitialized) NullInitializer::Fill(type.shape(), type.address(*data), mode);
    if (type.onRestored) type.onRestored(*data);
    return data;
}

RecordLifecycle::Restored RecordLifecycle::RestoreTolerant(const StorageRecordType& type,
                                                           std::string_view text,
                                                           const JsonSettings& settings, NullFillMode mode) {
    Restored restored;
    // The report stays empty with notJson false, so only the null data shows that nothing was
    // restored.
    if (text.empty()) return restored;
    std::shared_ptr<IStorageData> data = type.create();
    restored.report = RecordSerializer::ReadTolerant(text, type.shape(), type.address(*data), settings);
    // The record may be half read here; returning before data is assigned drops it but keeps the
    // report.
    if (restored.report.notJson) return restored;
    if (type.nullInitialized) NullInitializer::Fill(type.shape(), type.address(*data), mode);
    if (type.onRestored) type.onRestored(*data);
    restored.data = std::move(data);
    return restored;
}

std::string RecordLifecycle::Serialize(const StorageRecordType& type, IStorageData& data,
                                       const JsonSettings& settings) {
    return RecordSerializer::Write(type.shape(), type.address(data), settings);
}

}  // namespace Game
