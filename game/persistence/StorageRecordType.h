#pragma once
// What the storages need to know of one record type, gathered once per type so the storages
// themselves are plain (non-template) code.
#include <concepts>
#include <memory>
#include <string_view>
#include <typeindex>

#include "game/persistence/IStorageData.h"
#include "game/persistence/JsonFields.h"

namespace Game {

// A saved record: derives from IStorageData, has a constructor without arguments, a static Describe
// and `static constexpr std::string_view FullName` (namespace and class joined by dots, the key of
// its saved text; "Game.PlayerProgress").
template <class T>
concept StorageRecord =
    std::derived_from<T, IStorageData> && std::default_initializable<T> && DescribedRecord<T> && requires {
    { T::FullName } -> std::convertible_to<std::string_view>;
};

struct StorageRecordType {
    std::type_index type;
    std::string_view fullName;
    std::string_view shortName;  // the class name alone, for messages
    const RecordShape& (*shape)();
    std::shared_ptr<IStorageData> (*create)();
    void* (*address)(IStorageData&);  // the record as its own type, for the shape's accessors
    bool nullInitialized = false;
    void (*onCreated)(IStorageData&) = nullptr;   // null without IDataOnCreated
    void (*onRestored)(IStorageData&) = nullptr;  // null without IDataOnRestored
    void (*onBreach)(IStorageData&) = nullptr;    // null without IDataSecured

    bool secured() const { return onBreach != nullptr; }

    template <StorageRecord T>
    static const StorageRecordType& Of() {
        static const StorageRecordType type = Make<T>();
        return type;
    }

private:
    template <class T>
    static StorageRecordType Make() {
        std::string_view fullName = T::FullName;
        size_t dot = fullName.rfind('.');
        StorageRecordType type{typeid(T),
                               fullName,
                               dot == std::string_view::npos ? fullName : fullName.substr(dot + 1),
                               &RecordShapeOf<T>,
                               []() -> std::shared_ptr<IStorageData> { return std::make_shared<T>(); },
                               [](IStorageData& data) -> void* { return static_cast<T*>(&data); }};
        type.nullInitialized = std::is_base_of_v<IDataNullInitialized, T>;
        if constexpr (std::is_base_of_v<IDataOnCreated, T>)
            type.onCreated = [](IStorageData& data) {
                static_cast<IDataOnCreated&>(static_cast<T&>(data)).OnCreatedInStorage();
            };
        if constexpr (std::is_base_of_v<IDataOnRestored, T>)
            type.onRestored = [](IStorageData& data) {
                static_cast<IDataOnRestored&>(static_cast<T&>(data)).OnRestoredFromStorage();
            };
        if constexpr (std::is_base_of_v<IDataSecured, T>)
            type.onBreach = [](IStorageData& data) {
                static_cast<IDataSecured&>(static_cast<T&>(data)).OnDataBreachDetected();
            };
        return type;
    }
};

}  // namespace Game
