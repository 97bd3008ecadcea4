#pragma once
// The dropdown widget: the engine's dropdown, and below it, while the dropdown is open, one row
// per option (copies of the option template) that choose it. The typed UDM::DefaultDropdown<T>
// drives it through the start, update and index-changed hooks.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class Dropdown;
class Transform;
}  // namespace engine

namespace UDM::UI {

class DefaultDropdown final : public engine::Component {
public:
    engine::Dropdown* dropdown() const;

    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void(int)> onIndexChanged;
    void Keep(std::shared_ptr<void> owned) { m_owned = std::move(owned); }

    // The rows shown for the open list (empty while closed).
    int optionRowCount() const { return static_cast<int>(m_rows.size()); }

    static void Reflect(engine::TypeBuilder<DefaultDropdown>& t);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ShowList(bool shown);
    void ClearRows();

    engine::Ref<engine::Dropdown> m_dropdown;
    engine::Ref<engine::Transform> m_optionsContainer;
    engine::TemplateRef m_optionTemplate;
    std::shared_ptr<void> m_owned;
    std::vector<engine::Ref<engine::GameObject>> m_rows;
    std::vector<std::string> m_shownOptions;  // what the rows were made for
    int m_listener = 0;
};

}  // namespace UDM::UI
