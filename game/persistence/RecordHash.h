#pragma once
// The integrity hash of a secured record's saved text.
#include <string>
#include <string_view>

namespace Game {

class RecordHash {
public:
    // Standard Base64 of the SHA-1 digest of the bytes (28 characters).
    static std::string Sha1Base64(std::string_view text);
};

}  // namespace Game
