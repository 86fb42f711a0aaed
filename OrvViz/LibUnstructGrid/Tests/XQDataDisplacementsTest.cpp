/*
 * Tests how displaced node positions are rescaled to a new factor, and the extremes, bounding box,
 * geometry match and copying built on them. The parts are made from the two-hex fixture with a
 * known offset per node, so each expected position is the undisplaced one plus offset times
 * factor. Rescaling changes a part in place and depends on its current factor, so the calls within
 * a test form a chain in which each starts from the state the last one left. The delicate step is
 * factor 0, where the positions alone no longer tell the displacement.
 */
#include "LibUnstructGrid/Data/XQDataDisplacements.h"

#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Data/XQDataVectorResult.h"
#include "LibUnstructGrid/Tests/XQDataTwoHexFixture.h"

#include <gtest/gtest.h>

namespace
{

// The fixture's displacement: node n moves by (0, 0, n + 1).
XQVector Offset(int n)
{
    // A different length for each node, so a mixed-up index shows: node 0 moves by 1, node 12 by
    // 13.
    return XQVector(0, 0, n + 1);
}

// Builds a part whose positions already include the factor, and records that factor with it. With
// factor 0 the positions equal the undisplaced ones. The caller takes the new part into a
// zrf::ref.
XQDataPartDisplacements* MakeDisplacements(const XQNodes& undisplaced, double factor)
{
    auto* nodes = new XQNodes;
    for (int n = 0; n < undisplaced.GetNumNodes(); ++n)
    {
        nodes->AddGrow(undisplaced.GetNodeCoordinates(n) + Offset(n) * factor);
    }
    auto* part = new XQDataPartDisplacements;
    part->SetNodes(nodes);
    part->SetCurrentScaleFactor(factor);
    return part;
}

void ExpectScaled(const XQDataPartDisplacements& part, const XQNodes& undisplaced, double factor)
{
    for (int n = 0; n < undisplaced.GetNumNodes(); ++n)
    {
        const XQVector expected = undisplaced.GetNodeCoordinates(n) + Offset(n) * factor;
        const XQVector actual = part.GetNodes()->GetNodeCoordinates(n);
        // z may carry rounding from repeated rescaling, so it gets a tolerance; the offset has no
        // x component, so x must match exactly.
        EXPECT_NEAR(actual.z, expected.z, 1e-12) << "node " << n << " factor " << factor;
        EXPECT_EQ(actual.x, expected.x);
    }
    EXPECT_EQ(part.GetCurrentScaleFactor(), factor);
}

} // namespace

TEST(XQDataDisplacementsTest, RescalingIncludingZeroAndBack)
{
    XQDataTwoHexFixture fixture;
    const XQNodes& undisplaced = *fixture.nodes;
    zrf::ref<XQDataPartDisplacements> part(MakeDisplacements(undisplaced, 1.0));
    XQDataDisplacements::ScaleDisplacementPart(part.p(), 2.0, &undisplaced, nullptr);
    ExpectScaled(*part, undisplaced, 2.0);
    // The same factor again must change nothing, neither the positions nor the stored factor.
    XQDataDisplacements::ScaleDisplacementPart(part.p(), 2.0, &undisplaced, nullptr);
    ExpectScaled(*part, undisplaced, 2.0);

    XQDataDisplacements::ScaleDisplacementPart(part.p(), 0.0, &undisplaced, nullptr);
    ExpectScaled(*part, undisplaced, 0.0);
    // At 0 the nodes sit on their undisplaced places, so the displacement has to be kept
    // separately to be restorable.
    EXPECT_NE(part->GetUnscaledDisplacements(), nullptr);
    // A second 0 must not overwrite what was kept with zero displacements; the step to 1.0 below
    // would then fail.
    XQDataDisplacements::ScaleDisplacementPart(part.p(), 0.0, &undisplaced, nullptr);
    ExpectScaled(*part, undisplaced, 0.0);
    XQDataDisplacements::ScaleDisplacementPart(part.p(), 1.0, &undisplaced, nullptr);
    ExpectScaled(*part, undisplaced, 1.0);
    // Back at a nonzero factor the positions carry the displacement again, and the kept copy is
    // gone.
    EXPECT_EQ(part->GetUnscaledDisplacements(), nullptr);
    // A negative factor turns the direction around: node 3, with offset 4, moves by -12.
    XQDataDisplacements::ScaleDisplacementPart(part.p(), -3.0, &undisplaced, nullptr);
    ExpectScaled(*part, undisplaced, -3.0);

    // A part read at factor 0 carries nothing to restore.
    zrf::ref<XQDataPartDisplacements> flat(MakeDisplacements(undisplaced, 0.0));
    XQDataDisplacements::ScaleDisplacementPart(flat.p(), 5.0, &undisplaced, nullptr);
    EXPECT_EQ(flat->GetCurrentScaleFactor(), 0.0);

    // Too few undisplaced nodes: nothing happens.
    XQNodes few;
    // One node against the part's 13.
    few.AddGrow(XQVector(0, 0, 0));
    XQDataDisplacements::ScaleDisplacementPart(part.p(), 1.0, &few, nullptr);
    EXPECT_EQ(part->GetCurrentScaleFactor(), -3.0);
}

TEST(XQDataDisplacementsTest, RescalingFromVectorsAndUndefinedPositions)
{
    XQDataTwoHexFixture fixture;
    const XQNodes& undisplaced = *fixture.nodes;
    const int numNodes = undisplaced.GetNumNodes();
    zrf::ref<XQDataPartDisplacements> part(MakeDisplacements(undisplaced, 1.0));
    zrf::ref<XQDataPartVectorResult> vectors(new XQDataPartVectorResult);
    vectors->SetNumVectors(numNodes);
    for (int n = 0; n < numNodes; ++n)
    {
        // Ten times the offsets built into the part, so the result shows which source was used:
        // node 3 lands at 40 from the vectors, at 4 from the old positions.
        vectors->SetVector(n, Offset(n) * 10.0);
    }
    // The vectors rebuild the positions whatever the current factor.
    XQDataDisplacements::ScaleDisplacementPart(part.p(), 1.0, &undisplaced, vectors.p());
    EXPECT_EQ(part->GetCurrentScaleFactor(), 1.0);
    EXPECT_EQ(part->GetNodes()->GetNodeCoordinates(3).z, 40.0);
    XQDataDisplacements::ScaleDisplacementPart(part.p(), 0.0, &undisplaced, vectors.p());
    EXPECT_EQ(part->GetNodes()->GetNodeCoordinates(3).z, 0.0);
    // Half of the 40 from the vectors, not of the 4 the part began with: what is kept at 0 follows
    // the last vectors used.
    XQDataDisplacements::ScaleDisplacementPart(part.p(), 0.5, &undisplaced, nullptr);  // restored without vectors
    EXPECT_EQ(part->GetNodes()->GetNodeCoordinates(3).z, 20.0);

    // Too few vectors: nothing happens.
    vectors->SetNumVectors(2);
    XQDataDisplacements::ScaleDisplacementPart(part.p(), 3.0, &undisplaced, vectors.p());
    EXPECT_EQ(part->GetCurrentScaleFactor(), 0.5);

    // Undefined displaced positions stay undefined through 0 and back.
    zrf::ref<XQDataPartDisplacements> holes(MakeDisplacements(undisplaced, 2.0));
    // Set before scaling to 0, so that the undefined mark has to survive in the kept
    // displacements, not just in the positions.
    holes->GetNodes()->GetNodeArray()->SetAt(5, XQ_UNDEFINED_VECTOR);
    XQDataDisplacements::ScaleDisplacementPart(holes.p(), 0.0, &undisplaced, nullptr);
    XQDataDisplacements::ScaleDisplacementPart(holes.p(), 0.25, &undisplaced, nullptr);
    EXPECT_EQ(holes->GetNodes()->GetNodeCoordinates(5), XQ_UNDEFINED_VECTOR);
    // Node 4 has offset 5, so it ends 1.25 above its undisplaced place; the starting factor of 2
    // must have been divided out.
    EXPECT_DOUBLE_EQ(holes->GetNodes()->GetNodeCoordinates(4).z, undisplaced.GetNodeCoordinates(4).z + 5 * 0.25);
}

TEST(XQDataDisplacementsTest, ExtremesBoxesAndContainer)
{
    XQDataTwoHexFixture fixture;
    const XQNodes& undisplaced = *fixture.nodes;
    zrf::ref<XQDataPartDisplacements> part(MakeDisplacements(undisplaced, 1.0));
    EXPECT_TRUE(part->ComputeMinMax(&undisplaced));
    // The extremes are those of the displacement, not of the position, with the node index where
    // each occurs.
    EXPECT_EQ(part->GetMinMax().GetMin(), 1.0);
    EXPECT_EQ(part->GetMinMax().GetMinIndex(), 0);
    EXPECT_EQ(part->GetMinMax().GetMax(), 13.0);
    EXPECT_EQ(part->GetMinMax().GetMaxIndex(), 12);

    zrf::ref<XQDataPartDisplacements> still(MakeDisplacements(undisplaced, 0.0));
    EXPECT_TRUE(still->ComputeMinMax(&undisplaced));
    EXPECT_EQ(still->GetMinMax().GetMin(), 0.0);
    EXPECT_EQ(still->GetMinMax().GetMinIndex(), 0);
    // All displacements are equal here, and the first node is reported for both extremes.
    EXPECT_EQ(still->GetMinMax().GetMaxIndex(), 0);

    zrf::ref<XQDataPartDisplacements> empty(new XQDataPartDisplacements);
    EXPECT_FALSE(empty->ComputeMinMax(&undisplaced));

    XQDataDisplacements displacements;
    EXPECT_EQ(displacements.GetID(), -1);
    // Holds recognisable values, to show that a container without any nodes leaves the box
    // untouched.
    XQBox box(XQVector(7, 7, 7), XQVector(8, 8, 8));
    displacements.AddPart(empty.p());
    EXPECT_FALSE(displacements.GetBoundingBox(&box));
    EXPECT_EQ(box.GetMin(), XQVector(7, 7, 7));
    // Drops the empty part, so that the next one added is part 0, the one replaced further down.
    displacements.SetNumParts(0);

    displacements.AddPart(part.p());
    EXPECT_TRUE(displacements.MatchesGeometry(fixture.geometry.p()));
    EXPECT_TRUE(displacements.GetBoundingBox(&box));
    EXPECT_EQ(box.GetMax().z, 5.0 + 13.0);  // node 12 at z = 5 moves by 13
    displacements.ComputeMinMax(fixture.geometry.p(), true);
    EXPECT_EQ(displacements.GetMinMax().GetMax(), 13.0);

    displacements.ScaleDisplacements(2.0, fixture.geometry.p(), nullptr);
    EXPECT_EQ(part->GetCurrentScaleFactor(), 2.0);
    displacements.ComputeMinMax(fixture.geometry.p(), true);
    // The largest displacement follows the scale: 13 times 2. It is computed anew after the
    // scaling.
    EXPECT_EQ(displacements.GetMinMax().GetMax(), 26.0);

    zrf::ref<XQDataPartDisplacements> shortPart(new XQDataPartDisplacements);
    auto* nodes = new XQNodes;
    nodes->AddGrow(XQVector(0, 0, 0));
    shortPart->SetNodes(nodes);
    // The container now holds a one-node part, which no longer fits the geometry. The old part
    // lives on through the local reference and is copied below.
    displacements.SetPart(0, shortPart.p());
    EXPECT_FALSE(displacements.MatchesGeometry(fixture.geometry.p()));

    // A deep copy.
    XQDataPartDisplacements copy;
    EXPECT_TRUE(copy.Copy(*part));
    // The copy has nodes of its own, at the positions already scaled by 2, and takes over the
    // factor that belongs to them.
    EXPECT_NE(copy.GetNodes(), part->GetNodes());
    EXPECT_EQ(copy.GetNodes()->GetNumNodes(), 13);
    EXPECT_EQ(copy.GetCurrentScaleFactor(), 2.0);
}
