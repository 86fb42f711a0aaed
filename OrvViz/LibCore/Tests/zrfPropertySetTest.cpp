/*
 * Checks PropertySet, a keyed store of variants with a class type, and PropertySetCollection, an
 * ordered list of such sets that can be searched by class type. Sets compare by content, class
 * type included, while collection lookups are compared by pointer to show which object came back.
 * Copying a collection clones its sets, so a change to the copy must not reach the source. Lookups
 * out of range return null and log a message.
 */
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfPropertySetCollection.h"

#include <gtest/gtest.h>

using namespace zrf;

TEST(PropertySetTest, ValuesByKey)
{
    ref<PropertySet> ps = new PropertySet(String("Display"));
    EXPECT_TRUE(ps->isEmpty());
    EXPECT_FALSE(ps->contains(String("k")));
    // A missing key yields an invalid variant. As an invalid value may also be stored, contains()
    // is what tells the two cases apart.
    EXPECT_FALSE(ps->value(String("k")).isValid());

    ps->setValue(String("k"), Variant(1));
    ps->setValue(String("k"), Variant(2.5));
    EXPECT_TRUE(ps->contains(String("k")));
    EXPECT_EQ(Variant(2.5), ps->value(String("k")));
    // The second setValue() replaced the value, and its type with it, rather than adding an entry.
    EXPECT_EQ(1u, ps->allKeys().size());

    // An invalid value is stored like any other.
    ref<PropertySet> other = new PropertySet(String("x"));
    other->setValue(String("none"), Variant());
    EXPECT_FALSE(other->isEmpty());
    EXPECT_TRUE(other->contains(String("none")));
}

TEST(PropertySetTest, KeysAreListedInCodeUnitOrder)
{
    PropertySet ps(String("T"));
    const char* keys[] = {"b", "B", "ab", "a", "AB", "A"};
    int i = 0;
    // The values record the order of insertion, b = 0 up to A = 5, so the check below shows that
    // values follow their keys when listed.
    for (const char* key : keys) ps.setValue(String(key), Variant(i++));

    const std::vector<String> allKeys = ps.allKeys();
    const std::vector<Variant> allValues = ps.allValues();
    // Upper case sorts before lower case, and a key before its own extensions: A, AB, B, then a,
    // ab, b.
    const char* expected[] = {"A", "AB", "B", "a", "ab", "b"};
    const int expectedValues[] = {5, 4, 1, 3, 2, 0};
    ASSERT_EQ(6u, allKeys.size());
    ASSERT_EQ(6u, allValues.size());
    for (size_t k = 0; k < 6; ++k)
    {
        EXPECT_EQ(String(expected[k]), allKeys[k]);
        EXPECT_EQ(Variant(expectedValues[k]), allValues[k]);
    }
}

TEST(PropertySetTest, EqualityAndCopies)
{
    PropertySet a(String("A"));
    a.setValue(String("n"), Variant(1));
    PropertySet b(String("B"));
    b.setValue(String("n"), Variant(1));
    // The contents match, so the class type alone makes the sets differ.
    EXPECT_NE(a, b);

    PropertySet c(String("A"));
    c.setValue(String("n"), Variant(1u));
    // Signed 1 and unsigned 1 differ as variants, so the type of a value takes part in equality.
    EXPECT_NE(a, c);

    PropertySet d(a);
    EXPECT_EQ(a, d);
    EXPECT_EQ(0, d.refCount());
    d.setValue(String("m"), Variant(true));
    // Adding to d must leave a alone; shared storage would keep them equal.
    EXPECT_NE(a, d);

    c = a;
    EXPECT_EQ(a, c);
    c = c;
    EXPECT_EQ(a, c);
}

TEST(PropertySetCollectionTest, LookupByClassType)
{
    // The lookups out of range further down fail a check; this lets the test go on and look at the
    // null result.
    Assert::ScopedFailedAction continueOnFailure(Assert::CONTINUE);

    ref<PropertySetCollection> coll = new PropertySetCollection;
    ref<PropertySet> a0 = new PropertySet(String("A"));
    ref<PropertySet> b0 = new PropertySet(String("B"));
    ref<PropertySet> a1 = new PropertySet(String("A"));
    coll->addPropertySet(a0.p());
    coll->addPropertySet(b0.p());
    coll->addPropertySet(a1.p());

    EXPECT_EQ(3u, coll->count());
    EXPECT_EQ(b0.p(), coll->propertySet(1));
    EXPECT_EQ(2u, coll->countOfType(String("A")));
    EXPECT_EQ(0u, coll->countOfType(String("a")));
    // The index counts within the type: the second A is at position 2 of the whole collection.
    EXPECT_EQ(a1.p(), coll->propertySetOfType(String("A"), 1));
    EXPECT_EQ(a0.p(), coll->firstPropertySetOfType(String("A")));
    EXPECT_EQ(nullptr, coll->firstPropertySetOfType(String("C")));
    EXPECT_EQ(nullptr, coll->firstPropertySetOfType(String("a")));

    LogCaptureScope log;
    EXPECT_EQ(nullptr, coll->propertySetOfType(String("A"), 2));
    // The text is matched as it stands, so changing the message in the library means changing it
    // here.
    EXPECT_TRUE(log.capture()->containsMessage(String("Specified index is of of range")));
    EXPECT_EQ(nullptr, coll->propertySet(3));
    EXPECT_TRUE(log.capture()->containsMessage(String("index < m_propertySets.size()")));

    coll->addPropertySet(nullptr);
    // A null set is ignored and takes up no position.
    EXPECT_EQ(3u, coll->count());
}

TEST(PropertySetCollectionTest, CopiesAreDeepAndAssignmentReplaces)
{
    PropertySetCollection source;
    ref<PropertySet> ps = new PropertySet(String("A"));
    ps->setValue(String("v"), Variant(1));
    source.addPropertySet(ps.p());

    PropertySetCollection copy(source);
    ASSERT_EQ(1u, copy.count());
    // A different address shows that the set was cloned, not shared.
    EXPECT_NE(ps.p(), copy.propertySet(0));
    copy.propertySet(0)->setValue(String("v"), Variant(2));
    EXPECT_EQ(Variant(1), ps->value(String("v")));

    // Assignment replaces whatever the target held.
    PropertySetCollection target;
    target.addPropertySet(new PropertySet(String("Old")));
    target.addPropertySet(new PropertySet(String("Old")));
    target = source;
    ASSERT_EQ(1u, target.count());
    EXPECT_EQ(String("A"), target.propertySet(0)->classType());
    // Compares the contents, since the assigned set is a separate object from ps.
    EXPECT_EQ(*ps, *target.propertySet(0));

    // Self-assignment changes nothing.
    PropertySet* before = target.propertySet(0);
    target = target;
    ASSERT_EQ(1u, target.count());
    // The same pointer proves that the set was neither cleared away nor cloned again.
    EXPECT_EQ(before, target.propertySet(0));
}
