// Container reader end to end: the shared fixtures, binary and text, without and with password, from disk and
// from memory, loaded through the results database; every state's geometry and results compared with what
// the writer stored.

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Data/XQDataDisplacements.h"
#include "LibUnstructGrid/Data/XQDataElementResult.h"
#include "LibUnstructGrid/Data/XQDataElementResult1D.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataPartDisplacements.h"
#include "LibUnstructGrid/Data/XQDataPartElementResult.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartTensorResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDataPartVisibilityResult.h"
#include "LibUnstructGrid/Data/XQDataScalarResult.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Data/XQDataSetManager.h"
#include "LibUnstructGrid/Data/XQDataTensorResult.h"
#include "LibUnstructGrid/Data/XQDataTransformations.h"
#include "LibUnstructGrid/Data/XQDataValue.h"
#include "LibUnstructGrid/Data/XQDataValueCollection.h"
#include "LibUnstructGrid/Data/XQDataVectorResult.h"
#include "LibUnstructGrid/Data/XQDataVisibilityResult.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQFEMQuerySpec.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQFEMGeometryItem.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

using namespace xqfxfixture;

namespace {

// Binary or text data, without or with password, from disk or from memory.
using EndToEndParam = std::tuple<bool, bool, bool>;

// Builds the readable suffix of each parameterized test: the tuple (true, false, true) gives
// "TextPlainDisk". The eight combinations give eight different names of letters only, as
// googletest needs for parameter names.
std::string endToEndName(testing::TestParamInfo<EndToEndParam> const& info)
{
    return std::string(std::get<0>(info.param) ? "Text" : "Binary") + (std::get<1>(info.param) ? "Protected" : "Plain") +
           (std::get<2>(info.param) ? "Disk" : "Memory");
}

// Runs each test body once per combination of the three switches. Options() hands the first two to
// the fixture writer and Open() uses the last two for reading. Both read the same GetParam(), so a
// container written with a password is also opened with one.
class XQDataXQFxEndToEndTest : public testing::TestWithParam<EndToEndParam>
{
protected:
    // The third switch is left out because it changes how the bytes are opened, not what they
    // contain.
    FixtureOptions Options() const
    {
        FixtureOptions options;
        options.ascii = std::get<0>(GetParam());
        options.protect = std::get<1>(GetParam());
        return options;
    }

    // A results database over a new reader of the fixture's case (disk: "path|case").
    zrf::ref<XQDatabase> Open(std::vector<unsigned char> const& bytes, int caseID, XQError* error)
    {
        // The concrete pointer is kept beside the database because SetPassword and the opening
        // from memory are called on the reader itself, after the database has been built around
        // it.
        auto* reader = new XQDataXQFxInterface;
        zrf::ref<XQDatabase> database(new XQDatabase(reader));
        // Has to come before both branches below, since either one may already need the password
        // while opening.
        if (std::get<1>(GetParam())) reader->SetPassword(kFixturePassword);
        bool opened = false;
        if (std::get<2>(GetParam()))
        {
            // The file lies in a folder held by the fixture object, not by this function, so it is
            // still there when states are loaded after Open() has returned.
            const std::string path = m_folder.File("fixture.xqfx");
            if (!SaveFixture(bytes, path)) return zrf::ref<XQDatabase>();
            // The case travels inside the file name: case 2 gives a name ending in
            // "fixture.xqfx|2". The memory branch passes the same number as an argument instead.
            database->SetFilename(XQString((path + "|" + std::to_string(caseID)).c_str()));
            opened = database->Open(nullptr, error);
        }
        else
        {
            XQFxZipMemFile* mem = NewFixtureMemFile(bytes);
            // This path goes around database->Open, so the metadata has to be fetched by a call of
            // its own. The && keeps that call from running on a reader that failed to open.
            opened = reader->Open(mem, caseID, nullptr, error) && database->UpdateMetaData(nullptr, error);
            // Gives back the local reference whether or not the opening succeeded; mem is not used
            // here after this.
            mem->release();
        }
        // Callers see failure as a null ref and test it with notNull(); a database that did not
        // open is never handed out.
        return opened ? database : zrf::ref<XQDatabase>();
    }

    xqfxtest::TempFolder m_folder;
};

// Loads a state with every result of fixture A.
bool endToEndLoadA(XQDatabase* database, int stateID, XQError* error)
{
    // Scalars 1 to 4 are requested with -1 in place of a section, while scalar 5 is requested once
    // for section 0 and once for section 1. That makes six IDs for five scalars, and the lookups
    // in endToEndCheckStateA must use the same pairs.
    XQResultIDArray scalars;
    for (int id = 1; id <= 4; ++id) scalars.AddGrow(XQResultID(id, -1));
    scalars.AddGrow(XQResultID(5, 0));
    scalars.AddGrow(XQResultID(5, 1));
    XQResultIDArray vectors;
    vectors.AddGrow(XQResultID(1, -1));
    XQResultIDArray tensors;
    tensors.AddGrow(XQResultID(1, -1));
    XQResultIDArray elementResults;
    elementResults.AddGrow(XQResultID(1, -1));
    XQIntArray displacements;
    displacements.AddGrow(1);
    displacements.AddGrow(2);
    XQIntArray transformations;
    transformations.AddGrow(1);
    XQIntArray visibility;
    visibility.AddGrow(1);
    XQIntArray sets;
    sets.AddGrow(1);
    sets.AddGrow(2);
    XQStateSpec spec;
    // The spec stores addresses of the local arrays, so they all have to stay in scope until
    // AddState has returned.
    spec.m_pScalarResultIDs = &scalars;
    spec.m_pVectorResultIDs = &vectors;
    spec.m_pTensorResultIDs = &tensors;
    spec.m_pElementResultIDs = &elementResults;
    spec.m_pDisplacementResultIDs = &displacements;
    spec.m_pTransformationResultIDs = &transformations;
    spec.m_pVisibilityResultIDs = &visibility;
    spec.m_pSetIDs = &sets;
    return database->AddState(stateID, spec, false, nullptr, error);
}

void endToEndExpectValue(double actual, float stored)
{
    if (stored > 2.99e38f)
        EXPECT_EQ(actual, XQ_UNDEFINED_REAL);
    else
        EXPECT_NEAR(actual, static_cast<double>(stored), 1e-5 * (1.0 + std::abs(static_cast<double>(stored))));
}

// One undefined component makes the whole vector undefined: for a stored (1, 3e38, 2) the reader
// must give XQ_UNDEFINED_REAL for x and z too, although those two were stored as ordinary numbers.
void endToEndExpectVector(XQVector const& actual, XQVectorFloat const& stored)
{
    if (stored.x > 2.99e38f || stored.y > 2.99e38f || stored.z > 2.99e38f)
    {
        EXPECT_EQ(actual.x, XQ_UNDEFINED_REAL);
        EXPECT_EQ(actual.z, XQ_UNDEFINED_REAL);
        return;
    }
    endToEndExpectValue(actual.x, stored.x);
    endToEndExpectValue(actual.y, stored.y);
    endToEndExpectValue(actual.z, stored.z);
}

// The node-block index of part node i.
int endToEndSource(XQDataFEMPart const* part, int i)
{
    // Parts number their nodes on their own, while the fixture formulas go by node-block index, so
    // each per-node comparison passes through this mapping. The array is dereferenced unchecked;
    // endToEndCheckStateA asserts that it exists before the first use.
    return (*part->GetNodes()->GetSourceIndexArray())[i];
}

// Expects state s to have been loaded by endToEndLoadA. Parts 0 to 3 are the shells, the beams,
// the face set and the solid; the solid has its own node block, hence the many p == 3 choices. A
// failed ASSERT leaves this function only, so the calling loop still goes on to the next state.
void endToEndCheckStateA(XQDatabase* database, int s)
{
    SCOPED_TRACE(s);
    XQDataFEMModel* model = database->GetFEMModel(s, 0);
    ASSERT_TRUE(model);
    XQDataFEMGeometry const* geometry = model->GetGeometry();
    ASSERT_TRUE(geometry);
    ASSERT_EQ(geometry->GetNumParts(), 4);
    // A face set holds faces and no elements, hence the 0 for part 2. The last part has two
    // elements in state 1 and one afterwards, so its node count must be taken from the loaded part
    // and not assumed.
    const int expectedElements[4] = {2, 2, 0, s == 1 ? 2 : 1};
    for (int p = 0; p < 4; ++p)
    {
        XQDataFEMPart const* part = geometry->GetPart(p);
        // The loops further down use the part, its nodes and the source indices without testing
        // them again; they depend on this check for all four parts.
        ASSERT_TRUE(part && part->GetNodes() && part->GetNodes()->GetSourceIndexArray()) << p;
        EXPECT_EQ(part->GetID(), p + 1);
        EXPECT_EQ(part->GetNumElements(), expectedElements[p]) << p;
    }

    // Coordinates and node IDs.
    for (int p = 0; p < 4; ++p)
    {
        XQDataFEMPart const* part = geometry->GetPart(p);
        XQVectorArray const* coords = part->GetNodes()->GetNodeArray();
        for (int i = 0; i < part->GetNumNodes(); ++i)
        {
            const int src = endToEndSource(part, i);
            // The index i is the part's own numbering and src the writer's, so a wrong source
            // index shows up here as a wrong coordinate.
            endToEndExpectVector((*coords)[i], p == 3 ? ANode2(src) : ANode1(src));
            if (p == 3)
            {
                EXPECT_EQ((*part->GetNodes()->GetIDArray())[i], ANode2ID(src));
            }
        }
        // Checked in both directions: the solid must have node IDs, and the other three parts must
        // not be given invented ones.
        EXPECT_EQ(part->GetNodes()->GetIDArray() != nullptr, p == 3) << p;
    }

    // Scalar 1 per node, undefined where the file holds the marker or no value.
    XQDataScalarResult const* temperature = model->GetScalarByID(XQResultID(1, -1));
    ASSERT_TRUE(temperature);
    for (int p = 0; p < 4; ++p)
    {
        XQDataFEMPart const* part = geometry->GetPart(p);
        XQDataPartScalarResult const* values = temperature->GetPart(p);
        ASSERT_TRUE(values && values->GetResults()) << p;
        // A per-node result has to arrive already rearranged to part order, one value for each
        // node of the part. That is why i indexes the values while src goes into the writer's
        // formula.
        ASSERT_EQ(values->GetNumResults(), part->GetNumNodes()) << p;
        for (int i = 0; i < part->GetNumNodes(); ++i)
        {
            // For the solid the formula takes the node ID instead of the index. Node ID 507 is the
            // exception and must read as undefined, whatever the formula would give.
            const int src = endToEndSource(part, i);
            if (p < 3)
                endToEndExpectValue(values->GetValue(i), AScalarNode1(s, src));
            else if (ANode2ID(src) == 507)
                EXPECT_EQ(values->GetValue(i), XQ_UNDEFINED_REAL);
            else
                endToEndExpectValue(values->GetValue(i), AScalarNode2(s, ANode2ID(src)));
        }
    }
    // Scalar 2 per element, by element ID on the shells.
    XQDataScalarResult const* elementScalar = model->GetScalarByID(XQResultID(2, -1));
    ASSERT_TRUE(elementScalar && elementScalar->GetPart(0) && elementScalar->GetPart(1));
    for (int e = 0; e < 2; ++e)
    {
        // Element IDs start at 101 in the shells and at 201 in the beams, so e = 1 compares with
        // the values written for elements 102 and 202.
        endToEndExpectValue(elementScalar->GetPart(0)->GetValue(e), AScalarElement(s, 101 + e));
        endToEndExpectValue(elementScalar->GetPart(1)->GetValue(e), AScalarElement(s, 201 + e));
    }
    // Scalar 3 per element node in every state; scalar 4 per face in state 1 only.
    XQDataScalarResult const* elementNodes = model->GetScalarByID(XQResultID(3, -1));
    ASSERT_TRUE(elementNodes && elementNodes->GetPart(0));
    // Two shells with four values each. The expected value takes no state argument, so the same
    // eight numbers must come back in every state.
    ASSERT_EQ(elementNodes->GetPart(0)->GetNumResults(), 8);
    for (int k = 0; k < 8; ++k) endToEndExpectValue(elementNodes->GetPart(0)->GetValue(k), AScalarElementNode(k));
    XQDataScalarResult const* faces = model->GetScalarByID(XQResultID(4, -1));
    ASSERT_TRUE(faces);
    if (s == 1)
    {
        ASSERT_TRUE(faces->GetPart(0));
        for (int f = 0; f < 2; ++f) endToEndExpectValue(faces->GetPart(0)->GetValue(f), AScalarFace(f));
    }
    else
    {
        // The result object itself exists in this state as well, as asserted above; just its
        // values for the shells are missing.
        EXPECT_FALSE(faces->GetPart(0));
    }
    // Scalar 5 in sections 0 and 1.
    for (int section = 0; section < 2; ++section)
    {
        // The section is part of the result ID, so the two sections are looked up as two separate
        // results.
        XQDataScalarResult const* sectioned = model->GetScalarByID(XQResultID(5, section));
        ASSERT_TRUE(sectioned && sectioned->GetPart(0)) << section;
        for (int e = 0; e < 2; ++e) endToEndExpectValue(sectioned->GetPart(0)->GetValue(e), AScalarSection(s, section, e));
    }

    // Vector 1 per node.
    XQDataVectorResult const* velocity = model->GetVectorByID(XQResultID(1, -1));
    ASSERT_TRUE(velocity);
    for (int p = 0; p < 4; ++p)
    {
        XQDataFEMPart const* part = geometry->GetPart(p);
        XQDataPartVectorResult const* vectors = velocity->GetPart(p);
        // The matching count is asserted first because the loop below calls GetVector(i) for every
        // node of the part.
        ASSERT_TRUE(vectors && vectors->GetNumVectors() == part->GetNumNodes()) << p;
        for (int i = 0; i < part->GetNumNodes(); ++i)
        {
            const int src = endToEndSource(part, i);
            endToEndExpectVector(vectors->GetVector(i), p == 3 ? AVectorNode2(s, src) : AVectorNode1(s, src));
        }
    }

    // Displacements: relative offsets added to the nodes; stored positions on node block 1 only (the solid's
    // node block has no values block, so the solid gets no displacements).
    for (int id = 1; id <= 2; ++id)
    {
        XQDataDisplacements const* displacements = model->GetDisplacementsByID(id);
        ASSERT_TRUE(displacements) << id;
        for (int p = 0; p < 4; ++p)
        {
            XQDataFEMPart const* part = geometry->GetPart(p);
            XQDataPartDisplacements const* moved = displacements->GetPart(p);
            if (id == 2 && p == 3)
            {
                EXPECT_FALSE(moved);
                continue;
            }
            // A displacement result holds moved nodes, not offsets, in the same number and order
            // as the part's own nodes. One source index therefore serves both.
            ASSERT_TRUE(moved && moved->GetNodes() && moved->GetNodes()->GetNumNodes() == part->GetNumNodes()) << id << " " << p;
            XQVectorArray const* positions = moved->GetNodes()->GetNodeArray();
            for (int i = 0; i < part->GetNumNodes(); ++i)
            {
                const int src = endToEndSource(part, i);
                XQVectorFloat expected = p == 3 ? ANode2(src) : ANode1(src);
                if (id == 1)
                {
                    XQVectorFloat const offset = p == 3 ? ADisplacementNode2(s, src) : ADisplacementNode1(s, src);
                    // An offset component above 2.99e38 stays above it when an ordinary coordinate
                    // is added, so endToEndExpectVector still expects an undefined position for
                    // it.
                    expected = XQVectorFloat(expected.x + offset.x, expected.y + offset.y, expected.z + offset.z);
                }
                else
                {
                    expected = APositionNode1(s, src);
                }
                endToEndExpectVector((*positions)[i], expected);
            }
        }
    }

    // Tensor 1 per element of the shells.
    XQDataTensorResult const* strain = model->GetTensorByID(XQResultID(1, -1));
    ASSERT_TRUE(strain && strain->GetPart(0));
    ASSERT_EQ(strain->GetPart(0)->GetNumTensors(), 2);
    for (int e = 0; e < 2; ++e)
    {
        double six[6];
        // GetTensor reports failure through its return value, so the six numbers are compared only
        // after it has succeeded.
        ASSERT_TRUE(strain->GetPart(0)->GetTensor(e, six));
        for (int c = 0; c < 6; ++c) endToEndExpectValue(six[c], ATensor(s, e, c));
    }

    // Visibility of the shells.
    XQDataVisibilityResult const* visibility = model->GetVisibilityResultByID(1);
    ASSERT_TRUE(visibility && visibility->GetPart(0) && visibility->GetPart(0)->GetVisibility());
    XQUbyteArray const& visible = *visibility->GetPart(0)->GetVisibility();
    ASSERT_EQ(visible.GetNumItems(), 2);
    // The writer stores visibility as a float and the reader gives a byte. The limit belongs to
    // the visible side: 0.5 itself counts as visible.
    for (int e = 0; e < 2; ++e) EXPECT_EQ(visible[e] != 0, AVisibility(s, e) >= 0.5f) << e;

    // Element results: one scalar at its position per shell element.
    XQDataElementResult const* elementResult = model->GetElementResultByID(XQResultID(1, -1));
    ASSERT_TRUE(elementResult && elementResult->GetPart(0));
    for (int e = 0; e < 2; ++e)
    {
        XQDataElementResult1D const* list = elementResult->GetPart(0)->Get1DResult(e);
        ASSERT_TRUE(list && list->GetNumResults() == 1) << e;
        endToEndExpectValue(list->GetResult(0), AElementResultValue(s, e));
        endToEndExpectVector(list->GetPosition(0), AElementResultPosition(e));
    }

    // Transformations: the shells and (state 1) the face set move.
    XQDataTransformations const* transformations = model->GetTransformationsByID(1);
    ASSERT_TRUE(transformations && transformations->GetNumMatrices() == 4);
    // There is one matrix per part, with the translation in the last column: (0, 3) is the shift
    // in x and (1, 3) the shift in y. The beams, part 1, are not moved and must have the identity.
    EXPECT_DOUBLE_EQ(transformations->GetMatrix(0).Get(0, 3), ATranslationShells(s).x);
    EXPECT_DOUBLE_EQ(transformations->GetMatrix(2).Get(1, 3), ATranslationFaces(s).y);
    EXPECT_TRUE(transformations->GetMatrix(1).IsIdentity());

    // Set 1 by indices: shell 1, beams 0 and 1.
    XQDataSet const* set = database->GetSetManager()->GetSetByID(1);
    ASSERT_TRUE(set);
    ASSERT_EQ(set->GetNumItems(), 3);
    // Set items name their part by ID, not by position: 1 means the shells at position 0 and 2 the
    // beams at position 1. Element indices do count from zero.
    EXPECT_EQ(set->Get(0).GetPartID(), 1);
    EXPECT_EQ(set->Get(0).GetElementIndex(), 1);
    EXPECT_EQ(set->Get(2).GetPartID(), 2);
    EXPECT_EQ(set->Get(2).GetElementIndex(), 1);

    // Value queries: scalar 1 at node ID 505 of the solid, vector 1 at the shells' third node.
    XQDataInterface* reader = database->GetDataInterface();
    XQFEMQuerySpec query;
    query.m_femModelID = 0;
    query.m_resultMapping = XQFEM_RESMAPPING_NODES;
    query.m_resultIDs.AddGrow(1);
    query.m_stateIDs.AddGrow(s);
    // The spec takes a non-const pointer while the model gives out its geometry as const, hence
    // the cast.
    query.SetFEMGeometry(const_cast<XQDataFEMGeometry*>(geometry));
    // Here -1 stands for an unknown index, so the reader has to find both the part (ID 4) and the
    // node (ID 505) by ID.
    query.SetItem(XQFEMGeometryItem(XQIndexID(-1, 4), XQIndexID(-1, 505), 255));
    XQDataValueCollection values;
    XQError error;
    ASSERT_TRUE(reader->Query(query, &values, nullptr, &error));
    ASSERT_EQ(values.GetNumValues(), 1);
    endToEndExpectValue(values.GetValue(0)->GetValue(), AScalarNode2(s, 505));
    EXPECT_EQ(values.GetValue(0)->m_itemID, 505);
    query.m_resultType = XQ_RESTYPE_VECTOR;
    // The opposite case: the node is given by its index 2 without an ID, as the shells' nodes have
    // none. Result ID 1 is still in the query but now means vector 1, because the result type was
    // changed.
    query.SetItem(XQFEMGeometryItem(XQIndexID(0, 1), XQIndexID(2, -1), 255));
    // Emptied so that the count and the vector checked next can come from the second query alone.
    values.ClearValues();
    ASSERT_TRUE(reader->Query(query, &values, nullptr, &error));
    ASSERT_EQ(values.GetNumValues(), 1);
    XQVector vector;
    ASSERT_TRUE(values.GetValue(0)->GetValue(&vector));
    // Index 2 counts in the part's own node order and has to be mapped to the node block before
    // the writer's formula applies.
    endToEndExpectVector(vector, AVectorNode1(s, endToEndSource(geometry->GetPart(0), 2)));
}

} // namespace

// Writes the container once, opens it once and then adds the states one after another to the same
// database, so the second state is loaded into a database that already holds the first.
TEST_P(XQDataXQFxEndToEndTest, FixtureALoadsEveryStateAsWritten)
{
    const std::vector<unsigned char> bytes = WriteFixtureA(Options());
    ASSERT_FALSE(bytes.empty());
    XQError error;
    zrf::ref<XQDatabase> database = Open(bytes, A_CASE_ID, &error);
    ASSERT_TRUE(database.notNull()) << error.GetError();
    ASSERT_EQ(database->GetMetaData()->m_stateInfos.GetSize(), 2);
    for (int s = 1; s <= A_NUM_STATES; ++s)
    {
        // Fatal, because the checks below read what this call has loaded.
        ASSERT_TRUE(endToEndLoadA(database.p(), s, &error)) << s << " " << error.GetError();
        endToEndCheckStateA(database.p(), s);
    }
}

// One container with two cases, each opened by its own ID from the same bytes. Both have a scalar
// 1, so a single spec serves both, but it lies on the nodes in the first case and on the elements
// in the second.
TEST_P(XQDataXQFxEndToEndTest, FixtureBLoadsBothCases)
{
    const std::vector<unsigned char> bytes = WriteFixtureB(Options());
    ASSERT_FALSE(bytes.empty());
    XQResultIDArray scalars;
    scalars.AddGrow(XQResultID(1, -1));
    XQStateSpec spec;
    spec.m_pScalarResultIDs = &scalars;
    XQError error;
    {
        // The inner scope lets go of the first database before the second Open(), which in the
        // disk runs writes fixture.xqfx again in the same folder.
        zrf::ref<XQDatabase> first = Open(bytes, B_FIRST_CASE_ID, &error);
        ASSERT_TRUE(first.notNull()) << error.GetError();
        ASSERT_TRUE(first->AddState(1, spec, false, nullptr, &error));
        XQDataFEMModel* model = first->GetFEMModel(1, 0);
        ASSERT_TRUE(model && model->GetGeometry() && model->GetGeometry()->GetNumParts() == 1);
        XQDataFEMPart const* part = model->GetGeometry()->GetPart(0);
        ASSERT_EQ(part->GetNumNodes(), 4);
        XQDataPartScalarResult const* pressure = model->GetScalarByID(XQResultID(1, -1))->GetPart(0);
        ASSERT_TRUE(pressure);
        // The expected value is the node-block index plus one: the node from index 2 must carry 3,
        // wherever the part has placed it.
        for (int i = 0; i < 4; ++i) endToEndExpectValue(pressure->GetValue(i), static_cast<float>(endToEndSource(part, i) + 1));
    }
    zrf::ref<XQDatabase> second = Open(bytes, B_SECOND_CASE_ID, &error);
    ASSERT_TRUE(second.notNull()) << error.GetError();
    ASSERT_EQ(second->GetMetaData()->m_stateInfos.GetSize(), 2);
    for (int s = 1; s <= 2; ++s)
    {
        ASSERT_TRUE(second->AddState(s, spec, false, nullptr, &error)) << s;
        XQDataFEMModel* model = second->GetFEMModel(s, 0);
        ASSERT_TRUE(model && model->GetGeometry() && model->GetGeometry()->GetNumParts() == 1);
        EXPECT_EQ(model->GetGeometry()->GetPart(0)->GetNumNodes(), 6);
        XQDataPartScalarResult const* pressure = model->GetScalarByID(XQResultID(1, -1))->GetPart(0);
        ASSERT_TRUE(pressure);
        for (int e = 0; e < 2; ++e) endToEndExpectValue(pressure->GetValue(e), BSecondPressure(s, e));
    }
}

// Bool() yields false and true, so the three of them give eight runs of each test above.
INSTANTIATE_TEST_SUITE_P(Fixtures, XQDataXQFxEndToEndTest, testing::Combine(testing::Bool(), testing::Bool(), testing::Bool()), endToEndName);
