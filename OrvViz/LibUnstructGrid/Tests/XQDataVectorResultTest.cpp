#include "LibUnstructGrid/Data/XQDataVectorResult.h"

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Tests/XQDataTwoHexFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

constexpr double UNDEFINED = XQ_UNDEFINED_REAL;

XQDataPartVectorResult* MakeVectorPart(XQFEMResultMappingType mapping, const std::vector<XQVector>& vectors)
{
    auto* part = new XQDataPartVectorResult;
    part->SetResultMapping(mapping);
    auto* array = new XQVectorArray;
    for (const XQVector& v : vectors)
    {
        array->AddGrow(v);
    }
    part->SetVectors(array);
    return part;
}

void ExpectVectorMinMax(const XQRealMinMax& mm, double min, int minIndex, double max, int maxIndex)
{
    EXPECT_EQ(mm.GetMin(), min);
    EXPECT_EQ(mm.GetMinIndex(), minIndex);
    EXPECT_EQ(mm.GetMax(), max);
    EXPECT_EQ(mm.GetMaxIndex(), maxIndex);
}

} // namespace

TEST(XQDataVectorResultTest, LengthExtremesSkipUndefinedVectors)
{
    zrf::ref<XQDataPartVectorResult> part(MakeVectorPart(XQFEM_RESMAPPING_NODES, {{3, 4, 0}, {0, 0, 0}, {UNDEFINED, 0, 0}}));
    ExpectVectorMinMax(part->GetMinMax(), 0, 1, 5, 0);

    zrf::ref<XQDataPartVectorResult> undefined(MakeVectorPart(XQFEM_RESMAPPING_NODES, {{UNDEFINED, 0, 0}, {0, UNDEFINED, 0}}));
    ExpectVectorMinMax(undefined->GetMinMax(), 1e300, -1, -1e300, -1);
    undefined->SetVectors(nullptr);
    EXPECT_EQ(undefined->GetVectors(), nullptr);
    ExpectVectorMinMax(undefined->GetMinMax(), 1e300, -1, -1e300, -1);

    // Vectors from single-precision data: any component above 2.99e38 makes the vector undefined.
    zrf::ref<XQDataPartVectorResult> floats(MakeVectorPart(XQFEM_RESMAPPING_NODES, {{3.0e38, 0, 0}, {0, 0, 2}}));
    floats->ConvertUndefinedFloatToUndefinedRealIfNeeded();
    EXPECT_EQ(floats->GetVector(0), XQ_UNDEFINED_VECTOR);
    ExpectVectorMinMax(floats->GetMinMax(), 2, 1, 2, 1);

    part->SetVector(0, XQVector(1, 0, 0));  // the longest shrinks: rescan
    ExpectVectorMinMax(part->GetMinMax(), 0, 1, 1, 0);
    part->SetVector(2, XQVector(0, 0, 7));
    ExpectVectorMinMax(part->GetMinMax(), 0, 1, 7, 2);
    part->SetVector(1, XQ_UNDEFINED_VECTOR);
    ExpectVectorMinMax(part->GetMinMax(), 1, 0, 7, 2);
    part->SetVector(3, XQVector(9, 9, 9));  // outside: ignored
    EXPECT_EQ(part->GetNumVectors(), 3);
    EXPECT_EQ(part->GetVector(3), XQ_UNDEFINED_VECTOR);

    part->SetNumVectors(5);
    EXPECT_EQ(part->GetVector(4), XQ_UNDEFINED_VECTOR);
    ExpectVectorMinMax(part->GetMinMax(), 1, 0, 7, 2);
    part->SetNumVectors(0);
    EXPECT_EQ(part->GetVectors(), nullptr);
    EXPECT_EQ(part->GetVector(0), XQ_UNDEFINED_VECTOR);
}

TEST(XQDataVectorResultTest, ElementVectorsAndNodeAveraging)
{
    XQDataTwoHexFixture fixture;
    std::vector<XQVector> nodal(13, XQVector(0, 0, 3));
    nodal[1] = XQVector(1, 0, 0);
    nodal[2] = XQVector(0, 2, 0);
    nodal[5] = XQVector(UNDEFINED, 0, 0);
    zrf::ref<XQDataPartVectorResult> part(MakeVectorPart(XQFEM_RESMAPPING_NODES, nodal));
    EXPECT_TRUE(part->MatchesPart(fixture.part.p()));
    int item = -1;
    bool averaged = true;
    EXPECT_EQ(part->GetElementValue(1, fixture.elements.p(), &averaged, XQ_INTERPOLATE_MINIMUM, &item),
              XQVector(1, 0, 0));
    EXPECT_TRUE(averaged);
    EXPECT_EQ(item, 1);
    EXPECT_EQ(part->GetElementValue(1, fixture.elements.p(), nullptr, XQ_INTERPOLATE_MAXIMUM, &item),
              XQVector(0, 0, 3));
    EXPECT_EQ(item, 4);
    const XQVector mean = part->GetElementValue(1, fixture.elements.p(), nullptr, XQ_INTERPOLATE_AVERAGE, nullptr);
    EXPECT_DOUBLE_EQ(mean.x, 1.0 / 7);
    EXPECT_DOUBLE_EQ(mean.y, 2.0 / 7);
    EXPECT_DOUBLE_EQ(mean.z, 15.0 / 7);
    EXPECT_EQ(part->GetElementValue(2, fixture.elements.p(), nullptr, XQ_INTERPOLATE_AVERAGE, nullptr),
              XQ_UNDEFINED_VECTOR);

    zrf::ref<XQDataPartVectorResult> element(MakeVectorPart(XQFEM_RESMAPPING_ELEMENT, {{2, 0, 0}, {4, 0, 0}}));
    EXPECT_TRUE(element->ComputeNodeAverage(fixture.part.p()));
    ASSERT_EQ(element->GetNumNodeAverageResults(), 13);
    EXPECT_EQ(element->GetNodeValue(1, &averaged), XQVector(3, 0, 0));
    EXPECT_TRUE(averaged);
    EXPECT_EQ(element->GetNodeValue(0, nullptr), XQVector(2, 0, 0));
    EXPECT_EQ(element->GetNodeValue(12, nullptr), XQ_UNDEFINED_VECTOR);
    ExpectVectorMinMax(element->GetNodeAverageMinMax(), 2, 0, 4, 2);
    EXPECT_EQ(element->GetVectors(XQFEM_RESMAPPING_NODES), element->GetNodeAverageResults());

    element->SetVector(0, XQVector(0, UNDEFINED, 0));
    element->ComputeNodeAverage(fixture.part.p());
    EXPECT_EQ(element->GetNodeValue(0, nullptr), XQ_UNDEFINED_VECTOR);
    EXPECT_EQ(element->GetNodeValue(1, nullptr), XQVector(4, 0, 0));

    XQDataVectorResult result;
    result.AddPart(element.p());
    result.AddPart(nullptr);
    EXPECT_EQ(result.GetResultMapping(), XQFEM_RESMAPPING_ELEMENT);
    ExpectVectorMinMax(result.GetVectorMinMax(), 4, 1, 4, 1);
    EXPECT_FALSE(result.MatchesGeometry(fixture.geometry.p()));  // two slots, one geometry part
    result.SetNumParts(1);
    EXPECT_TRUE(result.MatchesGeometry(fixture.geometry.p()));
    EXPECT_TRUE(result.ComputeNodeAverage(fixture.geometry.p()));
}

TEST(XQDataVectorResultTest, CopyInterpolateAndCopyRanges)
{
    zrf::ref<XQDataPartVectorResult> a(MakeVectorPart(XQFEM_RESMAPPING_ELEMENT, {{0, 0, 0}, {2, 2, 2}, {UNDEFINED, 0, 0}}));
    zrf::ref<XQDataPartVectorResult> b(MakeVectorPart(XQFEM_RESMAPPING_ELEMENT, {{4, 0, 0}, {2, 2, 4}}));
    XQDataPartVectorResult blend;
    blend.CreateInterpolatedResult(*a, *b, 0.5);
    EXPECT_EQ(blend.GetResultMapping(), XQFEM_RESMAPPING_ELEMENT);
    EXPECT_EQ(blend.GetVector(0), XQVector(2, 0, 0));
    EXPECT_EQ(blend.GetVector(1), XQVector(2, 2, 3));
    EXPECT_EQ(blend.GetVector(2), XQ_UNDEFINED_VECTOR);

    XQDataPartVectorResult noVectors;
    noVectors.SetVectors(nullptr);
    blend.CreateInterpolatedResult(noVectors, *b, 0.5);
    EXPECT_EQ(blend.GetVectors(), nullptr);

    // A copy is exact: a source without vectors leaves none.
    XQDataPartVectorResult copy;
    copy.Copy(*a);
    EXPECT_EQ(copy.GetNumVectors(), 3);
    EXPECT_EQ(copy.GetResultMapping(), XQFEM_RESMAPPING_ELEMENT);
    copy.Copy(noVectors);
    EXPECT_EQ(copy.GetVectors(), nullptr);
    EXPECT_EQ(copy.GetMinMax(), noVectors.GetMinMax());

    XQDataPartVectorResult target;
    target.SetVectors(nullptr);
    target.CopyResultData(b.p(), 1, 2, 5);  // cut to the one vector the source has from index 1
    EXPECT_EQ(target.GetNumVectors(), 3);
    EXPECT_EQ(target.GetVector(0), XQ_UNDEFINED_VECTOR);
    EXPECT_EQ(target.GetVector(2), XQVector(2, 2, 4));
    ExpectVectorMinMax(target.GetMinMax(), 2 * std::sqrt(6.0), 2, 2 * std::sqrt(6.0), 2);
}
