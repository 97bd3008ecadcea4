/*
 * Exercises the process-wide Services registry, which holds one pointer per type argument. Each
 * test registers objects it owns itself (locals, statics or heap objects), then checks that Get,
 * Has and TryGet give the same answer about them. Entries leave through Set with null or through
 * RemoveIfCurrent, which acts only when the caller names the registered instance. The last test
 * adds engine objects, whose entries must read as absent once the object is destroyed, even though
 * the stored pointer is still there.
 */
#include <gtest/gtest.h>

#include <utility>

#include "engine/core/Object.h"
#include "game/core/Services.h"

namespace Game {
namespace {

class IGreeter {
public:
    virtual ~IGreeter() = default;
    virtual int Id() const = 0;
};

class Greeter final : public IGreeter {
public:
    explicit Greeter(int id) : m_id(id) {}
    int Id() const override { return m_id; }

private:
    int m_id;
};

struct PlainService {
    int value = 0;
};

// The registry is process-wide: every test leaves its key types unregistered.
class ServicesTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The test body's locals are gone by now, so an entry left behind would dangle into the
        // next test. Setting null on a key the test never used does no harm. Tests with other key
        // types unregister them themselves.
        Services::Set<IGreeter>(nullptr);
        Services::Set<Greeter>(nullptr);
        Services::Set<PlainService>(nullptr);
    }
};

TEST_F(ServicesTest, SetReplacesAndNullUnregisters) {
    PlainService first{1};
    PlainService second{2};
    // Starts at a different object, so the check against second below shows that TryGet wrote the
    // value.
    PlainService* out = &first;

    Services::Set<PlainService>(&first);
    EXPECT_EQ(Services::Get<PlainService>(), &first);

    Services::Set<PlainService>(&second);
    EXPECT_EQ(Services::Get<PlainService>(), &second);
    EXPECT_TRUE(Services::TryGet(out));
    EXPECT_EQ(out, &second);

    Services::Set<PlainService>(nullptr);
    EXPECT_EQ(Services::Get<PlainService>(), nullptr);
    EXPECT_FALSE(Services::Has<PlainService>());
    EXPECT_FALSE(Services::TryGet(out));
    EXPECT_EQ(out, nullptr) << "TryGet must clear the out value when there is no service";

    // Registering again after an unregistration works like the first time.
    Services::Set<PlainService>(&first);
    EXPECT_TRUE(Services::Has<PlainService>());
    EXPECT_EQ(Services::Get<PlainService>()->value, 1);
}

TEST_F(ServicesTest, AbsentAndNullRegistrationsAgreeAcrossGetHasTryGet) {
    PlainService sentinel;
    // Never registered, then registered as null: both are "absent" for all three queries.
    for (bool registerNull : {false, true}) {
        SCOPED_TRACE(registerNull ? "registered as null" : "never registered");
        if (registerNull) Services::Set<PlainService>(nullptr);
        // Reset to a non-null address in each round; a null afterwards can only come from TryGet.
        PlainService* out = &sentinel;
        EXPECT_EQ(Services::Get<PlainService>(), nullptr);
        EXPECT_FALSE(Services::Has<PlainService>());
        EXPECT_FALSE(Services::TryGet(out));
        EXPECT_EQ(out, nullptr);
    }
}

TEST_F(ServicesTest, KeyIsTheTypeArgumentNotTheDynamicType) {
    // The ids differ so that the Id() checks below reveal which of the two entries answered.
    Greeter asInterface(1);
    Greeter asClass(2);

    Services::Set<IGreeter>(&asInterface);
    EXPECT_EQ(Services::Get<IGreeter>(), &asInterface);
    EXPECT_EQ(Services::Get<Greeter>(), nullptr) << "registered under the interface only";
    EXPECT_FALSE(Services::Has<Greeter>());

    // The two keys are independent entries.
    Services::Set<Greeter>(&asClass);
    EXPECT_EQ(Services::Get<IGreeter>()->Id(), 1);
    EXPECT_EQ(Services::Get<Greeter>()->Id(), 2);
    Services::Set<IGreeter>(nullptr);
    EXPECT_EQ(Services::Get<Greeter>(), &asClass);
}

TEST_F(ServicesTest, RemoveIfCurrentLeavesASuccessorInPlace) {
    // Models an owner that tears down after its replacement has registered: an unconditional Set
    // with null would remove the successor too.
    Greeter previous(1);
    Greeter successor(2);
    Services::Set<IGreeter>(&successor);

    EXPECT_FALSE(Services::RemoveIfCurrent<IGreeter>(&previous));
    EXPECT_FALSE(Services::RemoveIfCurrent<IGreeter>(nullptr));
    EXPECT_EQ(Services::Get<IGreeter>(), &successor);

    EXPECT_TRUE(Services::RemoveIfCurrent<IGreeter>(&successor));
    EXPECT_FALSE(Services::Has<IGreeter>());
    EXPECT_FALSE(Services::RemoveIfCurrent<IGreeter>(&successor));
}

// Each N is a separate type and therefore a separate registry key.
template <int N>
struct NumberedService {
    int value = N;
};

template <int N>
NumberedService<N>& NumberedInstance() {
    // A function-local static gives each N one fixed address, so the pointer registered and the
    // one compared later are the same.
    static NumberedService<N> instance;
    return instance;
}

template <int... N>
void CheckManyTypes(std::integer_sequence<int, N...>) {
    // More types than the initial capacity, so the table grows between registrations.
    (Services::Set<NumberedService<N>>(&NumberedInstance<N>()), ...);
    // All registrations are finished before the first lookup, so entries stored before a growth
    // are read after it. The fold stops at the first mismatch and does not tell which type failed.
    const bool allFound = ((Services::Get<NumberedService<N>>() == &NumberedInstance<N>()) && ...);
    EXPECT_TRUE(allFound);
    (Services::Set<NumberedService<N>>(nullptr), ...);
    const bool noneLeft = (!Services::Has<NumberedService<N>>() && ...);
    EXPECT_TRUE(noneLeft);
}

TEST_F(ServicesTest, ManyTypesKeepTheirOwnEntries) {
    CheckManyTypes(std::make_integer_sequence<int, 25>{});
}

class ServiceObject final : public engine::Object {
public:
    ServiceObject() = default;
};

TEST_F(ServicesTest, DestroyedEngineObjectCountsAsAbsentAlsoAfterItIsFreed) {
    auto* destroyed = new ServiceObject();
    Services::Set<ServiceObject>(destroyed);
    ServiceObject* out = nullptr;
    EXPECT_TRUE(Services::TryGet(out));
    EXPECT_EQ(out, destroyed);

    // Destroy ends the object's life for the engine while its memory stays valid until the delete
    // below, so the entry can be checked against a dead but unfreed instance first.
    engine::Object::Destroy(destroyed);
    EXPECT_FALSE(Services::TryGet(out));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(Services::Get<ServiceObject>(), nullptr);
    EXPECT_FALSE(Services::Has<ServiceObject>());
    // The dead entry still names its own instance, so the owner's teardown can remove it; someone
    // else's instance cannot.
    ServiceObject other;
    EXPECT_FALSE(Services::RemoveIfCurrent<ServiceObject>(&other));
    EXPECT_TRUE(Services::RemoveIfCurrent<ServiceObject>(destroyed));
    EXPECT_FALSE(Services::RemoveIfCurrent<ServiceObject>(destroyed)) << "already removed";
    delete destroyed;

    // Freed while still registered: a new object may take over the freed slot (or address), and
    // the stale entry must not hand it out.
    auto* forgotten = new ServiceObject();
    Services::Set<ServiceObject>(forgotten);
    engine::Object::Destroy(forgotten);
    delete forgotten;
    auto* successor = new ServiceObject();
    // The successor has not been registered yet. Even if it received the old address, the lookup
    // must return null, which comparing addresses alone could not ensure.
    EXPECT_EQ(Services::Get<ServiceObject>(), nullptr);
    EXPECT_FALSE(Services::TryGet(out));

    Services::Set<ServiceObject>(successor);
    EXPECT_EQ(Services::Get<ServiceObject>(), successor);
    // Must happen here, before the delete, because TearDown does not cover this key.
    Services::Set<ServiceObject>(nullptr);
    delete successor;
}

}  // namespace
}  // namespace Game
