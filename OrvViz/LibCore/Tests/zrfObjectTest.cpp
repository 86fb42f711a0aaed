/*
 * Checks the intrusive reference count of Object and the smart pointers ref and cref that drive
 * it. A new object starts at count 0, a reference adds one, and the release that brings the count
 * back to 0 deletes the object. Tracked makes deletions visible through an external counter, so
 * the tests can tell a deletion from a mere drop of the count. Log captures show whether the
 * destructor's assertion on a non-zero count was raised.
 */
#include "LibCore/zrfArray.h"
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfObject.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Counts its destructions in a caller-owned counter.
class Tracked : public zrf::Object
{
public:
    explicit Tracked(int* destroyed) : m_destroyed(destroyed) {}
    ~Tracked() override { ++*m_destroyed; }
    int value = 0;

private:
    // Must outlive the object, as the destructor writes through it. The implicit copy and
    // assignment copy the pointer, so copies report to the same counter.
    int* m_destroyed;
};

// Keeps another object alive through a member reference.
class Holder : public zrf::Object
{
public:
    zrf::ref<Holder> m_next;
};

TEST(ZrfAtomicCounter, IncrementAndDecrementResults)
{
    zrf::AtomicCounter counter(5);
    EXPECT_EQ(6, ++counter);
    // The postfix form returns the value before the change: 6 here, with 7 left behind for the
    // next check.
    EXPECT_EQ(6, counter++);
    EXPECT_EQ(7, static_cast<int>(counter));
    EXPECT_EQ(6, --counter);
    EXPECT_EQ(6, counter--);
    counter.add(-10);
    EXPECT_EQ(-5, static_cast<int>(counter));
}

TEST(ZrfObject, CountsFollowReferences)
{
    int destroyed = 0;
    Tracked* object = new Tracked(&destroyed);
    // A raw pointer doesn't count, so the object has no owner until the first ref takes it.
    EXPECT_EQ(0, object->refCount());
    {
        zrf::ref<Tracked> a = object;
        EXPECT_EQ(1, object->refCount());
        zrf::ref<Tracked> b = a;
        EXPECT_EQ(2, object->refCount());
        zrf::cref<Tracked> c = a;
        EXPECT_EQ(3, object->refCount());
        c = nullptr;
        EXPECT_EQ(2, object->refCount());
        EXPECT_EQ(0, destroyed);
    }
    EXPECT_EQ(1, destroyed);
}

TEST(ZrfObject, SelfAssignmentKeepsObjectAlive)
{
    int destroyed = 0;
    zrf::ref<Tracked> a = new Tracked(&destroyed);
    zrf::ref<Tracked>& alias = a;
    // Releasing the old object before adding to the new one would take the count from 1 to 0 and
    // delete the object being assigned.
    a = alias;
    EXPECT_EQ(1, a->refCount());
    a = a.p();
    EXPECT_EQ(1, a->refCount());
    EXPECT_EQ(0, destroyed);
}

TEST(ZrfObject, AssignmentOfObjectKeptAliveOnlyByOldOne)
{
    zrf::ref<Holder> head = new Holder;
    Holder* second = new Holder;
    head->m_next = second;
    EXPECT_EQ(1, second->refCount());
    // The old object holds the only reference to the new one: adding first keeps it alive.
    head = head->m_next;
    EXPECT_EQ(second, head.p());
    // The count of second rises to 2 for a moment, then the old head is deleted and its m_next
    // gives one back.
    EXPECT_EQ(1, second->refCount());
}

TEST(ZrfObject, ReleaseReturnsRemainingCountAndDeletesOnce)
{
    int destroyed = 0;
    Tracked* object = new Tracked(&destroyed);
    object->addRef();
    object->addRef();
    EXPECT_EQ(1, object->release());
    EXPECT_EQ(0, destroyed);
    // The object is gone after this call, so what follows may read the external counter but not
    // the object.
    EXPECT_EQ(0, object->release());
    EXPECT_EQ(1, destroyed);
}

TEST(ZrfObject, MoveTransfersTheCount)
{
    int destroyed = 0;
    zrf::ref<Tracked> a = new Tracked(&destroyed);
    zrf::ref<Tracked> b = std::move(a);
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(1, b->refCount());
    // A self-move must not empty the reference or drop the count.
    b = std::move(b);
    EXPECT_EQ(1, b->refCount());
    b = zrf::ref<Tracked>();
    EXPECT_EQ(1, destroyed);
}

TEST(ZrfObject, StackObjectWithCountZeroRaisesNoAssertion)
{
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    {
        int destroyed = 0;
        Tracked onStack(&destroyed);
        Tracked copy(onStack);
        // A copy is a new object with no references of its own, whatever the count of its source.
        // The inner scope ends before the log is checked, so both destructors have run by then.
        EXPECT_EQ(0, copy.refCount());
    }
    EXPECT_EQ(0u, capture.capture()->count());
}

TEST(ZrfObject, CopyAndAssignmentLeaveCountsAlone)
{
    zrf::ref<zrf::Array<int>> a = new zrf::Array<int>(2);
    zrf::ref<zrf::Array<int>> b = a;
    zrf::ref<zrf::Array<int>> copy = new zrf::Array<int>(*a);
    EXPECT_EQ(2, a->refCount());
    EXPECT_EQ(1, copy->refCount());

    int destroyed = 0;
    Tracked x(&destroyed);
    zrf::ref<Tracked> y = new Tracked(&destroyed);
    // Had x taken over the count 1 of y, its destructor would fail the assertion at the end of the
    // test.
    x = *y;
    EXPECT_EQ(0, x.refCount());
    EXPECT_EQ(1, y->refCount());
}

TEST(ZrfObject, DestroyingReferencedObjectAssertsOnceAndCompletes)
{
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    int destroyed = 0;
    Tracked* object = new Tracked(&destroyed);
    object->addRef();
    // The count is still 1, so the destructor's assertion fails; with CONTINUE it is logged and
    // destruction runs to its end.
    delete object;
    EXPECT_EQ(1, destroyed);
    const std::vector<zrf::String> messages = capture.messages();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("ASSERT:  (m_refCount == 0)", messages[0].toStdString());
}

TEST(ZrfRef, ComparesByAddress)
{
    int destroyed = 0;
    zrf::ref<Tracked> a = new Tracked(&destroyed);
    zrf::ref<Tracked> b = new Tracked(&destroyed);
    zrf::ref<Tracked> a2 = a;
    EXPECT_TRUE(a == a2);
    EXPECT_TRUE(a != b);
    // Which object has the lower address isn't known beforehand, so the order of the references is
    // compared with that of the raw pointers.
    EXPECT_EQ(a.p() < b.p(), a < b);
    EXPECT_EQ(b.p() < a.p(), b < a);
    EXPECT_TRUE(zrf::ref<Tracked>() == zrf::ref<Tracked>());
    EXPECT_TRUE(zrf::ref<Tracked>() == nullptr);
    EXPECT_TRUE(a.notNull());
    EXPECT_FALSE(a.isNull());

    std::set<zrf::ref<Tracked>> set{a, b, a2};
    // a2 points to the same object as a and is dropped as a duplicate.
    EXPECT_EQ(2u, set.size());
}

} // namespace
