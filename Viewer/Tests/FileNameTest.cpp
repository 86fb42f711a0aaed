/*
 * Pins down how the path helpers split, cut and extend file names, using tables of inputs and
 * expected results. The helpers work on text alone and look for the last dot, but they do not
 * agree on every edge: leading dots, backslashes and quotes are treated differently from one
 * function to the next. The functions that change a path edit the caller's string in place.
 */
#include "XQFileNames.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

struct FileNameCase
{
    const char* path;
    bool keepExtension;
    const char* expected;
};

TEST(FileNameTest, FileNamesAndExtensionsOfPaths)
{
    EXPECT_EQ(XQGetAsNativePath(QStringLiteral("C:\\data\\run.xqf")), QStringLiteral("C:/data/run.xqf"));

    // Without the extension the name ends at its last dot, so c.tar.gz gives c.tar, but a name
    // that starts with its only dot stays whole. Quotes go only when a folder precedes them. A
    // backslash does not separate folders here: dir.old\file is cut at its dot to dir.
    const FileNameCase names[] = {
        {"/a/b/file.txt", true, "file.txt"},
        {"/a/b/file.txt", false, "file"},
        {"/a/b.c/file", false, "file"},
        {"/a/b/", true, ""},
        {"/a/b/", false, ""},
        {"/home/.bashrc", false, ".bashrc"},
        {"a.b/c.tar.gz", false, "c.tar"},
        {"\"quoted name\"", true, "\"quoted name\""},
        {"/dir/\"quoted\".txt", true, "quoted.txt"},
        {"dir.old\\file", false, "dir"},
    };
    for (const FileNameCase& c : names)
    {
        EXPECT_EQ(XQGetFileName(QString::fromUtf8(c.path), c.keepExtension), QString::fromUtf8(c.expected))
            << c.path << " keep " << c.keepExtension;
    }

    // The result includes the dot, and a lone final dot counts as an extension. The whole of
    // .bashrc is one too, although XQGetFileName keeps it as the name.
    const std::pair<const char*, const char*> extensions[] = {
        {"archive.tar.gz", ".gz"}, {"file.", "."}, {".bashrc", ".bashrc"}, {"/a.b/file", ""}, {"", ""},
    };
    for (const auto& c : extensions)
    {
        EXPECT_EQ(XQGetFileExtension(QString::fromUtf8(c.first)), QString::fromUtf8(c.second)) << c.first;
    }
}

// A refusal returns false and leaves the path as it was. A leading dot is refused only at the very
// start of the string: after a folder, /home/.bashrc loses its name and becomes /home/.
TEST(FileNameTest, RemovingAnExtensionRefusesFolderDotsAndLeadingDots)
{
    const struct
    {
        const char* path;
        const char* expected;
        bool removed;
    } cases[] = {
        {"/a/b/file.txt", "/a/b/file", true},
        {"/a/b.c/file", "/a/b.c/file", false},
        {".bashrc", ".bashrc", false},
        {"file", "file", false},
        {"/home/.bashrc", "/home/", true},
        // The backslash is looked for first, so the slash after the dot is not seen.
        {"a/b.c\\d", "a/b.c\\d", false},
    };
    for (const auto& c : cases)
    {
        QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(XQRemoveFileExtension(&path), c.removed) << c.path;
        EXPECT_EQ(path, QString::fromUtf8(c.expected)) << c.path;
    }
}

TEST(FileNameTest, ReplacingAndSettingExtensions)
{
    // Replacing needs something to replace, so a name without an extension stays as it is, and so
    // does any name when the new extension is empty or blank. The dot of the new extension is
    // optional.
    const struct
    {
        const char* path;
        const char* extension;
        const char* expected;
    } replaced[] = {
        {"file.dat", "txt", "file.txt"},
        {"file.dat", ".txt", "file.txt"},
        {"file.dat", "", "file.dat"},
        {"file.dat", "  ", "file.dat"},
        {"file", ".txt", "file"},
    };
    for (const auto& c : replaced)
    {
        QString path = QString::fromUtf8(c.path);
        XQReplaceFileExtension(&path, QString::fromUtf8(c.extension));
        EXPECT_EQ(path, QString::fromUtf8(c.expected)) << c.path << " with " << c.extension;
    }

    // Unlike replacing, setting also adds an extension where there is none. Without
    // replaceExisting a different extension is kept and the new one appended, while an equal one
    // is not doubled. The comparison is case-sensitive, so report.TXT becomes report.TXT.txt.
    const struct
    {
        const char* path;
        const char* extension;
        bool replaceExisting;
        const char* expected;
    } set[] = {
        {"report", ".txt", true, "report.txt"},
        {"report", ".txt", false, "report.txt"},
        {"report", "txt", false, "report.txt"},
        {"report.log", ".txt", true, "report.txt"},
        {"report.log", ".txt", false, "report.log.txt"},
        {"report.txt", "txt", false, "report.txt"},
        {"report.TXT", ".txt", false, "report.TXT.txt"},
        {"report", "", true, "report"},
        // The extension test sees ".x\file"; the removal refuses the dot before the backslash.
        {"C:\\dir.x\\file", ".txt", true, "C:\\dir.x\\file"},
    };
    for (const auto& c : set)
    {
        QString path = QString::fromUtf8(c.path);
        XQSetFileExtension(&path, QString::fromUtf8(c.extension), c.replaceExisting);
        EXPECT_EQ(path, QString::fromUtf8(c.expected)) << c.path << " with " << c.extension << " replacing "
                                                        << c.replaceExisting;
    }
}

} // namespace
