/*
 * Computes the SHA-1 digest of a text and returns it as 28 Base64 characters. Sha1Base64 passes
 * the text to Add, calls Finish once and encodes the 20 bytes it returns. Add and Finish both fill
 * m_block, and Compress folds each full block into m_state. Finish pads that same state, so a Sha1
 * object serves one text only.
 */
#include "game/persistence/RecordHash.h"

#include <array>
#include <cstdint>

namespace Game {

namespace {

// SHA-1 (FIPS 180-4) written out, so the hash is the same on every platform the game runs on,
// the browser included, without a crypto library.
class Sha1 {
public:
    void Add(std::string_view bytes) {
        for (char c : bytes) {
            m_block[m_used++] = static_cast<uint8_t>(c);
            if (m_used == 64) Compress();
        }
        m_length += static_cast<uint64_t>(bytes.size()) * 8;
    }

    std::array<uint8_t, 20> Finish() {
        const uint64_t length = m_length;
        // Add compresses a block as soon as it is full, so m_used is at most 63 here and the
        // marker byte fits.
        m_block[m_used++] = 0x80;
        // The bit length needs bytes 56 to 63. A 55-byte text leaves m_used at 56 and fits; a
        // 56-byte text leaves 57 and takes a second block.
        if (m_used > 56) {
            while (m_used < 64) m_block[m_used++] = 0;
            Compress();
        }
        while (m_used < 56) m_block[m_used++] = 0;
        for (int i = 7; i >= 0; --i) m_block[m_used++] = static_cast<uint8_t>(length >> (i * 8));
        Compress();
        std::array<uint8_t, 20> digest{};
        for (size_t i = 0; i < 20; ++i)
            digest[i] = static_cast<uint8_t>(m_state[i / 4] >> (24 - 8 * (i % 4)));
        return digest;
    }

private:
    // n must be 1 to 31, as shifting a 32-bit value by 32 is undefined.
    static uint32_t Rotate(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

    void Compress() {
        uint32_t w[80];
        // Words are built high byte first by shifts, so the machine's byte order does not matter.
        for (int i = 0; i < 16; ++i)
            w[i] = (uint32_t{m_block[i * 4]} << 24) | (uint32_t{m_block[i * 4 + 1]} << 16) |
                   (uint32_t{m_block[i * 4 + 2]} << 8) | uint32_t{m_block[i * 4 + 3]};
        for (int i = 16; i < 80; ++i) w[i] = Rotate(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3], e = m_state[4];
        for (int i = 0; i < 80; ++i) {
            uint32_t f, k;
            if (i < 20) {
                f = (b & c) | (~b & d);
                k = 0x5A827999;
            } else if (i < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (i < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            // Unsigned sums wrap modulo 2^32, as SHA-1 requires.
            const uint32_t t = Rotate(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = Rotate(b, 30);
            b = a;
            a = t;
        }
        m_state[0] += a;
        m_state[1] += b;
        m_state[2] += c;
        m_state[3] += d;
        m_state[4] += e;
        m_used = 0;
    }

    uint32_t m_state[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    uint8_t m_block[64] = {};
    size_t m_used = 0;
    uint64_t m_length = 0;  // bits
};

}  // namespace

std::string RecordHash::Sha1Base64(std::string_view text) {
    Sha1 sha;
    sha.Add(text);
    const std::array<uint8_t, 20> digest = sha.Finish();
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    encoded.reserve(28);
    for (size_t i = 0; i < digest.size(); i += 3) {
        // Twenty bytes make six groups of three and one of two. At i = 18 the missing third byte
        // counts as 0, and the last character becomes '='.
        const uint32_t chunk = (uint32_t{digest[i]} << 16) |
                               (i + 1 < digest.size() ? uint32_t{digest[i + 1]} << 8 : 0) |
                               (i + 2 < digest.size() ? uint32_t{digest[i + 2]} : 0);
        encoded += kAlphabet[(chunk >> 18) & 63];
        encoded += kAlphabet[(chunk >> 12) & 63];
        encoded += i + 1 < digest.size() ? kAlphabet[(chunk >> 6) & 63] : '=';
        encoded += i + 2 < digest.size() ? kAlphabet[chunk & 63] : '=';
    }
    return encoded;
}

}  // namespace Game
