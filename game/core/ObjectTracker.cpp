#include "game/core/ObjectTracker.h"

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
    const PoolMap& instances = Instances();
    auto it = instances.find(type);
    return it == instances.end() ? EmptyPool() : it->second;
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
    std::shared_ptr<ObjectsPool>& pool = Instances()[type];
    if (!pool) pool = std::make_shared<ObjectsPool>();
    pool->Add(component);
}

void ObjectTracker::Remove(engine::Component* component, std::type_index type) {
    if (!component) return;
    Remove(component, component->Id(), type);
}

void ObjectTracker::Remove(engine::Component* component, engine::ObjectId id, std::type_index type) {
    PoolMap& instances = Instances();
    auto it = instances.find(type);
    if (it != instances.end()) it->second->Remove(component, id);
}

void ObjectTracker::Clear(std::type_index type) {
    Instances().erase(type);
}

void ObjectTracker::Clear() {
    Instances().clear();
}

std::vector<std::type_index> ObjectTracker::GetKnownTypes() {
    std::vector<std::type_index> types;
    types.reserve(Instances().size());
    for (const auto& [type, pool] : Instances()) types.push_back(type);
    return types;
}

const ObjectsPool* ObjectTracker::FindPool(std::type_index type) {
    const PoolMap& instances = Instances();
    auto it = instances.find(type);
    return it == instances.end() ? nullptr : it->second.get();
}

void ObjectTracker::SortExistingObjectsByHierarchy() {
    for (auto& [type, pool] : Instances()) pool->SortByHierarchy();
}

}  // namespace Game
