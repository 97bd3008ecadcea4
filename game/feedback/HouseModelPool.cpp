/*
 * Recycles house models between cells. Keep switches a model off and parks it under an inactive
 * shelf, in a list for its template, and Take hands the most recently kept one back under a new
 * parent. Both are static and reach the pool through Find; only Keep creates it, as an empty pool
 * has nothing to give Take.
 */
#include "game/feedback/HouseModelPool.h"

#include "engine/core/GameObject.h"
#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"

namespace Game {

void HouseModelPool::Awake() {
    // Tracking is what lets Find see this pool; without it each Keep would make another one.
    ObjectTrackerExtensions::Track<HouseModelPool>(this);
    engine::GameObject* shelf = engine::GameObject::Create("Kept models");
    shelf->transform().SetParent(&transform(), false);
    shelf->SetActive(false);
    m_shelf = &shelf->transform();
}

HouseModelPool* HouseModelPool::Find(bool make) {
    if (HouseModelPool* pool = ObjectTracker::GetAny<HouseModelPool>()) return pool;
    if (!make) return nullptr;
    return engine::GameObject::Create("House models kept")->AddComponent<HouseModelPool>();
}

// Lists are matched by the template's address. The returned pointer reaches into m_kept and holds
// only until another template is added, which may move the lists.
std::vector<engine::Ref<engine::GameObject>>* HouseModelPool::KeptOf(const engine::Template* model,
                                                                     bool make) {
    for (auto& [kind, kept] : m_kept)
        if (kind == model) return &kept;
    if (!make) return nullptr;
    m_kept.emplace_back(model, std::vector<engine::Ref<engine::GameObject>>{});
    // Room for the full 32 is taken at once, so later keeps of this template do not allocate.
    m_kept.back().second.reserve(kMostKeptPerModel);
    return &m_kept.back().second;
}

engine::GameObject* HouseModelPool::Take(const engine::Template* model, engine::Transform* parent,
                                         const engine::Quat& localRotation) {
    HouseModelPool* pool = model ? Find(false) : nullptr;
    std::vector<engine::Ref<engine::GameObject>>* kept = pool ? pool->KeptOf(model, false) : nullptr;
    while (kept && !kept->empty()) {
        engine::GameObject* instance = kept->back().Get();
        kept->pop_back();
        // A kept model may have been destroyed meanwhile; its dead reference is dropped and the
        // next one tried.
        if (!instance) continue;
        instance->transform().SetParent(parent, false);
        instance->transform().SetLocalPosition(engine::Vec3(0));
        instance->transform().SetLocalRotation(localRotation);
        // Keep accepts only models that were switched on, so switching on restores the state they
        // came in.
        instance->SetActive(true);
        return instance;
    }
    return nullptr;
}

bool HouseModelPool::Keep(const engine::Template* model, engine::GameObject& instance) {
    // A model switched off by its template stays the template's business.
    if (!model || !instance.IsAlive() || !instance.activeSelf()) return false;
    HouseModelPool* pool = Find(true);
    engine::Transform* shelf = pool ? pool->m_shelf.Get() : nullptr;
    // Refusing before anything is changed leaves the model as it was, for the caller to destroy.
    if (!shelf) return false;
    std::vector<engine::Ref<engine::GameObject>>* kept = pool->KeptOf(model, true);
    if (kept->size() >= kMostKeptPerModel) return false;
    instance.SetActive(false);
    instance.transform().SetParent(shelf, false);
    kept->emplace_back(&instance);
    return true;
}

}  // namespace Game
