/*
 * Checks the base behaviour of data readers and the directory that picks a reader for a set of
 * files. A small reader implements just what it must, so that calls to the other operations reach
 * the base class and show its defaults. In the directory, readers serve as factories: it asks them
 * in list order whether they accept the files, and the chosen one creates a fresh reader for the
 * caller. Type numbers identify factories and must be unique in a directory, and 0 means that no
 * factory matched.
 */
#include "XQDatabaseTestSupport.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Data/XQDataInterfaceDirectory.h"
#include "LibUnstructGrid/Data/XQFEMGeometrySpec.h"
#include "LibUnstructGrid/Data/XQFEMResultSpec.h"
#include "LibUnstructGrid/Data/XQFEMSetSpec.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A reader that provides only the pure operations.
class MinimalReader : public XQDataInterface
{
public:
    using XQDataInterface::Open;

    // The extension is the text looked for in file names. Readers of different type share the
    // default, so several can claim the same file and the order in the list decides.
    explicit MinimalReader(int type, const wchar_t* extension = L".min") : XQDataInterface(type), m_extension(extension)
    {
    }
    // The texts are built from the type number, so a listing shows which factory an entry came
    // from: type 3 gives the mask *.t3.
    XQDataInterfaceInfo GetInfo() const override
    {
        XQDataInterfaceInfo info;
        info.m_name = XQString::MakeForm("TYPE%d", GetType());
        info.m_description = XQString::MakeForm("Description %d", GetType());
        info.m_fileMask = XQString::MakeForm("*.t%d", GetType());
        return info;
    }
    bool IsDatabase(const XQStringArray& fileNames) const override
    {
        // The count is tested first because an empty list has no first name. The match is a plain
        // substring search, not a check of the file's ending.
        return fileNames.GetNumItems() > 0 && fileNames[0].Contains(m_extension);
    }
    XQDataInterface* CreateInterface() const override
    {
        MinimalReader* reader = new MinimalReader(GetType(), ~m_extension);
        // Copies the settings but not the open state, so the new reader starts closed.
        reader->CopySettings(this);
        return reader;
    }
    // Overriding this overload would hide the base class's Open without arguments, which the using
    // declaration above keeps callable. The file names are ignored; the base call just marks the
    // reader as open.
    bool Open(const XQStringArray&, XQProgress*, XQError*) override { return XQDataInterface::Open(); }
    bool GetMetaData(XQDatabaseMetaData*, XQProgress*, XQError*) override { return true; }

    XQString m_extension;
};

XQStringArray Files(const wchar_t* name)
{
    XQStringArray files;
    files.AddGrow(XQString(name));
    return files;
}

TEST(XQDataInterfaceTest, OpenStateFollowsOpenAndClose)
{
    MinimalReader reader(XQ_INTERFACE_XQFX);
    EXPECT_FALSE(reader.IsOpen());
    // Closing a reader that was never opened counts as success.
    EXPECT_TRUE(reader.Close());
    EXPECT_TRUE(reader.Open());
    EXPECT_TRUE(reader.IsOpen());
    EXPECT_TRUE(reader.Close());
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.GetType(), XQ_INTERFACE_XQFX);
    // Averaging at nodes is on by default, which the copy test below relies on.
    EXPECT_TRUE(reader.GetComputeNodeAverage());
    EXPECT_FALSE(reader.IsDisplayModelInterface());
}

TEST(XQDataInterfaceTest, GettersNotOverriddenReportNotImplemented)
{
    MinimalReader reader(XQ_INTERFACE_XQF);
    // The getters report through a failed assertion. Execution has to continue after it, so that
    // the return value and the message can be checked.
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture(zrf::String("orv.zrf"), 1);
    XQFEMResultSpec spec;
    // The output pointers can be null because the base versions fail without using them. The last
    // entry names the base class to get past the override in the test reader.
    const std::vector<std::function<bool()>> getters = {
        [&] { return reader.GetResultMinMax(XQ_RESTYPE_SCALAR, XQResultID(1, -1), 0, 0, nullptr); },
        [&] { return reader.GetGeometry(XQFEMGeometrySpec(), nullptr, nullptr, nullptr); },
        [&] { return reader.GetSet(XQFEMSetSpec(), nullptr, nullptr, nullptr); },
        [&] { return reader.GetScalar(spec, nullptr, nullptr, nullptr); },
        [&] { return reader.GetVector(spec, nullptr, nullptr, nullptr); },
        [&] { return reader.GetDisplacement(spec, nullptr, nullptr, nullptr); },
        [&] { return reader.GetVisibility(spec, nullptr, nullptr, nullptr); },
        [&] { return reader.GetTensor(spec, nullptr, nullptr, nullptr); },
        [&] { return reader.GetElementResult(spec, nullptr, nullptr, nullptr); },
        [&] { return reader.GetTransformations(spec, nullptr, nullptr, nullptr); },
        [&] { return reader.XQDataInterface::GetMetaData(nullptr, nullptr, nullptr); },
    };
    for (const auto& getter : getters) {
        // Emptied before each getter, so that the count of one below belongs to this call alone.
        capture.capture()->clear();
        EXPECT_FALSE(getter());
        const std::vector<zrf::String> messages = capture.messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].toUtf8String().find("'Not implemented'"), std::string::npos);
    }

    // Secondary files fail quietly; the caching switches do nothing.
    capture.capture()->clear();
    XQStringArray files = Files(L"a.min");
    EXPECT_FALSE(reader.OpenSecondaryFiles(files, nullptr, nullptr));
    reader.EnableResultCaching(true);
    reader.ClearCachedResults();
    EXPECT_EQ(capture.capture()->count(), 0u);
}

TEST(XQDataInterfaceTest, CreateInterfaceCopiesTheNodeAverageSetting)
{
    MinimalReader reader(XQ_INTERFACE_XQFX);
    // Set to the opposite of the default, since a copy that ignored the setting would otherwise go
    // unnoticed. The reader is also opened, to show that this state is not passed on.
    reader.SetComputeNodeAverage(false);
    reader.Open();
    XQDataInterface* copy = reader.CreateInterface();
    EXPECT_FALSE(copy->IsOpen());
    EXPECT_FALSE(copy->GetComputeNodeAverage());
    EXPECT_EQ(copy->GetType(), XQ_INTERFACE_XQFX);
    // The created reader belongs to the caller.
    delete copy;
}

TEST(XQDataInterfaceTest, DefaultInfo)
{
    const XQDataInterfaceInfo info;
    EXPECT_TRUE(info.m_name == XQString(L"UNKNOWN"));
    EXPECT_TRUE(info.m_description.IsEmpty());
    EXPECT_TRUE(info.m_fileMask.IsEmpty());
}

TEST(XQDataInterfaceDirectoryTest, EmptyDirectory)
{
    XQDataInterfaceDirectory directory(nullptr);
    XQStringArray files = Files(L"a.min");
    // An empty directory answers with 0, null or false and leaves the list of masks empty.
    EXPECT_EQ(directory.GetInterfaceType(files), 0);
    EXPECT_EQ(directory.CreateInterface(1), nullptr);
    EXPECT_FALSE(directory.DeleteInterfaceFactory(1));
    XQStringArray masks;
    directory.GetFileMasks(&masks);
    EXPECT_EQ(masks.GetNumItems(), 0);
}

TEST(XQDataInterfaceDirectoryTest, PriorityFollowsListOrder)
{
    XQDataInterfaceDirectory directory(nullptr);
    // The directory takes over a factory that it accepts, so nothing here deletes it.
    ASSERT_TRUE(directory.AddInterfaceFactory(new MinimalReader(1)));
    MinimalReader* second = new MinimalReader(2);
    ASSERT_TRUE(directory.AddInterfaceFactory(second));
    // Has the type of an existing factory and must be turned down by both ways of adding. It can
    // live on the stack because a refused factory stays with the caller.
    MinimalReader duplicate(2);
    EXPECT_FALSE(directory.AddInterfaceFactory(&duplicate));
    EXPECT_FALSE(directory.AddInterfaceFactoryFirstInList(&duplicate));
    EXPECT_EQ(directory.GetNumInterfaceFactories(), 2);

    XQStringArray files = Files(L"model.min");
    // Both factories accept the name, and the one added first wins.
    EXPECT_EQ(directory.GetInterfaceType(files), 1);
    // Type 2 has to be removed before it can be added again at the front, since a type may occur
    // just once.
    ASSERT_TRUE(directory.DeleteInterfaceFactory(2));
    ASSERT_TRUE(directory.AddInterfaceFactoryFirstInList(new MinimalReader(2)));
    EXPECT_EQ(directory.GetInterfaceType(files), 2);
    XQStringArray other = Files(L"model.xyz");
    // No factory accepts this name, which gives 0 just as in an empty directory.
    EXPECT_EQ(directory.GetInterfaceType(other), 0);

    XQDataInterface* reader = directory.CreateInterface(1);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->GetType(), 1);
    // The directory keeps its factory; what the caller deletes is a separate reader.
    delete reader;
    EXPECT_EQ(directory.GetInterfaceFactory(3), nullptr);
}

TEST(XQDataInterfaceDirectoryTest, DeletingTheMiddleKeepsOrderAndListingsAppend)
{
    XQDataInterfaceDirectory directory(nullptr);
    for (int type = 1; type <= 3; ++type) {
        ASSERT_TRUE(directory.AddInterfaceFactory(new MinimalReader(type)));
    }
    ASSERT_TRUE(directory.DeleteInterfaceFactory(2));
    ASSERT_EQ(directory.GetNumInterfaceFactories(), 2);
    // Removing the middle entry closes the gap without reordering: type 1 stays at index 0 and
    // type 3 moves from 2 to 1.
    EXPECT_EQ(directory.GetInterfaceFactoryByIndex(0)->GetType(), 1);
    EXPECT_EQ(directory.GetInterfaceFactoryByIndex(1)->GetType(), 3);

    XQStringArray descriptions;
    descriptions.AddGrow(XQString(L"first"));
    descriptions.AddGrow(XQString(L"second"));
    directory.GetFileDescriptions(&descriptions);
    // The listing is appended, so two earlier entries plus two factories make four. A caller who
    // wants a fresh list must pass an empty one.
    ASSERT_EQ(descriptions.GetNumItems(), 4);
    EXPECT_TRUE(descriptions[0] == XQString(L"first"));
    EXPECT_TRUE(descriptions[2] == XQString(L"Description 1"));
    EXPECT_TRUE(descriptions[3] == XQString(L"Description 3"));
    XQStringArray masks;
    directory.GetFileMasks(&masks);
    ASSERT_EQ(masks.GetNumItems(), 2);
    EXPECT_TRUE(masks[1] == XQString(L"*.t3"));

    directory.DeleteAllFactories();
    EXPECT_EQ(directory.GetNumInterfaceFactories(), 0);
}

} // namespace
