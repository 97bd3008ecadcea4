/*
 * The commit methods all go through Count, which either raises the public counter or, while a
 * transaction is open, sets a flag that the outermost EndTransaction turns into one commit. Record
 * type arguments are ignored, so each request reaches the same object.
 */
#pragma once
// A storage that hands out one PlayerProgress held in memory; commits are counted (those inside a
// transaction as one, when it ends), nothing is written.
#include <memory>

#include "game/economy/PlayerProgress.h"
#include "game/persistence/IStorage.h"

namespace testing_support {

class MemoryProgressStorage final : public Game::IStorage {
public:
    std::shared_ptr<Game::PlayerProgress> progress = std::make_shared<Game::PlayerProgress>();
    int commits = 0;
    bool CommitEverything() override { return Count(); }
    void BeginTransaction() override { ++m_depth; }
    bool EndTransaction() override {
        // Begin, Begin, two commits, End, End adds 1: the inner End leaves depth 1, the outer
        // reaches 0 with the flag set.
        if (--m_depth == 0 && m_held) {
            m_held = false;
            ++commits;
        }
        return true;
    }

protected:
    Game::IStorageData& GetRefOf(const Game::StorageRecordType&) override { return *progress; }
    bool CommitOf(const Game::StorageRecordType&) override { return Count(); }
    bool CommitInstanceOf(const Game::StorageRecordType&, const Game::IStorageData&) override {
        return Count();
    }
    void CommitInBackgroundOf(const Game::StorageRecordType&) override { Count(); }
    void OverrideOf(const Game::StorageRecordType&, std::shared_ptr<Game::IStorageData> data) override {
        // The cast has no runtime check, so data must point to a PlayerProgress.
        progress = std::static_pointer_cast<Game::PlayerProgress>(data);
    }
    void EraseOf(const Game::StorageRecordType&) override {
        // A default object replaces the old one instead of null, because GetRefOf dereferences the
        // pointer unconditionally.
        progress = std::make_shared<Game::PlayerProgress>();
    }

private:
    bool Count() {
        if (m_depth > 0)
            m_held = true;
        else
            ++commits;
        return true;
    }
    int m_depth = 0;
    bool m_held = false;
};

}  // namespace testing_support
