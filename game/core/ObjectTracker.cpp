#include "game/core/ObjectTracker.h"

#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/platform/Log.h"

namespace Game {

namespace {

constexpr size_t kInitialPoolCapacity = 10;

}  // namespace

namespace {

struct TrackerState {
    TrackerState() : emptyPool(std::make_shared<ObjectsPool>()) { instances.reserve(kInitialPoolCapacity); }
    PoolMap instances;
    std::shared_ptr<ObjectsPool> emptyPool;
    // Pools met lately, by the address of their type's name: equal addresses are the same type, so
    // a hit skips hashing the name (a city registers thousands of components, queries run every
    // frame). A miss only means the map is asked. Emptied whenever pools are dropped.
    struct Recent {
        const char* name = nullptr;
        std::shared_ptr<ObjectsPool>* pool = nullptr;  // the map's own entry; nodes do not move
    };
    std::array<Recent, 32> recent{};

    Recent& RecentFor(std::type_index type) {
        return recent[(reinterpret_cast<uintptr_t>(type.name()) >> 4) % recent.size()];
    }
    // The type's entry in the map (made empty when missing), remembered for next time.
    std::shared_ptr<ObjectsPool>& Entry(std::type_index type) {
        Recent& slot = RecentFor(type);
        if (slot.name == type.name()) return *slot.pool;
        std::shared_ptr<ObjectsPool>& entry = instances[type];
        slot = {type.name(), &entry};
        return entry;
    }
    // The type's entry, or null without adding one.
    std::shared_ptr<ObjectsPool>* Existing(std::type_index type) {
        Recent& slot = RecentFor(type);
        if (slot.name == type.name()) return slot.pool;
        auto it = instances.find(type);
        if (it == instances.end()) return nullptr;
        slot = {type.name(), &it->second};
        return &it->second;
    }
    void Forget() { recent.fill({}); }
};

// Built on first use, both parts at once, so no later query allocates them.
TrackerState& State() {
    static TrackerState state;
    return state;
}

}  // namespace

PoolMap& ObjectTracker::Instances() {
    return State().instances;
}

const std::shared_ptr<ObjectsPool>& ObjectTracker::EmptyPool() {
    return State().emptyPool;
}

const std::shared_ptr<ObjectsPool>& ObjectTracker::PoolOrEmpty(std::type_index type) {
    const std::shared_ptr<ObjectsPool>* pool = State().Existing(type);
    return pool && *pool ? *pool : EmptyPool();
}

int ObjectTracker::Count(std::type_index type) {
    return PoolOrEmpty(type)->Count();
}

void ObjectTracker::Add(engine::Component* component, std::type_index type) {
    if (!engine::IsAlive(component)) {
        engine::Log::Error(
            std::string("[ObjectTracker] Ignored registering a null or destroyed component as ") +
            type.name());
        return;
    }
    std::shared_ptr<ObjectsPool>& pool = State().Entry(type);
    if (!pool) pool = std::make_shared<ObjectsPool>();
    pool->Add(component);
}

void ObjectTracker::Remove(engine::Component* component, std::type_index type) {
    if (!component) return;
    Remove(component, component->Id(), type);
}

void ObjectTracker::Remove(engine::Component* component, engine::ObjectId id, std::type_index type) {
    if (std::shared_ptr<ObjectsPool>* pool = State().Existing(type); pool && *pool)
        (*pool)->Remove(component, id);
}

void ObjectTracker::Clear(std::type_index type) {
    State().Forget();
    Instances().erase(type);
}

void ObjectTracker::Clear() {
    State().Forget();
    Instances().clear();
}

std::vector<std::type_index> ObjectTracker::GetKnownTypes() {
    std::vector<std::type_index> types;
    types.reserve(Instances().size());
    for (const auto& [type, pool] : Instances()) types.push_back(type);
    return types;
}

const ObjectsPool* ObjectTracker::FindPool(std::type_index type) {
    const std::shared_ptr<ObjectsPool>* pool = State().Existing(type);
    return pool ? pool->get() : nullptr;
}

void ObjectTracker::SortExistingObjectsByHierarchy() {
    for (auto& [type, pool] : Instances()) pool->SortByHierarchy();
}

}  // namespace Game
