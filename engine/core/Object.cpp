/*
 * Ties the memory and identity of engine objects to a shared block pool and the object table. The
 * constructor takes a slot and an instance id. Destroying only marks the slot dead and queues the
 * object with the engine, so handles read null while the memory is still there, and the destructor
 * gives the slot back.
 */
#include "engine/core/Object.h"

#include "engine/core/BlockPool.h"
#include "engine/core/Engine.h"
#include "engine/core/ObjectTable.h"

#if defined(__SANITIZE_ADDRESS__)
#define CITY_OBJECTS_OWN_ALLOCATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CITY_OBJECTS_OWN_ALLOCATIONS 1
#endif
#endif

namespace engine {

namespace {
#ifndef CITY_OBJECTS_OWN_ALLOCATIONS
// Never destroyed: objects may still be freed while static storage goes away.
BlockPool& Pool() {
    static BlockPool* pool = new BlockPool();
    return *pool;
}
#endif
}  // namespace

void* Object::operator new(size_t size) {
#ifndef CITY_OBJECTS_OWN_ALLOCATIONS
    if (BlockPool::Holds(size)) return Pool().Allocate(size);
#endif
    return ::operator new(size);
}

void Object::operator delete(void* block, [[maybe_unused]] size_t size) noexcept {
#ifndef CITY_OBJECTS_OWN_ALLOCATIONS
    // Must be the same test as in operator new, since the size alone decides which allocator gets
    // the block back.
    if (BlockPool::Holds(size)) {
        Pool().Free(block, size);
        return;
    }
#endif
    ::operator delete(block);
}

Object::Object() {
    ObjectTable& table = ObjectTable::Instance();
    m_id = table.Insert(this);
    m_instanceId = table.NextInstanceId();
}

Object::~Object() {
    ObjectTable::Instance().Free(m_id);
}

void Object::MarkDestroyed() {
    ObjectTable::Instance().MarkDead(m_id);
    // With no engine there is no queue: the object is only marked dead, and its owner still has to
    // free it.
    if (Engine::Exists()) Engine::Get().QueueDestroy(this);
}

void Object::Destroy(Object* object) {
    if (!engine::IsAlive(object)) return;
    object->MarkDestroyed();
}

void Object::DestroyImmediate(Object* object) {
    if (!engine::IsAlive(object)) return;
    object->MarkDestroyed();
    if (Engine::Exists()) Engine::Get().FlushDestroyed();
}

}  // namespace engine
