#pragma once
// Where a keyed storage keeps its texts.
#include <string>
#include <string_view>

namespace Game {

class IPersistentStorage {
public:
    virtual ~IPersistentStorage() = default;
    virtual std::string Get(std::string_view key, std::string_view defaultValue) = 0;
    virtual void Set(std::string_view key, std::string_view data) = 0;
    virtual void Erase(std::string_view key) = 0;
    // Makes the texts set so far durable. False when that failed.
    virtual bool Commit() = 0;
};

}  // namespace Game
