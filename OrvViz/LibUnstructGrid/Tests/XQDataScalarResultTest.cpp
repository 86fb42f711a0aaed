/*
 * Checks scalar results per part and their container: value storage, running minimum and maximum
 * with their indices, node averaging, and value lookup by node, element or element face. Most
 * tests use a fixture of two hexahedra that share nodes, with one of its 13 nodes used by no
 * element, so shared, unshared and unused nodes are all covered. Undefined values run through the
 * tests as a second theme: they are left out of extremes and averages, and a lookup outside the
 * data returns them. Averages and face lookups depend on earlier steps, namely computing the node
 * averages and the neighbour information.
 */
#include "LibUnstructGrid/Data/XQDataScalarResult.h"

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Tests/XQDataTwoHexFixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace
{

// Marks undefined values. The tests compare with it exactly, so lookups must return this very
// constant.
constexpr double U = XQ_UNDEFINED_REAL;

// The part is reference counted; callers wrap the returned pointer in a zrf::ref.
XQDataPartScalarResult* MakePart(XQFEMResultMappingType mapping, const std::vector<double>& values)
{
    auto* part = new XQDataPartScalarResult;
    part->SetResultMapping(mapping);
    auto* array = new XQRealArray;
    for (double v : values)
    {
        array->AddGrow(v);
    }
    // The array is filled before it is handed over, so the extremes reported by the part cover
    // every value.
    part->SetResults(array);
    return part;
}

void ExpectMinMax(const XQRealMinMax& mm, double min, int minIndex, double max, int maxIndex)
{
    EXPECT_EQ(mm.GetMin(), min);
    EXPECT_EQ(mm.GetMinIndex(), minIndex);
    EXPECT_EQ(mm.GetMax(), max);
    EXPECT_EQ(mm.GetMaxIndex(), maxIndex);
}

// An empty range is inverted: the minimum of 1e300 lies above the maximum of -1e300, and both
// indices are -1. Check the index before using such a range.
void ExpectEmpty(const XQRealMinMax& mm)
{
    ExpectMinMax(mm, 1e300, -1, -1e300, -1);
}

// A missing average array becomes an empty vector, which is why the tests assert the size before
// they index into it.
std::vector<double> NodeAverages(const XQDataPartScalarResult& part)
{
    const XQRealArray* a = part.GetNodeAverageResults();
    return a ? std::vector<double>(a->GetData(), a->GetData() + a->GetNumItems()) : std::vector<double>();
}

} // namespace

TEST(XQDataScalarResultTest, MinMaxScansAndUndefinedValues)
{
    XQDataPartScalarResult empty;
    ExpectEmpty(empty.GetMinMax());
    EXPECT_EQ(empty.GetResultMapping(), XQFEM_RESMAPPING_UNKNOWN);
    EXPECT_EQ(empty.GetValue(0), U);

    zrf::ref<XQDataPartScalarResult> part(MakePart(XQFEM_RESMAPPING_NODES, {5, 1, 1, 7}));
    // The value 1 occurs at indices 1 and 2; the first occurrence is recorded.
    ExpectMinMax(part->GetMinMax(), 1, 1, 7, 3);

    part->CopyResults(XQRealArray());
    ExpectEmpty(part->GetMinMax());
    XQRealArray undefinedOnly;
    undefinedOnly.AddGrow(U);
    undefinedOnly.AddGrow(U);
    part->CopyResults(undefinedOnly);
    ExpectEmpty(part->GetMinMax());

    // Single-precision data: everything above 2.99e38, the largest float included, is undefined.
    XQFloatArray floats;
    for (float v : {2.98e38f, FLT_MAX, 3.0e38f, -1.0f})
    {
        floats.AddGrow(v);
    }
    part->CopyResults(floats);
    EXPECT_EQ(part->GetValue(1), U);
    EXPECT_EQ(part->GetValue(2), U);
    // Only indices 0 and 3 remain defined. The expected maximum goes through float, because
    // 2.98e38f widened to double is not the double 2.98e38.
    ExpectMinMax(part->GetMinMax(), -1.0, 3, static_cast<double>(2.98e38f), 0);
    EXPECT_EQ(XQ_UNDEFINED_FLOAT_THRESHOLD, static_cast<double>(2.99e38f));

    zrf::ref<XQDataPartScalarResult> converted(MakePart(XQFEM_RESMAPPING_NODES, {3.0e38, 2.98e38, 1.0}));
    // Double data is taken as it is, so 3.0e38 counts as the maximum until the conversion is
    // called. Afterwards it is undefined and the maximum drops to 2.98e38 at index 1.
    ExpectMinMax(converted->GetMinMax(), 1.0, 2, 3.0e38, 0);
    converted->ConvertUndefinedFloatToUndefinedRealIfNeeded();
    EXPECT_EQ(converted->GetValue(0), U);
    EXPECT_EQ(converted->GetValue(1), 2.98e38);
    ExpectMinMax(converted->GetMinMax(), 1.0, 2, 2.98e38, 1);
}

TEST(XQDataScalarResultTest, SetValueKeepsTheExtremesCurrent)
{
    // The starting values, the single write, and the extremes with their indices expected after
    // it.
    struct Case
    {
        std::vector<double> values;
        int index;
        double value;
        double min;
        int minIndex;
        double max;
        int maxIndex;
    };
    const Case cases[] = {
        {{1, 5, 3}, 0, 4, 3, 2, 5, 1},      // the minimum moves inward: rescan
        {{1, 5, 3}, 0, 0, 0, 0, 5, 1},      // the minimum moves outward
        {{1, 5, 3}, 1, 2, 1, 0, 3, 2},      // the maximum moves inward: rescan
        {{1, 5, 3}, 1, 9, 1, 0, 9, 1},      // the maximum moves outward
        {{1, 5, 3}, 2, 7, 1, 0, 7, 2},      // another index widens the record
        {{1, 5, 3}, 0, U, 3, 2, 5, 1},      // an extreme becomes undefined
        {{1, 5, 3}, 2, U, 1, 0, 5, 1},      // an undefined value elsewhere changes nothing
        {{4}, 0, 2, 2, 0, 2, 0},            // the only value is both extremes
        {{4}, 0, 6, 6, 0, 6, 0},
        {{U, U}, 1, 3, 3, 1, 3, 1},         // first defined value
    };
    for (const Case& c : cases)
    {
        zrf::ref<XQDataPartScalarResult> part(MakePart(XQFEM_RESMAPPING_NODES, c.values));
        part->SetValue(c.index, c.value);
        EXPECT_EQ(part->GetValue(c.index), c.value);
        ExpectMinMax(part->GetMinMax(), c.min, c.minIndex, c.max, c.maxIndex);
        // Whatever path was taken, the record equals a full scan.
        const XQRealMinMax kept = part->GetMinMax();
        // The copy above was taken first, because this call overwrites the incrementally kept
        // extremes.
        part->RecomputeMinMax();
        EXPECT_EQ(kept, part->GetMinMax());
    }

    zrf::ref<XQDataPartScalarResult> part(MakePart(XQFEM_RESMAPPING_NODES, {1, 5, 3}));
    // Index 3 is one past the end. Writes outside the array are ignored: it does not grow, and -10
    // does not become the minimum.
    part->SetValue(3, -10);
    part->SetValue(-1, -10);
    EXPECT_EQ(part->GetNumResults(), 3);
    ExpectMinMax(part->GetMinMax(), 1, 0, 5, 1);
}

TEST(XQDataScalarResultTest, ResizeSetAllAndMappingLookups)
{
    zrf::ref<XQDataPartScalarResult> part(MakePart(XQFEM_RESMAPPING_ELEMENT, {2, 6}));
    // Growing keeps the old values and fills the new items with undefined, so the extremes do not
    // change.
    part->SetNumResults(5);
    EXPECT_EQ(part->GetNumResults(), 5);
    EXPECT_EQ(part->GetValue(1), 6);
    EXPECT_EQ(part->GetValue(4), U);
    ExpectMinMax(part->GetMinMax(), 2, 0, 6, 1);

    // Results are returned only for the mapping they were stored with; asking for another one
    // gives null or an empty range, not converted data.
    EXPECT_EQ(part->GetResults(XQFEM_RESMAPPING_NODES), nullptr);
    EXPECT_EQ(part->GetResults(XQFEM_RESMAPPING_ELEMENT), part->GetResults());
    ExpectEmpty(part->GetMinMax(XQFEM_RESMAPPING_ELEMENT_NODES));
    EXPECT_EQ(part->GetNodeAverageValue(0), U);

    part->SetAllValues(1.5);
    // With equal values everywhere both extremes report index 0.
    ExpectMinMax(part->GetMinMax(), 1.5, 0, 1.5, 0);
    part->SetNumResults(0);
    EXPECT_EQ(part->GetNumResults(), 0);
    ExpectEmpty(part->GetMinMax());

    // A copy is exact, the mapping included.
    zrf::ref<XQDataPartScalarResult> source(MakePart(XQFEM_RESMAPPING_ELEMENT_NODES, {1, 2}));
    auto* averages = new XQRealArray;
    averages->AddGrow(7);
    source->SetNodeAverageResult(averages);
    ExpectMinMax(source->GetNodeAverageMinMax(), 7, 0, 7, 0);
    XQDataPartScalarResult copy;
    copy.Copy(*source);
    EXPECT_EQ(copy.GetResultMapping(), XQFEM_RESMAPPING_ELEMENT_NODES);
    EXPECT_EQ(copy.GetNumNodeAverageResults(), 1);
    EXPECT_NE(copy.GetNodeAverageResults(), source->GetNodeAverageResults());
    // Asking an element-node result for the node mapping answers from its node averages, hence 7
    // and not the range 1 to 2.
    ExpectMinMax(copy.GetMinMax(XQFEM_RESMAPPING_NODES), 7, 0, 7, 0);
}

TEST(XQDataScalarResultTest, NodeAveragingOfElementValues)
{
    XQDataTwoHexFixture fixture;
    zrf::ref<XQDataPartScalarResult> part(MakePart(XQFEM_RESMAPPING_ELEMENT, {2, 4}));
    // Each node receives the mean of the elements that use it. Node 1 belongs to both, giving (2 +
    // 4) / 2 = 3, while node 0 sees only element 0.
    EXPECT_TRUE(part->ComputeNodeAverage(fixture.part.p()));
    std::vector<double> averages = NodeAverages(*part);
    ASSERT_EQ(averages.size(), 13u);
    EXPECT_EQ(averages[0], 2);
    EXPECT_EQ(averages[1], 3);  // shared
    EXPECT_EQ(averages[2], 4);
    EXPECT_EQ(averages[10], 3);
    EXPECT_EQ(averages[12], U);  // used by no element
    ExpectMinMax(part->GetNodeAverageMinMax(), 2, 0, 4, 2);

    // An undefined element is left out of the mean instead of spoiling it: node 1 now takes 4 from
    // element 1 alone, and node 0 has no value left.
    part->SetValue(0, U);
    part->ComputeNodeAverage(fixture.part.p());
    averages = NodeAverages(*part);
    EXPECT_EQ(averages[0], U);
    EXPECT_EQ(averages[1], 4);

    // Node-mapped results keep no node averages.
    zrf::ref<XQDataPartScalarResult> nodal(MakePart(XQFEM_RESMAPPING_NODES, std::vector<double>(13, 1.0)));
    EXPECT_TRUE(nodal->ComputeNodeAverage(fixture.part.p()));
    EXPECT_EQ(nodal->GetNodeAverageResults(), nullptr);
}

TEST(XQDataScalarResultTest, NodeAveragingOfElementNodeValues)
{
    XQDataTwoHexFixture fixture;
    // Values are stored element by element with eight slots each, so a slot's position is element
    // * 8 + slot. Element 0 holds 10 to 17 and element 1 holds 20 to 27, except for the undefined
    // slot 1.
    std::vector<double> values;
    for (int j = 0; j < 8; ++j)
    {
        values.push_back(10 + j);
    }
    for (int j = 0; j < 8; ++j)
    {
        values.push_back(j == 1 ? U : 20 + j);
    }
    zrf::ref<XQDataPartScalarResult> part(MakePart(XQFEM_RESMAPPING_ELEMENT_NODES, values));
    EXPECT_TRUE(part->MatchesPart(fixture.part.p()));
    part->ComputeNodeAverage(fixture.part.p());
    const std::vector<double> averages = NodeAverages(*part);
    ASSERT_EQ(averages.size(), 13u);
    EXPECT_EQ(averages[0], 10);
    // (11 + 20) / 2. Node 4 below combines 12 and 23 in the same way.
    EXPECT_EQ(averages[1], 15.5);  // slot 1 of hexahedron 0, slot 0 of hexahedron 1
    EXPECT_EQ(averages[2], U);     // its only value is undefined
    EXPECT_EQ(averages[4], 17.5);  // slots 2 and 3
    EXPECT_EQ(averages[12], U);

    bool averaged = false;
    EXPECT_EQ(part->GetElementNodeValue(1, 3, fixture.elements.p(), &averaged), 23);
    EXPECT_FALSE(averaged);
    // A hexahedron has slots 0 to 7, so slot 8 gives undefined.
    EXPECT_EQ(part->GetElementNodeValue(1, 8, fixture.elements.p(), &averaged), U);
    // The flag tells the caller whether the value was stored as such or is a mean; a node value of
    // an element-node result is a mean.
    EXPECT_EQ(part->GetNodeValue(1, &averaged), 15.5);
    EXPECT_TRUE(averaged);

    int item = -1;
    EXPECT_EQ(part->GetElementValue(1, fixture.elements.p(), &averaged, XQ_INTERPOLATE_MINIMUM, &item), 20);
    // The reported item is a node number and not a slot: the minimum 20 is in slot 0, which is
    // node 1, and the maximum 27 in slot 7 is node 10.
    EXPECT_EQ(item, 1);
    EXPECT_EQ(part->GetElementValue(1, fixture.elements.p(), nullptr, XQ_INTERPOLATE_MAXIMUM, &item), 27);
    EXPECT_EQ(item, 10);
    // The undefined slot 1 is skipped in the sum and in the count, hence the division by 7 and not
    // 8.
    EXPECT_DOUBLE_EQ(part->GetElementValue(1, fixture.elements.p(), nullptr, XQ_INTERPOLATE_AVERAGE, nullptr),
                     (20 + 22 + 23 + 24 + 25 + 26 + 27) / 7.0);
    EXPECT_EQ(part->GetElementValue(2, fixture.elements.p(), nullptr, XQ_INTERPOLATE_AVERAGE, nullptr), U);
}

TEST(XQDataScalarResultTest, NodeAveragingOfFaceValuesAndFaceLookups)
{
    XQDataTwoHexFixture fixture;
    // Six face values per hexahedron, stored element by element.
    std::vector<double> values(6, 1.0);
    for (int f = 0; f < 6; ++f)
    {
        values.push_back(f == 0 ? U : 3.0);  // face 0 of hexahedron 1: nodes 1, 4, 5, 2
    }
    zrf::ref<XQDataPartScalarResult> part(MakePart(XQFEM_RESMAPPING_ELEMENT_FACE, values));
    EXPECT_TRUE(part->MatchesPart(fixture.part.p()));
    part->ComputeNodeAverage(fixture.part.p());
    const std::vector<double> averages = NodeAverages(*part);
    ASSERT_EQ(averages.size(), 13u);
    EXPECT_EQ(averages[0], 1);
    // Each corner lies on three faces of its hexahedron. At node 1 one face of element 1 is
    // undefined, which leaves three values of 1 and two of 3, or 9 / 5 = 1.8.
    EXPECT_DOUBLE_EQ(averages[1], (3 * 1.0 + 2 * 3.0) / 5);
    EXPECT_EQ(averages[2], 3);
    // A shared node not on the undefined face: (3 * 1 + 3 * 3) / 6 = 2.
    EXPECT_EQ(averages[7], 2);
    EXPECT_EQ(averages[12], U);

    // Face values are located through the block-wide surface numbering.
    EXPECT_EQ(part->GetElementValue(1, fixture.elements.p(), nullptr, XQ_INTERPOLATE_AVERAGE, nullptr), U);
    // Has to run before face values can be located; the same query returned undefined just before.
    fixture.elements->ComputeNeighbourInformation();
    // Preset to the opposite of the expected result, so the check fails if the call leaves the
    // flag untouched.
    bool averaged = true;
    EXPECT_EQ(part->GetElementSurfaceValue(1, 2, fixture.elements.p(), &averaged), 3);
    EXPECT_FALSE(averaged);
    EXPECT_EQ(part->GetElementSurfaceValue(1, 6, fixture.elements.p(), &averaged), U);
    EXPECT_EQ(part->GetElementValue(1, fixture.elements.p(), nullptr, XQ_INTERPOLATE_AVERAGE, nullptr), 3);
    EXPECT_EQ(part->GetElementValue(0, fixture.elements.p(), nullptr, XQ_INTERPOLATE_MAXIMUM, nullptr), 1);

    // Face values of node and element-node results average the face's nodes.
    std::vector<double> nodal(13, 0.0);
    nodal[1] = 4;
    nodal[4] = 8;
    nodal[5] = U;
    nodal[2] = 6;
    zrf::ref<XQDataPartScalarResult> nodePart(MakePart(XQFEM_RESMAPPING_NODES, nodal));
    // Face 0 of element 1 has nodes 1, 4, 5 and 2. Node 5 is undefined, so the mean is (4 + 8 + 6)
    // / 3 = 6.
    EXPECT_EQ(nodePart->GetElementSurfaceValue(1, 0, fixture.elements.p(), &averaged), 6);
    EXPECT_TRUE(averaged);
    EXPECT_EQ(nodePart->GetElementSurfaceValue(1, 255, fixture.elements.p(), &averaged), U);
    int item = -1;
    EXPECT_EQ(nodePart->GetElementValue(1, fixture.elements.p(), nullptr, XQ_INTERPOLATE_MAXIMUM, &item), 8);
    EXPECT_EQ(item, 4);
}

TEST(XQDataScalarResultTest, ElementValuesOutsideTheResultAreUndefined)
{
    XQDataTwoHexFixture fixture;
    zrf::ref<XQDataPartScalarResult> part(MakePart(XQFEM_RESMAPPING_ELEMENT, {2, 4}));
    bool averaged = true;
    EXPECT_EQ(part->GetElementValue(1, fixture.elements.p(), &averaged, XQ_INTERPOLATE_AVERAGE, nullptr), 4);
    EXPECT_FALSE(averaged);
    EXPECT_EQ(part->GetElementValue(2, fixture.elements.p(), nullptr, XQ_INTERPOLATE_AVERAGE, nullptr), U);
    // A negative element index is answered before the element block is used, so null is accepted
    // here.
    EXPECT_EQ(part->GetElementValue(-1, nullptr, nullptr, XQ_INTERPOLATE_AVERAGE, nullptr), U);
    EXPECT_EQ(part->GetElementSurfaceValue(5, 0, fixture.elements.p(), nullptr), U);
    EXPECT_EQ(part->GetNodeValue(0, &averaged), U);  // no node averages yet
    // The flag describes the kind of value asked for, so it is set even when the averages are
    // absent and the value is undefined.
    EXPECT_TRUE(averaged);
    // With one value per element there is nothing to combine, so an unknown interpolation type
    // does not matter.
    EXPECT_EQ(part->GetElementValue(0, fixture.elements.p(), nullptr, static_cast<XQInterpolationType>(7), nullptr), 2);

    // Too few values for the part: refused by MatchesPart, read safely everywhere.
    zrf::ref<XQDataPartScalarResult> shortPart(MakePart(XQFEM_RESMAPPING_ELEMENT_NODES, {1, 2, 3}));
    EXPECT_FALSE(shortPart->MatchesPart(fixture.part.p()));
    EXPECT_EQ(shortPart->GetElementValue(1, fixture.elements.p(), nullptr, XQ_INTERPOLATE_AVERAGE, nullptr), U);
    EXPECT_EQ(shortPart->GetElementNodeValue(1, 0, fixture.elements.p(), nullptr), U);
    EXPECT_TRUE(shortPart->ComputeNodeAverage(fixture.part.p()));
    // Node 1 gets only slot 1 of element 0, since element 1 has no data. Node 2 belongs to element
    // 1 alone and stays undefined.
    EXPECT_EQ(shortPart->GetNodeAverageValue(1), 2);
    EXPECT_EQ(shortPart->GetNodeAverageValue(2), U);

    XQDataScalarResult result;
    result.SetNumParts(1);
    result.SetPart(0, shortPart.p());
    EXPECT_FALSE(result.MatchesGeometry(fixture.geometry.p()));
    result.SetPart(0, part.p());
    EXPECT_TRUE(result.MatchesGeometry(fixture.geometry.p()));
    // A container fits only if its number of parts agrees too; the extra slot makes it fail
    // although part 0 still fits.
    result.SetNumParts(2);
    EXPECT_FALSE(result.MatchesGeometry(fixture.geometry.p()));
}

TEST(XQDataScalarResultTest, ContainerMergesPartsAndInterpolates)
{
    XQDataTwoHexFixture fixture;
    XQDataScalarResult result;
    EXPECT_EQ(result.GetID(), XQResultID(-1, -1));
    EXPECT_EQ(result.GetResultMapping(), XQFEM_RESMAPPING_UNKNOWN);
    result.SetNumParts(3);
    zrf::ref<XQDataPartScalarResult> a(MakePart(XQFEM_RESMAPPING_ELEMENT, {2, 4}));
    zrf::ref<XQDataPartScalarResult> b(MakePart(XQFEM_RESMAPPING_ELEMENT, {-1, 9}));
    // Slot 0 stays empty. The mapping and the extremes must come from the parts that are present.
    result.SetPart(1, a.p());
    result.SetPart(2, b.p());
    EXPECT_EQ(result.GetResultMapping(), XQFEM_RESMAPPING_ELEMENT);
    // The merged extremes keep indices local to a part: both come from the second part set, at 0
    // and 1. The index alone does not tell which part is meant.
    ExpectMinMax(result.GetMinMax(), -1, 0, 9, 1);
    ExpectEmpty(result.GetMinMax(XQFEM_RESMAPPING_ELEMENT_FACE));
    EXPECT_EQ(result.GetPart(3), nullptr);
    EXPECT_FALSE(result.SetPart(3, a.p()));
    // One reference is the local one and one belongs to slot 1; the refused SetPart took none.
    EXPECT_EQ(a->refCount(), 2);

    XQDataScalarResult onGeometry;
    // The same part object is shared, so computing averages through this container also gives them
    // to the part used in the blend below.
    onGeometry.AddPart(a.p());
    EXPECT_TRUE(onGeometry.ComputeNodeAverage(fixture.geometry.p()));
    ExpectMinMax(onGeometry.GetNodeAverageMinMax(), 2, 0, 4, 2);
    ExpectMinMax(onGeometry.GetMinMax(XQFEM_RESMAPPING_NODES), 2, 0, 4, 2);

    XQDataPartScalarResult blend;
    blend.CreateInterpolatedResult(*a, *b, 0.5);
    EXPECT_EQ(blend.GetResultMapping(), XQFEM_RESMAPPING_ELEMENT);
    // Halfway between 2 and -1; the next item is halfway between 4 and 9.
    EXPECT_EQ(blend.GetValue(0), 0.5);
    EXPECT_EQ(blend.GetValue(1), 6.5);
    EXPECT_NE(blend.GetNodeAverageResults(), nullptr);  // a has node averages; b has none
    // An average array exists because one input has it, but its values are undefined, as the other
    // input has nothing to blend with.
    EXPECT_EQ(blend.GetNodeAverageValue(0), U);

    zrf::ref<XQDataPartScalarResult> shorter(MakePart(XQFEM_RESMAPPING_ELEMENT, {10}));
    zrf::ref<XQDataPartScalarResult> withUndefined(MakePart(XQFEM_RESMAPPING_ELEMENT, {U, 4}));
    blend.CreateInterpolatedResult(*withUndefined, *shorter, 0.25);
    EXPECT_EQ(blend.GetValue(0), U);
    EXPECT_EQ(blend.GetValue(1), U);  // b has no item here
    // Neither input has node averages, so those left from the previous blend must be dropped.
    EXPECT_EQ(blend.GetNodeAverageResults(), nullptr);
    blend.CreateInterpolatedResult(blend, *a, 1.0);  // aliasing is safe
    // The first input is also the target here, and its number of items is kept.
    EXPECT_EQ(blend.GetNumResults(), 2);
}
