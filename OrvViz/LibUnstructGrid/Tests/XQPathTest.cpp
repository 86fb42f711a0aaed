/*
 * Pins down how the path functions treat text: separators, names, extensions, comparison, and
 * conversion between relative and absolute form. Each check passes literal strings and compares
 * the returned or edited string, so the paths need not exist on disk. The later tests work from
 * tables whose rows hold the inputs and the exact result. Relative and absolute conversion are
 * first tested apart and then chained, where one must undo the other for the same base file.
 */
#include "LibUnstructGrid/Base/XQFileFunctions.h"

#include "LibCore/zrfLogCaptureScope.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Copies the characters into a std::wstring, so that EXPECT_EQ compares text and not pointers.
std::wstring w(const XQString& s)
{
    return std::wstring(~s);
}

} // namespace

TEST(XQPathTest, NamePartsAndExtensions)
{
    EXPECT_EQ(L"/", w(XQGetDirectorySeparator()));
    EXPECT_TRUE(XQIsRelativePath(XQString(L"")));
    EXPECT_TRUE(XQIsRelativePath(XQString(L"a/b")));
    EXPECT_FALSE(XQIsRelativePath(XQString(L"/a")));
    EXPECT_EQ(L"a/b/c", w(XQGetAsNativePath(XQString(L"a\\b/c"))));

    // Only the part from the last dot on counts as the extension, so "b.c.xqf" is cut to "b.c".
    EXPECT_EQ(L"b.c", w(XQGetFileName(XQString(L"/a/b.c.xqf"), false)));
    EXPECT_EQ(L"b.c.xqf", w(XQGetFileName(XQString(L"/a/b.c.xqf"), true)));
    // A name that starts with its only dot is not cut to nothing, although XQGetFileExtension
    // below reports the same ".cfg" as the extension.
    EXPECT_EQ(L".cfg", w(XQGetFileName(XQString(L"/a/.cfg"), false)));
    // Quotes around the name are dropped when a folder comes before it; a bare quoted name keeps
    // them.
    EXPECT_EQ(L"my file", w(XQGetFileName(XQString(L"/a/\"my file\""), true)));
    EXPECT_EQ(L"\"q\"", w(XQGetFileName(XQString(L"\"q\""), true)));
    EXPECT_EQ(L".cfg", w(XQGetFileExtension(XQString(L"/a/.cfg"))));
    EXPECT_EQ(L".xqf", w(XQGetFileExtension(XQString(L"/a.b/c.xqf"))));
    // The dot belongs to the folder "a.b" and must not be taken for the start of an extension.
    EXPECT_EQ(L"", w(XQGetFileExtension(XQString(L"/a.b/c"))));

    // The flag asks for the trailing separator. The root keeps its "/" either way, since without
    // it the path would turn into an empty, relative one.
    EXPECT_EQ(L"/a/b", w(XQGetFilePath(XQString(L"/a/b/c.xqf"), false)));
    EXPECT_EQ(L"/a/b/", w(XQGetFilePath(XQString(L"/a/b/c.xqf"), true)));
    EXPECT_EQ(L"/", w(XQGetFilePath(XQString(L"/c.xqf"), false)));
    EXPECT_EQ(L"/", w(XQGetFilePath(XQString(L"/c.xqf"), true)));
    // With no folder in the input the flag adds nothing; a lone "/" here would point to the root.
    EXPECT_EQ(L"", w(XQGetFilePath(XQString(L"c.xqf"), true)));

    XQString path(L"/a.b/c");
    // Without an extension there is nothing to remove: the call reports false and leaves the text
    // alone. Replacing then adds nothing either, so "x" is ignored.
    EXPECT_FALSE(XQRemoveFileExtension(&path));
    EXPECT_EQ(L"/a.b/c", w(path));
    XQReplaceFileExtension(&path, XQString(L"x"));
    EXPECT_EQ(L"/a.b/c", w(path));
    path = L"/a/b.txt";
    // The extension is given without its dot, and the dot is supplied.
    XQReplaceFileExtension(&path, XQString(L"xqf"));
    EXPECT_EQ(L"/a/b.xqf", w(path));
    EXPECT_TRUE(XQRemoveFileExtension(&path));
    EXPECT_EQ(L"/a/b", w(path));

    struct ExtensionCase
    {
        const wchar_t* path;
        const wchar_t* extension;
        bool replace;
        const wchar_t* result;
    };
    // Without replace the extension is appended, "a.txt" to "a.txt.xqf", unless the path already
    // ends in it, as "a.xqf" does. A missing dot is added. A blank extension changes nothing, even
    // with replace set.
    const ExtensionCase cases[] = {{L"a.txt", L".xqf", false, L"a.txt.xqf"}, {L"a.txt", L".xqf", true, L"a.xqf"},
                                   {L"a", L"xqf", false, L"a.xqf"},          {L"a.xqf", L".xqf", false, L"a.xqf"},
                                   {L"a.txt", L" ", true, L"a.txt"}};
    for (const ExtensionCase& c : cases)
    {
        XQString p(c.path);
        XQSetFileExtension(&p, XQString(c.extension), c.replace);
        EXPECT_EQ(std::wstring(c.result), w(p)) << c.path;
    }

    EXPECT_EQ(L"x", w(XQCombinePathAndFileName(XQString(L""), XQString(L"x"))));
    // Exactly one separator joins the parts, whether or not the folder already ends in one.
    EXPECT_EQ(L"/a/x", w(XQCombinePathAndFileName(XQString(L"/a/"), XQString(L"x"))));
    EXPECT_EQ(L"/a/x", w(XQCombinePathAndFileName(XQString(L"/a"), XQString(L"x"))));
    // Outer blanks are trimmed first, and quotes already present are not doubled.
    EXPECT_EQ(L"\"my file.xqf\"", w(XQQuoteFileName(XQString(L"  \"my file.xqf\" "))));
}

TEST(XQPathTest, ComparesByComponent)
{
    struct Case
    {
        const wchar_t* a;
        const wchar_t* b;
        bool equal;
    };
    // Outer blanks, the kind of slash, doubled or trailing separators and "." make no difference.
    // A leading separator and letter case do. ".." is not resolved, so "/a/b/.." and "/a" count as
    // different.
    const Case cases[] = {{L" /a/b/c ", L"\\a\\b\\c", true}, {L"/a//b/", L"/a/b", true}, {L"/a/./b", L"/a/b", true},
                          {L"/a/b", L"a/b", false},           {L"/a/B", L"/a/b", false}, {L"/a/b/..", L"/a", false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.equal, XQCompareFileNames(XQString(c.a), XQString(c.b))) << c.a << L" / " << c.b;
}

TEST(XQPathTest, RelativePathsByComponent)
{
    struct Case
    {
        const wchar_t* path;
        const wchar_t* base;
        const wchar_t* result;
    };
    // The base names a file, so its last component is not a folder to climb out of. For base
    // "/home/u/data/more/deeper/x" the folders "more" and "deeper" lie below the shared part,
    // which gives two "..". A path that is already relative, or that ends in a separator, comes
    // back unchanged.
    const Case cases[] = {
        {L"/home/u/data/sub/f.xqf", L"/home/u/data/case.xqfx", L"sub/f.xqf"},
        {L"/home/u/data/sub/f.xqf", L"/home/u/other/x", L"../data/sub/f.xqf"},
        {L"/home/u/data/f.xqf", L"/home/u/data/more/deeper/x", L"../../f.xqf"},
        {L"/a/data/f", L"/a/dat2/x", L"../data/f"}, // the names part inside a component
        {L"sub/f.xqf", L"/home/u/case.xqfx", L"sub/f.xqf"},
        {L"/usr/f", L"/home/x", L"/usr/f"}, // nothing shared but the root
        {L"/home/u/", L"/home/u/x/y", L"/home/u/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(c.result), w(XQGetRelativeFilename(XQString(c.path), XQString(c.base)))) << c.path;
}

TEST(XQPathTest, AbsolutePathsResolveDotComponents)
{
    struct Case
    {
        const wchar_t* relative;
        const wchar_t* base;
        const wchar_t* result;
    };
    // Components are applied from left to right, starting in the folder of the base file. For
    // "sub/../../f.xqf" in "/a/b/c", the first ".." leaves "sub" and the second leaves "c", giving
    // "/a/b/f.xqf". An absolute input ignores the base, and a relative base leaves the input as it
    // is.
    const Case cases[] = {
        {L"f.xqf", L"/a/b/case.xqfx", L"/a/b/f.xqf"},
        {L"../d/f.xqf", L"/a/b/c/case.xqfx", L"/a/b/d/f.xqf"},
        {L"sub/../../f.xqf", L"/a/b/c/case.xqfx", L"/a/b/f.xqf"},
        {L"..\\..\\e\\g.xqf", L"/a/b/c/case.xqfx", L"/a/e/g.xqf"},
        {L"../../../../f.xqf", L"/a/b/case.xqfx", L"/f.xqf"}, // never above the root
        {L"sub/./g.xqf", L"/a/b/case.xqfx", L"/a/b/sub/g.xqf"},
        {L"sub\\h.xqf", L"/a/b/case.xqfx", L"/a/b/sub/h.xqf"},
        {L"/abs/x.xqf", L"/a/b/case.xqfx", L"/abs/x.xqf"},
        {L"f.xqf", L"relative/case.xqfx", L"f.xqf"},
        {L"f.xqf", L"/case.xqfx", L"/f.xqf"},
        {L"../nowhere/f.xqf", L"/no/such/folder/case.xqfx", L"/no/such/nowhere/f.xqf"}, // nothing is opened
    };
    // Has to exist before the loop, so that log lines written during the conversions are caught.
    zrf::LogCaptureScope capture;
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(c.result), w(XQGetAbsoluteFilename(XQString(c.relative), XQString(c.base)))) << c.relative;
    // Neither surplus ".." nor a folder that does not exist may write to the log.
    EXPECT_TRUE(capture.lines().empty());
}

TEST(XQPathTest, RelativeThenAbsoluteGivesThePathBack)
{
    const wchar_t* base = L"/home/u/cases/run1/case.xqfx";
    const wchar_t* paths[] = {
        L"/home/u/cases/run2/f.xqf",        // sibling folder
        L"/home/u/cases/run2/sub/f.xqf",    // below a sibling
        L"/home/u/models/m.xqf",            // two levels up
        L"/home/u/cases/run1/deeper/f.xqf", // below the base folder
    };
    // The paths share more than the root with the base. If they shared only the root, the result
    // would stay absolute and the relative check would fail.
    for (const wchar_t* path : paths)
    {
        const XQString relative = XQGetRelativeFilename(XQString(path), XQString(base));
        EXPECT_TRUE(XQIsRelativePath(relative)) << path;
        EXPECT_EQ(std::wstring(path), w(XQGetAbsoluteFilename(relative, XQString(base)))) << w(relative);
    }
    // Fixes the intermediate form too, since the round trip alone would also pass if both
    // functions made matching mistakes.
    EXPECT_EQ(L"../run2/f.xqf", w(XQGetRelativeFilename(XQString(paths[0]), XQString(base))));
}

TEST(XQPathTest, DisplayNames)
{
    EXPECT_EQ(L"", w(XQGetFileDisplayName(XQString(L"  "), XQString(L"/cur"), 10)));
    // The current folder is removed from the front together with its separator.
    EXPECT_EQ(L"file.xqf", w(XQGetFileDisplayName(XQString(L"/cur/file.xqf"), XQString(L"/cur"), 10)));
    EXPECT_EQ(L"/a/b.xqf", w(XQGetFileDisplayName(XQString(L"/a/b.xqf"), XQString(L"/x"), 50)));
    // The full path has 24 characters and the limit is 12, so just the name is left.
    EXPECT_EQ(L"name.xqf", w(XQGetFileDisplayName(XQString(L"/very/long/path/name.xqf"), XQString(L"/x"), 12)));
    // The name is taken after the last "/"; the shortening runs over backslash components.
    EXPECT_EQ(L"C:\\dir1\\...\\dir2\\dir3\\file.xqf",
              w(XQGetFileDisplayName(XQString(L"C:\\dir1\\dir2\\dir3\\dir4/file.xqf"), XQString(L"D:\\x"), 30)));
    // Without a "/" the whole string counts as the name and comes back in full, although its 31
    // characters exceed the limit.
    EXPECT_EQ(L"C:\\dir1\\dir2\\dir3\\dir4\\file.xqf",
              w(XQGetFileDisplayName(XQString(L"C:\\dir1\\dir2\\dir3\\dir4\\file.xqf"), XQString(L"D:\\x"), 30)));
}
