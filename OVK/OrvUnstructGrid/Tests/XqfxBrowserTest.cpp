/*
 * Tests the browser that looks into a container file, from disk or from memory, without loading it
 * into a data source. Fixtures are built as byte vectors and either saved to a temporary path or
 * wrapped in an XQFxMemoryFile, then given to initialize, after which cases, texts, snapshots and
 * file information are asked for. Several tests initialize one browser repeatedly, so what it
 * reports must come from the latest file. An allocation hook with per-thread counters checks that
 * long texts are cut while they are read.
 */
#include "OrvUnstructGrid/XQFxFileBrowser.h"
#include "OrvUnstructGrid/XQFxMemoryFile.h"

#include "OrvCore/Image.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/ShownText.h"
#include "OrvCore/Str.h"
#include "OrvCore/Variant.h"

#include "LibCore/Tests/Support/zrfAllocationHook.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxNamespace.h"

#include "XqfxSourceTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

using orv::PtrRef;
using orv::Str;
using namespace orv::ug;

namespace {

xqfxfixture::FixtureOptions xqfxBrowserOptions(bool protect)
{
    xqfxfixture::FixtureOptions options;
    options.protect = protect;
    return options;
}

Str xqfxBrowserText(const orv::PropertySet& set, const char* key)
{
    return set.value(Str(key)).getString();
}

// The blocks of at least xqfxBrowserLargeBytes this thread allocates while counting is on.
thread_local bool xqfxBrowserCounting = false;
// Thread-local like the flag, so allocations made by other threads do not disturb the count and no
// locking is needed.
thread_local int xqfxBrowserLargeBlocks = 0;
thread_local size_t xqfxBrowserLargeBytes = 0;

// Runs as part of each allocation, so it only compares and counts; allocating in here would call
// the hook again.
void xqfxBrowserCountLarge(const volatile void*, size_t bytes)
{
    if (xqfxBrowserCounting && bytes >= xqfxBrowserLargeBytes) ++xqfxBrowserLargeBlocks;
}

} // namespace

// The file information's texts of a main document that holds them long (2,048 lines of 511 characters, 1 MiB)
// come as they are shown, read no further: no block of the size of a whole text is made on the way, where its
// decoding alone took four.
TEST(XqfxBrowser, FileInfoTextsComeAsShownReadNoFurther)
{
    // The test does not take the hook out again. The flag keeps it from counting outside the
    // measured call.
    ASSERT_TRUE(zrftest::installAllocationHook(&xqfxBrowserCountLarge)) << "allocations are not counted";
    std::string longText;
    // Each line is 511 letters and a line break, 512 characters, so 2048 lines make 1,048,576. The
    // letter changes from line to line, running from a to z and starting again.
    for (int line = 0; line < 2048; ++line) longText += std::string(511, static_cast<char>('a' + line % 26)) + "\n";
    xqfxfixture::FixtureOptions options;
    // Runs on the container while the fixture is written. The main document is read, changed and
    // written back before the vendor texts are set, and a failure in one of these steps makes the
    // callback return false.
    options.extra = [&longText](XQFxDatabase*, XQFxAccess* access) {
        zrf::ref<zrf::XmlDocument> main = zrf::XmlDocument::create();
        if (!access->ReadAndValidateMainDocumentFile(main.p())) return false;
        zrf::XmlElement* database = XQFxAccess::GetDatabaseRoot(main.p())->firstChildElement();
        database->setAttributeString("Name", longText.c_str());
        return access->WriteMainDocumentFile(main.p()) && access->SetVendorInfo(7, longText.c_str(), longText.c_str());
    };
    std::vector<unsigned char> bytes = xqfxfixture::WriteFixtureA(options);
    ASSERT_FALSE(bytes.empty());
    PtrRef<XQFxMemoryFile> memory = new XQFxMemoryFile;
    memory->setFromRawData(bytes.data(), bytes.size());
    XQFxFileBrowser browser;
    ASSERT_TRUE(browser.initialize(memory.get()));
    ASSERT_EQ(1u, browser.caseCount());

    PtrRef<orv::PropertySet> info = new orv::PropertySet(Str("file_info"));
    // The limit is the length of one whole text, so any single block that could hold it would be
    // counted. It is set before counting begins.
    xqfxBrowserLargeBytes = longText.size();
    xqfxBrowserLargeBlocks = 0;
    xqfxBrowserCounting = true;
    const bool read = browser.fileInfo(info.get());
    // Switched off before the first assertion, so that a failing check neither adds its own
    // allocations nor leaves counting on.
    xqfxBrowserCounting = false;
    ASSERT_TRUE(read);
    EXPECT_EQ(0, xqfxBrowserLargeBlocks);
    // Made only now because this Str of the whole text is itself a large block and would have been
    // counted.
    const Str shown = orv::ShownText::cut(Str(longText.c_str()));
    // The shown part is 256 lines of 512 characters, 131,072 in all, an eighth of the full text.
    ASSERT_EQ(256u * 512, shown.size());
    for (const char* key : {"VendorName", "VendorAppName", "DatabaseName"}) EXPECT_EQ(shown, xqfxBrowserText(*info, key)) << key;
}

TEST(XqfxBrowser, EncryptionAndPassword)
{
    // The protected container is written once: the browser reads it from disk and from memory.
    std::vector<unsigned char> bytes = xqfxfixture::WriteFixtureA(xqfxBrowserOptions(true));
    ASSERT_FALSE(bytes.empty());
    const std::string locked = xqfxsourcetest::SaveTemp(bytes, "xqfx-browser-locked");
    const std::string plain = xqfxsourcetest::SaveTemp(xqfxfixture::WriteFixtureA(xqfxBrowserOptions(false)), "xqfx-browser-plain");
    // Sixty-four equal bytes: the file exists but is no container, unlike the missing path tried
    // first below.
    const std::string notZip = xqfxsourcetest::SaveTemp(std::vector<unsigned char>(64, 'z'), "xqfx-browser-not-zip");
    EXPECT_FALSE(XQFxFileBrowser::isEncrypted(Str(XqfTestFiles::TempPath("xqfx-browser-missing", ".xqfx"))));
    EXPECT_FALSE(XQFxFileBrowser::isEncrypted(Str(notZip)));
    EXPECT_FALSE(XQFxFileBrowser::isEncrypted(Str(plain)));
    EXPECT_TRUE(XQFxFileBrowser::isEncrypted(Str(locked)));
    EXPECT_TRUE(XQFxFileBrowser::isXQFxFile(Str(locked)));
    EXPECT_FALSE(XQFxFileBrowser::isXQFxFile(Str(notZip)));

    XQFxFileBrowser browser;
    EXPECT_FALSE(browser.initialize(Str(notZip)));
    browser.setPassword(Str("wrong"));
    // A wrong password does not make initialize fail. It returns true with no cases, so callers
    // have to ask isPasswordValid() to tell this from a container that is merely empty.
    ASSERT_TRUE(browser.initialize(Str(locked)));
    EXPECT_FALSE(browser.isPasswordValid());
    EXPECT_EQ(0u, browser.caseCount());

    // A new password takes effect at the next initialize, which is why the same file is opened
    // again.
    browser.setPassword(Str(xqfxfixture::kFixturePassword));
    ASSERT_TRUE(browser.initialize(Str(locked)));
    EXPECT_TRUE(browser.isPasswordValid());
    ASSERT_EQ(1u, browser.caseCount());
    EXPECT_EQ(Str("Case A"), browser.caseName(0));
    EXPECT_FALSE(browser.caseDescriptionHtml(0).isEmpty());

    // A memory file is opened without the stored password.
    PtrRef<XQFxMemoryFile> memory = new XQFxMemoryFile;
    memory->setFromRawData(bytes.data(), bytes.size());
    ASSERT_TRUE(browser.initialize(memory.get()));
    // The right password is still set in the browser from above, yet the same bytes given as a
    // memory file count as locked.
    EXPECT_FALSE(browser.isPasswordValid());
}

TEST(XqfxBrowser, CasesByIndexAndIdAndFileInfo)
{
    std::vector<unsigned char> bytes = xqfxsourcetest::WriteCasesTenAndTwenty(false);
    ASSERT_FALSE(bytes.empty());
    PtrRef<XQFxMemoryFile> memory = new XQFxMemoryFile;
    memory->setFromRawData(bytes.data(), bytes.size());
    XQFxFileBrowser browser;
    ASSERT_TRUE(browser.initialize(memory.get()));
    ASSERT_EQ(2u, browser.caseCount());
    // Index and id are different things: the ids 10 and 20 sit at the indexes 0 and 1. An id that
    // is not there, such as 15, gives index -1 and not the nearest case.
    EXPECT_EQ(10, browser.caseId(0));
    EXPECT_EQ(20, browser.caseId(1));
    EXPECT_EQ(Str("Twenty"), browser.caseName(1));
    EXPECT_EQ(1, browser.caseIndex(20));
    EXPECT_EQ(-1, browser.caseIndex(15));
    EXPECT_EQ(nullptr, browser.caseSnapshot(0));
    EXPECT_TRUE(browser.caseDescriptionHtml(0).isEmpty());

    EXPECT_FALSE(browser.fileInfo(nullptr));
    PtrRef<orv::PropertySet> info = new orv::PropertySet(Str("file_info"));
    ASSERT_TRUE(browser.fileInfo(info.get()));
    // A file without an export date gives this text of zeros, not an empty one, so a test for
    // emptiness would not detect it.
    EXPECT_EQ(Str("0000-00-00  00:00:00"), xqfxBrowserText(*info, "ExportDate"));
    EXPECT_EQ(Str(), xqfxBrowserText(*info, "VendorName"));
    EXPECT_EQ(Str(), xqfxBrowserText(*info, "VendorAppName"));
    EXPECT_EQ(Str(), xqfxBrowserText(*info, "DatabaseName"));

    std::vector<unsigned char> withInfo = xqfxfixture::WriteFixtureA(xqfxBrowserOptions(false));
    PtrRef<XQFxMemoryFile> fixtureA = new XQFxMemoryFile;
    fixtureA->setFromRawData(withInfo.data(), withInfo.size());
    // Browser and property set are both used again, so the values of the second file must replace
    // those of the first.
    ASSERT_TRUE(browser.initialize(fixtureA.get()));
    ASSERT_TRUE(browser.fileInfo(info.get()));
    EXPECT_EQ(Str("Model"), xqfxBrowserText(*info, "DatabaseName"));
    EXPECT_NE(Str("0000-00-00  00:00:00"), xqfxBrowserText(*info, "ExportDate"));
}

TEST(XqfxBrowser, UserTextFiles)
{
    std::vector<unsigned char> bytes = xqfxsourcetest::WriteCasesTenAndTwenty(true);
    PtrRef<XQFxMemoryFile> memory = new XQFxMemoryFile;
    memory->setFromRawData(bytes.data(), bytes.size());
    XQFxFileBrowser browser;
    ASSERT_TRUE(browser.initialize(memory.get()));
    ASSERT_EQ(1u, browser.userTextFileCount());
    EXPECT_EQ(Str("notes"), browser.userTextFileName(0));
    EXPECT_EQ(Str("Remember the loads"), browser.userTextFileContent(0));
    // The only valid index is 0; one past the end gives an empty text for both the name and the
    // content.
    EXPECT_EQ(Str(), browser.userTextFileName(1));
    EXPECT_EQ(Str(), browser.userTextFileContent(1));
    // This file lies in a subfolder and is not among the listed user texts, whose count is 1, but
    // it can be read by its full path inside the container.
    EXPECT_EQ(Str("Older"), browser.readTextFile(Str("UserData/Old/older.txt")));
    EXPECT_EQ(Str(), browser.readTextFile(Str("UserData/none.txt")));
}

TEST(XqfxBrowser, SnapshotIsReplacedAtTheNextCall)
{
    std::vector<unsigned char> bytes = xqfxfixture::WriteFixtureA(xqfxBrowserOptions(false));
    PtrRef<XQFxMemoryFile> memory = new XQFxMemoryFile;
    memory->setFromRawData(bytes.data(), bytes.size());
    XQFxFileBrowser browser;
    ASSERT_TRUE(browser.initialize(memory.get()));
    PtrRef<orv::Image> first = browser.caseSnapshot(0);
    ASSERT_NE(nullptr, first.get());
    EXPECT_EQ(2u, first->width());
    EXPECT_EQ(1u, first->height());
    // Two owners: the browser and the reference held here.
    EXPECT_EQ(2, first->refCount());
    // Held as a raw pointer so that the count below shows the browser as the only owner. Such a
    // pointer is good only until the browser replaces its snapshot, so a caller who keeps the
    // image must take a reference, as first does.
    orv::Image* second = browser.caseSnapshot(0);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first.get(), second);
    // The browser has let go of the first image, which now lives through this test's reference
    // alone.
    EXPECT_EQ(1, first->refCount());
    EXPECT_EQ(1, second->refCount());
}

// The older layout: "Properties.xml" in the first case's folder.
TEST(XqfxBrowser, LegacyLayoutOfTheFirstCase)
{
    xqfxfixture::FixtureOptions legacy;
    legacy.extra = [](XQFxDatabase*, XQFxAccess* access) {
        zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
        document->createRootElement("XQPropertyGroupAPICollection", -1, XQString(XQFX_NAMESPACE_URI));
        // An otherwise empty root element is enough: the browser is expected to report the older
        // layout for this file and not for the same fixture without it.
        return access->WriteXmlFile(XQString(L"Case001\\Properties.xml"), document.p(), true);
    };
    std::vector<unsigned char> legacyBytes = xqfxfixture::WriteFixtureA(legacy);
    std::vector<unsigned char> currentBytes = xqfxfixture::WriteFixtureA(xqfxBrowserOptions(false));
    ASSERT_FALSE(legacyBytes.empty());
    XQFxFileBrowser browser;
    ASSERT_TRUE(browser.initialize(Str(xqfxsourcetest::SaveTemp(legacyBytes, "xqfx-browser-legacy"))));
    EXPECT_TRUE(browser.isLegacyFile());
    // The same browser goes from the older file to the current one, so the answer must not stick
    // from the file before.
    ASSERT_TRUE(browser.initialize(Str(xqfxsourcetest::SaveTemp(currentBytes, "xqfx-browser-current"))));
    EXPECT_FALSE(browser.isLegacyFile());
}

// Copies and assignments hold their own bytes: the source's buffer is wiped and the source released.
TEST(XqfxBrowser, CopiedMemoryFileKeepsItsBytes)
{
    std::vector<unsigned char> bytes = xqfxfixture::WriteFixtureA(xqfxBrowserOptions(false));
    PtrRef<XQFxMemoryFile> source = new XQFxMemoryFile;
    source->setFromRawData(bytes.data(), bytes.size());
    PtrRef<XQFxMemoryFile> copy = new XQFxMemoryFile(*source);
    PtrRef<XQFxMemoryFile> assigned = new XQFxMemoryFile;
    *assigned = *source;
    *assigned = *assigned;
    // The bytes are wiped and the source is released before either copy is read, so a copy that
    // still pointed into one of them could not give the case name below.
    std::fill(bytes.begin(), bytes.end(), 0);
    source = nullptr;

    for (XQFxMemoryFile* file : {copy.get(), assigned.get()})
    {
        XQFxFileBrowser browser;
        ASSERT_TRUE(browser.initialize(file));
        EXPECT_EQ(1u, browser.caseCount());
        EXPECT_EQ(Str("Case A"), browser.caseName(0));
    }
    const std::string saved = XqfTestFiles::TempPath("xqfx-browser-saved", ".xqfx");
    // Saving comes after a browser has read the copy, so reading must leave its bytes complete.
    // The saved file is then opened from disk as a container of its own.
    ASSERT_TRUE(copy->save(Str(saved)));
    XQFxFileBrowser browser;
    ASSERT_TRUE(browser.initialize(Str(saved)));
    EXPECT_EQ(1, browser.caseId(0));
}
