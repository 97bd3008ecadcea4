#pragma once
// The steps both storages share: creating a fresh record, restoring one from text, writing one.
#include <memory>
#include <string>
#include <string_view>

#include "game/persistence/JsonSettings.h"
#include "game/persistence/NullInitializer.h"
#include "game/persistence/RecordSerializer.h"
#include "game/persistence/StorageRecordType.h"

namespace Game {

class RecordLifecycle {
public:
    // A new record: constructed, null-filled if it asks for it, then told it was created.
    static std::shared_ptr<IStorageData> CreateFresh(const StorageRecordType& type, NullFillMode mode);
    // The record read from `text`, null-filled and told it was restored; null when the text is
    // empty or does not read as the record (the caller then starts fresh).
    static std::shared_ptr<IStorageData> TryRestore(const StorageRecordType& type, std::string_view text,
                                                    const JsonSettings& settings, NullFillMode mode);
    struct Restored {
        std::shared_ptr<IStorageData> data;  // null when nothing could be read
        RecordReadReport report;
    };
    // As TryRestore, but reading what can be read (RecordSerializer::ReadTolerant): a record is given
    // for any JSON object, with the report of what was left at its default.
    static Restored RestoreTolerant(const StorageRecordType& type, std::string_view text,
                                    const JsonSettings& settings, NullFillMode mode);
    // Throws RecordJsonError when the record cannot be written.
    static std::string Serialize(const StorageRecordType& type, IStorageData& data,
                                 const JsonSettings& settings);
};

}  // namespace Game
