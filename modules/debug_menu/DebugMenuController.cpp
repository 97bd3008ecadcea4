/*
 * Keeps the list of live menus and builds each one when it wakes: pages from DebugMenuPages are
 * named, sorted and handed one by one to the root container, which gives each its own section.
 * Afterwards control comes in through two click listeners, on the open button and on the backdrop,
 * and both end in SetDebugMenuShown. Whether the menu is open is not stored separately but read
 * from the root section's active flag. The controller owns the pages whose sections were built;
 * the sections just point to them.
 */
#include "modules/debug_menu/DebugMenuController.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/scene/ResourceCache.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "modules/debug_menu/ADebugMenu.h"
#include "modules/debug_menu/DebugMenuPages.h"
#include "modules/debug_menu/DefaultContainer.h"
#include "modules/debug_menu/DefaultContainerRegistry.h"
#include "modules/debug_menu/MenuSection.h"

namespace UDM {

namespace {

// A function-local static is made on first use, so the list exists whichever menu wakes first.
std::vector<DebugMenuController*>& Controllers() {
    static std::vector<DebugMenuController*> controllers;
    return controllers;
}

}  // namespace

// Both are defined here because the header only forward-declares ADebugMenu and DefaultContainer,
// and destroying the unique_ptr members needs the full types.
DebugMenuController::DebugMenuController() = default;
DebugMenuController::~DebugMenuController() = default;

// Covers the references that come from outside; the root section, pages and listener ids are
// absent because CreateMenu sets them.
void DebugMenuController::Reflect(engine::TypeBuilder<DebugMenuController>& t) {
    t.Field("m_container", &DebugMenuController::m_container)
        .Field("m_registry", &DebugMenuController::m_registry)
        .Field("m_debugButton", &DebugMenuController::m_debugButton)
        .Field("m_background", &DebugMenuController::m_background)
        .Method("OnDebugButtonPressed", &DebugMenuController::OnDebugButtonPressed);
}

// This is the live list itself, which changes as menus wake or are destroyed; copy it before a
// loop that could cause either, as HideAll does.
const std::vector<DebugMenuController*>& DebugMenuController::all() {
    return Controllers();
}

void DebugMenuController::HideAll() {
    // A copy: hiding runs pages' callbacks, which may open or close menus.
    const std::vector<DebugMenuController*> controllers = Controllers();
    for (DebugMenuController* controller : controllers)
        if (engine::IsAlive(controller)) controller->SetDebugMenuShown(false);
}

DebugMenuController* DebugMenuController::CreateFromTemplate(const std::string& templatePath) {
    std::shared_ptr<const engine::Template> menu = engine::Resources::LoadTemplate(templatePath);
    engine::GameObject* root = menu ? menu->Instantiate() : nullptr;
    DebugMenuController* controller =
        root ? root->GetComponentInChildren<DebugMenuController>(true) : nullptr;
    // The controller may sit on a child of the instantiated root, so failure destroys the whole
    // root and success keeps the whole root.
    if (!controller) {
        engine::Log::Error(
            fmt::format("[DebugMenu] '{}' gives no debug menu; testers get none", templatePath));
        if (root) engine::Object::Destroy(root);
        return nullptr;
    }
    engine::GameObject::DontDestroyOnLoad(root);
    return controller;
}

void DebugMenuController::Awake() {
    // Joins the list before building, so a HideAll called while a page is being constructed
    // already reaches this menu.
    Controllers().push_back(this);
    CreateMenu();
}

// The listeners capture this, and the buttons may outlive the controller, so they must be removed
// here. An id of 0 means none was added.
void DebugMenuController::OnDestroy() {
    std::erase(Controllers(), this);
    if (engine::Button* button = m_debugButton.Get(); button && m_buttonListener)
        button->onClick().RemoveListener(m_buttonListener);
    if (engine::GameObject* background = m_background.Get())
        if (auto* button = background->GetComponent<engine::Button>(); button && m_backgroundListener)
            button->onClick().RemoveListener(m_backgroundListener);
}

void DebugMenuController::CreateMenu() {
    std::vector<std::unique_ptr<ADebugMenu>> made = DebugMenuPages::Default().CreateAll();
    struct Named {
        std::string name;
        std::unique_ptr<ADebugMenu> page;
    };
    std::vector<Named> named;
    for (auto& page : made) {
        try {
            // Braced initialisers run left to right, so the name is read before the page is moved
            // away. If Name() throws, the page stays in made and is freed when CreateMenu returns.
            named.push_back({page->Name(), std::move(page)});
        } catch (...) {
            engine::Log::Exception(fmt::format("[DebugMenu] A page has no name and is left out: {}",
                                               engine::DescribeException(std::current_exception())));
        }
    }
    // Ordinal order: std::string compares bytes, so upper case comes before lower case.
    std::stable_sort(named.begin(), named.end(),
                     [](const Named& a, const Named& b) { return a.name < b.name; });

    engine::RectTransform* container = m_container.Get();
    engine::Transform& parent = container ? container->transform() : transform();
    if (!m_registry)
        engine::Log::Error("[DebugMenu] The menu has no widget registry; its widgets show nothing");
    // The root section is built like any section's widget: from its template, or bare.
    MenuSection* root = nullptr;
    if (m_registry && m_registry->debugMenuSection)
        if (engine::GameObject* made = m_registry->debugMenuSection.value->Instantiate(&parent))
            root = made->GetComponent<MenuSection>();
    // Reached without a registry, without a section template, or when the template's object has no
    // MenuSection; the pages still get a section to be built in.
    if (!root) {
        engine::GameObject* bare = engine::GameObject::Create("Debug Menu Section");
        engine::RectTransform::Require(*bare);
        bare->transform().SetParent(&parent, false);
        root = bare->AddComponent<MenuSection>();
    }
    m_selectionSection = root;
    m_rootContainer = std::make_unique<DefaultContainer>(*root, root->contentTransform(), m_registry.get());

    for (size_t i = 0; i < named.size(); ++i) {
        // Sorting puts equal names side by side, and the stable sort keeps the earlier registered
        // page first. Names are never moved out of their entries, so a third page of the same name
        // is caught too. A repeat is left out even when the first page failed to build.
        if (i > 0 && named[i].name == named[i - 1].name) {
            engine::Log::Warning(
                fmt::format("[DebugMenu] Two pages are named '{}'; the second is left out", named[i].name));
            continue;
        }
        // The raw pointer stays valid when ownership moves to m_menus, because only the unique_ptr
        // moves. A page whose section failed is freed at the end of this method.
        ADebugMenu* page = named[i].page.get();
        const bool built = m_rootContainer->Section(
            named[i].name, [page](IContainer& c) { page->Construct(c); }, page);
        if (built) m_menus.push_back(std::move(named[i].page));
    }

    if (engine::GameObject* background = m_background.Get()) {
        auto* button = background->GetComponent<engine::Button>();
        if (!button) button = background->AddComponent<engine::Button>();
        m_backgroundListener = button->onClick().AddListener([this] { SetDebugMenuShown(false); });
    }
    if (engine::Button* button = m_debugButton.Get())
        m_buttonListener = button->onClick().AddListener([this] { OnDebugButtonPressed(); });
    // Runs last, so everything built above is hidden together.
    SetDebugMenuShown(false);
}

MenuSection* DebugMenuController::rootSection() const {
    return m_selectionSection.Get();
}

void DebugMenuController::OnDebugButtonPressed() {
    SetDebugMenuShown(!IsDebugMenuShown());
}

// Each part is optional and is skipped when missing, but IsDebugMenuShown looks at the root
// section alone.
void DebugMenuController::SetDebugMenuShown(bool shown) {
    if (MenuSection* root = m_selectionSection.Get()) root->gameObject().SetActive(shown);
    if (engine::GameObject* background = m_background.Get()) background->SetActive(shown);
    if (engine::RectTransform* container = m_container.Get()) container->gameObject().SetActive(shown);
}

bool DebugMenuController::IsDebugMenuShown() const {
    const MenuSection* root = m_selectionSection.Get();
    return root && root->gameObject().activeSelf();
}

engine::Button* DebugMenuController::DebugButton() const {
    return m_debugButton.Get();
}

// Anchors and pivot get the same v, so the button's own reference point matches the parent's: at
// 0.5 both are the vertical middle.
void DebugMenuController::SetDebugButtonVerticalAnchor(float v) {
    engine::Button* button = m_debugButton.Get();
    auto* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    rect->SetAnchorMin({rect->anchorMin().x, v});
    rect->SetAnchorMax({rect->anchorMax().x, v});
    rect->SetPivot({rect->pivot().x, v});
}

}  // namespace UDM
