/*
 * Create builds the widgets and gives ownership to the hook, whose per-frame update compares the
 * items with the copy from the last sync. A difference goes first to the dropdown and then to the
 * blocks. The dropdown and the block conditions share m_selected: the dropdown reads it through
 * its getter and writes it through Select, and each block compares its own item with it.
 */
#pragma once
// Show-for-each: a hidden per-frame hook first; then, while "show everything" is off, a dropdown
// over the items that selects one; below it one block per item, shown when everything is shown or
// the item is the selected one. When the item list changes, blocks of items that left are
// destroyed, new items get blocks, and the blocks follow the list's order.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "modules/debug_menu/IContainer.h"
#include "modules/debug_menu/IShowForEach.h"
#include "modules/debug_menu/ui/CustomCallbacksComponent.h"
#include "modules/debug_menu/ui/EmptyContainer.h"
#include "modules/debug_menu/ui/EmptyContainerIf.h"

namespace UDM {

// T must be default constructible, copyable and comparable with ==. Instances must be owned by a
// shared_ptr, since Build and MakeBlock call shared_from_this.
template <class T>
class DefaultShowForEach final : public IShowForEach<T>,
                                 public std::enable_shared_from_this<DefaultShowForEach<T>> {
public:
    using ItemBuild = std::function<void(IContainer&, const T&)>;

    // Build runs after the shared_ptr exists, because it takes weak pointers from it. The returned
    // reference outlives the local pointer through the hook's share.
    static DefaultShowForEach& Create(IContainer& parent, std::shared_ptr<const std::vector<T>> items,
                                      ItemBuild build, bool withBackground) {
        auto self = std::shared_ptr<DefaultShowForEach>(new DefaultShowForEach());
        self->m_items = items ? std::move(items) : std::make_shared<const std::vector<T>>();
        self->m_build = std::move(build);
        self->m_withBackground = withBackground;
        self->Build(parent);
        return *self;
    }

    IShowForEach<T>& ProvideNewOptions(std::vector<T> items) override {
        return ProvideNewOptions(std::make_shared<const std::vector<T>>(std::move(items)));
    }
    IShowForEach<T>& ProvideNewOptions(std::shared_ptr<const std::vector<T>> items) override {
        m_items = items ? std::move(items) : std::make_shared<const std::vector<T>>();
        // Applied at once rather than on the next frame.
        FollowItems();
        return *this;
    }
    IShowForEach<T>& CustomNaming(std::function<std::string(const T&)> naming) override {
        if (m_dropdown) m_dropdown->CustomNaming(std::move(naming));
        return *this;
    }
    IShowForEach<T>& OnValueChanged(std::function<void(const T&)> action) override {
        m_onChanged = std::move(action);
        return *this;
    }
    IShowForEach<T>& ShowEverything(bool showEverything) override {
        // Just sets the flag; the selector and the blocks read it when their conditions are next
        // evaluated.
        m_showEverything = showEverything;
        return *this;
    }

    const std::optional<T>& selected() const { return m_selected; }
    // The block objects, in the list's order.
    std::vector<engine::GameObject*> blocks() const {
        // Blocks whose object has been destroyed are left out, so the result can be shorter than
        // the item list.
        std::vector<engine::GameObject*> out;
        for (const Block& block : m_blocks)
            if (engine::GameObject* go = block.object.Get()) out.push_back(go);
        return out;
    }

private:
    // Keeps its own copy of the item, so it can still be matched after the list has changed.
    struct Block {
        T item;
        engine::Ref<engine::GameObject> object;
    };

    DefaultShowForEach() = default;

    void Build(IContainer& parent) {
        std::weak_ptr<DefaultShowForEach> weak = this->shared_from_this();
        UI::CustomCallbacksComponent& hook = parent.NewCustomCallbacks();
        hook.OnUpdate = [weak] {
            if (auto self = weak.lock()) self->Update();
        };
        // The hook owns the show-for-each; the widgets below only point back at it.
        hook.Keep(this->shared_from_this());
        // Set before the dropdown is made, so its getter has a real item to return instead of T{}.
        if (!m_items->empty()) m_selected = m_items->front();

        parent.ShowIf(
            [weak] {
                auto self = weak.lock();
                return self && !self->m_showEverything;
            },
            [&](IContainer& selector) {
                // This callback captures locals by reference, so it must run before Build returns.
                // Until it has run, m_dropdown is null and CustomNaming has no effect.
                m_dropdown = &selector
                                  .Dropdown<T>(std::function<T()>([weak] {
                                                   auto self = weak.lock();
                                                   return self && self->m_selected ? *self->m_selected : T{};
                                               }),
                                               *m_items)
                                  .OnValueChanged([weak](const T& item) {
                                      if (auto self = weak.lock()) self->Select(item);
                                  });
            });
        // Made empty and after the selector; the blocks are added later through a container on its
        // content transform, which MakeBlock can use whenever items change.
        UI::EmptyContainer& vertical = parent.NewVertical([](IContainer&) {});
        m_blocksContainer = parent.WithContent(vertical.contentTransform());
        m_cachedItems.clear();
        SyncBlocks();
    }

    // Selecting the current item again does nothing. The selection is stored before the action
    // runs, so the action sees the new state, and an exception from it is swallowed without a log.
    void Select(const T& item) {
        if (m_selected && *m_selected == item) return;
        m_selected = item;
        if (!m_onChanged) return;
        try {
            m_onChanged(item);
        } catch (...) {
        }
    }

    void Update() {
        // Compares contents, so a list the caller edits in place is picked up as well.
        if (*m_items != m_cachedItems) FollowItems();
    }

    // The dropdown goes first and, once started, keeps its position: with B selected in {A, B, C},
    // a new list {B, C} makes it choose C through Select. SyncBlocks then finds C in the list and
    // leaves the selection alone.
    void FollowItems() {
        if (m_dropdown) m_dropdown->ProvideNewOptions(m_items);
        if (m_blocksContainer) SyncBlocks();
    }

    // Going from {A, B, C} to {C, A, D} reuses the blocks of C and A, builds D, destroys B and
    // gives the three sibling indexes 0, 1 and 2. Reuse keeps the widgets already built inside a
    // block.
    void SyncBlocks() {
        const std::vector<T>& items = *m_items;
        std::vector<Block> kept;
        kept.reserve(items.size());
        std::vector<bool> used(m_blocks.size(), false);
        for (const T& item : items) {
            bool reused = false;
            for (size_t i = 0; i < m_blocks.size(); ++i) {
                // The used flags let a block serve one item, so {A, A} gets two blocks. A block
                // whose object is gone is skipped and built anew.
                if (used[i] || !(m_blocks[i].item == item) || !m_blocks[i].object) continue;
                used[i] = true;
                kept.push_back(m_blocks[i]);
                reused = true;
                break;
            }
            if (!reused) kept.push_back(MakeBlock(item));
        }
        for (size_t i = 0; i < m_blocks.size(); ++i)
            if (!used[i])
                if (engine::GameObject* go = m_blocks[i].object.Get()) engine::Object::Destroy(go);
        m_blocks = std::move(kept);
        int index = 0;
        // Reused blocks still sit at their old places, so the order has to be set again for the
        // whole list.
        for (const Block& block : m_blocks)
            if (engine::GameObject* go = block.object.Get()) go->transform().SetSiblingIndex(index++);
        m_cachedItems = items;
        // A selected item that has left is replaced by the first one, or by nothing when the list
        // is empty. This does not call the change action.
        if (m_selected && std::find(items.begin(), items.end(), *m_selected) == items.end())
            m_selected.reset();
        if (!m_selected && !items.empty()) m_selected = items.front();
    }

    // The condition keeps its own copy of the item and compares by value, so equal items show and
    // hide together. Without a build function the block stays empty.
    Block MakeBlock(const T& item) {
        std::weak_ptr<DefaultShowForEach> weak = this->shared_from_this();
        const bool withBackground = m_withBackground;
        ItemBuild build = m_build;
        UI::EmptyContainerIf& block = m_blocksContainer->NewShowIf(
            [weak, item] {
                auto self = weak.lock();
                return self && (self->m_showEverything || (self->m_selected && *self->m_selected == item));
            },
            [&](IContainer& inner) {
                if (!build) return;
                if (withBackground)
                    inner.WithBackground([&](IContainer& background) { build(background, item); });
                else
                    build(inner, item);
            });
        return Block{item, engine::Ref<engine::GameObject>(&block.gameObject())};
    }

    std::shared_ptr<const std::vector<T>> m_items;
    // The items as of the last SyncBlocks, against which Update detects changes.
    std::vector<T> m_cachedItems;
    ItemBuild m_build;
    bool m_withBackground = false;
    bool m_showEverything = false;
    std::optional<T> m_selected;
    std::function<void(const T&)> m_onChanged;
    IDropdown<T>* m_dropdown = nullptr;  // owned by its widget, which lives as long as the hook
    // Null until Build has made the block area; FollowItems checks it before syncing.
    std::unique_ptr<IContainer> m_blocksContainer;
    std::vector<Block> m_blocks;
};

}  // namespace UDM
