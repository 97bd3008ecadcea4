#pragma once
// An integer kept in memory in a masked form, so a memory scanner cannot find the value the player
// sees. It may hold no value at all (saved records leave such members out).
#include <cstdint>

namespace Game {

class ElusiveInt {
public:
    ElusiveInt() = default;
    explicit ElusiveInt(int32_t value) { Set(value); }

    bool HasValue() const { return m_hasValue; }
    // The revealed value; 0 when there is none.
    int32_t Value() const;
    void Set(int32_t value);
    void Clear();

    friend bool operator==(const ElusiveInt& a, const ElusiveInt& b) {
        return a.HasValue() == b.HasValue() && a.Value() == b.Value();
    }

private:
    uint32_t m_mask = 0;
    uint32_t m_masked = 0;
    bool m_hasValue = false;
};

}  // namespace Game
