/*
 * Stores a label's text and style, and splits the text into runs of one colour or one sprite.
 * ParseRuns scans for tags, ApplyTag recognises them, and RunBuilder keeps the colour stack and
 * appends the runs. The result is cached: runs() parses again when the text or the rich text flag
 * differs from what it last parsed, so the setters need not invalidate anything. Awake repairs
 * loaded sizes that never passed through the setters.
 */
#include "engine/ui/Text.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
bool ParseHexColor(std::string_view s, Color& out) {
    // The length check leaves an even number of digits after '#', so the loop can read them in
    // pairs without passing the end.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    // Alpha starts at 1 and keeps that value when only six digits are given.
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        const int hi = HexDigit(s[i]);
        const int lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        // "C8" gives 12 * 16 + 8 = 200, so the channel is 200 / 255, about 0.78.
        channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

// A value written name=X, name="X" or name='X'; false when quotes do not match or it is empty.
bool Unquote(std::string_view value, std::string_view& out) {
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) {
        // A lone quote is both front and back of the value, so the length has to be checked too.
        if (value.size() < 2 || value.back() != value.front()) return false;
        value = value.substr(1, value.size() - 2);
    }
    if (value.empty()) return false;
    // Quotes left after stripping mean a mismatch such as Coin", and a space means extra
    // attributes; both make the tag literal.
    for (char c : value)
        if (c == '"' || c == '\'' || c == ' ' || c == '<') return false;
    out = value;
    return true;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    // substr stops at the end of s, so a text shorter than the prefix compares unequal.
    return s.substr(0, prefix.size()) == prefix;
}

// Collects the runs of one ParseRuns call; out is the caller's vector and must outlive the
// builder. The top of colorStack, at depth - 1, colours whatever is appended next.
struct RunBuilder {
    std::vector<TextRun>& out;
    Color colorStack[16];
    int depth = 0;
    int overflow = 0;  // colour tags deeper than the stack keep the deepest colour

    void Append(bool sprite, std::string_view text) {
        const bool hasColor = depth > 0;
        const Color color = hasColor ? colorStack[depth - 1] : Color{};
        // Text of the same style extends the last run, so a literal '<' does not split a run, and
        // two neighbouring tags of equal colour give one. A sprite always gets its own run and
        // ends the one before it.
        if (!sprite && !out.empty()) {
            TextRun& last = out.back();
            if (!last.isSprite && last.hasColor == hasColor && (!hasColor || last.color == color)) {
                last.text.append(text);
                return;
            }
        }
        out.push_back(TextRun{sprite, std::string(text), hasColor, color});
    }
    void Push(const Color& c) {
        if (depth < 16)
            colorStack[depth++] = c;
        else
            ++overflow;
    }
    bool Pop() {
        // Tags beyond the 16th are closed first, which keeps the pairs matched: with 17 open, the
        // first close only lowers overflow and the 16th colour stays on top.
        if (overflow > 0) {
            --overflow;
            return true;
        }
        // With nothing open the closing tag is refused, so it shows as literal text.
        if (depth == 0) return false;
        --depth;
        return true;
    }
};

// Applies the tag between '<' and '>' when it is one we know; false leaves it literal.
bool ApplyTag(std::string_view tag, RunBuilder& b) {
    std::string_view value;
    if (StartsWith(tag, "sprite ")) {
        std::string_view rest = tag.substr(7);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        if (!StartsWith(rest, "name=") || !Unquote(rest.substr(5), value)) return false;
        b.Append(true, value);
        return true;
    }
    if (StartsWith(tag, "color=")) {
        Color c;
        // A bad colour pushes nothing, so in <color=red>x</color> with no colour open outside it,
        // the closing tag stays literal as well.
        if (!Unquote(tag.substr(6), value) || !ParseHexColor(value, c)) return false;
        b.Push(c);
        return true;
    }
    if (tag == "/color") return b.Pop();
    return false;
}

}  // namespace

// One pass with two positions: i is the scan point, and plainStart marks the first character not
// yet put in a run. The previous contents of out are discarded.
void Text::ParseRuns(const std::string& text, std::vector<TextRun>& out) {
    out.clear();
    RunBuilder b{out};
    const std::string_view s(text);
    size_t plainStart = 0;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '<') {
            ++i;
            continue;
        }
        const size_t close = s.find('>', i + 1);
        if (close == std::string_view::npos) break;  // no tag can follow: the rest is literal
        const size_t plainEnd = i;
        const std::string_view tag = s.substr(i + 1, close - i - 1);
        // Flush the text before the tag first: a colour tag changes the style of what follows.
        if (plainEnd > plainStart) b.Append(false, s.substr(plainStart, plainEnd - plainStart));
        // If the tag turns out to be literal, its '<' begins the next stretch of plain text.
        plainStart = plainEnd;
        // A second '<' inside means the first one opened no tag. In "a<b<color=#FF0000>c" the
        // first '<' is passed over as text and the colour tag is found at the second.
        if (tag.find('<') == std::string_view::npos && ApplyTag(tag, b)) {
            i = close + 1;
            plainStart = i;
        } else {
            ++i;  // a literal '<'; the characters after it are scanned again
        }
    }
    if (plainStart < s.size()) b.Append(false, s.substr(plainStart));
}

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Base<Graphic>()
        .Field("m_text", &Text::m_text)
        .Field("m_fontSize", &Text::m_fontSize)
        .Field("m_alignment", &Text::m_alignment)
        .Field("m_wrapping", &Text::m_wrapping)
        .Field("m_richText", &Text::m_richText)
        .Field("m_outlineColor", &Text::m_outlineColor)
        .Field("m_outlineWidth", &Text::m_outlineWidth);
}

void Text::SetOutline(const Color& color, float width) {
    // A refused width leaves the old colour in place too, so the pair changes together or not at
    // all.
    if (!std::isfinite(width) || width < 0) {
        Log::Error(fmt::format("[Text] outline width {} refused", width));
        return;
    }
    m_outlineColor = color;
    m_outlineWidth = width;
}

void Text::SetText(std::string text) {
    m_text = std::move(text);
}

void Text::SetFontSize(int size) {
    if (size < 1) {
        Log::Error(fmt::format("[Interface] Text '{}': font size {} refused; kept {}", gameObject().name(),
                               size, m_fontSize));
        return;
    }
    m_fontSize = size;
}

void Text::Awake() {
    Graphic::Awake();
    // Fields filled by reflection skip the setters, so their limits are applied again here.
    if (m_fontSize < 1) {
        Log::Error(fmt::format("[Interface] Text '{}': font size {} is below 1; using 14",
                               gameObject().name(), m_fontSize));
        m_fontSize = 14;
    }
    if (!std::isfinite(m_outlineWidth) || m_outlineWidth < 0) {
        Log::Error(fmt::format("[Interface] Text '{}': outline width {} is not a size; no outline",
                               gameObject().name(), m_outlineWidth));
        m_outlineWidth = 0;
    }
}

void Text::SetRichText(bool rich) {
    m_richText = rich;
}

const std::vector<TextRun>& Text::runs() const {
    // m_parsed covers the first call, when an empty text would otherwise match the empty cache key
    // by chance. The returned reference stays the same object, but its contents are replaced by
    // the next parse.
    if (m_parsed && m_parsedRich == m_richText && m_parsedText == m_text) return m_runs;
    if (m_richText) {
        ParseRuns(m_text, m_runs);
    } else {
        m_runs.clear();
        if (!m_text.empty()) m_runs.push_back(TextRun{false, m_text, false, {}});
    }
    m_parsedText = m_text;
    m_parsedRich = m_richText;
    m_parsed = true;
    return m_runs;
}

}  // namespace engine
