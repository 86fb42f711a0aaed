/*
 * Checks searching, splitting, joining, sorting and removal in XQStringArray against short
 * expected lists. The strings helper builds inputs and expected arrays alike, adding texts in the
 * order given, with empty ones and duplicates kept.
 */
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQStringArray.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

XQStringArray strings(std::initializer_list<const char*> texts)
{
    XQStringArray a;
    for (const char* t : texts) {
        a.AddGrow(XQString(t));
    }
    return a;
}

} // namespace

TEST(XQStringArray, Searches)
{
    XQStringArray a = strings({"x", "ABC"});
    EXPECT_EQ(a.Find(XQString("abc"), 0, false), 1);
    EXPECT_EQ(a.Find(XQString("abc"), 0, true), -1);
    // A start index past the two entries finds nothing.
    EXPECT_EQ(a.Find(XQString("x"), 5, true), -1);

    int pos = -9;
    // Starting at 1 skips "hello", which also contains "lo"; in "slow" it begins at character 1.
    EXPECT_EQ(strings({"hello", "slow", "low"}).FindSubstring(XQString("lo"), 1, true, &pos), 1);
    EXPECT_EQ(pos, 1);
    int ties = -1;
    // The earliest match inside an entry wins, ignoring case: "xb" and "xd" both match at 0, so
    // the first of them is returned and ties is 2.
    EXPECT_EQ(strings({"ax", "xb", "cx", "xd"}).FindSubstringBestMatch(XQString("X"), &ties), 1);
    EXPECT_EQ(ties, 2);

    XQStringArray sorted = strings({"aa", "abc", "abd", "b"});
    // Comparing two characters makes "abc" and "abd" equal hits. BinSearch may land on either,
    // while BinSearchAllMatches gives the first and the count.
    const int hit = sorted.BinSearch(XQString("ab"), 2, 0, -1);
    EXPECT_TRUE(hit == 1 || hit == 2);
    int matches = 0;
    EXPECT_EQ(sorted.BinSearchAllMatches(XQString("ab"), 2, 0, -1, &matches), 1);
    EXPECT_EQ(matches, 2);
    EXPECT_EQ(sorted.BinSearch(XQString("c"), -1, 0, -1), -1);
}

TEST(XQStringArray, Tokenising)
{
    XQStringArray a;
    a.SetFromString(XQString("a,,b"), XQString(","), false, false);
    EXPECT_TRUE(a == strings({"a", "b"}));
    XQStringArray b;
    b.SetFromString(XQString("a,,b"), XQString(","), false, true);
    EXPECT_TRUE(b == strings({"a", "", "b"}));
    XQStringArray c;
    // Even when empty entries are kept, nothing is added after a final delimiter, yet an empty
    // text below gives one empty entry.
    c.SetFromString(XQString("a,b,"), XQString(","), false, true);
    EXPECT_TRUE(c == strings({"a", "b"}));
    XQStringArray d;
    d.SetFromString(XQString(""), XQString(","), false, true);
    EXPECT_TRUE(d == strings({""}));
    XQStringArray e;
    e.SetFromString(XQString(" a ::  b"), XQString("::"), true, false);
    EXPECT_TRUE(e == strings({"a", "b"}));

    XQStringArray q;
    // A delimiter between quotes does not split, and the quotes are dropped.
    q.SetFromQuotedString(XQString("one;\"two;three\";four"), L';', false, false);
    EXPECT_TRUE(q == strings({"one", "two;three", "four"}));
}

TEST(XQStringArray, JoiningAndDuplicates)
{
    EXPECT_TRUE(strings({"a", "b", "c"}).GetAsString(XQString(", ")) == XQString("a, b, c"));
    EXPECT_TRUE(XQStringArray().GetAsString(XQString(", ")) == XQString(""));
    EXPECT_TRUE(strings({"a", "b"}).Concatenate(XQString("-")) == XQString("a-b"));

    XQIntArray widths;
    widths.AddGrow(3);
    widths.AddGrow(3);
    // "a" is padded to 3, "bcdef" is cut to 3, and the last entry has no width and stays as it is.
    const XQString fixed = strings({"a", "bcdef", "g"}).ConcatenateFixedWidth(widths, XQString("|"), L'.', true, true);
    EXPECT_TRUE(fixed == XQString("a..|bcd|g"));

    XQStringArray d = strings({"b", "a", "b"});
    d.RemoveDuplicates(false);
    EXPECT_TRUE(d == strings({"a", "b"}));
    // The array shrinks but its allocation does not; the freed slot must hold a null string.
    EXPECT_EQ(d.GetNumAllocated(), 3);
    EXPECT_TRUE(d[2].IsNull());

    XQStringArray s = strings({"c", "a", "b"});
    // The index array is handed to the caller, who frees it with delete[]. It leaves the entries
    // unsorted: "a" is still at 1.
    std::unique_ptr<int[]> order(s.GetSortedIndex(true));
    EXPECT_EQ(order[0], 1);
    s.Sort(false);
    EXPECT_TRUE(s == strings({"a", "b", "c"}));
    s.Delete(0, 2);
    EXPECT_TRUE(s == strings({"c"}));
    EXPECT_TRUE(s[1].IsNull());  // vacated slots hold null strings again
}
