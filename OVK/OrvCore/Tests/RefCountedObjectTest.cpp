/*
 * Checks the reference counting of RefCountedObject through PtrRef, and the operators of
 * AtomicCounter. DestructionProbe writes to the test's own bool in its destructor, so a test can
 * ask whether the object is gone without touching freed memory. Two tests let PtrRef delete the
 * object, one destroys objects directly and reads the reported assert from a LogCaptureScope, and
 * the last drives the counter and the raw count by hand.
 */
#include "OrvCore/AtomicCounter.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/RefCountedObject.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Counted object that tells when it is destroyed.
class DestructionProbe : public orv::RefCountedObject
{
public:
    explicit DestructionProbe(bool* destroyed) : m_destroyed(destroyed) {}
    ~DestructionProbe() override { *m_destroyed = true; }

private:
    // Not owned; the bool must outlive the probe, because the destructor writes through this
    // pointer.
    bool* m_destroyed;
};

} // namespace

TEST(RefCountedObjectTest, CountsReferencesAndDeletesOnLastRelease)
{
    zrf::LogCaptureScope capture;
    bool destroyed = false;
    DestructionProbe* object = new DestructionProbe(&destroyed);
    EXPECT_EQ(0, object->refCount());
    {
        orv::PtrRef<DestructionProbe> first(object);
        EXPECT_EQ(1, object->refCount());
        {
            orv::PtrRef<DestructionProbe> second = first;
            EXPECT_EQ(2, object->refCount());
            std::vector<orv::PtrRef<DestructionProbe>> list(3, first);
            std::map<int, orv::PtrRef<orv::RefCountedObject>> map;
            map[1] = first;
            // first and second make 2, the three list elements 5, and the map entry, held as the
            // base type, 6. Leaving the block gives five of them back.
            EXPECT_EQ(6, object->refCount());
        }
        EXPECT_EQ(1, object->refCount());

        // Assigning the held object, as a pointer or as itself, never deletes it.
        orv::PtrRef<DestructionProbe>& alias = first;
        first = alias;
        EXPECT_EQ(1, object->refCount());
        first = object;
        EXPECT_EQ(1, object->refCount());
        EXPECT_FALSE(destroyed);
        EXPECT_EQ(object, first.get());
    }
    EXPECT_TRUE(destroyed);
    // Deletion by the last release must not trigger the assert that direct destruction does.
    EXPECT_TRUE(capture.messages().empty());
}

TEST(RefCountedObjectTest, AssignmentTakesTheNewReferenceBeforeReleasingTheOld)
{
    bool firstDestroyed = false;
    bool secondDestroyed = false;
    orv::PtrRef<DestructionProbe> pointer = new DestructionProbe(&firstDestroyed);
    DestructionProbe* second = new DestructionProbe(&secondDestroyed);
    pointer = second;
    // pointer held the only reference, so the assignment itself deletes the first probe.
    EXPECT_TRUE(firstDestroyed);
    EXPECT_EQ(1, second->refCount());
    pointer = nullptr;
    EXPECT_TRUE(secondDestroyed);
    EXPECT_TRUE(pointer.isNull());
}

TEST(RefCountedObjectTest, DirectDestructionIsReportedAndCompletes)
{
    // With CONTINUE the destructor runs on after the failed assert, so both the flag and the
    // messages can be checked.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    bool destroyed = false;
    delete new DestructionProbe(&destroyed);
    EXPECT_TRUE(destroyed);
    {
        bool stackDestroyed = false;
        DestructionProbe onStack(&stackDestroyed);
        // A count of 1 at destruction is reported just like the 0 of the deleted object, hence two
        // equal messages.
        onStack.addRef();
    }
    const std::vector<zrf::String> expected(
        2, zrf::String("ASSERT:  (m_refCount == -9999) 'Destructor being invoked directly on reference counted object.'"));
    EXPECT_EQ(expected, capture.messages());
}

TEST(RefCountedObjectTest, AtomicCounterOperatorsAndSetRefCountZero)
{
    orv::AtomicCounter counter(5);
    EXPECT_EQ(5, counter++);
    EXPECT_EQ(6, static_cast<int>(counter));
    EXPECT_EQ(7, ++counter);
    EXPECT_EQ(7, counter--);
    EXPECT_EQ(6, static_cast<int>(counter));
    EXPECT_EQ(5, --counter);
    counter.add(-10);
    EXPECT_EQ(-5, static_cast<int>(counter));
    counter.setCount(800000);
    EXPECT_EQ(800000, counter++);

    bool destroyed = false;
    DestructionProbe* object = new DestructionProbe(&destroyed);
    for (int i = 0; i < 5; ++i) object->addRef();
    EXPECT_EQ(5, object->refCount());
    // Drops five references without deleting. The next addRef and release take the count from 0 to
    // 1 and back, and that release deletes.
    object->setRefCountZero();
    EXPECT_EQ(0, object->refCount());
    object->addRef();
    object->release();
    EXPECT_TRUE(destroyed);
}
