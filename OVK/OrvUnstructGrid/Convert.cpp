#include "OrvUnstructGrid/Convert.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Color3f.h"
#include "OrvCore/Image.h"
#include "OrvCore/Mat4d.h"
#include "OrvCore/Plane.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQPlane.h"
#include "LibUnstructGrid/Base/XQRGBColor.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Base/XQVectorFloat.h"

#include <climits>
#include <cstring>
#include <new>

namespace orv {
namespace ug {

Vec3d Convert::toVec3d(const XQVector& vector)
{
    return Vec3d(vector.x, vector.y, vector.z);
}

Vec3d Convert::toVec3d(const XQVectorFloat& vector)
{
    return Vec3d(vector.x, vector.y, vector.z);
}

XQVector Convert::toXQVector(const Vec3d& vector)
{
    return XQVector(vector.x(), vector.y(), vector.z());
}

Mat4d Convert::toMat4d(const XQMatrix4& matrix)
{
    Mat4d result;
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j) result(i, j) = matrix.Get(i, j);
    }
    return result;
}

XQMatrix4 Convert::toXQMatrix4(const Mat4d& matrix)
{
    XQMatrix4 result;
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j) result.Set(i, j, matrix(i, j));
    }
    return result;
}

std::wstring Convert::toStdWString(const XQString& text)
{
    return std::wstring(~text);
}

XQString Convert::toXQString(const std::wstring& text)
{
    return XQString(text.c_str());
}

XQString Convert::toXQString(const Str& text)
{
    return toXQString(text.toStdWString());
}

Str Convert::toStr(const XQString& text)
{
    return Str(~text);
}

Color3f Convert::toColor3f(const XQByteColor& color)
{
    return Color3f(static_cast<float>(color.r / 255.0), static_cast<float>(color.g / 255.0),
                   static_cast<float>(color.b / 255.0));
}

XQByteColor Convert::toXQByteColor(const Color3f& color)
{
    return XQByteColor(XQRGBColor(color.r(), color.g(), color.b()));
}

void Convert::toXQRGBImage(const Image& image, XQRGBImage* xqImage)
{
    ZRF_ASSERT_RETURN(xqImage);
    const unsigned int width = image.width();
    const unsigned int height = image.height();
    if (width == 0 || height == 0) return;
    // The pixels are written straight into the image's own buffer, which it takes first: a size it refuses, or
    // one there is no memory for, is logged and leaves it as it was.
    ZRF_ASSERT_RETURN(xqImage->GetNumComponents() == 3);
    if (width > static_cast<unsigned int>(INT_MAX) || height > static_cast<unsigned int>(INT_MAX) ||
        !xqImage->Alloc(static_cast<int>(width), static_cast<int>(height), false))
    {
        return;
    }
    image.getAsRgb(xqImage->GetImageDataPtr(), static_cast<size_t>(width) * height * 3);
}

bool Convert::toImage(const XQRGBImage& xqImage, Image* image, Str* reason)
{
    ZRF_ASSERT_RETURN_VALUE(image, false);
    const int width = xqImage.GetSize().width;
    const int height = xqImage.GetSize().height;
    const int components = xqImage.GetNumComponents();
    if (width <= 0 || height <= 0 || !xqImage.GetImageDataPtr() || (components != 3 && components != 4))
    {
        if (reason) *reason = Str("it holds no pixels");
        return false;
    }
    const uint64_t rgbaBytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
    if (rgbaBytes > 0xFFFFFFFFu)
    {
        if (reason) *reason = Str("its %1 bytes once converted are more than an image can hold").arg(static_cast<unsigned long>(rgbaBytes));
        return false;
    }
    // Set only when the image took the new pixels: a failed allocation leaves it as it was (and logs why).
    const unsigned int version = image->version();
    if (components == 3)
    {
        image->setFromRgb(xqImage.GetImageDataPtr(), static_cast<unsigned int>(width), static_cast<unsigned int>(height));
    }
    else
    {
        image->setFromRgba(xqImage.GetImageDataPtr(), static_cast<unsigned int>(width), static_cast<unsigned int>(height));
    }
    if (image->version() != version) return true;
    try
    {
        if (reason) *reason = Str("there is no memory for its %1 bytes once converted").arg(static_cast<unsigned long>(rgbaBytes));
    }
    catch (std::bad_alloc const&)
    {
        // No memory for the reason either: it stays as it was.
    }
    return false;
}

void Convert::toXQVectorArray(const std::vector<Vec3d>& vectors, XQVectorArray* xqVectorArray)
{
    ZRF_ASSERT_RETURN(xqVectorArray);
    xqVectorArray->Free();
    if (vectors.empty()) return;
    const int count = static_cast<int>(vectors.size());
    xqVectorArray->AllocForOverwrite(count);
    XQVector* out = xqVectorArray->GetData();
    for (int i = 0; i < count; ++i) out[i] = toXQVector(vectors[static_cast<size_t>(i)]);
}

void Convert::toStdVectorVec3d(const XQVectorArray& xqVectorArray, std::vector<Vec3d>* vectors)
{
    ZRF_ASSERT_RETURN(vectors);
    vectors->clear();
    const int count = xqVectorArray.GetNumItems();
    vectors->reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) vectors->push_back(toVec3d(xqVectorArray[i]));
}

BoundingBox Convert::toBoundingBox(const XQBox& box)
{
    if (!box.IsValid()) return BoundingBox();
    return BoundingBox(toVec3d(box.GetMin()), toVec3d(box.GetMax()));
}

Plane Convert::toPlane(const XQPlane& plane)
{
    return Plane(plane.a, plane.b, plane.c, plane.d);
}

XQPlane Convert::toXQPlane(const Plane& plane)
{
    return XQPlane(plane.A(), plane.B(), plane.C(), plane.D());
}

XQFEMResultMappingType Convert::toXQFEMResultMappingType(const ResultMapping& mapping)
{
    const int value = static_cast<int>(mapping);
    if (value >= PER_NODE && value <= PER_ELEMENT_SURFACE) return static_cast<XQFEMResultMappingType>(value);
    return XQFEM_RESMAPPING_UNKNOWN;
}

ResultMapping Convert::toResultMapping(const XQFEMResultMappingType& mapping)
{
    const int value = static_cast<int>(mapping);
    if (value >= XQFEM_RESMAPPING_NODES && value <= XQFEM_RESMAPPING_ELEMENT_FACE) return static_cast<ResultMapping>(value);
    return UNDEFINED_MAPPING;
}

} // namespace ug
} // namespace orv
