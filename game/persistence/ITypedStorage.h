#pragma once
// Several records of one type, each under a string key.
#include <memory>
#include <string_view>

namespace Game {

template <class T>
class ITypedStorage {
public:
    virtual ~ITypedStorage() = default;
    // True when a record is cached or one can be restored (a restored one is not cached).
    virtual bool Exists(std::string_view key) = 0;
    virtual T& GetRef(std::string_view key) = 0;
    virtual bool Commit(std::string_view key) = 0;
    virtual bool Commit(std::string_view key, const T& data) = 0;
    virtual void Override(std::string_view key, std::shared_ptr<T> newData) = 0;
    virtual void Erase(std::string_view key) = 0;
    virtual bool CommitEverything() = 0;
};

}  // namespace Game
