#pragma once

#include "OrvCore/Vec3d.h"

#include <vector>

namespace orv {
namespace ug {

// The four arrays the data of an isosurface or an isovolume collects.
struct IsoDataArrays
{
    // Three indices per triangle into vertices.
    std::vector<unsigned int> triangles;
    std::vector<Vec3d> vertices;
    std::vector<double> scalarResults;
    std::vector<Vec3d> vectorResults;
};

// Private part of IsosurfaceData.
class IsosurfaceDataPrivate : public IsoDataArrays
{
};

// Private part of IsovolumeData.
class IsovolumeDataPrivate : public IsoDataArrays
{
};

} // namespace ug
} // namespace orv
