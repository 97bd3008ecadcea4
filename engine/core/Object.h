#pragma once
// Engine objects and weak handles. Every game object and component lives in one slot table; a
// handle names a slot and its generation, so a freed and reused slot never revives a stale handle.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {

// Names a slot of the object table. index 0 means none.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

class Object {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Stable identifier, unique for the life of the process, never reused.
    int GetInstanceID() const { return m_instanceId; }
    ObjectId Id() const { return m_id; }
    // False from the moment Destroy is called. Inline: the frame loop asks it for every component.
    bool IsAlive() const { return m_alive; }

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    // Objects and components live in the engine's block pool (see BlockPool.h); sanitised builds
    // give each its own allocation, so use after free is still caught.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size) noexcept;

    // Marks the object dead at once; its callbacks run and its memory goes at the end of the frame.
    static void Destroy(Object* object);
    // Destroys and frees now. Used by teardown and tests; not safe inside a walk over the object.
    static void DestroyImmediate(Object* object);

protected:
    Object();
    // Called when the engine actually tears the object down (at the end of the frame).
    virtual void OnTeardown() {}
    // Destroy requests are routed here so game objects can take their components along.
    virtual void MarkDestroyed();

private:
    friend class ObjectTable;
    friend class Engine;
    ObjectId m_id;
    int m_instanceId = 0;
    bool m_alive = false;  // mirrors the slot's state; the table keeps both in step
    std::string m_name;
};

// Looks up a slot: the live object, or null when destroyed, freed or never there.
Object* FindObject(ObjectId id);

// A weak handle to an object of type T (a component or a game object).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* object) : m_id(object ? object->Id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : m_id(other.Id()) {}

    // The live object or null. Never dangles.
    T* Get() const { return static_cast<T*>(FindObject(m_id)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // True when the handle once named an object (alive or not).
    bool IsSet() const { return static_cast<bool>(m_id); }
    ObjectId Id() const { return m_id; }
    void Reset() { m_id = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.m_id == b.m_id; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    ObjectId m_id;
};

// The liveness test for a raw pointer that may be null: true when it names a live object.
// Only meaningful for pointers that are still allocated (within the frame they were destroyed in).
inline bool IsAlive(const Object* object) {
    return object != nullptr && object->IsAlive();
}

}  // namespace engine
