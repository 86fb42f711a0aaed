/*
 * Checks growth, insertion and removal in the pointer arrays, and above all who keeps the elements
 * alive. The generic array just stores values, the counting array takes references, and the owning
 * array deletes what it holds. The test elements raise a global counter when constructed and lower
 * it when destroyed, and the fixture expects zero after each test. Leaked elements therefore fail
 * the test even if its own checks pass.
 */
#include "LibUnstructGrid/Base/XQAIP.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQTemplateArrays.h"

#include "LibCore/zrfAssert.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Number of Item objects in existence; the fixture resets it before each test.
int g_alive = 0;

// A counted element with an ID and a parent back pointer.
class Item : public XQRefCountClass
{
public:
    explicit Item(int id = -1) : m_id(id) { ++g_alive; }
    ~Item() override { --g_alive; }
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    void SetParent(void* parent) { m_parent = parent; }
    void* GetParent() const { return m_parent; }

private:
    int m_id;
    void* m_parent = nullptr;
};

// Takes a reference for each stored slot and hands its parent pointer to the elements added.
typedef XQAIP<Item*, XQARC<Item*>, void*, XQAP<Item*, void*>> CountingArray;
// Takes over the elements without counting references, so a pointer may be stored in one slot
// only.
typedef XQTemplateIPArray_NRP<Item*> OwningArray;

class XQPointerArrayTest : public ::testing::Test
{
protected:
    void SetUp() override { g_alive = 0; }
    // Runs after the test body, when its local arrays have been destroyed and have let go of their
    // elements.
    void TearDown() override { EXPECT_EQ(g_alive, 0); }
};

} // namespace

TEST_F(XQPointerArrayTest, GrowthOfTheGenericArray)
{
    XQOArray<int*, int*> a;
    int x = 0;
    a.Add(&x);
    // The first Add allocates just one slot, the next one grows by four. For 100 elements the step
    // is 12, an eighth rounded down, which gives 112.
    EXPECT_EQ(a.GetNumAllocated(), 1);
    a.Add(&x);
    EXPECT_EQ(a.GetNumAllocated(), 5);

    XQOArray<int*, int*> full;
    full.SetSize(100);
    full.Add(&x);
    EXPECT_EQ(full.GetNumAllocated(), 112);
    EXPECT_EQ(full.GetSize(), 101);
    EXPECT_EQ(full[50], nullptr);

    XQOArray<int*, int*> g;
    g.SetAtGrow(5, &x);
    EXPECT_EQ(g.GetSize(), 6);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(g[k], nullptr);
    }
    int v[4] = {0, 1, 2, 3};
    XQOArray<int*, int*> ins;
    for (int& e : v) {
        ins.Add(&e);
    }
    // Three copies go in at index 2, so the old elements 2 and 3 move up to 5 and 6.
    ins.InsertAt(2, &x, 3);
    ASSERT_EQ(ins.GetSize(), 7);
    EXPECT_EQ(ins[2], &x);
    EXPECT_EQ(ins[4], &x);
    EXPECT_EQ(ins[5], &v[2]);
    EXPECT_EQ(ins[6], &v[3]);
    // Index 9 lies beyond the end at 7. Slots 7 and 8 are filled with null and the size becomes 9
    // + 1 = 10.
    ins.InsertAt(9, &x, 1);
    EXPECT_EQ(ins.GetSize(), 10);
    EXPECT_EQ(ins[8], nullptr);
    ins.SetSize(0);
    EXPECT_EQ(ins.GetData(), nullptr);

    // Value elements are default-constructed and relocated intact.
    XQOArray<std::vector<int>, const std::vector<int>&> values;
    values.SetSize(3, 2);
    values[1].push_back(42);
    values.Add(std::vector<int>(2, 7));
    // The argument refers to an element of the same array, which has to grow from 4 to 11 during
    // the call. The value must be copied intact even if the storage moves.
    values.SetAtGrow(10, values[1]);
    EXPECT_EQ(values[1].size(), 1u);
    EXPECT_EQ(values[10][0], 42);
    EXPECT_TRUE(values[5].empty());
    values.RemoveAt(0, 2);
    // The vector added at index 3 has moved down by two.
    EXPECT_EQ(values[1][0], 7);
}

TEST_F(XQPointerArrayTest, ReferenceCountingArray)
{
    int parent = 0;
    Item* a = new Item(3);
    a->addRef();  // the test's own reference
    {
        CountingArray array(&parent);
        array.Add(a);
        EXPECT_EQ(a->refCount(), 2);
        EXPECT_EQ(a->GetParent(), &parent);
        // Inserting takes one reference per stored slot.
        array.InsertAt(0, a, 2);
        // One reference belongs to the test, one comes from Add and two from the insertion.
        EXPECT_EQ(a->refCount(), 4);
        array.RemoveAt(0, 1, true);
        EXPECT_EQ(a->refCount(), 3);
        Item* b = new Item(7);
        // The array holds two elements here, so slots 2 and 3 become null. The reference is taken
        // although the slot lies past the end.
        array.SetAtGrow(4, b, true);
        EXPECT_EQ(b->refCount(), 1);
        EXPECT_EQ(array.GetSize(), 5);
        array.SetAt(4, b, true);  // same element: nothing
        EXPECT_EQ(b->refCount(), 1);
        array.SetSize(2);  // releases b, which goes
        EXPECT_EQ(g_alive, 1);
        EXPECT_EQ(a->refCount(), 3);
    }
    // The destructor gave back the references of the two remaining slots, leaving the test's own.
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_EQ(a->release(), 0);
}

TEST_F(XQPointerArrayTest, InsertedElementsSurviveUntilRemoved)
{
    // A fresh element inserted into a counting array is kept alive by the array alone.
    CountingArray array;
    Item* fresh = new Item(1);
    array.InsertAt(0, fresh, 1);
    EXPECT_EQ(fresh->refCount(), 1);
    Item* other = new Item(2);
    array.Add(other);
    // The array held the sole reference to this element, so removing it destroys it.
    array.RemoveAt(1, 1, true);
    EXPECT_EQ(g_alive, 1);
    EXPECT_EQ(array.GetByID(1), fresh);
    EXPECT_TRUE(array.DeleteByID(1));
    EXPECT_EQ(g_alive, 0);
}

TEST_F(XQPointerArrayTest, OwningArrayAndLookupByID)
{
    // Lets a failed assertion continue, so that the refused insertion below can be checked by its
    // return value.
    zrf::Assert::ScopedFailedAction keepGoing(zrf::Assert::CONTINUE);
    OwningArray array;
    array.Add(new Item(3));
    array.Add(new Item(7));
    array.Add(nullptr);
    array.Add(new Item(7));
    EXPECT_EQ(array.FindID(7), 1);
    XQIntArray only;
    only.AddGrow(3);
    only.AddGrow(0);
    // The list names the indices to search, here 3 and 0. Index 1 also holds ID 7 but is not in
    // the list.
    EXPECT_EQ(array.FindID(7, &only), 3);
    EXPECT_EQ(array.FindID(3, &only), 0);
    // Only the first match is deleted. The other element with ID 7 moves from index 3 to 2, and
    // the null slot stays.
    EXPECT_TRUE(array.DeleteByID(7));
    EXPECT_EQ(array.GetSize(), 3);
    EXPECT_EQ(g_alive, 2);
    EXPECT_EQ(array.FindID(7), 2);
    EXPECT_FALSE(array.DeleteByID(9));
    EXPECT_EQ(array.GetByID(9), nullptr);

    // One owned element must not fill several slots.
    Item* single = new Item(11);
    EXPECT_FALSE(array.InsertAt(0, single, 2));
    EXPECT_EQ(array.GetSize(), 3);
    // A refused insertion leaves ownership with the caller.
    delete single;
}

TEST_F(XQPointerArrayTest, UniqueIDsWhenAdding)
{
    OwningArray array;
    EXPECT_EQ(array.AddUniqueID(new Item(0)), 0);
    EXPECT_EQ(array.AddUniqueID(new Item(2)), 1);
    Item* dup = new Item(2);
    EXPECT_EQ(array.AddUniqueID(dup), -1);  // duplicate refused, still the caller's
    delete dup;
    Item* anon = new Item(-1);
    EXPECT_EQ(array.AddUniqueID(anon), 2);
    // A negative ID asks for a new one. 0 and 2 are taken, so 1 is given; the next such element
    // gets 3.
    EXPECT_EQ(anon->GetID(), 1);  // lowest free ID
    Item* anon2 = new Item(-5);
    array.AddUniqueID(anon2);
    EXPECT_EQ(anon2->GetID(), 3);
    EXPECT_EQ(array.FindUnusedID(0), 4);
    EXPECT_EQ(array.GetSize(), 4);
}
