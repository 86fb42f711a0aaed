// Reading back what the XQFx export tests wrote.
#pragma once

#include "LibCore/zrfRef.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxInfoDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"

#include <gtest/gtest.h>

// The first database of a written container, opened read-only and parsed; opened tells whether all steps worked.
struct XQFxExpTestParsed
{
    explicit XQFxExpTestParsed(XQFxZipMemFile* file)
        : database(&access)
    {
        opened = access.Open(file, XQ_ZIP_READ_ONLY) && access.GetDatabaseByID(1, &info) && database.Parse(info.m_xmlFile, nullptr);
    }

    XQFxAccess access;
    XQFxInfoDatabase info;
    XQFxDatabase database;
    bool opened = false;
};

// An in-memory container with one new database, for writing blocks directly; Close() writes its TOC and closes it.
struct XQFxExpTestContainer
{
    XQFxExpTestContainer()
        : file(new XQFxZipMemFile)
        , database(&access)
    {
        if (!access.Open(file.p(), XQ_ZIP_CREATE)) return;
        zrf::ref<zrf::XmlDocument> main = access.CreateMainDocument("Tests", "Vendor", 1);
        created = access.WriteMainDocumentFile(main.p()) &&
                  database.Create("Model", 1, "model.xqf", XQ_SIMULATION_STRUCTURAL, XQ_SOLUTION_STATIC, "");
    }

    bool Close() { return database.WriteTOC() && access.Close(); }

    zrf::ref<XQFxZipMemFile> file;
    XQFxAccess access;
    XQFxDatabase database;
    bool created = false;
};

// Frame set over the in-memory test database (states 100-102) with fringe result 1; showResults(generator) sets the
// other results before the display model is generated.
template <typename ShowResults>
zrf::ref<XQFrameSet> XQFxExpTestFrameSet(XQDatabase* database, ShowResults showResults)
{
    zrf::ref<XQFrameSet> frameSet(new XQFrameSet);
    zrf::OpenGLCapabilities caps;
    caps.configureDesktopOpenGLSupport(3, 3, true);
    frameSet->ConfigureRenderingCapabilities(caps);
    frameSet->SetDatabase(database);
    XQIntArray states;
    for (int s : {100, 101, 102}) states.AddGrow(s);
    frameSet->GetGenerator()->SetStateIDs(states);
    frameSet->GetGenerator()->SetFEMModelID(0);
    frameSet->GetGenerator()->SetFringeResultID(XQResultID(1, -1));
    showResults(frameSet->GetGenerator());
    EXPECT_TRUE(frameSet->GetGenerator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
    return frameSet;
}
