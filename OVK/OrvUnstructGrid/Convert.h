#pragma once

#include "OrvUnstructGrid/UnstructGridTypes.h"

#include "LibUnstructGrid/Data/XQDataTypes.h"

#include <string>
#include <vector>

class XQBox;
class XQByteColor;
class XQMatrix4;
class XQPlane;
class XQRGBImage;
class XQString;
class XQVector;
class XQVectorArray;
class XQVectorFloat;

namespace orv {

class BoundingBox;
class Color3f;
class Image;
class Mat4d;
class Plane;
class Str;
class Vec3d;

namespace ug {

// Conversions between the SDK's value types and the data library's (inside the SDK only).
class Convert
{
public:
    static Vec3d toVec3d(const XQVector& vector);
    static Vec3d toVec3d(const XQVectorFloat& vector);
    static XQVector toXQVector(const Vec3d& vector);

    // Element (i, j) of the result is the data-model matrix's column j, row i.
    static Mat4d toMat4d(const XQMatrix4& matrix);
    static XQMatrix4 toXQMatrix4(const Mat4d& matrix);

    static std::wstring toStdWString(const XQString& text);
    static XQString toXQString(const std::wstring& text);
    static XQString toXQString(const Str& text);
    static Str toStr(const XQString& text);

    static Color3f toColor3f(const XQByteColor& color);
    // The data library's conversion: rounded to one decimal place, then truncated, clamped to 0..255.
    static XQByteColor toXQByteColor(const Color3f& color);

    // An empty image leaves the output untouched, and so does one the output refuses or has no memory for
    // (logged at error level).
    static void toXQRGBImage(const Image& image, XQRGBImage* xqImage);
    // The picture as RGBA with alpha 255 (four bytes a pixel where the data library keeps three). True when image
    // holds it; otherwise image is left untouched and false returned, with the reason in *reason when given: an
    // empty picture, one of 2^32 bytes or more once converted, or one there is no memory for (logged at error
    // level as well). An image that could not be made is never handed on empty.
    static bool toImage(const XQRGBImage& xqImage, Image* image, Str* reason = nullptr);

    static void toXQVectorArray(const std::vector<Vec3d>& vectors, XQVectorArray* xqVectorArray);
    static void toStdVectorVec3d(const XQVectorArray& xqVectorArray, std::vector<Vec3d>* vectors);

    // An invalid data-model box gives an invalid (empty) box.
    static BoundingBox toBoundingBox(const XQBox& box);

    static Plane toPlane(const XQPlane& plane);
    static XQPlane toXQPlane(const Plane& plane);

    // 1 to 4 pass unchanged; everything else becomes the undefined mapping (99).
    static XQFEMResultMappingType toXQFEMResultMappingType(const ResultMapping& mapping);
    static ResultMapping toResultMapping(const XQFEMResultMappingType& mapping);

private:
    Convert() = delete;
};

} // namespace ug
} // namespace orv
