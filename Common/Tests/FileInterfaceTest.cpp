// Errors and file interfaces: the texts of the error codes, block files as one case, containers with their
// cases, passwords, case data sources and the file ids.

#include "CaseFileTestFiles.h"
#include "CommonTestSupport.h"

#include "cmxCaseInfo.h"
#include "cmxError.h"
#include "cmxFileInterfaceXQF.h"
#include "cmxFileInterfaceXQFx.h"
#include "cmxShownText.h"

#include "OrvCore/Image.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceXQFx.h"
#include "OrvUnstructGrid/Error.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibCore/Tests/Support/zrfAllocationHook.h"
#include "LibUnstructGrid/Tests/XQReaderRoad.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Zip/XQFxZipDirectory.h"
#include "OrvUnstructGrid/XQFxFileBrowser.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

using orv::Str;

namespace {

class CmxFileInterfaceTest : public testing::Test
{
protected:
    void SetUp() override { cmxtest::startComponents(); }
};

std::string cmxFiText(const Str& text)
{
    return text.toStdString();
}

// The bytes of an image (empty for null).
std::vector<unsigned char> cmxFiPixels(const orv::Image* image)
{
    if (!image || image->byteCount() == 0) return {};
    return std::vector<unsigned char>(image->rawPointer(), image->rawPointer() + image->byteCount());
}

} // namespace

TEST_F(CmxFileInterfaceTest, ErrorDescribesItselfByMessageOrCode)
{
    const struct
    {
        orv::ug::Error::Code code;
        const char* text;
    } rows[] = {
        {orv::ug::Error::NO_ERROR, ""},
        {orv::ug::Error::USER_ABORT, ""},
        {orv::ug::Error::INCONSISTENT_DATA, "Inconsistent data."},
        {orv::ug::Error::FILE_NOT_FOUND, "File not found."},
        {orv::ug::Error::FILE_OPEN_ERROR, "File open error."},
        {orv::ug::Error::FILE_READ_ERROR, "File read error."},
        {orv::ug::Error::UNSUPPORTED_FILE_TYPE, "Unsupported file type."},
        {orv::ug::Error::INVALID_FILE_FORMAT, "Invalid file format."},
        {orv::ug::Error::WRONG_PASSWORD, "Wrong XQFx password."},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.code);
        cmx::Error error;
        error.setErrorCode(row.code);
        EXPECT_EQ(row.text, cmxFiText(error.description()));
        EXPECT_EQ(row.code != orv::ug::Error::NO_ERROR, error.hasError());
    }

    cmx::Error fresh;
    EXPECT_FALSE(fresh.hasError());
    EXPECT_EQ(orv::ug::Error::NO_ERROR, fresh.errorCode());

    // A message wins over the code, also when a later code replaces the one it was set with.
    cmx::Error password;
    password.setError("The password is not valid.", orv::ug::Error::FILE_OPEN_ERROR);
    password.setErrorCode(orv::ug::Error::UNSUPPORTED_FILE_TYPE);
    EXPECT_EQ("The password is not valid.", cmxFiText(password.description()));
    EXPECT_TRUE(password.hasError());
}

TEST_F(CmxFileInterfaceTest, BlockFileOpensAsExactlyOneCase)
{
    orv::PtrRef<cmx::FileInterfaceXQF> file = cmx::FileInterfaceXQF::create();
    EXPECT_EQ(0u, file->numCases());
    EXPECT_TRUE(file->isKnownFileType(casefiles::blockFile()));
    cmx::Error error;
    ASSERT_TRUE(file->open(casefiles::blockFile(), "ignored", &error));
    EXPECT_FALSE(error.hasError());
    EXPECT_EQ(casefiles::blockFile(), cmxFiText(file->fileName()));
    EXPECT_TRUE(file->password().isEmpty());
    ASSERT_EQ(1u, file->numCases());
    cmx::CaseInfo* info = file->caseInfo(0);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(info, file->caseInfo(0));
    EXPECT_EQ("Case 1", cmxFiText(info->name()));
    EXPECT_EQ("Description of Case 1", cmxFiText(info->description()));
    EXPECT_EQ(0u, info->fileCaseIndex());
    EXPECT_EQ(static_cast<uint64_t>(file->id()), info->fileId());
    EXPECT_EQ(nullptr, info->image());
    // A case index beyond the list is a broken precondition: reported on the case layer's logger and handed
    // to the failed-assert action, which throws in the application.
    const std::vector<std::string> messages =
        cmxtest::viewerMessages([&] { EXPECT_THROW(file->caseInfo(1), std::logic_error); });
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(std::string::npos, messages[0].find("caseIndex < numCases()"));
    // A block file has no file information.
    orv::PtrRef<orv::PropertySet> fileInfo = new orv::PropertySet("file_info");
    EXPECT_FALSE(file->fileProperties(fileInfo.get()));

    // With a snapshot the case holds a copy of it.
    const std::string withSnapshot = casefiles::blockFileWithSnapshot(4);
    orv::PtrRef<cmx::FileInterfaceXQF> pictured = cmx::FileInterfaceXQF::create();
    ASSERT_TRUE(pictured->open(withSnapshot, Str(), nullptr));
    const orv::Image* image = pictured->caseInfo(0)->image();
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(4u, image->width());
    EXPECT_EQ(4u, image->height());
    orv::PtrRef<orv::Image> stored = new orv::Image;
    ASSERT_TRUE(orv::ug::DataSourceXQF::snapshotImage(withSnapshot, stored.get()));
    EXPECT_EQ(cmxFiPixels(stored.get()), cmxFiPixels(image));
}

TEST_F(CmxFileInterfaceTest, BlockFileModelsShareTheOneDataSource)
{
    orv::PtrRef<cmx::FileInterfaceXQF> file = cmx::FileInterfaceXQF::create();
    ASSERT_TRUE(file->open(casefiles::blockFile(), Str(), nullptr));
    orv::PtrRef<orv::ug::UnstructGridModel> first = file->caseModel(0);
    orv::PtrRef<orv::ug::UnstructGridModel> second = file->caseModel(0);
    ASSERT_TRUE(first.notNull() && second.notNull());
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(file->dataSource(), first->dataSource());
    EXPECT_EQ(file->dataSource(), second->dataSource());

    // The first picture has no stored settings: the collection stays empty.
    orv::PtrRef<orv::PropertySetCollection> properties = new orv::PropertySetCollection;
    orv::PtrRef<orv::ImageResources> images = new orv::ImageResources;
    file->casePropertiesXQFx(0, properties.get(), images.get());
    EXPECT_EQ(0u, properties->count());
}

TEST_F(CmxFileInterfaceTest, ContainerListsItsCasesWithoutLoadingResults)
{
    const std::string path = casefiles::container({{"Left wing", "<p>Wing <b>load</b></p>", 4}, {"Right wing", "<p>Second</p>", 6}},
                                                  std::string());
    ASSERT_FALSE(path.empty());
    const int dataSourceIdBefore = cmx::FileInterface::nextDataSourceId();
    orv::PtrRef<cmx::FileInterfaceXQFx> file = cmx::FileInterfaceXQFx::create();
    cmx::Error error;
    ASSERT_TRUE(file->open(path, Str(), &error));
    EXPECT_FALSE(error.hasError());
    // No data source was made: nothing of the cases' results is read.
    EXPECT_EQ(dataSourceIdBefore + 1, cmx::FileInterface::nextDataSourceId());
    EXPECT_EQ(nullptr, file->caseDataSource(0));

    ASSERT_EQ(2u, file->numCases());
    const struct
    {
        const char* name;
        const char* description;
        unsigned int side;
    } expected[] = {{"Left wing", "<p>Wing <b>load</b></p>", 4}, {"Right wing", "<p>Second</p>", 6}};
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        const cmx::CaseInfo* info = file->caseInfo(i);
        ASSERT_NE(nullptr, info);
        EXPECT_EQ(expected[i].name, cmxFiText(info->name()));
        EXPECT_EQ(expected[i].description, cmxFiText(info->description()));
        EXPECT_EQ(i, info->fileCaseIndex());
        EXPECT_EQ(static_cast<uint64_t>(file->id()), info->fileId());
        ASSERT_NE(nullptr, info->image());
        EXPECT_EQ(expected[i].side, info->image()->width());
        EXPECT_EQ(expected[i].side, info->image()->height());
    }
    EXPECT_EQ(path, cmxFiText(file->fileName()));
    orv::PtrRef<orv::PropertySet> fileInfo = new orv::PropertySet("file_info");
    EXPECT_TRUE(file->fileProperties(fileInfo.get()));
    EXPECT_TRUE(fileInfo->value("ExportDate").isValid());

    const std::string empty = casefiles::container({}, std::string());
    orv::PtrRef<cmx::FileInterfaceXQFx> emptyFile = cmx::FileInterfaceXQFx::create();
    ASSERT_TRUE(emptyFile->open(empty, Str(), nullptr));
    EXPECT_EQ(0u, emptyFile->numCases());
}

// How often the captured messages say that the main document was read and parsed, and that a case's name was
// decoded.
namespace {

struct CmxFiDocumentWork
{
    int reads = 0;
    int nameDecodes = 0;
};

CmxFiDocumentWork cmxFiDocumentWork(zrf::LogCaptureScope& capture)
{
    CmxFiDocumentWork work;
    for (const zrf::String& message : capture.messages())
    {
        const std::string text = message.toStdString();
        if (text == "Reading the main document (XQF.xml)") ++work.reads;
        if (text.rfind("Decoding the name of case ID ", 0) == 0) ++work.nameDecodes;
    }
    return work;
}

} // namespace

// The open of a container reads and parses its main document once and decodes each case's name once, however
// many requests of the cases (name, description, snapshot) and of the file follow, and the data sources of the
// cases' models take that document instead of parsing it again; so does a protected one, whose password is set
// before the document is read.
TEST_F(CmxFileInterfaceTest, OpenReadsTheMainDocumentAndEachNameOnce)
{
    for (const char* password : {"", "secret"})
    {
        SCOPED_TRACE(std::string("password '") + password + "'");
        const std::string path = casefiles::container({{"Left wing", "<p>Left</p>", 4}, {"Right wing", "<p>Right</p>", 6}}, password);
        ASSERT_FALSE(path.empty());
        zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx", zrf::Logger::LEVEL_DEBUG);
        orv::PtrRef<cmx::FileInterfaceXQFx> file = cmx::FileInterfaceXQFx::create();
        ASSERT_TRUE(file->open(path, password, nullptr));
        orv::PtrRef<orv::PropertySet> fileInfo = new orv::PropertySet("file_info");
        EXPECT_TRUE(file->fileProperties(fileInfo.get()));
        EXPECT_TRUE(file->fileProperties(fileInfo.get()));
        ASSERT_EQ(2u, file->numCases());
        EXPECT_EQ("Right wing", cmxFiText(file->caseInfo(1)->name()));
        EXPECT_EQ("<p>Right</p>", cmxFiText(file->caseInfo(1)->description()));
        ASSERT_NE(nullptr, file->caseInfo(1)->image());

        // The second case is found by its index, the first one opens without: each through a source of its own.
        ASSERT_TRUE(file->caseModel(1).notNull());
        ASSERT_TRUE(file->caseModel(0).notNull());
        EXPECT_EQ("Right wing", cmxFiText(file->caseDataSource(1)->caseName()));
        EXPECT_EQ("Left wing", cmxFiText(file->caseDataSource(0)->caseName()));

        const CmxFiDocumentWork work = cmxFiDocumentWork(capture);
        EXPECT_EQ(1, work.reads);
        EXPECT_EQ(2, work.nameDecodes);
    }
}

// The blocks of at least cmxFiLargeBytes this thread allocates while counting is on.
thread_local bool cmxFiCounting = false;
thread_local int cmxFiLargeBlocks = 0;
thread_local size_t cmxFiLargeBytes = 0;

void cmxFiCountLarge(const volatile void*, size_t bytes)
{
    if (cmxFiCounting && bytes >= cmxFiLargeBytes) ++cmxFiLargeBlocks;
}

// A case name of 16 Mi characters (its main document's one attribute) is decoded once on its way to the case's
// information, handed on from layer to layer without a copy, and kept there as its cut: one line of what a row shows.
TEST_F(CmxFileInterfaceTest, ALongCaseNameIsDecodedOnceAndKeptAsItsCut)
{
    ASSERT_TRUE(zrftest::installAllocationHook(&cmxFiCountLarge)) << "allocations are not counted";
    const std::string path = XQReaderRoad::ReaderDataFile("main-document-16MiB-attribute.xqfx");
    ASSERT_FALSE(path.empty());
    const size_t nameLength = size_t(1) << 24;
    orv::PtrRef<cmx::FileInterfaceXQFx> file = cmx::FileInterfaceXQFx::create();
    cmxFiLargeBytes = nameLength * sizeof(wchar_t);
    cmxFiLargeBlocks = 0;
    cmxFiCounting = true;
    const bool opened = file->open(path, "", nullptr);
    cmxFiCounting = false;
    ASSERT_TRUE(opened);
    ASSERT_EQ(1u, file->numCases());
    const Str& name = file->caseInfo(0)->name();
    ASSERT_EQ(cmx::ShownText::MAX_LINE_LENGTH + 1, name.size());
    EXPECT_EQ(L'N', name.c_str()[0]);
    EXPECT_EQ(L'\u2026', name.c_str()[cmx::ShownText::MAX_LINE_LENGTH]);
    EXPECT_EQ(1, cmxFiLargeBlocks);
}

// The file information the case panel shows is read from the container by the open, its texts cut as the panel
// shows them: a vendor name of 1 Mi characters reaches the panel as its first 1,024 characters and a mark, and the
// asks of the case clicks take nothing of the name's size.
TEST_F(CmxFileInterfaceTest, FileInformationIsReadByTheOpenAndCut)
{
    ASSERT_TRUE(zrftest::installAllocationHook(&cmxFiCountLarge)) << "allocations are not counted";
    const std::string path = casefiles::container({{"Wing", "", 0}}, std::string());
    ASSERT_FALSE(path.empty());
    const std::wstring vendor(size_t(1) << 20, L'v');
    {
        XQFxAccess access;
        ASSERT_TRUE(access.Open(XQString(path.c_str()), XQ_ZIP_READ_WRITE));
        XQString text;
        ASSERT_TRUE(access.ReadDataString(XQString(L"XQF.xml"), &text));
        std::string document = zrf::String(text).toUtf8String();
        const size_t fileInfo = document.find("<FileInfo>");
        ASSERT_NE(std::string::npos, fileInfo);
        document.insert(fileInfo + 10, "<VendorName>" + std::string(vendor.size(), 'v') +
                                           "</VendorName><ExportApplication>Exporter</ExportApplication>");
        ASSERT_TRUE(access.WriteDataRaw(XQString(L"XQF.xml"), document.data(), static_cast<unsigned int>(document.size()), true));
        ASSERT_TRUE(access.Close());
    }
    orv::PtrRef<cmx::FileInterfaceXQFx> file = cmx::FileInterfaceXQFx::create();
    ASSERT_TRUE(file->open(path, "", nullptr));
    for (int ask = 0; ask < 2; ++ask)
    {
        SCOPED_TRACE(ask);
        orv::PtrRef<orv::PropertySet> fileInfo = new orv::PropertySet("file_info");
        cmxFiLargeBytes = vendor.size();
        cmxFiLargeBlocks = 0;
        cmxFiCounting = true;
        const bool read = file->fileProperties(fileInfo.get());
        cmxFiCounting = false;
        ASSERT_TRUE(read);
        const Str shown = fileInfo->value("VendorName").getString();
        EXPECT_EQ(std::wstring(cmx::ShownText::MAX_LINE_LENGTH, L'v') + L"\u2026", shown.toStdWString());
        EXPECT_EQ("Exporter", cmxFiText(fileInfo->value("VendorAppName").getString()));
        EXPECT_EQ(0, cmxFiLargeBlocks);
    }
}

// A case's data source takes the document the open keeps only from the same container as it stands: a container
// written anew at the path since the open is read afresh, and a password that does not open the protected
// container is refused as before, though the document is kept by an open with the right one.
TEST_F(CmxFileInterfaceTest, CaseDataSourceReadsAChangedContainerAfreshAndChecksTheSourcesPassword)
{
    for (const char* password : {"", "secret"})
    {
        SCOPED_TRACE(std::string("password '") + password + "'");
        const std::string path = casefiles::container({{"Before", "", 0}}, password);
        const std::string written = casefiles::container({{"After", "", 0}}, password);
        ASSERT_FALSE(path.empty() || written.empty());
        orv::PtrRef<cmx::FileInterfaceXQFx> file = cmx::FileInterfaceXQFx::create();
        ASSERT_TRUE(file->open(path, password, nullptr));
        ASSERT_TRUE(XqfTestFiles::WriteBytes(path, XqfTestFiles::ReadBytes(written)));

        zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx", zrf::Logger::LEVEL_DEBUG);
        ASSERT_TRUE(file->caseModel(0).notNull());
        EXPECT_EQ("After", cmxFiText(file->caseDataSource(0)->caseName()));
        EXPECT_EQ("Before", cmxFiText(file->caseInfo(0)->name()));
        EXPECT_EQ(1, cmxFiDocumentWork(capture).reads);
    }

    const std::string locked = casefiles::container({{"Locked", "", 0}}, "secret");
    ASSERT_FALSE(locked.empty());
    orv::PtrRef<cmx::FileInterfaceXQFx> file = cmx::FileInterfaceXQFx::create();
    ASSERT_TRUE(file->open(locked, "secret", nullptr));
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx", zrf::Logger::LEVEL_DEBUG);
    for (const char* wrong : {"wrong", ""})
    {
        SCOPED_TRACE(std::string("password '") + wrong + "'");
        orv::PtrRef<orv::ug::DataSourceXQFx> source = new orv::ug::DataSourceXQFx(1);
        source->setPassword(wrong);
        orv::ug::Error error;
        EXPECT_FALSE(source->open(locked, &error));
        EXPECT_EQ(orv::ug::Error::WRONG_PASSWORD, error.errorCode());
    }
    orv::PtrRef<orv::ug::DataSourceXQFx> source = new orv::ug::DataSourceXQFx(1);
    source->setPassword("secret");
    ASSERT_TRUE(source->open(locked, nullptr));
    EXPECT_EQ("Locked", cmxFiText(source->caseName()));
}

TEST_F(CmxFileInterfaceTest, WrongPasswordLeavesTheInterfaceAsItWas)
{
    const std::string open = casefiles::container({{"Open", "", 0}, {"Also open", "", 0}}, std::string());
    const std::string locked = casefiles::container({{"Locked", "", 0}}, "secret");
    ASSERT_FALSE(open.empty());
    ASSERT_FALSE(locked.empty());
    EXPECT_TRUE(cmx::FileInterfaceXQFx::isEncrypted(locked));
    EXPECT_FALSE(cmx::FileInterfaceXQFx::isEncrypted(open));

    orv::PtrRef<cmx::FileInterfaceXQFx> file = cmx::FileInterfaceXQFx::create();
    ASSERT_TRUE(file->open(open, Str(), nullptr));
    cmx::CaseInfo* before = file->caseInfo(1);

    cmx::Error error;
    EXPECT_FALSE(file->open(locked, "wrong", &error));
    EXPECT_EQ("The password is not valid.", cmxFiText(error.description()));
    EXPECT_EQ(orv::ug::Error::FILE_OPEN_ERROR, error.errorCode());
    EXPECT_EQ(2u, file->numCases());
    EXPECT_EQ(before, file->caseInfo(1));
    EXPECT_EQ(open, cmxFiText(file->fileName()));
    EXPECT_TRUE(file->password().isEmpty());

    // The right password opens it and is kept for the cases' data sources.
    ASSERT_TRUE(file->open(locked, "secret", nullptr));
    ASSERT_EQ(1u, file->numCases());
    EXPECT_EQ("Locked", cmxFiText(file->caseInfo(0)->name()));
    EXPECT_EQ("secret", cmxFiText(file->password()));
    EXPECT_TRUE(file->caseModel(0).notNull());
}

TEST_F(CmxFileInterfaceTest, EachCaseModelOpensItsOwnDataSource)
{
    zrf::ref<zrf::PropertySetCollection> stored(new zrf::PropertySetCollection);
    zrf::ref<zrf::PropertySet> viewer(new zrf::PropertySet("viewer"));
    viewer->setValue("view_title", zrf::Variant(zrf::String("Stored title")));
    stored->addPropertySet(viewer.p());
    first_picture::ContainerCase titled;
    titled.name = "Only";
    titled.properties = stored.p();
    const std::string path = casefiles::container({titled}, "secret");
    orv::PtrRef<cmx::FileInterfaceXQFx> file = cmx::FileInterfaceXQFx::create();
    ASSERT_TRUE(file->open(path, "secret", nullptr));

    // Before a model, the case's properties are not asked of any source.
    orv::PtrRef<orv::PropertySetCollection> properties = new orv::PropertySetCollection;
    orv::PtrRef<orv::ImageResources> images = new orv::ImageResources;
    file->casePropertiesXQFx(0, properties.get(), images.get());
    EXPECT_EQ(0u, properties->count());

    orv::PtrRef<orv::ug::UnstructGridModel> first = file->caseModel(0);
    orv::PtrRef<orv::ug::UnstructGridModel> second = file->caseModel(0);
    ASSERT_TRUE(first.notNull() && second.notNull());
    ASSERT_NE(nullptr, first->dataSource());
    ASSERT_NE(nullptr, second->dataSource());
    EXPECT_EQ(first->dataSource()->id() + 1, second->dataSource()->id());
    EXPECT_EQ(second->dataSource(), file->caseDataSource(0));

    // Now the case's properties come from the latest source.
    file->casePropertiesXQFx(0, properties.get(), images.get());
    ASSERT_EQ(1u, properties->count());
    EXPECT_EQ("Stored title", properties->propertySet(0)->value("view_title").getString().toStdString());
}

TEST_F(CmxFileInterfaceTest, InterfacesTakeConsecutiveIdsWhetherOrNotTheyOpen)
{
    orv::PtrRef<cmx::FileInterface> first = cmx::FileInterfaceXQFx::create();
    orv::PtrRef<cmx::FileInterface> second = cmx::FileInterfaceXQF::create();
    EXPECT_FALSE(second->open(casefiles::textFile(), Str(), nullptr));
    orv::PtrRef<cmx::FileInterface> third = cmx::FileInterfaceXQFx::create();
    EXPECT_TRUE(third->open(casefiles::container({}, std::string()), Str(), nullptr));
    EXPECT_EQ(first->id() + 1, second->id());
    EXPECT_EQ(first->id() + 2, third->id());
}

TEST_F(CmxFileInterfaceTest, OpeningAContainerReadsItsDirectoryOnce)
{
    const std::string path = casefiles::container({{"First", "", 4}, {"Second", "", 4}}, std::string());
    ASSERT_FALSE(path.empty());
    const uint64_t before = XQFxZipDirectory::ReadCount();
    orv::PtrRef<cmx::FileInterfaceXQFx> file = cmx::FileInterfaceXQFx::create();
    {
        // As the program opens a file: the encryption check, the open (a scope of its own each) and the first
        // case's model, within the open's scope.
        orv::ug::XQFxFileBrowser::SharedReadScope scope;
        EXPECT_FALSE(cmx::FileInterfaceXQFx::isEncrypted(path));
        ASSERT_TRUE(file->open(path, Str(), nullptr));
        ASSERT_TRUE(file->caseModel(0).notNull());
    }
    // A case shown later shares the directory the open case's browser holds.
    ASSERT_TRUE(file->caseModel(1).notNull());
    EXPECT_EQ(XQFxZipDirectory::ReadCount() - before, 1u);
}
