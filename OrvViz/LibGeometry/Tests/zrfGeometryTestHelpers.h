/*
 * Gives the geometry tests assertion counting, conversions between zrf arrays and std::vector, and
 * triangle measurements on plain vectors. A Mesh copies a builder's output once, and its two
 * vectors then feed triangleNormal and triangleCentroid, which take a triangle number t and look
 * up its corners at positions 3*t to 3*t + 2.
 */
#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfVector3.h"
#include "LibGeometry/zrfGeometryBuilderTriangles.h"

#include <vector>

namespace zrftest {

// Lets failed assertions return to the caller and counts them.
class AssertCounter
{
public:
    AssertCounter() : m_action(zrf::Assert::CONTINUE) {}
    size_t count() { return m_capture.capture()->count(); }

private:
    // Declared before the capture, so the action is set before capturing starts and is released
    // only after the capture has ended.
    zrf::Assert::ScopedFailedAction m_action;
    zrf::LogCaptureScope m_capture;
};

template <typename T>
std::vector<T> toVector(const zrf::Array<T>& arr)
{
    return std::vector<T>(arr.ptr(), arr.ptr() + arr.size());
}

template <typename T>
zrf::ref<zrf::Array<T>> makeArray(const std::vector<T>& values)
{
    return new zrf::Array<T>(values);
}

// Unnormalised normal of triangle t (counter-clockwise corners face it).
inline zrf::Vec3f triangleNormal(const std::vector<zrf::Vec3f>& v, const std::vector<unsigned int>& tri, size_t t)
{
    const zrf::Vec3f& p0 = v[tri[3*t]];
    return (v[tri[3*t + 1]] - p0).cross(v[tri[3*t + 2]] - p0);
}

inline zrf::Vec3f triangleCentroid(const std::vector<zrf::Vec3f>& v, const std::vector<unsigned int>& tri, size_t t)
{
    return (v[tri[3*t]] + v[tri[3*t + 1]] + v[tri[3*t + 2]])*(1.0f/3.0f);
}

// Vertices and triangles of a builder as plain vectors.
struct Mesh
{
    explicit Mesh(const zrf::GeometryBuilderTriangles& builder)
        : vertices(toVector(*builder.vertices())), triangles(toVector(*builder.triangles()))
    {
    }
    size_t triangleCount() const { return triangles.size()/3; }

    // Copies, so later additions to the builder do not show up here.
    std::vector<zrf::Vec3f> vertices;
    std::vector<unsigned int> triangles;
};

} // namespace zrftest
