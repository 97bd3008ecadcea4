#pragma once
// A storage that hands out one PlayerProgress held in memory; commits are counted, nothing is written.
#include <memory>

#include "game/economy/PlayerProgress.h"
#include "game/persistence/IStorage.h"

namespace testing_support {

class MemoryProgressStorage final : public Game::IStorage {
public:
    std::shared_ptr<Game::PlayerProgress> progress = std::make_shared<Game::PlayerProgress>();
    int commits = 0;
    bool CommitEverything() override { return ++commits > 0; }

protected:
    Game::IStorageData& GetRefOf(const Game::StorageRecordType&) override { return *progress; }
    bool CommitOf(const Game::StorageRecordType&) override { return ++commits > 0; }
    bool CommitInstanceOf(const Game::StorageRecordType&, const Game::IStorageData&) override {
        return ++commits > 0;
    }
    void OverrideOf(const Game::StorageRecordType&, std::shared_ptr<Game::IStorageData> data) override {
        progress = std::static_pointer_cast<Game::PlayerProgress>(data);
    }
    void EraseOf(const Game::StorageRecordType&) override {
        progress = std::make_shared<Game::PlayerProgress>();
    }
};

}  // namespace testing_support
