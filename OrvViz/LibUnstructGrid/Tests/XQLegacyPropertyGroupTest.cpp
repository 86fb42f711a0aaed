/*
 * Checks the contract of a reference-counted property group, from context sizing to child groups
 * and typed property access. A new group starts with no counted reference, so whoever receives it,
 * be it the holder struct here, a parent group or a group array, takes the first one, and the last
 * release destroys it. The class type is set first because it decides how many context items the
 * group has. Properties live in one ordered list where an ID may occur repeatedly, which is why
 * the lookups take a start index and the add calls say whether to replace.
 */
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Properties/XQPropertyGroupIPArray.h"

#include <gtest/gtest.h>

namespace
{

// Holds a group for the test's lifetime.
struct GroupHolder
{
    // Takes the first reference on a group straight from new, so refCount() reads 1 while just the
    // holder has it. The pointer must not be null.
    explicit GroupHolder(XQLegacyPropertyGroupAPI* group) : m_group(group) { m_group->addRef(); }
    ~GroupHolder() { m_group->release(); }
    XQLegacyPropertyGroupAPI* operator->() const { return m_group; }
    XQLegacyPropertyGroupAPI* get() const { return m_group; }
    XQLegacyPropertyGroupAPI* m_group;
};

// The returned group has no reference counted yet. Hand it to a GroupHolder or AddGroup, or call
// addRef, before anything releases it.
XQLegacyPropertyGroupAPI* NewGroup(int classType, int id)
{
    auto* group = new XQLegacyPropertyGroupAPI;
    group->SetClassType(classType);
    group->SetID(id);
    return group;
}

// Compares whole messages, so text with anything added before or after it does not match.
bool Logged(zrf::LogCaptureScope& capture, char const* text)
{
    for (zrf::String const& message : capture.messages())
    {
        if (message == zrf::String(text))
        {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(XQLegacyPropertyGroup, NewGroup)
{
    GroupHolder group(new XQLegacyPropertyGroupAPI);
    EXPECT_EQ(group->GetClassType(), -1);
    EXPECT_EQ(group->GetID(), -1);
    EXPECT_EQ(group->GetNumContextItems(), 0);
    EXPECT_EQ(group->GetNumProperties(), 0);
    EXPECT_EQ(group->GetNumGroups(), 0);
    EXPECT_EQ(group->refCount(), 1);
}

TEST(XQLegacyPropertyGroup, ContextCountsByClassType)
{
    struct Case
    {
        int classType;
        int count;
    };
    Case const cases[] = {{100, 1}, {101, 1}, {104, 2}, {107, 1}, {108, 3}, {109, 3}, {110, 4}, {111, 5},
                          {112, 2}, {119, 4}, {123, 3}, {124, 3}, {125, 2}, {126, 3}, {127, 1}, {128, 1},
                          {129, 2}, {600, -1}};
    for (Case const& c : cases)
    {
        EXPECT_EQ(XQLegacyPropertyGroupAPI::GetNumContextItems(c.classType), c.count) << c.classType;
    }
    // The capture starts after the table loop, so whatever those calls log stays out of the count
    // below.
    zrf::LogCaptureScope capture("orv.zrf.unstruct");
    for (int unhandled : {99, 106, 130, 499})
    {
        EXPECT_EQ(XQLegacyPropertyGroupAPI::GetNumContextItems(unhandled), -1) << unhandled;
    }
    // One message per unhandled type: four calls, four messages. Caching the result or logging
    // once per run would break this.
    EXPECT_EQ(capture.messages().size(), 4u);
    EXPECT_TRUE(Logged(capture, "Unhandled class type"));
}

TEST(XQLegacyPropertyGroup, ClassTypeSizesAndVerifiesContext)
{
    GroupHolder group(new XQLegacyPropertyGroupAPI);
    group->SetClassType(108);
    ASSERT_EQ(group->GetNumContextItems(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(group->GetContext(i), XQ_UNDEFINED_CONTEXT_VALUE);
    }
    // Verification fails while any item is still undefined; with items 0 and 1 set, item 2 alone
    // keeps it false.
    EXPECT_FALSE(group->VerifyContext());
    group->SetContext(0, 1);
    group->SetContext(1, 2);
    EXPECT_FALSE(group->VerifyContext());
    group->SetContext(2, 3);
    EXPECT_TRUE(group->VerifyContext());

    // Out-of-range context access changes nothing and reads as undefined.
    EXPECT_FALSE(group->SetContext(3, 9));
    EXPECT_FALSE(group->SetContext(-1, 9));
    EXPECT_EQ(group->GetContext(3), XQ_UNDEFINED_CONTEXT_VALUE);
    EXPECT_EQ(group->GetContext(-1), XQ_UNDEFINED_CONTEXT_VALUE);
    EXPECT_EQ(group->GetNumContextItems(), 3);

    XQIntArray twoItems;
    twoItems.AddGrow(1);
    twoItems.AddGrow(2);
    // An array replaces the context whatever its length, and the mismatch shows up later: type 108
    // wants 3 items and gets 2, so verification fails.
    group->SetContext(twoItems);
    EXPECT_FALSE(group->VerifyContext());

    // Changing the class type drops the old context. Type 500 starts with 0 items and verifies
    // both empty and with two items, so its item count is not held against a fixed number.
    group->SetClassType(500);
    EXPECT_EQ(group->GetNumContextItems(), 0);
    EXPECT_TRUE(group->VerifyContext());
    group->SetContext(twoItems);
    EXPECT_TRUE(group->VerifyContext());

    zrf::LogCaptureScope capture("orv.zrf.unstruct");
    // For an unhandled type the static count is -1, yet the group ends up with 0 items, not a
    // negative size. Verification still fails, which tells it apart from type 500.
    group->SetClassType(106);
    EXPECT_EQ(group->GetNumContextItems(), 0);
    EXPECT_TRUE(Logged(capture, "Unhandled class type"));
    EXPECT_FALSE(group->VerifyContext());
}

TEST(XQLegacyPropertyGroup, ChildGroups)
{
    GroupHolder root(NewGroup(100, 1));
    EXPECT_EQ(root->GetUnusedGroupID(), 0);
    auto* first = NewGroup(115, -1);
    ASSERT_TRUE(root->AddGroup(first));
    // A child with a negative ID gets the next unused one on being added, 0 in an empty parent.
    EXPECT_EQ(first->GetID(), 0);
    root->AddGroup(NewGroup(119, 3));
    root->AddGroup(NewGroup(115, 1));
    auto* added = NewGroup(116, -1);
    root->AddGroup(added);
    // The next ID is the highest one in use plus 1, not the first gap: with 0, 3 and 1 taken it is
    // 4, although 2 is free.
    EXPECT_EQ(added->GetID(), 4);
    root->AddGroup(NewGroup(116, 4));  // duplicate IDs are not checked
    EXPECT_EQ(root->GetNumGroups(), 5);
    EXPECT_FALSE(root->AddGroup(nullptr));

    // The arguments are ID, class type and start index, with -1 matching any ID or type. The
    // children are now (115,0), (119,3), (115,1), (116,4), (116,4) as type and ID, so a search
    // from index 2 stops at once and one from 5 is past the end.
    EXPECT_EQ(root->FindGroup(-1, -1, 2), 2);
    EXPECT_EQ(root->FindGroup(-1, -1, 5), -1);
    EXPECT_EQ(root->FindGroup(1, -1, 0), 2);
    // Both the entries at 3 and 4 match ID 4 and type 116; the start index picks the second.
    EXPECT_EQ(root->FindGroup(4, 116, 4), 4);
    EXPECT_EQ(root->FindGroup(3, 115, 0), -1);
    EXPECT_EQ(root->GetGroup(5), nullptr);
    EXPECT_EQ(root->GetGroup(-1), nullptr);

    // A child held elsewhere survives the removal.
    XQLegacyPropertyGroupAPI* kept = root->GetGroup(0);
    kept->addRef();
    // Removes indices 0 and 2, and the rest close up in their old order: 119, 116, 116. The root's
    // reference on the kept child goes, leaving the one taken above.
    root->RemoveAllGroupsOfType(115);
    ASSERT_EQ(root->GetNumGroups(), 3);
    EXPECT_EQ(root->GetGroup(0)->GetClassType(), 119);
    EXPECT_EQ(root->GetGroup(1)->GetClassType(), 116);
    EXPECT_EQ(kept->refCount(), 1);
    EXPECT_EQ(kept->GetClassType(), 115);
    kept->release();

    root->DeleteAllGroups();
    EXPECT_EQ(root->GetNumGroups(), 0);

    GroupHolder other(NewGroup(100, 1));
    auto* negative = NewGroup(115, -5);
    other->AddGroup(negative);
    EXPECT_EQ(negative->GetID(), 0);
    // With the sole child back at -1 the highest ID is -1, so the next unused one is 0 again.
    negative->SetID(-1);
    EXPECT_EQ(other->GetUnusedGroupID(), 0);
}

TEST(XQLegacyPropertyGroup, DestroyingRootReleasesChildren)
{
    auto* root = NewGroup(100, 1);
    // The root is counted by hand, since it has to be destroyed in the middle of the test.
    root->addRef();
    auto* child = NewGroup(119, 1);
    child->AddInt(16001, 1, false);
    root->AddGroup(child);
    // Must come before the root's release, which drops the parent's reference; without it the
    // child would be destroyed along with the root.
    child->addRef();
    root->release();
    EXPECT_EQ(child->refCount(), 1);
    EXPECT_EQ(child->GetIntByID(16001, 0), 1);
    child->release();
}

TEST(XQLegacyPropertyGroup, AddsAndReadsByID)
{
    GroupHolder group(NewGroup(119, 1));
    EXPECT_TRUE(group->AddInt(5, 1, false));
    EXPECT_TRUE(group->AddInt(5, 2, false));
    EXPECT_EQ(group->GetNumProperties(5), 2);
    EXPECT_EQ(group->GetIntByID(5, 0), 1);
    // With true the first property of that ID is overwritten in place, so 1 becomes 9 and the
    // second entry keeps its 2. With false a further entry is appended.
    group->AddInt(5, 9, true);
    EXPECT_EQ(group->GetProperty(0)->GetInt(), 9);
    EXPECT_EQ(group->GetProperty(1)->GetInt(), 2);
    EXPECT_EQ(group->GetNumProperties(5), 2);
    // Replacing may change the type as well; the entry keeps its position.
    group->AddFloat(5, 2.5f, true);
    EXPECT_EQ(group->GetProperty(0)->GetPropertyType(), XQ_PT_FLOAT);
    EXPECT_EQ(group->FindProperty(5, 1), 1);
    EXPECT_EQ(group->FindProperty(5, 2), -1);
    EXPECT_EQ(group->GetProperty(2), nullptr);

    float const rgb[3] = {1.0f, 0.5f, 0.0f};
    group->AddByteColor(6, rgb, false);
    // Float channels are scaled by 255 and truncated: 0.5 gives 127.5, stored as 127.
    EXPECT_EQ(group->GetByteColorByID(6, XQByteColor()), XQByteColor(255, 127, 0));

    XQPropertyValue* created = group->AddCreateProperty(7, true);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetPropertyType(), XQ_PT_UNDEFINED);
    // With true an existing entry is returned and not reset; with false a new one is made beside
    // it.
    EXPECT_EQ(group->AddCreateProperty(7, true), created);
    EXPECT_NE(group->AddCreateProperty(7, false), created);

    group->DeleteAllProperties();
    EXPECT_EQ(group->GetNumProperties(), 0);
    EXPECT_EQ(group->GetPropertyByID(5), nullptr);
}

TEST(XQLegacyPropertyGroup, TypedReadsGiveDefaultsOnMismatch)
{
    GroupHolder group(NewGroup(119, 1));
    XQMatrix4 matrix;
    matrix.Set(0, 3, 7.0);
    group->AddInt(1, 3, false);
    group->AddFloat(2, 1.5f, false);
    group->AddBool(3, true, false);
    group->AddVector(4, XQVector(1, 2, 3), false);
    group->AddMatrix4(5, matrix, false);
    group->AddString(6, XQString(L"name"), false);
    group->AddByteColor(7, XQByteColor(1, 2, 3), false);
    group->AddResultID(8, XQResultID(4, 5), false);
    group->AddRGBAColor(11, XQRGBAColor(0.5f, 0.5f, 0.5f, 0.5f), false);
    group->AddPartItem(12, XQPartItem(1, 2, 3, 4, 5, 6), false);

    // Matching reads.
    EXPECT_EQ(group->GetIntByID(1, -1), 3);
    EXPECT_EQ(group->GetFloatByID(2, -1.0f), 1.5f);
    EXPECT_TRUE(group->GetBoolByID(3, false));
    EXPECT_EQ(group->GetVectorByID(4, XQVector()), XQVector(1, 2, 3));
    EXPECT_EQ(group->GetMatrix4ByID(5, XQMatrix4()), matrix);
    EXPECT_EQ(group->GetStringByID(6, XQString(L"def")), XQString(L"name"));
    EXPECT_EQ(group->GetByteColorByID(7, XQByteColor()), XQByteColor(1, 2, 3));
    EXPECT_EQ(group->GetResultIDByID(8, XQResultID()), XQResultID(4, 5));
    EXPECT_EQ(group->GetPartItem(12, XQPartItem()), XQPartItem(1, 2, 3, 4, 5, 6));

    // Every read of another ID's type gives the caller's default.
    XQVector const defVector(9, 9, 9);
    XQMatrix4 const defMatrix(2.0);
    XQPartItem const defItem(9, 9, 9, 9, 9, 9);
    // ID 99 was never added, so a missing property reads like one of the wrong type. ID 11 holds
    // an RGBA color, which must not pass for a byte color, and the int under ID 1 is not converted
    // for a float read.
    for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 99})
    {
        if (id != 1)
        {
            EXPECT_EQ(group->GetIntByID(id, -7), -7) << id;
        }
        if (id != 2)
        {
            EXPECT_EQ(group->GetFloatByID(id, -7.0f), -7.0f) << id;
        }
        if (id != 3)
        {
            EXPECT_TRUE(group->GetBoolByID(id, true)) << id;
        }
        if (id != 4)
        {
            EXPECT_EQ(group->GetVectorByID(id, defVector), defVector) << id;
        }
        if (id != 5)
        {
            EXPECT_EQ(group->GetMatrix4ByID(id, defMatrix), defMatrix) << id;
        }
        if (id != 6)
        {
            EXPECT_EQ(group->GetStringByID(id, XQString(L"def")), XQString(L"def")) << id;
        }
        if (id != 7)
        {
            EXPECT_EQ(group->GetByteColorByID(id, XQByteColor(9, 9, 9)), XQByteColor(9, 9, 9)) << id;
        }
        if (id != 8)
        {
            EXPECT_EQ(group->GetResultIDByID(id, XQResultID(9, 9)), XQResultID(9, 9)) << id;
        }
        if (id != 12)
        {
            EXPECT_EQ(group->GetPartItem(id, defItem), defItem) << id;
        }
    }
}

TEST(XQLegacyPropertyGroup, Lists)
{
    GroupHolder group(NewGroup(119, 1));
    EXPECT_FALSE(group->AddIntArray(7, nullptr));
    EXPECT_FALSE(group->AddResArray(7, nullptr));
    EXPECT_FALSE(group->AddStringArray(7, nullptr));
    XQIntArray empty;
    EXPECT_TRUE(group->AddIntArray(7, &empty));
    EXPECT_EQ(group->GetNumProperties(), 0);

    group->AddInt(7, 10, false);
    group->AddResultID(7, XQResultID(20, 2), false);
    group->AddFloat(7, 1.0f, false);
    group->AddInt(7, 30, false);
    XQIntArray ints;
    ints.AddGrow(99);
    // Reading stops at the first entry that has no integer form. The list is 10, result ID (20,
    // 2), a float, 30: the first two give 10 and 20, the float ends it with false, and 30 is not
    // reached. The 99 from before is cleared.
    EXPECT_FALSE(group->GetIntArray(7, &ints));
    ASSERT_EQ(ints.GetNumItems(), 2);
    EXPECT_EQ(ints[0], 10);
    EXPECT_EQ(ints[1], 20);

    group->AddInt(8, 3, false);
    XQResultIDArray results;
    EXPECT_TRUE(group->GetResArray(8, &results));
    ASSERT_EQ(results.GetNumItems(), 1);
    // An integer reads as a result ID with -1 for its second part. An ID without entries is no
    // failure: the call succeeds and empties the array.
    EXPECT_EQ(results.Get(0), XQResultID(3, -1));
    EXPECT_TRUE(group->GetIntArray(123, &ints));
    EXPECT_EQ(ints.GetNumItems(), 0);

    XQStringArray names;
    names.AddGrow(XQString(L"a"));
    names.AddGrow(XQString(L"b"));
    EXPECT_TRUE(group->AddStringArray(9, &names));
    EXPECT_EQ(group->GetNumProperties(9), 2);
    // Each string becomes its own property, appended in array order, so the second sits right
    // after the first.
    EXPECT_EQ(group->GetProperty(group->FindProperty(9, 0) + 1)->GetString(), XQString(L"b"));
}

TEST(XQLegacyPropertyGroup, UserPropertyIDs)
{
    struct Case
    {
        int id;
        bool user;
    };
    // The pairs sit on both sides of each limit: 15900 to 16000 inclusive counts as user, and so
    // does 50000, while 49999 does not.
    Case const cases[] = {{15899, false}, {15900, true}, {16000, true}, {16001, false}, {49999, false}, {50000, true}};
    for (Case const& c : cases)
    {
        EXPECT_EQ(XQLegacyPropertyGroupAPI::IsUserProperty(c.id), c.user) << c.id;
    }
}

TEST(XQLegacyPropertyGroup, GroupArrayHoldsReferences)
{
    auto* group = NewGroup(101, 2);
    {
        XQPropertyGroupIPArray list;
        list.Add(group);
        EXPECT_EQ(group->refCount(), 1);
        EXPECT_EQ(list.GetByID(2), group);
        // Taken while the list still holds its own reference. Otherwise the group would be
        // destroyed with the list at the closing brace and the count below would read freed
        // memory.
        group->addRef();
    }
    EXPECT_EQ(group->refCount(), 1);
    group->release();
}
