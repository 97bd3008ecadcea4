#pragma once
// Loads a tracker's record from the preference store, or makes (and saves) a new one when there is
// none, it does not read, or it is not valid.
#include <memory>
#include <string>
#include <string_view>

#include "modules/analytics/AUserData.h"

namespace Brisk::Analytics {

class UserDataLoader {
public:
    template <class T>
    static std::unique_ptr<T> Load(std::string_view key) {
        auto record = std::make_unique<T>();
        if (ReadExisting(key, *record)) return record;
        return CreateNew<T>(key);
    }

    template <class T>
    static std::unique_ptr<T> CreateNew(std::string_view key) {
        auto record = std::make_unique<T>();
        record->InitializeUserData();
        record->playerPrefsKey = std::string(key);
        record->Save();
        LogCreated(key, *record);
        return record;
    }

private:
    // True when the key held a readable, valid record (now in record); logs why not otherwise.
    static bool ReadExisting(std::string_view key, AUserData& record);
    static void LogCreated(std::string_view key, const AUserData& record);
};

}  // namespace Brisk::Analytics
