#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfBoundingBox.h"
#include "LibCore/zrfColor3f.h"
#include "LibCore/zrfColor3ub.h"
#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfPlane.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibCore/zrfVector3.h"

#include <string>
#include <vector>

class XQBox;
class XQByteColor;
class XQIntArray;
class XQMatrix4;
class XQPlane;
class XQRGBColor;
class XQRealArray;
class XQString;
class XQVector;
class XQVectorArray;
class XQVectorFloat;

/// Conversions between the data libraries' value types and the framework's. Every function returns a
/// new value (arrays as a new reference-counted framework array) and none can fail. Matrices keep their
/// sixteen doubles in the same column-major storage order both ways.
class XQZrfConvertApi
{
public:
    /// The string's wide characters; a null string gives an empty framework string.
    static zrf::String toString(XQString const& s);
    /// The framework string's wide characters.
    static XQString toXQString(zrf::String const& s);
    /// One wide character per byte, each byte taken as a signed char (no multibyte decoding).
    static std::wstring toStdWString(std::string const& s);

    static zrf::Vector3<double> toVec3d(XQVector const& v);
    static zrf::Vector3<double> toVec3d(XQVectorFloat const& v);
    /// Narrowed to float by rounding to nearest.
    static zrf::Vector3<float> toVec3f(XQVector const& v);
    static zrf::Vector3<float> toVec3f(XQVectorFloat const& v);
    static XQVector toXQVector(zrf::Vector3<double> const& v);
    static XQVector toXQVector(zrf::Vector3<float> const& v);

    /// The sixteen values in storage order at full double precision.
    static zrf::Matrix4<double> toMat4d(XQMatrix4 const& m);
    /// The sixteen values in storage order at full double precision.
    static XQMatrix4 toXQMatrix4(zrf::Matrix4<double> const& m);

    /// The min and max corners of a valid box; an invalid box gives the empty framework box.
    static zrf::BoundingBox toBoundingBox(XQBox const& box);
    /// The min and max corners of a valid framework box; an invalid one gives the empty XQBox.
    static XQBox toXQBox(zrf::BoundingBox const& box);
    static zrf::Plane toPlane(XQPlane const& plane);
    static XQPlane toXQPlane(zrf::Plane const& plane);

    static zrf::Color3f toColor3f(XQByteColor const& color);
    static zrf::Color3f toColor3f(XQRGBColor const& color);
    static zrf::Color3ub toColor3ub(XQByteColor const& color);
    /// Through XQRGBColor and its rounding conversion to bytes.
    static XQByteColor toXQByteColor(zrf::Color3f const& color);

    /// The vectors narrowed to float, in order; an empty array for an empty source.
    static zrf::ref<zrf::Array<zrf::Vector3<float>>> toVec3fArray(XQVectorArray const& vectors);
    /// The doubles narrowed to float, in order; an empty array for an empty source.
    static zrf::ref<zrf::Array<float>> toFloatArray(XQRealArray const& values);
    /// A copy of the integers.
    static XQIntArray toXQIntArray(std::vector<int> const& values);
};
