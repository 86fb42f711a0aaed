// Display-model cases with a visibility result appended to a container: their geometry changes from state to state,
// and every case still reads back through the container reader with each state listed once.
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/Tests/XQFxExportTestSupport.h"

#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Tests/XQDatabaseTestSupport.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The states of a case as the container reader lists them, each loaded with scalar 1: every part has elements and
// one value of scalar 1 per element, so the values of each state fit the geometry the state refers to.
void xqfxAppendExpectCaseReadsBack(XQFxZipMemFile* file, int caseId, XQFrameSet const* exported)
{
    SCOPED_TRACE(testing::Message() << "case " << caseId);
    XQFxExpTestReader back(file, caseId);
    ASSERT_TRUE(back.opened);
    XQDataStateInfoINPArray const& states = back.database->GetMetaData()->m_stateInfos;
    ASSERT_EQ(exported->GetNumFrames(), states.GetSize());
    XQResultIDArray scalars;
    scalars.AddGrow(XQResultID(1, -1));
    XQStateSpec spec;
    spec.m_pScalarResultIDs = &scalars;
    for (int s = 0; s < states.GetSize(); ++s)
    {
        int const stateId = states[s]->m_id;
        SCOPED_TRACE(stateId);
        EXPECT_EQ(exported->GetFrame(s)->GetDataStateID(), stateId);
        XQError error;
        ASSERT_TRUE(back.database->AddState(stateId, spec, false, nullptr, &error));
        XQDataState const* state = back.database->GetStateByID(stateId);
        ASSERT_NE(nullptr, state);
        ASSERT_GT(state->GetNumParts(nullptr), 0);
        for (int p = 0; p < state->GetNumParts(nullptr); ++p)
        {
            XQDataFEMPart const* part = state->GetFEMPart(p, nullptr);
            ASSERT_NE(nullptr, part);
            ASSERT_GT(part->GetNumElements(), 0) << p;
            XQDataPartScalarResult const* values = state->GetScalarPart(state->GetPartInstanceID(p, nullptr), XQResultID(1, -1));
            ASSERT_TRUE(values && values->GetResults()) << p;
            EXPECT_EQ(part->GetNumElements(), values->GetResults()->GetNumItems()) << p;
        }
    }
}

} // namespace

TEST(XQFxExportAppendTest, CasesWithAVisibilityResultReadBackWithTheirStatesOnceEach)
{
    zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator* generator) {
        generator->m_visibilityResultID = 8;
    });
    ASSERT_EQ(3, frameSet->GetNumFrames());

    enum class Road
    {
        SearchForADatabase, // AddCase looks for a database to reuse
        IntoDatabaseOne,    // the second case is written into the first case's database
        KeptOpen,           // one writer keeps its database open over both cases
    };
    for (Road const road : {Road::SearchForADatabase, Road::IntoDatabaseOne, Road::KeptOpen})
    {
        SCOPED_TRACE(static_cast<int>(road));
        zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
        int secondDatabase = 1;
        if (road == Road::KeptOpen)
        {
            std::string const path = ::testing::TempDir() + "xqfx_append_kept_open.xqfx";
            std::remove(path.c_str());
            {
                XQFxExport exporter(true);
                ASSERT_TRUE(exporter.Open(XQString(path.c_str())));
                ASSERT_EQ(1, exporter.AddCase(frameSet.p(), nullptr, nullptr, nullptr, nullptr));
                ASSERT_TRUE(exporter.Open(XQString(path.c_str())));
                ASSERT_EQ(2, exporter.AddCase(frameSet.p(), nullptr, nullptr, nullptr, nullptr));
                ASSERT_TRUE(exporter.Close());
            }
            ASSERT_TRUE(file->Load(XQString(path.c_str())));
            std::remove(path.c_str());
        }
        else
        {
            ASSERT_EQ(1, XQFxExpTestExportCase(file.p(), frameSet.p(), true, true, true));
            if (road == Road::SearchForADatabase)
            {
                // Geometry written per state is not shared with another case: the search finds no database.
                secondDatabase = XQFxExpTestExportCase(file.p(), frameSet.p(), false, true, true);
                EXPECT_EQ(2, secondDatabase);
            }
            else
            {
                XQFxExport exporter;
                ASSERT_TRUE(exporter.Open(file.p()));
                int databaseId = 1;
                int plotCount = 0;
                ASSERT_TRUE(exporter.WriteDatabase(frameSet.p(), nullptr, &databaseId, &plotCount, 2, nullptr));
                ASSERT_TRUE(exporter.WriteCase(frameSet.p(), nullptr, nullptr, nullptr, 2, databaseId));
                ASSERT_TRUE(exporter.Close());
            }
        }
        EXPECT_EQ(1, XQFxExpTestCaseDatabaseID(file.p(), 1));
        EXPECT_EQ(secondDatabase, XQFxExpTestCaseDatabaseID(file.p(), 2));
        xqfxAppendExpectCaseReadsBack(file.p(), 1, frameSet.p());
        xqfxAppendExpectCaseReadsBack(file.p(), 2, frameSet.p());
    }
}
