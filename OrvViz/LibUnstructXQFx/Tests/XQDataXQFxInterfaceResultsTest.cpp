/*
 * Checks how the reader turns stored result blocks into per-part arrays on a four-node beam model.
 * A test first fills a Container with the model, result blocks and values blocks, then builds a
 * ResTestSetup, which opens the reader on it and loads the state-1 geometry. Spec ties a result ID
 * and state to that geometry, and the getters spread the stored values over its parts. Blocks must
 * be added before the setup is built, because its constructor does the opening. The last test
 * provokes failures and compares error codes and log messages.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataDisplacements.h"
#include "LibUnstructGrid/Data/XQDataElementResult.h"
#include "LibUnstructGrid/Data/XQDataElementResult1D.h"
#include "LibUnstructGrid/Data/XQDataPartDisplacements.h"
#include "LibUnstructGrid/Data/XQDataPartElementResult.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartTensorResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDataPartVisibilityResult.h"
#include "LibUnstructGrid/Data/XQDataScalarResult.h"
#include "LibUnstructGrid/Data/XQDataTensorResult.h"
#include "LibUnstructGrid/Data/XQDataVectorResult.h"
#include "LibUnstructGrid/Data/XQDataVisibilityResult.h"
#include "LibUnstructGrid/Data/XQFEMResultSpec.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructXQFx/Tests/XQDataXQFxInterfaceTestContainer.h"
#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using xqfxgeomtest::Container;
using xqfxgeomtest::LoadGeometry;
using xqfxgeomtest::Result;
using xqfxgeomtest::Values;

namespace {

// Node block 1: four nodes (IDs 10 to 40) at (2 + i, 3, 4). Three parts on it: element block 1 (two beams,
// IDs 100, 101), element block 2 (one beam, ID 200) and a face set; states 1 and 2.
void resTestModel(Container& c)
{
    // The x coordinate runs from 2 to 5 while y and z stay fixed, so a node can be told by its
    // position: index 0 is (2, 3, 4) and index 1 is (3, 3, 4). The displacement checks start from
    // these numbers.
    std::vector<XQVectorFloat> nodes;
    for (int i = 0; i < 4; ++i) nodes.emplace_back(2.0f + static_cast<float>(i), 3.0f, 4.0f);
    c.AddNodes(1, nodes, {10, 20, 30, 40});
    // Connectivity counts node positions from zero, not node IDs. The first block therefore uses
    // nodes 0, 1, 2 and the second 2, 3, so node 2 is shared and its value has to reach both
    // parts.
    c.AddElements(1, 1, XQFEM_BEAMS, {0, 1, 1, 2}, {100, 101});
    c.AddElements(2, 1, XQFEM_BEAMS, {2, 3}, {200});
    // The face set starts at node 1, so its node order is shifted against the node block: values
    // {0.5, 1.5, 2.5, 3.5} must arrive here as {1.5, 2.5, 3.5}.
    c.AddFaceSet(1, 1, {{1, 2, 3}});
    std::vector<XQFxGeometryPart> parts = {XQFxGeometryPart(1, 1, XQFX_BLOCK_ELEMENTS), XQFxGeometryPart(2, 2, XQFX_BLOCK_ELEMENTS),
                                           XQFxGeometryPart(3, 1, XQFX_BLOCK_INDEXED_FACE_SET)};
    // Both states list the same parts, which is what lets the state-1 geometry serve for results
    // of state 2.
    c.AddGeometry({1, 2, 3}, {{1, parts}, {2, parts}});
}

// Here states maps a state ID to the IDs of its values blocks; the key -1 stands for every state.
// The block ID is the key inside the file, while a spec asks by result ID, so the tests keep the
// two different.
Result resTestResult(int blockID, XQFEMResultType type, int resultID, XQFEMResultMappingType mapping,
                     std::map<int, std::vector<int>> const& states)
{
    Result r;
    r.m_blockID = blockID;
    r.m_type = type;
    r.m_resultID = resultID;
    r.m_mapping = mapping;
    r.m_states = states;
    r.m_name = "Result " + std::to_string(resultID);
    return r;
}

// mapTo is the ID of the node or element block the values belong to, and values is a flat list
// with dimension floats per item: 12 floats of dimension 3 are four vectors. Without ids an item
// is matched by its position in that block.
Values resTestValues(int id, int mapTo, int dimension, std::vector<float> const& values, std::vector<int> const& ids = {})
{
    Values v;
    v.m_id = id;
    v.m_mapTo = mapTo;
    v.m_dimension = dimension;
    v.m_values = values;
    v.m_ids = ids;
    return v;
}

// Reader opened on the model with its state-1 geometry.
struct ResTestSetup
{
    XQDataXQFxInterface reader;
    XQDatabaseMetaData meta;
    zrf::ref<XQDataFEMGeometry> geometry;

    // The checks are EXPECT because the ASSERT macros return from the function and cannot be used
    // in a constructor. A failed open therefore does not stop the test that builds this object.
    explicit ResTestSetup(Container& c)
    {
        EXPECT_TRUE(c.Open(&reader, &meta));
        geometry = LoadGeometry(&reader, 1);
        EXPECT_TRUE(geometry.p());
    }

    // The spec carries the state-1 geometry even when stateID is 2, so the values of both states
    // are laid out on the same parts.
    XQFEMResultSpec Spec(int resultID, int stateID = 1, int sectionID = -1)
    {
        XQFEMResultSpec spec;
        spec.m_resultID = resultID;
        spec.m_stateID = stateID;
        spec.m_sectionID = sectionID;
        spec.SetFEMGeometry(geometry.p());
        return spec;
    }
};

// A part without a result gives an empty vector, so a comparison fails with a readable difference
// instead of reading through a null pointer.
std::vector<double> resTestScalars(XQDataScalarResult const* result, int part)
{
    XQDataPartScalarResult const* p = result->GetPart(part);
    if (!p) return {};
    return std::vector<double>(p->GetResults()->GetData(), p->GetResults()->GetData() + p->GetNumResults());
}

class ResTestProgress : public XQProgress
{
public:
    void OnUpdateMessage(XQString const& message) override { m_messages.push_back(zrf::String(message).toUtf8String()); }
    std::vector<std::string> m_messages;
};

constexpr double RES_UNDEFINED = XQ_UNDEFINED_REAL;

} // namespace

TEST(XQDataXQFxInterfaceResultsTest, ScalarsReachThePartsBySourceIndexAndByID)
{
    Container c;
    resTestModel(c);
    // 0: per node without IDs, for every state.
    c.AddResult(resTestResult(1, XQ_RESTYPE_SCALAR, 0, XQFEM_RESMAPPING_NODES, {{-1, {1}}}));
    // Matched by position: beams of part 0 use nodes 0, 1, 2 and get 0.5, 1.5, 2.5. These
    // fractions are exact in float and double, which allows comparing with equality.
    c.AddValues(resTestValues(1, 1, 1, {0.5f, 1.5f, 2.5f, 3.5f}));
    // 1: per node with IDs; state 2 lacks node 20.
    c.AddResult(resTestResult(2, XQ_RESTYPE_SCALAR, 1, XQFEM_RESMAPPING_NODES, {{1, {2}}, {2, {3}}}));
    // The IDs are shuffled on purpose. Node 10 has value 1, 20 has 2, 30 has 3 and 40 has 4;
    // matching by position would hand part 0 the values 4, 1, 3 instead of 1, 2, 3.
    c.AddValues(resTestValues(2, 1, 1, {4, 1, 3, 2}, {40, 10, 30, 20}));
    c.AddValues(resTestValues(3, 1, 1, {4, 1, 3}, {40, 10, 30}));
    // 2: per element, one values block per element block; IDs on the first only.
    c.AddResult(resTestResult(3, XQ_RESTYPE_SCALAR, 2, XQFEM_RESMAPPING_ELEMENT, {{-1, {4, 5}}}));
    // Element 101 is the second beam of its block, so the single value must land at index 1 and
    // leave element 100 undefined.
    c.AddValues(resTestValues(4, 1, 1, {7}, {101}));
    c.AddValues(resTestValues(5, 2, 1, {9}));
    // 3: the undefined marker and a large defined value.
    c.AddResult(resTestResult(4, XQ_RESTYPE_SCALAR, 3, XQFEM_RESMAPPING_NODES, {{-1, {6}}}));
    c.AddValues(resTestValues(6, 1, 1, {3.0e38f, 2.9e38f, 0, 0}));
    // 4: only vectors: their lengths.
    c.AddResult(resTestResult(5, XQ_RESTYPE_SCALAR, 4, XQFEM_RESMAPPING_NODES, {{-1, {7}}}));
    // As vectors these are (3, 4, 0), (0, 0, 2), (1, 0, 0) and zero, so the lengths on part 0 are
    // 5, 2 and 1.
    c.AddValues(resTestValues(7, 1, 3, {3, 4, 0, 0, 0, 2, 1, 0, 0, 0, 0, 0}));
    // 5: values of a block the file lacks.
    c.AddResult(resTestResult(6, XQ_RESTYPE_SCALAR, 5, XQFEM_RESMAPPING_NODES, {{-1, {8}}}));
    c.AddValues(resTestValues(8, 99, 1, {1, 2, 3, 4}));
    // Built last, since the constructor opens the container with the blocks added so far.
    ResTestSetup s(c);

    for (int state : {1, 2})
    {
        SCOPED_TRACE(state);
        zrf::ref<XQDataScalarResult> result(new XQDataScalarResult);
        XQError error;
        ASSERT_TRUE(s.reader.GetScalar(s.Spec(0, state), result.p(), nullptr, &error));
        ASSERT_EQ(result->GetNumParts(), 3);
        EXPECT_EQ(resTestScalars(result.p(), 0), (std::vector<double>{0.5, 1.5, 2.5}));
        EXPECT_EQ(resTestScalars(result.p(), 1), (std::vector<double>{2.5, 3.5}));
        EXPECT_EQ(resTestScalars(result.p(), 2), (std::vector<double>{1.5, 2.5, 3.5}));
        EXPECT_EQ(result->GetPart(0)->GetResultMapping(), XQFEM_RESMAPPING_NODES);
    }

    // By node ID; the object reused for state 2 gets no value of state 1 for node 20.
    zrf::ref<XQDataScalarResult> byID(new XQDataScalarResult);
    ASSERT_TRUE(s.reader.GetScalar(s.Spec(1, 1), byID.p(), nullptr, nullptr));
    EXPECT_EQ(resTestScalars(byID.p(), 0), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(resTestScalars(byID.p(), 2), (std::vector<double>{2, 3, 4}));
    ASSERT_TRUE(s.reader.GetScalar(s.Spec(1, 2), byID.p(), nullptr, nullptr));
    EXPECT_EQ(resTestScalars(byID.p(), 0), (std::vector<double>{1, RES_UNDEFINED, 3}));
    EXPECT_EQ(resTestScalars(byID.p(), 1), (std::vector<double>{3, 4}));
    EXPECT_EQ(resTestScalars(byID.p(), 2), (std::vector<double>{RES_UNDEFINED, 3, 4}));
    // The undefined entry stays out of the range: over {1, undefined, 3} the maximum is 3.
    EXPECT_EQ(byID->GetPart(0)->GetMinMax().GetMax(), 3.0);

    zrf::ref<XQDataScalarResult> perElement(new XQDataScalarResult);
    ASSERT_TRUE(s.reader.GetScalar(s.Spec(2), perElement.p(), nullptr, nullptr));
    EXPECT_EQ(resTestScalars(perElement.p(), 0), (std::vector<double>{RES_UNDEFINED, 7}));
    EXPECT_EQ(resTestScalars(perElement.p(), 1), (std::vector<double>{9}));
    // The face-set part belongs to neither element block, so values per element give it no part
    // result at all, rather than an array of undefined values.
    EXPECT_EQ(perElement->GetPart(2), nullptr);
    EXPECT_EQ(perElement->GetPart(0)->GetResultMapping(), XQFEM_RESMAPPING_ELEMENT);

    zrf::ref<XQDataScalarResult> marker(new XQDataScalarResult);
    ASSERT_TRUE(s.reader.GetScalar(s.Spec(3), marker.p(), nullptr, nullptr));
    std::vector<double> const values = resTestScalars(marker.p(), 0);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], RES_UNDEFINED);
    // The expected number is the float widened to double; the double literal 2.9e38 would differ
    // from it in the last digits.
    EXPECT_EQ(values[1], static_cast<double>(2.9e38f));

    zrf::ref<XQDataScalarResult> lengths(new XQDataScalarResult);
    ASSERT_TRUE(s.reader.GetScalar(s.Spec(4), lengths.p(), nullptr, nullptr));
    EXPECT_EQ(resTestScalars(lengths.p(), 0), (std::vector<double>{5, 2, 1}));

    // Values mapped to a block the file lacks are refused before any of them is read.
    zrf::ref<XQDataScalarResult> unmapped(new XQDataScalarResult);
    EXPECT_FALSE(s.reader.GetScalar(s.Spec(5), unmapped.p(), nullptr, nullptr));
    // Values blocks are freed after use; the result block stays.
    EXPECT_FALSE(s.reader.GetDatabase()->GetBlockByID(XQFX_BLOCK_RESULT_VALUES, 1)->IsLoaded());
    EXPECT_TRUE(s.reader.GetDatabase()->GetBlockByID(XQFX_BLOCK_RESULTS, 1)->IsLoaded());
}

TEST(XQDataXQFxInterfaceResultsTest, VectorsTensorsDisplacementsVisibilityAndPositions)
{
    Container c;
    resTestModel(c);
    c.AddResult(resTestResult(1, XQ_RESTYPE_VECTOR, 0, XQFEM_RESMAPPING_NODES, {{-1, {1}}}));
    // Node 20 has the marker in x alone and zeros after it, yet the whole vector has to come out
    // undefined.
    c.AddValues(resTestValues(1, 1, 3, {1, 2, 3, 3.0e38f, 0, 0, 4, 5, 6}, {10, 20, 30}));
    Result relative = resTestResult(2, XQ_RESTYPE_DISPLACEMENT, 1, XQFEM_RESMAPPING_NODES, {{-1, {2}}});
    c.AddResult(relative);
    c.AddValues(resTestValues(2, 1, 3, {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0}));
    Result absolute = resTestResult(3, XQ_RESTYPE_DISPLACEMENT, 2, XQFEM_RESMAPPING_NODES, {{-1, {3}}});
    // Non-relative values are positions, not offsets: node 10 ends at (1, 0, 0) instead of (2, 3,
    // 4) plus (1, 0, 0).
    absolute.m_relative = false;
    c.AddResult(absolute);
    c.AddValues(resTestValues(3, 1, 3, {1, 0, 0}, {10}));
    c.AddResult(resTestResult(4, XQ_RESTYPE_VISIBILITY, 3, XQFEM_RESMAPPING_ELEMENT, {{-1, {4, 5}}}));
    // These two values sit on either side of the limit: 0.49 hides the element, and 0.5 itself
    // already shows it.
    c.AddValues(resTestValues(4, 1, 1, {0.49f, 0.5f}));
    c.AddValues(resTestValues(5, 2, 1, {1.0f}));
    c.AddResult(resTestResult(5, XQ_RESTYPE_TENSOR, 4, XQFEM_RESMAPPING_ELEMENT, {{-1, {6}}}));
    c.AddValues(resTestValues(6, 1, 6, {1, 2, 3, 4, 5, 6, 3.0e38f, 0, 0, 0, 0, 0}));
    c.AddResult(resTestResult(6, XQ_RESTYPE_ELEMENT, 5, XQFEM_RESMAPPING_ELEMENT, {{-1, {1}}}));
    // The three points name element indices 1, 5 and -1 in a block of two elements. Just the first
    // is in range, so element 1 gets one point and the other two are dropped without failing the
    // read.
    c.AddPositionValues(1, 1, {1, 5, -1}, {XQVectorFloat(1, 2, 3), XQVectorFloat(), XQVectorFloat()}, {8.5f, 1, 1});
    ResTestSetup s(c);

    zrf::ref<XQDataVectorResult> vectors(new XQDataVectorResult);
    ASSERT_TRUE(s.reader.GetVector(s.Spec(0), vectors.p(), nullptr, nullptr));
    XQVectorArray const* v = vectors->GetPart(0)->GetVectors();
    ASSERT_EQ(v->GetNumItems(), 3);
    EXPECT_EQ((*v)[0], XQVector(1, 2, 3));
    EXPECT_TRUE((*v)[1] == XQ_UNDEFINED_VECTOR);
    EXPECT_EQ((*v)[2], XQVector(4, 5, 6));
    // Node 40 has no vector.
    EXPECT_TRUE((*vectors->GetPart(1)->GetVectors())[1] == XQ_UNDEFINED_VECTOR);

    // Displacements out of the vectors: an undefined vector leaves the node where it is.
    zrf::ref<XQDataDisplacements> fromVectors(new XQDataDisplacements);
    ASSERT_TRUE(s.reader.CreateDisplacementFromVector(s.Spec(0), fromVectors.p(), nullptr, nullptr));
    EXPECT_EQ(fromVectors->GetID(), 0);
    // Node 10 moves from (2, 3, 4) by its vector (1, 2, 3) to (3, 5, 7).
    EXPECT_EQ(fromVectors->GetPart(0)->GetNodes()->GetNodeCoordinates(0), XQVector(3, 5, 7));
    EXPECT_EQ(fromVectors->GetPart(0)->GetNodes()->GetNodeCoordinates(1), XQVector(3, 3, 4));

    zrf::ref<XQDataDisplacements> moved(new XQDataDisplacements);
    ASSERT_TRUE(s.reader.GetDisplacement(s.Spec(1), moved.p(), nullptr, nullptr));
    EXPECT_EQ(moved->GetID(), 1);
    EXPECT_EQ(moved->GetPart(0)->GetNodes()->GetNodeCoordinates(0), XQVector(3, 3, 4));
    zrf::ref<XQDataDisplacements> positions(new XQDataDisplacements);
    ASSERT_TRUE(s.reader.GetDisplacement(s.Spec(2), positions.p(), nullptr, nullptr));
    XQNodes const* nodes = positions->GetPart(0)->GetNodes();
    EXPECT_EQ(nodes->GetNodeCoordinates(0), XQVector(1, 0, 0));
    // A node without a value keeps its own position.
    EXPECT_EQ(nodes->GetNodeCoordinates(1), XQVector(3, 3, 4));

    zrf::ref<XQDataVisibilityResult> visibility(new XQDataVisibilityResult);
    ASSERT_TRUE(s.reader.GetVisibility(s.Spec(3), visibility.p(), nullptr, nullptr));
    XQUbyteArray const* shown = visibility->GetPart(0)->GetVisibility();
    ASSERT_EQ(shown->GetNumItems(), 2);
    EXPECT_EQ((*shown)[0], 0);
    EXPECT_EQ((*shown)[1], 1);
    EXPECT_EQ((*visibility->GetPart(1)->GetVisibility())[0], 1);

    ResTestProgress progress;
    zrf::ref<XQDataTensorResult> tensors(new XQDataTensorResult);
    ASSERT_TRUE(s.reader.GetTensor(s.Spec(4), tensors.p(), &progress, nullptr));
    EXPECT_EQ(progress.m_messages, (std::vector<std::string>{"Getting Scalar Result..."}));
    XQRealArray const* t = tensors->GetPart(0)->GetResults();
    // Two elements with six components lie one after the other, so index 5 is the last component
    // of the first element and index 6 the first of the second.
    ASSERT_EQ(t->GetNumItems(), 12);
    EXPECT_EQ((*t)[5], 6.0);
    EXPECT_EQ((*t)[6], RES_UNDEFINED);

    zrf::ref<XQDataElementResult> points(new XQDataElementResult);
    ASSERT_TRUE(s.reader.GetElementResult(s.Spec(5), points.p(), nullptr, nullptr));
    XQDataPartElementResult const* part = points->GetPart(0);
    ASSERT_TRUE(part);
    // There is a slot for each of the two beams; one without points holds null, so callers must
    // test the pointer before using it.
    EXPECT_EQ(part->GetNum1DResults(), 2);
    EXPECT_EQ(part->Get1DResult(0), nullptr);
    ASSERT_TRUE(part->Get1DResult(1));
    EXPECT_EQ(part->GetNum1DResultPoints(), 1);
    EXPECT_EQ(points->GetPart(1), nullptr);
}

TEST(XQDataXQFxInterfaceResultsTest, FailuresGiveCodeAndMessage)
{
    Container c;
    resTestModel(c);
    // The values themselves are well formed and found; the unknown mapping alone makes applying
    // them fail.
    c.AddResult(resTestResult(1, XQ_RESTYPE_SCALAR, 0, XQFEM_RESMAPPING_UNKNOWN, {{-1, {1}}}));
    c.AddValues(resTestValues(1, 1, 1, {1, 2, 3, 4}));
    c.AddResult(resTestResult(2, XQ_RESTYPE_VECTOR, 1, XQFEM_RESMAPPING_NODES, {{1, {77}}}));
    c.AddResult(resTestResult(3, XQ_RESTYPE_SCALAR, 2, XQFEM_RESMAPPING_NODES, {{1, {1}}}));
    ResTestSetup s(c);
    // Opened after the setup, so nothing logged while opening the file is captured.
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");

    XQError error;
    zrf::ref<XQDataScalarResult> scalars(new XQDataScalarResult);
    EXPECT_FALSE(s.reader.GetScalar(s.Spec(0), scalars.p(), nullptr, &error));
    EXPECT_EQ(error.GetError(), XQError::XQ_ERR_INVALID_FORMAT);
    EXPECT_EQ(xqfxtest::TakeMessages(capture).back(),
              "Error applying scalar results from XQFx file. (result ID 0, section ID -1) (DB ID 1)");

    // Reset, so that the code of the previous failure cannot satisfy the next check.
    error = XQError();
    zrf::ref<XQDataVectorResult> vectors(new XQDataVectorResult);
    EXPECT_FALSE(s.reader.GetVector(s.Spec(1), vectors.p(), nullptr, &error));
    EXPECT_EQ(error.GetError(), XQError::XQ_ERR_INVALID_FORMAT);
    EXPECT_EQ(xqfxtest::TakeMessages(capture).back(),
              "Could not find result values block (block ID 77) referenced by result block (block ID 2) (result ID 1, "
              "section ID -1) (DB ID 1)");
    // A vector result without the state is an error, a scalar one succeeds with nothing fed.
    EXPECT_FALSE(s.reader.GetVector(s.Spec(1, 2), vectors.p(), nullptr, &error));
    EXPECT_EQ(xqfxtest::TakeMessages(capture).back(),
              "Cannot find result definition for state ID 2 (result ID 1, section ID -1) (DB ID 1)");
    EXPECT_TRUE(s.reader.GetScalar(s.Spec(2, 2), scalars.p(), nullptr, nullptr));
    EXPECT_EQ(scalars->GetPart(0), nullptr);

    error = XQError();
    EXPECT_FALSE(s.reader.GetScalar(s.Spec(55), scalars.p(), nullptr, &error));
    EXPECT_EQ(error.GetError(), XQError::XQ_ERR_INVALID_FORMAT);
    EXPECT_EQ(xqfxtest::TakeMessages(capture).back(), "Cannot find block for result (ID 55, section ID -1) (DB ID 1)");
}
