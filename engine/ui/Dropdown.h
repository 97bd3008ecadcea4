#pragma once
// A choice among text options. A tap opens or closes the list; the front-end draws the open list
// and calls Select(index) for the option tapped. The caption text shows the chosen option.
#include <string>
#include <vector>

#include "engine/scene/EventT.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

class Dropdown final : public Selectable {
public:
    const std::vector<std::string>& options() const { return m_options; }
    // Replaces the options; the chosen index is clamped into the new list without notifying.
    void SetOptions(std::vector<std::string> options);
    void AddOptions(const std::vector<std::string>& options);
    void ClearOptions();

    // The chosen index, always within the options (0 when there are none).
    int value() const;
    // Out-of-range indices are clamped with a log line; onValueChanged fires when the index changes.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    EventT<int>& onValueChanged() { return m_onValueChanged; }
    // The chosen option's text, empty when there are no options.
    std::string captionString() const;

    Text* captionText() const { return m_captionText.Get(); }
    void SetCaptionText(Text* text);

    bool isExpanded() const { return m_expanded; }
    void Show();
    void Hide();
    // Chooses an option from the open list and closes it.
    void Select(int index);

    void OnPointerClick(const Vec2& screenPoint) override;

    static void Reflect(TypeBuilder<Dropdown>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int Clamp(int index, bool log) const;
    void Set(int index, bool notify);
    void RefreshShownValue();

    std::vector<std::string> m_options;
    int m_value = 0;
    Ref<Text> m_captionText;
    bool m_expanded = false;
    EventT<int> m_onValueChanged;
};

}  // namespace engine
