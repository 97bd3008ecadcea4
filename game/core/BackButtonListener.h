#pragma once
// Routes the back key to the enabled back buttons, topmost in hierarchy order first.
#include <vector>

#include "engine/core/Component.h"

namespace Game {

class BackButton;

class BackButtonListener : public engine::Component {
public:
    void Add(BackButton* button);
    void Remove(BackButton* button);
    const std::vector<BackButton*>& buttons() const { return m_buttons; }

protected:
    void Update() override;

private:
    bool m_needSorting = true;
    std::vector<BackButton*> m_buttons;
};

}  // namespace Game
