#include "engine/core/Object.h"

#include "engine/core/Engine.h"
#include "engine/core/ObjectTable.h"

namespace engine {

Object::Object() {
    m_id = ObjectTable::Instance().Insert(this);
    m_instanceId = ObjectTable::Instance().NextInstanceId();
}

Object::~Object() {
    ObjectTable::Instance().Free(m_id);
}

void Object::MarkDestroyed() {
    ObjectTable::Instance().MarkDead(m_id);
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
