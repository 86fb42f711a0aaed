#pragma once

// For use inside the SDK only: names framework types.

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Color3f.h"
#include "OrvCore/Color4f.h"
#include "OrvCore/Mat4d.h"
#include "OrvCore/Ray.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec2f.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfBoundingBox.h"
#include "LibCore/zrfColor3f.h"
#include "LibCore/zrfColor4f.h"
#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfRay.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibCore/zrfVector2.h"
#include "LibCore/zrfVector3.h"

#include <string>
#include <vector>

namespace zrf {
template <typename T> class Array;
}

namespace orv {

// Conversions between the public value types and the framework's. Component order, matrix layout
// and units are the same on both sides; nothing is rescaled.
class Convert
{
public:
    static Vec3d toVec3d(const zrf::Vector3<double>& v);
    // Widened to double (exact).
    static Vec3d toVec3d(const zrf::Vector3<float>& v);
    static zrf::Vector3<double> toZrfVec3d(const Vec3d& v);
    // Narrowed to the nearest float; magnitudes beyond the float range become infinities.
    static zrf::Vector3<float> toZrfVec3f(const Vec3d& v);

    static zrf::Matrix4<double> toZrfMat4d(const Mat4d& m);
    static Mat4d toMat4d(const zrf::Matrix4<double>& m);

    // The corners of a valid box; the empty box for any invalid one.
    static BoundingBox toBoundingBox(const zrf::BoundingBox& box);
    static zrf::BoundingBox toZrfBoundingBox(const BoundingBox& box);

    // Components unchanged, without the range assertion.
    static Color3f toColor3f(const zrf::Color3f& color);
    static zrf::Color3f toZrfColor3f(const Color3f& color);
    // Through the validating constructor: components outside 0 to 1 are reported, and kept.
    static Color4f toColor4f(const zrf::Color4f& color);
    static zrf::Color4f toZrfColor4f(const Color4f& color);

    static Str toStr(const zrf::String& str);
    // Takes over a temporary's characters without copying them.
    static Str toStr(zrf::String&& str);
    static zrf::String toZrfString(const Str& str);

    // UTF-8, whatever the locale, up to the first NUL; characters that are not Unicode scalar
    // values are written as U+FFFD.
    static std::string toStdString(const std::wstring& str);
    // One wide character per byte: 0x00 to 0xFF become U+0000 to U+00FF.
    static std::wstring toStdWString(const std::string& str);
    // The byte as a wide character, as toStdWString() widens it.
    static wchar_t toWChar(char ch);

    // A new framework ray: a deep copy of origin, direction, distance filter and point and line data.
    static zrf::ref<zrf::Ray> toZrfRay(const Ray& ray);

    // Empties to, then appends every element of from in order.
    static void toStdVector(const zrf::Array<zrf::Vector3<float>>* from, std::vector<Vec3d>* to);
    static void toStdVector(const zrf::Array<zrf::Vector2<float>>* from, std::vector<Vec2f>* to);

private:
    Convert() = delete;
};

} // namespace orv
