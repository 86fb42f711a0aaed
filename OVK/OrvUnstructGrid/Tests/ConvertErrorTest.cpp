/*
 * Checks the conversions between the component's own value types and those of the data library,
 * mostly by converting a small hand-written value, comparing fields, and converting back where
 * both directions exist. The inputs are chosen so that a swapped index or a wrong rounding changes
 * the result. Unknown codes, empty images, unset boxes and empty lists are covered too, because
 * callers depend on what the output holds in those cases. The tests share no state and can run in
 * any order.
 */
#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/Error.h"

#include "UgTestSupport.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Color3f.h"
#include "OrvCore/Image.h"
#include "OrvCore/Mat4d.h"
#include "OrvCore/Plane.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQPlane.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Base/XQVectorFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using orv::ug::Convert;
using orv::ug::Error;

TEST(ErrorCodes, DataLibraryCodesMapToComponentCodes)
{
    // The index is the library code and the value the component code. Library codes 4 and 5 both
    // become 4, so from 5 on the result is one lower than the input: 9 gives 8.
    const int expected[] = {0, 1, 2, 3, 4, 4, 5, 6, 7, 8};
    for (int code = 0; code <= 9; ++code)
    {
        XQError xqError;
        // Code 0 is left as constructed, so that pass covers an error object nobody has set.
        if (code != 0) XQError::SafeSetError(&xqError, static_cast<XQError::ErrorCode>(code));
        EXPECT_EQ(expected[code], orv::ug::XQErrorCodeToErrorCode(xqError)) << code;
    }

    // Code 10 lies past the table above. The conversion has to return NO_ERROR and leave a log
    // line, so the capture must exist before the call.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    XQError unknown;
    XQError::SafeSetError(&unknown, static_cast<XQError::ErrorCode>(10));
    EXPECT_EQ(Error::NO_ERROR, orv::ug::XQErrorCodeToErrorCode(unknown));
    EXPECT_TRUE(ugLogged(capture, "Error code not handled"));

    Error error;
    EXPECT_EQ(Error::NO_ERROR, error.errorCode());
    Error::safeSetErrorCode(&error, Error::WRONG_PASSWORD);
    EXPECT_EQ(Error::WRONG_PASSWORD, error.errorCode());
    // A null target must be accepted; the check is simply that the call returns.
    Error::safeSetErrorCode(nullptr, Error::USER_ABORT);
}

TEST(Convert, ByteColorsUseTheClampingConversion)
{
    // Out-of-range components are reported by Color3f itself.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    // 0.5 * 255 is 127.5 and must give 127, while 0.9999 * 255 is about 254.97 and must give 255,
    // so neither plain truncation nor rounding halves up passes. 1.5 is clamped to 255 and NaN
    // becomes 0.
    const struct
    {
        float component;
        int byte;
    } cases[] = {{0.5f, 127}, {1.0f, 255}, {0.0f, 0}, {0.4998f, 127}, {0.9999f, 255}, {1.5f, 255},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases)
    {
        const XQByteColor color = Convert::toXQByteColor(orv::Color3f(c.component, 0.0f, 1.0f));
        EXPECT_EQ(c.byte, color.r) << c.component;
        EXPECT_EQ(0, color.g);
        EXPECT_EQ(255, color.b);
    }

    const orv::Color3f back = Convert::toColor3f(XQByteColor(255, 0, 128));
    EXPECT_EQ(1.0f, back.r());
    EXPECT_EQ(0.0f, back.g());
    EXPECT_FLOAT_EQ(static_cast<float>(128 / 255.0), back.b());
    // 128 / 255 is about 0.50196; dividing by 256 would give 0.5 and fail here.
    EXPECT_NEAR(0.50196, back.b(), 1e-5);
}

TEST(Convert, MatricesAreTransposedAddressingAndRoundTrip)
{
    XQMatrix4 xq;
    for (int column = 0; column < 4; ++column)
    {
        // Each cell gets its own value, for example 23.5 at row 2, column 3 and 32.5 at row 3,
        // column 2, so a conversion that mixes up rows and columns cannot pass.
        for (int row = 0; row < 4; ++row) xq.Set(row, column, 10.0 * row + column + 0.5);
    }
    const orv::Mat4d m = Convert::toMat4d(xq);
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            // The data-model matrix is addressed column first: [j][i] is column j, row i.
            EXPECT_EQ(xq.Get(4 * j + i), m(i, j));
        }
    }
    const XQMatrix4 back = Convert::toXQMatrix4(m);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(xq.Get(k), back.Get(k));
}

TEST(Convert, ImagesKeepTheOutputWhenEmptyAndRoundTrip)
{
    const unsigned char before[] = {9, 8, 7};
    // The target starts with one known pixel, so the checks after the failed conversion can tell
    // an untouched image from a cleared one.
    orv::PtrRef<orv::Image> image = new orv::Image;
    image->setFromRgb(before, 1, 1);
    orv::Str reason;
    EXPECT_FALSE(Convert::toImage(XQRGBImage(), image.get(), &reason));
    EXPECT_EQ("it holds no pixels", reason.toUtf8());
    ASSERT_EQ(1u, image->width());
    EXPECT_EQ(9, image->rawPointer()[0]);

    const unsigned char rgb[] = {10, 20, 30, 40, 50, 60};
    orv::PtrRef<orv::Image> source = new orv::Image;
    source->setFromRgb(rgb, 2, 1);
    XQRGBImage xqImage;
    Convert::toXQRGBImage(*source, &xqImage);
    EXPECT_EQ(2, xqImage.GetSize().width);
    EXPECT_EQ(1, xqImage.GetSize().height);

    orv::PtrRef<orv::Image> result = new orv::Image;
    EXPECT_TRUE(Convert::toImage(xqImage, result.get()));
    ASSERT_EQ(2u, result->width());
    ASSERT_EQ(1u, result->height());
    // Three bytes per pixel go in and four come out: the conversion back adds an alpha of 255, so
    // the second pixel starts at index 4 instead of 3.
    const unsigned char rgba[] = {10, 20, 30, 255, 40, 50, 60, 255};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(rgba[k], result->rawPointer()[k]) << k;

    // This direction returns nothing, so the width still being 0 is the sign that an empty source
    // wrote no pixels.
    XQRGBImage untouched;
    orv::PtrRef<orv::Image> empty = new orv::Image;
    Convert::toXQRGBImage(*empty, &untouched);
    EXPECT_EQ(0, untouched.GetSize().width);
}

TEST(Convert, MappingsBoxesPlanesStringsAndVectors)
{
    // The casts feed in numbers for which the conversion has no mapping; they must end as
    // UNDEFINED_MAPPING, and 7 in the other direction as XQFEM_RESMAPPING_UNKNOWN.
    EXPECT_EQ(orv::ug::UNDEFINED_MAPPING, Convert::toResultMapping(static_cast<XQFEMResultMappingType>(0)));
    EXPECT_EQ(orv::ug::UNDEFINED_MAPPING, Convert::toResultMapping(static_cast<XQFEMResultMappingType>(5)));
    EXPECT_EQ(orv::ug::UNDEFINED_MAPPING, Convert::toResultMapping(static_cast<XQFEMResultMappingType>(98)));
    EXPECT_EQ(orv::ug::PER_ELEMENT_SURFACE, Convert::toResultMapping(XQFEM_RESMAPPING_ELEMENT_FACE));
    EXPECT_EQ(XQFEM_RESMAPPING_NODES, Convert::toXQFEMResultMappingType(orv::ug::PER_NODE));
    EXPECT_EQ(XQFEM_RESMAPPING_UNKNOWN, Convert::toXQFEMResultMappingType(static_cast<orv::ug::ResultMapping>(7)));

    XQBox invalid;
    // A box that was reset and given no point has no extent, and that must arrive as an invalid
    // bounding box, not as one at the origin.
    invalid.Reset();
    EXPECT_FALSE(Convert::toBoundingBox(invalid).isValid());
    XQBox box;
    box.Reset();
    box.Add(XQVector(1, 2, 3));
    box.Add(XQVector(4, 5, 6));
    const orv::BoundingBox bb = Convert::toBoundingBox(box);
    ASSERT_TRUE(bb.isValid());
    EXPECT_EQ(orv::Vec3d(1, 2, 3), bb.minimum());
    EXPECT_EQ(orv::Vec3d(4, 5, 6), bb.maximum());

    // The four coefficients differ, so one landing in the wrong place shows up as a wrong number.
    const XQPlane xqPlane = Convert::toXQPlane(orv::Plane(1, 2, 3, 4));
    EXPECT_EQ(4.0, xqPlane.d);
    EXPECT_EQ(3.0, Convert::toPlane(xqPlane).C());

    const XQString text = Convert::toXQString(orv::Str(L"N\u00e4me"));
    EXPECT_EQ(std::wstring(L"N\u00e4me"), Convert::toStdWString(text));
    EXPECT_EQ(orv::Str(L"N\u00e4me"), Convert::toStr(text));

    // These fractions are exact in float, so widening them to double permits an exact comparison.
    EXPECT_EQ(orv::Vec3d(0.5, 1.5, 2.5), Convert::toVec3d(XQVectorFloat(0.5f, 1.5f, 2.5f)));
    XQVectorArray array;
    Convert::toXQVectorArray({orv::Vec3d(1, 2, 3), orv::Vec3d(4, 5, 6)}, &array);
    ASSERT_EQ(2, array.GetNumItems());
    // The vector starts with five elements; a size of 2 afterwards shows that the conversion sets
    // the size and neither appends nor leaves old entries behind.
    std::vector<orv::Vec3d> vectors(5);
    Convert::toStdVectorVec3d(array, &vectors);
    ASSERT_EQ(2u, vectors.size());
    EXPECT_EQ(orv::Vec3d(4, 5, 6), vectors[1]);
    // The array still holds two items here, so an empty input has to clear it.
    Convert::toXQVectorArray({}, &array);
    EXPECT_EQ(0, array.GetNumItems());
}
