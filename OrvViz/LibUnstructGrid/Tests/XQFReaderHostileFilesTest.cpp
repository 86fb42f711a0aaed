// Damaged and hostile block files on the whole reader road: each loads, or fails at once with a clear error,
// within the time and memory its size warrants.

#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Data/XQDataDisplacements.h"
#include "LibUnstructGrid/Data/XQDataElementResult.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataPartElementResult.h"
#include "LibUnstructGrid/Data/XQDataPartDisplacements.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDataScalarResult.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDataValueCollection.h"
#include "LibUnstructGrid/Data/XQDataVectorResult.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQFEMQuerySpec.h"
#include "LibUnstructGrid/Data/XQFEMResultSpec.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQFEMGeometryItem.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/XQFTestSupport.h"
#include "LibUnstructGrid/Tests/XqfHostileFiles.h"
#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace
{

using XQFTestSupport::HasMessage;
using XQFTestSupport::HasMessageStartingWith;
using XqfHostileFiles::RepeatedReferencesFile;
using XqfHostileFiles::Strip;

zrf::ref<XQDatabase> OpenDatabase(std::string const& path, XQError* error)
{
    zrf::ref<XQDatabase> database(new XQDatabase(new XQDataXQFInterface()));
    database->SetFilename(XQString(path.c_str()));
    if (!database->Open(nullptr, error))
    {
        return zrf::ref<XQDatabase>();
    }
    return database;
}

} // namespace

TEST(XQFReaderHostileFilesTest, RepeatedReferencesAreTakenOnce)
{
    // 2,000 references to blocks of 2,000 values: each block is read and applied once per request.
    int const n = 2000;
    std::string const path = XQFTestSupport::TextFile(RepeatedReferencesFile(n, 2000), "xqf-repeated");
    XQError error;
    zrf::ref<XQDatabase> database = OpenDatabase(path, &error);
    ASSERT_TRUE(database.notNull()) << error.GetError();
    XqfHostileFiles::RepeatedReferencesRequest const request;
    ASSERT_TRUE(database->AddState(1, request.m_spec, false, nullptr, &error));

    XQDataFEMModel const* model = database->GetFEMModel(1, 0);
    ASSERT_NE(model, nullptr);
    XQDataPartScalarResult const* heat = model->GetScalarByID(XQResultID(1, -1))->GetPart(0);
    ASSERT_NE(heat, nullptr);
    ASSERT_EQ(heat->GetNumResults(), n);
    EXPECT_DOUBLE_EQ(heat->GetValue(0), 0.5);
    EXPECT_DOUBLE_EQ(heat->GetValue(n - 1), n - 0.5);
    XQDataPartVectorResult const* flow = model->GetVectorByID(XQResultID(1, -1))->GetPart(0);
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->GetVector(7), XQVector(7, 0, 0));
    XQNodes const* moved = model->GetDisplacementsByID(1)->GetPart(0)->GetNodes();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetNodeCoordinates(3).z, 1.0);

    // The range and a value query over the same step.
    auto* reader = static_cast<XQDataXQFInterface*>(database->GetDataInterface());
    XQRealMinMax range;
    ASSERT_TRUE(reader->GetResultMinMax(XQ_RESTYPE_SCALAR, XQResultID(1, -1), 0, 1, &range));
    EXPECT_DOUBLE_EQ(range.GetMin(), 0.5);
    EXPECT_DOUBLE_EQ(range.GetMax(), n - 0.5);
    XQFEMQuerySpec query;
    query.SetFEMGeometry(const_cast<XQDataFEMGeometry*>(model->GetGeometry()));
    query.m_resultIDs.AddGrow(1);
    query.m_stateIDs.AddGrow(1);
    query.m_resultMapping = XQFEM_RESMAPPING_ELEMENT;
    query.m_femModelID = 0;
    query.SetItem(XQFEMGeometryItem(XQIndexID(0, -1), XQIndexID(3, -1), 255));
    XQDataValueCollection values;
    ASSERT_TRUE(reader->Query(query, &values, nullptr, &error));
    EXPECT_EQ(values.GetNumValues(), 1);
}

TEST(XQFReaderHostileFilesTest, StateTableHoldsTheStepsThatExist)
{
    // The only geometry step is numbered a million: one state, not a million.
    std::string const path = XQFTestSupport::TextFile(Strip(2, 1000000, ""), "xqf-far-step");
    XQError error;
    zrf::ref<XQDatabase> database = OpenDatabase(path, &error);
    ASSERT_TRUE(database.notNull()) << error.GetError();
    XQDatabaseMetaData const* meta = database->GetMetaData();
    ASSERT_EQ(meta->m_stateInfos.GetSize(), 1);
    EXPECT_EQ(meta->m_stateInfos[0]->m_id, 1000000);
    EXPECT_TRUE(meta->m_stateInfos[0]->m_name == XQString(L"Step : 1000000"));
    ASSERT_EQ(meta->m_stateInfos[0]->m_femGeometryIDs.GetNumItems(), 1);
    EXPECT_EQ(meta->m_stateInfos[0]->m_femGeometryIDs[0], meta->m_femGeometryInfos[0]->m_ids[0]);
    XQStateSpec spec;
    ASSERT_TRUE(database->AddState(1000000, spec, false, nullptr, &error));
    EXPECT_EQ(database->GetFEMModel(1000000, 0)->GetGeometry()->GetPart(0)->GetNumElements(), 2);

    // Steps 1, 2 and 4 in the step source with a geometry step 1: the table has those three records.
    std::string const gap = Strip(2, 1, "*RESULTS 1\n%NO_ID\n%DIMENSION 1\n%PER_ELEMENT #1\n1\n2\n\n"
                                        "*LUMARQSCALAR 1\n%STEP 1\n1\n%STEP 2\n1\n%STEP 4\n1\n\n");
    XQDataXQFInterface reader;
    XQStringArray files;
    files.AddGrow(XQString(XQFTestSupport::TextFile(gap, "xqf-gap").c_str()));
    ASSERT_TRUE(reader.Open(files, nullptr, &error));
    XQDatabaseMetaData gapMeta;
    ASSERT_TRUE(reader.GetMetaData(&gapMeta, nullptr, &error));
    ASSERT_EQ(gapMeta.m_stateInfos.GetSize(), 3);
    EXPECT_EQ(gapMeta.m_stateInfos[2]->m_id, 4);
    EXPECT_EQ(reader.GetStepIndex(4), 3);
    EXPECT_EQ(reader.GetLastStepNumber(), 4);
}

TEST(XQFReaderHostileFilesTest, ExtremeStepsAndResultIDsAreRefused)
{
    // A state whose step is the smallest int names no step; a result ID of the largest int leaves no ID above.
    std::string const text = Strip(2, 1,
                                   "*RESULTS 1\n%NO_ID\n%DIMENSION 1\n%PER_ELEMENT #1\n1\n2\n\n"
                                   "*LUMARQSCALAR 1\n%RESULT_ID #2147483647\n%STEP 1\n1\n\n"
                                   "*LUMARQSTATEINFO 1\n%STATE_ID 7\n%STEP -2147483648\n%STATE_NAME \"Bad\"\n"
                                   "%STATE_ID 1\n%STEP 1\n%STATE_NAME \"Good\"\n\n");
    XQDataXQFInterface reader;
    XQStringArray files;
    files.AddGrow(XQString(XQFTestSupport::TextFile(text, "xqf-extreme").c_str()));
    XQError error;
    ASSERT_TRUE(reader.Open(files, nullptr, &error));
    XQDatabaseMetaData meta;
    ASSERT_TRUE(reader.GetMetaData(&meta, nullptr, &error));
    ASSERT_EQ(meta.m_stateInfos.GetSize(), 2);
    EXPECT_EQ(reader.GetStepIndex(7), -1);
    EXPECT_EQ(reader.GetStepIndex(1), 0);

    zrf::ref<XQDataScalarResult> none(new XQDataScalarResult());
    XQFEMResultSpec spec;
    spec.m_stateID = 7;
    spec.m_resultID = INT_MAX;
    EXPECT_TRUE(reader.GetScalar(spec, none.p(), nullptr, &error));
    EXPECT_EQ(none->GetNumParts(), 0);

    zrf::LogCaptureScope capture(zrf::String(XQFTestSupport::XqfLogger()), 1);
    EXPECT_EQ(reader.GetNextUnusedScalarID(), -1);
    EXPECT_TRUE(HasMessage(capture, "No scalar result ID is left above the largest one taken."));
    EXPECT_EQ(reader.GetNextUnusedVectorID(), 10000000);
}

TEST(XQFReaderHostileFilesTest, CompressedSectionLargerThanItsBlockIsRefused)
{
    // A compressed result block of a million zeros, whose header is then made to say it holds two values:
    // the section's four million declared bytes are refused before they are inflated.
    int const numValues = 1000000;
    std::string const path = XqfTestFiles::TempPath("xqf-inflated");
    ASSERT_TRUE(XqfTestFiles::WriteFile(path, XqfTestFiles::COMPRESSED, false, [&](XQFParser& parser) {
        auto* block = new XQFResultBlock(&parser, 1);
        block->SetMappingType(XQF_RESULT_PER_NODE);
        block->SetMapToBlockID(1);
        std::vector<float> const zeros(static_cast<size_t>(numValues), 0.0f);
        block->SetResults(zeros.data(), numValues, nullptr);
        block->AddRef();
        bool const ok = parser.AddBlock(block) && block->WriteBlock();
        block->Release();
        return ok;
    }));
    std::string bytes = XqfTestFiles::ReadBytes(path);
    EXPECT_LT(bytes.size(), 20000u);
    std::string const counts = XQFTestSupport::Words({1, XQF_RESULT_PER_NODE, 0, numValues});
    size_t const at = bytes.find(counts);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, counts.size(), XQFTestSupport::Words({1, XQF_RESULT_PER_NODE, 0, 2}));
    ASSERT_TRUE(XqfTestFiles::WriteBytes(path, bytes));

    XQFParser parser{XQString(path.c_str())};
    ASSERT_TRUE(parser.ParseFile());
    XQFBlock* block = parser.GetBlock(XQF_RESULTS, 1);
    ASSERT_NE(block, nullptr);
    zrf::LogCaptureScope capture(zrf::String(XQFTestSupport::XqfLogger()), 1);
    EXPECT_FALSE(block->ReadBlock());
    EXPECT_TRUE(HasMessageStartingWith(capture, "Compressed data section declares 4000000 bytes, but its block holds 8"));
}

TEST(XQFReaderHostileFilesTest, PositionResultsFollowTheirSteps)
{
    // The step table of the position results is read as the other step blocks are: step 1 gives the vectors at
    // elements 1001 and 2001, step 5 the scalar at element 1002. (The text form of the model stores no result ID
    // for them, and a result without an ID is not loaded with a state.)
    for (XqfTestFiles::Format format : {XqfTestFiles::BINARY, XqfTestFiles::COMPRESSED})
    {
        std::string const path = XqfTestFiles::TempPath("xqf-positions");
        ASSERT_TRUE(XqfResultTestFiles::WriteResultModel(path, format)) << format;
        XQError error;
        zrf::ref<XQDatabase> database = OpenDatabase(path, &error);
        ASSERT_TRUE(database.notNull()) << format;
        XQDatabaseMetaData const* meta = database->GetMetaData();
        ASSERT_EQ(meta->m_elementResultInfos.GetSize(), 1) << format;
        int const id = meta->m_elementResultInfos[0]->m_id;
        XQResultIDArray positions;
        positions.AddGrow(XQResultID(id, -1));
        XQStateSpec spec;
        spec.m_pElementResultIDs = &positions;
        for (int state : {1, 5})
        {
            ASSERT_TRUE(database->AddState(state, spec, false, nullptr, &error)) << format << " " << state;
            XQDataElementResult const* result = database->GetFEMModel(state, 0)->GetElementResultByID(XQResultID(id, -1));
            ASSERT_NE(result, nullptr);
            ASSERT_EQ(result->GetNumParts(), 2);
            XQDataPartElementResult const* solid = result->GetPart(1);
            ASSERT_NE(solid, nullptr) << format << " " << state;
            if (state == 1)
            {
                EXPECT_NE(solid->Get3DResult(0), nullptr) << format;
                EXPECT_EQ(solid->Get3DResult(1), nullptr) << format;
                EXPECT_NE(solid->Get3DResult(2), nullptr) << format;
            }
            else
            {
                EXPECT_EQ(solid->Get1DResult(0), nullptr) << format;
                EXPECT_NE(solid->Get1DResult(1), nullptr) << format;
            }
        }
    }
}
