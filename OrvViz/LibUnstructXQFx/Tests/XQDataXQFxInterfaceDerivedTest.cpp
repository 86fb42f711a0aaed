/*
 * Checks how an XQDataXQFxInterface registers, orders, computes and reads results derived from
 * vectors, tensors and displacements. The first two tests fill an XQDatabaseMetaData by hand and
 * compare the ID lists that come out, so numbering and order are part of what is pinned. The third
 * feeds small value sets straight to the formulas. The last goes the whole way: it builds a
 * container in memory, opens it, loads the geometry and then reads derived results through specs
 * that carry that geometry. The small helpers in the unnamed namespace build infos, list or search
 * them, and run one formula on one item.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDataResultInfoINPArray.h"
#include "LibUnstructGrid/Data/XQDataScalarResult.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDataVectorResult.h"
#include "LibUnstructGrid/Data/XQFEMResultSpec.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructXQFx/Tests/XQDataXQFxInterfaceTestContainer.h"
#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using xqfxgeomtest::Container;
using xqfxgeomtest::IntVector;
using xqfxgeomtest::LoadGeometry;
using xqfxgeomtest::Result;
using xqfxgeomtest::Values;

namespace {

// Builds an info mapped to nodes and leaves the base fields and derive operation as constructed,
// so a caller that wants a derived info sets those itself. Nothing here deletes the info; each
// caller adds it to an array of a meta data object.
XQDataResultInfo* derTestInfo(int id, XQFEMResultType type, char const* name)
{
    auto* info = new XQDataResultInfo();
    info->m_id = id;
    info->m_resultType = type;
    info->m_name = XQString(name);
    info->m_resultMapping = XQFEM_RESMAPPING_NODES;
    return info;
}

// Keeps the array order instead of sorting, because the tests compare the order of the infos as
// well as their IDs.
std::vector<int> derTestIDs(XQDataResultInfoINPArray const& infos)
{
    std::vector<int> ids;
    for (int i = 0; i < infos.GetSize(); ++i) ids.push_back(infos[i]->GetID());
    return ids;
}

// Returns the first match, or null if there is none. The base type is not compared, so bases of
// different types with the same ID, such as tensor 0 and displacement 0, are told apart by the
// operation alone.
XQDataResultInfo const* derTestFind(XQDataResultInfoINPArray const& infos, int baseID, XQFEMResultDeriveOperation operation)
{
    for (int i = 0; i < infos.GetSize(); ++i)
    {
        if (infos[i]->m_baseResultID == baseID && infos[i]->m_deriveOperation == operation) return infos[i];
    }
    return nullptr;
}

// Runs the formula on a single item and returns its scalar. The checks inside are non-fatal, so
// after a failed call the caller still gets a number, 0 if nothing was written.
double derTestScalar(XQDataXQFxInterface const& reader, XQFEMResultDeriveOperation operation, std::vector<double> const& item,
                     bool engineeringStrain = false)
{
    XQRealArray values;
    for (double v : item) values.AddGrow(v);
    double scalar = 0;
    XQVector vector;
    // Starts as the opposite of the expected answer, so the check below passes only if the call
    // sets the flag.
    bool isScalar = false;
    EXPECT_TRUE(reader.DeriveFromBaseValues(operation, values, &scalar, &vector, &isScalar, engineeringStrain));
    EXPECT_TRUE(isScalar);
    return scalar;
}

} // namespace

// Pins the numbering of derived infos, what they inherit from their base, and how they are spread
// over the states. The scalar, vector, tensor and displacement arrays each have their own ID
// range, so ID 0 or 4 can occur in several of them.
TEST(XQDataXQFxInterfaceDerivedTest, RegistrationGivesIDsNamesAndStates)
{
    XQDataXQFxInterface reader;
    XQDatabaseMetaData meta;
    for (int id = 0; id < 3; ++id) meta.m_scalarInfos.Add(derTestInfo(id, XQ_RESTYPE_SCALAR, "Temperature"));
    XQDataResultInfo* velocity = derTestInfo(4, XQ_RESTYPE_VECTOR, "Velocity");
    // Set on the base only; the check on scalar 7 further down expects the derived magnitude to
    // carry the same unit.
    velocity->SetAttribute(XQString("Unit"), XQString("m/s"));
    meta.m_vectorInfos.Add(velocity);
    meta.m_tensorInfos.Add(derTestInfo(0, XQ_RESTYPE_TENSOR, "Stress"));
    meta.m_displacementInfos.Add(derTestInfo(0, XQ_RESTYPE_DISPLACEMENT, "Displacement"));
    // The vector exists in states 2 and 5 only; state 7 lists every result (no lists).
    for (int id : {2, 3, 5, 7})
    {
        auto* state = new XQDataStateInfo();
        state->m_id = id;
        if (id != 7)
        {
            // A list that is present but empty means the state has no such result, which differs
            // from state 7, where no list is set at all.
            XQIntArray vectors;
            if (id != 3) vectors.AddGrow(4);
            XQIntArray empty;
            state->SetVectorResultIDs(&vectors);
            state->SetScalarResultIDs(&empty);
            state->SetTensorResultIDs(&empty);
            state->SetDisplacementResultIDs(&empty);
        }
        meta.m_stateInfos.Add(state);
    }
    reader.AddDerivedResultInfos(&meta);

    // The new scalars form three groups: 4 to 7 from the velocity, 9 to 18 from the stress and 20
    // to 23 from the displacement. One number stays unused before each group (3, 8 and 19), so a
    // change to the numbering step shifts every later ID.
    EXPECT_EQ(derTestIDs(meta.m_scalarInfos),
              (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22, 23}));
    // The vectors follow the same pattern with their own counter: after base vector 4, the numbers
    // 5 and 9 stay unused and the displacement vector gets 10.
    EXPECT_EQ(derTestIDs(meta.m_vectorInfos), (std::vector<int>{4, 6, 7, 8, 10}));
    XQDataResultInfo const* magnitude = meta.m_scalarInfos.GetByID(7);
    EXPECT_EQ(magnitude->m_deriveOperation, XQ_DERIVE_VECTOR_LENGTH);
    EXPECT_EQ(magnitude->m_baseResultID, 4);
    EXPECT_EQ(magnitude->m_baseResultType, XQ_RESTYPE_VECTOR);
    EXPECT_EQ(magnitude->GetAttributeValue(XQString("Unit")), XQString("m/s"));
    EXPECT_EQ(meta.m_scalarInfos.GetByID(18)->m_name, XQString("vonMises Stress"));
    EXPECT_EQ(meta.m_scalarInfos.GetByID(15)->m_name, XQString("1st Principal Stress"));
    EXPECT_EQ(meta.m_vectorInfos.GetByID(10)->m_deriveOperation, XQ_DERIVE_DISPLACEMENT_VECTOR);
    EXPECT_EQ(meta.m_scalarInfos.GetByID(20)->m_baseResultType, XQ_RESTYPE_DISPLACEMENT);
    // Derived results of the vector only where the vector is.
    auto scalarsOf = [&](int stateID) { return IntVector(meta.m_stateInfos.GetByID(stateID)->GetScalarResultIDs()); };
    // The stress and displacement scalars are absent here because this state lists neither base.
    EXPECT_EQ(scalarsOf(2), (std::vector<int>{4, 5, 6, 7}));
    EXPECT_EQ(scalarsOf(3), (std::vector<int>{}));
    EXPECT_EQ(scalarsOf(5), (std::vector<int>{4, 5, 6, 7}));
    // The missing list must stay missing: creating one that held just the derived IDs would turn
    // "every result" into "these alone".
    EXPECT_EQ(meta.m_stateInfos.GetByID(7)->GetScalarResultIDs(), nullptr);
    // The lookup gets no meta data, so it relies on what the registration call left in the reader.
    // It needs both type and ID: 22 is a derived scalar but no vector, and scalar 1 exists but is
    // not derived. A failed lookup gives an info with ID -1.
    EXPECT_EQ(reader.FindDerivedResult(XQ_RESTYPE_SCALAR, 22).m_deriveOperation, XQ_DERIVE_VECTOR_Z);
    EXPECT_EQ(reader.FindDerivedResult(XQ_RESTYPE_VECTOR, 22).GetID(), -1);
    EXPECT_EQ(reader.FindDerivedResult(XQ_RESTYPE_SCALAR, 1).GetID(), -1);

    // A displacement whose displacement vector is listed already gets nothing more.
    XQDatabaseMetaData listed;
    listed.m_displacementInfos.Add(derTestInfo(3, XQ_RESTYPE_DISPLACEMENT, "Displacement"));
    XQDataResultInfo* vector = derTestInfo(0, XQ_RESTYPE_VECTOR, "Displacement vector");
    // Base ID, base type and operation together mark this vector as the one belonging to
    // displacement 3; its own ID plays no part in that.
    vector->m_baseResultID = 3;
    vector->m_baseResultType = XQ_RESTYPE_DISPLACEMENT;
    vector->m_deriveOperation = XQ_DERIVE_DISPLACEMENT_VECTOR;
    listed.m_vectorInfos.Add(vector);
    reader.AddDerivedResultInfos(&listed);
    EXPECT_EQ(derTestIDs(listed.m_vectorInfos), (std::vector<int>{0}));
    // Just the displacement vector is left out; the four scalars are still added. In an empty
    // scalar array the numbering begins at 1, as 0 is the number left unused before the group.
    EXPECT_EQ(derTestIDs(listed.m_scalarInfos), (std::vector<int>{1, 2, 3, 4}));
}

// Following base links must end even when they form a loop. Scalar 1 leads to a tensor, scalar 2
// leads into the loop between vectors 5 and 6, and scalar 3 has no base.
TEST(XQDataXQFxInterfaceDerivedTest, OrderingByRootSurvivesCycles)
{
    XQDataXQFxInterface reader;
    XQDatabaseMetaData meta;
    XQDataResultInfo* fromTensor = derTestInfo(1, XQ_RESTYPE_SCALAR, "A");
    fromTensor->m_baseResultID = 0;
    fromTensor->m_baseResultType = XQ_RESTYPE_TENSOR;
    meta.m_scalarInfos.Add(fromTensor);
    XQDataResultInfo* fromVector = derTestInfo(2, XQ_RESTYPE_SCALAR, "B");
    fromVector->m_baseResultID = 5;
    fromVector->m_baseResultType = XQ_RESTYPE_VECTOR;
    meta.m_scalarInfos.Add(fromVector);
    meta.m_scalarInfos.Add(derTestInfo(3, XQ_RESTYPE_SCALAR, "C"));
    // Vectors 5 and 6 name each other as their base.
    XQDataResultInfo* a = derTestInfo(5, XQ_RESTYPE_VECTOR, "V5");
    a->m_baseResultID = 6;
    a->m_baseResultType = XQ_RESTYPE_VECTOR;
    XQDataResultInfo* b = derTestInfo(6, XQ_RESTYPE_VECTOR, "V6");
    b->m_baseResultID = 5;
    b->m_baseResultType = XQ_RESTYPE_VECTOR;
    meta.m_vectorInfos.Add(a);
    meta.m_vectorInfos.Add(b);
    meta.m_tensorInfos.Add(derTestInfo(0, XQ_RESTYPE_TENSOR, "T"));

    EXPECT_EQ(reader.GetRootResultInfo(fromTensor, &meta), meta.m_tensorInfos[0]);
    // From 5 the chain goes to 6 and back to 5, so no root exists and null is returned.
    EXPECT_EQ(reader.GetRootResultInfo(a, &meta), nullptr);
    reader.OrderByRoot(&meta, XQ_RESTYPE_SCALAR);
    reader.OrderByRoot(&meta, XQ_RESTYPE_VECTOR);
    // Not derived first (a base chain that circles counts as not derived), then derived from a tensor.
    EXPECT_EQ(derTestIDs(meta.m_scalarInfos), (std::vector<int>{2, 3, 1}));
    // Cyclic infos count as not derived.
    EXPECT_EQ(derTestIDs(meta.m_vectorInfos), (std::vector<int>{5, 6}));
    // The array now ends with ID 1, so the result 4 comes from the highest ID, 3, and not from the
    // last entry.
    EXPECT_EQ(XQDataXQFxInterface::GetNextResultInfoID(meta.m_scalarInfos), 4);
}

// Checks the formulas without any file or meta data, first for one item through
// DeriveFromBaseValues and then for float arrays through ComputeDerivedScalarArray.
TEST(XQDataXQFxInterfaceDerivedTest, FormulasForOneItemAndForArrays)
{
    XQDataXQFxInterface reader;
    EXPECT_EQ(derTestScalar(reader, XQ_DERIVE_VECTOR_LENGTH, {3, 4, 0}), 5.0);
    EXPECT_DOUBLE_EQ(derTestScalar(reader, XQ_DERIVE_TENSOR_VON_MISES, {1, 0, 0, 0, 0, 0}), 1.0);
    for (XQFEMResultDeriveOperation operation :
         {XQ_DERIVE_TENSOR_PRINCIPAL_1, XQ_DERIVE_TENSOR_PRINCIPAL_2, XQ_DERIVE_TENSOR_PRINCIPAL_3})
    {
        // Engineering shear is twice the tensor shear, so with the flag set a shear of 2 must give
        // the same principal values as a shear of 1 without it.
        EXPECT_DOUBLE_EQ(derTestScalar(reader, operation, {0, 0, 0, 2, 0, 0}, true),
                         derTestScalar(reader, operation, {0, 0, 0, 1, 0, 0}));
    }
    // Pure shear of 1 has the principal values 1, 0 and -1; the first principal is the largest.
    EXPECT_DOUBLE_EQ(derTestScalar(reader, XQ_DERIVE_TENSOR_PRINCIPAL_1, {0, 0, 0, 1, 0, 0}), 1.0);
    // Six different values show which slot is read: the ZX component is the last one.
    EXPECT_EQ(derTestScalar(reader, XQ_DERIVE_TENSOR_ZX, {1, 2, 3, 4, 5, 6}), 6.0);

    XQRealArray tensor;
    for (double v : {2.0, 0.0, 0.0, 0.0, 0.0, 0.0}) tensor.AddGrow(v);
    double scalar = 0;
    XQVector vector;
    bool isScalar = true;
    ASSERT_TRUE(reader.DeriveFromBaseValues(XQ_DERIVE_TENSOR_PRINCIPAL_VECTOR_1, tensor, &scalar, &vector, &isScalar, false));
    EXPECT_FALSE(isScalar);
    // The vector is the principal direction scaled by its value, here 2 along x. An eigenvector's
    // sign is arbitrary, hence the absolute value.
    EXPECT_DOUBLE_EQ(std::fabs(vector.x), 2.0);

    // Arrays of floats: an undefined component makes the derived value undefined.
    float const vectors[] = {3, 4, 0, 3.0e38f, 0, 0};
    XQFloatArray out;
    // Six floats at three per item give two items. The square of 3.0e38 does not fit in a float,
    // although the length itself does.
    reader.ComputeDerivedScalarArray(XQ_DERIVE_VECTOR_LENGTH, XQ_RESTYPE_VECTOR, XQFEM_RESMAPPING_NODES, true, false, vectors,
                                     6, 3, nullptr, &out);
    ASSERT_EQ(out.GetNumItems(), 2);
    EXPECT_EQ(out[0], 5.0f);
    EXPECT_GT(out[1], 2.99e38f);
    float const tensors[] = {0, 0, 0, 2, 0, 0};
    reader.ComputeDerivedScalarArray(XQ_DERIVE_TENSOR_PRINCIPAL_1, XQ_RESTYPE_TENSOR, XQFEM_RESMAPPING_ELEMENT, false, true,
                                     tensors, 6, 6, nullptr, &out);
    // The output array is reused and held two items before, so a count of 1 also shows that the
    // call replaces the contents instead of appending.
    ASSERT_EQ(out.GetNumItems(), 1);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
}

// Reads derived results from a container with two nodes and one beam, covering a vector per node,
// a strain tensor per element and a displacement stored as positions.
TEST(XQDataXQFxInterfaceDerivedTest, DerivedResultsOfAContainer)
{
    Container c;
    c.AddNodes(1, {XQVectorFloat(2, 3, 4), XQVectorFloat(3, 3, 4)});
    c.AddElements(1, 1, XQFEM_BEAMS, {0, 1});
    c.AddGeometry({1}, {{1, {XQFxGeometryPart(1, 1, XQFX_BLOCK_ELEMENTS)}}});
    Result velocity;
    velocity.m_blockID = 1;
    velocity.m_type = XQ_RESTYPE_VECTOR;
    velocity.m_resultID = 4;
    velocity.m_name = "Velocity";
    velocity.m_states = {{-1, {1}}};
    c.AddResult(velocity);
    // The first number repeats the ID listed in the result's m_states and the third is the number
    // of components per item, so the six floats are the vectors (3, 4, 0) and (1, 0, 0).
    c.AddValues({1, 1, 3, {3, 4, 0, 1, 0, 0}, {}});
    Result strain;
    strain.m_blockID = 2;
    strain.m_type = XQ_RESTYPE_TENSOR;
    strain.m_resultID = 0;
    strain.m_mapping = XQFEM_RESMAPPING_ELEMENT;
    strain.m_strain = XQ_STRAIN_ENGINEERING;
    strain.m_name = "Strain";
    strain.m_states = {{-1, {2}}};
    c.AddResult(strain);
    c.AddValues({2, 1, 6, {0, 0, 0, 2, 0, 0}, {}});
    Result positions;
    positions.m_blockID = 3;
    positions.m_type = XQ_RESTYPE_DISPLACEMENT;
    positions.m_resultID = 0;
    // Marks the values as absolute positions, so reading them as displacements needs the node
    // coordinates from the geometry.
    positions.m_relative = false;
    positions.m_name = "Displacement";
    positions.m_states = {{-1, {3}}};
    c.AddResult(positions);
    c.AddValues({3, 1, 3, {2.5f, 3, 4, 3, 3, 4}, {}});

    XQDataXQFxInterface reader;
    XQDatabaseMetaData meta;
    // Opening also registers the derived infos: the test adds none itself, yet finds them in the
    // meta data below.
    ASSERT_TRUE(c.Open(&reader, &meta));
    zrf::ref<XQDataFEMGeometry> geometry = LoadGeometry(&reader, 1);
    ASSERT_TRUE(geometry.p());
    auto spec = [&](int resultID) {
        XQFEMResultSpec s;
        s.m_resultID = resultID;
        s.m_stateID = 1;
        s.SetFEMGeometry(geometry.p());
        return s;
    };
    // Reads one scalar result and returns the values of its first part as doubles, or an empty
    // list if there is no part. Non-fatal checks are used because ASSERT macros need a function
    // returning void; the test on info keeps a failed search from being dereferenced.
    auto scalars = [&](XQDataResultInfo const* info) {
        EXPECT_TRUE(info);
        zrf::ref<XQDataScalarResult> result(new XQDataScalarResult);
        EXPECT_TRUE(info && reader.GetScalar(spec(info->GetID()), result.p(), nullptr, nullptr));
        XQDataPartScalarResult const* part = result->GetPart(0);
        return part ? std::vector<double>(part->GetResults()->GetData(), part->GetResults()->GetData() + part->GetNumResults())
                    : std::vector<double>();
    };
    // The lengths of (3, 4, 0) and (1, 0, 0) are 5 and 1. The strain has a single value for the
    // one beam: its engineering shear of 2 is halved to 1.
    EXPECT_EQ(scalars(derTestFind(meta.m_scalarInfos, 4, XQ_DERIVE_VECTOR_LENGTH)), (std::vector<double>{5, 1}));
    EXPECT_EQ(scalars(derTestFind(meta.m_scalarInfos, 0, XQ_DERIVE_TENSOR_PRINCIPAL_1)), (std::vector<double>{1}));
    // Displacements stored as positions: the component is the position minus the node's own.
    XQDataResultInfo const* x = nullptr;
    for (int i = 0; i < meta.m_scalarInfos.GetSize(); ++i)
    {
        XQDataResultInfo const* info = meta.m_scalarInfos[i];
        if (info->m_baseResultType == XQ_RESTYPE_DISPLACEMENT && info->m_deriveOperation == XQ_DERIVE_VECTOR_X) x = info;
    }
    // The first node is stored at x 2.5 and lies at 2, giving 0.5; the second is stored where it
    // lies, giving 0. These numbers are exact in binary, so plain equality works.
    EXPECT_EQ(scalars(x), (std::vector<double>{0.5, 0}));

    XQDataResultInfo const* moved = derTestFind(meta.m_vectorInfos, 0, XQ_DERIVE_DISPLACEMENT_VECTOR);
    ASSERT_TRUE(moved);
    zrf::ref<XQDataVectorResult> vectors(new XQDataVectorResult);
    ASSERT_TRUE(reader.GetVector(spec(moved->GetID()), vectors.p(), nullptr, nullptr));
    EXPECT_EQ((*vectors->GetPart(0)->GetVectors())[0], XQVector(0.5, 0, 0));

    // The capture has to exist before the failing read, since the message is taken from it
    // afterwards.
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    XQError error;
    zrf::ref<XQDataScalarResult> missing(new XQDataScalarResult);
    // An ID that no result has must make the read fail, set the error code and log the ID that was
    // asked for.
    EXPECT_FALSE(reader.GetScalar(spec(999), missing.p(), nullptr, &error));
    EXPECT_EQ(error.GetError(), XQError::XQ_ERR_INVALID_FORMAT);
    EXPECT_EQ(xqfxtest::TakeMessages(capture).back(), "Cannot find block for result (ID 999, section ID -1) (DB ID 1)");
}
