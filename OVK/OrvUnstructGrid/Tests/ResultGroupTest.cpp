/*
 * Results are added, set and removed through a group and then counted in the FEM model bound to
 * it, or put into the model first and picked up by the group through updateLkObjects. The two
 * sides have to agree on number, order and identity, and this is read through the private
 * accessors that expose the library object behind each wrapper. Static conversions between the
 * enums of both sides are tested without a group. In the update tests the order counts: bind the
 * model, update, then compare wrapper pointers with those of an earlier update.
 */
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataPartScalar.h"
#include "OrvUnstructGrid/DataPartScalar_p.h"
#include "OrvUnstructGrid/DataPartVector.h"
#include "OrvUnstructGrid/DataPartVector_p.h"
#include "OrvUnstructGrid/DataPartVisibility.h"
#include "OrvUnstructGrid/DataResultDisplacement.h"
#include "OrvUnstructGrid/DataResultGroup.h"
#include "OrvUnstructGrid/DataResultGroup_p.h"
#include "OrvUnstructGrid/DataResultScalar.h"
#include "OrvUnstructGrid/DataResultScalar_p.h"
#include "OrvUnstructGrid/DataResultSymmetricTensor.h"
#include "OrvUnstructGrid/DataResultTransformation.h"
#include "OrvUnstructGrid/DataResultVector.h"
#include "OrvUnstructGrid/DataResultVisibility.h"
#include "OrvUnstructGrid/DataResultVisibility_p.h"
#include "OrvUnstructGrid/ResultWrapperIndex.h"

#include "UgTestSupport.h"

#include "LibCore/zrfLogger.h"

#include "OrvCore/Constants.h"
#include "OrvCore/Mat4d.h"
#include "OrvCore/PtrRef.h"

#include "LibUnstructGrid/Data/XQDataFEMModel.h"

#include <gtest/gtest.h>

using orv::Mat4d;
using orv::PtrRef;
using namespace orv::ug;

namespace {

// A group bound to a FEM model of its own, as a state binds it.
PtrRef<DataResultGroup> boundGroup(XQDataFEMModel* model)
{
    // The model comes in as a raw pointer. The tests keep it in a zrf::ref declared before the
    // group, and since locals are destroyed in reverse order, the model outlives the group's
    // reference.
    PtrRef<DataResultGroup> group = new DataResultGroup(new DataGeometry);
    DataResultGroupPrivate::get(group.get())->setXqModel(model);
    return group;
}

} // namespace

TEST(DataResultGroup, IndexLookupsGiveFirstMatchOrUndefined)
{
    zrf::ref<XQDataFEMModel> model = new XQDataFEMModel;
    PtrRef<DataResultGroup> group = boundGroup(model.p());
    // With nothing added there is no position to give. Zero cannot serve as the answer, because 0
    // is the position of a first result.
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, group->scalarIndex(0));
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, group->symmetricTensorIndex(0));
    EXPECT_EQ(nullptr, group->scalar(0));

    // Positions 0, 1 and 2 now hold the ids 4, 5 and 5. The two results with id 5 differ only in
    // mapping, which the lookup does not consider, so scalarIndex(5) stops at position 1.
    group->addScalar(new DataResultScalar(4, PER_NODE));
    group->addScalar(new DataResultScalar(5, PER_NODE));
    group->addScalar(new DataResultScalar(5, PER_ELEMENT));
    EXPECT_EQ(1u, group->scalarIndex(5));
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, group->scalarIndex(6));
    // A repeated id is not merged or refused: the model holds all three scalars.
    EXPECT_EQ(3, model->GetNumScalars());
    // Three scalars have the indexes 0 to 2, so 3 is the first index past the end and gives null.
    EXPECT_EQ(nullptr, group->scalar(3));
}

TEST(DataResultGroup, RemovingAKindKeepsTheOthersAndTheModelInStep)
{
    zrf::ref<XQDataFEMModel> model = new XQDataFEMModel;
    PtrRef<DataResultGroup> group = boundGroup(model.p());
    // There are two vectors but one result of each other kind. A removal that stops after the
    // first vector would leave 1, and one that reaches into another list would turn a count of 1
    // into 0.
    group->addScalar(new DataResultScalar(1, PER_NODE));
    group->addVector(new DataResultVector(2, PER_NODE));
    group->addVector(new DataResultVector(3, PER_NODE));
    group->addDisplacement(new DataResultDisplacement(4));
    group->addSymmetricTensor(new DataResultSymmetricTensor(5, PER_ELEMENT));

    group->removeAllVectors();
    EXPECT_EQ(0u, group->vectorCount());
    EXPECT_EQ(0, model->GetNumVectors());
    EXPECT_EQ(1u, group->scalarCount());
    EXPECT_EQ(1u, group->displacementCount());
    EXPECT_EQ(1u, group->symmetricTensorCount());
    EXPECT_EQ(1, model->GetNumScalars());
    EXPECT_EQ(1, model->GetNumDisplacements());
    EXPECT_EQ(1, model->GetNumTensors());

    // The test holds both results itself, so the replaced one still exists when pointers are
    // compared and its address cannot have been reused for the other.
    PtrRef<DataResultVisibility> first = new DataResultVisibility;
    PtrRef<DataResultVisibility> second = new DataResultVisibility;
    group->setVisibility(first.get());
    group->setVisibility(second.get());
    // The second call replaces the first result instead of adding to it, so the model has 1 and
    // not 2. This has to hold before entry 0 is read.
    ASSERT_EQ(1, model->GetNumVisibilityResults());
    EXPECT_EQ(DataResultVisibilityPrivate::get(second.get())->xqVisibilityResult(), model->GetVisibilityResult(0));
    EXPECT_EQ(second.get(), group->visibility());
    group->removeVisibility();
    EXPECT_EQ(0, model->GetNumVisibilityResults());
    EXPECT_EQ(nullptr, group->visibility());

    // The transformation is also a single slot, and both setting and removing it reach the model.
    group->setTransformation(new DataResultTransformation);
    EXPECT_EQ(1, model->GetNumTransformations());
    group->removeTransformation();
    EXPECT_EQ(0, model->GetNumTransformations());
}

TEST(DataResultGroup, ConversionsFollowTheTables)
{
    // The function is overloaded for both directions, and the enum type of the argument selects
    // which table is read.
    EXPECT_EQ(XQ_RESTYPE_TENSOR, DataResultGroupPrivate::resultType(SYMMETRIC_TENSOR));
    EXPECT_EQ(VISIBILITY, DataResultGroupPrivate::resultType(XQ_RESTYPE_VISIBILITY));
    EXPECT_EQ(SYMMETRIC_TENSOR, DataResultGroupPrivate::resultType(XQ_RESTYPE_TENSOR));
    EXPECT_EQ(XQ_RESTYPE_VISIBILITY, DataResultGroupPrivate::resultType(VISIBILITY));
    // The two "none" values map to each other. They are distinct from UNDEFINED_RESULT_TYPE, which
    // is the answer for a library value that the table does not list.
    EXPECT_EQ(XQ_RESTYPE_NONE, DataResultGroupPrivate::resultType(NO_RESULT_TYPE));
    EXPECT_EQ(NO_RESULT_TYPE, DataResultGroupPrivate::resultType(XQ_RESTYPE_NONE));
    EXPECT_EQ(NO_STRAIN_TYPE, DataResultGroupPrivate::strainType(XQ_STRAIN_NONE));
    EXPECT_EQ(XQ_STRAIN_NONE, DataResultGroupPrivate::strainType(NO_STRAIN_TYPE));
    // The two sides name this mapping differently, surface here and face there, so the pairing
    // rests on the table and not on like names.
    EXPECT_EQ(PER_ELEMENT_SURFACE, DataResultGroupPrivate::mappingType(XQFEM_RESMAPPING_ELEMENT_FACE));
    EXPECT_EQ(XQFEM_RESMAPPING_UNKNOWN, DataResultGroupPrivate::mappingType(UNDEFINED_MAPPING));
    EXPECT_EQ(PRINCIPAL_VECTOR_3, DataResultGroupPrivate::deriveOperation(static_cast<XQFEMResultDeriveOperation>(17)));
}

// Values read from files outside the tables give the fallback and a warning, never an assertion.
TEST(DataResultGroup, DataLibraryValuesOutsideTheTablesWarn)
{
    // The capture has to be open before the first conversion, as the expectations below search it
    // for the warnings logged on the way.
    zrf::LogCaptureScope capture("orv.comp.UnstructGrid");
    // The fallback for a mapping is PER_NODE, an ordinary mapping. From the return value alone a
    // caller cannot tell an unlisted 7 from a real per-node result; the warning tells them apart.
    EXPECT_EQ(PER_NODE, DataResultGroupPrivate::mappingType(static_cast<XQFEMResultMappingType>(7)));
    EXPECT_TRUE(ugLogged(capture, "Unsupported result mapping type"));
    // Each conversion has its own fallback: an undefined type here, no strain type and not derived
    // in the next two.
    EXPECT_EQ(UNDEFINED_RESULT_TYPE, DataResultGroupPrivate::resultType(static_cast<XQFEMResultType>(9)));
    EXPECT_EQ(NO_STRAIN_TYPE, DataResultGroupPrivate::strainType(static_cast<XQFEMStrainType>(5)));
    EXPECT_EQ(NOT_DERIVED, DataResultGroupPrivate::deriveOperation(static_cast<XQFEMResultDeriveOperation>(42)));
    EXPECT_TRUE(ugLogged(capture, "Unsupported result derive operation"));
}

TEST(DataResultGroup, UpdateKeepsWrappersAndSharesThemAcrossGroups)
{
    zrf::ref<XQDataFEMModel> model = new XQDataFEMModel;
    zrf::ref<XQDataScalarResult> shared = new XQDataScalarResult;
    shared->SetID(XQResultID(7, -1));
    zrf::ref<XQDataPartScalarResult> xqPart = new XQDataPartScalarResult;
    // The mapping is set on the part and not on the scalar result, so the PER_ELEMENT read from
    // the wrapper further down has to come from this part.
    xqPart->SetResultMapping(XQFEM_RESMAPPING_ELEMENT);
    // A null part at index 0 pushes the real one to index 1. If the update skipped nulls, the
    // wrapper would have one part and its indexes would no longer match the library's.
    shared->AddPart(nullptr);
    shared->AddPart(xqPart.p());
    model->AddScalar(shared.p());
    model->AddVector(new XQDataVectorResult);
    model->AddTransformations(new XQDataTransformations);

    PtrRef<DataResultGroup> group = boundGroup(model.p());
    // Null means there is no index of existing wrappers to draw from, so the group makes its own.
    DataResultGroupPrivate::get(group.get())->updateLkObjects(nullptr);
    ASSERT_EQ(1u, group->scalarCount());
    // This raw pointer, like those to the part, vector and transformation below, is kept to be
    // compared after the next update.
    DataResultScalar* scalar = group->scalar(0);
    EXPECT_EQ(7, scalar->resultId());
    EXPECT_EQ(PER_ELEMENT, scalar->resultMapping());
    ASSERT_EQ(2u, scalar->partCount());
    EXPECT_EQ(nullptr, scalar->part(0));
    DataPartScalar* part = scalar->part(1);
    ASSERT_NE(nullptr, part);
    EXPECT_EQ(xqPart.p(), DataPartScalarPrivate::get(part)->xqPart());
    DataResultVector* vector = group->vector(0);
    DataResultTransformation* transformation = group->transformation();
    ASSERT_NE(nullptr, transformation);

    // Nothing changed in the model, so a second update must return the same wrappers. If it made
    // new ones, pointers obtained from the group earlier would no longer be the group's results.
    DataResultGroupPrivate::get(group.get())->updateLkObjects(nullptr);
    EXPECT_EQ(scalar, group->scalar(0));
    EXPECT_EQ(part, scalar->part(1));
    EXPECT_EQ(vector, group->vector(0));
    EXPECT_EQ(transformation, group->transformation());

    // Another state's model holding the same scalar object: one wrapper in both groups.
    zrf::ref<XQDataFEMModel> otherModel = new XQDataFEMModel;
    otherModel->AddScalar(shared.p());
    PtrRef<DataResultGroup> other = boundGroup(otherModel.p());
    ResultWrapperIndex index;
    // The first group must enter its wrappers before the second one updates. With an empty index
    // the second group would find nothing for the shared scalar and make a second wrapper.
    DataResultGroupPrivate::get(group.get())->addToIndex(&index);
    DataResultGroupPrivate::get(other.get())->updateLkObjects(&index);
    EXPECT_EQ(scalar, other->scalar(0));

    // Without transformation and visibility in the model both become null.
    group->setVisibility(new DataResultVisibility);
    // These deletions go straight to the model, past the group, so it is the following update that
    // must clear the group's two slots.
    model->DeleteAllTransformations();
    model->DeleteAllVisibilityResults();
    DataResultGroupPrivate::get(group.get())->updateLkObjects(nullptr);
    EXPECT_EQ(nullptr, group->transformation());
    EXPECT_EQ(nullptr, group->visibility());
}

TEST(DataResultGroup, UpdateWarnsAndUsesTheFirstOfSeveralVisibilityResults)
{
    zrf::ref<XQDataFEMModel> model = new XQDataFEMModel;
    zrf::ref<XQDataVisibilityResult> first = new XQDataVisibilityResult;
    // Only the first result gets a part. The part count of 1 checked at the end therefore also
    // shows which of the two was taken.
    first->AddPart(new XQDataPartVisibilityResult);
    model->AddVisibilityResult(first.p());
    model->AddVisibilityResult(new XQDataVisibilityResult);
    PtrRef<DataResultGroup> group = boundGroup(model.p());
    zrf::LogCaptureScope capture("orv.comp.UnstructGrid", zrf::Logger::LEVEL_ERROR);
    DataResultGroupPrivate::get(group.get())->updateLkObjects(nullptr);
    // The logged text starts with the condition that did not hold, followed by the explanation.
    // The update still finishes and leaves a usable visibility.
    EXPECT_TRUE(ugLogged(capture, "m_femModel->GetNumVisibilityResults() == 1: more than one visibility result"));
    ASSERT_NE(nullptr, group->visibility());
    EXPECT_EQ(first.p(), DataResultVisibilityPrivate::get(group->visibility())->xqVisibilityResult());
    EXPECT_EQ(1u, group->visibility()->partCount());
    EXPECT_NE(nullptr, group->visibility()->part(0));
}

TEST(DataResult, IdsMappingsAndPartsMirrorTheDataLibrary)
{
    PtrRef<DataResultScalar> scalar = new DataResultScalar(7, PER_ELEMENT);
    EXPECT_EQ(7, scalar->resultId());
    EXPECT_EQ(PER_ELEMENT, scalar->resultMapping());
    const XQDataScalarResult* xqScalar = DataResultScalarPrivate::get(scalar.get())->xqScalarResult();
    // The id given to the constructor arrives in the library object as the result id, joined with
    // -1 as the section id.
    EXPECT_EQ(7, xqScalar->GetID().GetResultID());
    EXPECT_EQ(-1, xqScalar->GetID().GetSectionID());

    PtrRef<DataPartScalar> part = new DataPartScalar;
    // The new part has no mapping of its own choosing. Adding it writes the result's mapping into
    // it, so PER_ELEMENT is read back below as XQFEM_RESMAPPING_ELEMENT.
    scalar->addPart(part.get());
    // A null part takes up a place: both sides count 2, and the indexes of wrapper and library
    // stay aligned.
    scalar->addPart(nullptr);
    EXPECT_EQ(2u, scalar->partCount());
    EXPECT_EQ(nullptr, scalar->part(1));
    EXPECT_EQ(XQFEM_RESMAPPING_ELEMENT, DataPartScalarPrivate::get(part.get())->xqPart()->GetResultMapping());
    EXPECT_EQ(2, xqScalar->GetNumParts());
    scalar->removeAllParts();
    EXPECT_EQ(0u, scalar->partCount());
    EXPECT_EQ(0, xqScalar->GetNumParts());

    PtrRef<DataResultVector> vector = new DataResultVector(2, PER_ELEMENT_NODE);
    PtrRef<DataPartVector> vectorPart = new DataPartVector;
    vector->addPart(vectorPart.get());
    EXPECT_EQ(XQFEM_RESMAPPING_ELEMENT_NODES, DataPartVectorPrivate::get(vectorPart.get())->xqPart()->GetResultMapping());
    // The vector has one part, so index 5 is far out of range and gives null.
    EXPECT_EQ(nullptr, vector->part(5));

    // The temporary PtrRef holds the new result until the end of the full expression, then
    // releases it.
    EXPECT_EQ(3, PtrRef<DataResultDisplacement>(new DataResultDisplacement(3))->resultId());
}

TEST(DataResultTransformation, MatricesRoundTrip)
{
    PtrRef<DataResultTransformation> transformation = new DataResultTransformation;
    // The first twelve values all differ, so a swapped or transposed element would break the
    // equality. Small whole numbers are exact in both float and double, which makes an exact
    // comparison possible.
    const Mat4d matrix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 1);
    transformation->addPart(matrix);
    ASSERT_EQ(1u, transformation->partCount());
    EXPECT_TRUE(transformation->part(0) == matrix);
    transformation->removeAllParts();
    EXPECT_EQ(0u, transformation->partCount());
}
