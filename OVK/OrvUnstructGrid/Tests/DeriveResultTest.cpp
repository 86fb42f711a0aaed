/*
 * Checks the numbers that come out when results are averaged onto nodes or turned into other
 * results. The averaging tests put values on a mesh of two cubes and look above all at the nodes
 * both cubes share. The deriving tests fill a source result, pass in an output result and read it
 * back part by part. Outputs are used again within a test, so later checks also show what a
 * refused call leaves in them.
 */
#include "OrvUnstructGrid/DataElements.h"
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataNodes.h"
#include "OrvUnstructGrid/DataPart.h"
#include "OrvUnstructGrid/DataPartDisplacement.h"
#include "OrvUnstructGrid/DataPartScalar.h"
#include "OrvUnstructGrid/DataPartSymmetricTensor.h"
#include "OrvUnstructGrid/DataPartVector.h"
#include "OrvUnstructGrid/DataPartVector_p.h"
#include "OrvUnstructGrid/DataResultDisplacement.h"
#include "OrvUnstructGrid/DataResultScalar.h"
#include "OrvUnstructGrid/DataResultSymmetricTensor.h"
#include "OrvUnstructGrid/DataResultVector.h"
#include "OrvUnstructGrid/Element.h"

#include "OrvCore/PtrRef.h"
#include "OrvCore/SymmetricTensor.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using orv::PtrRef;
using orv::SymmetricTensor;
using orv::Vec3d;
using namespace orv::ug;

namespace {

// Marks a value as undefined. Averaging leaves such values out of the mean, and a node with no
// other contribution gets this same number back.
const double UNDEFINED_VALUE = std::numeric_limits<double>::max();

// Unit cube A (nodes 0-7) and its neighbour B = (1, 8, 9, 2, 5, 10, 11, 6) sharing nodes 1, 2, 5, 6.
PtrRef<DataGeometry> twoHexahedra()
{
    PtrRef<DataNodes> nodes = new DataNodes(false);
    nodes->setNodes(std::vector<Vec3d>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1},
                                       {1, 1, 1}, {0, 1, 1}, {2, 0, 0}, {2, 1, 0}, {2, 0, 1}, {2, 1, 1}});
    PtrRef<DataElements> elements = new DataElements(false, 0);
    elements->addElement(Element::HEXAHEDRONS, std::vector<unsigned int>{0, 1, 2, 3, 4, 5, 6, 7});
    elements->addElement(Element::HEXAHEDRONS, std::vector<unsigned int>{1, 8, 9, 2, 5, 10, 11, 6});
    PtrRef<DataPart> part = new DataPart(1);
    part->setNodes(nodes.get());
    part->setElements(elements.get());
    PtrRef<DataGeometry> geometry = new DataGeometry;
    geometry->addPart(part.get());
    return geometry;
}

PtrRef<DataResultScalar> averagedScalar(ResultMapping mapping, const std::vector<double>& values,
                                        const DataGeometry* geometry)
{
    PtrRef<DataResultScalar> scalar = new DataResultScalar(1, mapping);
    PtrRef<DataPartScalar> part = new DataPartScalar;
    scalar->addPart(part.get());
    part->setValues(values);
    EXPECT_TRUE(scalar->computeNodeAverage(geometry));
    return scalar;
}

} // namespace

TEST(NodeAverage, PerElementValuesAverageOntoSharedNodes)
{
    PtrRef<DataGeometry> geometry = twoHexahedra();
    PtrRef<DataResultScalar> scalar = averagedScalar(PER_ELEMENT, {2.0, 6.0}, geometry.get());
    const DataPartScalar* part = scalar->part(0);
    // A node gets the mean over the elements that use it: (2 + 6) / 2 = 4 on the shared nodes, the
    // value of the single cube elsewhere.
    const double expected[12] = {2, 4, 4, 2, 2, 4, 4, 2, 6, 6, 6, 6};
    for (size_t node = 0; node < 12; ++node) EXPECT_DOUBLE_EQ(expected[node], part->nodeAverageValue(node)) << node;

    // With B undefined, the shared nodes take A's 2.0 alone, and nodes 8 to 11, which belong only
    // to B, stay undefined.
    scalar = averagedScalar(PER_ELEMENT, {2.0, UNDEFINED_VALUE}, geometry.get());
    EXPECT_DOUBLE_EQ(2.0, scalar->part(0)->nodeAverageValue(1));
    EXPECT_DOUBLE_EQ(2.0, scalar->part(0)->nodeAverageValue(6));
    for (size_t node = 8; node < 12; ++node) EXPECT_EQ(UNDEFINED_VALUE, scalar->part(0)->nodeAverageValue(node));
}

TEST(NodeAverage, PerElementNodeAndSurfaceValues)
{
    PtrRef<DataGeometry> geometry = twoHexahedra();
    // Values follow each element's node list, 0 to 7 for A and 10 to 17 for B. Node 1 is A's
    // corner 1 and B's corner 0, giving (1 + 10) / 2 = 5.5; node 6 is A's corner 6 and B's corner
    // 7, giving (6 + 17) / 2 = 11.5.
    std::vector<double> perElementNode;
    for (int i = 0; i < 8; ++i) perElementNode.push_back(i);
    for (int i = 0; i < 8; ++i) perElementNode.push_back(10 + i);
    PtrRef<DataResultScalar> scalar = averagedScalar(PER_ELEMENT_NODE, perElementNode, geometry.get());
    EXPECT_DOUBLE_EQ(5.5, scalar->part(0)->nodeAverageValue(1));
    EXPECT_DOUBLE_EQ(11.5, scalar->part(0)->nodeAverageValue(6));

    // Six values per cube, one for each face; a node averages the faces that meet at it. Node 0
    // has three faces of A summing to 7, hence 7 / 3. Node 1 has 5 from A and 37 from B, so 42 / 6
    // = 7. Node 6 has 8 from A and 40 from B, so 48 / 6 = 8.
    scalar = averagedScalar(PER_ELEMENT_SURFACE, {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15}, geometry.get());
    EXPECT_DOUBLE_EQ(7.0 / 3.0, scalar->part(0)->nodeAverageValue(0));
    EXPECT_DOUBLE_EQ(7.0, scalar->part(0)->nodeAverageValue(1));
    EXPECT_DOUBLE_EQ(8.0, scalar->part(0)->nodeAverageValue(6));

    // Values that are already per node need no averaging: the call succeeds, but no averages are
    // stored.
    scalar = averagedScalar(PER_NODE, std::vector<double>(12, 1.0), geometry.get());
    EXPECT_FALSE(scalar->part(0)->hasNodeAverageValues());
}

TEST(NodeAverage, VectorsAndMismatchedGeometry)
{
    PtrRef<DataGeometry> geometry = twoHexahedra();
    PtrRef<DataResultVector> vector = new DataResultVector(1, PER_ELEMENT);
    PtrRef<DataPartVector> part = new DataPartVector;
    vector->addPart(part.get());
    // Averaging works component by component: the shared node 2 gets ((1, 0, 0) + (0, 2, 0)) / 2 =
    // (0.5, 1, 0).
    part->setValues(std::vector<Vec3d>{{1, 0, 0}, {0, 2, 0}});
    EXPECT_TRUE(vector->computeNodeAverage(geometry.get()));
    const XQVectorArray* averages = DataPartVectorPrivate::get(part.get())->xqPart()->GetNodeAverageResults();
    ASSERT_NE(nullptr, averages);
    EXPECT_DOUBLE_EQ(0.5, (*averages)[2].x);
    EXPECT_DOUBLE_EQ(1.0, (*averages)[2].y);
    EXPECT_DOUBLE_EQ(0.0, (*averages)[2].z);

    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    // A second part, even a null one, no longer matches the geometry's single part, so averaging
    // is refused.
    vector->addPart(nullptr);
    EXPECT_FALSE(vector->computeNodeAverage(geometry.get()));
    EXPECT_FALSE(vector->computeNodeAverage(nullptr));
}

TEST(DeriveResult, VectorComponentsAndMagnitude)
{
    PtrRef<DataResultVector> vector = new DataResultVector(1, PER_NODE);
    PtrRef<DataPartVector> part = new DataPartVector;
    part->setValues(std::vector<Vec3d>{{3, 4, 0}});
    vector->addPart(part.get());
    // Null and empty parts keep their places in the output, so that part indices stay aligned with
    // the source.
    vector->addPart(nullptr);
    vector->addPart(new DataPartVector);

    PtrRef<DataResultScalar> scalar = new DataResultScalar(2, PER_NODE);
    ASSERT_TRUE(vector->deriveScalar(MAGNITUDE, scalar.get()));
    ASSERT_EQ(3u, scalar->partCount());
    EXPECT_DOUBLE_EQ(5.0, scalar->part(0)->value(0));
    EXPECT_EQ(nullptr, scalar->part(1));
    ASSERT_NE(nullptr, scalar->part(2));
    EXPECT_EQ(0u, scalar->part(2)->count());
    // Deriving into the same scalar again replaces its values: the magnitude 5 of (3, 4, 0) gives
    // way to the y component 4.
    ASSERT_TRUE(vector->deriveScalar(COMPONENT_Y, scalar.get()));
    EXPECT_DOUBLE_EQ(4.0, scalar->part(0)->value(0));

    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    EXPECT_FALSE(vector->deriveScalar(VON_MISES, scalar.get()));
    EXPECT_DOUBLE_EQ(4.0, scalar->part(0)->value(0));
    EXPECT_FALSE(vector->deriveScalar(MAGNITUDE, nullptr));
}

TEST(DeriveResult, TensorScalarsAndPrincipalVectors)
{
    PtrRef<DataResultSymmetricTensor> tensor = new DataResultSymmetricTensor(1, PER_ELEMENT);
    PtrRef<DataPartSymmetricTensor> part = new DataPartSymmetricTensor;
    // Three elements with known answers: a uniaxial 1 has a von Mises value of 1, a pure shear of
    // 1 has the square root of 3, and the diagonal (3, 1, 2) holds its principal values out of
    // order.
    part->setValues(std::vector<SymmetricTensor>{SymmetricTensor(1, 0, 0, 0, 0, 0), SymmetricTensor(0, 0, 0, 1, 0, 0),
                                                 SymmetricTensor(3, 1, 2, 0, 0, 0)});
    tensor->addPart(part.get());

    PtrRef<DataResultScalar> scalar = new DataResultScalar(2, PER_ELEMENT);
    ASSERT_TRUE(tensor->deriveScalar(VON_MISES, scalar.get()));
    EXPECT_DOUBLE_EQ(1.0, scalar->part(0)->value(0));
    EXPECT_DOUBLE_EQ(std::sqrt(3.0), scalar->part(0)->value(1));
    // PRINCIPAL_1 is the largest value and PRINCIPAL_3 the smallest, whereas COMPONENT_ZZ picks
    // the third diagonal entry whatever its rank.
    const struct { DeriveOperation operation; double expected; } principals[] = {
        {PRINCIPAL_1, 3.0}, {PRINCIPAL_2, 2.0}, {PRINCIPAL_3, 1.0}, {COMPONENT_ZZ, 2.0}, {COMPONENT_XY, 0.0}};
    for (const auto& c : principals)
    {
        ASSERT_TRUE(tensor->deriveScalar(c.operation, scalar.get()));
        EXPECT_NEAR(c.expected, scalar->part(0)->value(2), 1e-12) << c.operation;
    }

    PtrRef<DataResultVector> vector = new DataResultVector(3, PER_ELEMENT);
    ASSERT_TRUE(tensor->deriveVector(PRINCIPAL_VECTOR_1, vector.get()));
    const Vec3d first = vector->part(0)->value(2);
    // The vector's length is the principal value, here 3 along x. An eigenvector may point either
    // way, so the absolute x is compared.
    EXPECT_NEAR(3.0, std::fabs(first.x()), 1e-12);
    EXPECT_NEAR(0.0, first.y(), 1e-12);

    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    // Each operation fits certain sources and outputs: a tensor has no MAGNITUDE, and PRINCIPAL_1
    // gives a scalar, not a vector.
    EXPECT_FALSE(tensor->deriveScalar(MAGNITUDE, scalar.get()));
    EXPECT_FALSE(tensor->deriveVector(PRINCIPAL_1, vector.get()));
}

TEST(DeriveResult, DisplacementsAgainstTheGeometry)
{
    PtrRef<DataGeometry> geometry = twoHexahedra();
    PtrRef<DataResultDisplacement> displacement = new DataResultDisplacement(1);
    PtrRef<DataPartDisplacement> part = new DataPartDisplacement;
    std::vector<Vec3d> positions;
    // A displacement part stores moved node positions, not offsets. Copying the geometry's own
    // coordinates therefore means no movement and zero vectors.
    for (size_t i = 0; i < 12; ++i) positions.push_back(geometry->part(0)->nodes()->node(i));
    part->setValues(positions);
    displacement->addPart(part.get());

    PtrRef<DataResultVector> vector = new DataResultVector(1, PER_NODE);
    ASSERT_TRUE(displacement->deriveVector(DISPLACEMENT_VECTOR, vector.get(), geometry.get()));
    for (size_t i = 0; i < 12; ++i)
    {
        EXPECT_EQ(0.0, vector->part(0)->value(i).x());
        EXPECT_EQ(0.0, vector->part(0)->value(i).z());
    }

    // Node 3 starts at (0, 1, 0), so its offset is (3, 4, 0), with magnitude 5 and x component 3.
    positions[3] = Vec3d(3, 5, 0);
    part->setValues(positions);
    PtrRef<DataResultScalar> scalar = new DataResultScalar(1, PER_NODE);
    ASSERT_TRUE(displacement->deriveScalar(MAGNITUDE, scalar.get(), geometry.get()));
    EXPECT_DOUBLE_EQ(5.0, scalar->part(0)->value(3));
    ASSERT_TRUE(displacement->deriveScalar(COMPONENT_X, scalar.get(), geometry.get()));
    EXPECT_DOUBLE_EQ(3.0, scalar->part(0)->value(3));

    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    // Part-count mismatch: nothing changes.
    displacement->addPart(nullptr);
    EXPECT_FALSE(displacement->deriveScalar(MAGNITUDE, scalar.get(), geometry.get()));
    EXPECT_DOUBLE_EQ(3.0, scalar->part(0)->value(3));
    EXPECT_EQ(1u, scalar->partCount());
    EXPECT_FALSE(displacement->deriveVector(VON_MISES, vector.get(), geometry.get()));

    // Another node count than the geometry part: that output part stays empty.
    displacement->removeAllParts();
    PtrRef<DataPartDisplacement> shortPart = new DataPartDisplacement;
    shortPart->setValues(std::vector<Vec3d>{{0, 0, 0}});
    displacement->addPart(shortPart.get());
    // One value stands against twelve nodes. Unlike the part-count mismatch, this failure does
    // rewrite the output: the twelve vectors derived earlier are gone and one empty part remains.
    EXPECT_FALSE(displacement->deriveVector(DISPLACEMENT_VECTOR, vector.get(), geometry.get()));
    ASSERT_EQ(1u, vector->partCount());
    EXPECT_EQ(0u, vector->part(0)->count());
}
