/*
 * Exercises XQDataFEMModel (result lists, value ranges, conversions, bounding boxes, set filling,
 * clean-up) and then the same kind of queries on XQDataState, which reaches parts through several
 * models. The helpers build a geometry of unit cubes 10 apart and lay scalars or displacements
 * over it part by part, so a geometry must exist before its results. Expected values can be worked
 * out by hand from the IDs, the spacing and the offsets. Steps within a test build on each other,
 * since they change the same model; the state tests start from a fixture holding two models.
 */
#include "FemTestModels.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <gtest/gtest.h>

namespace {

// A geometry of numParts single-hexahedron parts (IDs 1, 2, ...), part k at x = 10 k.
zrf::ref<XQDataFEMGeometry> MakeGeometry(int id, int numParts)
{
    zrf::ref<XQDataFEMGeometry> geometry(new XQDataFEMGeometry);
    geometry->SetID(id);
    for (int k = 0; k < numParts; ++k) {
        zrf::ref<XQDataFEMPart> part(new XQDataFEMPart);
        // IDs count from 1 while indices count from 0, so index k holds part ID k + 1. Instance
        // IDs and set items in the tests below carry the part ID, not the index.
        part->SetID(k + 1);
        zrf::ref<XQNodes> nodes = FemTestModels::CreateGridNodes(1, 1, 1, 1.0, XQVector(10.0 * k, 0.0, 0.0));
        zrf::ref<XQDataFEMElements> elements = FemTestModels::CreateHexahedronElements(1, 1, 1);
        // The local references end with each pass of the loop, so from here on the part keeps its
        // nodes and elements alive.
        part->SetNodes(nodes.p());
        part->SetElements(elements.p());
        geometry->AddPart(part.p());
    }
    return geometry;
}

// An element scalar result over the geometry: part k's single element holds first + k.
zrf::ref<XQDataScalarResult> MakeScalar(XQResultID id, const XQDataFEMGeometry* geometry, double first)
{
    zrf::ref<XQDataScalarResult> result(new XQDataScalarResult);
    result->SetID(id);
    result->SetNumParts(geometry->GetNumParts());
    for (int k = 0; k < geometry->GetNumParts(); ++k) {
        zrf::ref<XQDataPartScalarResult> part(new XQDataPartScalarResult);
        part->SetResultMapping(XQFEM_RESMAPPING_ELEMENT);
        part->SetNumResults(1);
        part->SetValue(0, first + k);
        // Must follow SetValue, so that the range covers the value just written.
        part->RecomputeMinMax();
        result->SetPart(k, part.p());
    }
    return result;
}

// Displacements over the geometry moving every node by offset; part `missing` gets a part without nodes.
zrf::ref<XQDataDisplacements> MakeDisplacements(int id, const XQDataFEMGeometry* geometry, const XQVector& offset,
                                                int missing = -1)
{
    zrf::ref<XQDataDisplacements> result(new XQDataDisplacements);
    result->SetID(id);
    result->SetNumParts(geometry->GetNumParts());
    for (int k = 0; k < geometry->GetNumParts(); ++k) {
        zrf::ref<XQDataPartDisplacements> part(new XQDataPartDisplacements);
        // The default of -1 matches no index, so then no part is left out. A skipped index still
        // receives a part object, which is a different case from an empty slot.
        if (k != missing) {
            const XQNodes* nodes = geometry->GetPart(k)->GetNodes();
            XQVectorArray* positions = new XQVectorArray;
            for (int n = 0; n < nodes->GetNumNodes(); ++n) {
                // Displacements hold the moved positions, not the differences: with offset (3, 4,
                // 0), a node at x = 10 is stored at x = 13.
                positions->AddGrow(nodes->GetNodeCoordinates(n) + offset);
            }
            zrf::ref<XQNodes> displaced(new XQNodes(positions, nullptr, nullptr));
            part->SetNodes(displaced.p());
        }
        result->SetPart(k, part.p());
    }
    return result;
}

// IDs need not be unique within a model: a and b share one, and lookup and deletion by ID act on
// the lowest slot that has it. The two numbers of an ID are compared together, so (1, -1) does not
// find (1, 2).
TEST(XQDataFEMModelTest, ListLookupsFindTheFirstSlot)
{
    zrf::ref<XQDataFEMGeometry> geometry = MakeGeometry(10, 1);
    zrf::ref<XQDataFEMModel> model(new XQDataFEMModel);
    model->SetGeometry(geometry.p());
    zrf::ref<XQDataScalarResult> a = MakeScalar(XQResultID(1, -1), geometry.p(), 0.0);
    zrf::ref<XQDataScalarResult> b = MakeScalar(XQResultID(1, -1), geometry.p(), 0.0);
    zrf::ref<XQDataScalarResult> c = MakeScalar(XQResultID(1, 2), geometry.p(), 0.0);
    zrf::ref<XQDataScalarResult> d = MakeScalar(XQResultID(3, -1), geometry.p(), 0.0);
    model->AddScalar(a.p());
    EXPECT_EQ(model->AddScalar(b.p()), 1);
    model->AddScalar(c.p());
    model->AddScalar(d.p());
    EXPECT_EQ(model->GetScalarByID(XQResultID(1, -1)), a.p());
    EXPECT_EQ(model->GetScalarIndex(XQResultID(1, 2)), 2);
    // One reference is the local one, the other the model's. The later checks for a count of 1
    // show that the model gives up its reference when a slot is deleted or cut off.
    EXPECT_EQ(a->refCount(), 2);

    ASSERT_TRUE(model->DeleteScalarByID(XQResultID(1, -1)));
    EXPECT_EQ(model->GetScalarByID(XQResultID(1, -1)), b.p());
    EXPECT_EQ(a->refCount(), 1);
    model->AddScalar(a.p());  // 4 slots: b, c, d, a
    // Shrinking keeps the front of the list, here b and c, and releases d and a. Growing to 5
    // afterwards appends empty slots 2, 3 and 4.
    ASSERT_TRUE(model->SetNumScalars(2));
    EXPECT_EQ(d->refCount(), 1);
    ASSERT_TRUE(model->SetNumScalars(5));
    EXPECT_EQ(model->GetScalar(4), nullptr);
    EXPECT_EQ(model->GetScalarIndex(XQResultID(1, 2)), 1);
    // Slot 3 is empty, so there is nothing to delete and the slot itself stays: the list still has
    // 5 entries for the next step.
    EXPECT_FALSE(model->DeleteScalar(3));

    XQResultIDArray ids;
    ids.AddGrow(XQResultID(7, -1));
    ids.AddGrow(XQResultID(1, 2));
    // One match is enough for success; the unknown ID 7 is passed over. Removing c takes the count
    // from 5 to 4 and leaves b followed by three empty slots, which the lookups below must step
    // over.
    EXPECT_TRUE(model->DeleteScalarsByID(ids));
    EXPECT_EQ(model->GetNumScalars(), 4);
    EXPECT_EQ(model->GetScalarByID(XQResultID(1, 2)), nullptr);

    model->SetScalar(1, d.p());
    EXPECT_EQ(model->GetScalarByID(XQResultID(3, -1)), d.p());
    EXPECT_EQ(model->GetPartIndex(1), 0);
    // Without a geometry there are no parts to search, which gives -1 rather than a failure.
    EXPECT_EQ(zrf::ref<XQDataFEMModel>(new XQDataFEMModel)->GetPartIndex(1), -1);
}

TEST(XQDataFEMModelTest, ScalarAndVectorRanges)
{
    zrf::ref<XQDataFEMGeometry> geometry = MakeGeometry(10, 2);
    zrf::ref<XQDataFEMModel> model(new XQDataFEMModel);
    model->SetGeometry(geometry.p());
    XQRealMinMax mm;
    // With no scalars in the model the call fails and the minimum still reads 1e300, far above the
    // values used here.
    EXPECT_FALSE(model->GetScalarMinMax(XQResultID(), &mm, XQFEM_RESMAPPING_ELEMENT));
    EXPECT_EQ(mm.GetMin(), 1e300);

    zrf::ref<XQDataScalarResult> first = MakeScalar(XQResultID(1, -1), geometry.p(), 2.0);
    zrf::ref<XQDataScalarResult> second = MakeScalar(XQResultID(2, -1), geometry.p(), -4.0);
    model->AddScalar(first.p());
    model->AddScalar(second.p());
    // A default ID asks for the range over the model's scalars together: 2 and 3 from the first,
    // -4 and -3 from the second, hence -4 to 3.
    ASSERT_TRUE(model->GetScalarMinMax(XQResultID(), &mm, XQFEM_RESMAPPING_ELEMENT));
    EXPECT_DOUBLE_EQ(mm.GetMin(), -4.0);
    EXPECT_DOUBLE_EQ(mm.GetMax(), 3.0);
    // The range is started afresh on each call. Were it widened instead, the minimum would still
    // be the -4 left by the call before.
    ASSERT_TRUE(model->GetScalarMinMax(XQResultID(1, -1), &mm, XQFEM_RESMAPPING_ELEMENT));
    EXPECT_DOUBLE_EQ(mm.GetMin(), 2.0);
    // The values are mapped to elements, so asking for another mapping finds nothing even though
    // the ID exists.
    EXPECT_FALSE(model->GetScalarMinMax(XQResultID(1, -1), &mm, XQFEM_RESMAPPING_ELEMENT_NODES));

    // Vector ranges are taken over lengths. Each node moves by (3, 4, 0), whose length is 5, so
    // minimum and maximum agree.
    model->AddDisplacements(MakeDisplacements(4, geometry.p(), XQVector(3.0, 4.0, 0.0)).p());
    ASSERT_TRUE(model->CreateVectorResult(4, true, false));
    ASSERT_TRUE(model->GetVectorMinMax(XQResultID(4, -1), &mm));
    EXPECT_DOUBLE_EQ(mm.GetMin(), 5.0);
    EXPECT_DOUBLE_EQ(mm.GetMax(), 5.0);
}

TEST(XQDataFEMModelTest, VectorResultsAndDisplacementsConvert)
{
    zrf::ref<XQDataFEMGeometry> geometry = MakeGeometry(10, 3);
    zrf::ref<XQDataFEMModel> model(new XQDataFEMModel);
    EXPECT_FALSE(model->CreateVectorResult(7, false, false));
    model->SetGeometry(geometry.p());
    // Part index 2 gets no displaced nodes, which lets the test follow a gap through both
    // conversions.
    model->AddDisplacements(MakeDisplacements(7, geometry.p(), XQVector(0.0, 0.0, 2.0), 2).p());

    ASSERT_TRUE(model->CreateVectorResult(7, true, false));
    const XQDataVectorResult* vectors = model->GetVectorByID(XQResultID(7, -1));
    ASSERT_NE(vectors, nullptr);
    ASSERT_EQ(vectors->GetNumParts(), 3);
    EXPECT_EQ(vectors->GetPart(0)->GetNumVectors(), 8);
    // A vector is the displaced position minus the geometry's node position, so the part's own
    // place at x = 10 cancels out and the offset of 2 in z remains.
    EXPECT_DOUBLE_EQ(vectors->GetPart(1)->GetVector(7).z, 2.0);
    EXPECT_EQ(vectors->GetPart(2), nullptr);  // no displaced nodes there

    // An existing vector result is kept, and so are the displacements, without the replace flag.
    ASSERT_TRUE(model->CreateVectorResult(7, false, false));
    EXPECT_NE(model->GetDisplacementsByID(7), nullptr);
    EXPECT_EQ(model->GetVectorByID(XQResultID(7, -1)), vectors);

    // Displacements from a vector result with a section take the result ID alone.
    model->GetVectorByID(XQResultID(7, -1))->SetID(XQResultID(5, 3));
    // This conversion removes the vector result it reads, whereas the one above left its
    // displacements in place. The plain pointer vectors holds no reference, so it must not be used
    // after this call.
    ASSERT_TRUE(model->CreateDisplacements(XQResultID(5, 3), false, false));
    EXPECT_EQ(model->GetVectorByID(XQResultID(5, 3)), nullptr);
    const XQDataDisplacements* displacements = model->GetDisplacementsByID(5);
    ASSERT_NE(displacements, nullptr);
    const XQNodes* moved = displacements->GetPart(1)->GetNodes();
    ASSERT_NE(moved, nullptr);
    // Converting back adds the vector to the geometry's node: part index 1 starts at (10, 0, 0),
    // and the vector (0, 0, 2) moves it to z = 2.
    EXPECT_DOUBLE_EQ(moved->GetNodeCoordinates(0).x, 10.0);
    EXPECT_DOUBLE_EQ(moved->GetNodeCoordinates(0).z, 2.0);
    // The nodes made by the conversion carry no IDs of their own.
    EXPECT_EQ(moved->GetID(0), -1);
    EXPECT_EQ(displacements->GetPart(2), nullptr);
    EXPECT_FALSE(model->CreateDisplacements(XQResultID(9, -1), false, false));
}

TEST(XQDataFEMModelTest, BoundingBoxes)
{
    zrf::ref<XQDataFEMModel> model(new XQDataFEMModel);
    XQBox box(XQVector(1.0, 1.0, 1.0), XQVector(2.0, 2.0, 2.0));
    // Without a geometry the call fails and leaves the caller's box as it was, with its minimum
    // still at 1.
    EXPECT_FALSE(model->GetBoundingBox(&box, -1, -1));
    EXPECT_DOUBLE_EQ(box.GetMin().x, 1.0);

    // Part 1 has no nodes: it adds nothing (in particular not the origin).
    zrf::ref<XQDataFEMGeometry> geometry = MakeGeometry(10, 2);
    geometry->GetPart(0)->SetNodes(nullptr);
    model->SetGeometry(geometry.p());
    // The box is replaced, not extended: the old minimum of 1 would otherwise survive. Only the
    // second cube counts, from x = 10 to 11.
    ASSERT_TRUE(model->GetBoundingBox(&box, -1, -1));
    EXPECT_DOUBLE_EQ(box.GetMin().x, 10.0);
    EXPECT_DOUBLE_EQ(box.GetMax().x, 11.0);
    EXPECT_FALSE(model->GetPartBoundingBox(&box, 0, -1, -1));

    // Part index 0 has to be left out here, because MakeDisplacements reads the nodes of the parts
    // it does not skip and this part has none.
    model->AddDisplacements(MakeDisplacements(4, geometry.p(), XQVector(0.0, 0.0, 5.0), 0).p());
    zrf::ref<XQDataTransformations> transformations(new XQDataTransformations);
    transformations->SetID(7);
    XQMatrix4 matrix;
    matrix.Translate(0.0, 100.0, 0.0);
    // One matrix per part, in part order, so two parts need two entries.
    transformations->AddMatrix(matrix);
    transformations->AddMatrix(matrix);
    model->AddTransformations(transformations.p());
    // The IDs 4 and 7 choose the displacements and the transformations. They move along different
    // axes, so each shows by itself: z goes from 0 to 5 and y from 0 to 100.
    ASSERT_TRUE(model->GetPartBoundingBox(&box, 1, 4, 7));
    EXPECT_DOUBLE_EQ(box.GetMin().y, 100.0);
    EXPECT_DOUBLE_EQ(box.GetMin().z, 5.0);
}

TEST(XQDataFEMModelTest, SetsFilledFromScalarsAndUserProperties)
{
    zrf::ref<XQDataFEMGeometry> geometry = MakeGeometry(10, 3);
    zrf::ref<XQDataFEMModel> model(new XQDataFEMModel);
    model->SetGeometry(geometry.p());
    model->AddScalar(MakeScalar(XQResultID(1, -1), geometry.p(), 5.0).p());  // 5, 6, 7

    zrf::ref<XQDataSet> set(new XQDataSet);
    set->SetType(XQ_ITEM_ELEMENT);
    EXPECT_FALSE(model->AddToSetByScalar(set.p(), XQResultID(2, -1), -1, XQRealRange(0.0, 10.0)));
    // Of the values 5, 6 and 7, the range 5.5 to 7 takes 6 and 7, so its upper end is included.
    // Each item names geometry ID, part ID and element index, giving parts 2 and 3 with element 0.
    ASSERT_TRUE(model->AddToSetByScalar(set.p(), XQResultID(1, -1), -1, XQRealRange(5.5, 7.0)));
    ASSERT_EQ(set->GetNumItems(), 2);
    EXPECT_TRUE(set->Get(0) == XQDataSetItem(10, 2, 0));
    EXPECT_TRUE(set->Get(1) == XQDataSetItem(10, 3, 0));
    // Items already in the set stay when a further call adds to it, so the count goes from 2 to 3.
    ASSERT_TRUE(model->AddToSetByScalar(set.p(), XQResultID(1, -1), 1, XQRealRange(0.0, 10.0)));
    EXPECT_EQ(set->GetNumItems(), 3);

    XQIntArray column;
    column.AddGrow(42);
    // A column has one value per element, here just one. The other two parts have no such property
    // and are passed over without making the call fail.
    geometry->GetPart(1)->GetElements()->AddUserProperty(column);
    XQIntArray values;
    values.AddGrow(41);
    values.AddGrow(42);
    zrf::ref<XQDataSet> byProperty(new XQDataSet);
    byProperty->SetType(XQ_ITEM_ELEMENT);
    // An element is taken when its value equals one of those listed, so 42 matches although 41
    // does not.
    ASSERT_TRUE(model->AddToSetByUserProperty(byProperty.p(), 0, -1, values));
    ASSERT_EQ(byProperty->GetNumItems(), 1);
    EXPECT_TRUE(byProperty->Get(0) == XQDataSetItem(10, 2, 0));
    // User properties belong to elements, so a set of nodes cannot be filled from them.
    byProperty->SetType(XQ_ITEM_NODE);
    EXPECT_FALSE(model->AddToSetByUserProperty(byProperty.p(), 0, -1, values));
}

// Two rules decide what goes. Scalars are judged by the list of used IDs and the stale set, so the
// local references to them do not protect them. Element results are judged by whether their parts
// are referenced from outside.
TEST(XQDataFEMModelTest, DeleteUnreferencedItems)
{
    zrf::ref<XQDataFEMGeometry> geometry = MakeGeometry(10, 1);
    zrf::ref<XQDataFEMModel> model(new XQDataFEMModel);
    model->SetGeometry(geometry.p());
    zrf::ref<XQDataScalarResult> used = MakeScalar(XQResultID(1, -1), geometry.p(), 0.0);
    zrf::ref<XQDataScalarResult> unused = MakeScalar(XQResultID(2, -1), geometry.p(), 0.0);
    zrf::ref<XQDataScalarResult> stale = MakeScalar(XQResultID(3, -1), geometry.p(), 0.0);
    model->AddScalar(used.p());
    model->AddScalar(unused.p());
    model->AddScalar(stale.p());
    zrf::ref<XQDataElementResult> held(new XQDataElementResult);
    held->SetID(XQResultID(9, -1));
    zrf::ref<XQDataPartElementResult> heldPart(new XQDataPartElementResult);
    held->AddPart(heldPart.p());
    model->AddElementResult(held.p());
    zrf::ref<XQDataElementResult> empty(new XQDataElementResult);
    empty->SetID(XQResultID(8, -1));
    empty->SetNumParts(1);
    model->AddElementResult(empty.p());
    model->AddDisplacements(MakeDisplacements(4, geometry.p(), XQVector(0.0, 0.0, 1.0)).p());

    XQResultIDArray usedScalars;
    usedScalars.AddGrow(XQResultID(1, -1));
    std::set<zrf::ref<XQRefCountClass>> staleSet;
    staleSet.insert(zrf::ref<XQRefCountClass>(stale.p()));

    // Without deleting unreferenced data only the stale candidate goes and leaves the stale set.
    EXPECT_EQ(model->DeleteUnreferencedItems(usedScalars, XQResultIDArray(), false, &staleSet), 1);
    EXPECT_TRUE(staleSet.empty());
    EXPECT_EQ(model->GetScalarByID(XQResultID(3, -1)), nullptr);

    // The position result whose part is held elsewhere stays, as does the one without parts.
    EXPECT_EQ(model->DeleteUnreferencedItems(usedScalars, XQResultIDArray(), true, &staleSet), 2);
    EXPECT_NE(model->GetScalarByID(XQResultID(1, -1)), nullptr);
    EXPECT_EQ(model->GetScalarByID(XQResultID(2, -1)), nullptr);
    EXPECT_NE(model->GetElementResultByID(XQResultID(9, -1)), nullptr);
    EXPECT_NE(model->GetElementResultByID(XQResultID(8, -1)), nullptr);
    EXPECT_EQ(model->GetNumDisplacements(), 0);
    // Gives up the last outside reference to the part, so the next call deletes its result; the
    // result without parts still stays.
    heldPart = nullptr;
    EXPECT_EQ(model->DeleteUnreferencedItems(usedScalars, XQResultIDArray(), true, &staleSet), 1);

    // A null stale set breaks a precondition. The failed assertion must be set to continue and the
    // log captured before the call, so that the test can go on and read the message naming the
    // argument.
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture(zrf::String("orv.zrf"), 1);
    EXPECT_EQ(model->DeleteUnreferencedItems(usedScalars, XQResultIDArray(), true, nullptr), 0);
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_NE(capture.messages()[0].toUtf8String().find("staleObjectSet"), std::string::npos);
}

// State 5 holds model 1 with geometry 10 (three parts) and model 2 with geometry 20 (two parts).
// Global part indices therefore run 0 to 2 in the first model and 3 to 4 in the second. Each test
// gets a fresh fixture, so it may change the models freely.
class XQDataStateTest : public ::testing::Test
{
protected:
    XQDataStateTest() : m_state(new XQDataState), m_first(new XQDataFEMModel), m_second(new XQDataFEMModel)
    {
        m_state->SetID(5);
        m_first->SetID(1);
        m_first->SetGeometry(MakeGeometry(10, 3).p());
        m_second->SetID(2);
        m_second->SetGeometry(MakeGeometry(20, 2).p());
        m_state->AddFEMModel(m_first.p());
        m_state->AddFEMModel(m_second.p());
    }

    zrf::ref<XQDataState> m_state;
    zrf::ref<XQDataFEMModel> m_first;
    zrf::ref<XQDataFEMModel> m_second;
};

TEST_F(XQDataStateTest, GlobalPartOrder)
{
    EXPECT_EQ(m_state->GetNumParts(nullptr), 5);
    struct Case
    {
        int global;
        XQDataFEMModel* model;
        int local;
    };
    // Local indices come from taking off the parts of the models before: global 4 less the 3 parts
    // of the first model is local 1 in the second.
    const Case cases[] = {{0, m_first.p(), 0}, {2, m_first.p(), 2}, {3, m_second.p(), 0}, {4, m_second.p(), 1}};
    for (const Case& c : cases) {
        int local = -1;
        XQDataFEMModel* model = nullptr;
        ASSERT_TRUE(m_state->GetFEMModelAndPartIndex(c.global, &local, &model, nullptr)) << c.global;
        EXPECT_EQ(model, c.model);
        EXPECT_EQ(local, c.local);
    }
    int local = 77;
    // Index 5 is one past the end: an ordinary failure that leaves the output untouched, unlike
    // the negative index further down, which trips an assertion. The model output may be null, the
    // local index may not.
    EXPECT_FALSE(m_state->GetFEMModelAndPartIndex(5, &local, nullptr, nullptr));
    EXPECT_EQ(local, 77);
    EXPECT_EQ(m_state->GetFEMPart(5, nullptr), nullptr);
    EXPECT_TRUE(m_state->GetPartInstanceID(5, nullptr) == XQPartInstanceID());
    EXPECT_TRUE(m_state->GetPartInstanceID(3, nullptr) == XQPartInstanceID(5, 2, 20, 1));

    // With a model list the numbering follows the list; unknown IDs, empty slots and models without a
    // geometry contribute nothing.
    XQIntArray ids;
    ids.AddGrow(2);
    ids.AddGrow(9);
    ids.AddGrow(1);
    // The list order 2, 9, 1 puts the two parts of model 2 at indices 0 and 1, and model 1 starts
    // at 2.
    EXPECT_EQ(m_state->GetFEMModelByPartIndex(0, &ids), m_second.p());
    EXPECT_EQ(m_state->GetFEMModelByPartIndex(2, &ids), m_first.p());
    // Growing to 3 leaves an empty slot at index 2, so the model without a geometry lands behind
    // it at index 3.
    m_state->SetNumFEMModels(3);
    zrf::ref<XQDataFEMModel> bare(new XQDataFEMModel);
    m_state->AddFEMModel(bare.p());
    EXPECT_EQ(m_state->GetNumParts(nullptr), 5);

    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture(zrf::String("orv.zrf"), 1);
    EXPECT_FALSE(m_state->GetFEMModelAndPartIndex(-1, &local, nullptr, nullptr));
    EXPECT_FALSE(m_state->GetFEMModelAndPartIndex(0, nullptr, nullptr, nullptr));
    ASSERT_EQ(capture.messages().size(), 2u);
    EXPECT_NE(capture.messages()[0].toUtf8String().find("iGlobalIndex >= 0"), std::string::npos);
    EXPECT_NE(capture.messages()[1].toUtf8String().find("piLocalIndex"), std::string::npos);
}

TEST_F(XQDataStateTest, PartInstanceLookups)
{
    // The values are 0 for part ID 1 and 1 for part ID 2, so the value read back tells which part
    // was found.
    m_second->AddScalar(MakeScalar(XQResultID(1, -1), m_second->GetGeometry(), 0.0).p());
    zrf::ref<XQDataVisibilityResult> visibility(new XQDataVisibilityResult);
    visibility->SetNumParts(2);
    zrf::ref<XQDataPartVisibilityResult> shown(new XQDataPartVisibilityResult);
    visibility->SetPart(1, shown.p());
    // No ID was set on this result, and the lookup below finds it under -1.
    m_second->AddVisibilityResult(visibility.p());

    // The state ID and geometry ID of the instance take no part.
    const XQPartInstanceID instance(99, 2, 77, 2);
    const XQDataPartScalarResult* part = m_state->GetScalarPart(instance, XQResultID(1, -1));
    ASSERT_NE(part, nullptr);
    EXPECT_DOUBLE_EQ(part->GetValue(0), 1.0);
    // A default ID finds no single part here, although in the model's range query it stands for
    // the scalars together.
    EXPECT_EQ(m_state->GetScalarPart(instance, XQResultID()), nullptr);
    EXPECT_EQ(m_state->GetScalarPart(XQPartInstanceID(99, 1, 77, 2), XQResultID(1, -1)), nullptr);
    EXPECT_EQ(m_state->GetVisibilityPart(instance, -1), shown.p());
    EXPECT_EQ(m_state->GetDisplacementPart(instance, -1), nullptr);
    EXPECT_EQ(m_state->GetTransformationMatrix(instance, -1), nullptr);

    XQRealMinMax mm;
    // A model ID of -1 searches across the models; the first has no scalars and does not make the
    // call fail. Naming model 1 alone does fail.
    ASSERT_TRUE(m_state->GetScalarMinMax(-1, XQResultID(1, -1), &mm, XQFEM_RESMAPPING_ELEMENT));
    EXPECT_DOUBLE_EQ(mm.GetMax(), 1.0);
    EXPECT_FALSE(m_state->GetScalarMinMax(1, XQResultID(1, -1), &mm, XQFEM_RESMAPPING_ELEMENT));
    EXPECT_FALSE(m_state->GetVectorMinMax(-1, XQResultID(), &mm));
}

TEST_F(XQDataStateTest, TotalsGeometryIDsAndBoxes)
{
    zrf::ref<XQDataFEMModel> sharing(new XQDataFEMModel);
    sharing->SetID(3);
    sharing->SetGeometry(m_first->GetGeometry());
    m_state->AddFEMModel(sharing.p());
    // A geometry shared by two models is counted once per model, giving 24 + 16 + 24 nodes and 3 +
    // 2 + 3 elements. The list of geometry IDs below names it only once.
    EXPECT_EQ(m_state->GetTotalNumNodes(), 8 * 3 + 8 * 2 + 8 * 3);
    EXPECT_EQ(m_state->GetTotalNumElements(), 8);

    XQIntArray geometryIDs;
    m_state->GetFEMGeometryIDs(&geometryIDs, nullptr);
    ASSERT_EQ(geometryIDs.GetNumItems(), 2);
    EXPECT_EQ(geometryIDs[1], 20);
    XQIntArray modelIDs;
    m_state->GetFEMModelIDs(&modelIDs);
    EXPECT_EQ(modelIDs.GetNumItems(), 3);
    EXPECT_EQ(m_state->GetFEMModelIndexFromGeometryID(20), 1);
    EXPECT_EQ(m_state->GetFEMGeometryByID(20), m_second->GetGeometry());

    // A model without a geometry adds nothing to the state box.
    zrf::ref<XQDataFEMModel> bare(new XQDataFEMModel);
    m_state->AddFEMModel(bare.p());
    XQBox box;
    ASSERT_TRUE(m_state->GetBoundingBox(&box, -1, -1));
    EXPECT_DOUBLE_EQ(box.GetMin().x, 0.0);
    m_first->SetGeometry(nullptr);
    // Both users of geometry 10 have to drop it before its part at x = 20 to 21 leaves the box.
    // What remains is the second model, from 0 to 11.
    sharing->SetGeometry(nullptr);
    ASSERT_TRUE(m_state->GetBoundingBox(&box, -1, -1));
    EXPECT_DOUBLE_EQ(box.GetMin().x, 0.0);
    EXPECT_DOUBLE_EQ(box.GetMax().x, 11.0);
    m_second->GetGeometry()->GetPart(0)->SetNodes(nullptr);
    ASSERT_TRUE(m_state->GetBoundingBox(&box, -1, -1));
    EXPECT_DOUBLE_EQ(box.GetMin().x, 10.0);

    zrf::ref<XQDataState> empty(new XQDataState);
    EXPECT_FALSE(empty->GetBoundingBox(&box, -1, -1));
    EXPECT_EQ(empty->GetMetaData(), nullptr);
}

} // namespace
