/*
 * Follows the reference count of a heap object from zero up and back, through the class's own
 * calls and through the framework's reference type, and detects the deletion by a flag set in the
 * destructor.
 */
#include "LibUnstructGrid/Base/XQRefCountClass.h"

#include "LibCore/zrfRef.h"

#include <gtest/gtest.h>

namespace {

// Shared by both tests, so each resets it before making its object.
bool g_deleted = false;

class Counted : public XQRefCountClass
{
public:
    ~Counted() override { g_deleted = true; }
};

} // namespace

TEST(XQRefCountClass, CountsAndDeletesAtZero)
{
    EXPECT_EQ(XQRefCountClass::SafeAddRef(nullptr), 0);
    EXPECT_EQ(XQRefCountClass::SafeRelease(nullptr), 0);
    EXPECT_EQ(XQRefCountClass::SafeGetRefCount(nullptr), 0);

    g_deleted = false;
    // The count starts at 0, not 1, so the first reference has to be added explicitly.
    Counted* c = new Counted;
    EXPECT_EQ(c->refCount(), 0);
    EXPECT_EQ(XQRefCountClass::SafeAddRef(c), 1);
    EXPECT_EQ(c->addRef(), 2);
    EXPECT_EQ(c->release(), 1);
    EXPECT_FALSE(g_deleted);
    // The last release deletes the object, and the pointer must not be used after it.
    EXPECT_EQ(XQRefCountClass::SafeRelease(c), 0);
    EXPECT_TRUE(g_deleted);
}

TEST(XQRefCountClass, HeldByFrameworkReference)
{
    g_deleted = false;
    {
        // The inner block ends first and drops the count from 2 to 1; only the end of the outer
        // block deletes the object.
        zrf::ref<Counted> outer = new Counted;
        {
            zrf::ref<Counted> inner = outer;
            EXPECT_EQ(outer->refCount(), 2);
        }
        EXPECT_EQ(outer->refCount(), 1);
        EXPECT_FALSE(g_deleted);
    }
    EXPECT_TRUE(g_deleted);
}
