/*
 * Checks what zrf::Array and zrf::Collection promise their callers: how size and capacity move,
 * whether the memory is owned or only viewed, and when held references are released. Tests that
 * provoke a failed assertion first set the action to CONTINUE, so that the failing call returns,
 * and open a log capture. They can then check both that the container is unchanged and which
 * condition was logged. The expected messages contain the asserted expressions word for word, so
 * rewording a condition in the library breaks these tests.
 */
#include "LibCore/zrfArray.h"
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCollection.h"
#include "LibCore/zrfLogCaptureScope.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Copies exactly size() elements, so a comparison never looks at reserved but unused capacity. An
// empty array with a null pointer gives an empty vector.
std::vector<int> contents(const zrf::Array<int>& a)
{
    return std::vector<int>(a.ptr(), a.ptr() + a.size());
}

// Read-only view over a standard vector, as other layers implement it.
class VectorValues : public zrf::ValueArray<double>
{
public:
    explicit VectorValues(std::vector<double> v) : m_values(std::move(v)) {}
    double val(size_t index) const override { return m_values[index]; }
    size_t size() const override { return m_values.size(); }

private:
    std::vector<double> m_values;
};

TEST(ZrfArray, ResizeReallocatesExactly)
{
    zrf::Array<int> a(4);
    EXPECT_EQ(4u, a.size());
    EXPECT_EQ(4u, a.capacity());
    for (int i = 0; i < 4; ++i) a[static_cast<size_t>(i)] = i + 1;
    // Shrinking reallocates too: capacity falls from 4 to 2 rather than staying as spare room.
    a.resize(2);
    EXPECT_EQ((std::vector<int>{1, 2}), contents(a));
    EXPECT_EQ(2u, a.capacity());
    // Growing keeps 1 and 2. The value of the new third element is deliberately not checked.
    a.resize(3);
    EXPECT_EQ(3u, a.capacity());
    EXPECT_EQ(1, a[0]);
    EXPECT_EQ(2, a[1]);
    a.resize(0);
    EXPECT_EQ(0u, a.size());
    EXPECT_EQ(0u, a.capacity());
    EXPECT_EQ(nullptr, a.ptr());
}

TEST(ZrfArray, ReserveAddSqueeze)
{
    zrf::Array<int> a(std::vector<int>{5, 6, 7, 8});
    a.reserve(10);
    EXPECT_EQ(10u, a.capacity());
    EXPECT_EQ((std::vector<int>{5, 6, 7, 8}), contents(a));
    // A request below the current capacity of 10 changes nothing; reserve never shrinks.
    a.reserve(5);
    EXPECT_EQ(10u, a.capacity());
    // Room exists because 4 elements sit in a capacity of 10; add relies on an earlier reserve.
    a.add(9);
    EXPECT_EQ(5u, a.size());
    EXPECT_EQ(9, a.val(4));
    a.squeeze();
    EXPECT_EQ(5u, a.capacity());
    EXPECT_EQ((std::vector<int>{5, 6, 7, 8, 9}), contents(a));

    zrf::Array<int> empty;
    empty.reserve(0);
    empty.squeeze();
    EXPECT_EQ(nullptr, empty.ptr());
    // Capacity is 3 with no elements, so squeeze has to give the block back entirely and leave a
    // null pointer.
    empty.reserve(3);
    empty.squeeze();
    EXPECT_EQ(0u, empty.capacity());
    EXPECT_EQ(nullptr, empty.ptr());
}

TEST(ZrfArray, AddWithoutRoomAssertsAndWritesNothing)
{
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    // Size and capacity are both 1, so the array is full, and add does not grow it.
    zrf::Array<int> a(1);
    a.add(3);
    EXPECT_EQ(1u, a.size());
    EXPECT_EQ("ASSERT:  (m_size < m_capacity)", capture.messages().at(0).toStdString());
}

TEST(ZrfArray, CopiesAreIndependent)
{
    zrf::Array<int> empty;
    zrf::Array<int> emptyCopy(empty);
    EXPECT_EQ(0u, emptyCopy.size());

    zrf::ref<zrf::Array<int>> a = new zrf::Array<int>(std::vector<int>{1, 2, 3});
    zrf::ref<zrf::Array<int>> b = a;
    zrf::Array<int> copy(*a);
    copy[0] = 100;
    EXPECT_EQ(1, (*a)[0]);
    // The reference count belongs to the object, not to its contents: the source has two holders,
    // its copy starts at 0.
    EXPECT_EQ(0, copy.refCount());
    EXPECT_FALSE(copy.isShared());

    // The source implements only val() and size(), so this covers construction from values that
    // are not a zrf::Array.
    const VectorValues values({1.5, 2.5});
    zrf::Array<double> fromValues(values);
    EXPECT_EQ(2u, fromValues.size());
    EXPECT_EQ(2.5, fromValues[1]);
    const zrf::ValueArray<double>& asValues = fromValues;
    EXPECT_EQ(1.5, asValues.val(0));

    zrf::Array<int> assigned;
    const int raw[] = {4, 5};
    assigned.assign(raw, 2);
    EXPECT_EQ((std::vector<int>{4, 5}), contents(assigned));
    assigned.assign(std::vector<int>{});
    EXPECT_EQ(0u, assigned.size());
}

TEST(ZrfArray, SharedPointerViewsForeignMemory)
{
    std::vector<int> buffer{1, 2, 3};
    {
        zrf::ref<zrf::Array<int>> view = new zrf::Array<int>;
        view->setSharedPtr(buffer.data(), buffer.size());
        EXPECT_TRUE(view->isShared());
        EXPECT_EQ(3u, view->size());
        // Capacity counts owned memory only, so a view reports 0 while its size is 3. Size may
        // exceed capacity in this state.
        EXPECT_EQ(0u, view->capacity());
        EXPECT_EQ(2, view->val(1));
        (*view)[2] = 30;
        EXPECT_EQ(buffer.data(), view->ptr());
    }
    // Destroying the view left the buffer alone (ASan would report a bad free).
    EXPECT_EQ(30, buffer[2]);

    // Null with size 0 is the one accepted null combination.
    zrf::Array<int> none;
    none.setSharedPtr(nullptr, 0);
    EXPECT_EQ(0u, none.size());
}

TEST(ZrfArray, SharedArrayRefusesReallocation)
{
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    std::vector<int> buffer{1, 2, 3};
    zrf::Array<int> view;
    view.setSharedPtr(buffer.data(), buffer.size());

    // Each of these three calls would have to replace memory the array does not own. Each logs one
    // assertion and leaves pointer and size alone, hence the count of 3.
    view.resize(5);
    view.reserve(8);
    view.squeeze();
    EXPECT_EQ(buffer.data(), view.ptr());
    EXPECT_EQ(3u, view.size());
    EXPECT_EQ(3u, capture.capture()->count());
    for (const zrf::String& m : capture.messages()) EXPECT_EQ("ASSERT:  (!m_sharedData)", m.toStdString());

    // assign detaches and owns a copy; the foreign memory stays untouched.
    const int other[] = {7, 8};
    view.assign(other, 2);
    EXPECT_FALSE(view.isShared());
    EXPECT_NE(buffer.data(), view.ptr());
    EXPECT_EQ((std::vector<int>{7, 8}), contents(view));

    view.setSharedPtr(buffer.data(), 3);
    // Unlike resize(5) above, resizing to 0 is allowed on a view: it lets go of the foreign memory
    // without touching it.
    view.resize(0);
    EXPECT_FALSE(view.isShared());
    EXPECT_EQ(nullptr, view.ptr());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), buffer);

    // Cleared so that at(0) below is the message of the next failure, not one of the three above.
    capture.capture()->clear();
    view.setSharedPtr(nullptr, 3);
    EXPECT_EQ(0u, view.size());
    EXPECT_EQ("ASSERT:  ((data && size > 0) || (!data && size == 0))", capture.messages().at(0).toStdString());
}

TEST(ZrfArray, CopyDataIsBounded)
{
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    zrf::Array<int> a(std::vector<int>{0, 0, 0, 0});
    const int src[] = {1, 2, 3};
    // Two elements go to destination offset 1, giving {0, 1, 2, 0}.
    a.copyData(src, 2, 1);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0}), contents(a));
    EXPECT_EQ(0u, capture.capture()->count());

    a.copyData(src, 3, 2);  // would run past the end
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0}), contents(a));
    // Offset 4 equals the size, so even one element would end at 5, past the end. Nothing is
    // written.
    a.copyData(src, 1, 4);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0}), contents(a));

    zrf::Array<int> source(std::vector<int>{7, 8, 9});
    // The arguments are count, destination offset, source offset: 2 elements from source index 1,
    // which are 8 and 9, land at index 0.
    a.copyData(source, 2, 0, 1);
    EXPECT_EQ((std::vector<int>{8, 9, 2, 0}), contents(a));
    // The capture still holds whatever the earlier refused copies logged, so only growth from here
    // on counts.
    const size_t before = capture.capture()->count();
    a.copyData(source, 2, 0, 2);  // source range too short
    EXPECT_EQ((std::vector<int>{8, 9, 2, 0}), contents(a));
    EXPECT_GT(capture.capture()->count(), before);
}

TEST(ZrfArray, ExtractElements)
{
    zrf::Array<int> a(std::vector<int>{10, 20, 30});
    // The result follows the order of the indices, not that of the array: index 2 first, then 0.
    zrf::Array<unsigned int> indices(std::vector<unsigned int>{2, 0});
    zrf::ref<zrf::Array<int>> picked = a.extractElements(indices);
    EXPECT_EQ((std::vector<int>{30, 10}), contents(*picked));
    EXPECT_EQ(1, picked->refCount());
    // No indices still give an array object, an empty one, so the result can be dereferenced
    // without a check.
    EXPECT_EQ(0u, a.extractElements(zrf::Array<unsigned int>())->size());
}

TEST(ZrfArray, ZeroSizedConstructionAsserts)
{
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    // The assertion reports the zero size, but under CONTINUE the object is still built as an
    // empty array.
    zrf::Array<float> a(size_t(0));
    EXPECT_EQ(0u, a.size());
    EXPECT_EQ("ASSERT:  (size > 0)", capture.messages().at(0).toStdString());
}

// Counts its destructions in a caller-owned counter.
class Item : public zrf::Object
{
public:
    explicit Item(int* destroyed) : m_destroyed(destroyed) {}
    ~Item() override { ++*m_destroyed; }

private:
    // Borrowed: the counter must outlive the item, because the destructor writes to it.
    int* m_destroyed;
};

TEST(ZrfCollection, HoldsAndReleasesReferences)
{
    // Declared before the collection, so it is still alive when the collection's destructor
    // releases the last item.
    int destroyed = 0;
    zrf::Collection<Item> c;
    // The items start without a holder; push_back takes the first reference, which is why the
    // count of a is 1 below.
    Item* a = new Item(&destroyed);
    Item* b = new Item(&destroyed);
    Item* d = new Item(&destroyed);
    c.push_back(a);
    c.push_back(b);
    c.push_back(d);
    // Null is a legal element and takes a slot of its own.
    c.push_back(nullptr);
    EXPECT_EQ(4u, c.size());
    EXPECT_TRUE(c[3].isNull());
    EXPECT_EQ(1, a->refCount());
    EXPECT_EQ(1u, c.indexOf(b));

    // The collection held the only reference, so this destroys the item and a dangles from here
    // on.
    c.erase(a);
    EXPECT_EQ(1, destroyed);
    ASSERT_EQ(3u, c.size());
    EXPECT_EQ(b, c[0].p());
    EXPECT_EQ(d, c[1].p());
    // Moving b down one slot must not leave an extra reference behind.
    EXPECT_EQ(1, b->refCount());

    int otherDestroyed = 0;
    zrf::ref<Item> outside = new Item(&otherDestroyed);
    // Erasing an item that is not held is a silent no-op; indexOf reports such an item as the
    // largest size_t.
    c.erase(outside.p());
    EXPECT_EQ(3u, c.size());
    EXPECT_EQ(std::numeric_limits<size_t>::max(), c.indexOf(outside.p()));
    EXPECT_FALSE(c.contains(outside.p()));
    EXPECT_TRUE(c.contains(d));

    // The collection holds b, d and null here. Removing b raises the counter to 2 and moves d to
    // the front.
    c.eraseAt(0);
    EXPECT_EQ(2, destroyed);
    EXPECT_EQ(d, c[0].p());
}

TEST(ZrfCollection, EraseAtPastTheEndAssertsAndKeepsElements)
{
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    int destroyed = 0;
    zrf::Collection<Item> c;
    c.push_back(new Item(&destroyed));
    // With one element, index 1 is the first invalid one.
    c.eraseAt(1);
    EXPECT_EQ(1u, c.size());
    EXPECT_EQ("ASSERT:  (index < m_vector.size())", capture.messages().at(0).toStdString());
}

} // namespace
