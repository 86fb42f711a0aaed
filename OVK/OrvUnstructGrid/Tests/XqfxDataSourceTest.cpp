/*
 * Runs DataSourceXQFx over small XQFx containers that fixture writers build as byte vectors. A
 * test hands the bytes over as a temporary file, as an XQFxMemoryFile laid over the vector, or
 * both, then opens a case and checks names, states, properties, plots or element counts. Password
 * and shells-only settings go into the source before the open that is to use them. Failing opens
 * are judged by their captured log text as well as by their error code, so rewording a log message
 * can break these tests.
 */
#include "OrvUnstructGrid/DataElements.h"
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataPart.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceXQFx.h"
#include "OrvUnstructGrid/DataState.h"
#include "OrvUnstructGrid/DataStateSpec.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/StateInfo.h"
#include "OrvUnstructGrid/XQFxMemoryFile.h"

#include "OrvCore/Image.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvCore/Variant.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"

#include "UgPeakBytes.h"
#include "UgTestSupport.h"
#include "XqfxSourceTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using orv::PtrRef;
using orv::Str;
using namespace orv::ug;

namespace {

xqfxfixture::FixtureOptions xqfxSourceOptions(bool ascii, bool protect)
{
    // Only these two options are set and the rest keep their defaults; tests that need a special
    // entry set the extra hook on the returned copy.
    xqfxfixture::FixtureOptions options;
    options.ascii = ascii;
    options.protect = protect;
    return options;
}

// A memory file over bytes that the test keeps alive.
PtrRef<XQFxMemoryFile> xqfxSourceMemory(std::vector<unsigned char>& bytes)
{
    // The non-const reference parameter keeps a temporary vector from being passed. Do not resize
    // or reassign the vector while the file is in use, since that can move the buffer behind the
    // pointer given here.
    PtrRef<XQFxMemoryFile> file = new XQFxMemoryFile;
    file->setFromRawData(bytes.data(), bytes.size());
    return file;
}

std::vector<Str> xqfxSourceStateNames(const DataSourceXQFx& source)
{
    // The directory is dereferenced without a check, so call this only after an open that
    // succeeded. The names come in directory order, which the comparisons rely on.
    std::vector<Str> names;
    for (const StateInfo& info : source.directory()->stateInfos()) names.push_back(info.name());
    return names;
}

// Element counts of the parts of the state's first geometry, in part order.
std::vector<size_t> xqfxSourceElementCounts(const DataSourceXQFx& source, int stateId)
{
    std::vector<size_t> counts;
    // An index at or above stateCount() is treated as an unknown state and gives an empty vector,
    // so the caller's comparison fails instead of reading past the states.
    const size_t index = source.stateIndex(stateId);
    if (index >= source.stateCount()) return counts;
    const DataGeometry* geometry = source.state(index)->firstGeometry();
    // A state without geometry skips the loop and gives an empty vector. A part without elements
    // still adds a 0, so each position in the result matches the part index.
    for (size_t p = 0; geometry && p < geometry->partCount(); ++p)
        counts.push_back(geometry->part(p)->elements() ? geometry->part(p)->elements()->elementCount() : 0);
    return counts;
}

} // namespace

// Fixture B's second case, binary and text, without and with password: by index it is named "<path> | 2",
// by id it opens the same case without description and shells-only flag, and from memory it has no name.
TEST(XqfxDataSource, SecondCaseOpensByIndexByIdAndFromMemory)
{
    for (bool ascii : {false, true})
    {
        for (bool protect : {false, true})
        {
            SCOPED_TRACE(std::string(ascii ? "text" : "binary") + (protect ? " protected" : ""));
            // The vector is declared before the memory file and the sources of this round, so it
            // is destroyed after them.
            std::vector<unsigned char> bytes = xqfxfixture::WriteFixtureB(xqfxSourceOptions(ascii, protect));
            const std::string path = xqfxsourcetest::SaveTemp(bytes, "xqfx-source-b");
            ASSERT_FALSE(path.empty());
            const Str password = protect ? Str(xqfxfixture::kFixturePassword) : Str();

            PtrRef<DataSourceXQFx> byIndex = new DataSourceXQFx(1);
            // The password is set for the unprotected variants too, as an empty string, so all
            // four combinations run through the same calls.
            byIndex->setPassword(password);
            Error error;
            ASSERT_TRUE(byIndex->openCase(Str(path), 1, &error)) << error.errorCode();
            EXPECT_TRUE(byIndex->isOpen());
            // The index passed to openCase counts from zero and the suffix in the name from one:
            // index 1 gives " | 2".
            EXPECT_EQ(Str(path) + Str(" | 2"), byIndex->primaryFilename());
            EXPECT_EQ(xqfxfixture::B_SECOND_CASE_ID, byIndex->caseId());
            EXPECT_EQ(Str("Case B2"), byIndex->caseName());
            EXPECT_TRUE(byIndex->description().startsWith(Str("Filename : ")));
            EXPECT_EQ((std::vector<Str>{Str("First"), Str("Second")}), xqfxSourceStateNames(*byIndex));
            EXPECT_FALSE(byIndex->isDisplayModelOnly());

            PtrRef<DataSourceXQFx> byId = new DataSourceXQFx(2);
            byId->setPassword(password);
            // The flag is set although an open by id does not apply it;
            // ShellsOnlyAppliesToOpensByIndex checks that through the element counts.
            byId->setReadShellsOnly(true);
            ASSERT_TRUE(byId->openCaseById(Str(path), xqfxfixture::B_SECOND_CASE_ID, &error)) << error.errorCode();
            // Opening by id has to resolve to the same numbered name as opening by index, which
            // shows that the id was mapped back to the case's position in the file.
            EXPECT_EQ(byIndex->primaryFilename(), byId->primaryFilename());
            EXPECT_EQ(Str("Case B2"), byId->caseName());
            EXPECT_TRUE(byId->description().isEmpty());

            PtrRef<XQFxMemoryFile> memory = xqfxSourceMemory(bytes);
            PtrRef<DataSourceXQFx> fromMemory = new DataSourceXQFx(3);
            fromMemory->setPassword(password);
            ASSERT_TRUE(fromMemory->openCase(memory.get(), 1, &error)) << error.errorCode();
            EXPECT_TRUE(fromMemory->primaryFilename().isEmpty());
            EXPECT_TRUE(fromMemory->description().isEmpty());
            EXPECT_EQ(xqfxfixture::B_SECOND_CASE_ID, fromMemory->caseId());
            // The names are compared with those read from disk, which were checked against
            // literals above, so both roads must give the same states in the same order.
            EXPECT_EQ(xqfxSourceStateNames(*byIndex), xqfxSourceStateNames(*fromMemory));
        }
    }
}

// A case opened by index from a container in memory: the document in which the source finds the case's id is
// the one its reader takes, so the main document is read and parsed once, with or without a password.
TEST(XqfxDataSource, CaseByIndexFromMemoryReadsTheMainDocumentOnce)
{
    for (bool protect : {false, true})
    {
        SCOPED_TRACE(protect ? "protected" : "open");
        std::vector<unsigned char> bytes = xqfxfixture::WriteFixtureB(xqfxSourceOptions(false, protect));
        PtrRef<XQFxMemoryFile> memory = xqfxSourceMemory(bytes);
        // The capture starts before the open, because the main document is read during openCase.
        // Debug level is needed so that more than errors is recorded.
        zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx", zrf::Logger::LEVEL_DEBUG);
        PtrRef<DataSourceXQFx> fromMemory = new DataSourceXQFx(1);
        fromMemory->setPassword(protect ? Str(xqfxfixture::kFixturePassword) : Str());
        Error error;
        ASSERT_TRUE(fromMemory->openCase(memory.get(), 1, &error)) << error.errorCode();
        EXPECT_EQ(xqfxfixture::B_SECOND_CASE_ID, fromMemory->caseId());
        // The whole message text has to match. If the message is reworded, the count becomes 0 and
        // the test fails rather than passing without checking anything.
        int reads = 0;
        for (const zrf::String& message : capture.messages())
            if (message.toStdString() == "Reading the main document (XQF.xml)") ++reads;
        EXPECT_EQ(1, reads);
    }
}

// Shells-only reading applies to the opens by index (path and memory), not to the open by id: fixture A's
// first state has shells, beams, faces and a solid part.
TEST(XqfxDataSource, ShellsOnlyAppliesToOpensByIndex)
{
    std::vector<unsigned char> bytes = xqfxfixture::WriteFixtureA(xqfxSourceOptions(false, false));
    const std::string path = xqfxsourcetest::SaveTemp(bytes, "xqfx-source-a");
    PtrRef<XQFxMemoryFile> memory = xqfxSourceMemory(bytes);
    DataStateSpec spec;
    // Counts in part order. Shells-only reading keeps all four parts and only the last count drops
    // from 2 to 0, so the solid part is emptied rather than removed and the part indices stay the
    // same.
    const std::vector<size_t> all = {2, 2, 0, 2};
    const std::vector<size_t> shells = {2, 2, 0, 0};
    // Each entry is one way to open the same case. The lambdas capture path and memory by
    // reference, so both must outlive this table; the one memory file is opened again in each
    // round.
    const std::vector<std::pair<const char*, std::function<bool(DataSourceXQFx*)>>> roads = {
        {"path", [&](DataSourceXQFx* s) { return s->openCase(Str(path), 0, nullptr); }},
        {"memory", [&](DataSourceXQFx* s) { return s->openCase(memory.get(), 0, nullptr); }},
        {"id", [&](DataSourceXQFx* s) { return s->openCaseById(Str(path), xqfxfixture::A_CASE_ID, nullptr); }},
    };
    for (const auto& road : roads)
    {
        SCOPED_TRACE(road.first);
        for (bool shellsOnly : {false, true})
        {
            PtrRef<DataSourceXQFx> source = new DataSourceXQFx(1);
            // A new source is used in each round and the flag is set before the open, so no
            // setting or data carries over from the round before.
            source->setReadShellsOnly(shellsOnly);
            ASSERT_TRUE(road.second(source.get()));
            // The counts are read from the state's geometry, so the state has to be loaded first.
            ASSERT_TRUE(source->loadState(1, spec, nullptr));
            // The id road expects the full counts even with the flag on: {2, 2, 0, 2} for "id"
            // against {2, 2, 0, 0} for "path" and "memory".
            const bool applied = shellsOnly && std::string(road.first) != "id";
            EXPECT_EQ(applied ? shells : all, xqfxSourceElementCounts(*source, 1));
        }
    }
}

// Every failing open, on disk and in memory: its logged text, its code, a closed source afterwards, and the
// same source opening the right file next.
TEST(XqfxDataSource, FailedOpensGiveTheirTextAndCode)
{
    std::vector<unsigned char> plain = xqfxfixture::WriteFixtureB(xqfxSourceOptions(false, false));
    std::vector<unsigned char> locked = xqfxfixture::WriteFixtureB(xqfxSourceOptions(false, true));
    std::vector<unsigned char> notZip(200, 'x');
    const std::string plainPath = xqfxsourcetest::SaveTemp(plain, "xqfx-source-plain");
    const std::string lockedPath = xqfxsourcetest::SaveTemp(locked, "xqfx-source-locked");
    const std::string notZipPath = xqfxsourcetest::SaveTemp(notZip, "xqfx-source-not-zip");
    // Nothing is saved under this path, so the open meets a file that does not exist.
    const std::string missing = XqfTestFiles::TempPath("xqfx-source-missing", ".xqfx");
    PtrRef<XQFxMemoryFile> lockedMemory = xqfxSourceMemory(locked);
    PtrRef<XQFxMemoryFile> plainMemory = xqfxSourceMemory(plain);
    PtrRef<XQFxMemoryFile> notZipMemory = xqfxSourceMemory(notZip);

    // One failing open and what it must produce. The memory and password pointers are borrowed, so
    // the memory files and strings they point to must live as long as the rows. A null memory
    // selects the open by path.
    struct Row
    {
        const char* cause;
        std::string path;          // empty: from memory
        XQFxMemoryFile* memory;
        size_t caseIndex;
        const char* password;
        Error::Code code;
        std::string message;       // a logged error contains it
    };
    const std::string wrong = "wrong-password";
    // By path, the index decides where a bad file is noticed. Index 0 reports the reader's own
    // error with its UnstructError number, while index 1 fails earlier, on the file check or on
    // counting the cases. A missing file therefore gives UNSUPPORTED_FILE_TYPE at index 0 but
    // FILE_NOT_FOUND at index 1. From memory, a wrong or empty password fails on the case count at
    // either index. Fixture B holds two cases, so 2 is the first index out of range.
    const std::vector<Row> rows = {
        {"missing file, index 1", missing, nullptr, 1, "", Error::FILE_NOT_FOUND, "Error opening file, file not found: '" + missing + "'"},
        {"missing file, index 0", missing, nullptr, 0, "", Error::UNSUPPORTED_FILE_TYPE, "Error opening XQFx file. (UnstructError: 7) '" + missing + "'"},
        {"not a container, index 1", notZipPath, nullptr, 1, "", Error::UNSUPPORTED_FILE_TYPE, "Error opening file. The file is not a XQFx file: '" + notZipPath + "'"},
        {"not a container, index 0", notZipPath, nullptr, 0, "", Error::UNSUPPORTED_FILE_TYPE, "(UnstructError: 7)"},
        {"wrong password, index 0", lockedPath, nullptr, 0, wrong.c_str(), Error::WRONG_PASSWORD, "Error opening XQFx file. (UnstructError: 9) '" + lockedPath + "'"},
        {"empty password, index 0", lockedPath, nullptr, 0, "", Error::WRONG_PASSWORD, "(UnstructError: 9)"},
        {"wrong password, index 1", lockedPath, nullptr, 1, wrong.c_str(), Error::WRONG_PASSWORD, "Error getting num cases from file: '" + lockedPath + "'"},
        {"empty password, index 1", lockedPath, nullptr, 1, "", Error::WRONG_PASSWORD, "Error getting num cases from file: '" + lockedPath + "'"},
        {"wrong password, memory", "", lockedMemory.get(), 0, wrong.c_str(), Error::WRONG_PASSWORD, "Error getting num cases from memory file"},
        {"empty password, memory", "", lockedMemory.get(), 1, "", Error::WRONG_PASSWORD, "Error getting num cases from memory file"},
        {"not a container, memory", "", notZipMemory.get(), 0, "", Error::FILE_OPEN_ERROR, "Error opening memory XQFx file"},
        {"index equal to the count", plainPath, nullptr, 2, "", Error::INCONSISTENT_DATA, "caseIndex < static_cast<size_t>(numCasesInFile)"},
        {"index equal to the count, memory", "", plainMemory.get(), 2, "", Error::INCONSISTENT_DATA, "caseIndex < static_cast<size_t>(numCasesInFile)"},
    };
    // The two rows with an index equal to the count trip an assertion, and their expected message
    // is its condition. With CONTINUE the open goes on and returns its error code, which is
    // checked below.
    zrf::Assert::ScopedFailedAction continueAfterAssert(zrf::Assert::CONTINUE);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.cause);
        PtrRef<DataSourceXQFx> source = new DataSourceXQFx(1);
        source->setPassword(Str(row.password));
        Error error;
        {
            // The capture ends with this block, so the log of the later, successful open cannot
            // satisfy the check for the expected message.
            zrf::LogCaptureScope capture(zrf::String(), zrf::Logger::LEVEL_ERROR);
            const bool opened = row.memory ? source->openCase(row.memory, row.caseIndex, &error)
                                           : source->openCase(Str(row.path), row.caseIndex, &error);
            EXPECT_FALSE(opened);
            EXPECT_TRUE(ugLogged(capture, row.message.c_str())) << row.message;
        }
        EXPECT_EQ(row.code, error.errorCode());
        EXPECT_FALSE(source->isOpen());
        // A failed first open leaves no database behind. This differs from close(), after which
        // the earlier database can still be reached.
        EXPECT_EQ(nullptr, source->internal_database());
        // The password is cleared because the next file is unprotected. That open must succeed on
        // the same source, which shows that no state of the failure blocks it.
        source->setPassword(Str());
        EXPECT_TRUE(source->openCase(Str(plainPath), 1, &error));
    }
}

// A case index at or above the count reads no case record: nothing about it is logged by the access layer.
TEST(XqfxDataSource, IndexAtTheCountReadsNoCaseRecord)
{
    // Fixture A holds a single case, so index 1 equals the count and is the smallest index out of
    // range.
    const std::string path = xqfxsourcetest::SaveTemp(xqfxfixture::WriteFixtureA(xqfxSourceOptions(false, false)), "xqfx-source-count");
    zrf::Assert::ScopedFailedAction continueAfterAssert(zrf::Assert::CONTINUE);
    // Debug level matters here: the checks below expect messages to be absent, which would prove
    // little if the capture dropped the lower levels.
    zrf::LogCaptureScope capture(zrf::String(), zrf::Logger::LEVEL_DEBUG);
    PtrRef<DataSourceXQFx> source = new DataSourceXQFx(1);
    Error error;
    EXPECT_FALSE(source->openCase(Str(path), 1, &error));
    EXPECT_EQ(Error::INCONSISTENT_DATA, error.errorCode());
    // Neither the failure text nor the success text may appear. Looking for just one of them would
    // miss a record that was read with the other outcome.
    EXPECT_FALSE(ugLogged(capture, "Error getting case info"));
    EXPECT_FALSE(ugLogged(capture, "XQFxAccess success"));
}

// Checks that caseProperties fills the collections the caller passes in. It covers a case with
// part settings and textures, a legacy case whose logo is turned into an overlay set, and a case
// without properties, for which the call returns false and leaves the sets alone.
TEST(XqfxDataSource, CasePropertiesOfCurrentAndLegacyCases)
{
    std::vector<unsigned char> a = xqfxfixture::WriteFixtureA(xqfxSourceOptions(false, false));
    std::vector<unsigned char> b = xqfxfixture::WriteFixtureB(xqfxSourceOptions(false, false));
    PtrRef<XQFxMemoryFile> aMemory = xqfxSourceMemory(a);
    PtrRef<XQFxMemoryFile> bMemory = xqfxSourceMemory(b);

    {
        SCOPED_TRACE("fixture A");
        PtrRef<DataSourceXQFx> source = new DataSourceXQFx(1);
        ASSERT_TRUE(source->openCase(aMemory.get(), 0, nullptr));
        PtrRef<orv::PropertySetCollection> sets = new orv::PropertySetCollection;
        PtrRef<orv::ImageResources> images = new orv::ImageResources;
        ASSERT_TRUE(source->caseProperties(sets.get(), images.get()));
        EXPECT_EQ(3u, sets->count());
        EXPECT_EQ(3u, sets->countOfType(Str("part_settings")));
        // The textures of the sets, by name: "wood" from a ".raw" entry (2 x 2), "stone" from a ".jpg" (4 x 4).
        ASSERT_EQ(2u, images->allImageResources().size());
        const orv::Image* wood = images->imageResource(Str("wood"));
        const orv::Image* stone = images->imageResource(Str("stone"));
        // Both lookups must have found an image before the widths are read through the pointers.
        ASSERT_TRUE(wood && stone);
        EXPECT_EQ(2u, wood->width());
        EXPECT_EQ(4u, stone->width());
    }
    {
        SCOPED_TRACE("fixture B, legacy case");
        PtrRef<DataSourceXQFx> source = new DataSourceXQFx(1);
        ASSERT_TRUE(source->openCase(bMemory.get(), 1, nullptr));
        PtrRef<orv::PropertySetCollection> sets = new orv::PropertySetCollection;
        // A set placed in the collection beforehand shows that caseProperties appends: "kept" must
        // still be at index 0 with the new sets behind it.
        sets->addPropertySet(new orv::PropertySet(Str("kept")));
        PtrRef<orv::ImageResources> images = new orv::ImageResources;
        ASSERT_TRUE(source->caseProperties(sets.get(), images.get()));
        ASSERT_GT(sets->count(), 1u);
        EXPECT_EQ(Str("kept"), sets->propertySet(0)->classType());
        // The case's "Logo" becomes an overlay image set naming the logo image, which the map holds (a memory
        // file has no path in front of the entry name).
        const orv::PropertySet* overlay = sets->propertySetOfType(Str("overlay_image"), 0);
        ASSERT_NE(nullptr, overlay);
        EXPECT_EQ(Str("|Case002\\Logo.raw"), overlay->value(Str("image_name")).getString());
        const orv::Image* logo = images->imageResource(Str("|Case002\\Logo.raw"));
        ASSERT_NE(nullptr, logo);
        EXPECT_EQ(3u, logo->width());
        EXPECT_EQ(1u, logo->height());
    }
    {
        SCOPED_TRACE("fixture B, case without properties");
        PtrRef<DataSourceXQFx> source = new DataSourceXQFx(1);
        ASSERT_TRUE(source->openCase(bMemory.get(), 0, nullptr));
        PtrRef<orv::PropertySetCollection> sets = new orv::PropertySetCollection;
        sets->addPropertySet(new orv::PropertySet(Str("kept")));
        PtrRef<orv::ImageResources> images = new orv::ImageResources;
        // False here means that there was nothing to read, not that the open failed. The count of
        // 1 is the "kept" set, so nothing was added or removed.
        EXPECT_FALSE(source->caseProperties(sets.get(), images.get()));
        EXPECT_EQ(1u, sets->count());
    }
}

// A legacy case whose logo picture is refused (its stored size is more than its entry holds) gives every other
// stored setting, and the log names the picture left out: only the logo's overlay set is missing.
TEST(XqfxDataSource, ALegacyCaseWhoseLogoIsRefusedKeepsItsOtherSettings)
{
    // Indexed by the bool refused: [0] collects the set types of the intact case and [1] those of
    // the case with the refused logo.
    std::vector<std::string> classTypes[2];
    for (const bool refused : {false, true})
    {
        SCOPED_TRACE(refused);
        xqfxfixture::FixtureOptions options = xqfxSourceOptions(false, false);
        if (refused)
        {
            // The hook writes its own entry under the logo's name while the fixture is being
            // built. The header claims 16384 x 16384 = 268,435,456 pixels, but the entry holds
            // only 8 header bytes and 3 more, 11 in all, so the stored size cannot be met.
            options.extra = [](XQFxDatabase*, XQFxAccess* access) {
                const int32_t header[2] = {16384, 16384};
                unsigned char bytes[sizeof(header) + 3] = {};
                std::memcpy(bytes, header, sizeof(header));
                return access->WriteDataRaw(XQString("Case002\\Logo.raw"), bytes, sizeof(bytes), true);
            };
        }
        std::vector<unsigned char> b = xqfxfixture::WriteFixtureB(options);
        ASSERT_FALSE(b.empty());
        PtrRef<XQFxMemoryFile> memory = xqfxSourceMemory(b);
        PtrRef<DataSourceXQFx> source = new DataSourceXQFx(1);
        ASSERT_TRUE(source->openCase(memory.get(), 1, nullptr));
        PtrRef<orv::PropertySetCollection> sets = new orv::PropertySetCollection;
        PtrRef<orv::ImageResources> images = new orv::ImageResources;
        // Capturing starts after the open, so the errors checked below come from caseProperties
        // alone.
        zrf::LogCaptureScope capture(zrf::String(), zrf::Logger::LEVEL_ERROR);
        ASSERT_TRUE(source->caseProperties(sets.get(), images.get()));
        // Types are recorded in collection order with duplicates kept, so the final comparison
        // also notices a set that moved or appeared twice.
        for (size_t i = 0; i < sets->count(); ++i) classTypes[refused].push_back(sets->propertySet(i)->classType().toStdString());
        EXPECT_EQ(refused, images->imageResource(Str("|Case002\\Logo.raw")) == nullptr);
        // The part texture and the six cube faces are there either way.
        EXPECT_NE(nullptr, images->imageResource(Str("Case002\\Tex.raw")));
        // The intact case gives 1 logo + 1 part texture + 6 cube faces = 8 images; without the
        // logo 7 remain.
        EXPECT_EQ(refused ? 7u : 8u, images->allImageResources().size());
        EXPECT_EQ(refused, ugErrorLogged(capture, "The logo picture 'Case002\\Logo.raw' is left out (case ID 2)"));
    }
    // The expectation is the intact run minus its overlay set. The iterator is checked against
    // end() first, because erasing end() is undefined. Only the first match is erased, so a second
    // overlay set would make the next comparison fail.
    std::vector<std::string> expected = classTypes[0];
    const auto overlay = std::find(expected.begin(), expected.end(), "overlay_image");
    ASSERT_NE(overlay, expected.end());
    expected.erase(overlay);
    // Pinning the remainder to one known type keeps the last comparison from passing on two empty
    // lists.
    EXPECT_EQ(std::vector<std::string>{"set_selection"}, expected);
    EXPECT_EQ(expected, classTypes[1]);
}

// A part texture's road from the container to the picture handed to the view holds no more than its reader's
// account charged it: the picture decoded and its copy converted for drawing, and nothing else of its size (the
// documents of the case read beside it take far less than the 1 MiB given them).
TEST(XqfxDataSource, APartTexturesRoadStaysWithinItsCharge)
{
    // At three bytes per pixel the texture takes 1024 x 1024 x 3 = 3,145,728 bytes, three times
    // the 1 MiB allowance, so one extra copy of it cannot hide in the allowance.
    const int side = 1024;
    const char* const entry = "Case001\\Textures\\PartTexture_wood.raw";
    xqfxfixture::FixtureOptions options = xqfxSourceOptions(false, false);
    // The large texture is written under the entry name of the "wood" texture. A failed allocation
    // returns false, and the check for empty bytes below stops the test if the fixture could not
    // be written.
    options.extra = [&](XQFxDatabase*, XQFxAccess* access) {
        XQRGBImage image;
        if (!image.Alloc(side, side, true)) return false;
        image.Fill(XQByteColor(90, 60, 30));
        return access->WriteImage(XQString(entry), image);
    };
    std::vector<unsigned char> bytes = xqfxfixture::WriteFixtureA(options);
    ASSERT_FALSE(bytes.empty());
    int64_t charge = 0;
    {
        // The charge is found by reading the same entry directly through XQFxAccess. The block
        // ends before the measurement, so this image and the access object are gone by then.
        zrf::ref<XQFxZipMemFile> memory = new XQFxZipMemFile;
        memory->SetData(bytes.data(), static_cast<int>(bytes.size()));
        XQFxAccess access;
        ASSERT_TRUE(access.Open(memory.p(), XQ_ZIP_READ_ONLY));
        XQRGBImage image;
        ASSERT_TRUE(access.ReadImage(XQString(entry), &image));
        charge = static_cast<int64_t>(access.GetImageCharge(XQString(entry)));
        access.Close();
    }
    // The charge must cover at least one decoded picture, 3,145,728 bytes. This catches a zero or
    // far too small charge here, before it is used as the limit.
    ASSERT_GE(charge, int64_t(side) * side * 3);

    PtrRef<XQFxMemoryFile> memory = xqfxSourceMemory(bytes);
    PtrRef<DataSourceXQFx> source = new DataSourceXQFx(1);
    // The case is opened outside the measured call, so the peak covers caseProperties and not the
    // cost of opening.
    ASSERT_TRUE(source->openCase(memory.get(), 0, nullptr));
    PtrRef<orv::PropertySetCollection> sets = new orv::PropertySetCollection;
    PtrRef<orv::ImageResources> images = new orv::ImageResources;
    bool read = false;
    // The result is carried out through read because during() returns the peak, and an ASSERT
    // inside the lambda would leave only the lambda, not the test.
    const int64_t peak = PeakBytes::during([&] { read = source->caseProperties(sets.get(), images.get()); });
    ASSERT_TRUE(read);
    const orv::Image* wood = images->imageResource(Str("wood"));
    ASSERT_NE(nullptr, wood);
    EXPECT_EQ(static_cast<unsigned int>(side), wood->width());
    // The first byte is the first component of the fill colour (90, 60, 30). Together with the
    // width it shows that the large texture was measured and not the fixture's own 2 x 2 one.
    EXPECT_EQ(90, wood->rawPointer()[0]);
    EXPECT_LE(peak, charge + (int64_t(1) << 20));
}

// Reads the plots of a password-protected text file through open(), which takes no case index.
// Names and values are addressed by plot and variable index; an index past the end gives an empty
// name or an empty vector instead of an error.
TEST(XqfxDataSource, PlotsOfFixtureA)
{
    const std::string path = xqfxsourcetest::SaveTemp(xqfxfixture::WriteFixtureA(xqfxSourceOptions(true, true)), "xqfx-source-plots");
    PtrRef<DataSourceXQFx> source = new DataSourceXQFx(1);
    source->setPassword(Str(xqfxfixture::kFixturePassword));
    ASSERT_TRUE(source->open(Str(path), nullptr));
    ASSERT_EQ(2u, source->plotDataCount());
    EXPECT_EQ(Str("Plot A"), source->plotDataName(0));
    EXPECT_EQ(Str("Plot B"), source->plotDataName(1));
    ASSERT_EQ(3u, source->plotDataVariableCount(0));
    EXPECT_EQ(2u, source->plotDataVariableCount(1));
    EXPECT_EQ(Str("Time"), source->plotDataVariableName(0, 0));
    EXPECT_EQ(Str("Energy"), source->plotDataVariableName(0, 2));
    EXPECT_EQ(Str("Y"), source->plotDataVariableName(1, 1));
    // Plot 0 has three variables, so index 3 is the first one out of range. The value lookups
    // below do the same with variable 7 and with plot 5 of two plots.
    EXPECT_EQ(Str(), source->plotDataVariableName(0, 3));
    EXPECT_EQ((std::vector<double>{0.0, 10.0, 20.0}), source->plotDataVariableValues(0, 1));
    EXPECT_EQ((std::vector<double>{1.0, 0.0}), source->plotDataVariableValues(1, 1));
    EXPECT_TRUE(source->plotDataVariableValues(0, 7).empty());
    EXPECT_TRUE(source->plotDataVariableValues(5, 0).empty());
}

// close() keeps the database until the next open replaces it; the display-model flag of an exported model.
TEST(XqfxDataSource, CloseThenOpenReplacesTheDatabase)
{
    const std::string path = xqfxsourcetest::SaveTemp(xqfxfixture::WriteFixtureB(xqfxSourceOptions(false, false)), "xqfx-source-reopen");
    PtrRef<DataSourceXQFx> source = new DataSourceXQFx(1);
    ASSERT_TRUE(source->openCase(Str(path), 0, nullptr));
    // Held as a bare address for comparison only. It takes no reference, so it must not be read
    // through once the next open has replaced the database.
    const void* first = source->internal_database();
    EXPECT_EQ(Str("Case B1"), source->caseName());
    source->close();
    EXPECT_FALSE(source->isOpen());
    // isOpen() is already false here although the database can still be reached, so a non-null
    // database does not mean that the source is open.
    EXPECT_EQ(first, source->internal_database());
    ASSERT_TRUE(source->openCase(Str(path), 1, nullptr));
    EXPECT_TRUE(source->isOpen());
    EXPECT_NE(first, source->internal_database());
    EXPECT_EQ(Str("Case B2"), source->caseName());

    std::vector<unsigned char> displayModel = xqfxsourcetest::WriteDisplayModelOnly();
    ASSERT_FALSE(displayModel.empty());
    PtrRef<XQFxMemoryFile> memory = xqfxSourceMemory(displayModel);
    PtrRef<DataSourceXQFx> exported = new DataSourceXQFx(2);
    ASSERT_TRUE(exported->openCase(memory.get(), 0, nullptr));
    EXPECT_TRUE(exported->isDisplayModelOnly());
    // A static check that needs only the path and no open source.
    EXPECT_TRUE(DataSourceXQFx::isXQFxFile(Str(path)));
}
