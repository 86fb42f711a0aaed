/*
 * Exercises the containers that hold results per element: lists of scalar or vector points, parts
 * that keep such lists in numbered slots, tensor parts over one flat array, matrix sets and
 * visibility bytes. Two helpers build lists on the heap, which the tests hand to a part and do not
 * delete themselves. The checks centre on out-of-range indices, empty slots, undefined values and
 * what survives a resize, removal, insertion or copy.
 */
#include "LibUnstructGrid/Data/XQDataElementResult.h"
#include "LibUnstructGrid/Data/XQDataTensorResult.h"
#include "LibUnstructGrid/Data/XQDataTransformations.h"
#include "LibUnstructGrid/Data/XQDataVisibilityResult.h"

#include "LibUnstructGrid/Base/XQConstants.h"

#include <gtest/gtest.h>

namespace
{

XQDataElementResult1D* List1D(std::initializer_list<double> values)
{
    auto* list = new XQDataElementResult1D;
    for (double v : values)
    {
        list->Add(XQVector(0, 0, 0), static_cast<float>(v));
    }
    return list;
}

// The tag becomes the x coordinate of each position, so a test can tell which list a slot holds
// after a removal. Each vector (3, 4, 0) has length 5, the maximum the range test expects.
XQDataElementResult3D* List3D(int n, double tag)
{
    auto* list = new XQDataElementResult3D;
    for (int i = 0; i < n; ++i)
    {
        list->Add(XQVector(tag, 0, 0), XQVector(3, 4, 0), XQ_VECTOR_DOUBLE_ARROW);
    }
    return list;
}

} // namespace

TEST(XQDataElementResultTest, PointListsAndTheirBounds)
{
    XQDataElementResult1D list;
    EXPECT_TRUE(list.GetLocalCoordinates());
    list.Add(XQVector(1, 2, 3), 2.5f);
    list.Add(XQVector(0, 0, 0), 3.4028234663852886e38f);  // the largest float is undefined
    EXPECT_EQ(list.GetNumResults(), 2);
    EXPECT_EQ(list.GetResult(0), 2.5);
    // The largest float is not merely widened to double: it reads back as the double undefined
    // marker, the same answer as for index 2, one past the end.
    EXPECT_EQ(list.GetResult(1), XQ_UNDEFINED_REAL);
    EXPECT_EQ(list.GetResult(2), XQ_UNDEFINED_REAL);
    EXPECT_EQ(list.GetPosition(-1), XQ_UNDEFINED_VECTOR);
    list.SetResult(5, 1.0);  // ignored
    // Scaling gives 2.5 * 2 = 5 for the first value and must leave the undefined marker unscaled.
    list.ScaleValues(2.0, true);
    EXPECT_EQ(list.GetResult(0), 5.0);
    EXPECT_EQ(list.GetResult(1), XQ_UNDEFINED_REAL);

    XQDataElementResult3D list3;
    EXPECT_FALSE(list3.GetLocalResult());
    list3.SetNumResults(4);
    EXPECT_EQ(list3.GetNumResults(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(list3.GetVectorType(i), XQ_VECTOR_NORMAL_ARROW);
    }
    EXPECT_EQ(list3.GetVectorType(4), static_cast<XQVectorType>(-1));
    list3.SetNumResults(0);
    EXPECT_EQ(list3.GetNumResults(), 0);
}

TEST(XQDataElementResultTest, PartSlotsPointsAndRanges)
{
    XQDataPartElementResult part;
    EXPECT_EQ(part.GetVectorColor(), XQByteColor::WHITE);
    EXPECT_EQ(part.GetScalingFactor(), 1.0f);
    XQRealRange range;
    EXPECT_FALSE(part.GetMinMax1D(&range));
    EXPECT_EQ(range.GetMin(), 1e300);

    part.SetNum1DResults(3);
    EXPECT_TRUE(part.Set1DResult(0, List1D({2})));
    // Slot 1 stays empty. The value 3.0e38 still counts as a point, giving 1 + 0 + 2 = 3, but is
    // left out of the range, so the maximum is 5.
    EXPECT_TRUE(part.Set1DResult(2, List1D({5, 3.0e38})));
    EXPECT_TRUE(part.GetMinMax1D(&range));
    EXPECT_EQ(range.GetMin(), 2.0);
    EXPECT_EQ(range.GetMax(), 5.0);
    EXPECT_EQ(part.GetNum1DResultPoints(), 3);
    EXPECT_EQ(part.Get1DResult(3), nullptr);
    EXPECT_EQ(part.Get1DResult(1), nullptr);

    part.Add3DResult(List3D(2, 0));
    part.Add3DResult(nullptr);
    part.Add3DResult(List3D(3, 2));
    EXPECT_EQ(part.GetNum3DResultPoints(), 5);
    XQRealRange lengths;
    EXPECT_TRUE(part.GetMinMax3D(&lengths));
    EXPECT_EQ(lengths.GetMax(), 5.0);

    part.SetNum1DResults(1);
    EXPECT_EQ(part.GetNum1DResults(), 1);
    EXPECT_EQ(part.GetNum1DResultPoints(), 1);
}

TEST(XQDataElementResultTest, InsertRemoveAndCopy)
{
    XQDataPartElementResult part;
    for (double tag : {0.0, 1.0, 2.0, 3.0})
    {
        part.Add1DResult(List1D({tag}));
        part.Add3DResult(List3D(1, tag));
    }
    XQIntArray indices;
    indices.AddGrow(0);
    indices.AddGrow(2);
    indices.AddGrow(17);  // outside: skipped
    // The indices refer to the numbering before the call: taking 0 and 2 out of tags 0, 1, 2, 3
    // leaves 1 and 3. Deleting in ascending order without adjusting would leave 1 and 2 instead.
    // The same indices apply to the scalar and the vector slots.
    EXPECT_TRUE(part.Remove(indices));
    ASSERT_EQ(part.GetNum1DResults(), 2);
    EXPECT_EQ(part.Get1DResult(0)->GetResult(0), 1.0);
    EXPECT_EQ(part.Get1DResult(1)->GetResult(0), 3.0);
    ASSERT_EQ(part.GetNum3DResults(), 2);
    EXPECT_EQ(part.Get3DResult(1)->GetPosition(0).x, 3.0);

    XQDataPartElementResult small;
    small.SetNum1DResults(2);
    // Inserting past the end first extends the part to the position, so two slots become 5 + 3 =
    // 8.
    EXPECT_TRUE(small.Insert(5, 3));
    EXPECT_EQ(small.GetNum1DResults(), 8);
    EXPECT_EQ(small.GetNum3DResults(), 0);  // a kind without slots is left alone
    // Inside the range the later slots move up: old slot 1 becomes slot 3, with empty slots 1 and
    // 2 before it.
    part.Insert(1, 2);
    EXPECT_EQ(part.GetNum1DResults(), 4);
    EXPECT_EQ(part.Get1DResult(1), nullptr);
    EXPECT_EQ(part.Get1DResult(3)->GetResult(0), 3.0);

    XQDataPartElementResult copy;
    copy.SetVectorColor(XQByteColor::RED);
    copy.SetScalingFactor(4.0f);
    copy.Copy(part);
    EXPECT_EQ(copy.GetNum1DResults(), 4);
    EXPECT_NE(copy.Get1DResult(0), part.Get1DResult(0));
    EXPECT_EQ(copy.Get1DResult(0)->GetResult(0), 1.0);
    EXPECT_EQ(copy.GetVectorColor(), XQByteColor::RED);
    EXPECT_EQ(copy.GetScalingFactor(), 4.0f);

    XQDataElementResult result;
    EXPECT_EQ(result.GetID(), XQResultID(-1, -1));
    auto* shared = new XQDataPartElementResult;
    // The test keeps a reference of its own, so the part outlives the result. Storing it adds a
    // second one, the refused slot 2 adds none, and emptying the result gives one back.
    shared->addRef();
    result.SetNumParts(2);
    EXPECT_TRUE(result.SetPart(1, shared));
    EXPECT_FALSE(result.SetPart(2, shared));
    EXPECT_EQ(shared->refCount(), 2);
    EXPECT_EQ(result.GetPart(5), nullptr);
    result.SetNumParts(0);
    EXPECT_EQ(shared->refCount(), 1);
    shared->release();
}

TEST(XQDataTensorResultTest, CountsAndResize)
{
    XQDataPartTensorResult part;
    EXPECT_EQ(part.GetResultMapping(), XQFEM_RESMAPPING_UNKNOWN);
    auto* values = new XQRealArray;
    // Six values make a tensor, so 13 values hold two, and the leftover value is not counted.
    for (int i = 0; i < 13; ++i)
    {
        values->AddGrow(i);
    }
    part.SetResults(values);
    EXPECT_EQ(part.GetNumTensors(), 2);
    double tensor[6];
    EXPECT_TRUE(part.GetTensor(1, tensor));
    EXPECT_EQ(tensor[0], 6.0);
    EXPECT_FALSE(part.GetTensor(2, tensor));

    // Shrinking first discards the values from index 6 on; growing again must fill them with the
    // undefined marker, not bring the old numbers back.
    part.SetNumResults(1);
    part.SetNumResults(3);
    EXPECT_EQ(part.GetResults()->GetNumItems(), 18);
    EXPECT_EQ((*part.GetResults())[5], 5.0);
    for (int i = 6; i < 18; ++i)
    {
        EXPECT_EQ((*part.GetResults())[i], XQ_UNDEFINED_REAL);
    }
    part.SetResults(nullptr);
    EXPECT_EQ(part.GetNumTensors(), 0);

    XQDataTensorResult result;
    EXPECT_EQ(result.GetResultMapping(), XQFEM_RESMAPPING_UNKNOWN);
    result.AddPart(nullptr);
    auto* element = new XQDataPartTensorResult;
    element->SetResultMapping(XQFEM_RESMAPPING_ELEMENT_NODES);
    result.AddPart(element);
    EXPECT_EQ(result.GetResultMapping(), XQFEM_RESMAPPING_ELEMENT_NODES);
}

TEST(XQDataTransformationsTest, MatricesAndVisibility)
{
    XQDataTransformations transformations;
    EXPECT_EQ(transformations.GetID(), -1);
    transformations.SetNumMatrices(2);
    XQMatrix4 shift;
    shift.GetData()[12] = 10.0;
    EXPECT_TRUE(transformations.SetMatrix(1, shift));
    EXPECT_FALSE(transformations.SetMatrix(2, shift));
    EXPECT_EQ(transformations.GetMatrix(1).Get(12), 10.0);
    EXPECT_EQ(transformations.GetMatrix(0), XQMatrix4());
    EXPECT_EQ(transformations.GetMatrix(2).Get(0), XQ_UNDEFINED_REAL);
    EXPECT_EQ(transformations.GetMatrixPtr(-1), nullptr);
    transformations.SetNumMatrices(0);
    EXPECT_EQ(transformations.GetNumMatrices(), 0);
    transformations.AddMatrix(shift);
    EXPECT_EQ(transformations.GetNumMatrices(), 1);

    XQDataPartVisibilityResult visibility;
    // Byte 2 reads as hidden, so being nonzero is not enough, and an index past the end is hidden
    // too.
    for (unsigned char b : {1, 0, 2})
    {
        visibility.GetVisibility()->AddGrow(b);
    }
    EXPECT_TRUE(visibility.IsElementVisible(0));
    EXPECT_FALSE(visibility.IsElementVisible(1));
    EXPECT_FALSE(visibility.IsElementVisible(2));
    EXPECT_FALSE(visibility.IsElementVisible(3));
    XQUbyteArray* bytes = visibility.GetVisibility();
    // Passing null empties the existing array in place, so a pointer fetched earlier still refers
    // to the part's array.
    visibility.SetVisibility(nullptr);
    EXPECT_EQ(visibility.GetVisibility(), bytes);
    EXPECT_EQ(bytes->GetNumItems(), 0);
}
