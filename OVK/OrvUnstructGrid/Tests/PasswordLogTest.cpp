// No log line of the container source, the container browser or the memory file reveals a password: every
// open, browse and load of the protected fixtures, with a wrong, the empty and the right password, is
// captured at debug level on every logger.

#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceXQFx.h"
#include "OrvUnstructGrid/DataStateSpec.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/ResultInfo.h"
#include "OrvUnstructGrid/StateInfo.h"
#include "OrvUnstructGrid/XQFxFileBrowser.h"
#include "OrvUnstructGrid/XQFxMemoryFile.h"

#include "OrvCore/Image.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfString.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using orv::PtrRef;
using orv::Str;
using namespace orv::ug;

namespace {

// Loads every state the directory lists with every scalar, vector, displacement and tensor result, and reads
// the case's properties and plots.
void passwordLogLoadEverything(DataSourceXQFx* source)
{
    // Without a directory there are no ids to ask for, so the whole function does nothing then;
    // properties and plots are skipped too.
    const DataSourceDirectory* dir = source->directory();
    if (!dir) return;
    DataStateSpec spec;
    std::vector<int> ids;
    for (const ResultInfo& info : dir->scalarResultInfos()) ids.push_back(info.id());
    spec.setScalarResultIds(ids);
    // The same vector collects each kind of id in turn. Without this clear the vector ids would be
    // added behind the scalar ids, and the specification would ask for scalar results as vectors.
    ids.clear();
    for (const ResultInfo& info : dir->vectorResultInfos()) ids.push_back(info.id());
    spec.setVectorResultIds(ids);
    ids.clear();
    for (const ResultInfo& info : dir->displacementResultInfos()) ids.push_back(info.id());
    spec.setDisplacementResultIds(ids);
    spec.setLoadTransformationResult(true);
    for (const StateInfo& state : dir->stateInfos())
    {
        // Neither the return value nor the error is examined. A failed load is as welcome as a
        // good one here, because the test only judges the lines that loading writes to the log.
        Error error;
        source->loadState(state.id(), spec, &error);
    }
    PtrRef<orv::PropertySetCollection> properties = new orv::PropertySetCollection;
    PtrRef<orv::ImageResources> images = new orv::ImageResources;
    source->caseProperties(properties.get(), images.get());
    // Names and values are fetched and dropped; the calls are made for what they may log on the
    // way.
    for (size_t plot = 0; plot < source->plotDataCount(); ++plot)
    {
        source->plotDataName(plot);
        for (size_t variable = 0; variable < source->plotDataVariableCount(plot); ++variable)
        {
            source->plotDataVariableName(plot, variable);
            source->plotDataVariableValues(plot, variable);
        }
    }
}

// Everything the browser offers.
void passwordLogBrowse(XQFxFileBrowser* browser)
{
    // Both callers come here only after initialize() has returned true, so a browser that refused
    // the file is not asked for its contents.
    browser->isPasswordValid();
    for (size_t i = 0; i < browser->caseCount(); ++i)
    {
        browser->caseName(i);
        browser->caseDescriptionHtml(i);
        // Goes from index to id and back, so that both lookups run for each case.
        browser->caseIndex(browser->caseId(i));
        browser->caseSnapshot(i);
    }
    PtrRef<orv::PropertySet> info = new orv::PropertySet(Str("FileInfo"));
    browser->fileInfo(info.get());
    browser->isLegacyFile();
    for (size_t i = 0; i < browser->userTextFileCount(); ++i)
    {
        browser->userTextFileName(i);
        browser->userTextFileContent(i);
    }
}

} // namespace

TEST(PasswordLog, NoLogLineOfTheContainerRoadsShowsAPassword)
{
    const std::string password = xqfxfixture::kFixturePassword;
    const std::string wrong = "Wrong-Guess-4711";
    struct Fixture
    {
        std::vector<unsigned char> bytes;
        std::string path;
        size_t caseCount;
    };
    std::vector<Fixture> fixtures;
    // Gives four protected fixtures: A and B in binary form, then A and B in text form.
    for (bool ascii : {false, true})
    {
        xqfxfixture::FixtureOptions options;
        options.ascii = ascii;
        options.protect = true;
        for (int which = 0; which < 2; ++which)
        {
            Fixture fixture;
            fixture.bytes = which == 0 ? xqfxfixture::WriteFixtureA(options) : xqfxfixture::WriteFixtureB(options);
            ASSERT_FALSE(fixture.bytes.empty());
            fixture.path = XqfTestFiles::TempPath(which == 0 ? "ug-password-a" : "ug-password-b", ".xqfx");
            ASSERT_TRUE(xqfxfixture::SaveFixture(fixture.bytes, fixture.path));
            // Fixture A holds one case and fixture B two. The number bounds the index loop below
            // and also makes up the expected total of opened cases, so it must follow the fixture
            // writers.
            fixture.caseCount = which == 0 ? 1 : 2;
            fixtures.push_back(fixture);
        }
    }

    // Refused case indexes are assertions; they go on here, and their lines are captured too.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    // Opened after the fixtures are written, so lines logged while writing them are not searched,
    // and kept open across all attempts until the messages are read at the end.
    zrf::LogCaptureScope capture(zrf::String(), 4);
    size_t opened = 0;
    for (Fixture& fixture : fixtures)
    {
        for (const std::string& attempt : {wrong, std::string(), password})
        {
            // The trace says "the password" in place of its text, while the wrong guess is printed
            // as it is.
            SCOPED_TRACE(fixture.path + " with \"" + (attempt == password ? "the password" : attempt) + "\"");
            const Str path(fixture.path);
            EXPECT_TRUE(XQFxFileBrowser::isEncrypted(path));
            PtrRef<XQFxMemoryFile> memory = new XQFxMemoryFile;
            memory->setFromRawData(fixture.bytes.data(), fixture.bytes.size());

            // Runs one index past the last case on purpose: fixture A is tried with 0 and 1,
            // fixture B with 0, 1 and 2. The extra index must be refused, and the lines of that
            // refusal belong to the search as well.
            for (size_t caseIndex = 0; caseIndex <= fixture.caseCount; ++caseIndex)
            {
                PtrRef<DataSourceXQFx> byIndex = new DataSourceXQFx(1);
                byIndex->setPassword(Str(attempt));
                Error error;
                if (byIndex->openCase(path, caseIndex, &error))
                {
                    // Counts only cases opened by index from disk. Cases opened from memory or by
                    // id are loaded but do not enter the total.
                    ++opened;
                    passwordLogLoadEverything(byIndex.get());
                    byIndex->close();
                }
                PtrRef<DataSourceXQFx> fromMemory = new DataSourceXQFx(2);
                fromMemory->setPassword(Str(attempt));
                if (fromMemory->openCase(memory.get(), caseIndex, &error)) passwordLogLoadEverything(fromMemory.get());
            }
            PtrRef<DataSourceXQFx> byId = new DataSourceXQFx(3);
            byId->setPassword(Str(attempt));
            // The id is one of fixture B, yet fixture A is asked for it too; the outcome is not
            // checked, since a refusal also produces lines to search.
            if (byId->openCaseById(path, xqfxfixture::B_SECOND_CASE_ID, nullptr)) passwordLogLoadEverything(byId.get());

            XQFxFileBrowser browser;
            browser.setPassword(Str(attempt));
            if (browser.initialize(path)) passwordLogBrowse(&browser);
            XQFxFileBrowser memoryBrowser;
            memoryBrowser.setPassword(Str(attempt));
            if (memoryBrowser.initialize(memory.get())) passwordLogBrowse(&memoryBrowser);

            // Copying and saving are done once per attempt, so the memory file's own output road
            // is captured too.
            PtrRef<XQFxMemoryFile> copy = new XQFxMemoryFile(*memory);
            copy->save(Str(XqfTestFiles::TempPath("ug-password-copy", ".xqfx")));
        }
    }
    // The right password opened every case from disk; the wrong ones were refused with logged errors.
    EXPECT_EQ(6u, opened);
    const std::vector<zrf::String> messages = capture.messages();
    // Guards the loop below against passing for nothing: with no captured lines there would be no
    // text to search.
    EXPECT_GT(messages.size(), 10u);
    for (const zrf::String& message : messages)
    {
        const std::string text = message.toStdString();
        // The empty attempt has no search of its own, because find() with an empty string matches
        // at position 0 of every text and would fail on each line.
        EXPECT_EQ(std::string::npos, text.find(password)) << text;
        EXPECT_EQ(std::string::npos, text.find(wrong)) << text;
    }
}
