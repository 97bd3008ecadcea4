#include "game/persistence/RecordHash.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace Game {

std::string RecordHash::Sha1Base64(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &digestLength, EVP_sha1(), nullptr) != 1)
        throw std::runtime_error("SHA-1 digest failed");
    // Base64 needs 4 characters per 3 bytes plus the terminator EVP_EncodeBlock writes.
    std::string encoded(4 * ((digestLength + 2) / 3) + 1, '\0');
    int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), digest,
                                 static_cast<int>(digestLength));
    encoded.resize(static_cast<size_t>(length));
    return encoded;
}

}  // namespace Game
