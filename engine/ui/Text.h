#pragma once
// A text label. With rich text on, `<sprite name="Coin">` becomes an inline sprite run and
// `<color=#RRGGBB>` / `<color=#RRGGBBAA>` ... `</color>` colours the runs between (nested tags
// stack; an unclosed one lasts to the end). Any other or malformed tag stays literal text.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

struct TextRun {
    bool isSprite = false;
    std::string text;       // the characters, or the sprite name
    bool hasColor = false;  // false: the text's own colour
    Color color;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

class Text final : public Graphic {
public:
    const std::string& text() const { return m_text; }
    void SetText(std::string text);
    // The same, copying into the text's own storage: a label refreshed now and then allocates
    // nothing once its storage has grown.
    void AssignText(std::string_view text) { m_text.assign(text); }
    int fontSize() const { return m_fontSize; }
    // At least 1; smaller values are refused with a log line.
    void SetFontSize(int size);
    TextAnchor alignment() const { return m_alignment; }
    void SetAlignment(TextAnchor alignment) { m_alignment = alignment; }
    bool wrapping() const { return m_wrapping; }
    void SetWrapping(bool wrap) { m_wrapping = wrap; }
    bool richText() const { return m_richText; }
    void SetRichText(bool rich);

    // Runs to draw in order; parsed again only after the text (or richText) changed.
    const std::vector<TextRun>& runs() const;
    // The parser itself; adjacent runs of the same style are merged.
    static void ParseRuns(const std::string& text, std::vector<TextRun>& out);

    // An outline drawn around the letters (not the inline sprites), so a text reads on any ground;
    // none while the width is 0 or the colour is clear. The width is in the text's own units.
    const Color& outlineColor() const { return m_outlineColor; }
    float outlineWidth() const { return m_outlineWidth; }
    void SetOutline(const Color& color, float width);
    bool hasOutline() const { return m_outlineWidth > 0 && m_outlineColor.a > 0; }

    static void Reflect(TypeBuilder<Text>& t);

protected:
    void Awake() override;

private:
    std::string m_text;
    int m_fontSize = 14;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    bool m_wrapping = true;
    bool m_richText = true;
    Color m_outlineColor{0, 0, 0, 0};
    float m_outlineWidth = 0;
    // Cache of runs; data reading writes m_text directly, so the cache keys on the text it parsed.
    mutable std::vector<TextRun> m_runs;
    mutable std::string m_parsedText;
    mutable bool m_parsedRich = true;
    mutable bool m_parsed = false;
};

}  // namespace engine
