/*
 * Parses JSON in one forward pass by recursive descent, building nlohmann values in place, and
 * gives up at the first thing it does not handle. Read wants the whole text to be one document,
 * ReadValue takes a single value out of a longer text, and Parse falls back to the library when
 * Read refuses. A refusal is a plain false passed up through every level, with no error text, so
 * it does not tell invalid JSON from valid JSON that is merely left to the library.
 */
#include "engine/scene/FastJsonReader.h"

#include <array>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

using Json = nlohmann::json;

// What a byte means inside a string: 0 plain, 1 the closing quote, 2 a backslash, 3 refused
// (control characters are invalid; bytes above 127 are left to the library's UTF-8 check).
constexpr std::array<unsigned char, 256> StringBytes() {
    std::array<unsigned char, 256> kinds{};
    for (int c = 0; c < 256; ++c) kinds[c] = (c < 0x20 || c >= 0x80) ? 3 : 0;
    kinds['"'] = 1;
    kinds['\\'] = 2;
    return kinds;
}
constexpr std::array<unsigned char, 256> kStringBytes = StringBytes();

// Powers of ten a double holds exactly.
constexpr double kExactTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// Up to 2^53 every integer has an exact double; above it some are rounded on conversion.
constexpr uint64_t kExactMantissa = uint64_t{1} << 53;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Holds the position in a text it does not own. On success a method leaves m_p just past what it
// read; on failure m_p and m_stack stay as they were at that point, so a Reader is used for one
// read and dropped.
class Reader {
public:
    Reader(const char* begin, const char* end) : m_p(begin), m_end(end) {}

    bool Document(Json& out) {
        SkipSpace();
        if (!Value(out, 0)) return false;
        SkipSpace();
        // Text after the value is refused here. Number stops at the first character that does not
        // belong to it, so "01" reads as 0 and fails on the leftover 1.
        return m_p == m_end;
    }

    // Leaves the check of what follows the value to the caller, who gets the position from At.
    bool One(Json& out) { return Value(out, 0); }
    const char* At() const { return m_p; }

private:
    void SkipSpace() {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
    }

    bool Value(Json& out, int depth) {
        if (m_p == m_end) return false;
        switch (*m_p) {
            case '{':
                return Object(out, depth);
            case '[':
                return Array(out, depth);
            case '"':
                // The value becomes an empty string first, so that String can write straight into
                // its storage without a temporary.
                out = Json(Json::value_t::string);
                return String(*out.get_ptr<Json::string_t*>());
            case 't':
                out = true;
                return Word("true");
            case 'f':
                out = false;
                return Word("false");
            case 'n':
                out = nullptr;
                return Word("null");
            default:
                return Number(out);
        }
    }

    bool Word(std::string_view word) {
        if (static_cast<size_t>(m_end - m_p) < word.size() || std::string_view(m_p, word.size()) != word)
            return false;
        m_p += word.size();
        return true;
    }

    bool Object(Json& out, int depth) {
        // The outermost value has depth 0, so 256 nested containers pass and the 257th is refused.
        if (depth >= FastJsonReader::kMaxDepth) return false;
        ++m_p;
        out = Json(Json::value_t::object);
        Json::object_t& members = *out.get_ptr<Json::object_t*>();
        SkipSpace();
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
            return true;
        }
        std::string key;
        for (;;) {
            if (m_p == m_end || *m_p != '"' || !String(key)) return false;
            SkipSpace();
            if (m_p == m_end || *m_p != ':') return false;
            ++m_p;
            SkipSpace();
            // A repeated key takes the later value, as the library's parse does.
            if (!Value(members[std::move(key)], depth + 1)) return false;
            // String appends, so the key must be empty before the next one. The move alone does
            // not ensure that: with a repeated key the map has no need to take the string, and
            // after a second "a" the key "b" would read as "ab".
            key.clear();
            SkipSpace();
            if (m_p == m_end) return false;
            if (*m_p == '}') {
                ++m_p;
                return true;
            }
            if (*m_p != ',') return false;
            ++m_p;
            SkipSpace();
        }
    }

    bool Array(Json& out, int depth) {
        if (depth >= FastJsonReader::kMaxDepth) return false;
        ++m_p;
        // Elements wait on a shared stack so that each array is allocated once at its size.
        const size_t first = m_stack.size();
        SkipSpace();
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
            out = Json(Json::value_t::array);
            return true;
        }
        for (;;) {
            // Read into a local, not into a slot of m_stack: a nested array pushes to the same
            // vector and may reallocate it, which would leave a reference dangling.
            Json element;
            if (!Value(element, depth + 1)) return false;
            m_stack.push_back(std::move(element));
            SkipSpace();
            if (m_p == m_end) return false;
            if (*m_p == ']') break;
            if (*m_p != ',') return false;
            ++m_p;
            SkipSpace();
        }
        ++m_p;
        out = Json(Json::value_t::array);
        Json::array_t& elements = *out.get_ptr<Json::array_t*>();
        // Inner arrays remove their elements before they return, so everything from first on
        // belongs to this array. For [7,[1,2]] the outer array has first 0 and pushes 7; the inner
        // has first 1, takes 1 and 2 and shrinks the stack to one entry; the outer then pushes the
        // inner array and takes two elements.
        const auto from = m_stack.begin() + static_cast<std::ptrdiff_t>(first);
        elements.reserve(m_stack.size() - first);
        elements.insert(elements.end(), std::make_move_iterator(from),
                        std::make_move_iterator(m_stack.end()));
        m_stack.erase(from, m_stack.end());
        return true;
    }

    // The string that starts at the quote under m_p, into out (appended to).
    bool String(std::string& out) {
        // run marks the start of plain bytes not yet copied. They are appended in one go at a
        // quote or backslash, and run restarts after each escape.
        const char* run = ++m_p;
        for (;;) {
            while (m_p < m_end && kStringBytes[static_cast<unsigned char>(*m_p)] == 0) ++m_p;
            if (m_p == m_end) return false;
            const unsigned char kind = kStringBytes[static_cast<unsigned char>(*m_p)];
            if (kind == 3) return false;
            out.append(run, m_p);
            if (kind == 1) {
                ++m_p;
                return true;
            }
            if (++m_p == m_end) return false;
            switch (*m_p) {
                case '"':
                case '\\':
                case '/':
                    out.push_back(*m_p);
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                default:
                    return false;  // \u (surrogates, code points) and invalid escapes
            }
            run = ++m_p;
        }
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)? with the library's kinds: an integer is
    // unsigned unless negative, anything else a double.
    bool Number(Json& out) {
        const char* start = m_p;
        const bool negative = *m_p == '-';
        if (negative) ++m_p;
        if (m_p == m_end || !IsDigit(*m_p)) return false;
        uint64_t mantissa = 0;
        int digits = 0;  // significant digits in the mantissa, leading zeros left out
        // Adds one digit. Nineteen digits always fit in 64 bits; beyond that the mantissa stops
        // growing but digits keeps counting, so the checks below see that it is incomplete.
        // Fraction digits go into the same mantissa and are made up for by scale.
        const auto take = [&] {
            const int d = *m_p - '0';
            if (digits || d) {
                if (++digits <= 19) mantissa = mantissa * 10 + static_cast<uint64_t>(d);
            }
            ++m_p;
        };
        if (*m_p == '0')
            ++m_p;
        else
            while (m_p < m_end && IsDigit(*m_p)) take();
        const int integerDigits = digits;
        int fraction = 0;
        bool isFloat = false;
        if (m_p < m_end && *m_p == '.') {
            isFloat = true;
            ++m_p;
            if (m_p == m_end || !IsDigit(*m_p)) return false;
            for (; m_p < m_end && IsDigit(*m_p); ++fraction) take();
        }
        int exponent = 0;
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            isFloat = true;
            ++m_p;
            bool exponentNegative = false;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-')) exponentNegative = *m_p++ == '-';
            if (m_p == m_end || !IsDigit(*m_p)) return false;
            for (; m_p < m_end && IsDigit(*m_p); ++m_p) {
                // The limit keeps the int from overflowing: the exponent ends at 999999 at most,
                // far outside a double's range. strtod reads the original text, not this number.
                if (exponent < 100000) exponent = exponent * 10 + (*m_p - '0');
            }
            if (exponentNegative) exponent = -exponent;
        }
        if (!isFloat) {
            // Whatever might not fit its kind goes to the library (it turns overflow into a double).
            if (negative) {
                // Any 18-digit number fits a signed 64-bit integer, but not every 19-digit one
                // does.
                if (integerDigits > 18) return false;
                out = -static_cast<Json::number_integer_t>(mantissa);
            } else {
                if (integerDigits > 19) return false;
                out = static_cast<Json::number_unsigned_t>(mantissa);
            }
            return true;
        }
        // An exact mantissa scaled by an exact power of ten is one correctly rounded operation, so it
        // is what strtod gives; other numbers go through strtod as the library's do.
        const int scale = exponent - fraction;
        // A zero stays zero whatever its exponent, and -0.0 keeps its sign.
        if (digits == 0) {
            out = negative ? -0.0 : 0.0;
        } else if (digits <= 19 && mantissa <= kExactMantissa && scale >= -22 && scale <= 22) {
            double value = static_cast<double>(mantissa);
            // 12.5e3 has mantissa 125, fraction 1 and scale 2, giving 125 * 100 = 12500.0. 0.05
            // has mantissa 5 and scale -2, giving 5 / 100. Dividing matters, because 0.01 has no
            // exact double and multiplying by it would round twice.
            value = scale < 0 ? value / kExactTens[-scale] : value * kExactTens[scale];
            out = negative ? -value : value;
        } else {
            // The library refuses a number too big for a double.
            const double value = Strtod(start, m_p);
            if (!std::isfinite(value)) return false;
            out = value;
        }
        return true;
    }

    double Strtod(const char* begin, const char* end) {
        // The library hands strtod the text with the locale's decimal point.
        const std::lconv* locale = std::localeconv();
        const char point = (locale && locale->decimal_point) ? *locale->decimal_point : '.';
        m_number.assign(begin, end);
        for (char& c : m_number) {
            if (c == '.') c = point;
        }
        // strtod needs a terminated string, which the text being read does not promise; m_number
        // is that copy.
        return std::strtod(m_number.c_str(), nullptr);
    }

    const char* m_p;
    const char* m_end;
    std::vector<Json> m_stack;
    std::string m_number;
};

}  // namespace

bool FastJsonReader::Read(std::string_view text, Json& out) {
    Reader reader(text.data(), text.data() + text.size());
    return reader.Document(out);
}

size_t FastJsonReader::ReadValue(std::string_view text, size_t at, Json& out) {
    // at may equal the size: the reader then finds no value and the result is npos as well.
    if (at > text.size()) return std::string_view::npos;
    Reader reader(text.data() + at, text.data() + text.size());
    if (!reader.One(out)) return std::string_view::npos;
    // The index counts from the start of text, not from at: for "[1, 22]" with at 4 it is 6, the
    // place of the bracket.
    return static_cast<size_t>(reader.At() - text.data());
}

Json FastJsonReader::Parse(std::string_view text) {
    Json document;
    if (Read(text, document)) return document;
    // The partial document is dropped and the text is read again from its start. The last argument
    // turns exceptions off, so invalid text comes back as a discarded value that the caller has to
    // check for.
    return Json::parse(text.begin(), text.end(), nullptr, false);
}

}  // namespace engine
