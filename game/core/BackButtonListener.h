#pragma once
// Routes the back key to the enabled back buttons, topmost in hierarchy order first.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Game {

class BackButton;

class BackButtonListener : public engine::Component {
public:
    void Add(BackButton* button);
    void Remove(BackButton* button);
    const std::vector<BackButton*>& buttons() const { return m_buttons; }

    // Keeps the back key from every button while an overlay above all scenes (the consent
    // questions) answers it itself; the frame of the release is held too, since the overlay may
    // close on the very press that would otherwise reach the popup beneath.
    class Hold {
    public:
        explicit Hold(BackButtonListener* listener);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        engine::Ref<BackButtonListener> m_listener;
    };
    bool held() const;

protected:
    void Update() override;

private:
    bool m_needSorting = true;
    int m_holds = 0;
    int64_t m_releasedFrame = -1;
    std::vector<BackButton*> m_buttons;
};

}  // namespace Game
