/*
 * Checks the conversions between the XQ types and their zrf counterparts, mostly by converting a
 * value, looking at the result and in places converting it back. The expectations show where a
 * conversion is exact, where it narrows to single precision, and how empty or invalid input comes
 * through.
 */
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQPlane.h"
#include "LibUnstructGrid/Base/XQRGBColor.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Base/XQVectorFloat.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(XQZrfConvertApiTest, MatricesKeepDoublePrecision)
{
    XQMatrix4 m;
    m.RotateAxisAngle(1, 2, 3, 0.1);
    m.Translate(0.1, 1.0 / 3.0, 1e-17);
    const zrf::Matrix4<double> framework = XQZrfConvertApi::toMat4d(m);
    EXPECT_EQ(m.Get(1, 2), framework.rowCol(1, 2));
    // 1/3 is compared exactly, so a detour through float would be noticed.
    EXPECT_EQ(1.0 / 3.0, framework.rowCol(1, 3));
    EXPECT_TRUE(XQMatrixEqual(m, XQZrfConvertApi::toXQMatrix4(framework), true));
}

TEST(XQZrfConvertApiTest, BoxesPlanesVectorsAndColours)
{
    // A reset box holds nothing and maps to an invalid one, whereas a default XQBox is a valid box
    // of zero extent.
    XQBox empty;
    empty.Reset();
    EXPECT_FALSE(XQZrfConvertApi::toBoundingBox(empty).isValid());
    const zrf::BoundingBox zero = XQZrfConvertApi::toBoundingBox(XQBox());
    EXPECT_TRUE(zero.isValid());
    EXPECT_EQ(0.0, zero.extent().length());
    const XQBox back = XQZrfConvertApi::toXQBox(zrf::BoundingBox());
    // This is 1e30 rounded to single precision and widened again, so the literal 1e30 wouldn't
    // match.
    EXPECT_EQ(1.0000000150474662e30, back.GetMin().x);
    EXPECT_EQ(XQBox(1, 2, 3, 4, 5, 6), XQZrfConvertApi::toXQBox(XQZrfConvertApi::toBoundingBox(XQBox(1, 2, 3, 4, 5, 6))));

    const zrf::Plane plane = XQZrfConvertApi::toPlane(XQPlane(1, 2, 3, 4));
    EXPECT_EQ(4.0, plane.D());
    const XQPlane xqPlane = XQZrfConvertApi::toXQPlane(plane);
    EXPECT_EQ(2.0, xqPlane.b);

    // 1e300 is beyond the range of float and becomes infinity; it isn't clamped to FLT_MAX.
    EXPECT_TRUE(std::isinf(XQZrfConvertApi::toVec3f(XQVector(1e300, 0, 0)).x()));
    EXPECT_EQ(XQVector(0.5, 1, 2), XQZrfConvertApi::toXQVector(XQZrfConvertApi::toVec3d(XQVectorFloat(0.5f, 1, 2))));

    // The byte 0xE9 is widened with its sign, 233 - 256 = -23, not decoded as a character. The
    // expected value relies on char and wchar_t both being signed.
    const std::wstring text = XQZrfConvertApi::toStdWString(std::string("A\xE9"));
    ASSERT_EQ(2u, text.size());
    EXPECT_EQ(0x41, static_cast<int>(text[0]));
    EXPECT_EQ(-23, static_cast<int>(text[1]));
    EXPECT_EQ(zrf::String(L"abc"), XQZrfConvertApi::toString(XQString(L"abc")));
    EXPECT_TRUE(XQZrfConvertApi::toString(XQString()).isEmpty());
    EXPECT_EQ(XQString(L"x"), XQZrfConvertApi::toXQString(zrf::String(L"x")));

    const XQByteColor color(10, 20, 30);
    EXPECT_EQ(20, XQZrfConvertApi::toColor3ub(color).g());
    EXPECT_FLOAT_EQ(30.0f / 255.0f, XQZrfConvertApi::toColor3f(color).b());
    EXPECT_EQ(XQByteColor(127, 255, 0), XQZrfConvertApi::toXQByteColor(zrf::Color3f(0.5f, 1.0f, 0.0f)));
    EXPECT_FLOAT_EQ(0.25f, XQZrfConvertApi::toColor3f(XQRGBColor(0.25f, 0, 0)).r());
}

TEST(XQZrfConvertApiTest, Arrays)
{
    XQVectorArray vectors;
    vectors.AddGrow(XQVector(1, 2, 3));
    vectors.AddGrow(XQVector(4, 5, 6));
    zrf::ref<zrf::Array<zrf::Vector3<float>>> vec3f = XQZrfConvertApi::toVec3fArray(vectors);
    ASSERT_EQ(2u, vec3f->size());
    // The conversion keeps no reference of its own, so the caller is the sole owner of the array.
    EXPECT_EQ(1, vec3f->refCount());
    EXPECT_EQ(5.0f, (*vec3f)[1].y());
    // Empty input gives an empty array, not a null reference.
    EXPECT_EQ(0u, XQZrfConvertApi::toVec3fArray(XQVectorArray())->size());

    XQRealArray reals;
    reals.AddGrow(0.1);
    zrf::ref<zrf::Array<float>> floats = XQZrfConvertApi::toFloatArray(reals);
    ASSERT_EQ(1u, floats->size());
    EXPECT_EQ(0.1f, (*floats)[0]);

    const XQIntArray ints = XQZrfConvertApi::toXQIntArray({3, 1, 2});
    // ASSERT stops the test on a wrong count, before the index below could go out of bounds.
    ASSERT_EQ(3, ints.GetNumItems());
    EXPECT_EQ(2, ints[2]);
    EXPECT_EQ(0, XQZrfConvertApi::toXQIntArray({}).GetNumItems());
}
