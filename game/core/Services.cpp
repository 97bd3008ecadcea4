/*
 * Holds the one map behind the Services templates, which turn a type into a key and cast the
 * stored pointer back.
 */
#include "game/core/Services.h"

#include <unordered_map>

namespace Game {

namespace {

using Map = std::unordered_map<TypeKey, detail::ServiceEntry>;

// Created on first use so that registration works from any static initialiser.
Map& Instances() {
    static Map instances = [] {
        Map map;
        map.reserve(10);
        return map;
    }();
    return instances;
}

}  // namespace

void Services::StoreEntry(TypeKey key, Entry entry) {
    Instances().insert_or_assign(key, entry);
}

void Services::Remove(TypeKey key) {
    Instances().erase(key);
}

bool Services::RemoveIfInstance(TypeKey key, const void* instance) {
    auto& instances = Instances();
    auto it = instances.find(key);
    // A replaced component that unregisters late gets false here, and its successor stays.
    if (it == instances.end() || it->second.instance != instance) return false;
    instances.erase(it);
    return true;
}

const Services::Entry* Services::Find(TypeKey key) {
    auto& instances = Instances();
    auto it = instances.find(key);
    // The pointer leads into the map: inserting other keys leaves it valid, erasing this key does
    // not.
    return it == instances.end() ? nullptr : &it->second;
}

}  // namespace Game
